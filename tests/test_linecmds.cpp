// The line commands, paste, IME strings and the deletion of the selection
// on real line stores: the edge cases of each command, the line-length and
// line-count limits of a paste with their texts and boxes, and the undo and
// redo of every record kind they write. The commands are called the way
// their handlers call them: the record first, then the change.
#include "edit_fixture.h"
#include "select.h"
#include "commands.h"

namespace {

using LineCmds = EditTest;
using Lines = std::vector<std::string>;

// The status and box texts are compared byte for byte, so this file has to be compiled to the same
// character set as the program. The columns in the tables below also count two bytes for each kana
// or kanji.
const char kNoDeletedLine[] = "「行削除」されたﾃﾞｰﾀがありません。";
const char kNewlineAdded[] = "改行ｺｰﾄﾞを強制的に追加しました。";
const char kNewlineAddedCut[] = "改行ｺｰﾄﾞ強制追加、行末のﾃﾞｰﾀが一部切り詰められました。";
// This one refuses a line that is too long within the pasted text itself; the next one refuses a
// document line that would grow too long once the text is joined to it.
const char kPasteLineTooLong[] = "１行の文字列長が長すぎてペーストできません。";
const char kPasteLineOverfull[] = "１行のデータサイズが大きくなりすぎてペーストできません。";
const char kPasteTooManyLines[] = "編集可能行数(160万行)を超えてしまいますのでペーストできません。";
const char kJoinTooLong[] = "1行の文字数が制限値を超えてしまいデリートできません。";

std::string Repeat(char c, size_t n)
{
    return std::string(n, c);
}

// One undo gives back before, one redo after, each with the store sound.
void ExpectUndoRedo(const Lines &before, const Lines &after)
{
    // Undo takes back the newest record, so this must follow directly on the change under test. It
    // ends with the change redone, and callers go on from the after text.
    EXPECT_EQ(ExecUndo(), 1);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both documents, which can have
    // 100,000 lines.
    EXPECT_TRUE(DocumentLines() == before) << "undo";
    EXPECT_EQ(ExecRedo(), 1);
    EXPECT_TRUE(DocumentLines() == after) << "redo";
    EXPECT_EQ(CheckUndoInvariants(), 1);
    EXPECT_STORE_SOUND();
}

// ---- Line commands ----

struct LineCase {
    const char *name;
    Lines before;
    // Both count from 1, and the column counts bytes, so column 3 stands before the third byte.
    int column, line;        // the caret
    int command;             // CMD_INSERTLINE ... CMD_DELETELINE
    int autoIndent;
    Lines after;
    int wantColumn, wantLine;
};

int RunLineCommand(int command)
{
    // Caret and line are read before anything changes, because the undo record has to describe the
    // state the command started from.
    WORD column = (WORD)CaretColumn();
    DWORD line = (DWORD)CaretLine();
    // The last line has no CR LF. A copy put above it needs one, so "bc" becomes "bc\r\n" and
    // "bc"; both the record and the command are told.
    int noNewline = line == AppData.lineCount;
    switch (command) {
    case CMD_INSERTLINE:
        EntryUndoInsertLine(column, line);
        return InsertOneLine(line);
    case CMD_COPYINSERTLINE:
        EntryUndoCopyInsertLine(noNewline, column, line);
        return CopyInsertOneLine(line, noNewline);
    default:
        // The record has to be written while the line still exists, as undo brings its text back
        // from there.
        EntryUndoDeleteLine(column, g_curLine);
        return DeleteOneLine(line);
    }
}

TEST_F(LineCmds, EachLineCommandLeavesItsTextAndCaretAndComesBackWhole)
{
    // With auto-indent the new line takes the leading blanks: "\t  foo" gives three bytes, so the
    // caret lands on column 4. Deleting keeps the column if the line moving up allows it; in the
    // last case column 2 would split the first kana, so the caret goes back to 1. The last line is
    // emptied instead of removed, so a document always keeps at least one line.
    const LineCase cases[] = {
        {"an empty line above", {"ab\r\n", "cd"}, 2, 2, CMD_INSERTLINE, 0, {"ab\r\n", "\r\n", "cd"}, 1, 2},
        {"indented like the line", {"\t  foo\r\n", "x"}, 5, 1, CMD_INSERTLINE, 1, {"\t  \r\n", "\t  foo\r\n", "x"}, 4, 1},
        {"a line of blanks only", {"   \r\n", "x"}, 2, 1, CMD_INSERTLINE, 1, {"   \r\n", "   \r\n", "x"}, 4, 1},
        {"a copy", {"ab\r\n", "cd"}, 2, 1, CMD_COPYINSERTLINE, 0, {"ab\r\n", "ab\r\n", "cd"}, 2, 1},
        {"a copy of the last line", {"a\r\n", "bc"}, 2, 2, CMD_COPYINSERTLINE, 0, {"a\r\n", "bc\r\n", "bc"}, 2, 2},
        {"a copy of the only line", {"x"}, 1, 1, CMD_COPYINSERTLINE, 0, {"x\r\n", "x"}, 1, 1},
        {"a line deleted", {"ab\r\n", "cdef\r\n", "g"}, 3, 1, CMD_DELETELINE, 0, {"cdef\r\n", "g"}, 3, 1},
        {"the last line emptied", {"a\r\n", "bc"}, 2, 2, CMD_DELETELINE, 0, {"a\r\n", ""}, 1, 2},
        {"the only line emptied", {"abc"}, 3, 1, CMD_DELETELINE, 0, {""}, 1, 1},
        {"a pair stays whole", {"xy\r\n", "あい"}, 2, 1, CMD_DELETELINE, 0, {"あい"}, 1, 1},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditDocument(c.before);
        SettingData.autoIndent = c.autoIndent;
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, c.line, 0), 1);
        EXPECT_EQ(RunLineCommand(c.command), 1);
        EXPECT_TRUE(DocumentLines() == c.after);
        EXPECT_EQ(CaretColumn(), c.wantColumn);
        EXPECT_EQ(CaretLine(), c.wantLine);
        EXPECT_EQ(AppData.modified, 1);
        EXPECT_GE(g_testHooks.bottomInvalidated, 1) << "the lines below moved";
        ExpectUndoRedo(c.before, c.after);
        CloseEditDocument();
    }
}

TEST_F(LineCmds, ADeletedLineComesBackAboveTheCaretNewestFirst)
{
    OpenEditDocument({"one\r\n", "two\r\n", "three"});
    ASSERT_EQ(RunLineCommand(CMD_DELETELINE), 1);
    ASSERT_EQ(RunLineCommand(CMD_DELETELINE), 1);
    EXPECT_EQ(DocumentLines(), (Lines{"three"}));
    ASSERT_EQ(MoveCaretToPos(NULL, 3, 1, 0), 1);
    for (const char *want : {"two\r\n", "one\r\n"}) {
        // The check comes before the record, so an empty ring refuses with a beep and a status
        // text and leaves no useless undo step behind.
        ASSERT_EQ(CheckDeletedLine(), 1);
        EntryUndoInsDelLine(1);
        EXPECT_EQ(InsertDeletedLine(1, NULL, 0), 1);
        EXPECT_EQ(LineText(1), want);
    }
    EXPECT_EQ(DocumentLines(), (Lines{"one\r\n", "two\r\n", "three"}));
    EXPECT_EQ(CaretLine(), 1);
    EXPECT_EQ(CheckDeletedLine(), 0) << "the ring is empty";
    EXPECT_STREQ(g_testHooks.lastStatus, kNoDeletedLine);
    EXPECT_EQ(g_testHooks.beepCount, 1);
    // One undo takes back only the last reinsertion, so "two" stays in the document.
    ExpectUndoRedo({"two\r\n", "three"}, {"one\r\n", "two\r\n", "three"});
    // Two deletions and two reinsertions make four records. The reinsertions cancel the deletions,
    // so undoing all and redoing all both end at the opening text.
    EXPECT_EQ(UndoAll(), 4);
    EXPECT_EQ(DocumentLines(), (Lines{"one\r\n", "two\r\n", "three"}));
    EXPECT_EQ(RedoAll(), 4);
    EXPECT_EQ(DocumentLines(), (Lines{"one\r\n", "two\r\n", "three"}));
}

struct RingTextCase {
    const char *name;
    // The line is the document's last one and so has no break, but it comes back above another
    // line and needs one.
    std::string deleted;     // the last line deleted, without CR LF
    std::string back;        // the line it comes back as
    const char *status;
};

TEST_F(LineCmds, ADeletedLastLineComesBackWithACrLfCutToFit)
{
    // Room for CR LF leaves 15,360 - 2 = 15,358 bytes of text. A line of just that length stays
    // whole, and a full one loses two bytes.
    const std::string full = Repeat('a', QN_MAX_LINE_LENGTH);
    // The kana takes indexes 15,357 and 15,358, so a cut after 15,358 bytes would leave its lead
    // byte alone. The whole pair is dropped instead, leaving 15,357 letters and the break.
    const std::string pairAtEnd = Repeat('a', QN_MAX_LINE_LENGTH - 3) + "あb";  // index 15,358 is a trail byte
    const RingTextCase cases[] = {
        {"a short line", "xyz", "xyz\r\n", kNewlineAdded},
        {"one byte short of being cut", Repeat('a', QN_MAX_LINE_LENGTH - 2), Repeat('a', QN_MAX_LINE_LENGTH - 2) + "\r\n",
         kNewlineAdded},
        {"a full line", full, Repeat('a', QN_MAX_LINE_LENGTH - 2) + "\r\n", kNewlineAddedCut},
        {"a pair across the cut", pairAtEnd, Repeat('a', QN_MAX_LINE_LENGTH - 3) + "\r\n", kNewlineAddedCut},
    };
    for (const RingTextCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditDocument({"top\r\n", c.deleted});
        ASSERT_EQ(MoveCaretToPos(NULL, 1, 2, 0), 1);
        ASSERT_EQ(RunLineCommand(CMD_DELETELINE), 1);
        ASSERT_EQ(MoveCaretToPos(NULL, 1, 1, 0), 1);
        EntryUndoInsDelLine(1);
        ASSERT_EQ(InsertDeletedLine(1, NULL, 0), 1);
        // Deleting the last line left an empty one in its place, so the restored line makes three
        // lines out of two.
        const Lines after = {c.back, "top\r\n", ""};
        EXPECT_TRUE(DocumentLines() == after);
        EXPECT_STREQ(g_testHooks.lastStatus, c.status);
        EXPECT_EQ(g_testHooks.lastStatusTimed, 1);
        EXPECT_EQ(g_testHooks.beepCount, 1);
        // The deletion has a record of its own, so one undo goes back to the emptied last line and
        // not to the opening text.
        ExpectUndoRedo({"top\r\n", ""}, after);
        CloseEditDocument();
    }
}

struct CaretDeleteCase {
    const char *name;
    Lines before;
    int column, line;
    int after;               // AFTERDELETE (1) or BEFOREDELETE (0)
    // 1 when text was deleted, -1 when there was nothing on that side of the caret.
    int result;
    Lines want;
    int wantColumn;
};

TEST_F(LineCmds, TheTextAfterOrBeforeTheCaretGoesAsABlock)
{
    // The line break is never part of the deletion: on the CR nothing is left to delete after the
    // caret, and deleting before it leaves an empty line with its break. Before the caret at
    // column 4 of "aあcd", three bytes go: one letter and one pair.
    const CaretDeleteCase cases[] = {
        {"after the caret", {"abcd\r\n", "e"}, 2, 1, 1, 1, {"a\r\n", "e"}, 2},
        {"after, on the last line", {"a\r\n", "bcあ"}, 2, 2, 1, 1, {"a\r\n", "b"}, 2},
        {"after, on the CR", {"abcd\r\n", "e"}, 5, 1, 1, -1, {"abcd\r\n", "e"}, 5},
        {"after, on an empty line", {"\r\n", "e"}, 1, 1, 1, -1, {"\r\n", "e"}, 1},
        {"before the caret", {"aあcd\r\n", "e"}, 4, 1, 0, 1, {"cd\r\n", "e"}, 1},
        {"before, at column 1", {"abcd\r\n", "e"}, 1, 1, 0, -1, {"abcd\r\n", "e"}, 1},
        {"before, at the line end", {"abcd\r\n", "e"}, 5, 1, 0, 1, {"\r\n", "e"}, 1},
    };
    for (const CaretDeleteCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditDocument(c.before);
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, c.line, 0), 1);
        EXPECT_EQ(c.after ? DeleteAfterCaretStr() : DeleteBeforeCaretStr(), c.result);
        EXPECT_TRUE(DocumentLines() == c.want);
        EXPECT_EQ(CaretColumn(), c.wantColumn);
        EXPECT_FALSE(DrawColor.select.flags & SELECT_ACTIVE);
        // A call that finds nothing to delete must not write a record, or the user would get an
        // undo step without effect.
        EXPECT_EQ(MemData.undoCount, c.result == 1 ? 1u : 0u);
        if (c.result == 1) {
            UNDO_RECORD rec;
            // The record ending at the undo position is the newest one. Its kind shows that both
            // commands delete through a block, as a selection does.
            ASSERT_EQ(ReadUndoRecordBefore(MemData.undoPos, &rec), 1);
            EXPECT_EQ(rec.kind, UNDO_BLOCKDELETE);
            ExpectUndoRedo(c.before, c.want);
        }
        CloseEditDocument();
    }
}

// ---- Deleting the selection ----

TEST_F(LineCmds, ASelectionIsDeletedUnlessTheJoinedLineWouldBeTooLong)
{
    // Range takes a line and column for the start, then for the end. Lines count from 1, these
    // columns from 0, and the byte at the later end belongs to the selection.
    const Lines before = {Repeat('a', 12000) + "\r\n", "mid\r\n", Repeat('b', 6000)};
    OpenEditDocument(before);
    DrawColor.select = Range(3, 0, 1, 10000);  // made upwards
    // The refusal comes before any record or change. 15,999 bytes would pass the limit of 15,360,
    // so text, undo count and store stay as they were.
    EXPECT_EQ(DeleteSelectStr(1, 0), -1) << "10,000 + 5,999 bytes would be joined";
    EXPECT_STREQ(g_testHooks.lastStatus, kJoinTooLong);
    EXPECT_EQ(g_testHooks.beepCount, 1);
    EXPECT_TRUE(DocumentLines() == before);
    EXPECT_EQ(MemData.undoCount, 0u);

    DrawColor.select = Range(3, 5000, 1, 5);
    EXPECT_EQ(DeleteSelectStr(0, 0), 0);
    const Lines after = {Repeat('a', 5) + Repeat('b', 999)};
    EXPECT_TRUE(DocumentLines() == after);
    EXPECT_EQ(CaretColumn(), 6);
    EXPECT_FALSE(DrawColor.select.flags & SELECT_ACTIVE);
    ExpectUndoRedo(before, after);
}

TEST_F(LineCmds, EndsOnALineBreakTakeTheWholeBreak)
{
    // an end on the CR takes the LF with it; a start on the LF stands on the CR
    OpenEditDocument({"ab\r\n", "cd"});
    DrawColor.select = Range(1, 1, 1, 2);
    EXPECT_EQ(DeleteSelectStr(0, 0), 0);
    EXPECT_EQ(DocumentLines(), (Lines{"acd"}));
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(DocumentLines(), (Lines{"ab\r\n", "cd"}));
    // Index 3 is the LF, so the start moves back to the CR at index 2. The break and the "c" go,
    // and "ab" meets "d".
    DrawColor.select = Range(1, 3, 2, 0);
    EXPECT_EQ(DeleteSelectStr(0, 0), 0);
    EXPECT_EQ(DocumentLines(), (Lines{"abd"}));
}

TEST_F(LineCmds, AllOfALargeDocumentIsDeletedAndComesBack)
{
    Lines before;
    for (int i = 0; i < 100000; i++)
        before.push_back("line " + std::to_string(i) + "\r\n");
    before.push_back("end");
    OpenEditDocument(before);
    // The selection runs to the last byte of "end", so nothing of any line is left. The store
    // still keeps one empty line.
    DrawColor.select = Range(1, 0, (DWORD)before.size(), 2);
    EXPECT_EQ(DeleteSelectStr(0, 0), 0);
    EXPECT_EQ(DocumentLines(), (Lines{""}));
    EXPECT_STORE_SOUND();
    ExpectUndoRedo(before, {""});
}

// ---- Paste ----

struct PasteCase {
    const char *name;
    Lines before;
    // A selection here takes precedence over the caret, and the text goes in where the earlier end
    // of the selection stands.
    SELECTDATA selection;    // flags 0: the caret below
    int column, line;
    std::string text;
    int done;
    Lines after;
    SELECTDATA selected;     // what the paste leaves selected
};

// Value initialisation sets every field to 0, and flags 0 means that nothing is selected.
SELECTDATA NoSelection(void)
{
    return SELECTDATA();
}

TEST_F(LineCmds, APasteGoesInAtTheCaretOrForTheSelectionAndEndsSelected)
{
    const PasteCase cases[] = {
        {"into a line", {"abcd"}, NoSelection(), 3, 1, "XY", 1, {"abXYcd"}, Range(1, 2, 1, 3)},
        {"a line break", {"abcd"}, NoSelection(), 3, 1, "X\r\nY", 1, {"abX\r\n", "Ycd"}, Range(1, 2, 2, 0)},
        {"ending in a break", {"abcd"}, NoSelection(), 3, 1, "X\r\n", 1, {"abX\r\n", "cd"}, Range(1, 2, 1, 4)},
        {"whole lines", {"ab\r\n", "cd"}, NoSelection(), 1, 2, "1\r\n2\r\n3\r\n", 1, {"ab\r\n", "1\r\n", "2\r\n", "3\r\n", "cd"},
         Range(2, 0, 4, 2)},
        {"at the end of the text", {"ab\r\n", "cd"}, NoSelection(), 3, 2, "\r\n", 1, {"ab\r\n", "cd\r\n", ""}, Range(2, 2, 2, 3)},
        {"for a selection", {"abcd\r\n", "efgh"}, Range(2, 1, 1, 1), 1, 1, "Z", 1, {"aZgh"}, Range(1, 1, 1, 1)},
        {"lines for lines", {"abcd\r\n", "efgh"}, Range(1, 2, 2, 1), 1, 1, "1\r\n2", 1, {"ab1\r\n", "2gh"}, Range(1, 2, 2, 0)},
    };
    for (const PasteCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditDocument(c.before);
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, c.line, 0), 1);
        // Set after the caret has been moved, so that the paste sees the selection of the case and
        // nothing the move left.
        DrawColor.select = c.selection;
        EXPECT_EQ(PasteStr(c.text.c_str(), 0), c.done);
        EXPECT_TRUE(DocumentLines() == c.after);
        const SELECTDATA &s = DrawColor.select;
        EXPECT_TRUE(s.flags & SELECT_ACTIVE);
        EXPECT_EQ(s.startLine, c.selected.startLine);
        EXPECT_EQ(s.startCol, c.selected.startCol);
        EXPECT_EQ(s.endLine, c.selected.endLine);
        EXPECT_EQ(s.endCol, c.selected.endCol);
        EXPECT_EQ(CaretLine(), (int)c.selected.startLine) << "the caret stays where the text begins";
        EXPECT_EQ(CaretColumn(), c.selected.startCol + 1);
        EXPECT_EQ(AppData.modified, 1);
        EXPECT_EQ(MemData.undoCount, 1u) << "one record, the replaced selection in it";
        ExpectUndoRedo(c.before, c.after);
        if (c.selection.flags) {
            // ExpectUndoRedo ended with the paste redone, so it is undone once more to look at the
            // selection that undo restores.
            EXPECT_EQ(ExecUndo(), 1);
            SELECTDATA back, want;
            // One case selects upwards, so both selections are put in order before their ends are
            // compared.
            GetOrderSelectData(&back, &DrawColor.select);
            GetOrderSelectData(&want, &c.selection);
            EXPECT_TRUE(DrawColor.select.flags & SELECT_ACTIVE) << "the replaced text comes back selected";
            EXPECT_EQ(back.startLine, want.startLine);
            EXPECT_EQ(back.startCol, want.startCol);
            EXPECT_EQ(back.endLine, want.endLine);
            EXPECT_EQ(back.endCol, want.endCol);
        }
        CloseEditDocument();
    }
}

struct LimitCase {
    const char *name;
    Lines before;
    SELECTDATA selection;
    int column;              // on line 1
    std::string text;
    // Status text and box exclude each other: the first reports a pasted line too long in itself,
    // the second a document line that would become too long.
    const char *status;      // the refusal's status text, or
    const char *box;         // its box; both NULL: the paste goes in
};

TEST_F(LineCmds, APasteThatWouldPassALineLimitChangesNothing)
{
    const size_t max = QN_MAX_LINE_LENGTH;
    // A line's CR LF counts towards its 15,360 bytes. At the end of 15,000 bytes, 359 more and a
    // break make 15,361, one too many. The selection over two lines keeps 8,500 bytes on each
    // side, so a single "z" would join them into 17,001, while a break in the text leaves two
    // lines of about 8,500. An empty text is refused as well, with the status text for long lines.
    const LimitCase cases[] = {
        {"a line of 15,359 bytes before its break", {"x"}, NoSelection(), 1, Repeat('a', max - 1) + "\r\n", kPasteLineTooLong, NULL},
        {"a line of 15,358 bytes before its break", {"x"}, NoSelection(), 1, Repeat('a', max - 2) + "\r\n", NULL, NULL},
        {"a run of 15,361 bytes", {""}, NoSelection(), 1, Repeat('a', max + 1), kPasteLineTooLong, NULL},
        {"a run of 15,360 bytes", {""}, NoSelection(), 1, Repeat('a', max), NULL, NULL},
        {"an empty text", {""}, NoSelection(), 1, "", kPasteLineTooLong, NULL},
        {"one byte too many in the line", {Repeat('b', 15000)}, NoSelection(), 5, Repeat('a', max - 14999), NULL,
         kPasteLineOverfull},
        {"exactly full", {Repeat('b', 15000)}, NoSelection(), 5, Repeat('a', max - 15000), NULL, NULL},
        {"the first line overfull", {Repeat('b', 15000)}, NoSelection(), 15001, Repeat('a', max - 15001) + "\r\nz", NULL,
         kPasteLineOverfull},
        {"the last line overfull", {Repeat('b', 15000)}, NoSelection(), 1, "z\r\n" + Repeat('a', max - 14999), NULL,
         kPasteLineOverfull},
        {"both ends of a selection over lines join", {Repeat('b', 9000) + "\r\n", Repeat('c', 9000)}, Range(1, 8500, 2, 499), 1,
         "z", NULL, kPasteLineOverfull},
        {"a break between them keeps both apart", {Repeat('b', 9000) + "\r\n", Repeat('c', 9000)}, Range(1, 8500, 2, 499), 1,
         "z\r\nz", NULL, NULL},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditDocument(c.before);
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, 1, 0), 1);
        DrawColor.select = c.selection;
        int fits = c.status == NULL && c.box == NULL;
        EXPECT_EQ(PasteStr(c.text.c_str(), 0), fits ? 1 : 0);
        EXPECT_STREQ(g_testHooks.lastStatus, c.status ? c.status : "");
        EXPECT_STREQ(g_testHooks.lastMessage, c.box ? c.box : "");
        if (c.box) {
            // Only these two bits are compared, so other style bits of the box do not matter here.
            EXPECT_EQ(g_testHooks.lastType & (MB_TOPMOST | MB_ICONERROR), (UINT)(MB_TOPMOST | MB_ICONERROR));
        }
        // The beep belongs to the status text; a box comes without one.
        EXPECT_EQ(g_testHooks.beepCount, c.status ? 1 : 0);
        EXPECT_EQ(MemData.undoCount, fits ? 1u : 0u);
        if (!fits) {
            EXPECT_TRUE(DocumentLines() == c.before);
            EXPECT_EQ(AppData.modified, 0);
            // the IME's road refuses the same quietly
            ResetTestHooks();
            DrawColor.select = c.selection;
            // The second argument 1 suppresses status text and box. The result is still 0, so the
            // caller can tell that nothing went in. The hooks were reset above, or the first
            // refusal would be counted again.
            EXPECT_EQ(PasteStr(c.text.c_str(), 1), 0);
            EXPECT_EQ(g_testHooks.statusCount + g_testHooks.messageCount, 0);
        }
        CloseEditDocument();
    }
}

TEST_F(LineCmds, APasteThatWouldPassTheLineCountIsRefusedWithTheBox)
{
    // With the empty line added below, the document is five lines short of the limit. Ten pasted
    // breaks add ten lines, which is five too many.
    Lines lines(QN_MAX_LINE_COUNT - 6, "\r\n");
    lines.push_back("");
    OpenEditDocument(lines);
    const std::string tenLines = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n";
    EXPECT_EQ(PasteStr(tenLines.c_str(), 0), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, kPasteTooManyLines);
    EXPECT_EQ(AppData.lineCount, (DWORD)QN_MAX_LINE_COUNT - 5);
    EXPECT_EQ(MemData.undoCount, 0u);

    // the replace path says it in the status bar
    ResetTestHooks();
    // The same refusal without a box: this path reports it with a status text and a beep.
    EXPECT_EQ(ReplacePasteStr(tenLines.c_str()), 0);
    EXPECT_STREQ(g_testHooks.lastStatus, kPasteTooManyLines);
    EXPECT_EQ(g_testHooks.beepCount, 1);
    EXPECT_EQ(g_testHooks.messageCount, 0);

    // a selection taking five lines away makes room: the document just fits
    DrawColor.select = Range(1, 0, 5, 1);
    EXPECT_EQ(PasteStr(tenLines.c_str(), 0), 1);
    EXPECT_EQ(AppData.lineCount, (DWORD)QN_MAX_LINE_COUNT);
    EXPECT_EQ(LineText(10), "10\r\n");
    // Ten lines go and the five replaced ones return, all from the one record.
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(AppData.lineCount, (DWORD)QN_MAX_LINE_COUNT - 5);
    EXPECT_EQ(LineText(1), "\r\n");
}

TEST_F(LineCmds, ManyLinesPastedIntoALargeDocumentComeOutWhole)
{
    Lines before;
    for (int i = 0; i < 100000; i++)
        before.push_back(std::to_string(i) + "\r\n");
    before.push_back("end");
    OpenEditDocument(before);
    std::string text;
    for (int i = 0; i < 20000; i++)
        text += "p" + std::to_string(i) + "\r\n";
    ASSERT_EQ(MoveCaretToPos(NULL, 2, 50000, 0), 1);
    EXPECT_EQ(PasteStr(text.c_str(), 0), 1);
    EXPECT_EQ(AppData.lineCount, 120001u);
    EXPECT_EQ(LineText(50000), "4p0\r\n");
    EXPECT_EQ(LineText(50001), "p1\r\n");
    EXPECT_EQ(LineText(69999), "p19999\r\n");
    EXPECT_EQ(LineText(70000), "9999\r\n");
    EXPECT_EQ(LineText(120001), "end");
    EXPECT_STORE_SOUND();
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_TRUE(DocumentLines() == before);
    EXPECT_EQ(ExecRedo(), 1);
    EXPECT_EQ(LineText(69999), "p19999\r\n");
    EXPECT_EQ(AppData.lineCount, 120001u);
    EXPECT_STORE_SOUND();
}

// ---- IME strings ----

struct ImeCase {
    const char *name;
    Lines before;
    int column;
    // 1 inserts, 0 overwrites; the value goes straight into g_insertMode.
    int insertMode;
    SELECTDATA selection;
    std::string text;
    Lines after;
    int wantColumn, wantLine;
};

// Unlike PasteStr, this leaves nothing selected and puts the caret behind the text. It also has to
// count as a single undo step, whether the string was typed or pasted and whether or not it
// replaced a selection.
TEST_F(LineCmds, AnImeStringGoesInWholeWithItsLineBreaks)
{
    // When overwriting, each pair replaces one character: "日本" takes the place of "bc", so four
    // bytes go in for two and the caret moves from column 2 to 6. In the last case the input ends
    // at the LF, so the "y" is not entered.
    const ImeCase cases[] = {
        {"one pair types", {"ab"}, 2, 1, NoSelection(), "あ", {"aあb"}, 4, 1},
        {"a string pastes", {"ab"}, 2, 1, NoSelection(), "日本語", {"a日本語b"}, 8, 1},
        {"with a line break", {"ab"}, 2, 1, NoSelection(), "あい\r\nう", {"aあい\r\n", "うb"}, 3, 2},
        {"ending in a line break", {"ab"}, 2, 1, NoSelection(), "あ\r\n", {"aあ\r\n", "b"}, 1, 2},
        {"for a selection", {"abcd"}, 1, 1, Range(1, 1, 1, 2), "日本", {"a日本d"}, 6, 1},
        {"overwriting types byte by byte", {"abcdef"}, 2, 0, NoSelection(), "日本", {"a日本def"}, 6, 1},
        {"the LF of a break stops the bytes", {"abcdef"}, 2, 0, NoSelection(), "x\r\ny", {"ax\r\n", "def"}, 1, 2},
    };
    for (const ImeCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditDocument(c.before);
        g_insertMode = c.insertMode;
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, 1, 0), 1);
        DrawColor.select = c.selection;
        // The length is passed in bytes, so a kanji counts as two.
        InsertImeStr(NULL, (const BYTE *)c.text.data(), (int)c.text.size());
        EXPECT_TRUE(DocumentLines() == c.after);
        EXPECT_EQ(CaretColumn(), c.wantColumn);
        EXPECT_EQ(CaretLine(), c.wantLine);
        EXPECT_FALSE(DrawColor.select.flags & SELECT_ACTIVE);
        EXPECT_EQ(ExecUndo(), 1) << "one step";
        EXPECT_TRUE(DocumentLines() == c.before);
        // No record may be left after one undo; a second one would mean that the string had been
        // split into several steps.
        EXPECT_EQ(MemData.undoCount, 0u);
        EXPECT_EQ(ExecRedo(), 1);
        EXPECT_TRUE(DocumentLines() == c.after);
        CloseEditDocument();
    }
}

}  // namespace
