// The line-number index on its own: the entries a read leaves, the sample
// entry a long gap gets, what deleting lines does to entries and their
// marks, bookmarks and range-set lines on entries, nodes and records, the
// full index, saved states going out of date and scanned back, a block of line changes
// ending exactly as line by line, and the end of a split that cannot write
// pane 1's nodes back.
#include <functional>
#include <random>
#include "tmpcache_fixture.h"
#include "messaging.h"

namespace {

std::vector<std::string> Lines(DWORD count)
{
    std::vector<std::string> lines;
    for (DWORD i = 1; i <= count; i++)
        lines.push_back("line " + std::to_string(i) + "\r\n");
    return lines;
}

std::vector<DWORD> EntryLines(void)
{
    std::vector<DWORD> lines;
    for (DWORD i = 0; i < TmpOffsetMng.count; i++)
        lines.push_back(TmpOffsetMng.array[i].lineNo);
    return lines;
}

// Gives line the marks that are not 0.
void MarkLine(DWORD line, BYTE bookmark, WORD areaSel)
{
    if (bookmark) {
        ASSERT_EQ(SetBookmarkTmpOffset(line, bookmark), 1);
    }
    if (areaSel) {
        ASSERT_EQ(SetAreaSelTmpOffset(line, areaSel), 1);
    }
}

#define EXPECT_INDEX_SOUND()                                                 \
    do {                                                                     \
        char why_[512] = "";                                                 \
        EXPECT_EQ(CheckTmpOffsetInvariants(why_, sizeof(why_)), 1) << why_;  \
        EXPECT_STORE_SOUND();                                                \
    } while (0)

class LineIndex : public ::testing::Test {
protected:
    void SetUp() override { OpenLineStore(32768, 0); }
    void TearDown() override
    {
        ClearAllAreaSel();
        CloseLineStore();
    }
};

// ---- Entries after a read and their spacing ----

TEST_F(LineIndex, ReadGivesEveryHundredthLineAnEntry)
{
    const struct { DWORD lines; std::vector<DWORD> entries; } cases[] = {
        {1, {1}}, {100, {1}}, {101, {1, 101}}, {250, {1, 101, 201}}, {301, {1, 101, 201, 301}}};
    for (const auto &c : cases) {
        ASSERT_TRUE(LoadLines(Lines(c.lines)));
        EXPECT_EQ(EntryLines(), c.entries) << c.lines << " lines";
        EXPECT_EQ(TmpOffsetMng.array[0].surroundValid, 1);
        for (DWORD i = 1; i < TmpOffsetMng.count; i++)
            EXPECT_EQ(TmpOffsetMng.array[i].surroundValid, 0) << "a sample's state is computed when asked for";
        EXPECT_INDEX_SOUND();
    }
}

// Lines inserted below an entry widen its gap; past 100 lines a sample
// entry 50 lines below it appears, whether the gap ends at the next entry
// or at the last line.
TEST_F(LineIndex, GapPastAHundredGetsASampleEntry)
{
    const struct { const char *what; DWORD below, inserted; std::vector<DWORD> entries; const char *sample; } cases[] = {
        {"to the next entry", 101, 1, {1, 101, 151, 202}, "line 150\r\n"},
        {"to the last line", 201, 52, {1, 101, 201, 251}, "new\r\n"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(LoadLines(Lines(250)));
        std::vector<DWORD> before = EntryLines();
        DWORD inserted = 0;
        while (EntryLines().size() == before.size() && inserted < 200) {
            ASSERT_NE(InsertLine(c.below + 1, "new\r\n"), 0u);
            inserted++;
        }
        EXPECT_EQ(EntryLines(), c.entries) << c.what;
        EXPECT_EQ(inserted, c.inserted) << c.what;
        const TMPOFFSET &sample = TmpOffsetMng.array[c.below == 101 ? 2 : 3];
        EXPECT_EQ(RecordText(sample.cacheOffset), c.sample) << c.what;
        EXPECT_EQ(sample.surroundValid, 0) << c.what;
        EXPECT_INDEX_SOUND();
    }
}

// Deleting lines near an unmarked entry until one of its gaps is below 50
// and both together below 100 drops it; a mark keeps it.
TEST_F(LineIndex, ShrinkingGapsDropOnlyUnmarkedEntries)
{
    const struct { const char *what; BYTE bookmark; WORD areaSel; DWORD entries; } cases[] = {
        {"unmarked", 0, 0, 2}, {"bookmarked", 9, 0, 3}, {"range-set", 0, 5, 3}};
    for (const auto &c : cases) {
        ASSERT_TRUE(LoadLines(Lines(250)));
        MarkLine(101, c.bookmark, c.areaSel);
        for (int i = 0; i < 51; i++)
            ASSERT_EQ(DeleteLine(102), 1);  // entries 1, 101, 150
        for (int i = 0; i < 50; i++)
            ASSERT_EQ(DeleteLine(2), 1);    // 1, 51, 100 after the last: 50 + 49 lines
        EXPECT_EQ(TmpOffsetMng.count, c.entries) << c.what;
        TMPOFFSET *marked = SearchTmpOffsetLine(51);
        EXPECT_EQ(marked != NULL, c.entries == 3) << c.what;
        if (marked) {
            EXPECT_EQ(marked->bookmarkNo, c.bookmark);
            EXPECT_EQ(marked->areaSelNo, c.areaSel);
            EXPECT_EQ(RecordText(marked->cacheOffset), "line 101\r\n");
        }
        EXPECT_INDEX_SOUND();
        ClearAllAreaSel();
    }
}

// Line 1's entry always stays: it takes the next line's record and the
// marks of line 2's entry, which goes; line 1's own marks go with it.
TEST_F(LineIndex, DeletingLineOneKeepsItsEntryWithLineTwosMarks)
{
    const struct { const char *what; BYTE first, second; WORD secondArea; std::vector<DWORD> entries; } cases[] = {
        {"bookmark on line 2", 0, 7, 0, {1, 100, 200}},
        {"range-set line 2", 0, 0, 3, {1, 100, 200}},
        {"bookmark on line 1 only", 4, 0, 0, {1, 100, 200}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(LoadLines(Lines(250)));
        MarkLine(1, c.first, 0);
        MarkLine(2, c.second, c.secondArea);
        AppData.areaSelCount = c.secondArea ? 1 : 0;
        DWORD second = LineOffset(2);
        ASSERT_EQ(DeleteLine(1), 1);
        EXPECT_EQ(EntryLines(), c.entries) << c.what;
        const TMPOFFSET &e = TmpOffsetMng.array[0];
        EXPECT_EQ(e.cacheOffset, second) << c.what;
        EXPECT_EQ(e.bookmarkNo, c.second) << c.what;
        EXPECT_EQ(e.areaSelNo, c.secondArea) << c.what;
        EXPECT_EQ(AppData.areaSelCount, c.secondArea ? 1u : 0u) << c.what;
        EXPECT_EQ(GetTmpCacheLine(second)->areaSelNo, c.secondArea) << c.what;
        EXPECT_INDEX_SOUND();
        ClearAllAreaSel();
    }
}

// A deleted line's own entry goes when the next line has one; otherwise it
// stays and names the next line, so its neighbours never end up 200 lines
// apart.
TEST_F(LineIndex, DeletingAnEntrysLineKeepsTheSpacing)
{
    ASSERT_TRUE(LoadLines(Lines(300)));
    ASSERT_EQ(SetBookmarkTmpOffset(101, 6), 1);
    AppData.areaSelCount = 1;
    ASSERT_EQ(SetAreaSelTmpOffset(101, 2), 1);
    g_areaSelName[1] = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_EQ(DeleteLine(101), 1);
    EXPECT_EQ(EntryLines(), (std::vector<DWORD>{1, 101, 200}));
    TMPOFFSET *kept = SearchTmpOffsetLine(101);
    EXPECT_EQ(RecordText(kept->cacheOffset), "line 102\r\n");
    EXPECT_EQ(kept->bookmarkNo, 0);
    EXPECT_EQ(kept->areaSelNo, 0);
    EXPECT_EQ(kept->surroundValid, 0);
    EXPECT_EQ(AppData.areaSelCount, 0u);
    EXPECT_EQ(g_areaSelName[1], nullptr) << "the deleted range-set line's name is freed";
    ASSERT_EQ(SetBookmarkTmpOffset(102, 8), 1);
    ASSERT_EQ(DeleteLine(101), 1);  // line 102's own entry takes the place
    EXPECT_EQ(EntryLines(), (std::vector<DWORD>{1, 101, 199}));
    EXPECT_EQ(SearchTmpOffsetLine(101)->bookmarkNo, 8);
    ASSERT_EQ(DeleteLine(AppData.lineCount), 1);
    ASSERT_EQ(SetBookmarkTmpOffset(AppData.lineCount, 1), 1);
    ASSERT_EQ(DeleteLine(AppData.lineCount), 1);  // no next line: the entry goes
    EXPECT_EQ(EntryLines(), (std::vector<DWORD>{1, 101, 199}));
    EXPECT_INDEX_SOUND();
}

// ---- Marks ----

// A line inserted before a marked line leaves the marks on that line, now
// one further down; an unmarked entry names the new line instead. Line 1
// keeps an entry of its own.
TEST_F(LineIndex, InsertingBeforeAMarkedLineKeepsItsMarks)
{
    const struct { DWORD line; BYTE bookmark; WORD areaSel; std::vector<DWORD> entries; } cases[] = {
        {1, 3, 0, {1, 2, 102, 202}}, {1, 0, 0, {1, 51, 102, 202}}, {101, 0, 6, {1, 51, 102, 202}},
        {101, 0, 0, {1, 101, 151, 202}}, {150, 5, 0, {1, 101, 151, 202}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(LoadLines(Lines(250)));
        MarkLine(c.line, c.bookmark, c.areaSel);
        SearchTmpOffsetLine(c.line)->surroundValid = 1;
        ASSERT_NE(InsertLine(c.line, "new\r\n"), 0u);
        EXPECT_EQ(EntryLines(), c.entries) << c.line;
        EXPECT_EQ(RecordText(LineOffset(c.line)), "new\r\n");
        if (c.bookmark || c.areaSel) {
            const TMPOFFSET *e = SearchTmpOffsetLine(c.line + 1);
            ASSERT_NE(e, nullptr) << c.line;
            EXPECT_EQ(e->bookmarkNo, c.bookmark);
            EXPECT_EQ(e->areaSelNo, c.areaSel);
            EXPECT_EQ(RecordText(e->cacheOffset), "line " + std::to_string(c.line) + "\r\n");
            EXPECT_EQ(e->surroundValid, 0) << "its line now starts after the new one";
        }
        EXPECT_INDEX_SOUND();
        ClearAllAreaSel();
    }
}

// A mark on a sample entry's line only adds the number; on another line it
// inserts an exact entry. Range-set numbers also go to the node of a loaded
// line and to the record of one that is not, and come off both.
TEST_F(LineIndex, MarksGoOnTheLinesOwnEntryNodeAndRecord)
{
    ASSERT_TRUE(LoadLines(Lines(250)));
    ASSERT_EQ(MoveLineWindow(0, 1), 1);
    g_markJumpNo[0] = 12;
    ASSERT_EQ(SetBookmarkTmpOffset(101, 0), 1);
    EXPECT_EQ(EntryLines(), (std::vector<DWORD>{1, 101, 201}));
    EXPECT_EQ(SearchTmpOffsetLine(101)->bookmarkNo, 12);
    ASSERT_EQ(SetAreaSelTmpOffset(57, 30), 1);
    EXPECT_EQ(EntryLines(), (std::vector<DWORD>{1, 57, 101, 201}));
    EXPECT_EQ(SearchTmpOffsetLine(57)->cacheOffset, LineOffset(57));
    LINEDATA_STRC *node = MemData.lineWindow[0][56];
    EXPECT_EQ(node->areaSelNo, 30);
    EXPECT_TRUE(node->flags & LINEDATA_MODIFIED);
    EXPECT_EQ(CheckAreaSelExist(), 1);
    ASSERT_EQ(FreeAllLineData(), 1);
    EXPECT_EQ(GetTmpCacheLine(LineOffset(57))->areaSelNo, 30) << "the node carried it into its record";
    ActivePane = 0;
    g_paneCaret[0].line = 57;  // line 0 names the caret's line
    ASSERT_EQ(ClearAreaSelTmpOffset(0), 1);
    EXPECT_EQ(GetTmpCacheLine(LineOffset(57))->areaSelNo, 0);
    EXPECT_EQ(CheckAreaSelExist(), 0);
    g_paneCaret[0].line = 101;
    EXPECT_EQ(ClearBookmarkTmpOffset(0), 12);
    EXPECT_EQ(ClearBookmarkTmpOffset(101), 0);
    g_paneCaret[0].line = 1;
    EXPECT_EQ(EntryLines(), (std::vector<DWORD>{1, 57, 101, 201})) << "emptied entries stay as spacing entries";
    g_markJumpNo[0] = 0;
    EXPECT_EQ(SetBookmarkTmpOffset(5, 0), 0) << "no current number";
    EXPECT_EQ(SetAreaSelTmpOffset(5, QN_AREASEL_MAX + 1), 0);
    EXPECT_EQ(SetBookmarkTmpOffset(251, 3), 0) << "no such line";
    g_markJumpNo[0] = 1;
    EXPECT_INDEX_SOUND();
}

// A split that moves marks hands the line's bookmark and range-set
// number to the new line below, which holds the old text; a plain split
// (Enter) leaves them on the first half. Joining a line into the one
// above drops the joined line's marks and keeps the upper line's. The
// range-set name stays with its number until the number goes.
TEST_F(LineIndex, SplitsAndJoinsCarryOrDropTheMarks)
{
    enum Op { kPutLineBefore, kEnter, kSplitMovingMarks, kJoinMarkedLine, kJoinIntoMarkedLine };
    const struct { const char *what; Op op; DWORD marked, markedAfter; std::vector<std::string> texts; } cases[] = {
        {"a line put in front", kPutLineBefore, 101, 102, {"new\r\n", "line 101\r\n"}},
        {"Enter", kEnter, 10, 10, {"li", "ne 10\r\n"}},
        {"a split moving the marks", kSplitMovingMarks, 10, 11, {"li", "ne 10\r\n"}},
        {"the marked line joined to the one above", kJoinMarkedLine, 10, 0, {"line 9line 10\r\n", "line 11\r\n"}},
        {"a line joined to the marked one", kJoinIntoMarkedLine, 10, 10, {"line 10line 11\r\n", "line 12\r\n"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadLines(Lines(250)));
        ASSERT_EQ(MoveLineWindow(0, 1), 1);
        MarkLine(c.marked, 7, 3);
        g_areaSelName[2] = GlobalAlloc(GMEM_MOVEABLE, 8);
        AppData.areaSelCount = 1;
        LINEDATA_STRC *node = MemData.lineWindow[0][c.marked - 1], *added = NULL;
        DWORD first = c.marked;
        switch (c.op) {
        case kPutLineBefore:
            ASSERT_EQ(InsertTextLineBefore(NULL, node, 5, (const BYTE *)"new\r\n", 0), 1);
            break;
        case kEnter:
        case kSplitMovingMarks:
            ASSERT_EQ(DivideOneLine(node, 3, NULL, &added, 0, c.op == kSplitMovingMarks), 0);
            EXPECT_EQ(added, node->next);
            break;
        case kJoinMarkedLine: {
            LINEDATA_STRC *above = node->prev;
            first = c.marked - 1;
            ASSERT_EQ(JoinPrevLine(node), above);
            break;
        }
        case kJoinIntoMarkedLine:
            ASSERT_EQ(JoinPrevLine(node->next), node);
            break;
        }
        for (size_t i = 0; i < c.texts.size(); i++)
            EXPECT_EQ(std::string((const char *)MemData.lineWindow[0][first - 1 + i]->str,
                                  MemData.lineWindow[0][first - 1 + i]->length), c.texts[i]) << i;
        for (DWORD line = c.marked - 1; line <= c.marked + 1; line++) {
            const TMPOFFSET *e = SearchTmpOffsetLine(line);
            bool marked = line == c.markedAfter;
            EXPECT_EQ(e ? e->bookmarkNo : 0, marked ? 7 : 0) << line;
            EXPECT_EQ(e ? e->areaSelNo : 0, marked ? 3 : 0) << line;
            EXPECT_EQ(MemData.lineWindow[0][line - 1]->areaSelNo, marked ? 3 : 0) << line;
        }
        EXPECT_EQ(AppData.areaSelCount, c.markedAfter ? 1u : 0u);
        EXPECT_EQ(g_areaSelName[2] != NULL, c.markedAfter != 0) << "the name goes only with its number";
        EXPECT_INDEX_SOUND();
        ASSERT_EQ(FreeAllLineData(), 1);
        for (DWORD line = c.marked - 1; line <= c.marked + 1; line++)
            EXPECT_EQ(GetTmpCacheLine(LineOffset(line))->areaSelNo, line == c.markedAfter ? 3 : 0) << line;
        ClearAllAreaSel();
    }
}

// A new or opened document numbers its bookmarks from 1 again and has no
// settings identifier; a reload keeps the numbering of the marks it puts back.
TEST_F(LineIndex, EmptyingTheStoreRestartsTheBookmarkNumbers)
{
    for (int keep = 0; keep <= 1; keep++) {
        g_markJumpNo[0] = 6;
        g_markJumpNo[1] = 9;
        lstrcpynA(AppData.extIdent, "c++", sizeof(AppData.extIdent));
        ASSERT_EQ(InitializeEditData(keep), 1);
        EXPECT_EQ(g_markJumpNo[0], keep ? 6 : 1) << keep;
        EXPECT_EQ(g_markJumpNo[1], keep ? 9 : 1) << keep;
        EXPECT_STREQ(AppData.extIdent, "") << keep;
        EXPECT_EQ(TmpOffsetMng.count, 0u);
    }
    g_markJumpNo[0] = g_markJumpNo[1] = 1;
}

// A new bookmark's number: none without a reachable information window;
// the hand-out byte when it is 1 or 2 and free; else below the smallest in
// use, in the first gap or above the largest; none once 255 are in use.
TEST_F(LineIndex, NewBookmarkNumberFillsTheFirstGap)
{
    char name[QN_MAILSLOT_NAME_SIZE];
    // a project number of its own: the stand-in's test owns 4711's slot
    AppData.projectNo = 4802;
    ASSERT_EQ(MakeInfoWinMailslotName(name, sizeof(name), AppData.projectNo), 1);
    EXPECT_EQ(GetNewBookmarkNo(), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "情報ウィンドウを正常に起動できませんでした。\nブックマーク機能を利用できません");
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONWARNING));
    HANDLE slot = CreateMailslotA(name, 0, 0, NULL);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);
    const struct { std::vector<int> used; BYTE handOut, current, next; } cases[] = {
        {{1, 2, 4}, 5, 3, 5}, {{2, 3}, 4, 1, 4}, {{1, 2, 3}, 9, 4, 4}, {{}, 9, 1, 1}, {{5, 9}, 2, 2, 2},
        {{1, 255}, 3, 2, 0},
        // a hand-out byte that a line already carries (marks put back from
        // the file's state) is no new number
        {{1}, 1, 2, 2}, {{2}, 2, 1, 3}, {{1, 2}, 2, 3, 3},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(LoadLines(Lines(300)));
        for (size_t i = 0; i < c.used.size(); i++)
            ASSERT_EQ(SetBookmarkTmpOffset(10 * (DWORD)i + 5, (BYTE)c.used[i]), 1);
        g_markJumpNo[0] = 0;
        g_markJumpNo[1] = c.handOut;
        EXPECT_EQ(GetNewBookmarkNo(), 1);
        EXPECT_EQ(g_markJumpNo[0], c.current) << c.used.size() << " in use";
        EXPECT_EQ(g_markJumpNo[1], c.next) << c.used.size() << " in use";
    }
    ASSERT_TRUE(LoadLines(Lines(300)));
    for (int n = 1; n <= QN_BOOKMARK_MAX; n++)
        ASSERT_EQ(SetBookmarkTmpOffset((DWORD)n + 1, (BYTE)n), 1);
    g_markJumpNo[1] = 3;
    g_testHooks.messageCount = 0;
    EXPECT_EQ(GetNewBookmarkNo(), 0);
    EXPECT_EQ(g_markJumpNo[0], 0);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage,
                 "ブックマーク行に設定できるのは１つのファイルにつき255行までです。ブックマーク行として設定できません。");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONERROR));
    CloseHandle(slot);
    g_markJumpNo[0] = g_markJumpNo[1] = 1;
}

TEST_F(LineIndex, SearchBookmarkFindsTheFirstFromALine)
{
    ASSERT_TRUE(LoadLines(Lines(250)));
    ASSERT_EQ(SetBookmarkTmpOffset(30, 1), 1);
    ASSERT_EQ(SetBookmarkTmpOffset(120, 2), 1);
    ASSERT_EQ(SetBookmarkTmpOffset(201, 3), 1);
    const struct { DWORD first, last, found; } cases[] = {
        {1, 250, 30}, {30, 30, 30}, {31, 119, 0}, {31, 120, 120}, {121, 200, 201}, {202, 250, 0}, {1, 29, 0},
    };
    for (const auto &c : cases) {
        const TMPOFFSET *e = SearchBookmarkTmpOffset(c.first, c.last);
        EXPECT_EQ(e ? e->lineNo : 0u, c.found) << c.first << "-" << c.last;
    }
}

// The library's lookup gives a line's own entry itself, the entry above
// any other line, and says whether an entry follows.
TEST_F(LineIndex, AreaSearchGivesALinesOwnEntry)
{
    ASSERT_TRUE(LoadLines(Lines(250)));
    ASSERT_EQ(SetBookmarkTmpOffset(57, 4), 1);  // entries 1, 57, 101, 201
    const struct { DWORD line, entry; int last; } cases[] = {
        {1, 1, 0}, {56, 1, 0}, {57, 57, 0}, {58, 57, 0}, {101, 101, 0}, {200, 101, 0}, {201, 201, 1}, {250, 201, 1},
    };
    for (const auto &c : cases) {
        int last = -1;
        const TMPOFFSET *e = SearchOffsetArrArea(c.line, &last);
        ASSERT_NE(e, nullptr) << c.line;
        EXPECT_EQ(e->lineNo, c.entry) << c.line;
        EXPECT_EQ(e->cacheOffset, LineOffset(c.entry)) << c.line;
        EXPECT_EQ(last, c.last) << c.line;
    }
    EXPECT_EQ(SearchOffsetArrArea(57, NULL)->bookmarkNo, 4);
    EXPECT_EQ(SearchOffsetArrArea(0, NULL), nullptr);
}

// Dropping every bookmark: line 1's and range-set lines' entries only lose
// the number, an entry its neighbours need for spacing stays, the rest go.
TEST_F(LineIndex, DeleteAllBookmarksKeepsWhatTheIndexNeeds)
{
    ASSERT_TRUE(LoadLines(Lines(250)));
    ASSERT_EQ(SetBookmarkTmpOffset(1, 1), 1);
    ASSERT_EQ(SetBookmarkTmpOffset(60, 2), 1);
    for (int i = 0; i < 42; i++)
        ASSERT_EQ(DeleteLine(102), 1);  // 201 comes to 159 and 101 is thinned away next to 60
    ASSERT_EQ(SetBookmarkTmpOffset(120, 3), 1);
    ASSERT_EQ(SetBookmarkTmpOffset(30, 4), 1);
    ASSERT_EQ(SetAreaSelTmpOffset(30, 5), 1);
    ASSERT_EQ(EntryLines(), (std::vector<DWORD>{1, 30, 60, 120, 159}));
    ASSERT_EQ(DeleteAllBookmarkTmpOffset(), 1);
    EXPECT_EQ(EntryLines(), (std::vector<DWORD>{1, 30, 120, 159})) << "without 120, 30 and 159 lie 129 lines apart";
    for (DWORD i = 0; i < TmpOffsetMng.count; i++)
        EXPECT_EQ(TmpOffsetMng.array[i].bookmarkNo, 0);
    EXPECT_EQ(SearchTmpOffsetLine(30)->areaSelNo, 5);
    EXPECT_EQ(TmpOffsetMng.array[TmpOffsetMng.count].lineNo, 0u);
    EXPECT_INDEX_SOUND();
}

// Range-set lines outside the windows are cleared in their records, and
// the pages are marked changed: the clear survives paging out and back.
TEST(LineIndexPaging, ClearAllAreaSelReachesPagedOutRecords)
{
    OpenLineStore(32768, 8);
    ASSERT_TRUE(LoadLines(Lines(30000)));
    ASSERT_EQ(MoveLineWindow(0, 1), 1);
    const DWORD lines[] = {10, 15000, 29990};
    for (WORD i = 0; i < 3; i++) {
        ASSERT_EQ(SetAreaSelTmpOffset(lines[i], (WORD)(i + 1)), 1);
        g_areaSelName[i] = GlobalAlloc(GMEM_MOVEABLE, 8);
    }
    AppData.areaSelCount = 3;
    ChainTexts();  // the middle page goes to the work file with the number
    EXPECT_EQ(GetTmpCacheLine(LineOffset(15000))->areaSelNo, 2);
    ChainTexts();
    ASSERT_EQ(ClearAllAreaSel(), 1);
    EXPECT_EQ(AppData.areaSelCount, 0u);
    EXPECT_EQ(MemData.lineWindow[0][9]->areaSelNo, 0);
    ASSERT_EQ(FreeAllLineData(), 1);
    ChainTexts();
    for (DWORD line : lines) {
        EXPECT_EQ(GetTmpCacheLine(LineOffset(line))->areaSelNo, 0) << line;
        EXPECT_EQ(SearchTmpOffsetLine(line)->areaSelNo, 0) << line;
    }
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(g_areaSelName[i], nullptr);
    EXPECT_STORE_SOUND();
    CloseLineStore();
}

// Marks fill the index up to its reservation; the next one is refused with
// the commit box and leaves the index as it was.
TEST_F(LineIndex, FullIndexRefusesTheNextMark)
{
    ASSERT_TRUE(LoadLines(Lines(40000)));
    DWORD line = 2, marked = 0;
    while (TmpOffsetMng.count < QN_TMPOFFSET_RESERVE - 1) {
        if (line % 100 != 1) {
            ASSERT_EQ(SetBookmarkTmpOffset(line, (BYTE)(line % 255 + 1)), 1) << line;
            marked = line;
        }
        line++;
    }
    while (line % 100 == 1)
        line++;
    std::vector<DWORD> before = EntryLines();
    EXPECT_EQ(SetBookmarkTmpOffset(line, 1), 0);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage,
                 "テンポラリオフセット配列の再コミットに失敗しました。\nバグの可能性が大きいです。\nResizeTmpOffset関数 (file = le_memory)");
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnotedebug");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONERROR));
    EXPECT_EQ(EntryLines(), before);
    ASSERT_EQ(SetBookmarkTmpOffset(marked, 9), 1) << "an existing entry still takes a mark";
    EXPECT_EQ(SearchTmpOffsetLine(marked)->bookmarkNo, 9);
    EXPECT_INDEX_SOUND();
}

// ---- Saved states ----

TEST_F(LineIndex, SavedStatesGoOutOfDateFromALineOn)
{
    const struct { DWORD line; int result; std::vector<BYTE> valid; } cases[] = {
        {1, 1, {1, 0, 0}}, {101, 1, {1, 0, 0}}, {102, 1, {1, 1, 0}}, {202, -1, {1, 1, 1}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(LoadLines(Lines(250)));
        for (DWORD i = 0; i < TmpOffsetMng.count; i++)
            TmpOffsetMng.array[i].surroundValid = 1;
        EXPECT_EQ(ClearTmpOffsetSurroundFrom(c.line), c.result) << c.line;
        std::vector<BYTE> valid;
        for (DWORD i = 0; i < TmpOffsetMng.count; i++)
            valid.push_back(TmpOffsetMng.array[i].surroundValid);
        EXPECT_EQ(valid, c.valid) << c.line;
    }
}

// A stand-in for colouring's scanner: "/*" opens a comment, "*/" closes it.
WORD ScanComments(const BYTE *text, int length, WORD state)
{
    std::string line((const char *)text, (size_t)length);
    if (line.find("*/") != std::string::npos)
        return 0;
    return line.find("/*") != std::string::npos ? 1 : state;
}

// 1,000 lines with a comment open from line 50 to line 650: entries
// 1, 101, ..., 901, every saved state out of date but line 1's.
class SavedStates : public LineIndex {
protected:
    void SetUp() override
    {
        LineIndex::SetUp();
        std::vector<std::string> lines = Lines(1000);
        lines[49] = "/* open\r\n";
        lines[649] = "close */\r\n";
        ASSERT_TRUE(LoadLines(lines));
        g_testHooks.scanSurround = ScanComments;
        g_testHooks.surroundLinesScanned = 0;
        DrawColor.multiLineSyntax = 1;
    }
    void TearDown() override
    {
        g_testHooks.scanSurround = NULL;
        DrawColor.multiLineSyntax = 0;
        LineIndex::TearDown();
    }
    TMPOFFSET *Entry(DWORD line) { return SearchTmpOffsetLine(line); }
};

// Asking for one entry's state scans from line 1 up to it once, leaves
// every entry passed valid, and asks nothing again later.
TEST_F(SavedStates, AnEntrysStateIsScannedOnceFromTheNearestValidEntry)
{
    EXPECT_EQ(GetTmpOffsetSurround(Entry(601)), 1);
    EXPECT_EQ(g_testHooks.surroundLinesScanned, 600);
    const struct { DWORD line; WORD state; BYTE valid; } after[] = {
        {101, 1, 1}, {501, 1, 1}, {601, 1, 1}, {701, 0, 0}};
    for (const auto &a : after) {
        EXPECT_EQ(Entry(a.line)->surroundValid, a.valid) << a.line;
        if (a.valid) {
            EXPECT_EQ(Entry(a.line)->surround, a.state) << a.line;
        }
    }
    EXPECT_EQ(GetTmpOffsetSurround(Entry(601)), 1);
    EXPECT_EQ(GetTmpOffsetSurround(Entry(701)), 0);
    EXPECT_EQ(g_testHooks.surroundLinesScanned, 700) << "only lines 601-700 were new";
    EXPECT_EQ(GetTmpOffsetSurround(NULL), 0);
    EXPECT_EQ(GetTmpOffsetSurround(Entry(1) + TmpOffsetMng.count), 0) << "past the last entry";
}

// A loaded node may be newer than its record: its text is the one scanned.
TEST_F(SavedStates, ALoadedNodesTextIsScannedBeforeItsRecord)
{
    SetNodeText(LoadLineNode(650), "not closed\r\n");
    EXPECT_EQ(GetTmpOffsetSurround(Entry(901)), 1);
    EXPECT_EQ(RecordText(LineOffset(650)), "close */\r\n");
}

// After an edit, the scan starts at the nearest valid entry and stops at
// the first entry that already holds the running state; without carrying
// constructs nothing is scanned.
TEST_F(SavedStates, AnUpdateScansOnlyUntilAnEntryAlreadyAgrees)
{
    ASSERT_EQ(GetTmpOffsetSurround(Entry(901)), 0);
    g_testHooks.surroundLinesScanned = 0;
    EXPECT_EQ(UpdateTmpOffsetSurround(320), 1);
    EXPECT_EQ(g_testHooks.surroundLinesScanned, 100) << "lines 301-400, then entry 401 agrees";

    SetNodeText(LoadLineNode(650), "not closed\r\n");
    ClearTmpOffsetSurroundFrom(650);
    g_testHooks.surroundLinesScanned = 0;
    EXPECT_EQ(UpdateTmpOffsetSurround(650), 1);
    EXPECT_EQ(g_testHooks.surroundLinesScanned, 300) << "from entry 601 to the last entry";
    for (DWORD line = 701; line <= 901; line += 100)
        EXPECT_EQ(Entry(line)->surround, 1) << line;

    DrawColor.multiLineSyntax = 0;
    g_testHooks.surroundLinesScanned = 0;
    EXPECT_EQ(UpdateTmpOffsetSurround(650), -1);
    EXPECT_EQ(g_testHooks.surroundLinesScanned, 0);
}

// A window that moves has the saved state at its first line brought up
// to date, scanned once from the nearest valid entry; without constructs
// that carry nothing is scanned.
TEST_F(SavedStates, AWindowMoveMakesTheStateAtItsFirstLineValid)
{
    ASSERT_EQ(MoveLineWindow(0, 1), 1);
    g_testHooks.surroundLinesScanned = 0;
    ASSERT_EQ(MoveLineWindow(0, 601), 1);
    EXPECT_EQ(Entry(601)->surroundValid, 1);
    EXPECT_EQ(Entry(601)->surround, 1) << "inside the comment of lines 50-650";
    EXPECT_EQ(g_testHooks.surroundLinesScanned, 600);
    EXPECT_EQ(Entry(701)->surroundValid, 0);
    ASSERT_EQ(MoveLineWindow(0, 550), 1);
    EXPECT_EQ(g_testHooks.surroundLinesScanned, 600) << "entry 501 was made valid on the way";

    ClearTmpOffsetSurroundFrom(2);
    DrawColor.multiLineSyntax = 0;
    ASSERT_EQ(MoveLineWindow(0, 601), 1);
    EXPECT_EQ(Entry(601)->surroundValid, 0);
    EXPECT_EQ(g_testHooks.surroundLinesScanned, 600);
    EXPECT_INDEX_SOUND();
}

// ---- Blocks ----

// The same seeded blocks of inserts and deletes, with marks on the way,
// line by line and inside index blocks: the index is the same after every
// block, entry for entry.
TEST(LineIndexBlocks, BlockEndsAsLineByLine)
{
    std::vector<std::vector<TMPOFFSET>> runs[2];
    for (int blocked = 0; blocked < 2; blocked++) {
        OpenLineStore(32768, 0);
        ASSERT_TRUE(LoadLines(Lines(5000)));
        std::mt19937 random(77);
        for (int step = 0; step < 60; step++) {
            DWORD count = 1 + random() % 400, x = 1 + random() % AppData.lineCount;
            for (int m = 0; m < 3; m++)
                ASSERT_EQ(SetBookmarkTmpOffset(1 + random() % AppData.lineCount, (BYTE)(1 + m)), 1);
            bool insert = random() % 2 || AppData.lineCount < 1000;
            if (!insert && count > AppData.lineCount - x + 1)
                count = AppData.lineCount - x + 1;
            DWORD prev = x > 1 ? LineOffset(x - 1) : 0, offset = LineOffset(x);
            if (blocked)
                BeginTmpOffsetBlock();
            for (DWORD i = 0; i < count; i++) {
                if (insert) {
                    prev = CreateOneLineTmpCache3((const BYTE *)"new\r\n", 5, 0, 0, prev, offset);
                    ASSERT_NE(prev, 0u);
                    AppData.lineCount++;
                    InsertLineTmpOffset(x + i, prev);
                } else {
                    ASSERT_EQ(DeleteLineRecord(x, &offset), 1);
                }
            }
            if (blocked)
                EndTmpOffsetBlock();
            runs[blocked].emplace_back(TmpOffsetMng.array, TmpOffsetMng.array + TmpOffsetMng.count + 1);
            EXPECT_INDEX_SOUND();
        }
        CloseLineStore();
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t step = 0; step < runs[0].size(); step++) {
        ASSERT_EQ(runs[0][step].size(), runs[1][step].size()) << "block " << step;
        EXPECT_EQ(memcmp(runs[0][step].data(), runs[1][step].data(), runs[0][step].size() * sizeof(TMPOFFSET)), 0)
            << "block " << step;
    }
}

// A block deleting lines by their records: inside it the index's own
// lookups already see every line where it is.
TEST_F(LineIndex, LookupsInsideABlockSettleFirst)
{
    ASSERT_TRUE(LoadLines(Lines(1000)));
    std::vector<std::string> chain = ChainTexts();
    DWORD offset = LineOffset(10);
    BeginTmpOffsetBlock();
    for (int i = 0; i < 300; i++) {
        ASSERT_EQ(DeleteLineRecord(10, &offset), 1);
        if (i == 149) {
            EXPECT_EQ(RecordText(GetLineTmpCacheOffset(700, NULL)), chain[849]);
            EXPECT_EQ(RecordText(SearchTmpOffsetLine(451)->cacheOffset), chain[600]);
        }
    }
    EndTmpOffsetBlock();
    chain.erase(chain.begin() + 9, chain.begin() + 309);
    EXPECT_EQ(ChainTexts(), chain);
    EXPECT_INDEX_SOUND();
}

// ---- The end of a split ----

// When a node that pane 1 alone holds cannot be written back (its page was
// paged out and the work file lost), the split cannot end: nothing is
// freed and pane 1 keeps its whole window, and a new copy is refused too.
TEST(LineIndexSplit, UnwritableNodeKeepsTheSplit)
{
    OpenLineStore(32768, 8);
    ASSERT_TRUE(LoadLines(Lines(20000)));
    ASSERT_EQ(MoveLineWindow(0, 1), 1);
    AppData.splitMode = 1;
    ASSERT_EQ(MoveLineWindow(1, 10001), 1);
    LINEDATA_STRC *edited = MemData.lineWindow[1][200];
    SetNodeText(edited, "edited\r\n");
    ChainTexts();  // pane 1's pages go to the work file
    ASSERT_EQ(DestroyTmpFile(), 1);
    ASSERT_EQ(GetTmpCacheLine(edited->cacheOffset), nullptr);
    LINEDATA_STRC *window[QN_LINE_WINDOW_SIZE];
    memcpy(window, MemData.lineWindow[1], sizeof(window));
    DWORD nodes = AppData.lineNodeCount;
    const struct { const char *what; std::function<int()> call; } cases[] = {
        {"release", ReleaseSecondLineWindow}, {"copy", CopyLineWindowToSecond}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(memcmp(window, MemData.lineWindow[1], sizeof(window)), 0) << c.what;
        EXPECT_EQ(AppData.lineNodeCount, nodes) << c.what;
        for (LINEDATA_STRC *node : window)
            EXPECT_TRUE(node->flags & LINEDATA_PANE1) << c.what;
        EXPECT_EQ(std::string((const char *)edited->str, edited->length), "edited\r\n") << c.what;
    }
    EXPECT_EQ(AppData.lineNodeCount, 800u);
    CloseLineStore();
}

}  // namespace
