// The selection where it meets editing, on real line stores: whether a
// click lies in the selection, the caret put on either end of it, and TAB
// and Backspace over whole selected lines with their limits, their texts,
// the selection and caret they leave and their undo and redo.
#include "edit_fixture.h"
#include "select.h"

namespace {

using SelectEdit = EditTest;

// Only the two ends change places and the flags stay, which gives the selection a drag from its
// last byte back to its first would leave. Both forms cover the same bytes, so the code under test
// has to put the ends in order itself.
SELECTDATA Reversed(const SELECTDATA &s)
{
    SELECTDATA r = s;
    std::swap(r.startLine, r.endLine);
    std::swap(r.startCol, r.endCol);
    return r;
}

// Puts the ends in order before comparing, so one expected value serves a selection made in either
// direction. Which direction it has is not checked, but it must still be active.
void ExpectOrdered(const SELECTDATA &got, const SELECTDATA &want)
{
    SELECTDATA o;
    GetOrderSelectData(&o, &got);
    EXPECT_TRUE(got.flags & SELECT_ACTIVE);
    EXPECT_EQ(o.startLine, want.startLine);
    EXPECT_EQ(o.startCol, want.startCol);
    EXPECT_EQ(o.endLine, want.endLine);
    EXPECT_EQ(o.endCol, want.endCol);
}

// ---- The caret and the selection ----

struct AreaCase {
    // The column counts from 1 while a selection's columns are byte offsets from 0, so column 4 is
    // the byte at offset 3.
    int line, column;
    // These can put a click outside although its column is selected: with beyondEnd set, 90
    // against a character end of 80 is outside. Without the flag, or at exactly 80, the click
    // stays inside.
    int clickX, charEndX, beyondEnd;
    int inside;
};

TEST_F(SelectEdit, AClickLiesInTheSelectionMadeEitherWay)
{
    OpenEditDocument({"0123456789\r\n", "0123456789\r\n", "0123456789\r\n", "0123456789\r\n", "end"});
    const SELECTDATA several = Range(2, 3, 4, 1), one = Range(5, 0, 5, 1);
    const AreaCase severalCases[] = {
        {1, 9, 0, 0, 0, 0}, {2, 3, 0, 0, 0, 0}, {2, 4, 0, 0, 0, 1}, {2, 11, 0, 0, 0, 1},
        {3, 1, 0, 0, 0, 1}, {4, 2, 0, 0, 0, 1}, {4, 3, 0, 0, 0, 0}, {5, 1, 0, 0, 0, 0},
        {3, 5, 90, 80, 1, 0}, {3, 5, 90, 80, 0, 1}, {3, 5, 80, 80, 1, 1},
    };
    // On one line both limits apply at once: offsets 0 to 1 take "en" of "end". Made backwards,
    // the line numbers are equal and only the columns tell that the ends need swapping.
    const AreaCase oneCases[] = {{5, 1, 0, 0, 0, 1}, {5, 2, 0, 0, 0, 1}, {5, 3, 0, 0, 0, 0}};
    for (int reversed = 0; reversed < 2; reversed++) {
        SCOPED_TRACE(reversed ? "made backwards" : "made forwards");
        for (const AreaCase &c : severalCases) {
            SCOPED_TRACE(std::to_string(c.line) + "," + std::to_string(c.column));
            DrawColor.select = reversed ? Reversed(several) : several;
            // CheckInSelectArea gets no line as an argument; it goes by the caret of pane 0, which
            // therefore has to be set before the call.
            g_paneCaret[0].line = c.line;
            EXPECT_EQ(CheckInSelectArea(c.clickX, c.charEndX, c.column, c.beyondEnd), c.inside);
        }
        for (const AreaCase &c : oneCases) {
            SCOPED_TRACE("one line, column " + std::to_string(c.column));
            DrawColor.select = reversed ? Reversed(one) : one;
            g_paneCaret[0].line = c.line;
            EXPECT_EQ(CheckInSelectArea(0, 0, c.column, 0), c.inside);
        }
    }
    DrawColor.select.flags = 0;
    g_paneCaret[0].line = 3;
    EXPECT_EQ(CheckInSelectArea(0, 0, 5, 0), 0) << "nothing selected";
}

struct EndCase {
    const char *name;
    SELECTDATA selection;
    int stepRight;
    int column, line;  // where the caret goes
};

TEST_F(SelectEdit, TheCaretGoesToAnEndOfTheSelectionWhichEnds)
{
    // Away from the line break the caret lands right behind the last selected byte. On "aあb" an
    // end at offset 2, the second byte of the pair, gives column 4, and an end at offset 3 gives
    // column 5, behind the b.
    const EndCase cases[] = {
        {"inside a line", Range(1, 1, 1, 2), 0, 4, 1},
        {"taking the line feed", Range(1, 0, 1, 4), 0, 4, 1},
        {"taking the line feed, one step on", Range(1, 0, 1, 4), 1, 1, 2},
        {"taking the CR only", Range(1, 0, 1, 3), 1, 4, 1},
        {"ending on a pair", Range(2, 0, 2, 2), 1, 4, 2},
        {"ending the last line", Range(2, 0, 2, 3), 1, 5, 2},
    };
    for (const EndCase &c : cases) {
        for (int reversed = 0; reversed < 2; reversed++) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", made backwards" : ""));
            OpenEditDocument({"abc\r\n", "aあb"});
            DrawColor.select = reversed ? Reversed(c.selection) : c.selection;
            // Reset once the document is open, so that the single caret refresh expected below is
            // the one made by the move.
            ResetTestHooks();
            EXPECT_EQ(MoveCaretToSelectEnd(c.stepRight), 1);
            EXPECT_EQ(CaretColumn(), c.column);
            EXPECT_EQ(CaretLine(), c.line);
            EXPECT_FALSE(DrawColor.select.flags & SELECT_ACTIVE);
            EXPECT_EQ(g_testHooks.caretRefreshes, 1);
            CloseEditDocument();
        }
    }
}

TEST_F(SelectEdit, TheCaretGoesToTheFirstSelectedByte)
{
    OpenEditDocument({"abc\r\n", "aあb\r\n", "xyz"});
    DrawColor.select = Reversed(Range(2, 1, 3, 1));
    EXPECT_EQ(MoveCaretToSelectTop(), 1);
    EXPECT_EQ(CaretLine(), 2);
    EXPECT_EQ(CaretColumn(), 2);
    EXPECT_FALSE(DrawColor.select.flags & SELECT_ACTIVE);
    EXPECT_EQ(MoveCaretToSelectTop(), -1) << "nothing selected";
    EXPECT_EQ(MoveCaretToSelectEnd(0), -1);
    EXPECT_EQ(CaretLine(), 2);
}

TEST_F(SelectEdit, TypingReplacesTheSelectionAndUndoBringsItBackSelected)
{
    OpenEditDocument({"abc\r\n", "def\r\n", "ghi"});
    // This takes "bc" with its line break, the whole second line and, the end being inclusive, the
    // "g". What remains is "a" and "hi" on one line with the x between them, and the caret at
    // column 3 behind the x.
    DrawColor.select = Range(1, 1, 3, 0);
    // Set beforehand so that the check below can see the typing switch it off together with the
    // selection.
    SelectWork.keySelect = 1;
    TypeText("x");
    EXPECT_FALSE(DrawColor.select.flags & SELECT_ACTIVE);
    EXPECT_EQ(SelectWork.keySelect, 0);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"axhi"}));
    EXPECT_EQ(CaretColumn(), 3);
    EXPECT_GE(g_testHooks.bottomInvalidated, 1) << "the lines below moved up";
    EXPECT_EQ(g_testHooks.panesUpdated, 1) << "one update, the typing's";
    UNDO_RECORD rec;
    ASSERT_EQ(ReadUndoRecordBefore(MemData.undoPos, &rec), 1);
    EXPECT_EQ(rec.kind, UNDO_CHARINPUT);
    ASSERT_NE(rec.block, nullptr) << "the replaced selection rides in the record";
    // Removing the selection and inserting the x share one record. With two, a single ExecUndo
    // would take back the x and leave the three lines missing.
    EXPECT_EQ(MemData.undoCount, 1u);

    // another selection is dropped before the undo brings the replaced one back
    DrawColor.select = Range(1, 0, 1, 1);
    // Typing has already raised panesUpdated to 1; the reset lets the check after the undo count
    // the undo alone.
    ResetTestHooks();
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"abc\r\n", "def\r\n", "ghi"}));
    SELECTDATA o;
    // The ends are ordered first, so the test does not depend on the direction in which the undo
    // restores the selection.
    GetOrderSelectData(&o, &DrawColor.select);
    EXPECT_TRUE(DrawColor.select.flags & SELECT_ACTIVE);
    EXPECT_EQ(o.startLine, 1u);
    EXPECT_EQ(o.startCol, 1);
    EXPECT_EQ(o.endLine, 3u);
    EXPECT_EQ(o.endCol, 0);
    EXPECT_EQ(g_testHooks.panesUpdated, 0) << "the step's repaint is not forced";
    EXPECT_EQ(ExecRedo(), 1);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"axhi"}));
}

// ---- TAB and Backspace over selected lines ----

struct BlockCase {
    const char *name;
    std::vector<std::string> before, after;
    SELECTDATA selection, shifted;  // ordered, before and after
    int caretColumn, caretLine;     // the caret before the change
    int wantColumn;                 // and after it, on the same line
};

// Runs one case forwards and backwards, each time on a newly opened document: change, check, undo,
// check, redo, check. A nonzero insert stands for TAB and 0 for Backspace; the direction must make
// no difference to text, ordered selection, caret or record.
void ExpectBlockChange(const BlockCase &c, int insert)
{
    for (int reversed = 0; reversed < 2; reversed++) {
        SCOPED_TRACE(std::string(c.name) + (reversed ? ", made backwards" : ""));
        OpenEditDocument(c.before);
        // The caret is placed independently of the selection, because its shift follows from its
        // own line and column. Without this starting position the caret checks below would mean
        // nothing, hence the ASSERT.
        ASSERT_EQ(MoveCaretToPos(NULL, c.caretColumn, c.caretLine, 0), 1);
        SELECTDATA s = reversed ? Reversed(c.selection) : c.selection;
        DrawColor.select = s;
        EXPECT_EQ(insert ? InsertSelectLineTab(&DrawColor.select) : DeleteSelectLineIndent(&DrawColor.select), 1);
        EXPECT_TRUE(DocumentLines() == c.after);
        ExpectOrdered(DrawColor.select, c.shifted);
        EXPECT_EQ(CaretLine(), c.caretLine);
        EXPECT_EQ(CaretColumn(), c.wantColumn);
        EXPECT_EQ(AppData.modified, 1);
        // However many lines the block has, the change is one record, so one undo takes it back as
        // a whole.
        EXPECT_EQ(MemData.undoCount, 1u);

        UNDO_RECORD rec;
        ASSERT_EQ(ReadUndoRecordBefore(MemData.undoPos, &rec), 1);
        EXPECT_EQ(rec.kind, insert ? UNDO_TABINSERT : UNDO_BLANKDELETE);
        // The size is the same for each case of a kind, whatever the number and length of its
        // lines, so the record cannot hold their texts.
        EXPECT_EQ(rec.end - rec.start, insert ? 14 : 15);
        // The record keeps the selection from before the change, with its ends in order even if it
        // was made backwards. Keeping the shifted one would make the undo restore wrong columns.
        EXPECT_EQ(rec.range.startLine, c.selection.startLine);
        EXPECT_EQ(rec.range.startCol, c.selection.startCol);
        EXPECT_EQ(rec.range.endLine, c.selection.endLine);
        EXPECT_EQ(rec.range.endCol, c.selection.endCol);

        EXPECT_EQ(ExecUndo(), 1);
        EXPECT_TRUE(DocumentLines() == c.before);
        ExpectOrdered(DrawColor.select, c.selection);
        // Undoing the only change also takes back the modified mark, not just the text.
        EXPECT_EQ(AppData.modified, 0);
        EXPECT_EQ(ExecRedo(), 1);
        EXPECT_TRUE(DocumentLines() == c.after);
        ExpectOrdered(DrawColor.select, c.shifted);
        EXPECT_EQ(CheckUndoInvariants(), 1);
        EXPECT_STORE_SOUND();
        CloseEditDocument();
    }
}

TEST_F(SelectEdit, ATabGoesBeforeEverySelectedLine)
{
    // A line counts as selected even if the end touches only its first byte. A start at offset 0
    // stays there, so the new TAB is selected too, while a start at 1 moves to 2; the end moves by
    // one even from 0. The caret moves only on a changed line and behind column 1: column 2
    // becomes 3, column 1 stays.
    const BlockCase cases[] = {
        {"to column 1 of the last line", {"a\r\n", "  b\r\n", "\tc\r\n", "d"}, {"\ta\r\n", "\t  b\r\n", "\t\tc\r\n", "d"},
         Range(1, 0, 3, 0), Range(1, 0, 3, 1), 2, 2, 3},
        {"from inside the first line", {"ab\r\n", "cd"}, {"\tab\r\n", "\tcd"}, Range(1, 1, 2, 1), Range(1, 2, 2, 2), 1, 2, 1},
        {"double-byte lines", {"あい\r\n", "\x81\x40う\r\n", "x"}, {"\tあい\r\n", "\t\x81\x40う\r\n", "x"},
         Range(1, 0, 2, 3), Range(1, 0, 2, 4), 3, 1, 4},
        {"one line", {"abc"}, {"\tabc"}, Range(1, 1, 1, 1), Range(1, 2, 1, 2), 4, 1, 5},
        {"caret outside the lines", {"a\r\n", "b\r\n", "cc"}, {"\ta\r\n", "\tb\r\n", "cc"}, Range(1, 0, 2, 1),
         Range(1, 0, 2, 2), 2, 3, 2},
    };
    for (const BlockCase &c : cases)
        ExpectBlockChange(c, 1);
}

TEST_F(SelectEdit, TheCommonFirstBlankIsTakenFromEverySelectedLine)
{
    // One blank goes from each line even where more stand, so "  b" becomes " b". Offsets and
    // caret move left by one but not past the start of the line: an end at 3 becomes 2, an end at
    // 0 stays 0, and a caret at column 1 stays there.
    const BlockCase cases[] = {
        {"blanks, to column 1 of the last line", {" a\r\n", "  b\r\n", " c"}, {"a\r\n", " b\r\n", "c"},
         Range(1, 0, 3, 0), Range(1, 0, 3, 0), 3, 2, 2},
        {"tabs", {"\ta\r\n", "\t\tb\r\n", "x"}, {"a\r\n", "\tb\r\n", "x"}, Range(1, 2, 2, 3), Range(1, 1, 2, 2), 1, 1, 1},
        {"double-byte lines", {" あ\r\n", " い"}, {"あ\r\n", "い"}, Range(1, 0, 2, 2), Range(1, 0, 2, 1), 4, 2, 3},
    };
    for (const BlockCase &c : cases)
        ExpectBlockChange(c, 0);
}

struct RefusalCase {
    const char *name;
    std::vector<std::string> lines;
    SELECTDATA selection;
    int insert;
    // Each case sets one of the two. Too many lines or a full line is reported in a message box,
    // an unsuitable indent in the status line with a beep.
    const char *box;     // the box's text, or NULL
    const char *status;  // the status text, or NULL
};

// The last of the count lines is "end" without a line break, so ManyLines(402, text) gives 401
// lines of text and one behind them. The count must be at least 1, since back() needs an element.
std::vector<std::string> ManyLines(int count, const std::string &text)
{
    std::vector<std::string> lines((size_t)count, text + "\r\n");
    lines.back() = "end";
    return lines;
}

TEST_F(SelectEdit, ABlockChangeThatCannotBeDoneChangesNothing)
{
    // With its CR and LF this line has exactly QN_MAX_LINE_LENGTH bytes, so not even one TAB fits.
    const std::string full(QN_MAX_LINE_LENGTH - 2, 'a');
    // For Backspace the first line decides: if it does not begin with a space or TAB, the text
    // about non-blank characters appears. A later line that begins differently, even with a
    // letter, gives the text about differing characters. The literal "\x81\x40" "a\r\n" is split
    // because the hex escape would otherwise take the a as another digit.
    const RefusalCase cases[] = {
        {"a TAB over 401 lines", ManyLines(402, " x"), Range(1, 0, 401, 0), 1,
         "選択範囲が広すぎます。\r\nTABコード挿入可能行数は最大 400 行です。", NULL},
        {"a TAB into a full line", {"a\r\n", full + "\r\n", "b"}, Range(1, 0, 2, 0), 1,
         "１行のデータサイズが 15360 に達している行があります。\r\nTABコードを挿入できません。", NULL},
        {"a Backspace over 401 lines", ManyLines(402, " x"), Range(1, 0, 401, 0), 0,
         "選択範囲が広すぎます。\r\n空白文字削除が可能な行数は最大 400 行です。", NULL},
        {"a first line without indent", {"a\r\n", " b"}, Range(1, 0, 2, 0), 0, NULL,
         "削除対象文字に空白文字以外の文字が含まれています。"},
        {"a full-width blank is no blank here", {"\x81\x40" "a\r\n", " b"}, Range(1, 0, 2, 0), 0, NULL,
         "削除対象文字に空白文字以外の文字が含まれています。"},
        {"an empty first line", {"\r\n", " b"}, Range(1, 0, 2, 0), 0, NULL,
         "削除対象文字に空白文字以外の文字が含まれています。"},
        {"a blank and a TAB", {" a\r\n", "\tb"}, Range(1, 0, 2, 0), 0, NULL,
         "削除対象文字に異なる文字が含まれています。削除できません。"},
        {"a line already without indent", {" a\r\n", "b\r\n", " c"}, Range(1, 0, 3, 0), 0, NULL,
         "削除対象文字に異なる文字が含まれています。削除できません。"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditDocument(c.lines);
        DrawColor.select = c.selection;
        // A refusal returns 0, as distinct from the -1 for a missing selection or a read-only
        // document.
        EXPECT_EQ(c.insert ? InsertSelectLineTab(&DrawColor.select) : DeleteSelectLineIndent(&DrawColor.select), 0);
        EXPECT_TRUE(DocumentLines() == c.lines);
        EXPECT_EQ(MemData.undoCount, 0u);
        EXPECT_EQ(AppData.modified, 0);
        EXPECT_EQ(g_testHooks.messageCount, c.box ? 1 : 0);
        if (c.box) {
            EXPECT_STREQ(g_testHooks.lastMessage, c.box);
            EXPECT_TRUE(g_testHooks.lastType & MB_ICONERROR);
        }
        if (c.status) {
            EXPECT_STREQ(g_testHooks.lastStatus, c.status);
            EXPECT_EQ(g_testHooks.lastStatusTimed, 1);
            EXPECT_EQ(g_testHooks.beepCount, 1);
        }
        CloseEditDocument();
    }
}

TEST_F(SelectEdit, FourHundredLinesAndALineOneByteShortOfFullAreIndented)
{
    // This gives 400 lines of text and "end", so the block is exactly as large as the limit
    // allows.
    std::vector<std::string> lines = ManyLines(401, "x");
    lines[399] = std::string(QN_MAX_LINE_LENGTH - 3, 'a') + "\r\n";
    OpenEditDocument(lines);
    DrawColor.select = Range(1, 0, 400, 0);
    EXPECT_EQ(InsertSelectLineTab(&DrawColor.select), 1);
    EXPECT_EQ(LineText(1), "\tx\r\n");
    EXPECT_EQ(LineText(400).size(), (size_t)QN_MAX_LINE_LENGTH);
    EXPECT_EQ(LineText(401), "end");
    EXPECT_EQ(DeleteSelectLineIndent(&DrawColor.select), 1);
    EXPECT_TRUE(DocumentLines() == lines);
    EXPECT_EQ(g_testHooks.messageCount, 0);
    // The TABs and their removal are two records, so two steps lead back to the start.
    EXPECT_EQ(UndoAll(), 2);
    EXPECT_TRUE(DocumentLines() == lines);
    EXPECT_STORE_SOUND();
}

TEST_F(SelectEdit, ALineThatCannotGrowTurnsTheWholeBlockBack)
{
    // the third line needs a larger buffer for its TAB, which a full heap refuses
    const std::vector<std::string> lines = {"a\r\n", "b\r\n", std::string(2045, 'c') + "\r\n", "d"};
    OpenEditDocument(lines);
    DrawColor.select = Range(1, 0, 3, 0);
    // A maximum size other than 0 makes a heap that cannot grow, so a request for a larger line
    // buffer fails in it.
    HANDLE heap = MemData.hLineStrHeap, full = HeapCreate(0, 4096, 4096);
    ASSERT_NE(full, (HANDLE)NULL);
    MemData.hLineStrHeap = full;
    EXPECT_EQ(InsertSelectLineTab(&DrawColor.select), 0);
    // The real heap goes back before the small one is destroyed. Otherwise MemData would hold a
    // dead handle, and the lines' buffers would later be handled through a heap that does not own
    // them.
    MemData.hLineStrHeap = heap;
    HeapDestroy(full);
    EXPECT_STREQ(g_testHooks.lastMessage, "ラインデータメモリの確保に失敗しました。");
    // TABs that went into the short lines before the failure must be out again, with no undo
    // record and no modified mark left behind.
    EXPECT_TRUE(DocumentLines() == lines);
    EXPECT_EQ(MemData.undoCount, 0u);
    EXPECT_EQ(AppData.modified, 0);
    ExpectOrdered(DrawColor.select, Range(1, 0, 3, 0));
    EXPECT_STORE_SOUND();
}

TEST_F(SelectEdit, NothingHappensWithoutASelectionOrInAReadOnlyDocument)
{
    OpenEditDocument({" a\r\n", " b"});
    DrawColor.select = Range(1, 0, 2, 0);
    // The ends stay as they were; the cleared flag alone says that nothing is selected.
    DrawColor.select.flags = 0;
    EXPECT_EQ(InsertSelectLineTab(&DrawColor.select), -1);
    DrawColor.select.flags = SELECT_ACTIVE;
    AppData.readOnly = 1;
    EXPECT_EQ(InsertSelectLineTab(&DrawColor.select), -1);
    EXPECT_EQ(DeleteSelectLineIndent(&DrawColor.select), -1);
    AppData.readOnly = 0;
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{" a\r\n", " b"}));
    EXPECT_EQ(MemData.undoCount, 0u);
}

}  // namespace
