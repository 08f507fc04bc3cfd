// Loading a file into the store the way the open command does: detection
// or a chosen code, conversion to Shift-JIS, the split into line records,
// the index and the first nodes.
//   bench_fileread <file> [code]
// code is a CHARCODE (0 detect, 1 Shift-JIS, 2 EUC-JP, 4 UTF-8, 5 UTF-16BE,
// 6 UTF-16LE). Each phase prints one line "phase <name> <seconds> <MB/s>"
// that bench_loadsave.sh reads; the load (best of three) is printed beside
// a plain ReadFile pass over the same file in the same run, as a ratio.
// Later phases go behind the load phase, each in a function of its own.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "shell.h"
#include "qlntetc.h"
#include "qlntchar.h"
#include "textstore.h"
#include "undo.h"
#include "qn_testhooks.h"
#include "bench_clock.h"

namespace {

// The store as start-up makes it, with the default page size and budget.
int OpenStore(void)
{
    SettingData.cachePageSize = QN_DEFAULT_PAGE_SIZE;
    SettingData.undoBufferSize = QN_DEFAULT_UNDO_SIZE;
    SettingData.delLineRingSize = QN_DEFAULT_DELLINE_RING;
    HandRecordsToLibrary();
    InitMargeData();
    InitEmptyPageData();
    TmpCacheInit();
    return CreateTmpOffsetArray() && CreateTmpCache() && CreateLineDataHeap() && CreateLineStrHeap() &&
           CreateUndoBuffer() && CreateFileWorkArea();
}

// The anchor: the file read once in the reader's chunk size, nothing done
// with the bytes.
double TimePlainRead(const char *path)
{
    static BYTE chunk[QN_READ_CHUNK_SIZE];
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                              NULL);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    double start = Now();
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, NULL) && got)
        ;
    double took = Now() - start;
    CloseHandle(file);
    return took;
}

void ReportPhase(const char *name, double seconds, DWORD bytes)
{
    printf("phase %s %.3f %.1f\n", name, seconds, bytes / seconds / 1e6);
}

const int kRounds = 3;

// Phase 1: the file into the store, best of kRounds (each read replaces
// the document, as a reload does). Returns the seconds, or -1.
double RunLoadPhase(const char *path, int code, DWORD *size)
{
    MemData.openCharCode = code;
    double best = 1e9;
    for (int round = 0; round < kRounds; round++) {
        int readOnly = 0;
        double start = Now();
        if (!OpenEditFileForRead(path, size, &readOnly) || !ReadEditFileToStore(*size, readOnly, 0))
            return -1;
        double took = Now() - start;
        best = took < best ? took : best;
    }
    printf("loaded %lu lines, code %d\n", (unsigned long)AppData.lineCount, MemData.charCode);
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_fileread <file> [code]\n");
        return 2;
    }
    if (!OpenStore()) {
        fprintf(stderr, "the store could not be made\n");
        return 1;
    }
    const char *path = argv[1];
    int code = argc > 2 ? atoi(argv[2]) : QN_CODE_DETECT;
    TimePlainRead(path);  // the file's pages in the system cache for both
    DWORD size = 0;
    double load = RunLoadPhase(path, code, &size);
    if (load < 0) {
        fprintf(stderr, "the load failed: %s\n", g_testHooks.lastMessage);
        return 1;
    }
    double plain = TimePlainRead(path);
    ReportPhase("load", load, size);
    ReportPhase("readfile", plain, size);
    printf("load / ReadFile ratio %.2f\n", load / plain);
    return 0;
}
