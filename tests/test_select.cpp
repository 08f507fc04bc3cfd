// The selection over a document built through the line cache: copying and
// measuring in both directions, the block-deletion record's piece order,
// lines that have no node, buffer bounds, the join-length check, the word
// and blank helpers on double-byte text, the repaint requests, and COPY,
// CUT and PASTE through the real clipboard under Wine with code page 932.
#include <string>
#include <vector>
#include "tmpcache_fixture.h"
#include "select.h"
#include "settings.h"
#include "undo.h"
#include "textstore.h"
#include "view.h"

namespace {

// The clipboard tests compare this with the last message box text, so it must match the message
// byte for byte.
const char kClipboardNoMemory[] = "クリップボードにコピーするだけの十分なﾒﾓﾘが確保できませんでした。";
// The size reads 0 MB because the selection behind it is only a few bytes long.
const char kLineBlockNoMemory[] = "正規表現検索結果のメモリ確保に失敗しました。\r\nメモリサイズ = 0 MB";

std::string Repeat(char c, size_t n)
{
    return std::string(n, c);
}

// Fixture whose tests work on the global selection in DrawColor.select: Load builds the document,
// Select sets the range, Copied reads it back. As these globals outlive a test, both SetUp and
// TearDown clear them.
class Selection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Buffers left by an earlier test go first, so the two creations asserted below start from
        // nothing.
        DestroyUndoBuffer();
        DestroyDelLineBuffer();
        OpenLineStore(QN_MIN_PAGE_SIZE, QN_CACHE_MIN_MEMORY_PAGES);
        SetBuiltInCharFlagTable();
        ASSERT_EQ(CreateUndoBuffer(), 1);
        ASSERT_EQ(CreateDelLineBuffer(), 1);
        memset(&DrawColor, 0, sizeof(DrawColor));
        memset(&SelectWork, 0, sizeof(SelectWork));
        // Marking of equal strings changes what SetSelectFlag repaints and what
        // GetHighlightSelectStr returns, so it starts off and the repaint test turns it on itself.
        SettingData.markSameStr = 0;
    }
    void TearDown() override
    {
        memset(&DrawColor, 0, sizeof(DrawColor));
        DestroyUndoBuffer();
        DestroyDelLineBuffer();
        CloseLineStore();
    }
    // A document read as a file read gives it, pane 0's window at its top.
    void Load(const std::vector<std::string> &lines)
    {
        // A failed ASSERT leaves Load alone, not the test that called it, so the test body would
        // go on with a half-built document.
        ASSERT_TRUE(LoadLines(lines));
        ASSERT_NE(MoveLineWindow(0, 1), 0);
        // Comes last, so that nothing counted while loading shows up in a test's expectations.
        ResetTestHooks();
    }
    // Lines count from 1, columns are byte positions from 0, and the end column is part of the
    // selection: columns 2 to 5 of "01234567" are "2345". The two ends may come in either order,
    // which is how backward selections are made. The document must be loaded first, as offsets and
    // lengths are looked up here.
    static void Select(DWORD startLine, short startCol, DWORD endLine, short endCol)
    {
        SELECTDATA &s = DrawColor.select;
        s.startLine = startLine;
        s.startCol = startCol;
        s.endLine = endLine;
        s.endCol = endCol;
        s.startOffset = LineOffset(startLine);
        s.endOffset = LineOffset(endLine);
        // Lengths come from the stored records. A node edited but not yet written back therefore
        // still gets its old length here.
        s.startLineLen = (WORD)RecordText(s.startOffset).size();
        s.endLineLen = (WORD)RecordText(s.endOffset).size();
        // Cleared first, so that whether the range becomes active is decided by SetSelectFlag
        // alone; a negative column, for one, stays inactive.
        s.flags = 0;
        SetSelectFlag();
    }
    // Measures the selection, then copies it into a buffer of exactly that size plus the NUL. A
    // size that is too small thus shows as a failed copy. The bracketed texts keep a failure apart
    // from an empty result.
    static std::string Copied()
    {
        DWORD n = GetSelectStrSize(&DrawColor.select);
        // The filler is not zero, so a missing terminator is noticed at buffer[n].
        std::string buffer(n + 1, '\x7F');
        if (!CopySelectStr(&DrawColor.select, &buffer[0], n + 1, 0))
            return "<copy failed>";
        if (buffer[n] != 0)
            return "<no NUL>";
        return buffer.substr(0, n);
    }
};

// ---- Copying and measuring ----

struct CopyCase {
    const char *name;
    DWORD startLine;
    // Byte column from 0. The end column is inclusive, so equal columns on one line select one
    // byte.
    short startCol;
    DWORD endLine;
    short endCol;
    const char *text;
};

// Runs each range forwards and then with its ends exchanged, expecting the same bytes, and checks
// size and comparison against the same text.
TEST_F(Selection, CopiesTheSameBytesInBothDirections)
{
    Load({"01234567\r\n", "ab\r\n", "日本語の行\r\n", "xyz\r\n", "last"});
    const CopyCase cases[] = {
        {"within a line", 1, 2, 1, 5, "2345"},
        {"one byte", 2, 1, 2, 1, "b"},
        {"a line's CR LF", 2, 2, 2, 3, "\r\n"},
        {"column 3 of a 10-byte line to column 1 of the next", 1, 3, 2, 1, "34567\r\nab"},
        {"double-byte characters", 3, 2, 3, 5, "本語"},
        {"over three lines", 2, 1, 4, 0, "b\r\n日本語の行\r\nx"},
        {"to the last line's end", 4, 0, 5, 3, "xyz\r\nlast"},
        {"columns beyond a line are cut back", 2, 1, 3, 200, "b\r\n日本語の行\r\n"},
    };
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.startLine, c.startCol, c.endLine, c.endCol);
        std::string forward = Copied();
        // The size leaves out the NUL, so a caller has to add one byte for it.
        EXPECT_EQ(GetSelectStrSize(&DrawColor.select), strlen(c.text));
        Select(c.endLine, c.endCol, c.startLine, c.startCol);
        EXPECT_EQ(Copied(), forward);
        EXPECT_EQ(forward, c.text);
        // The result says equal (0) or different (1) and gives no order: a text one byte shorter
        // and one a byte longer both return 1.
        EXPECT_EQ(CompareSelectStr(c.text, &DrawColor.select), 0);
        // A one-byte text is skipped, as its prefix would be empty. For "本語" the prefix is 3 of 4
        // bytes and ends inside a character, which must still count as different.
        if (strlen(c.text) > 1) {
            std::string prefix(c.text, strlen(c.text) - 1);
            EXPECT_EQ(CompareSelectStr(prefix.c_str(), &DrawColor.select), 1);
        }
        EXPECT_EQ(CompareSelectStr((std::string(c.text) + "!").c_str(), &DrawColor.select), 1);
    }
}

// Works on hand-filled structures without a document, so the offsets are mere marks that show
// which end each value travelled with.
TEST_F(Selection, OrdersBackwardSelectionsAndLeavesOthersAlone)
{
    SELECTDATA s = {}, ordered;
    s.startLine = 4; s.startCol = 7; s.endLine = 4; s.endCol = 2;
    s.startOffset = 0x40; s.endOffset = 0x80; s.startLineLen = 10; s.endLineLen = 10; s.flags = SELECT_ACTIVE;
    GetOrderSelectData(&ordered, &s);
    EXPECT_EQ(ordered.startCol, 2);
    EXPECT_EQ(ordered.endCol, 7);
    EXPECT_EQ(ordered.flags, (DWORD)SELECT_ACTIVE);

    s.startLine = 9; s.endLine = 3; s.startLineLen = 11; s.endLineLen = 30;
    GetOrderSelectData(&ordered, &s);
    EXPECT_EQ(ordered.startLine, 3u);
    EXPECT_EQ(ordered.endLine, 9u);
    EXPECT_EQ(ordered.startOffset, 0x80u);
    EXPECT_EQ(ordered.endOffset, 0x40u);
    EXPECT_EQ(ordered.startCol, 2);
    EXPECT_EQ(ordered.startLineLen, 30);
    EXPECT_EQ(ordered.endLineLen, 11);

    // With both ends on the same byte nothing may be exchanged. The offsets still differ, so
    // comparing the whole structure would show a swap, or a field left uncopied.
    s.startLine = s.endLine = 5; s.startCol = s.endCol = 4;
    GetOrderSelectData(&ordered, &s);
    EXPECT_EQ(memcmp(&ordered, &s, sizeof(s)), 0);
}

TEST_F(Selection, NothingSelectedCopiesNothing)
{
    Load({"abc\r\n", "def"});
    Select(1, 0, 2, 1);
    // The range itself stays valid; only the flag is taken away, and the flag is what the
    // functions must go by.
    DrawColor.select.flags = 0;
    // The filler shows that the empty copy really writes a NUL, rather than leaving the buffer
    // alone.
    char buffer[8] = "zzzzzzz";
    EXPECT_EQ(GetSelectStrSize(&DrawColor.select), 0u);
    EXPECT_EQ(CopySelectStr(&DrawColor.select, buffer, sizeof(buffer), 0), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(CompareSelectStr("abc", &DrawColor.select), 1);
    EXPECT_EQ(CompareSelectStr("", &DrawColor.select), 0);
    EXPECT_EQ(EntryUndoSelectDelete(), 0);
    // Position and base being equal means the undo buffer holds no record, so the refused entry
    // left nothing behind.
    EXPECT_EQ(MemData.undoPos, MemData.undoBase);
    // a negative column is never activated
    Select(1, -1, 2, 1);
    EXPECT_EQ(DrawColor.select.flags & SELECT_ACTIVE, 0u);
}

// ---- The block-deletion record ----

TEST_F(Selection, RecordHoldsMiddleLinesThenLastThenFirstWhileTheCopyIsInOrder)
{
    Load({"line one\r\n", "line two\r\n", "三行目\r\n", "line four\r\n", "five"});
    Select(4, 2, 1, 5);  // made upwards: the record still holds the ordered range
    EXPECT_EQ(Copied(), "one\r\nline two\r\n三行目\r\nlin");
    ASSERT_EQ(EntryUndoSelectDelete(), 1);
    EXPECT_EQ(MemData.undoCount, 1u);

    UNDO_RECORD rec;
    ASSERT_EQ(ReadUndoRecordBefore(MemData.undoPos, &rec), 1);
    EXPECT_EQ(rec.kind, UNDO_BLOCKDELETE);
    EXPECT_EQ(rec.lines, 4u);
    EXPECT_EQ(rec.bytes, 26u);
    EXPECT_EQ(rec.range.startLine, 1u);
    EXPECT_EQ(rec.range.startCol, 5);
    EXPECT_EQ(rec.range.endLine, 4u);
    EXPECT_EQ(rec.range.endCol, 2);
    struct Expected { DWORD line; const char *bytes; } pieces[] = {
        {2, "line two\r\n"}, {3, "三行目\r\n"}, {4, "lin"}, {1, "one\r\n"}};
    // A NULL cursor starts at the record's first piece. Each call moves it on, and 0 is returned
    // once the pieces are used up.
    const BYTE *cursor = NULL;
    UNDO_PIECE piece;
    for (const Expected &e : pieces) {
        ASSERT_EQ(ReadUndoPiece(&rec, &cursor, &piece), 1);
        // Each piece names its line by the offset of that line's record, so a reader can place it
        // although the pieces are not in document order.
        EXPECT_EQ(piece.cacheOffset, LineOffset(e.line));
        EXPECT_EQ(std::string((const char *)piece.bytes, piece.length), e.bytes);
    }
    EXPECT_EQ(ReadUndoPiece(&rec, &cursor, &piece), 0);
    EXPECT_EQ(CheckUndoInvariants(), 1);
}

TEST_F(Selection, OneLineRecordIsOnePiece)
{
    Load({"abcdef\r\n", "x"});
    // Made backwards; the piece must still read "bcde", from column 1 to 4 inclusive.
    Select(1, 4, 1, 1);
    ASSERT_EQ(EntryUndoSelectDelete(), 1);
    UNDO_RECORD rec;
    ASSERT_EQ(ReadUndoRecordBefore(MemData.undoPos, &rec), 1);
    const BYTE *cursor = NULL;
    UNDO_PIECE piece;
    ASSERT_EQ(ReadUndoPiece(&rec, &cursor, &piece), 1);
    EXPECT_EQ(std::string((const char *)piece.bytes, piece.length), "bcde");
    EXPECT_EQ(ReadUndoPiece(&rec, &cursor, &piece), 0);
}

// ---- Lines without nodes ----

TEST_F(Selection, LinesWithoutNodesAreReadFromTheirRecordsAndEditedNodesFirstWrittenBack)
{
    std::vector<std::string> lines;
    // Three times the window's 400 lines, with lengths that change from line to line, so a copy
    // that takes a wrong line or length cannot match by chance.
    for (int i = 1; i <= 1200; i++)
        lines.push_back("line " + std::to_string(i) + " " + Repeat('x', i % 200) + "\r\n");
    lines.back() = "end";
    Load(lines);
    // Kept for the checks further down: copying and reading must leave the number of loaded nodes
    // as it was, however far the selection reaches.
    DWORD loaded = AppData.lineNodeCount;
    ASSERT_EQ(loaded, (DWORD)QN_LINE_WINDOW_SIZE);

    LINEDATA_STRC *node = MemData.lineWindow[0][398];  // line 399, edited but not written back
    ASSERT_EQ(node->lineNo, 399u);
    // The new text has 513 bytes where the old record has 210, so it does not fit in the old
    // record's place.
    SetNodeText(node, "edited 399 " + Repeat('y', 500) + "\r\n");
    lines[398] = "edited 399 " + Repeat('y', 500) + "\r\n";

    Select(398, 0, 1100, 3);
    // offsets kept in a selection go stale when a node moves to a new record
    DrawColor.select.startOffset = DrawColor.select.endOffset = 0x12345;
    std::string expected;
    for (int i = 398; i < 1100; i++)
        expected += lines[i - 1];
    expected += lines[1099].substr(0, 4);
    EXPECT_EQ(Copied(), expected);
    EXPECT_EQ(AppData.lineNodeCount, loaded);
    // The copy reads records, so it has to write the edited node back first. The cleared flag and
    // the new record text show that it did.
    EXPECT_EQ(node->flags & LINEDATA_MODIFIED, 0);
    EXPECT_EQ(RecordText(LineOffset(399)), lines[398]);

    // one-line readers take a loaded line's node, an unloaded one's record
    Select(399, 0, 399, 5);
    char buffer[QN_MAX_LINE_LENGTH + 1];
    // The result is the length without the NUL; 0 stands for a selection that does not fit.
    EXPECT_EQ(GetOneLineSelectStr(buffer, sizeof(buffer)), 6u);
    EXPECT_STREQ(buffer, "edited");
    Select(1000, 0, 1000, 8);
    EXPECT_EQ(GetOneLineSelectStr(buffer, sizeof(buffer)), 9u);
    EXPECT_STREQ(buffer, "line 1000");
    SetNodeText(MemData.lineWindow[0][9], "fresh\r\n");  // line 10, its record still old
    Select(10, 0, 10, 4);
    EXPECT_EQ(GetOneLineSelectStr(buffer, sizeof(buffer)), 5u);
    EXPECT_STREQ(buffer, "fresh");

    // whole lines for the regular-expression run, the last one ending on its LF
    Select(1000, 3, 1001, (short)(lines[1000].size() - 1));
    DWORD bytes = 0, count = 0;
    HGLOBAL block = CopySelectLineToGlobalMem(&DrawColor.select, &bytes, &count);
    ASSERT_NE(block, (HGLOBAL)NULL);
    std::string whole = lines[999] + lines[1000];
    EXPECT_EQ(bytes, whole.size());
    EXPECT_EQ(count, 2u);
    const char *p = (const char *)GlobalLock(block);
    // One NUL follows the lines but is not counted in bytes, hence the comparison over bytes + 1.
    EXPECT_EQ(std::string(p, bytes + 1), whole + std::string(1, '\0'));
    GlobalUnlock(block);
    GlobalFree(block);
    Select(1000, 3, 1001, 2);
    block = CopySelectLineToGlobalMem(&DrawColor.select, &bytes, &count);
    EXPECT_EQ(count, 1u);
    GlobalFree(block);
    EXPECT_EQ(AppData.lineNodeCount, loaded);
    EXPECT_STORE_SOUND();
}

TEST_F(Selection, LineBlockThatCannotBeHadSaysSo)
{
    Load({"abc\r\n", "def"});
    Select(1, 0, 2, 0);
    // Makes the first GlobalAlloc from here on fail.
    g_testHooks.failGlobalAllocAt = 1;
    // Start at 1, so the zeros expected below must have been written by the failing call.
    DWORD bytes = 1, count = 1;
    EXPECT_EQ(CopySelectLineToGlobalMem(&DrawColor.select, &bytes, &count), (HGLOBAL)NULL);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_STREQ(g_testHooks.lastMessage, kLineBlockNoMemory);
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    EXPECT_EQ(g_testHooks.lastType & MB_ICONERROR, (UINT)MB_ICONERROR);
}

// ---- Buffer bounds ----

TEST_F(Selection, CopiesNeverWritePastTheirBuffers)
{
    Load({"abcdef\r\n", "ghij"});
    Select(1, 1, 2, 1);  // "bcdef\r\ngh": 9 bytes
    char buffer[16];
    // Nine bytes of text need ten with the NUL. A size of 9 must fail as a whole, not give a
    // cut-off text, and size 1 has room for just the NUL.
    struct { DWORD size; int ok; } cases[] = {{10, 1}, {9, 0}, {1, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.size);
        memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(CopySelectStr(&DrawColor.select, buffer, c.size, 0), c.ok);
        EXPECT_STREQ(buffer, c.ok ? "bcdef\r\ngh" : "");
        // The first byte after the size that was passed must keep its filler, whether the copy
        // succeeded or not.
        EXPECT_EQ(buffer[c.size], '#');
    }
    // With size 0 not even a NUL may be written, so the call can only report failure.
    EXPECT_EQ(CopySelectStr(&DrawColor.select, buffer, 0, 0), 0);

    Select(1, 1, 1, 3);  // "bcd"
    memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(GetOneLineSelectStr(buffer, 3), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[3], '#');
    EXPECT_EQ(GetOneLineSelectStr(buffer, 4), 3u);
    EXPECT_STREQ(buffer, "bcd");
    memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(GetSelectTopWord(buffer, 5), 0);  // "bcdef" needs 6
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[5], '#');
    // The word begins at the selection's start but may run beyond its end: columns 1 to 3 select
    // "bcd", yet the word goes on to the CR.
    EXPECT_EQ(GetSelectTopWord(buffer, 6), 1);
    EXPECT_STREQ(buffer, "bcdef");
}

// ---- The join-length check ----

TEST_F(Selection, JoinLengthCountsWhatFollowsTheSelection)
{
    // lines 400 and 401 straddle the window's end: 401 has no node
    std::vector<std::string> lines(500, "short\r\n");
    lines[399] = Repeat('a', 10000) + "\r\n";  // 10,002 bytes
    lines[400] = Repeat('b', 6000) + "\r\n";   // 6,002 bytes
    lines[401] = Repeat('c', 5900) + "\r\n";   // 5,902 bytes
    lines.back() = "end";
    Load(lines);
    ASSERT_EQ(MemData.lineWindow[0][399]->lineNo, 400u);
    ASSERT_NE(LineOffset(401), 0u);
    ASSERT_EQ(SearchLineDataInWindow(LineOffset(401)), (LINEDATA_STRC *)NULL);
    struct JoinCase {
        const char *name;
        DWORD startLine;
        short startCol;
        DWORD endLine;
        short endCol;
        int fits;
    } cases[] = {
        {"one line to its LF: the next line has no node and fits", 400, 9358, 400, 10001, 1},
        {"one line to its LF: 9,359 + 6,002 is one too many", 400, 9359, 400, 10001, 0},
        {"inside one line", 400, 0, 400, 5000, 1},
        {"two lines, the rest of the end line fits", 400, 9500, 401, 141, 1},
        {"two lines, the rest of the end line is one too many", 400, 9500, 401, 140, 0},
        {"two lines to the end line's LF: the line after joins", 400, 9500, 401, 6001, 0},
        {"two lines to the end line's LF, short enough", 400, 9458, 401, 6001, 1},
    };
    for (const JoinCase &c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.startLine, c.startCol, c.endLine, c.endCol);
        EXPECT_EQ(CheckSelectJoinLength(), c.fits);
        // The same range made backwards must give the same answer, so the check has to put the
        // ends in order itself.
        Select(c.endLine, c.endCol, c.startLine, c.startCol);
        EXPECT_EQ(CheckSelectJoinLength(), c.fits);
    }
    DrawColor.select.flags = 0;
    EXPECT_EQ(CheckSelectJoinLength(), 1);
    EXPECT_EQ(AppData.lineNodeCount, (DWORD)QN_LINE_WINDOW_SIZE);
}

// ---- Words and blanks ----

TEST_F(Selection, SkipAllBlankCharStepsOverHalfAndFullWidthBlanks)
{
    // Counts bytes, not characters: two full-width blanks around a half-width one are 2 + 1 + 2 =
    // 5.
    struct { const char *text; int skipped; } cases[] = {
        {"abc", 0},
        {"  \tabc", 3},
        {"　 　日本", 5},      // full-width blanks are 0x81 0x40
        {"\x81\x41x", 0},      // a lead byte 0x81 with another trail is no blank
        {"日本", 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.text);
        // EXPECT_EQ compares the pointers here, not the texts, so the exact stopping place is
        // checked.
        EXPECT_EQ(SkipAllBlankChar(c.text), c.text + c.skipped);
    }
    // Empty or all-blank text gives NULL, not a pointer to the NUL, so a caller must test the
    // result before reading through it.
    EXPECT_EQ(SkipAllBlankChar(""), (const char *)NULL);
    EXPECT_EQ(SkipAllBlankChar(" \t　"), (const char *)NULL);
}

// Blanks at the selection's start are skipped, then the word runs on regardless of the selection's
// end. '[' and '<' end it, while '=', ';' and a blank inside it do not, as "= 2;" shows.
TEST_F(Selection, TopWordStopsAtMarksControlsAndDoubleByteCharacters)
{
    Load({"  foo[1] = 2;\r\n", "　\tvalue日本\r\n", "x <y\r\n", "  \r\n", "tail"});
    struct { DWORD line; short startCol, endCol; const char *word; } cases[] = {
        {1, 0, 0, "foo"},          // '[' is a mark
        {1, 2, 3, "foo"},
        {1, 9, 9, "= 2;"},         // ends at the CR
        {2, 0, 1, "value"},        // full-width blank and TAB skipped, ends at 日
        {3, 1, 1, ""},             // '<' right after the blank
        {4, 0, 0, ""},             // nothing but blanks
        {5, 1, 1, "ail"},          // the last line has no CR LF
    };
    char buffer[64];
    for (auto c : cases) {
        SCOPED_TRACE(c.word);
        Select(c.line, c.startCol, c.line, c.endCol);
        // An empty word still returns 1. The 0 is kept for a buffer that is too small and, as
        // below, a selection over several lines.
        EXPECT_EQ(GetSelectTopWord(buffer, sizeof(buffer)), 1);
        EXPECT_STREQ(buffer, c.word);
    }
    Select(1, 2, 2, 0);
    EXPECT_EQ(GetSelectTopWord(buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "");
}

// ---- Activating and cancelling ----

TEST_F(Selection, RepaintsWhatTheSelectionCovered)
{
    std::vector<std::string> lines(600, "text\r\n");
    lines.back() = "end";
    Load(lines);

    Select(390, 1, 450, 2);  // several lines: only the window's lines repaint
    SelectWork.keySelect = 1;
    g_paneCaret[0].line = 450;  // the caret's line is not loaded: its shape waits
    // Select repaints too, through SetSelectFlag, so the counters are cleared between it and the
    // call under test.
    ResetTestHooks();
    CancelSelect(0);
    EXPECT_EQ(g_testHooks.caretRefreshes, 0);
    Select(390, 1, 450, 2);
    g_paneCaret[0].line = 390;
    ResetTestHooks();
    CancelSelect(0);
    EXPECT_EQ(DrawColor.select.flags & SELECT_ACTIVE, 0u);
    EXPECT_EQ(SelectWork.keySelect, 0);
    EXPECT_EQ(g_testHooks.linesInvalidated, 11);
    EXPECT_EQ(g_testHooks.lastInvalidLine, 400u);
    EXPECT_EQ(g_testHooks.panesInvalidated, 0);
    EXPECT_EQ(g_testHooks.panesUpdated, 1);
    EXPECT_EQ(g_testHooks.caretRefreshes, 1);
    EXPECT_EQ(g_testHooks.lastToolBarGroup, 2);
    EXPECT_EQ(AppData.noUpdate, 0);

    ResetTestHooks();
    CancelSelect(0);  // nothing active: no repaint of lines, still the update
    EXPECT_EQ(g_testHooks.linesInvalidated + g_testHooks.panesInvalidated, 0);
    EXPECT_EQ(g_testHooks.caretRefreshes, 0);

    Select(5, 1, 5, 3);
    ResetTestHooks();
    AppData.noUpdate = 1;  // the caller updates at its end
    CancelSelect(0);
    // A selection within one line is cleared by invalidating the pane, where the longer one above
    // went line by line.
    EXPECT_EQ(g_testHooks.panesInvalidated, 1);
    EXPECT_EQ(g_testHooks.panesUpdated, 0);
    EXPECT_EQ(AppData.noUpdate, 1);
    AppData.noUpdate = 0;

    SettingData.markSameStr = 1;
    ResetTestHooks();
    Select(5, 1, 5, 3);
    EXPECT_EQ(SetSelectFlag(), 1);
    // Two of each: Select has already called SetSelectFlag once, and the line above calls it
    // again.
    EXPECT_EQ(g_testHooks.panesInvalidated, 2);
    EXPECT_EQ(g_testHooks.panesUpdated, 2);
    AppData.repaintHeld = 1;
    EXPECT_EQ(SetSelectFlag(), 1);
    // While repainting is held the call still returns 1, but the count of updates stays at 2.
    EXPECT_EQ(g_testHooks.panesUpdated, 2);
    AppData.repaintHeld = 0;
    Select(5, 1, 6, 3);
    // The selection is active but covers two lines, and the result is 1 only for the one-line
    // selections here.
    EXPECT_EQ(SetSelectFlag(), 0);
    char buffer[16];
    Select(5, 1, 5, 3);
    EXPECT_EQ(GetHighlightSelectStr(buffer, sizeof(buffer)), 3u);
    EXPECT_STREQ(buffer, "ext");
    SettingData.markSameStr = 0;
    EXPECT_EQ(GetHighlightSelectStr(buffer, sizeof(buffer)), 0u);
    EXPECT_STREQ(buffer, "");
}

// Offsets and lengths stay zero, so such a range carries no more than lines, columns and flags.
// Passing 0 as the last argument gives a range that is not active.
SELECTDATA Range(DWORD startLine, short startCol, DWORD endLine, short endCol, DWORD flags = SELECT_ACTIVE)
{
    SELECTDATA s = {};
    s.startLine = startLine;
    s.startCol = startCol;
    s.endLine = endLine;
    s.endCol = endCol;
    s.flags = flags;
    return s;
}

TEST_F(Selection, MovingTheEndRepaintsOnlyTheLinesThatChanged)
{
    std::vector<std::string> lines(100, "text\r\n");
    lines.back() = "end";
    Load(lines);
    struct RedrawCase {
        const char *name;
        SELECTDATA from, to;
        int oneMore;
        // The first is the expected return value. It is 1 where one end stays and the range covers
        // several lines, and 0 in the one-line case although its start stays too.
        int kept, repainted;
        DWORD lastLine;
    } cases[] = {
        {"end moves down", Range(5, 3, 10, 2), Range(5, 3, 12, 4), 0, 1, 3, 12},
        {"end moves up", Range(5, 3, 12, 4), Range(5, 3, 10, 2), 0, 1, 3, 12},
        {"end moves in its line", Range(5, 3, 10, 2), Range(5, 3, 10, 0), 0, 1, 1, 10},
        {"and the line after it", Range(5, 3, 10, 2), Range(5, 3, 10, 0), 1, 1, 2, 11},
        {"start moves up", Range(5, 3, 10, 2), Range(3, 0, 10, 2), 0, 1, 3, 5},
        {"one line", Range(5, 3, 5, 7), Range(5, 3, 5, 9), 0, 0, 1, 5},
        {"the end passes the anchor", Range(8, 4, 12, 0), Range(8, 4, 3, 0), 0, 0, 10, 12},
        {"nothing was selected", Range(5, 0, 7, 0, 0), Range(5, 0, 7, 0), 1, 0, 4, 8},
        {"nothing is selected", Range(5, 0, 7, 0), Range(5, 0, 7, 0, 0), 0, 0, 0, 0},
    };
    for (const RedrawCase &c : cases) {
        SCOPED_TRACE(c.name);
        ResetTestHooks();
        EXPECT_EQ(RedrawChangedSelectLine(0, &c.from, &c.to, c.oneMore), c.kept);
        EXPECT_EQ(g_testHooks.linesInvalidated, c.repainted);
        EXPECT_EQ(g_testHooks.lastInvalidLine, c.lastLine);
    }
}

// ---- The clipboard ----

class Clipboard : public Selection {
protected:
    void SetUp() override
    {
        Selection::SetUp();
        // Never shown; it exists because the clipboard needs an owner window, without which
        // SetClipboardData fails after EmptyClipboard.
        frame_ = CreateWindowA("STATIC", "clipboard owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                               GetModuleHandleA(NULL), NULL);
        ASSERT_NE(frame_, (HWND)NULL);
        AppData.hFrame = frame_;
    }
    void TearDown() override
    {
        // Taken back before the window is destroyed, so that AppData never holds a dead handle.
        AppData.hFrame = NULL;
        DestroyWindow(frame_);
        Selection::TearDown();
    }
    // Puts a block of exactly these bytes (no NUL added) on the clipboard.
    void PutClipboardBytes(const std::string &bytes)
    {
        ASSERT_TRUE(OpenClipboard(frame_));
        // Frees the old contents and makes frame_ the owner; it has to come before the new data is
        // set.
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        // Once this succeeds the block belongs to the system, so it is not freed here.
        EXPECT_NE(SetClipboardData(CF_TEXT, block), (HANDLE)NULL);
        CloseClipboard();
    }
    std::string ClipboardText()
    {
        DWORD length = 0;
        char *text = CopyClipboardText(&length, NULL);
        if (text == NULL)
            return "<none>";
        std::string out(text, length);
        FreeClipboardText(text);
        return out;
    }
    std::wstring ClipboardUnicode()
    {
        std::wstring out = L"<none>";
        if (!OpenClipboard(frame_))
            return out;
        // When just CF_TEXT was put there, the system converts it to this format on request.
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        const wchar_t *p = data ? (const wchar_t *)GlobalLock(data) : NULL;
        if (p) {
            // Copied while the lock is held, as the data belongs to the clipboard and may go once
            // it is closed.
            out = p;
            GlobalUnlock(data);
        }
        CloseClipboard();
        return out;
    }
    HWND frame_ = NULL;
};

TEST_F(Clipboard, TextRoundTripsAsCodePage932)
{
    Load({"first 行\r\n", "日本語テキスト\r\n", "ｶﾅ end"});
    Select(3, 2, 1, 6);
    const std::string expected = "行\r\n日本語テキスト\r\nｶﾅ ";
    ASSERT_EQ(CopySelectToClipboard(0), 1);
    EXPECT_EQ(GetClipboardOwner(), frame_);
    EXPECT_EQ(ClipboardText(), expected);
    wchar_t wide[64] = {};
    ASSERT_GT(MultiByteToWideChar(932, 0, expected.c_str(), -1, wide, 64), 0);
    EXPECT_EQ(ClipboardUnicode(), std::wstring(wide));
    EXPECT_EQ(CompareSelectStr(ClipboardText().c_str(), &DrawColor.select), 0);
    EXPECT_EQ(MemData.undoPos, MemData.undoBase);  // a copy records nothing
}

TEST_F(Clipboard, RefusalsBeforeTheHandOverLeaveTheClipboardAsItWas)
{
    Load({"abc\r\n", "def"});
    struct KeepCase {
        const char *name;
        DWORD flags;
        int failAlloc;
        const char *message;
    } cases[] = {
        {"nothing selected", 0, 0, ""},
        {"no memory for the block", SELECT_ACTIVE, 1, kClipboardNoMemory},
    };
    for (const KeepCase &c : cases) {
        for (int cut = 0; cut <= 1; cut++) {
            SCOPED_TRACE(std::string(c.name) + (cut ? ", cut" : ", copy"));
            // Seven bytes: the word and its NUL.
            PutClipboardBytes(std::string("before", 7));
            Select(1, 0, 2, 1);
            DrawColor.select.flags = c.flags;
            // Counters are cleared and the failure is set only after the fixture has filled the
            // clipboard, so the allocation that fails is the one made by the copy.
            ResetTestHooks();
            g_testHooks.failGlobalAllocAt = c.failAlloc;
            EXPECT_EQ(CopySelectToClipboard(cut), 0);
            EXPECT_STREQ(g_testHooks.lastMessage, c.message);
            EXPECT_EQ(ClipboardText(), "before");
            EXPECT_EQ(MemData.undoPos, MemData.undoBase);
        }
    }
    // Both values were left by the loop's last case, the one without memory.
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    EXPECT_EQ(g_testHooks.lastType & (MB_TOPMOST | MB_ICONERROR), (UINT)(MB_TOPMOST | MB_ICONERROR));
}

TEST_F(Clipboard, RefusedHandOverFreesTheBlockAndACutRecordsNothing)
{
    Load({"keep me\r\n", "cut me"});
    PutClipboardBytes(std::string("before", 7));
    Select(1, 5, 2, 2);
    g_testHooks.failClipboardSetAt = 1;
    EXPECT_EQ(CopySelectToClipboard(1), 0);
    // GlobalFlags gives this value for a handle that is no longer valid, which shows that the
    // refused block was freed and not leaked.
    EXPECT_EQ(GlobalFlags(g_testHooks.lastRefusedBlock), (UINT)GMEM_INVALID_HANDLE);
    EXPECT_EQ(MemData.undoPos, MemData.undoBase);
    EXPECT_EQ(MemData.undoCount, 0u);
    EXPECT_EQ(g_testHooks.messageCount, 0);
    // Checks only that the refused text did not arrive; what the clipboard holds after a refusal
    // is left open.
    EXPECT_NE(ClipboardText(), "me\r\ncut");

    // handed over: the cut's record follows, the text stays for the caller to delete
    EXPECT_EQ(CopySelectToClipboard(1), 1);
    EXPECT_EQ(ClipboardText(), "me\r\ncut");
    UNDO_RECORD rec;
    ASSERT_EQ(ReadUndoRecordBefore(MemData.undoPos, &rec), 1);
    EXPECT_EQ(rec.kind, UNDO_BLOCKDELETE);
    // "me", CR, LF and "cut" are 2 + 2 + 3 = 7 bytes.
    EXPECT_EQ(rec.bytes, 7u);
    EXPECT_EQ(MemData.undoCount, 1u);
    EXPECT_EQ(ChainTexts(), (std::vector<std::string>{"keep me\r\n", "cut me"}));
}

TEST_F(Clipboard, TextWithoutNulIsReadOnlyToItsBlocksEnd)
{
    PutClipboardBytes(Repeat('A', 16));
    std::string text = ClipboardText();
    EXPECT_LE(text.size(), 16u);
    // One byte may be given up for the terminator, so 15 and 16 both pass, but no byte from beyond
    // the block may appear.
    EXPECT_GE(text.size(), 15u);
    EXPECT_EQ(text.find_first_not_of('A'), std::string::npos);
    PutClipboardBytes(std::string("ab\0cd", 5));
    EXPECT_EQ(ClipboardText(), "ab");
}

// One document goes through the whole test: a paste, three pastes that must change nothing, a cut
// with its paste, then the undos. The order matters, as each part starts from the text and
// selection left by the one before.
TEST_F(Clipboard, APasteTakesTheClipboardsTextUnlessItHoldsANulOrIsSelectedAlready)
{
    const char kPasteLineTooLong[] = "１行の文字列長が長すぎてペーストできません。";
    Load({"abc\r\n", "def"});
    // The arguments are column before line, and the caret's column counts from 1: column 2 lies
    // between "a" and "b", which is column 1 in the selection.
    ASSERT_EQ(MoveCaretToPos(NULL, 2, 1, 0), 1);
    PutClipboardBytes(std::string("XY\r\nZ", 6));
    EXPECT_EQ(PasteClipboardStr(), 1);
    // The paste's edits are written back before the texts are compared.
    ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
    EXPECT_EQ(ChainTexts(), (std::vector<std::string>{"aXY\r\n", "Zbc\r\n", "def"}));
    SELECTDATA o;
    // The selection left by the paste is put in order first, so the test does not depend on which
    // way it was made.
    GetOrderSelectData(&o, &DrawColor.select);
    EXPECT_TRUE(DrawColor.select.flags & SELECT_ACTIVE) << "the pasted text is selected";
    EXPECT_EQ(o.startLine, 1u);
    EXPECT_EQ(o.startCol, 1);
    EXPECT_EQ(o.endLine, 2u);
    EXPECT_EQ(o.endCol, 0);
    EXPECT_EQ(AppData.modified, 1);

    // the same text over its own selection, an empty text and one holding a NUL change nothing
    struct NothingCase {
        const char *name;
        std::string bytes;
        // -1 means there was nothing to do and stays silent; 0 is a refusal, with a status text
        // and one beep.
        int result;
        const char *status;
    } cases[] = {
        {"already selected", std::string("XY\r\nZ", 6), -1, ""},
        {"empty", std::string("", 1), -1, ""},
        {"a NUL inside", std::string("ab\0cd", 5), 0, kPasteLineTooLong},
    };
    for (const NothingCase &c : cases) {
        SCOPED_TRACE(c.name);
        ResetTestHooks();
        PutClipboardBytes(c.bytes);
        EXPECT_EQ(PasteClipboardStr(), c.result);
        EXPECT_STREQ(g_testHooks.lastStatus, c.status);
        EXPECT_EQ(g_testHooks.beepCount, c.result == 0 ? 1 : 0);
        ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
        EXPECT_EQ(ChainTexts(), (std::vector<std::string>{"aXY\r\n", "Zbc\r\n", "def"}));
        // Still the single record of the first paste.
        EXPECT_EQ(MemData.undoCount, 1u);
    }

    // a cut and its paste elsewhere, each undone
    Select(3, 0, 3, 2);
    // The last line has no CR LF, so cutting its three bytes leaves an empty line. The 0 returned
    // here is no failure: the text is on the clipboard.
    EXPECT_EQ(DeleteSelectStr(1, 0), 0);
    EXPECT_EQ(ClipboardText(), "def");
    ASSERT_EQ(MoveCaretToPos(NULL, 1, 1, 0), 1);
    EXPECT_EQ(PasteClipboardStr(), 1);
    ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
    EXPECT_EQ(ChainTexts(), (std::vector<std::string>{"defaXY\r\n", "Zbc\r\n", ""}));
    // Three undos take back the second paste, the cut and the first paste, in that order.
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(ExecUndo(), 1);
    ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
    EXPECT_EQ(ChainTexts(), (std::vector<std::string>{"abc\r\n", "def"}));
    EXPECT_EQ(CheckUndoInvariants(), 1);
}

}  // namespace
