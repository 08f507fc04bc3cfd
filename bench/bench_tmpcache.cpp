// Reading a large file into the line cache and walking it back: 1,600,000
// lines of 62 bytes (60 characters and CR LF, about 100 MB) are appended
// through CreateOneLineTmpCache, then every record is read head to tail and
// its text copied out. The figure is printed beside a plain memcpy of the
// same bytes measured in the same run, as a ratio. The cache keeps its
// default 64 MB in memory, so about half the pages go through the work file.
#include <stdio.h>
#include <string.h>
#include "bench_store.h"

namespace {

const DWORD kLines = QN_MAX_LINE_COUNT;
const DWORD kLineLength = 62;
const size_t kBytes = (size_t)kLines * kLineLength;

void FillLines(BYTE *text)
{
    for (DWORD i = 0; i < kLines; i++) {
        BYTE *line = text + (size_t)i * kLineLength;
        for (DWORD k = 0; k < kLineLength - 2; k++)
            line[k] = (BYTE)('!' + (i * 7 + k) % 90);
        line[kLineLength - 2] = '\r';
        line[kLineLength - 1] = '\n';
    }
}

int AppendLines(const BYTE *text)
{
    for (DWORD i = 0; i < kLines; i++) {
        if (!CreateOneLineTmpCache(text + (size_t)i * kLineLength, kLineLength, i + 1))
            return 0;
    }
    AppData.lineCount = kLines;
    return 1;
}

// Copies every record's text out in chain order; returns the bytes copied.
size_t WalkLines(BYTE *out)
{
    size_t at = 0;
    for (DWORD offset = TpAllCacheMng.headOffset; offset;) {
        const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offset);
        if (!r || at + r->length > kBytes)
            return 0;
        memcpy(out + at, r + 1, r->length);
        at += r->length;
        offset = r->nextOffset;
    }
    return at;
}

}  // namespace

int main()
{
    BYTE *text = (BYTE *)VirtualAlloc(NULL, kBytes, MEM_COMMIT, PAGE_READWRITE);
    BYTE *out = (BYTE *)VirtualAlloc(NULL, kBytes, MEM_COMMIT, PAGE_READWRITE);
    if (!text || !out || !OpenBenchStore() || !InitFirstTmpCachePage(0)) {
        printf("bench_tmpcache: set-up failed\n");
        return 1;
    }
    FillLines(text);
    memset(out, 0, kBytes);  // both the anchor and the walk write into touched memory

    double t0 = Now();
    memcpy(out, text, kBytes);
    double t1 = Now();
    memset(out, 0, kBytes);
    double t2 = Now();
    int appended = AppendLines(text);
    double t3 = Now();
    size_t walked = appended ? WalkLines(out) : 0;
    double t4 = Now();

    if (walked != kBytes || memcmp(out, text, kBytes) != 0) {
        printf("bench_tmpcache: the lines walked back differ from those appended\n");
        return 1;
    }
    TMPCACHE_STATS stats;
    GetTmpCacheStats(&stats);
    double anchor = t1 - t0, append = t3 - t2, walk = t4 - t3;
    printf("line cache: %lu lines, %.1f MB in %lu pages of %lu bytes (%lu in memory; %lu written, %lu read back)\n",
           (unsigned long)kLines, kBytes / 1048576.0, stats.pageCount, stats.pageSize, stats.memoryPages,
           stats.pagesWritten, stats.pagesRead);
    printf("append %.3f s + walk %.3f s = %.3f s; memcpy of the same bytes %.3f s; ratio %.1f\n", append, walk,
           append + walk, anchor, (append + walk) / anchor);
    DeleteTmpCacheAll();
    DestroyTmpFile();
    DestroyTmpOffsetArray();
    return 0;
}
