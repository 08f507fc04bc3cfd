// One find next through the search command over a whole document, the way
// SCHDOWN runs it: the file is read into the store first (not timed), the
// caret put on line 1, column 1, and the command timed until it returns.
//   bench_search <file> <mode> <pattern>
// Modes: plain (case distinguished), fold (case folded), fuzzy, wild
// (wildcard), regexp (regular expression). Prints
// "find <mode> <seconds> <selected line>" for the best of three runs, the
// selected line 0 when nothing was found. bench_search.sh sets each beside
// grep over the same file in the same run.
#include <stdio.h>
#include <string.h>
#include "shell.h"
#include "qlntetc.h"
#include "search.h"
#include "select.h"
#include "settings.h"
#include "textstore.h"
#include "undo.h"
#include "view.h"
#include "qn_testhooks.h"
#include "bench_clock.h"

namespace {

int OpenDocument(const char *path)
{
    SettingData.cachePageSize = QN_DEFAULT_PAGE_SIZE;
    SettingData.undoBufferSize = QN_DEFAULT_UNDO_SIZE;
    SettingData.delLineRingSize = QN_DEFAULT_DELLINE_RING;
    HandRecordsToLibrary();
    InitMargeData();
    InitEmptyPageData();
    TmpCacheInit();
    if (!CreateTmpOffsetArray() || !CreateTmpCache() || !CreateLineDataHeap() || !CreateLineStrHeap() ||
        !CreateUndoBuffer() || !CreateFileWorkArea())
        return 0;
    SetBuiltInCharFlagTable();
    SetDefaultDelimiterCharClass();
    MemData.openCharCode = QN_CODE_SJIS;
    DWORD size = 0;
    int readOnly = 0;
    return OpenEditFileForRead(path, &size, &readOnly) && ReadEditFileToStore(size, readOnly, 0);
}

int OptionOf(const char *mode)
{
    const struct { const char *name; int option; } modes[] = {
        {"plain", SCHOPT_DIST},
        {"fold", 0},
        {"fuzzy", SCHOPT_AIMAI},
        {"wild", SCHOPT_WILDCARD | SCHOPT_DIST},
        {"regexp", SCHOPT_REGEXP | SCHOPT_DIST},
    };
    for (const auto &m : modes) {
        if (strcmp(mode, m.name) == 0)
            return m.option;
    }
    return -1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || OptionOf(argv[2]) < 0) {
        fprintf(stderr, "usage: bench_search <file> <plain|fold|fuzzy|wild|regexp> <pattern>\n");
        return 2;
    }
    if (!OpenDocument(argv[1])) {
        fprintf(stderr, "the document could not be read: %s\n", g_testHooks.lastMessage);
        return 1;
    }
    int option = OptionOf(argv[2]);
    double best = 1e9;
    DWORD found = 0;
    for (int round = 0; round < 3; round++) {
        memset(&SearchStr, 0, sizeof(SearchStr));
        SetReplaceRecStr(SearchStr.schHistory, argv[3], (int)strlen(argv[3]), option);
        CancelSelectDeferred(0);
        MoveCaretToPos(NULL, 1, 1, 0);
        double start = Now();
        CmdSchDown();
        double took = Now() - start;
        best = took < best ? took : best;
        found = (DrawColor.select.flags & SELECT_ACTIVE) ? DrawColor.select.startLine : 0;
    }
    printf("find %s %.4f %lu\n", argv[2], best, (unsigned long)found);
    return 0;
}
