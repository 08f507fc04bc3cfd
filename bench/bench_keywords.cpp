// The keyword-definition files of a settings folder compiled into keyword
// pages the way a first instance does at start-up (ReadKeywordDefinitionFiles
// under the main mutex), into a store of unnamed mappings of the real
// sizes, so nothing is shared with a running editor.
//   bench_keywords <settings folder>
// Prints "phase compile <seconds> pages=<n> bytes=<node bytes>", the best of
// three runs, each into freshly made pages. bench_keywords.sh generates the
// files and sets the figure beside grep over the same keyword lists.
#include <stdio.h>
#include <string.h>
#include "bench_store.h"

namespace {

const int kRounds = 3;

// The bytes the nodes took in every page made.
DWORD NodeBytes(void)
{
    DWORD bytes = 0;
    const BYTE *view = (const BYTE *)MapViewOfFile(g_hMainMapping, FILE_MAP_READ, 0, 0, 0);
    for (int n = QN_MM_FIRST_KEYWORD_PAGE; view && n < g_mmPageCount; n++)
        bytes += ((const KEYWORDPAGE *)(view + n * g_mmPageSize))->freeOffset - QN_KEYWORD_PAGE_HEAD_SIZE;
    if (view)
        UnmapViewOfFile(view);
    return bytes;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || !OpenBenchDefinitionStore()) {
        fprintf(stderr, "usage: bench_keywords <settings folder>\n");
        return 2;
    }
    double best = 0;
    for (int round = 0; round < kRounds; round++) {
        double took = CompileBenchDefinitions(argv[1]);
        if (took < 0)
            return 1;
        if (round == 0 || took < best)
            best = took;
    }
    printf("phase compile %.4f pages=%d bytes=%lu\n", best, g_mmPageCount - QN_MM_FIRST_KEYWORD_PAGE,
           (unsigned long)NodeBytes());
    return 0;
}
