// The keys of a real edit pane in this process: key messages sent to the
// pane's own procedure reach their commands through the key table row the
// message loop chose, plain keys move and edit, characters and pairs go
// to the character road; the command table with its guards (the caret
// off the screen, a selection, a read-only document), the handlers' own
// refusals, keyboard selection and the background-only view's keys.
#include <string>
#include <vector>
#include "edit_fixture.h"
#include "pane_fixture.h"
#include "commands.h"
#include "select.h"

namespace {

using Lines = std::vector<std::string>;

const int kPaneWidth = 640;
const int kPaneHeight = 600;  // 35 whole rows and a partial one

// The commands expected to answer with this text let a test prove that the dispatch reached a
// handler while the document stays as it was.
const char kNotYet[] = "このコマンドはまだ実行できません。";

Lines Numbered(int count)
{
    Lines lines;
    for (int i = 1; i <= count; i++)
        lines.push_back("line " + std::to_string(i) + (i < count ? "\r\n" : ""));
    return lines;
}

class PaneKeys : public ::testing::Test {
protected:
    HWND pane = NULL;

    // Sets the globals up afresh, so a test assigns its keys, marks and selection after this call.
    // To open a second document in one test, close the panes and the first document before calling
    // it again. A failed ASSERT here returns from Open alone; the test body goes on.
    void Open(const Lines &lines)
    {
        OpenEditDocument(lines);
        memset(KeyTable, 0, sizeof(KeyTable));
        memset(&SelectWork, 0, sizeof(SelectWork));
        AppData.readOnly = AppData.writeProtect = 0;
        AppData.bgOnlyView = AppData.bgViewSkipRelease = 0;
        pane = OpenTestPanes(kPaneWidth, kPaneHeight);
        ASSERT_NE(pane, nullptr);
        SetFocus(pane);
        ASSERT_EQ(MoveCaretToPos(pane, 1, 1, 0), 1);
        // Comes last so that a status text or beep from the set-up is not counted against the
        // test.
        ResetTestHooks();
    }
    // Also runs after tests that have closed the panes and the document themselves, so both close
    // calls must bear being made twice. The key table and the key state are globals of the process
    // and are put back for the next test.
    void TearDown() override
    {
        CloseTestPanes();
        CloseEditDocument();
        memset(KeyTable, 0, sizeof(KeyTable));
        g_keyState = QN_KEYSTATE_PLAIN;
    }

    // A key as the message loop hands it over: its row chosen first.
    void Key(WPARAM vk, int row = QN_KEYSTATE_PLAIN)
    {
        g_keyState = row;
        // Sent straight to the pane's procedure, the key passes no TranslateMessage, so no WM_CHAR
        // follows it; text has to come through Chars.
        SendMessageA(pane, WM_KEYDOWN, vk, 0);
        SendMessageA(pane, WM_KEYUP, vk, 0);
        g_keyState = QN_KEYSTATE_PLAIN;
    }
    // Sends one WM_CHAR per byte, so a double-byte character arrives as two messages. The bytes
    // are taken as unsigned, because a plain char above 0x7F would be sign-extended in the WPARAM.
    void Chars(const std::string &text)
    {
        for (unsigned char c : text)
            SendMessageA(pane, WM_CHAR, c, 0);
    }
    // Columns and lines count from 1, and columns count bytes: a double-byte character takes two.
    void Caret(int column, int line) { ASSERT_EQ(MoveCaretToPos(pane, column, line, 0), 1); }
    int Top() { return SettingData.paneView[0].topLine; }
    bool Selected() { return (DrawColor.select.flags & SELECT_ACTIVE) != 0; }
    // A selection may have been made backward; this copy has its ends in document order. Its
    // columns count from 0 and the end column is included, unlike the caret's: a selection begun
    // at caret column 3 has startCol 2.
    SELECTDATA Ordered()
    {
        SELECTDATA o;
        GetOrderSelectData(&o, &DrawColor.select);
        return o;
    }
};

// ---- The table ----

TEST(CommandTable, EveryCodeRunsItsHandlerAndNoOtherCodeRunsAnything)
{
    // Codes count from 1 and the table from 0, so code 1 is entry 0, and the entry after the last
    // code must be null.
    for (int code = 1; code <= QN_COMMAND_COUNT; code++)
        EXPECT_NE(CommandFuncTable[code - 1], nullptr) << "code " << code;
    EXPECT_EQ(CommandFuncTable[QN_COMMAND_COUNT], nullptr);
    ResetTestHooks();
    // The last value holds a valid code in its low 16 bits: a dispatcher that cut the code to a
    // WORD would delete a line instead of returning 0.
    for (int code : {0, -1, QN_COMMAND_COUNT + 1, 255, 0x10000 + CMD_DELETELINE})
        EXPECT_EQ(RunCommand(code), 0) << "code " << code;
    EXPECT_EQ(g_testHooks.statusCount + g_testHooks.beepCount, 0);
    // The result 1 says that a handler ran, not that it did its work; a refusal shows in the
    // status text and the beep.
    EXPECT_EQ(RunCommand(CMD_PRINT), 1);
    EXPECT_STREQ(g_testHooks.lastStatus, kNotYet);
    EXPECT_EQ(g_testHooks.beepCount, 1);
}

TEST_F(PaneKeys, KeysReachTheCommandOfTheirRowOnly)
{
    Open({"one\r\n", "two\r\n", "three"});
    KeyTable[QN_KEYSTATE_CTRL]['D'] = CMD_DELETELINE;
    KeyTable[QN_KEYSTATE_PLAIN][VK_F5] = CMD_INSERTLINE;
    // A code one past the last must be passed over like an empty entry, leaving the document
    // alone.
    KeyTable[QN_KEYSTATE_CTRL_SHIFT]['D'] = QN_COMMAND_COUNT + 1;  // a damaged table
    Key('D');                                                      // a plain letter types only through WM_CHAR
    Key('D', QN_KEYSTATE_CTRL_SHIFT);
    Key('E', QN_KEYSTATE_CTRL);
    EXPECT_EQ(DocumentLines(), (Lines{"one\r\n", "two\r\n", "three"}));
    Key('D', QN_KEYSTATE_CTRL);
    EXPECT_EQ(DocumentLines(), (Lines{"two\r\n", "three"}));
    Key(VK_F5);  // plain F5 with an assignment in row 3; Shift+F5 comes as row 3 too
    EXPECT_EQ(DocumentLines(), (Lines{"\r\n", "two\r\n", "three"}));
    // Called directly, the function tells the two outcomes apart: 0 for a key with no entry in the
    // current row, 1 for a key whose command ran.
    EXPECT_EQ(ExecKeyCommand(pane, VK_F6), 0);
    EXPECT_EQ(ExecKeyCommand(pane, VK_F5), 1);
    // One deletion and two insertions, the second from the direct call with F5; the keys without a
    // valid command leave no undo record.
    EXPECT_EQ(MemData.undoCount, 3u);
}

// ---- The caret guard ----

TEST_F(PaneKeys, ACaretOffTheScreenRefusesAndComesBackIntoView)
{
    Open(Numbered(200));
    for (int i = 0; i < 3; i++)
        SendMessageA(pane, WM_VSCROLL, SB_PAGEDOWN, 0);
    ASSERT_GT(Top(), 50);
    EXPECT_EQ(CheckCaretInScreen(NULL), 0);
    EXPECT_EQ(RunCommand(CMD_INSERTLINE), 1);
    EXPECT_STREQ(g_testHooks.lastStatus, "キャレットが画面内に無いため空行挿入できませんでした。");
    EXPECT_EQ(g_testHooks.beepCount, 1);
    EXPECT_EQ(AppData.lineCount, 200u);
    EXPECT_EQ(CheckCaretInScreen(NULL), 1) << "the caret is brought back";

    // on the partly shown last row the pane scrolls one line, then the command acts
    SendMessageA(pane, WM_VSCROLL, SB_TOP, 0);
    int partialRow = Top() + GetPageLineCount(pane, 1) - 1;
    // The pane's height must not be a whole number of rows, or there would be no cut row to test.
    ASSERT_EQ(GetPageLineCount(pane, 1), GetPageLineCount(pane, 0) + 1);
    g_paneCaret[0].line = partialRow;  // placed there without the move that would centre it
    g_paneCaret[0].column = 1;
    UpdateCaretPos();
    int partial = 0;
    // A cut row still counts as on the screen, and the flag reports it, so the command is not
    // refused but scrolls first: the top goes from 1 to 2.
    ASSERT_EQ(CheckCaretInScreen(&partial), 1);
    ASSERT_EQ(partial, 1);
    EXPECT_EQ(RunCommand(CMD_COPYINSERTLINE), 1);
    EXPECT_EQ(Top(), 2);
    EXPECT_EQ(AppData.lineCount, 201u);
    EXPECT_EQ(LineText((DWORD)partialRow + 1), LineText((DWORD)partialRow));
}

TEST_F(PaneKeys, ACaretScrolledOutSidewaysRefusesTheLineCommand)
{
    Open({std::string(2000, 'x') + "\r\n", "y"});
    Caret(1, 1);
    // The offset is in pixels and is written directly, so the two calls after it are needed to
    // bring the pane and the caret's position in line with it. The caret itself stays at column 1.
    SettingData.paneView[0].hScroll = 4000;
    HScrollPaneWindow(pane, 0);
    UpdateCaretPos();
    EXPECT_EQ(RunCommand(CMD_INSERTLINE), 1);
    EXPECT_STREQ(g_testHooks.lastStatus, "キャレットが画面内に無いため空行挿入できませんでした。");
    EXPECT_EQ(AppData.lineCount, 2u);
    EXPECT_EQ(SettingData.paneView[0].hScroll, 0) << "the caret's column is shown again";
}

// ---- The handlers ----

struct HandlerCase {
    const char *name;
    Lines before;
    int column, line;
    SELECTDATA selection;    // flags 0: none
    int readOnly;
    int code;
    Lines after;
    int wantColumn, wantLine;
    const char *status;      // the status text left, "" none
    int beeps;
};

SELECTDATA None(void)
{
    return SELECTDATA();
}

TEST_F(PaneKeys, EachHandlerActsOrSaysWhyNot)
{
    // The full last line has no break, so a copy below it would need one added, and
    // QN_MAX_LINE_LENGTH - 1 bytes plus CR LF pass the limit. Refusals differ in what they leave:
    // deleting in a read-only document is silent, saving one gives a text without a beep, and a
    // failed search gives both.
    const HandlerCase cases[] = {
        {"a line above", {"ab\r\n", "cd"}, 2, 2, None(), 0, CMD_INSERTLINE, {"ab\r\n", "\r\n", "cd"}, 1, 2, "", 0},
        {"a selection only sends the caret", {"ab\r\n", "cd"}, 1, 1, Range(2, 1, 1, 1), 0, CMD_INSERTLINE,
         {"ab\r\n", "cd"}, 2, 1, "", 0},
        {"nothing in a read-only document", {"ab\r\n", "cd"}, 1, 1, None(), 1, CMD_DELETELINE, {"ab\r\n", "cd"}, 1, 1, "",
         0},
        {"an empty last line is not deleted", {"ab\r\n", ""}, 1, 2, None(), 0, CMD_DELETELINE, {"ab\r\n", ""}, 1, 2, "", 0},
        {"no deleted line to put back", {"ab"}, 1, 1, None(), 0, CMD_INSDELLINE, {"ab"}, 1, 1,
         "「行削除」されたﾃﾞｰﾀがありません。", 1},
        {"a full last line is not doubled", {std::string(QN_MAX_LINE_LENGTH - 1, 'a')}, 1, 1, None(), 0,
         CMD_COPYINSERTLINE, {std::string(QN_MAX_LINE_LENGTH - 1, 'a')}, 1, 1, "1行の文字数が制限値を超えてしまいます。", 1},
        {"cut without a selection", {"ab"}, 1, 1, None(), 0, CMD_CUT, {"ab"}, 1, 1, "選択範囲がありません。", 0},
        {"the text after the caret", {"abcd\r\n", "e"}, 3, 1, None(), 0, CMD_AFTERDELETE, {"ab\r\n", "e"}, 3, 1, "", 0},
        {"the text before the caret", {"abcd\r\n", "e"}, 3, 1, None(), 0, CMD_BEFOREDELETE, {"cd\r\n", "e"}, 1, 1, "", 0},
        {"to the line's start", {"abc\r\n", "d"}, 3, 1, None(), 0, CMD_MOVELINETOP, {"abc\r\n", "d"}, 1, 1, "", 0},
        {"to the line's end before its break", {"abc\r\n", "d"}, 1, 1, None(), 0, CMD_MOVELINELAST, {"abc\r\n", "d"}, 4, 1,
         "", 0},
        {"to the end of the last line", {"x\r\n", "abc"}, 1, 2, None(), 0, CMD_MOVELINELAST, {"x\r\n", "abc"}, 4, 2, "", 0},
        {"a selection's end first", {"abc\r\n", "def"}, 1, 1, Range(1, 0, 2, 0), 0, CMD_MOVELINELAST, {"abc\r\n", "def"}, 4,
         2, "", 0},
        {"saving a read-only document", {"ab"}, 1, 1, None(), 1, CMD_FILEOVERWRITE, {"ab"}, 1, 1, "書き込み禁止です。", 0},
        {"no bookmark below", {"ab\r\n", "cd"}, 1, 1, None(), 0, CMD_NEXTBOOKMARK, {"ab\r\n", "cd"}, 1, 1,
         "ﾌﾞｯｸﾏｰｸは見つかりませんでした。", 1},
        {"no range-set line above", {"ab\r\n", "cd"}, 1, 2, None(), 0, CMD_PREVAREA, {"ab\r\n", "cd"}, 1, 2,
         "範囲設定行に設定されている行は見つかりませんでした。", 1},
    };
    for (const HandlerCase &c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.before);
        Caret(c.column, c.line);
        DrawColor.select = c.selection;
        AppData.readOnly = c.readOnly;
        ResetTestHooks();
        EXPECT_EQ(RunCommand(c.code), 1);
        EXPECT_TRUE(DocumentLines() == c.after);
        EXPECT_EQ(g_paneCaret[0].column, c.wantColumn);
        EXPECT_EQ(g_paneCaret[0].line, c.wantLine);
        EXPECT_STREQ(g_testHooks.lastStatus, c.status);
        EXPECT_EQ(g_testHooks.beepCount, c.beeps);
        // Holds for the cases that start with a selection too: their commands drop it.
        EXPECT_FALSE(Selected());
        CloseTestPanes();
        CloseEditDocument();
    }
}

TEST_F(PaneKeys, MarkedLinesAreFoundBothWays)
{
    Open(Numbered(300));
    ASSERT_EQ(SetBookmarkTmpOffset(120, 1), 1);
    ASSERT_EQ(SetBookmarkTmpOffset(250, 2), 1);
    ASSERT_EQ(SetAreaSelTmpOffset(40, 1), 1);
    AppData.areaSelCount = 1;
    Caret(3, 130);
    RunCommand(CMD_PREVBOOKMARK);
    EXPECT_EQ(g_paneCaret[0].line, 120);
    EXPECT_EQ(g_paneCaret[0].column, 1);
    RunCommand(CMD_NEXTBOOKMARK);
    EXPECT_EQ(g_paneCaret[0].line, 250);
    RunCommand(CMD_PREVAREA);
    EXPECT_EQ(g_paneCaret[0].line, 40);
    EXPECT_EQ(CheckCaretInScreen(NULL), 1);

    // the block between range-set lines: from the one at or above the caret to the end
    Caret(2, 100);
    RunCommand(CMD_SELECTAREA);
    SELECTDATA s = Ordered();
    EXPECT_TRUE(Selected());
    EXPECT_EQ(s.startLine, 40u);
    EXPECT_EQ(s.startCol, 0);
    EXPECT_EQ(s.endLine, 300u);
    EXPECT_EQ(s.endCol, (int)LineText(300).size() - 1);
}

TEST_F(PaneKeys, TheWholeTextOrTheCaretLineIsSelected)
{
    Open({"ab\r\n", "cd\r\n", ""});
    RunCommand(CMD_SELECTALL);
    SELECTDATA s = Ordered();
    EXPECT_EQ(s.startLine, 1u);
    EXPECT_EQ(s.endLine, 2u) << "the empty last line is left out";
    // "cd\r\n" is four bytes, columns 0 to 3, so the break belongs to the selection.
    EXPECT_EQ(s.endCol, 3);
    Caret(1, 2);
    RunCommand(CMD_SELECTLINE);
    s = Ordered();
    EXPECT_EQ(s.startLine, 2u);
    EXPECT_EQ(s.startCol, 0);
    EXPECT_EQ(s.endLine, 2u);
    EXPECT_EQ(s.endCol, 3) << "the line with its break";
    CancelSelect(0);
    // The caret is on the empty last line, which has not even a break to select.
    Caret(1, 3);
    ResetTestHooks();
    RunCommand(CMD_SELECTLINE);
    EXPECT_FALSE(Selected());
    EXPECT_STREQ(g_testHooks.lastStatus, "選択できるデータがありません。");
    EXPECT_EQ(g_testHooks.beepCount, 1);
    CloseTestPanes();
    CloseEditDocument();
    Open({""});
    RunCommand(CMD_SELECTALL);
    EXPECT_FALSE(Selected());
    EXPECT_STREQ(g_testHooks.lastStatus, "選択できるデータがありません。");
}

TEST_F(PaneKeys, ShiftArrowsSelectFromTheirAnchor)
{
    Open({"abcdef\r\n", "ghijkl\r\n", "mn"});
    KeyTable[QN_KEYSTATE_SHIFT][VK_RIGHT] = CMD_SELECTRIGHT;
    KeyTable[QN_KEYSTATE_SHIFT][VK_LEFT] = CMD_SELECTLEFT;
    KeyTable[QN_KEYSTATE_SHIFT][VK_DOWN] = CMD_SELECTDOWN;
    KeyTable[QN_KEYSTATE_SHIFT][VK_UP] = CMD_SELECTUP;
    // The anchor lies before 'c', which is column 2 counted from 0. Two steps right put the caret
    // at column 5 and select columns 2 and 3, "cd".
    Caret(3, 1);
    Key(VK_RIGHT, QN_KEYSTATE_SHIFT);
    Key(VK_RIGHT, QN_KEYSTATE_SHIFT);
    SELECTDATA s = Ordered();
    EXPECT_EQ(s.startCol, 2);
    EXPECT_EQ(s.endCol, 3);
    Key(VK_DOWN, QN_KEYSTATE_SHIFT);
    s = Ordered();
    EXPECT_EQ(s.endLine, 2u);
    EXPECT_EQ(s.endCol, 3) << "just before the caret";
    Key(VK_UP, QN_KEYSTATE_SHIFT);
    Key(VK_LEFT, QN_KEYSTATE_SHIFT);
    Key(VK_LEFT, QN_KEYSTATE_SHIFT);
    EXPECT_FALSE(Selected()) << "back at the anchor";
    Key(VK_LEFT, QN_KEYSTATE_SHIFT);
    s = Ordered();
    EXPECT_TRUE(Selected());
    EXPECT_EQ(s.startCol, 1);
    EXPECT_EQ(s.endCol, 1) << "before the anchor, the selection ends before it";

    // a plain arrow ends the mode: Right leaves the caret behind the selection
    Key(VK_RIGHT);
    EXPECT_FALSE(Selected());
    EXPECT_EQ(SelectWork.keySelect, 0);
    // The selection covered column 1 counted from 0, so the place behind it is caret column 3. An
    // ordinary step from caret column 2 would give the same number.
    EXPECT_EQ(g_paneCaret[0].column, 3);
}

// ---- Plain keys ----

TEST_F(PaneKeys, ArrowsKeepTheirGoalAndStopAtTheEnds)
{
    Open({"abcdefgh\r\n", "ab\r\n", "abcdefgh"});
    Key(VK_LEFT);
    EXPECT_EQ(g_paneCaret[0].column, 1) << "line 1, column 1 stays";
    Caret(7, 1);
    Key(VK_DOWN);
    EXPECT_EQ(g_paneCaret[0].column, 3);
    Key(VK_DOWN);
    EXPECT_EQ(g_paneCaret[0].column, 7) << "back at the x it started from";
    Key(VK_END);
    EXPECT_EQ(g_paneCaret[0].column, 9);
    Key(VK_RIGHT);
    EXPECT_EQ(g_paneCaret[0].column, 9) << "the end of the last line stays";
    EXPECT_EQ(g_paneCaret[0].line, 3);
    Key(VK_HOME);
    EXPECT_EQ(g_paneCaret[0].column, 1);
    Key(VK_LEFT);
    EXPECT_EQ(g_paneCaret[0].line, 2);
    EXPECT_EQ(g_paneCaret[0].column, 3) << "onto the line end above";
    Key(VK_RIGHT);
    EXPECT_EQ(g_paneCaret[0].line, 3);
    EXPECT_EQ(g_paneCaret[0].column, 1);
}

TEST_F(PaneKeys, PageKeysMoveTheViewAndKeepTheCaret)
{
    Open(Numbered(400));
    Caret(3, 5);
    Key(VK_NEXT);
    EXPECT_EQ(Top(), 1 + GetPageLineCount(pane, 0));
    EXPECT_EQ(g_paneCaret[0].line, 5);
    EXPECT_EQ(g_paneCaret[0].column, 3);
    Key(VK_PRIOR);
    EXPECT_EQ(Top(), 1);
}

TEST_F(PaneKeys, DeleteInsertEscapeAndPause)
{
    Open({"abc\r\n", "def"});
    // Covers "bc", the line break and 'd', so deleting it joins the two lines into "aef" with the
    // caret before 'e'.
    DrawColor.select = Range(1, 1, 2, 0);
    Key(VK_DELETE);
    EXPECT_EQ(DocumentLines(), (Lines{"aef"}));
    Key(VK_DELETE);
    EXPECT_EQ(DocumentLines(), (Lines{"af"}));
    Key(VK_INSERT);
    EXPECT_EQ(g_insertMode, 0);
    // The caret stands before 'f': X replaces it, and Y finds nothing to replace.
    Chars("XY");
    EXPECT_EQ(DocumentLines(), (Lines{"aXY"})) << "overwriting, then appending at the end";
    Key(VK_INSERT);
    EXPECT_EQ(g_insertMode, 1);
    SetStatusText("old", 1);
    Key(VK_ESCAPE);
    EXPECT_STREQ(g_testHooks.lastStatus, "");

    // Pause: a modified document is saved first when the user wants
    g_testHooks.messageAnswer = IDNO;
    Key(VK_PAUSE);
    EXPECT_EQ(AppData.readOnly, 0);
    EXPECT_STREQ(g_testHooks.lastMessage,
                 "書き込み禁止モードに移行するには編集中のファイルを保存する必要があります。\n保存しますか？");
    // Cleared by hand in place of a save, so the next Pause switches the mode without asking.
    AppData.modified = 0;
    Key(VK_PAUSE);
    EXPECT_EQ(AppData.readOnly, 1);
    EXPECT_EQ(AppData.writeProtect, 1);
    EXPECT_STREQ(g_testHooks.lastStatus, "ﾃﾞｰﾀに変更はありません。");
    Chars("z");
    Key(VK_DELETE);
    EXPECT_EQ(DocumentLines(), (Lines{"aXY"})) << "write-protected";
    Key(VK_PAUSE);
    EXPECT_EQ(AppData.readOnly, 0);
    EXPECT_EQ(AppData.writeProtect, 0);
}

TEST_F(PaneKeys, BackspaceAtTheLeftEdgeBringsTheTextBackSideways)
{
    Open({std::string(300, 'x') + "\r\n", "y"});
    int half = GetHalfCharWidth();
    ASSERT_GT(half, 0);
    std::string line = LineText(1);
    CheckWidestLine((const BYTE *)line.data(), (int)line.size());  // the scroll range reaches the line's end
    Caret(201, 1);
    // Column 201 has 200 cells before it, so this offset puts the caret exactly at the edge.
    SettingData.paneView[0].hScroll = 200 * half;  // the caret stands at the text's left edge
    HScrollPaneWindow(pane, 0);
    UpdateCaretPos();
    Chars("\b");
    EXPECT_EQ(g_paneCaret[0].column, 200);
    // At column 200 there are 199 cells before the caret; keeping ten of them in view leaves 189
    // cells scrolled out.
    EXPECT_EQ(SettingData.paneView[0].hScroll, (200 - 1 - 10) * half) << "ten characters stand before the caret";
    Caret(5, 1);
    // After the backspace the caret is at column 4 with three cells before it; 3 - 10 would be
    // negative, so the offset stops at 0.
    SettingData.paneView[0].hScroll = 4 * half;
    HScrollPaneWindow(pane, 0);
    UpdateCaretPos();
    Chars("\b");
    EXPECT_EQ(SettingData.paneView[0].hScroll, 0) << "never beyond the line's start";
}

// ---- Characters ----

TEST_F(PaneKeys, PairsAreTypedWholeAndBackspacedWhole)
{
    Open({"ab"});
    Caret(2, 1);
    Chars("\x8A\xBF");  // 漢 as a lead byte and a trail byte
    // The literal must be compiled to Shift-JIS bytes, or it would not match the two bytes sent
    // above.
    EXPECT_EQ(LineText(1), "a漢b");
    EXPECT_EQ(g_paneCaret[0].column, 4);
    Chars("\x82 ");  // a lead byte and then no trail byte: both go
    EXPECT_EQ(LineText(1), "a漢b");
    Chars("\b");
    EXPECT_EQ(LineText(1), "ab");
    EXPECT_EQ(g_paneCaret[0].column, 2);
    // The typed pair and its removal are one undo step each; the dropped lead byte left none.
    EXPECT_EQ(UndoAll(), 2);
    EXPECT_EQ(LineText(1), "ab");
}

TEST_F(PaneKeys, TypingReplacesTheSelectionAndTabIndentsWholeLines)
{
    Open({"abc\r\n", "def\r\n", "ghi"});
    DrawColor.select = Range(1, 1, 1, 1);
    Chars("Z");
    EXPECT_EQ(LineText(1), "aZc\r\n");
    DrawColor.select = Range(1, 0, 2, 1);
    Chars("\t");
    EXPECT_EQ(DocumentLines(), (Lines{"\taZc\r\n", "\tdef\r\n", "ghi"}));
    EXPECT_TRUE(Selected()) << "the indented lines stay selected";
    Chars("\b");
    EXPECT_EQ(DocumentLines(), (Lines{"aZc\r\n", "def\r\n", "ghi"}));
    CancelSelect(0);
    SettingData.autoIndent = 1;
    Caret(1, 3);
    // The two blanks go in before "ghi"; Enter then leaves them on their own line, and the
    // auto-indent repeats them in front of "ghi".
    Chars("  \r");
    EXPECT_EQ(DocumentLines(), (Lines{"aZc\r\n", "def\r\n", "  \r\n", "  ghi"}));
}

// ---- The background-only view ----

TEST_F(PaneKeys, TheBackgroundOnlyViewTakesOnlyItsOwnCommands)
{
    Open({"ab"});
    KeyTable[QN_KEYSTATE_CTRL]['D'] = CMD_DELETELINE;
    KeyTable[QN_KEYSTATE_CTRL][VK_F1] = CMD_BGIMAGE_NEXT;
    AppData.bgOnlyView = 1;
    // Set as on entering the view: the release of the key that opened it must not close it again.
    AppData.bgViewSkipRelease = 1;
    // The messages are sent one by one instead of through Key, because the state between press and
    // release is checked and the Ctrl row has to stay chosen.
    g_keyState = QN_KEYSTATE_CTRL;
    SendMessageA(pane, WM_KEYDOWN, 'D', 0);
    SendMessageA(pane, WM_CHAR, 'x', 0);
    EXPECT_EQ(LineText(1), "ab") << "neither the command nor the character";
    SendMessageA(pane, WM_KEYDOWN, VK_F1, 0);
    // The value -1 marks that this key press was a command, so its release sets the view back to 1
    // instead of leaving it. That release does not use up bgViewSkipRelease, which the first
    // release of 'A' still finds set.
    EXPECT_EQ(AppData.bgOnlyView, -1) << "a background command ran";
    EXPECT_STREQ(g_testHooks.lastStatus, kNotYet);
    SendMessageA(pane, WM_KEYUP, VK_F1, 0);
    EXPECT_EQ(AppData.bgOnlyView, 1);
    g_keyState = QN_KEYSTATE_PLAIN;
    SendMessageA(pane, WM_KEYDOWN, 'A', 0);
    SendMessageA(pane, WM_KEYUP, 'A', 0);
    EXPECT_EQ(AppData.bgOnlyView, 1) << "the release right after entering it";
    EXPECT_EQ(AppData.bgViewSkipRelease, 0);
    SendMessageA(pane, WM_KEYDOWN, 'A', 0);
    SendMessageA(pane, WM_KEYUP, 'A', 0);
    EXPECT_EQ(AppData.bgOnlyView, 0) << "a plain release leaves the view";
    Chars("x");
    EXPECT_EQ(LineText(1), "xab");
}

}  // namespace
