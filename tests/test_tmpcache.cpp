// The line cache and its records: sizes and clamping, appending at page
// boundaries, deleting, packing and merging pages, reserving records,
// paging to the work file, the index upkeep the records need, splitting
// loaded lines, and every failure path leaving the store as it was.
#include <functional>
#include "tmpcache_fixture.h"

namespace {

// The smallest page size the store uses. An offset is a position in the whole store, so page n
// begins at n * 32768, and the lists name a page by that base.
const DWORD kSmallPage = 32768;

class LineStore : public ::testing::Test {
protected:
    void SetUp() override { OpenLineStore(kSmallPage, 0); }
    void TearDown() override { CloseLineStore(); }
};

std::vector<std::string> NumberedLines(int count, int width)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= count; i++) {
        std::string s = "line " + std::to_string(i) + " ";
        s.resize((size_t)width - 2, (char)('a' + i % 26));
        lines.push_back(s + "\r\n");
    }
    return lines;
}

// The page's own head counts as used. After two lines of 15,360 bytes the append place is at 16 +
// 2 * 15,376 = 30,768, which leaves 2,000.
DWORD AppendRoom(void)
{
    return SettingData.cachePageSize - (TpAllCacheMng.appendOffset - TpAllCacheMng.appendPage);
}

// Appends lines at the end until the append page is full: any further
// record needs a new page.
void FillAppendPage(std::vector<std::string> &model)
{
    // The last text takes what is left behind its record head, so the loop ends with less room
    // than a head needs. After 20 lines of 30 bytes it adds 15,360, 15,360 and 1,024 bytes and
    // ends at 0.
    while (AppendRoom() >= QN_LINE_HEAD_SIZE) {
        DWORD room = AppendRoom() - QN_LINE_HEAD_SIZE;
        std::string text(room < QN_MAX_LINE_LENGTH ? room : QN_MAX_LINE_LENGTH, 'L');
        ASSERT_NE(InsertLine(AppData.lineCount + 1, text), 0u);
        model.push_back(text);
    }
}

// Lines of page 0, the first page of the chain.
DWORD LinesInFirstPage(void)
{
    DWORD n = 0;
    // Offset 0 ends the chain; it cannot be a record, since page 0 begins with its head. The walk
    // stops at the first line outside page 0, so the count is right only while that page's lines
    // stand together at the front.
    for (DWORD offset = TpAllCacheMng.headOffset; offset && PageOf(offset) == 0; offset = GetTmpCacheOffset(offset, 1))
        n++;
    return n;
}

// Lines firstLine..lastLine loaded as nodes linked in order; the first one.
LINEDATA_STRC *LoadLinkedNodes(DWORD firstLine, DWORD lastLine)
{
    LINEDATA_STRC *first = LoadLineNode(firstLine), *node = first;
    for (DWORD line = firstLine + 1; line <= lastLine; line++) {
        LINEDATA_STRC *next = LoadLineNode(line);
        node->next = next;
        next->prev = node;
        node = next;
    }
    return first;
}

struct StoreSnapshot {
    TPALLCACHE_MNG cache;
    DWORD lineCount;
    EMPTYPAGEDATA empty;
    std::vector<DWORD> merge;
    std::vector<std::string> chain;
    std::vector<TMPOFFSET> index;
};

StoreSnapshot TakeSnapshot(void)
{
    StoreSnapshot s;
    s.cache = TpAllCacheMng;
    s.lineCount = AppData.lineCount;
    s.empty = EmptyPageData;
    s.merge.assign(MargeData.mergePages, MargeData.mergePages + MargeData.mergeCount);
    s.chain = ChainTexts();
    // One entry more than count is copied, so the entry kept behind the last one is compared as
    // well.
    s.index.assign(TmpOffsetMng.array, TmpOffsetMng.array + TmpOffsetMng.count + 1);
    return s;
}

void ExpectSameStore(const StoreSnapshot &a, const StoreSnapshot &b)
{
    EXPECT_EQ(memcmp(&a.cache, &b.cache, sizeof(a.cache)), 0) << "TPALLCACHE_MNG changed";
    EXPECT_EQ(a.lineCount, b.lineCount);
    EXPECT_EQ(memcmp(&a.empty, &b.empty, sizeof(a.empty)), 0) << "EMPTYPAGEDATA changed";
    EXPECT_EQ(a.merge, b.merge);
    EXPECT_EQ(a.chain, b.chain);
    ASSERT_EQ(a.index.size(), b.index.size());
    EXPECT_EQ(memcmp(a.index.data(), b.index.data(), a.index.size() * sizeof(TMPOFFSET)), 0) << "index changed";
}

// The two boxes differ in the function named at the end: this one comes from appending while a
// file is read, the other from putting a record between two others.
const char kNoPageWhileReading[] =
    "新しいテンポラリキャッシュページの確保に失敗しました。\nメモリ＆ハードディスクの容量が不足しているようです。\n"
    "ハードディスクの空き領域が編集ファイルより十分大きくなるようにしてください。\n"
    "ファイルの読み込みを中止します。（CreateOneLineTmpCache関数)";
const char kNoPageBetweenRecords[] =
    "新しいテンポラリキャッシュページの確保に失敗しました。\nメモリ＆ハードディスクの容量が不足しているようです。\n"
    "ハードディスクの空き領域が編集ファイルより十分大きくなるようにしてください。\n"
    "ファイルの読み込みを中止します。（CreateOneLineTmpCache3関数)";

// Fails the next request by its running number, so the call belongs directly before the attempt; a
// page asked for in between would use up the failure. Requests after it are not failed.
void FailNextNewPage(void)
{
    g_testHooks.failNewPageAt = g_testHooks.newPageRequests + 1;
    g_testHooks.messageCount = 0;
}

}  // namespace

// ---- Sizes ----

TEST(LineStoreSizes, CapacitiesAndTextClasses)
{
    // Room for a text is rounded up to a multiple of 8, so 9 bytes take 16 and 15,353 take 15,360.
    const struct { int length, capacity; } capacities[] = {
        {0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {62, 64}, {15353, 15360}, {15360, 15360},
    };
    for (const auto &c : capacities)
        EXPECT_EQ(GetLDataSpace(c.length), c.capacity) << c.length;
    // Up to 8192 a class holds one byte less than its size: 127 fits in 128, while 128 moves on to
    // 512. The 15,360 class is filled to its last byte, and 15,361 goes to 30,720.
    const struct { int length, size; } classes[] = {
        {0, 128}, {127, 128}, {128, 512}, {511, 512}, {512, 1024}, {1023, 1024}, {1024, 2048},
        {2047, 2048}, {2048, 8192}, {8191, 8192}, {8192, 15360}, {15360, 15360}, {15361, 30720},
    };
    for (const auto &c : classes)
        EXPECT_EQ(GetLineStrSizeClass(c.length), c.size) << c.length;
}

TEST(LineStoreSizes, PageSizeIsClampedAndWrittenBack)
{
    // The size asked for is rounded down to a multiple of 4096 and kept between 32,768 and
    // 1,048,576: 70,000 becomes 17 * 4096 = 69,632.
    const struct { DWORD asked, used; } sizes[] = {
        {0, 32768}, {4096, 32768}, {32768, 32768}, {36864, 36864}, {65536, 65536},
        {65537, 65536}, {70000, 69632}, {1048576, 1048576}, {2000000, 1048576}, {0xFFFFFFFFu, 1048576},
    };
    for (const auto &s : sizes) {
        ResetEngineRecords();
        SettingData.cachePageSize = s.asked;
        TmpCacheInit();
        ASSERT_EQ(CreateTmpCache(), 1);
        TMPCACHE_STATS stats;
        GetTmpCacheStats(&stats);
        EXPECT_EQ(SettingData.cachePageSize, s.used) << s.asked;
        EXPECT_EQ(stats.pageSize, s.used) << s.asked;
        DeleteTmpCacheAll();
    }
}

// ---- Appending and deleting ----

TEST_F(LineStore, ReadLinesComeBackInOrderWithSampleEntries)
{
    std::vector<std::string> lines = NumberedLines(250, 40);
    lines.push_back("");  // the last line of a file has no newline and may be empty
    ASSERT_TRUE(LoadLines(lines));
    EXPECT_EQ(ChainTexts(), lines);
    ASSERT_EQ(TmpOffsetMng.count, 3u);
    EXPECT_EQ(TmpOffsetMng.array[0].lineNo, 1u);
    EXPECT_EQ(TmpOffsetMng.array[1].lineNo, 101u);
    EXPECT_EQ(TmpOffsetMng.array[2].lineNo, 201u);
    EXPECT_EQ(TmpOffsetMng.array[0].surroundValid, 1);
    EXPECT_EQ(TmpOffsetMng.array[1].surroundValid, 0);
    EXPECT_STORE_SOUND();
}

TEST_F(LineStore, RecordFillingThePageExactlyStaysInIt)
{
    // two records of the longest line leave 2,000 bytes in a 32 KB page
    const struct { int third; bool samePage; } cases[] = {{1984, true}, {1985, false}};
    for (const auto &c : cases) {
        std::vector<std::string> lines = {std::string(15360, 'a'), std::string(15360, 'b'), std::string((size_t)c.third, 'c')};
        int before = g_testHooks.newPageRequests;
        ASSERT_TRUE(LoadLines({lines[0], lines[1]}));
        ASSERT_EQ(AppendRoom(), 2000u);
        // With its head, a third line of 1,984 bytes fills the 2,000 left exactly; 1,985 round up
        // to 1,992 and need 2,008, which calls for a new page. This function leaves lineCount to
        // the caller.
        ASSERT_EQ(CreateOneLineTmpCache((const BYTE *)lines[2].data(), c.third, 3), 1);
        AppData.lineCount = 3;
        EXPECT_EQ(PageOf(TpAllCacheMng.tailOffset) == 0, c.samePage) << c.third;
        EXPECT_EQ(g_testHooks.newPageRequests - before, c.samePage ? 0 : 1) << c.third;
        if (c.samePage) {
            EXPECT_EQ(AppendRoom(), 0u);
        }
        EXPECT_EQ(ChainTexts(), lines);
        EXPECT_STORE_SOUND();
    }
}

TEST_F(LineStore, DeletingThePagesLastLiveRecordMovesItToTheEmptyList)
{
    // Page 0 is filled to the byte: 16 + 15,376 + 15,376 + 2,000 = 32,768, so d has to go to page
    // 1.
    std::vector<std::string> lines = {std::string(15360, 'a'), std::string(15360, 'b'), std::string(1984, 'c'), "d"};
    ASSERT_TRUE(LoadLines(lines));
    ASSERT_EQ(PageOf(LineOffset(4)), kSmallPage);  // page 0 is full, page 1 appends
    ASSERT_EQ(DeleteLine(1), 1);
    EXPECT_EQ(MargeData.mergeCount, 0u);  // 15,376 free bytes: less than half
    // Now 30,752 bytes are free, past the half of 16,376, and page 0 becomes a merge candidate.
    ASSERT_EQ(DeleteLine(1), 1);
    ASSERT_EQ(MargeData.mergeCount, 1u);
    EXPECT_EQ(MargeData.mergePages[0], 0u);
    EXPECT_STORE_SOUND();
    // With its last live record gone the page changes lists: nothing is left to merge, and its
    // whole room behind the head counts as free again.
    ASSERT_EQ(DeleteLine(1), 1);
    EXPECT_EQ(MargeData.mergeCount, 0u);
    ASSERT_EQ(EmptyPageData.emptyCount, 1u);
    EXPECT_EQ(EmptyPageData.emptyPages[0], 0u);
    const TMPCACHE_PAGEHEAD *head = (const TMPCACHE_PAGEHEAD *)GetTmpCachePage(1, 0, 0);
    EXPECT_TRUE(head->flags & TMPPAGE_EMPTY);
    EXPECT_EQ(head->freeSize, kSmallPage - 16);
    EXPECT_EQ(ChainTexts(), std::vector<std::string>{"d"});
    EXPECT_STORE_SOUND();
}

TEST_F(LineStore, DeletingTheFirstOrLastLineMovesHeadOrTail)
{
    std::vector<std::string> lines = NumberedLines(5, 20);
    ASSERT_TRUE(LoadLines(lines));
    DWORD second = LineOffset(2), fourth = LineOffset(4);
    ASSERT_EQ(DeleteLine(1), 1);
    EXPECT_EQ(TpAllCacheMng.headOffset, second);
    EXPECT_EQ(GetTmpCacheLine(second)->prevOffset, 0u);
    EXPECT_EQ(TmpOffsetMng.array[0].cacheOffset, second);  // line 1's entry follows
    ASSERT_EQ(DeleteLine(4), 1);
    EXPECT_EQ(TpAllCacheMng.tailOffset, fourth);
    EXPECT_EQ(GetTmpCacheLine(fourth)->nextOffset, 0u);
    lines.erase(lines.begin());
    lines.pop_back();
    EXPECT_EQ(ChainTexts(), lines);
    EXPECT_STORE_SOUND();
}

TEST_F(LineStore, NegativeLengthReservesTheRecordForTheCaller)
{
    std::vector<std::string> lines = NumberedLines(3, 20);
    ASSERT_TRUE(LoadLines(lines));
    DWORD offset = CreateOneLineTmpCache3(NULL, -40, 0, 0, LineOffset(1), LineOffset(2));
    ASSERT_NE(offset, 0u);
    const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offset);
    EXPECT_EQ(r->length, 40);
    EXPECT_EQ(r->capacity, 40);
    std::string text(38, 'r');
    text += "\r\n";
    BYTE *page = GetTmpCachePage(1, offset, 0);
    // The + 1 steps over the record head to the text. The page must then be marked as changed,
    // since a clean page is dropped without being written when its memory is needed.
    memcpy(TmpCacheRecord(page, offset) + 1, text.data(), 40);
    ((TMPCACHE_PAGEHEAD *)page)->flags |= TMPPAGE_CHANGED;
    AppData.lineCount++;
    InsertLineTmpOffset(2, offset);
    lines.insert(lines.begin() + 1, text);
    EXPECT_EQ(ChainTexts(), lines);
    // a reserving resize keeps the line's place and leaves the text to the caller too
    DWORD resized = ResizeOneLineTmpCache(offset, NULL, -100);
    ASSERT_NE(resized, 0u);
    EXPECT_EQ(GetTmpCacheLine(resized)->length, 100);
    EXPECT_EQ(GetTmpCacheLine(offset)->flags & TMPLINE_DEAD, TMPLINE_DEAD);
    EXPECT_EQ(LineOffset(2), resized);
}

// ---- Writing nodes back ----

TEST_F(LineStore, NodesAreWrittenInPlaceOrIntoALargerRecord)
{
    std::vector<std::string> lines = NumberedLines(5, 10);  // capacity 16
    ASSERT_TRUE(LoadLines(lines));
    LINEDATA_STRC *node = LoadLineNode(1);
    DWORD first = node->cacheOffset;
    SetNodeText(node, "twelve bytes");
    ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
    EXPECT_EQ(node->cacheOffset, first);
    EXPECT_FALSE(node->flags & LINEDATA_MODIFIED);
    SetNodeText(node, std::string(30, 'g'));
    ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
    EXPECT_NE(node->cacheOffset, first);
    EXPECT_EQ(TpAllCacheMng.headOffset, node->cacheOffset);
    EXPECT_EQ(TmpOffsetMng.array[0].cacheOffset, node->cacheOffset);
    EXPECT_TRUE(GetTmpCacheLine(first)->flags & TMPLINE_DEAD);
    lines[0] = std::string(30, 'g');
    EXPECT_EQ(ChainTexts(), lines);
    EXPECT_STORE_SOUND();
}

TEST_F(LineStore, OffsetListStaysOrderedWithSharedNodes)
{
    ASSERT_TRUE(LoadLines(NumberedLines(7, 10)));
    LINEDATA_STRC *first = LoadLinkedNodes(1, 7);
    AppData.splitMode = 1;
    SetLineWindow(0, first, 1);
    SetLineWindow(1, first->next->next, 1);  // lines 3-7 are held by both panes
    // Seven entries, not 7 + 5: a node held by both panes is listed once.
    EXPECT_EQ(MakeOffsetList(), 7);
    DWORD moved = first->next->cacheOffset;
    EXPECT_EQ(CoordinationOffset(moved, 0xFFFF0000u), 1);
    EXPECT_EQ(MargeData.offsetList[6].cacheOffset, 0xFFFF0000u);
    EXPECT_EQ(MargeData.offsetList[6].node, first->next);
    for (DWORD i = 1; i < MargeData.offsetCount; i++)
        EXPECT_LT(MargeData.offsetList[i - 1].cacheOffset, MargeData.offsetList[i].cacheOffset);
    CoordinationOffset(0xFFFF0000u, moved);
    EXPECT_EQ(MargeData.offsetList[1].node, first->next);
    EXPECT_STORE_SOUND();
}

// ---- Packing and merging ----

class PackedPages : public LineStore {
protected:
    // 40-byte lines: 584 records of 56 bytes in a page, pages 0-5
    void SetUp() override
    {
        // The store has to be open before loading. A page holds 584 records because its 32,752
        // bytes divided by 56 leave 48 over.
        LineStore::SetUp();
        model = NumberedLines(3000, 40);
        ASSERT_TRUE(LoadLines(model));
    }
    std::vector<std::string> model;
};

TEST_F(PackedPages, PackingAPageOfLiveRecordsOnlyShrinksCapacities)
{
    BYTE *page = GetTmpCachePage(1, 0, 0);
    std::vector<BYTE> before(page, page + kSmallPage);
    // Given the same page as source and target, the function packs in place. The 16-byte page head
    // is left out of the comparison below.
    ASSERT_EQ(MargeTmpCachePage(page, page), 1);
    page = GetTmpCachePage(1, 0, 0);
    EXPECT_EQ(memcmp(before.data() + 16, page + 16, kSmallPage - 16), 0) << "exact records must not move";
    // a record with room to spare shrinks, the records behind it move up
    LINEDATA_STRC *node = LoadLineNode(3);
    SetNodeText(node, "short\r\n");
    ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
    ASSERT_EQ(GetTmpCacheLine(node->cacheOffset)->capacity, 40);
    DWORD fourth = LineOffset(4);
    page = GetTmpCachePage(1, 0, 0);
    DWORD freeBefore = ((TMPCACHE_PAGEHEAD *)page)->freeSize;
    ASSERT_EQ(MargeTmpCachePage(page, page), 1);
    EXPECT_EQ(GetTmpCacheLine(node->cacheOffset)->capacity, 8);
    EXPECT_EQ(LineOffset(4), fourth - 32);
    EXPECT_EQ(((TMPCACHE_PAGEHEAD *)GetTmpCachePage(1, 0, 0))->freeSize, freeBefore + 32);
    model[2] = "short\r\n";
    EXPECT_EQ(ChainTexts(), model);
    EXPECT_STORE_SOUND();
}

TEST_F(PackedPages, PackingAPageOfDeadRecordsLeavesItEmpty)
{
    // Counted before the loop, because the deletions take the lines out of page 0 one by one.
    DWORD count = LinesInFirstPage();
    for (DWORD i = 0; i < count; i++)
        ASSERT_EQ(DeleteLine(1), 1);
    BYTE *page = GetTmpCachePage(1, 0, 0);
    ASSERT_EQ(MargeTmpCachePage(page, page), 1);
    const TMPCACHE_PAGEHEAD *head = (const TMPCACHE_PAGEHEAD *)GetTmpCachePage(1, 0, 0);
    EXPECT_EQ(head->appendOffset, 16u);
    EXPECT_EQ(head->freeSize, kSmallPage - 16);
    EXPECT_TRUE(head->flags & TMPPAGE_EMPTY);
    model.erase(model.begin(), model.begin() + count);
    EXPECT_EQ(ChainTexts(), model);
    EXPECT_STORE_SOUND();
}

TEST_F(PackedPages, MergedRecordsKeepTheirNodesAndIndexEntries)
{
    // lines 700-720 (page 1) are loaded; two of every three lines of pages 0 and 1 go
    int lastOfSecondPage = (int)LinesInFirstPage() * 2;
    LINEDATA_STRC *first = LoadLinkedNodes(700, 720);
    SetLineWindow(0, first, 0);
    // Going from the back keeps the numbers of the lines still to be visited valid, and with them
    // the positions in the model.
    for (int line = lastOfSecondPage; line >= 1; line--) {
        if ((line >= 700 && line <= 720) || line % 3 == 0)
            continue;
        ASSERT_EQ(DeleteLine((DWORD)line), 1);
        model.erase(model.begin() + (line - 1));
        // Loaded nodes carry their own line numbers, so a deletion above them has to be passed on
        // by hand.
        if ((DWORD)line < first->lineNo)
            AddLineDataNo(first, -1);
    }
    ASSERT_GE(MargeData.mergeCount, 2u);
    ASSERT_TRUE(MargeData.mergePending);
    // Copied now because the merge rewrites the list: the second page is emptied into the first.
    DWORD pages[2] = {MargeData.mergePages[0], MargeData.mergePages[1]};
    std::vector<DWORD> before;
    for (LINEDATA_STRC *node = first; node; node = node->next)
        before.push_back(node->cacheOffset);
    // The list ties offsets to the loaded nodes. It is made before the merge, which has to keep
    // both in step when it moves a record, as compared below.
    MakeOffsetList();
    ASSERT_EQ(MargeTmpCachePageList(), 1);
    EXPECT_EQ(ChainTexts(), model);
    int movedNodes = 0;
    for (LINEDATA_STRC *node = first; node; node = node->next)
        movedNodes += node->cacheOffset != before[node->lineNo - first->lineNo];
    EXPECT_GT(movedNodes, 0);
    for (DWORD i = 0; i < MargeData.offsetCount; i++)
        EXPECT_EQ(MargeData.offsetList[i].cacheOffset, MargeData.offsetList[i].node->cacheOffset);
    const TMPCACHE_PAGEHEAD *source = (const TMPCACHE_PAGEHEAD *)GetTmpCachePage(1, pages[1], 0);
    EXPECT_TRUE(source->flags & TMPPAGE_EMPTY);
    EXPECT_EQ(EmptyPageData.emptyPages[EmptyPageData.emptyCount - 1], pages[1]);
    EXPECT_STORE_SOUND();  // nodes and index entries point at their lines' records
}

bool IsMergeCandidate(DWORD base)
{
    for (DWORD i = 0; i < MargeData.mergeCount; i++) {
        if (MargeData.mergePages[i] == base)
            return true;
    }
    return false;
}

// A page becomes a candidate the moment its free bytes reach half its
// room, not one record later. Line 1 (15,256 bytes with its head) and 312
// records of 56 bytes fill page 0 but 24 bytes; freeing 292 of those
// leaves exactly 16,376 of 32,752 bytes free.
TEST_F(LineStore, PageFreedToExactlyHalfIsAMergeCandidate)
{
    std::vector<std::string> lines = NumberedLines(1000, 40);
    lines.insert(lines.begin(), std::string(15240, 'h'));
    ASSERT_TRUE(LoadLines(lines));
    ASSERT_EQ(LinesInFirstPage(), 313u);
    const DWORD half = (kSmallPage - 16) / 2;
    for (int i = 0; i < 291; i++)
        ASSERT_EQ(DeleteLine(2), 1);
    const TMPCACHE_PAGEHEAD *head = (const TMPCACHE_PAGEHEAD *)GetTmpCachePage(1, 0, 0);
    ASSERT_EQ(head->freeSize, half - 56);
    EXPECT_FALSE(IsMergeCandidate(0));
    EXPECT_STORE_SOUND();
    ASSERT_EQ(DeleteLine(2), 1);
    head = (const TMPCACHE_PAGEHEAD *)GetTmpCachePage(1, 0, 0);
    ASSERT_EQ(head->freeSize, half);
    EXPECT_TRUE(IsMergeCandidate(0));
    EXPECT_EQ(MargeData.mergeCount, 1u);
    // An unused place holds FFFFFFFF and not 0, because 0 is the base of page 0.
    EXPECT_EQ(MargeData.mergePages[1], 0xFFFFFFFFu);
    EXPECT_FALSE(MargeData.mergePending) << "one candidate is nothing to merge";
    EXPECT_STORE_SOUND();
}

// Beyond the four places of the list further half-free pages wait; a
// place that a merge frees goes to one of them, and a merged page that is
// still half free stays a candidate.
TEST_F(PackedPages, HalfFreePagesBeyondTheListWaitForAPlace)
{
    // two of every three lines of pages 0-4 go: five pages two-thirds free
    DWORD perPage = LinesInFirstPage();
    // Deleting from the back makes page 4 half free first, then 3, 2 and 1. That fixes the order
    // of the four places and leaves page 0 as the one that waits.
    for (int line = (int)(5 * perPage); line >= 1; line--) {
        if (line % 3 == 0)
            continue;
        ASSERT_EQ(DeleteLine((DWORD)line), 1);
        model.erase(model.begin() + (line - 1));
    }
    const DWORD page = kSmallPage;
    EXPECT_EQ(MargeData.mergeCount, (DWORD)QN_MERGE_SLOTS);
    EXPECT_EQ(std::vector<DWORD>(MargeData.mergePages, MargeData.mergePages + QN_MERGE_SLOTS),
              (std::vector<DWORD>{4 * page, 3 * page, 2 * page, page}));
    EXPECT_STORE_SOUND();
    ASSERT_EQ(MargeTmpCachePageList(), 1);  // page 3 into page 4: two-thirds full
    // Two pages a third full make one two-thirds full. It is less than half free and leaves the
    // list, as does the emptied page 3, so page 0 takes a place behind 2 and 1.
    EXPECT_EQ(std::vector<DWORD>(MargeData.mergePages, MargeData.mergePages + MargeData.mergeCount),
              (std::vector<DWORD>{2 * page, page, 0}))
        << "page 0 waited";
    EXPECT_STORE_SOUND();
    ASSERT_EQ(MargeTmpCachePageList(), 1);
    EXPECT_EQ(MargeData.mergeCount, 1u);
    EXPECT_EQ(MargeData.mergePages[0], 0u);
    EXPECT_EQ(ChainTexts(), model);
    EXPECT_STORE_SOUND();
}

// With the reserved region every page comes to lie in it, pages made before
// it keep memory of their own, and releasing it drops the cache with it.
TEST(LineStoreMemory, PagesAreCommittedInTheReservedRegion)
{
    OpenLineStore(kSmallPage, 0);
    ASSERT_TRUE(LoadLines(NumberedLines(2000, 40)));  // four pages of their own
    TMPCACHE_STATS stats;
    GetTmpCacheStats(&stats);
    EXPECT_EQ(stats.regionFrames, 0u);
    ASSERT_EQ(CreateTmpHdMem(), 1);
    // A second call finds the region already there and still reports success. The same holds for
    // releasing it twice below.
    ASSERT_EQ(CreateTmpHdMem(), 1);
    std::vector<std::string> lines = NumberedLines(6000, 40);
    ASSERT_TRUE(LoadLines(lines));  // eleven pages, all in the region
    GetTmpCacheStats(&stats);
    EXPECT_EQ(stats.regionFrames, stats.residentPages);
    // Fetching a page shows where it lies in memory. The lowest and highest address must be less
    // than the region's size apart, in whatever order the pages were placed.
    UINT_PTR low = ~(UINT_PTR)0, high = 0;
    for (DWORD i = 0; i < stats.pageCount; i++) {
        UINT_PTR at = (UINT_PTR)GetTmpCachePage(1, i * kSmallPage, 0);
        low = at < low ? at : low;
        high = at > high ? at : high;
    }
    EXPECT_LT(high - low, (UINT_PTR)QN_CACHE_MEMORY_BYTES);
    EXPECT_EQ(ChainTexts(), lines);
    EXPECT_STORE_SOUND();
    ASSERT_EQ(DestroyTmpHdMem(), 1);
    GetTmpCacheStats(&stats);
    EXPECT_EQ(stats.regionFrames, 0u);
    EXPECT_EQ(stats.residentPages, 0u);
    EXPECT_EQ(DestroyTmpHdMem(), 1);
    CloseLineStore();
}

TEST_F(LineStore, EmptyPagesBeyondTheListAreReusedToo)
{
    ASSERT_TRUE(LoadLines(NumberedLines(30000, 40)));  // 52 pages of 584 records
    DWORD perPage = LinesInFirstPage();
    for (DWORD i = 0; i < 25 * perPage; i++)
        ASSERT_EQ(DeleteLine(1), 1);
    EXPECT_EQ(EmptyPageData.emptyCount, (DWORD)QN_EMPTY_PAGE_SLOTS);
    TMPCACHE_STATS before, after;
    GetTmpCacheStats(&before);
    // The append page still takes 368 of these 14,600 lines. The other 14,232 fill 24 pages and
    // part of one more, which makes the 25 reused.
    for (DWORD i = 0; i < 25 * perPage; i++)
        ASSERT_NE(InsertLine(AppData.lineCount + 1, std::string(38, 'n') + "\r\n"), 0u);
    GetTmpCacheStats(&after);
    EXPECT_EQ(after.pageCount, before.pageCount) << "all 25 empty pages must be handed out again";
    EXPECT_EQ(EmptyPageData.reuseCount, 25u);
    EXPECT_STORE_SOUND();
}

// ---- Paging to the work file ----

TEST(LineStorePaging, PagesGoToTheWorkFileAndComeBack)
{
    OpenLineStore(kSmallPage, 8);
    std::vector<std::string> lines = NumberedLines(40000, 40);  // about 70 pages
    ASSERT_TRUE(LoadLines(lines));
    TMPCACHE_STATS stats;
    GetTmpCacheStats(&stats);
    // 40,000 lines need 69 pages and 8 may stay in memory, so at least 61 have been written by
    // now.
    EXPECT_EQ(stats.memoryPages, 8u);
    EXPECT_LE(stats.residentPages, 8u);
    EXPECT_GT(stats.pagesWritten, 60u);
    EXPECT_EQ(TmpFile.tmpFileOpen, 1);
    EXPECT_EQ(ChainTexts(), lines);
    GetTmpCacheStats(&stats);
    EXPECT_GT(stats.pagesRead, 60u);
    // clean pages are dropped, not written again
    DWORD written = stats.pagesWritten;
    // The count was noted after the first walk, which may still have written out pages changed by
    // the loading. This second walk changes nothing and so must write nothing.
    EXPECT_EQ(ChainTexts(), lines);
    GetTmpCacheStats(&stats);
    EXPECT_EQ(stats.pagesWritten, written);
    EXPECT_STORE_SOUND();
    ASSERT_EQ(ResetDocumentStore(), 1);
    EXPECT_EQ(TmpFile.tmpFileOpen, 0);
    CloseLineStore();
}

TEST(LineStorePaging, ClosedWorkFileLosesPagedOutPagesSafely)
{
    OpenLineStore(kSmallPage, 8);
    std::vector<std::string> lines = NumberedLines(20000, 40);
    ASSERT_TRUE(LoadLines(lines));
    DWORD first = TpAllCacheMng.headOffset, second = GetTmpCacheOffset(first, 1);
    // Walking to the last of 35 pages pushes page 0 out of the 8 in memory. Closing the work file
    // then loses its contents, and looking up a record in it gives null.
    ASSERT_EQ(ChainTexts().back(), lines.back());  // page 0 is paged out again
    ASSERT_EQ(DestroyTmpFile(), 1);
    EXPECT_EQ(GetTmpCacheLine(first), nullptr);
    TPALLCACHE_MNG before = TpAllCacheMng;
    EXPECT_EQ(CreateOneLineTmpCache3((const BYTE *)"x", 1, 0, 0, first, second), 0u);
    EXPECT_EQ(memcmp(&before, &TpAllCacheMng, sizeof(TpAllCacheMng)), 0);
    // the next document reopens a work file
    ASSERT_TRUE(LoadLines(lines));
    EXPECT_EQ(ChainTexts(), lines);
    EXPECT_EQ(TmpFile.tmpFileOpen, 1);
    CloseLineStore();
}

// Packing in place stops at a record whose neighbour's page is lost; the
// bytes between the packed records and it become dead space (or the last
// packed record's, when too few for a record) and the page stays sound.
TEST(LineStorePaging, PackingStopsSoundlyAtALostNeighbour)
{
    const struct { const char *what; bool deadRecordsFirst; DWORD lostNeighbourOf; } cases[] = {
        {"dead records before", true, 1}, {"eight bytes of slack before", false, 2}};
    for (const auto &c : cases) {
        OpenLineStore(kSmallPage, 8);
        std::vector<std::string> lines = NumberedLines(3000, 40);
        ASSERT_TRUE(LoadLines(lines));
        if (c.deadRecordsFirst) {
            ASSERT_EQ(DeleteLine(1), 1);
            ASSERT_EQ(DeleteLine(1), 1);
            lines.erase(lines.begin(), lines.begin() + 2);
        } else {
            lines[0].resize(32);  // capacity 40 stays: 8 bytes to pack
            SetNodeText(LoadLineNode(1), lines[0]);
            ASSERT_EQ(FreeAllLineData(), 1);
        }
        DWORD neighbour = c.lostNeighbourOf + 1;
        lines[neighbour - 1] = std::string(40, 'm');
        // The resize writes a new record at the end of the store, which takes the neighbour out of
        // page 0 while the line keeps its place in the chain.
        ASSERT_NE(ResizeOneLineTmpCache(LineOffset(neighbour), (const BYTE *)lines[neighbour - 1].data(), 40), 0u);
        // A record of "tail" and its break takes 24 bytes, 1,364 to a page, so 12,000 of them
        // spread over more pages than the 8 in memory.
        for (int i = 0; i < 12000; i++)  // nine pages more: the walk below ends far from the neighbour's
            ASSERT_NE(InsertLine(AppData.lineCount + 1, "tail\r\n"), 0u);
        ASSERT_EQ(ChainTexts().size(), AppData.lineCount);  // its page is paged out
        // Page 0 must be brought back into memory before the work file is closed, or it would be
        // lost too.
        BYTE *page = GetTmpCachePage(1, 0, 0);
        ASSERT_EQ(DestroyTmpFile(), 1);
        ASSERT_EQ(GetTmpCacheLine(LineOffset(neighbour)), nullptr) << c.what;
        DWORD free = ((TMPCACHE_PAGEHEAD *)page)->freeSize;
        // The 0 tells that packing stopped part way. No room is gained by it, so the free size
        // must be what it was.
        EXPECT_EQ(MargeTmpCachePage(page, page), 0) << c.what;
        char why[256] = "";
        EXPECT_EQ(CheckTmpCachePage(0, why, sizeof(why)), 1) << c.what << ": " << why;
        EXPECT_EQ(((TMPCACHE_PAGEHEAD *)page)->freeSize, free) << c.what;
        for (DWORD line = 1; line <= c.lostNeighbourOf; line++)
            EXPECT_EQ(RecordText(LineOffset(line)), lines[line - 1]) << c.what;
        CloseLineStore();
    }
}

// ---- Index upkeep ----

TEST_F(LineStore, InsertingBelowTheLastEntryAddsOneWhenTheGapPassesAHundred)
{
    ASSERT_TRUE(LoadLines(NumberedLines(250, 20)));
    while (AppData.lineCount < 301) {
        ASSERT_NE(InsertLine(250, "inserted\r\n"), 0u);
        ASSERT_EQ(TmpOffsetMng.count, 3u);
    }
    ASSERT_NE(InsertLine(250, "inserted\r\n"), 0u);
    ASSERT_EQ(TmpOffsetMng.count, 4u);
    EXPECT_EQ(TmpOffsetMng.array[3].lineNo, 251u);
    EXPECT_EQ(TmpOffsetMng.array[3].surroundValid, 0);
    EXPECT_STORE_SOUND();
}

TEST_F(LineStore, DeletingThinsCloseSampleEntriesButKeepsMarkedOnes)
{
    for (int marked = 0; marked < 2; marked++) {
        ASSERT_TRUE(LoadLines(NumberedLines(250, 20)));
        TmpOffsetMng.array[1].bookmarkNo = (BYTE)marked;
        for (int i = 0; i < 51; i++)
            ASSERT_EQ(DeleteLine(102), 1);  // entries 1, 101, 150
        for (int i = 0; i < 49; i++)
            ASSERT_EQ(DeleteLine(2), 1);    // entries 1, 52, 101: 51 + 49 lines apart
        ASSERT_EQ(TmpOffsetMng.count, 3u);
        ASSERT_EQ(DeleteLine(2), 1);        // 50 + 49 < 100 lines between its neighbours
        EXPECT_EQ(TmpOffsetMng.count, marked ? 3u : 2u);
        EXPECT_STORE_SOUND();
    }
}

TEST_F(LineStore, DeletingLineOneTakesOverLineTwosRecordAndBookmark)
{
    ASSERT_TRUE(LoadLines(NumberedLines(250, 20)));
    ASSERT_EQ(ResizeTmpOffset(1), 1);
    TMPOFFSET *e = TmpOffsetMng.array;
    memmove(&e[2], &e[1], (TmpOffsetMng.count - 1) * sizeof(TMPOFFSET));
    e[1] = TMPOFFSET{2, LineOffset(2), 0, 0, 7, 0, 0};
    DWORD second = e[1].cacheOffset;
    ASSERT_EQ(DeleteLine(1), 1);
    ASSERT_EQ(TmpOffsetMng.count, 3u);
    EXPECT_EQ(e[0].lineNo, 1u);
    EXPECT_EQ(e[0].cacheOffset, second);
    EXPECT_EQ(e[0].bookmarkNo, 7);
    EXPECT_EQ(e[1].lineNo, 100u);
    EXPECT_STORE_SOUND();
}

// A line insert or delete anywhere forgets the remembered lookup, so no
// stale line number can survive a renumbering.
TEST_F(LineStore, RememberedLookupIsForgottenOnInsertionsAndDeletions)
{
    ASSERT_TRUE(LoadLines(NumberedLines(300, 20)));
    ASSERT_NE(GetLineTmpCacheOffset(150, NULL), 0u);
    EXPECT_EQ(AppData.lastLookupLine, 150u);
    ASSERT_NE(InsertLine(10, "above\r\n"), 0u);
    EXPECT_EQ(AppData.lastLookupOffset, 0u);
    EXPECT_EQ(GetLineTmpCacheOffset(151, NULL), LineOffset(151));
    ASSERT_EQ(DeleteLine(290), 1);
    EXPECT_EQ(AppData.lastLookupOffset, 0u);
    EXPECT_STORE_SOUND();
}

// ---- Splitting loaded lines ----

TEST_F(LineStore, SplittingALineKeepsItsRecordForTheSecondPart)
{
    ASSERT_TRUE(LoadLines({"abcdef\r\n", "xyz"}));
    LINEDATA_STRC *node = LoadLineNode(1);
    DWORD old = node->cacheOffset;
    LINEDATA_STRC *added = DivideOneLineTmpCache(node, 4, NULL, node, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->cacheOffset, old);
    EXPECT_EQ(added->lineNo, 2u);
    EXPECT_EQ(AppData.lineCount, 3u);
    EXPECT_EQ(MemData.lineWindow[0][1], added);
    EXPECT_EQ(TpAllCacheMng.headOffset, node->cacheOffset);
    EXPECT_EQ(TmpOffsetMng.array[0].cacheOffset, node->cacheOffset);
    ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
    EXPECT_EQ(ChainTexts(), (std::vector<std::string>{"abc", "def\r\n", "xyz"}));
    // the node's line takes a new text, its old text goes below
    ASSERT_EQ(InsertTextLineBefore(NULL, added, 5, (const BYTE *)"new\r\n", 0), 1);
    ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
    EXPECT_EQ(ChainTexts(), (std::vector<std::string>{"abc", "new\r\n", "def\r\n", "xyz"}));
    EXPECT_STORE_SOUND();
}

// Asked to widen, a line put in front raises the widest line the panes
// scroll to; otherwise nothing is measured.
TEST_F(LineStore, ALinePutInFrontWidensTheViewOnlyWhenAsked)
{
    ASSERT_TRUE(LoadLines({"a\r\n", "b"}));
    LINEDATA_STRC *node = LoadLinkedNodes(1, 2);
    SetLineWindow(0, node, 0);
    AppData.defaultPointSize = 10;
    ASSERT_EQ(CreateEditFonts(), 1);
    // With a width of 0 the later bound of 200 characters would be 0 as well and prove nothing.
    ASSERT_GT(AppData.halfCharWidth, 0);
    std::string wide = std::string(200, 'w') + "\r\n";
    for (int widen = 0; widen <= 1; widen++) {
        AppData.widestLine = 0;
        ASSERT_EQ(InsertTextLineBefore(NULL, node, (int)wide.size(), (const BYTE *)wide.data(), widen), 1);
        if (widen) {
            EXPECT_GE(AppData.widestLine, 200 * AppData.halfCharWidth);
        } else {
            EXPECT_EQ(AppData.widestLine, 0);
        }
    }
    DeleteEditFonts();
    EXPECT_STORE_SOUND();
}

TEST_F(LineStore, SplittingInAFullWindowReleasesItsLastNode)
{
    std::vector<std::string> lines = NumberedLines(450, 20);
    ASSERT_TRUE(LoadLines(lines));
    LINEDATA_STRC *first = LoadLinkedNodes(1, 400);
    SetLineWindow(0, first, 0);
    ASSERT_EQ(AppData.lineNodeCount, 400u);
    LINEDATA_STRC *tenth = MemData.lineWindow[0][9];
    ASSERT_EQ(InsertTextLineBefore(NULL, tenth, 7, (const BYTE *)"tenth\r\n", 0), 1);
    EXPECT_EQ(AppData.lineNodeCount, 400u);
    EXPECT_EQ(MemData.lineWindow[0][399]->lineNo, 400u);
    EXPECT_EQ(MemData.lineWindow[0][399]->next, nullptr);
    ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
    lines.insert(lines.begin() + 9, "tenth\r\n");
    EXPECT_EQ(ChainTexts(), lines);
    EXPECT_STORE_SOUND();
}

TEST_F(LineStore, SplittingWithAGivenRecordLinksIt)
{
    ASSERT_TRUE(LoadLines({"one\r\n", "two\r\n", "three"}));
    LINEDATA_STRC *node = LoadLineNode(2);
    // a record made for the split line's new text, not linked yet
    DWORD given = CreateOneLineTmpCache3((const BYTE *)"t", 1, 0, 0, LineOffset(1), node->cacheOffset);
    ASSERT_NE(given, 0u);
    ASSERT_EQ(LinkTmpCacheLines(LineOffset(1), node->cacheOffset), 1);
    ASSERT_NE(DivideOneLineTmpCache(node, 2, NULL, node, given), nullptr);
    EXPECT_EQ(node->cacheOffset, given);
    ASSERT_EQ(WriteBackLineListToTmpCache(), 1);
    EXPECT_EQ(ChainTexts(), (std::vector<std::string>{"one\r\n", "t", "wo\r\n", "three"}));
    EXPECT_STORE_SOUND();
}

// ---- Failures leave the store as it was ----

TEST_F(LineStore, NoNewPageWhileReadingStopsTheReadWithItsBox)
{
    std::vector<std::string> lines = {std::string(15360, 'a'), std::string(15360, 'b')};
    ASSERT_TRUE(LoadLines(lines));
    // The two lines leave 2,000 bytes, so a third of the same length needs a new page, which the
    // hook then refuses.
    StoreSnapshot before = TakeSnapshot();
    FailNextNewPage();
    EXPECT_EQ(CreateOneLineTmpCache((const BYTE *)std::string(15360, 'c').data(), 15360, 3), 0);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage, kNoPageWhileReading);
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONERROR));
    ExpectSameStore(before, TakeSnapshot());
    EXPECT_STORE_SOUND();
}

TEST_F(LineStore, FailedWritesBetweenRecordsLeaveTheStore)
{
    std::vector<std::string> model = NumberedLines(20, 30);
    ASSERT_TRUE(LoadLines(model));
    // With the append page full, even a 3-byte record needs a new page, so the three attempts
    // below all reach the refused request.
    FillAppendPage(model);
    DWORD fifth = LineOffset(5);
    const BYTE *text = (const BYTE *)"x\r\n";
    struct { const char *what; std::function<bool()> attempt; } cases[] = {
        {"insert", [&] { return CreateOneLineTmpCache3(text, 3, 0, 0, LineOffset(4), fifth) == 0; }},
        {"resize", [&] { return ResizeOneLineTmpCache(fifth, text, 3) == 0; }},
        {"split", [&] {
             LINEDATA_STRC *node = LoadLineNode(5);
             // A refused split must also leave the loaded node whole: 30 bytes long and alone in
             // the window. The nodes are then freed so that the next attempt starts without any.
             bool failed = DivideOneLineTmpCache(node, 10, NULL, node, 0) == nullptr && node->length == 30 &&
                           AppData.lineNodeCount == 1 && MemData.lineWindow[0][1] == nullptr;
             FreeAllLineData();
             return failed;
         }},
    };
    for (auto &c : cases) {
        StoreSnapshot before = TakeSnapshot();
        FailNextNewPage();
        EXPECT_TRUE(c.attempt()) << c.what;
        EXPECT_EQ(g_testHooks.messageCount, 1) << c.what;
        EXPECT_STREQ(g_testHooks.lastMessage, kNoPageBetweenRecords) << c.what;
        ExpectSameStore(before, TakeSnapshot());
        EXPECT_EQ(RecordText(fifth), model[4]) << c.what;
    }
    EXPECT_STORE_SOUND();
}

TEST_F(LineStore, NoFirstPageAsksWhetherToGoOn)
{
    // CANCEL gives up after the one refused request. OK asks again, and the second request
    // succeeds because the hook refuses a single number.
    const struct { int answer, result, requests; } cases[] = {{IDCANCEL, 0, 1}, {IDOK, 1, 2}};
    for (const auto &c : cases) {
        ASSERT_EQ(ResetDocumentStore(), 1);
        g_testHooks.messageAnswer = c.answer;
        int before = g_testHooks.newPageRequests;
        FailNextNewPage();
        EXPECT_EQ(InitFirstTmpCachePage(1), c.result);
        EXPECT_EQ(g_testHooks.newPageRequests - before, c.requests);
        EXPECT_STREQ(g_testHooks.lastMessage,
                     "デフォルトメモリの確保に失敗しました。\n著しくパフォーマンスが低下する可能性がありますがこのまま続けることも可能です。\n"
                     "どうしますか？（OK = 続行、CANCEL = 中止)");
        EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_OKCANCEL | MB_TOPMOST | MB_ICONERROR));
    }
    ASSERT_EQ(CreateOneLineTmpCache((const BYTE *)"x", 1, 1), 1);
    AppData.lineCount = 1;
    EXPECT_EQ(ChainTexts(), std::vector<std::string>{"x"});
    // The answer is kept in a global, so it is put back to 0 for the tests that follow.
    g_testHooks.messageAnswer = 0;
}

TEST_F(LineStore, WorkFileThatCannotBeClosedIsReported)
{
    // The value is no open handle, so closing it fails and the box appears. The open flag is
    // cleared all the same, which is why the second call finds nothing to close and returns 1.
    TmpFile.hTmpFile = (HANDLE)(UINT_PTR)0x7FFF0;
    TmpFile.tmpFileOpen = 1;
    EXPECT_EQ(DestroyTmpFile(), 0);
    EXPECT_EQ(TmpFile.tmpFileOpen, 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "テンポラリファイルの解放に失敗しました。\nDestroyTmpFile関数");
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    EXPECT_EQ(DestroyTmpFile(), 1);  // nothing left to close
}
