// Line numbers on a document of 1,600,000 lines: 10^6 random line-to-record
// lookups through the index (GetLineTmpCacheOffset), beside a binary search
// of the same line numbers over a plain sorted array of all the offsets; a
// scroll of pane 0's window from top to bottom in 66-line steps
// (MoveLineWindow), beside a memcpy of the bytes of the lines that enter;
// and 20,000 lines deleted near the top inside an index block, beside the
// same deletion line by line. Each figure is printed with its anchor,
// measured in the same run, as a ratio. The lines are short, so the whole
// cache stays within its default 64 MB in memory.
#include <stdio.h>
#include <string.h>
#include "bench_store.h"

namespace {

const DWORD kLines = QN_MAX_LINE_COUNT;
const DWORD kLookups = 1000000;
const DWORD kScrollStep = 66;
const DWORD kDeleted = 20000;

// A new document of kLines lines "line 0000001\r\n" ...; the bytes of all
// lines go to text (kLines * 14 bytes) for the scroll's anchor.
int LoadDocument(BYTE *text)
{
    if (!ResetDocumentStore() || !InitFirstTmpCachePage(0))
        return 0;
    for (DWORD i = 0; i < kLines; i++) {
        char line[16];
        _snprintf(line, sizeof(line), "line %07lu\r\n", (unsigned long)(i + 1));
        memcpy(text + (size_t)i * 14, line, 14);
        if (!CreateOneLineTmpCache((const BYTE *)line, 14, i + 1))
            return 0;
        AppData.lineCount = i + 1;
    }
    return 1;
}

// Every line's record, head to tail.
int WalkOffsets(DWORD *offsets)
{
    DWORD n = 0;
    for (DWORD offset = TpAllCacheMng.headOffset; offset && n < kLines; n++) {
        offsets[n] = offset;
        const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offset);
        offset = r ? r->nextOffset : 0;
    }
    return n == kLines;
}

// The anchor's lookup: the record of a line from a plain sorted array of
// (line, offset) pairs, by binary search.
DWORD SearchSorted(const DWORD *lines, const DWORD *offsets, DWORD count, DWORD line)
{
    DWORD lo = 0, hi = count;
    while (lo < hi) {
        DWORD mid = lo + (hi - lo) / 2;
        if (lines[mid] < line)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count ? offsets[lo] : 0;
}

int BenchLookups(const DWORD *offsets, DWORD *lines, DWORD *queries, DWORD *found)
{
    DWORD seed = 12345;
    for (DWORD i = 0; i < kLookups; i++) {
        seed = seed * 1103515245u + 12345u;
        queries[i] = 1 + (seed >> 4) % kLines;
    }
    for (DWORD i = 0; i < kLines; i++)
        lines[i] = i + 1;
    double t0 = Now();
    DWORD sum = 0;
    for (DWORD i = 0; i < kLookups; i++)
        sum += SearchSorted(lines, offsets, kLines, queries[i]);
    double anchor = Now() - t0;
    t0 = Now();
    for (DWORD i = 0; i < kLookups; i++)
        found[i] = GetLineTmpCacheOffset(queries[i], NULL);
    double lookups = Now() - t0;
    for (DWORD i = 0; i < kLookups; i++) {
        if (found[i] != offsets[queries[i] - 1]) {
            printf("bench_lineindex: line %lu resolved to another record\n", (unsigned long)queries[i]);
            return 0;
        }
    }
    printf("%lu random lookups: %.3f s (%.2f us each); binary search of a sorted array %.3f s (sum %lu); ratio %.1f\n",
           (unsigned long)kLookups, lookups, lookups * 1e6 / kLookups, anchor, (unsigned long)sum, lookups / anchor);
    return 1;
}

int BenchScroll(const BYTE *text, BYTE *copy)
{
    DWORD steps = 0;
    double t0 = Now();
    for (DWORD first = 1; first + QN_LINE_WINDOW_SIZE - 1 <= kLines; first += kScrollStep, steps++) {
        if (MoveLineWindow(0, first) == 0) {
            printf("bench_lineindex: the window could not move to line %lu\n", (unsigned long)first);
            return 0;
        }
    }
    double scroll = Now() - t0;
    const LINEDATA_STRC *last = MemData.lineWindow[0][QN_LINE_WINDOW_SIZE - 1];
    if (!last || memcmp(last->str, text + (size_t)(last->lineNo - 1) * 14, 14) != 0) {
        printf("bench_lineindex: the window's last line is not the document's\n");
        return 0;
    }
    /* the anchor copies the bytes of the lines that entered, step by step */
    t0 = Now();
    for (DWORD first = 1; first + QN_LINE_WINDOW_SIZE - 1 <= kLines; first += kScrollStep)
        memcpy(copy, text + (size_t)(first - 1) * 14, kScrollStep * 14);
    double anchor = Now() - t0;
    printf("scroll in %lu steps of %lu lines: %.3f s (%.1f us a step); memcpy of the entering lines %.4f s; "
           "ratio %.0f\n",
           (unsigned long)steps, (unsigned long)kScrollStep, scroll, scroll * 1e6 / steps, anchor, scroll / anchor);
    return FreeAllLineData();
}

// kDeleted lines from line 2 on, through their records, inside a block or not.
double DeleteNearTheTop(int inBlock)
{
    double t0 = Now();
    DWORD offset = GetLineTmpCacheOffset(2, NULL);
    if (inBlock)
        BeginTmpOffsetBlock();
    for (DWORD i = 0; i < kDeleted && offset; i++) {
        const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offset);
        DWORD next = r ? r->nextOffset : 0;
        LINEDATA_STRC transient = {};
        transient.lineNo = 2;
        transient.cacheOffset = offset;
        if (!DeleteOneLineTmpCache(&transient))
            return -1;
        AppData.lineCount--;
        offset = next;
    }
    if (inBlock)
        EndTmpOffsetBlock();
    return Now() - t0;
}

int BenchBlock(BYTE *text)
{
    double lineByLine = DeleteNearTheTop(0);
    TMPOFFSET *after = (TMPOFFSET *)VirtualAlloc(NULL, (TmpOffsetMng.count + 1) * sizeof(TMPOFFSET), MEM_COMMIT,
                                                 PAGE_READWRITE);
    DWORD count = TmpOffsetMng.count;
    if (!after || lineByLine < 0)
        return 0;
    memcpy(after, TmpOffsetMng.array, (count + 1) * sizeof(TMPOFFSET));
    if (!LoadDocument(text))
        return 0;
    double block = DeleteNearTheTop(1);
    int same = block >= 0 && TmpOffsetMng.count == count &&
               memcmp(after, TmpOffsetMng.array, (count + 1) * sizeof(TMPOFFSET)) == 0;
    VirtualFree(after, 0, MEM_RELEASE);
    if (!same) {
        printf("bench_lineindex: the block left another index than line by line\n");
        return 0;
    }
    printf("%lu lines deleted near the top: in a block %.3f s; line by line %.3f s; ratio %.2f\n",
           (unsigned long)kDeleted, block, lineByLine, block / lineByLine);
    return 1;
}

}  // namespace

int main()
{
    size_t textBytes = (size_t)kLines * 14;
    BYTE *text = (BYTE *)VirtualAlloc(NULL, textBytes, MEM_COMMIT, PAGE_READWRITE);
    BYTE *copy = (BYTE *)VirtualAlloc(NULL, kScrollStep * 14, MEM_COMMIT, PAGE_READWRITE);
    DWORD *offsets = (DWORD *)VirtualAlloc(NULL, kLines * sizeof(DWORD), MEM_COMMIT, PAGE_READWRITE);
    DWORD *lines = (DWORD *)VirtualAlloc(NULL, kLines * sizeof(DWORD), MEM_COMMIT, PAGE_READWRITE);
    DWORD *queries = (DWORD *)VirtualAlloc(NULL, kLookups * sizeof(DWORD), MEM_COMMIT, PAGE_READWRITE);
    DWORD *found = (DWORD *)VirtualAlloc(NULL, kLookups * sizeof(DWORD), MEM_COMMIT, PAGE_READWRITE);
    if (!text || !copy || !offsets || !lines || !queries || !found || !OpenBenchStore() || !CreateLineDataHeap() || !CreateLineStrHeap() || !LoadDocument(text) ||
        !WalkOffsets(offsets)) {
        printf("bench_lineindex: set-up failed\n");
        return 1;
    }
    printf("line index: %lu lines, %lu entries\n", (unsigned long)AppData.lineCount,
           (unsigned long)TmpOffsetMng.count);
    int ok = BenchLookups(offsets, lines, queries, found) && BenchScroll(text, copy) && BenchBlock(text);
    FreeAllLineData();
    DeleteTmpCacheAll();
    DestroyTmpFile();
    DestroyLineDataHeap();
    DestroyTmpOffsetArray();
    return ok ? 0 : 1;
}
