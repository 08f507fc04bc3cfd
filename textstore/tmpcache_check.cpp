/* Invariants of the line store, checked by the tests after each step of a
   model test: the chain, the page accounting, the page lists (every
   half-free page a merge candidate), the index and the window nodes
   against the records. Test build only; it reads the
   store and never changes it (it does page pages in). */
#ifdef QN_TEST_BUILD
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"

// Recomputes the store's bookkeeping from the records themselves and stops at the first
// disagreement. CheckTmpCacheInvariants allocates three tables and hands them to CheckAll, which
// walks the pages, then the chain, and compares the live bytes both walks found on each page. The
// chain walk also fills the table of record offsets by line, which CheckIndex and CheckNodes rely
// on, so it has to succeed before they run. Failures go through Fault, which formats the reason
// into the caller's buffer and returns 0, so a check can report and fail in one statement; on
// success the buffer is left untouched.
static int Fault(char *why, int size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(why, (size_t)size, format, args);
    va_end(args);
    // _vsnprintf writes no NUL when the text is cut (negative result) or fills the buffer exactly:
    // 8 characters into size 8 return 8. Both cases need the last byte set by hand.
    if (n < 0 || n >= size)
        why[size - 1] = 0;
    return 0;
}

// The append page is told apart because its end and free size are taken from TpAllCacheMng, not
// from its page head. Without a page pointer no base matches, whatever appendPage holds.
static int IsAppendPage(DWORD base)
{
    return TpAllCacheMng.appendPagePtr && base == TpAllCacheMng.appendPage;
}

// Looks at the first count entries only, so a caller can pass its own index to search just the
// entries before it.
static int IsListed(const DWORD *list, DWORD count, DWORD base)
{
    for (DWORD i = 0; i < count; i++) {
        if (list[i] == base)
            return 1;
    }
    return 0;
}

/* Walks a page's records; *live gets the bytes of its live records. */
static int WalkPage(DWORD base, DWORD *live, char *why, int size)
{
    TMPCACHE_STATS stats;
    GetTmpCacheStats(&stats);
    DWORD pageSize = stats.pageSize, room = pageSize - QN_PAGE_HEAD_SIZE;
    BYTE *page = GetTmpCachePage(1, base, 0);
    if (!page)
        return Fault(why, size, "page %lu cannot be had", base);
    const TMPCACHE_PAGEHEAD *head = (const TMPCACHE_PAGEHEAD *)page;
    int append = IsAppendPage(base);
    // CreateOneLineTmpCache moves appendOffset and appendFree in TpAllCacheMng without touching
    // the page head, so for the append page the head's values can't be used here.
    DWORD limit = append ? TpAllCacheMng.appendOffset : head->appendOffset;
    DWORD free = append ? TpAllCacheMng.appendFree : head->freeSize;
    // The lower bound is tested before the subtraction, which is unsigned and would wrap if limit
    // lay below base.
    if (head->baseOffset != base || limit < base + QN_PAGE_HEAD_SIZE || limit - base > pageSize)
        return Fault(why, size, "page %lu: head base %lu append %lu", base, head->baseOffset, limit);
    *live = 0;
    DWORD pos = QN_PAGE_HEAD_SIZE;
    while (pos < limit - base) {
        const TMPCACHE_LINEHEAD *r = (const TMPCACHE_LINEHEAD *)(page + pos);
        // A record has to end at or before the limit, so the walk can finish only exactly on it.
        // Each step advances by at least the head size, so even a record of capacity 0 can't stall
        // the loop.
        if (r->capacity % 8 || r->length > r->capacity || pos + QN_LINE_HEAD_SIZE + r->capacity > limit - base)
            return Fault(why, size, "record %lu: length %u capacity %u", base + pos, r->length, r->capacity);
        if (!(r->flags & TMPLINE_DEAD))
            *live += QN_LINE_HEAD_SIZE + r->capacity;
        pos += QN_LINE_HEAD_SIZE + r->capacity;
    }
    // Dead records count as free space although they still occupy the page. With a room of 1000
    // and records of 300 live and 200 dead bytes, free has to be 700.
    if (*live + free != room)
        return Fault(why, size, "page %lu: live %lu + free %lu != %lu", base, *live, free, room);
    if (!append && ((head->flags & TMPPAGE_EMPTY) != 0) != (*live == 0))
        return Fault(why, size, "page %lu: empty bit %d with %lu live bytes", base, head->flags & TMPPAGE_EMPTY,
                     *live);
    return 1;
}

// Checks one page by itself, without the chain or the lists; the live byte count is dropped.
int CheckTmpCachePage(DWORD baseOffset, char *why, int size)
{
    DWORD live;
    return WalkPage(baseOffset, &live, why, size);
}

static int CheckLists(char *why, int size)
{
    TMPCACHE_STATS stats;
    GetTmpCacheStats(&stats);
    DWORD room = stats.pageSize - QN_PAGE_HEAD_SIZE;
    // The slot after the last candidate has to hold the end mark, and mergePending has to be
    // exactly 1 from two candidates on and 0 below that.
    DWORD listed = MargeData.mergeCount;
    if (listed > QN_MERGE_SLOTS || (listed < QN_MERGE_SLOTS && MargeData.mergePages[listed] != 0xFFFFFFFFu) ||
        MargeData.mergePending != (listed >= 2))
        return Fault(why, size, "merge list: %lu pages, pending %lu", listed, MargeData.mergePending);
    /* a half-free page waits only while the list is full */
    for (DWORD i = 0; listed < QN_MERGE_SLOTS && i < stats.pageCount; i++) {
        DWORD base = i * stats.pageSize;
        const TMPCACHE_PAGEHEAD *head = (const TMPCACHE_PAGEHEAD *)GetTmpCachePage(1, base, 0);
        if (head && !IsAppendPage(base) && !(head->flags & TMPPAGE_EMPTY) && head->freeSize >= room / 2 &&
            !IsListed(MargeData.mergePages, listed, base))
            return Fault(why, size, "half-free page %lu (%lu free) is no merge candidate", base, head->freeSize);
    }
    for (DWORD i = 0; i < MargeData.mergeCount; i++) {
        DWORD base = MargeData.mergePages[i];
        const TMPCACHE_PAGEHEAD *head = (const TMPCACHE_PAGEHEAD *)GetTmpCachePage(1, base, 0);
        // Searching only the i entries before this one finds duplicates: in a list A, B, A the
        // third entry meets the first.
        if (!head || IsAppendPage(base) || (head->flags & TMPPAGE_EMPTY) || head->freeSize < room / 2 ||
            IsListed(MargeData.mergePages, i, base))
            return Fault(why, size, "merge candidate %lu is no half-free page", base);
    }
    for (DWORD i = 0; i < EmptyPageData.emptyCount; i++) {
        DWORD base = EmptyPageData.emptyPages[i];
        const TMPCACHE_PAGEHEAD *head = (const TMPCACHE_PAGEHEAD *)GetTmpCachePage(1, base, 0);
        if (!head || IsAppendPage(base) || !(head->flags & TMPPAGE_EMPTY) || IsListed(MargeData.mergePages,
                                                                                     MargeData.mergeCount, base))
            return Fault(why, size, "free page %lu is not empty or still listed", base);
    }
    return 1;
}

/* The chain head to tail: offsets[i] gets line i + 1's record and each
   page's live bytes are added to chainLive. */
static int WalkChain(DWORD *offsets, DWORD *chainLive, DWORD pageSize, char *why, int size)
{
    DWORD prev = 0, offset = TpAllCacheMng.headOffset, n = 0;
    while (offset) {
        // Tested before offsets is written, this keeps the table within lineCount entries and also
        // ends a chain that loops back on itself.
        if (n >= AppData.lineCount)
            return Fault(why, size, "chain longer than %lu lines", AppData.lineCount);
        const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offset);
        if (!r || (r->flags & TMPLINE_DEAD) || r->prevOffset != prev)
            return Fault(why, size, "line %lu record %lu: missing, dead or prev %lu != %lu", n + 1, offset,
                         r ? r->prevOffset : 0, prev);
        offsets[n++] = offset;
        // Page bases are multiples of the page size, so the division gives the page's index: with
        // pages of 65536 bytes, offset 70000 counts towards page 1.
        chainLive[offset / pageSize] += QN_LINE_HEAD_SIZE + r->capacity;
        prev = offset;
        offset = r->nextOffset;
    }
    // For a store without lines both head and tail have to be 0.
    if (n != AppData.lineCount || prev != TpAllCacheMng.tailOffset)
        return Fault(why, size, "chain of %lu lines ends at %lu; %lu lines, tail %lu", n, prev, AppData.lineCount,
                     TpAllCacheMng.tailOffset);
    return 1;
}

static int CheckIndex(const DWORD *offsets, char *why, int size)
{
    const TMPOFFSET *e = TmpOffsetMng.array;
    DWORD count = TmpOffsetMng.count;
    // The entry after the last one is a terminator with line number 0, and it is included in
    // commitCount.
    if (TmpOffsetMng.commitCount != count + 1 || e[count].lineNo != 0 || (count > 0 && e[0].lineNo != 1))
        return Fault(why, size, "index: %lu entries, %lu committed", count, TmpOffsetMng.commitCount);
    for (DWORD i = 0; i < count; i++) {
        if ((i > 0 && e[i].lineNo <= e[i - 1].lineNo) || e[i].lineNo > AppData.lineCount ||
            e[i].cacheOffset != offsets[e[i].lineNo - 1])
            return Fault(why, size, "index entry %lu: line %lu offset %lu", i, e[i].lineNo, e[i].cacheOffset);
    }
    // A remembered offset of 0 means there is no lookup to check.
    if (AppData.lastLookupOffset &&
        (AppData.lastLookupLine == 0 || AppData.lastLookupLine > AppData.lineCount ||
         offsets[AppData.lastLookupLine - 1] != AppData.lastLookupOffset))
        return Fault(why, size, "remembered lookup: line %lu offset %lu", AppData.lastLookupLine,
                     AppData.lastLookupOffset);
    return 1;
}

static int CheckNodes(const DWORD *offsets, char *why, int size)
{
    int panes = AppData.splitMode ? QN_PANE_COUNT : 1;
    for (int pane = 0; pane < panes; pane++) {
        for (int slot = 0; slot < QN_LINE_WINDOW_SIZE; slot++) {
            const LINEDATA_STRC *node = MemData.lineWindow[pane][slot];
            if (!node)
                continue;
            // Modified nodes are held to this too: their text may be ahead of the record, but
            // their line number and offset have to agree with the chain.
            if (node->lineNo == 0 || node->lineNo > AppData.lineCount || offsets[node->lineNo - 1] != node->cacheOffset)
                return Fault(why, size, "node of line %lu holds %lu", node->lineNo, node->cacheOffset);
            const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(node->cacheOffset);
            // The text is compared only for nodes without LINEDATA_MODIFIED, and the lengths
            // first, so memcmp stays within the record's text.
            if (!r || (!(node->flags & LINEDATA_MODIFIED) &&
                (r->length != node->length || memcmp(r + 1, node->str, node->length) != 0)))
                return Fault(why, size, "unmodified node of line %lu differs from its record", node->lineNo);
        }
    }
    return 1;
}

static int CheckAll(DWORD *offsets, DWORD *pageLive, DWORD *chainLive, const TMPCACHE_STATS *stats, char *why,
                    int size)
{
    // Code that pins pages puts the former values back before it returns, as
    // CreateOneLineTmpCache3 does, so between operations both pins are expected to be free.
    if (TpAllCacheMng.pinnedPage != QN_NO_PIN || TpAllCacheMng.pinnedPage2 != QN_NO_PIN)
        return Fault(why, size, "a pin is left: %lu %lu", TpAllCacheMng.pinnedPage, TpAllCacheMng.pinnedPage2);
    for (DWORD i = 0; i < stats->pageCount; i++) {
        if (!WalkPage(i * stats->pageSize, &pageLive[i], why, size))
            return 0;
    }
    if (!WalkChain(offsets, chainLive, stats->pageSize, why, size))
        return 0;
    for (DWORD i = 0; i < stats->pageCount; i++) {
        // Finds live records the chain doesn't reach: 480 live bytes on a page with 400 in the
        // chain leave 80 bytes that belong to no line.
        if (pageLive[i] != chainLive[i])
            return Fault(why, size, "page %lu: %lu live bytes, %lu in the chain", i, pageLive[i], chainLive[i]);
    }
    int differing = VerifyTmpCacheCleanPages();
    if (differing != 0)
        return Fault(why, size, "%d clean pages differ from their work-file copies", differing);
    return CheckLists(why, size) && CheckIndex(offsets, why, size) && CheckNodes(offsets, why, size);
}

int CheckTmpCacheInvariants(char *why, int size)
{
    TMPCACHE_STATS stats;
    GetTmpCacheStats(&stats);
    HANDLE heap = GetProcessHeap();
    // Not zeroed, because WalkChain either fills an entry for every line or fails before the table
    // is read. chainLive does need zeros, as its sums are added up in place.
    DWORD *offsets = (DWORD *)HeapAlloc(heap, 0, (AppData.lineCount + 1) * sizeof(DWORD));
    DWORD *pageLive = (DWORD *)HeapAlloc(heap, HEAP_ZERO_MEMORY, (stats.pageCount + 1) * sizeof(DWORD));
    DWORD *chainLive = (DWORD *)HeapAlloc(heap, HEAP_ZERO_MEMORY, (stats.pageCount + 1) * sizeof(DWORD));
    int ok = offsets && pageLive && chainLive ? CheckAll(offsets, pageLive, chainLive, &stats, why, size)
                                              : Fault(why, size, "no memory for the check");
    HeapFree(heap, 0, offsets);
    HeapFree(heap, 0, pageLive);
    HeapFree(heap, 0, chainLive);
    return ok;
}
#endif
