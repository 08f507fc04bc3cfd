// What the benchmarks share: the clock, the line store opened the way
// start-up opens it (page lists, cache, index), without a document, and a
// private store whose keyword pages are compiled from the definition files
// of a settings folder the way a first instance compiles them.
#ifndef QN_BENCH_STORE_H
#define QN_BENCH_STORE_H

#include <stdio.h>
#include <string>
#include <vector>
#include "shell.h"
#include "qlntetc.h"
#include "textstore.h"
#include "settings.h"
#include "view.h"
#include "qn_testhooks.h"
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

// A document of lines (each with its own newline, the last without), read
// into the store the way a file read leaves it, pane 0's window from line
// 1; the store is made on the first call and emptied on the next.
inline int LoadBenchLines(const std::vector<std::string> &lines)
{
    static int opened;
    if (!opened) {
        SettingData.undoBufferSize = QN_DEFAULT_UNDO_SIZE;
        opened = OpenBenchStore() && CreateLineDataHeap() && CreateLineStrHeap();
        SetBuiltInCharFlagTable();
        if (!opened)
            return 0;
    }
    if (!ResetDocumentStore() || !InitFirstTmpCachePage(0))
        return 0;
    for (size_t i = 0; i < lines.size(); i++) {
        if (!CreateOneLineTmpCache((const BYTE *)lines[i].data(), (int)lines[i].size(), (DWORD)i + 1))
            return 0;
        AppData.lineCount = (DWORD)i + 1;
    }
    return MoveLineWindow(0, 1) != 0;
}

// The engine's tables at their built-in values and a private store of
// unnamed mappings of the real sizes, so nothing is shared with an editor.
inline int OpenBenchDefinitionStore(void)
{
    HandRecordsToLibrary();
    SetBuiltInCharFlagTable();
    SetDefaultSettingData();
    SetDefaultDelimiterCharClass();
    return CreatePrivateStore();
}

// Page 0 and the settings data made afresh, naming settingFolder, then its
// definition files compiled into fresh keyword pages, main mutex held.
// The seconds the compiling took, or -1 when it failed or reported a problem.
inline double CompileBenchDefinitions(const char *settingFolder)
{
    if (!InitMMFileHeader("C:\\bench.txt"))
        return -1;
    COMMONSETTINGDATA *c = (COMMONSETTINGDATA *)MapViewOfFile(g_hSettingMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (c == NULL)
        return -1;
    lstrcpynA(c->settingFolder, settingFolder, sizeof(c->settingFolder));
    UnmapViewOfFile(c);
    ResetTestHooks();
    WaitMMFileMutex();
    double start = Now();
    int rc = ReadKeywordDefinitionFiles();
    double took = Now() - start;
    CloseKeywordLog();
    ReleaseMMFileMutex();
    if (!rc || g_testHooks.messageCount != 0) {
        fprintf(stderr, "the reading failed or reported a problem: %s\n", g_testHooks.lastMessage);
        return -1;
    }
    return took;
}

// The keyword page of extension ext compiled from the settings folder's
// definition files into a private store, chosen as a document of that
// extension chooses it. 1, 0 when it cannot be had.
inline int MakeBenchColourPage(const char *settingFolder, const char *ext)
{
    if (!OpenBenchDefinitionStore() || CompileBenchDefinitions(settingFolder) < 0)
        return 0;
    lstrcpynA(TmpFile.filePath.ext, ext, sizeof(TmpFile.filePath.ext));
    DrawColor.colorOn = 1;
    DrawColor.pageChecked = 0;
    return SelectKeywordPage(NULL, 1);
}

#endif
