// What the benchmarks share: a clock in seconds and the line store opened
// the way start-up opens it (page lists, cache, index), without a document.
#ifndef QN_BENCH_STORE_H
#define QN_BENCH_STORE_H

#include "shell.h"
#include "qlntetc.h"
#include "textstore.h"

inline double Seconds(const LARGE_INTEGER &from, const LARGE_INTEGER &to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (double)(to.QuadPart - from.QuadPart) / (double)frequency.QuadPart;
}

inline int OpenBenchStore(void)
{
    SettingData.cachePageSize = QN_DEFAULT_PAGE_SIZE;
    HandRecordsToLibrary();
    InitMargeData();
    InitEmptyPageData();
    TmpCacheInit();
    return CreateTmpOffsetArray() && CreateTmpCache();
}

#endif
