// Character editing at the caret on real line stores: double-byte safety,
// the line-length and line-count limits with their texts, auto-indent,
// overwrite mode, IME strings and what each edit asks the panes to repaint.
#include "edit_fixture.h"

namespace {

// The Japanese literals here must compile to Shift-JIS bytes, because later checks expect あ to be
// 82 A0 and to take two columns.
const char kLineTooLong[] = "1行の文字数が制限値を超えてしまいます。";
// The text of a refused join, the same whether Delete or Backspace asked for it.
const char kJoinTooLong[] = "1行の文字数が制限値を超えてしまいデリートできません。";

using EditChar = EditTest;

// Columns count bytes from 1, so typing the two-byte あ at column 1 leaves the caret at 3, and one
// backspace brings it back to 1.
TEST_F(EditChar, PairsAreTypedDeletedAndSteppedOverWhole)
{
    OpenEditDocument({"x"});
    TypeText("あ");
    EXPECT_EQ(LineText(1), "あx");
    EXPECT_EQ(CaretColumn(), 3);
    EXPECT_EQ(InputCharToEdit(NULL, '\b', 1), 1);
    EXPECT_EQ(LineText(1), "x");
    EXPECT_EQ(CaretColumn(), 1);

    // a trail byte without its lead byte, and a lead byte followed by a non-trail byte
    EXPECT_EQ(InputCharToEdit(NULL, 0x80, 1), 0);
    EXPECT_EQ(InsertCaretChar(NULL, 0xA0, QN_CHAR_SINGLE), -1);
    // The lead byte is accepted but nothing enters the line yet. When 0A follows, no pair can form
    // and both bytes are dropped, so the line is still x.
    EXPECT_EQ(InputCharToEdit(NULL, 0x82, 1), 1);
    EXPECT_EQ(InputCharToEdit(NULL, 0x0A, 1), 0);
    EXPECT_EQ(LineText(1), "x");
    // The two steps are the typed pair and its backspace; the stray bytes above left no record.
    EXPECT_EQ(MemData.undoCount, 2u);

    SetNodeText(g_curLine, "aあb");
    // In aあb the pair fills columns 2 and 3 and b stands at 4. Asking for 3 therefore lands on 2,
    // and the arrows step between 2 and 4.
    ASSERT_EQ(MoveCaretToPos(NULL, 3, 1, 0), 1);
    EXPECT_EQ(CaretColumn(), 2) << "the caret may not stand on a second byte";
    MoveCaretByArrow(VK_RIGHT, 0);
    EXPECT_EQ(CaretColumn(), 4);
    MoveCaretByArrow(VK_LEFT, 0);
    EXPECT_EQ(CaretColumn(), 2);
    ASSERT_EQ(DeleteCaretChar(NULL, 1, 0), 1);
    EXPECT_EQ(LineText(1), "ab");
}

TEST_F(EditChar, BackspaceTakesAPairOnlyWhenItsLeadByteStartsACharacter)
{
    // 82 82 41: the second 82 is the trail byte of the first, so 41 stands alone
    OpenEditDocument({"\x82\x82\x41"});
    // Column 4 is behind the 41. The two bytes before the caret, 82 41, would pass for a pair if
    // looked at alone, so the line has to be read from its start to see that only 41 may go.
    ASSERT_EQ(MoveCaretToPos(NULL, 4, 1, 0), 1);
    ASSERT_EQ(DeleteBackChar(NULL, 0), 1);
    EXPECT_EQ(LineText(1), "\x82\x82");
    EXPECT_EQ(CaretColumn(), 3);
    ASSERT_EQ(DeleteBackChar(NULL, 0), 1);
    EXPECT_EQ(LineText(1), "");
}

TEST_F(EditChar, AFullLineRefusesOneMoreByte)
{
    // The limit includes the CR LF: QN_MAX_LINE_LENGTH - 2 letters plus the line break fill the
    // line exactly.
    OpenEditDocument({std::string(QN_MAX_LINE_LENGTH - 2, 'a') + "\r\n", "b"});
    InputCharToEdit(NULL, 'x', 1);
    EXPECT_EQ(LineText(1).size(), (size_t)QN_MAX_LINE_LENGTH);
    EXPECT_STREQ(g_testHooks.lastStatus, kLineTooLong);
    EXPECT_EQ(g_testHooks.lastStatusTimed, 1);
    EXPECT_EQ(g_testHooks.beepCount, 1);
    EXPECT_EQ(MemData.undoCount, 0u) << "a refused character is not recorded";
    EXPECT_EQ(AppData.modified, 0);
    // The lower-level insert guards the limit itself and answers 0 for a full line, unlike the -1
    // it gives for a lone trail byte.
    EXPECT_EQ(InsertCaretChar(NULL, 'x', QN_CHAR_SINGLE), 0) << "not even when asked directly";
    // A lead byte is turned away at once, so no half pair is left waiting for a trail byte that
    // could not fit.
    EXPECT_EQ(InsertCaretChar(NULL, 0x82, QN_CHAR_LEAD), 0);
    EXPECT_EQ(LineText(1).size(), (size_t)QN_MAX_LINE_LENGTH);

    // one byte less leaves room for exactly one
    DeleteLineStr(g_curLine, 0, 0);
    InputCharToEdit(NULL, 'x', 1);
    EXPECT_EQ(LineText(1), "x" + std::string(QN_MAX_LINE_LENGTH - 3, 'a') + "\r\n");
}

// One pair of lines to join. The joined length is firstLength - 2 + secondLength, because the
// first line's CR LF disappears.
struct JoinCase {
    int firstLength;   // with its CR LF
    int secondLength;  // the last line, no CR LF
    bool joins;
};

TEST_F(EditChar, JoinsUpToTheLimitAndRefusesBeyondIt)
{
    // 7000 + 8360 = 15360 is the longest join allowed, and one byte more is refused. The last case
    // shows that a tiny second line is refused too when the first is nearly full: 15358 + 3 =
    // 15361.
    const JoinCase cases[] = {{7002, 8358, true}, {7002, 8360, true}, {7002, 8361, false}, {15360, 3, false}};
    for (const JoinCase &c : cases) {
        // Both ways of removing the same line break must agree on result, caret, message and undo
        // count.
        for (int backspace = 0; backspace < 2; backspace++) {
            SCOPED_TRACE(std::to_string(c.firstLength) + " + " + std::to_string(c.secondLength) +
                         (backspace ? " backspace" : " delete"));
            std::string first = std::string(c.firstLength - 2, 'f') + "\r\n", second(c.secondLength, 's');
            OpenEditDocument({first, second});
            int done = backspace ? (MoveCaretToPos(NULL, 1, 2, 0), DeleteBackChar(NULL, 0))
                                 : (MoveCaretToPos(NULL, c.firstLength - 1, 1, 0), DeleteCaretChar(NULL, 1, 0));
            EXPECT_EQ(done, c.joins ? 1 : 0);
            if (c.joins) {
                EXPECT_EQ(AppData.lineCount, 1u);
                EXPECT_EQ(LineText(1), first.substr(0, first.size() - 2) + second);
                EXPECT_EQ(CaretLine(), 1);
                // The caret ends at the seam, on the first byte that came from the second line,
                // whichever key was used.
                EXPECT_EQ(CaretColumn(), c.firstLength - 1);
            } else {
                EXPECT_EQ(AppData.lineCount, 2u);
                EXPECT_STREQ(g_testHooks.lastStatus, kJoinTooLong);
                EXPECT_EQ(g_testHooks.beepCount, 1);
                EXPECT_EQ(MemData.undoCount, 0u);
            }
            EXPECT_STORE_SOUND();
            CloseEditDocument();
        }
    }
}

// Typing and IME input answer 0 when refused, while the delete functions answer -1. No refusal may
// change the text or add an undo step.
TEST_F(EditChar, NothingIsDeletedAtTheLineFeedBeyondTheEndOrInAReadOnlyDocument)
{
    OpenEditDocument({"ab\r\n", "c"});
    AppData.readOnly = 1;
    EXPECT_EQ(InputCharToEdit(NULL, 'x', 1), 0);
    EXPECT_EQ(DeleteCaretChar(NULL, 1, 0), -1);
    EXPECT_EQ(InsertImeStr(NULL, (const BYTE *)"xy", 2), 0);
    // Read-only is lifted first, so that the refusals below come from the caret's position and not
    // from the mode.
    AppData.readOnly = 0;
    // In ab CR LF the LF is column 4. The column is written directly into the caret record because
    // a move would not stop there.
    g_paneCaret[0].column = 4;  // behind the CR, as no move would put it
    EXPECT_EQ(DeleteCaretChar(NULL, 1, 0), -1);
    // Column 2 of the last line is behind c, the end of the document, so there is nothing to
    // delete forwards.
    ASSERT_EQ(MoveCaretToPos(NULL, 2, 2, 0), 1);
    EXPECT_EQ(DeleteCaretChar(NULL, 1, 0), -1);
    // At the very start of the document there is no character and no earlier line for a backspace
    // to take.
    ASSERT_EQ(MoveCaretToPos(NULL, 1, 1, 0), 1);
    EXPECT_EQ(DeleteBackChar(NULL, 0), -1);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"ab\r\n", "c"}));
    EXPECT_EQ(MemData.undoCount, 0u);
}

// Lines of a document big enough to reach the line-count limit, built
// straight into the cache.
void LoadEmptyLines(DWORD count)
{
    ASSERT_EQ(ResetDocumentStore(), 1);
    ASSERT_EQ(InitFirstTmpCachePage(0), 1);
    // The last line is stored with length 0 and no CR LF, like the last line of an ordinary
    // document.
    for (DWORD line = 1; line <= count; line++) {
        ASSERT_EQ(CreateOneLineTmpCache((const BYTE *)"\r\n", line < count ? 2 : 0, line), 1);
    }
    // The count is set by hand to match the lines just built; the limit test counts on from this
    // number.
    AppData.lineCount = count;
}

TEST_F(EditChar, TheLineCountWarningIsABoxOnceThenAStatusText)
{
    OpenEditDocument({""});
    // The opened document is replaced by one exactly at the limit, so that the first Enter is the
    // one that crosses it.
    LoadEmptyLines(QN_MAX_LINE_COUNT);
    ASSERT_EQ(MoveCaretToPos(NULL, 1, QN_MAX_LINE_COUNT, 0), 1);
    TypeText("\r");
    EXPECT_EQ(AppData.lineCount, QN_MAX_LINE_COUNT + 1u) << "the warning never refuses";
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage,
                 "編集可能行数を超えました。\nプログラムが異常終了する可能性がありますので編集を中止して下さい。");
    EXPECT_EQ(g_testHooks.lastType & MB_ICONERROR, (UINT)MB_ICONERROR);
    // Past the limit the line is still split, but the message box does not return: its count stays
    // 1 and an untimed status text appears instead.
    TypeText("\r");
    EXPECT_EQ(AppData.lineCount, QN_MAX_LINE_COUNT + 2u);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastStatus, "編集可能行数を超えました。編集を中止して下さい。");
    EXPECT_EQ(g_testHooks.lastStatusTimed, 0);
    EXPECT_EQ(g_testHooks.beepCount, 1);
    // Two Enters from the last line, QN_MAX_LINE_COUNT, put the caret two lines further down.
    EXPECT_EQ(CaretLine(), (int)QN_MAX_LINE_COUNT + 2);
}

struct IndentCase {
    const char *line;
    int column;  // where Enter is typed
    const char *second;
    int caretColumn;
};

// Enter at column 4 of the tab case cuts it into tab-ab and two blanks with cd. Those blanks are
// dropped and the tab of the line above is put in, giving tab-cd with the caret at 2, behind the
// indent.
TEST_F(EditChar, EnterTakesTheIndentOfTheLineAbove)
{
    const IndentCase cases[] = {
        {"    foo", 8, "    ", 5},
        {"\tab  cd", 4, "\tcd", 2},  // the moved text's own blanks give way
        {"ab", 2, "b", 1},           // nothing to indent
    };
    for (const IndentCase &c : cases) {
        SCOPED_TRACE(c.line);
        OpenEditDocument({c.line});
        SettingData.autoIndent = 1;
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, 1, 0), 1);
        TypeText("\r");
        // The caret column is one-based, so column - 1 bytes stay on the first line, followed by
        // the new CR LF.
        EXPECT_EQ(DocumentLines(), (std::vector<std::string>{std::string(c.line, (size_t)c.column - 1) + "\r\n", c.second}));
        EXPECT_EQ(CaretLine(), 2);
        EXPECT_EQ(CaretColumn(), c.caretColumn);
        CloseEditDocument();
    }
}

// The line above offers ten blanks, but the second line has room for four. Four go in, the call
// still answers 1, and the status text and beep report the cut.
TEST_F(EditChar, AnIndentThatWouldOverfillTheLineIsCut)
{
    OpenEditDocument({std::string(10, ' ') + "a\r\n", std::string(QN_MAX_LINE_LENGTH - 4, 'b')});
    ASSERT_EQ(MoveCaretToPos(NULL, 1, 2, 0), 1);
    EXPECT_EQ(SetAutoIndent(0), 1);
    EXPECT_EQ(LineText(2), std::string(4, ' ') + std::string(QN_MAX_LINE_LENGTH - 4, 'b'));
    EXPECT_STREQ(g_testHooks.lastStatus,
                 "ｵｰﾄｲﾝﾃﾞﾝﾄ処理実行時に１行当たりの文字数が制限値を超えてしまい正しく実行されませんでした。");
    EXPECT_EQ(g_testHooks.beepCount, 1);
    // The caret stands behind the blanks that really went in: 4 + 1, not 10 + 1.
    EXPECT_EQ(CaretColumn(), 5);
}

// column is where the caret ends on the second line, and modified is the document's changed flag
// after the Enter.
struct OverwriteEnterCase {
    const char *first;
    const char *second;
    const char *secondAfter;
    int column;
    int modified;
};

TEST_F(EditChar, OverwriteEnterAtALineEndOnlyMovesAndMarksModifiedWhenTheIndentChangedText)
{
    const OverwriteEnterCase cases[] = {
        {"a\r\n", "b", "b", 1, 0},
        {"  a\r\n", "b", "  b", 3, 1},
        {"  a\r\n", "  b", "  b", 3, 1},  // the indent is replaced by an equal one: recorded
    };
    for (const OverwriteEnterCase &c : cases) {
        SCOPED_TRACE(c.first);
        OpenEditDocument({c.first, c.second});
        SettingData.autoIndent = 1;
        g_insertMode = 0;
        // strlen - 1 is the one-based column of the CR: a CR LF is three bytes long, so its line
        // end is column 2. Anywhere else Enter would not be at the line end.
        ASSERT_EQ(MoveCaretToPos(NULL, (int)strlen(c.first) - 1, 1, 0), 1);
        TypeText("\r");
        // No line break is inserted in overwrite mode here, so the document keeps its two lines
        // and the caret goes to the existing second one.
        EXPECT_EQ(AppData.lineCount, 2u);
        EXPECT_EQ(LineText(2), c.secondAfter);
        EXPECT_EQ(CaretLine(), 2);
        EXPECT_EQ(CaretColumn(), c.column);
        EXPECT_EQ(AppData.modified, c.modified);
        CloseEditDocument();
    }
}

TEST_F(EditChar, OverwriteReplacesTheCharacterAtTheCaret)
{
    OpenEditDocument({"aあc\r\n", "de"});
    g_insertMode = 0;
    ASSERT_EQ(MoveCaretToPos(NULL, 2, 1, 0), 1);
    // One byte takes the place of both bytes of あ; no half pair may stay behind.
    TypeText("X");
    EXPECT_EQ(LineText(1), "aXc\r\n");
    // The reverse case: two bytes replace the single c and the line grows by one.
    TypeText("い");
    EXPECT_EQ(LineText(1), "aXい\r\n");
    TypeText("Y");  // on the line end: the line break goes and the next line joins
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"aXいYde"}));
    // Each typed character is one undo step together with what it replaced, even the Y that
    // removed a line break and joined two lines.
    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"aあc\r\n", "de"}));
    EXPECT_EQ(RedoAll(), 3);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"aXいYde"}));
}

TEST_F(EditChar, AnImeStringIsOneUndoStep)
{
    OpenEditDocument({"ab"});
    ASSERT_EQ(MoveCaretToPos(NULL, 2, 1, 0), 1);
    const std::string text = "日本";
    // The return value is the number of bytes inserted: two characters of two bytes each give 4,
    // and the caret moves from 2 to 6.
    EXPECT_EQ(InsertImeStr(NULL, (const BYTE *)text.data(), (int)text.size()), 4);
    EXPECT_EQ(LineText(1), "a日本b");
    EXPECT_EQ(CaretColumn(), 6);
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(LineText(1), "ab");
    EXPECT_EQ(MemData.undoCount, 0u);
}

TEST_F(EditChar, AnEditRepaintsItsLineOnceAndALineBreakEverythingBelow)
{
    OpenEditDocument({"ab\r\n", "cd"});
    TypeText("x");
    EXPECT_EQ(g_testHooks.linesInvalidated, 1);
    EXPECT_EQ(g_testHooks.bottomInvalidated, 0);
    EXPECT_EQ(g_testHooks.lastInvalidLine, 1u);
    EXPECT_EQ(g_testHooks.panesUpdated, 1) << "held back while the character went in, updated once after";
    // The counters are cleared so that the checks below see only what the Enter caused.
    ResetTestHooks();
    TypeText("\r");
    EXPECT_EQ(g_testHooks.bottomInvalidated, 1);
    // The repaint starts at the line that was split, since its tail has moved away, and not at the
    // new line below it.
    EXPECT_EQ(g_testHooks.lastInvalidLine, 1u);
    EXPECT_EQ(g_testHooks.panesUpdated, 1);
    EXPECT_EQ(AppData.modified, 1);
    EXPECT_GT(g_testHooks.modifiedShown, 0);
}

// One question to the size check: count units of unitBytes each are to overwrite text from column
// onwards.
struct OverwriteSizeCase {
    const char *name;
    int firstLength;  // the caret line, with its CR LF
    int column;
    int unitBytes, count;
    bool fits;
    std::string next = "bc";  // the line after it
};

// The check must work out the length after overwriting. On the line break the CR LF goes and the
// next line joins: for a full line and bc that is full - 2 + 1 + 2 = full + 1, refused. Two single
// bytes also take the b: (full - 1) - 2 + 2 + 1 = full, accepted.
TEST_F(EditChar, OverwriteCountsWhatTheTypedTextReplaces)
{
    const int full = QN_MAX_LINE_LENGTH;
    const OverwriteSizeCase cases[] = {
        {"inside a full line", full, 1, 1, 1, true},
        {"two bytes over one inside a full line", full, 1, 2, 1, false},
        {"on the line break, the next line joins", full - 3, full - 4, 1, 1, true},
        {"on the line break, one byte too many", full, full - 1, 1, 1, false},
        {"two units over the break and the next line's first byte", full - 1, full - 2, 1, 2, true},
        // three pairs over the break and the next line's first pair: 6 - 4 bytes more
        {"pairs over the break, exactly at the limit", full - 6, full - 7, 2, 3, true, "\x88\x9F\x88\x9F"},
        {"pairs over the break, one byte past it", full - 5, full - 6, 2, 3, false, "\x88\x9F\x88\x9F"},
        {"one pair over the break, exactly at the limit", full - 4, full - 5, 2, 1, true, "\x88\x9F\x88\x9F"},
        {"one pair over the break, one byte past it", full - 3, full - 4, 2, 1, false, "\x88\x9F\x88\x9F"},
    };
    for (const OverwriteSizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditDocument({std::string(c.firstLength - 2, 'a') + "\r\n", c.next});
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, 1, 0), 1);
        // Only the check is called and nothing is typed; the 1 asks for overwriting, as
        // g_insertMode is not set here. A refusal also beeps.
        EXPECT_EQ(CheckInsertLineSize(NULL, g_curLine, 1, c.unitBytes, c.count), c.fits ? 1 : 0);
        EXPECT_EQ(g_testHooks.beepCount, c.fits ? 0 : 1);
        CloseEditDocument();
    }
}

TEST_F(EditChar, OverwrittenControlCharactersComeBackByteForByte)
{
    // The literal is split because a hex escape takes in every hex digit after it, so the b would
    // otherwise become part of the number.
    OpenEditDocument({"a\x0c" "b"});
    g_insertMode = 0;
    ASSERT_EQ(MoveCaretToPos(NULL, 2, 1, 0), 1);
    TypeText("X");
    EXPECT_EQ(LineText(1), "aXb");
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(LineText(1), "a\x0c" "b");
    EXPECT_EQ(CaretColumn(), 2);
}

// 900 numbered lines in a split view: pane 0's window from line 1, pane
// 1's from line 300. Returns the lines.
std::vector<std::string> OpenSplitDocument(void)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 900; i++)
        lines.push_back("line " + std::to_string(i) + (i < 900 ? "\r\n" : ""));
    OpenEditDocument(lines);
    AppData.splitMode = 1;
    EXPECT_EQ(CopyLineWindowToSecond(), 1);
    EXPECT_EQ(MoveLineWindow(1, 300), 1);
    return lines;
}

TEST_F(EditChar, EditsInASplitViewKeepBothWindowsOnTheirLines)
{
    std::vector<std::string> lines = OpenSplitDocument();
    ASSERT_EQ(MoveCaretToPos(NULL, 3, 150, 0), 1);
    TypeText("\r");
    lines[149] = "li\r\n";
    lines.insert(lines.begin() + 150, "ne 150\r\n");
    ASSERT_EQ(MoveCaretToPos(NULL, 1, 151, 0), 1);
    DeleteBackChar(NULL, 0);
    DeleteBackChar(NULL, 0);
    lines[149] = "lne 150\r\n";
    lines.erase(lines.begin() + 150);
    ASSERT_EQ(MoveCaretToPos(NULL, 1, 700, 0), 1);
    InputCharToEdit(NULL, '\b', 1);
    lines[698] = lines[698].substr(0, lines[698].size() - 2) + lines[699];
    lines.erase(lines.begin() + 699);
    // Each window must be full, numbered without gaps and hold the model's text. A stale node or a
    // missed renumbering in the pane that was not edited shows up here.
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        const LINEDATA_STRC *first = MemData.lineWindow[pane][0];
        for (int slot = 0; slot < QN_LINE_WINDOW_SIZE; slot++) {
            const LINEDATA_STRC *node = MemData.lineWindow[pane][slot];
            ASSERT_NE(node, nullptr) << "pane " << pane << " slot " << slot;
            ASSERT_EQ(node->lineNo, first->lineNo + slot) << "pane " << pane;
            ASSERT_EQ(std::string((const char *)node->str, node->length), lines[node->lineNo - 1]);
        }
    }
    EXPECT_TRUE(DocumentLines() == lines);
    EXPECT_STORE_SOUND();
    EXPECT_EQ(UndoAll(), 4);
    ASSERT_EQ(ReleaseSecondLineWindow(), 1);
    AppData.splitMode = 0;
}

// In a split view a line break made or removed above the other pane's top
// line moves that top line with the text, so the other pane stands still;
// one below it changes nothing there.
TEST_F(EditChar, TheOtherPaneFollowsLinesMadeOrRemovedAboveItsTop)
{
    OpenSplitDocument();
    SettingData.paneView[1].topLine = 320;
    const struct { const char *what; int line, column; bool enter; int top; } steps[] = {
        {"Enter above", 150, 3, true, 321}, {"Enter on the top line", 321, 3, true, 321},
        {"Enter below", 400, 3, true, 321}, {"a join above", 151, 1, false, 320},
        {"a join of the top line", 320, 1, false, 320}, {"a join below", 400, 1, false, 320},
    };
    for (const auto &s : steps) {
        ASSERT_EQ(MoveCaretToPos(NULL, s.column, s.line, 0), 1) << s.what;
        if (s.enter)
            TypeText("\r");
        else
            ASSERT_EQ(DeleteBackChar(NULL, 0), 1) << s.what;
        EXPECT_EQ(SettingData.paneView[1].topLine, s.top) << s.what;
    }
    EXPECT_STORE_SOUND();
    ASSERT_EQ(ReleaseSecondLineWindow(), 1);
    AppData.splitMode = 0;
}

struct CaretCase {
    int column, line;     // asked for
    int wantColumn;       // where the caret stands
    int atLineEnd;
    BYTE char0, char1;    // the character under it
};

// In aあb the CR is column 5, and asking for 9 stops there. On the last line, column 2 behind c
// reads as 1A and does not count as a line end, while asking for 7 lands on c at column 1.
TEST_F(EditChar, TheCaretRecordDescribesWhereItStands)
{
    const CaretCase cases[] = {
        {2, 1, 2, 0, 0x82, 0xA0}, {3, 1, 2, 0, 0x82, 0xA0}, {4, 1, 4, 0, 'b', 0},
        {5, 1, 5, 1, '\r', '\n'}, {9, 1, 5, 1, '\r', '\n'}, {2, 2, 2, 0, 0x1A, 0}, {7, 2, 1, 0, 'c', 0},
    };
    OpenEditDocument({"aあb\r\n", "c"});
    for (const CaretCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.line));
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, c.line, 0), 1);
        const PANECARET &caret = g_paneCaret[0];
        EXPECT_EQ(caret.column, c.wantColumn);
        EXPECT_EQ(caret.line, c.line);
        EXPECT_EQ(caret.atLineEnd, c.atLineEnd);
        EXPECT_EQ(caret.caretChar[0], c.char0);
        EXPECT_EQ(caret.caretChar[1], c.char1);
        // The current-line pointer must move with the caret, as edits work on it.
        EXPECT_EQ(g_curLine, GetWindowLineData(0, (DWORD)c.line));
    }
}

// Selection columns are zero-based and the end is included, unlike the one-based caret columns: 0
// to 9 means ten bytes.
struct SelectionSizeCase {
    const char *name;
    DWORD startLine;
    int startCol;
    DWORD endLine;
    int endCol;
    int bytes;
    bool fits;
};

// The new length is what stays outside the selection plus bytes. Selecting from 5 through the LF
// at full - 1 keeps 5 bytes and pulls in bcde, so 5 + 4 + (full - 9) = full fits. Over two lines,
// 4 bytes and de remain: 4 + 2 + (full - 6) = full.
TEST_F(EditChar, TextPutInPlaceOfASelectionCountsOnlyWhatTheSelectionLeaves)
{
    const int full = QN_MAX_LINE_LENGTH;
    const SelectionSizeCase cases[] = {
        {"ten bytes of a full line replaced by ten", 1, 0, 1, 9, 10, true},
        {"by eleven", 1, 0, 1, 9, 11, false},
        {"made backwards", 1, 9, 1, 0, 10, true},
        {"up to the line feed: the next line joins", 1, 5, 1, full - 1, full - 9, true},
        {"the next line joining overfills it", 1, 5, 1, full - 1, full - 8, false},
        {"over two lines", 1, 4, 2, 1, full - 6, true},
    };
    for (const SelectionSizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditDocument({std::string(full - 2, 'a') + "\r\n", "bcde"});
        // The selection is written directly into the record, so the backwards case keeps its end
        // before its start and the check has to put them in order itself.
        DrawColor.select.startLine = c.startLine;
        DrawColor.select.startCol = (short)c.startCol;
        DrawColor.select.endLine = c.endLine;
        DrawColor.select.endCol = (short)c.endCol;
        DrawColor.select.flags = SELECT_ACTIVE;
        EXPECT_EQ(CheckInsertLineSize(NULL, g_curLine, 0, 1, c.bytes), c.fits ? 1 : 0);
        CloseEditDocument();
    }
}

}  // namespace
