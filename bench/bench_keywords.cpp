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
#include "settings.h"
#include "shell.h"
#include "qn_testhooks.h"
#include "bench_clock.h"

namespace {

const int kRounds = 3;

// A fresh page 0 and settings data naming the settings folder.
int ResetStore(const char *settingFolder)
{
    if (!InitMMFileHeader("C:\\bench.txt"))
        return 0;
    COMMONSETTINGDATA *c = (COMMONSETTINGDATA *)MapViewOfFile(g_hSettingMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (c == NULL)
        return 0;
    lstrcpynA(c->settingFolder, settingFolder, sizeof(c->settingFolder));
    UnmapViewOfFile(c);
    return 1;
}

int OpenStore(void)
{
    HandRecordsToLibrary();
    SetBuiltInCharFlagTable();
    SetDefaultSettingData();
    SetDefaultDelimiterCharClass();
    return CreatePrivateStore();
}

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
    if (argc != 2 || !OpenStore()) {
        fprintf(stderr, "usage: bench_keywords <settings folder>\n");
        return 2;
    }
    double best = 0;
    for (int round = 0; round < kRounds; round++) {
        if (!ResetStore(argv[1]))
            return 1;
        ResetTestHooks();
        WaitMMFileMutex();
        double start = Now();
        int rc = ReadKeywordDefinitionFiles();
        double took = Now() - start;
        CloseKeywordLog();
        ReleaseMMFileMutex();
        if (!rc || g_testHooks.messageCount != 0) {
            fprintf(stderr, "the reading failed or reported a problem: %s\n", g_testHooks.lastMessage);
            return 1;
        }
        if (round == 0 || took < best)
            best = took;
    }
    printf("phase compile %.4f pages=%d bytes=%lu\n", best, g_mmPageCount - QN_MM_FIRST_KEYWORD_PAGE,
           (unsigned long)NodeBytes());
    return 0;
}
