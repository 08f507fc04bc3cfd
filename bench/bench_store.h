// What the benchmarks share: the clock and the line store opened
// the way start-up opens it (page lists, cache, index), without a document.
#ifndef QN_BENCH_STORE_H
#define QN_BENCH_STORE_H

#include "shell.h"
#include "qlntetc.h"
#include "textstore.h"
#include "bench_clock.h"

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
