// A file through the editor the way the open and save commands take it:
// loaded in one code into the store (detection or a chosen code, the
// conversion to Shift-JIS, the split into line records, the index and the
// first nodes), then saved in another (conversion, temporary file, flushed,
// put in the target's place).
//   bench_loadsave <file> <from code> <to code> <saved file>
// Codes are CHARCODEs (0 detect, 1 Shift-JIS, 2 EUC-JP, 4 UTF-8,
// 5 UTF-16BE, 6 UTF-16LE). Each phase prints one line
// "phase <name> <seconds> <MB/s of the file>", best of three runs:
//   readfile  the file read in chunks, nothing done with it (the anchor)
//   convert   the chunks through QLNTchar's reader alone, nothing stored
//   load      the whole read into the store
//   save      the whole save into <saved file>
// bench_loadsave.sh sets load and save beside iconv in the same run.
#include <stdio.h>
#include <stdlib.h>
#include "shell.h"
#include "qlntetc.h"
#include "qlntchar.h"
#include "textstore.h"
#include "undo.h"
#include "qn_testhooks.h"
#include "bench_clock.h"

namespace {

const int kRounds = 3;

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

HANDLE OpenToRead(const char *path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
}

int ReadPlain(const char *path, int)
{
    static BYTE chunk[QN_READ_CHUNK_SIZE];
    HANDLE file = OpenToRead(path);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, NULL) && got)
        ;
    CloseHandle(file);
    return 1;
}

// The reader's loop of a load without the split (no byte-order mark is
// skipped: the generated files have none).
int ConvertOnly(const char *path, int code)
{
    HANDLE file = OpenToRead(path);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD size = GetFileSize(file, NULL), pos = 0;
    int ok = 1;
    while (ok && pos < size) {
        DWORD remaining = size - pos, length = 0, consumed = 0;
        int isLast = remaining <= QN_READ_CHUNK_SIZE;
        ok = ReadChunkToWork(file, code, isLast ? remaining : QN_READ_CHUNK_SIZE, &length, &consumed, isLast) != 0 &&
             consumed > 0;
        pos += consumed;
    }
    CloseHandle(file);
    return ok;
}

int Load(const char *path, int code)
{
    DWORD size = 0;
    int readOnly = 0;
    MemData.openCharCode = code;
    return OpenEditFileForRead(path, &size, &readOnly) && ReadEditFileToStore(size, readOnly, 0);
}

int Save(const char *path, int code)
{
    lstrcpynA(TmpFile.fullPath, path, sizeof(TmpFile.fullPath));
    if (!DivFullPath(TmpFile.fullPath, &TmpFile.filePath))
        return 0;
    // A save makes code the document's own, newline included: later
    // rounds convert the same Shift-JIS lines into the same bytes.
    SAVEOPTION option = {0, code, QN_CRLF_KEEP, 0};
    return SaveEditFile(1, 0, &option);
}

// Best of kRounds runs of phase; prints its line. Returns the seconds, or
// -1 when a run failed.
double TimePhase(const char *name, int (*phase)(const char *, int), const char *path, int code, DWORD fileBytes)
{
    double best = 1e9;
    for (int round = 0; round < kRounds; round++) {
        double start = Now();
        if (!phase(path, code)) {
            fprintf(stderr, "phase %s failed: %s\n", name, g_testHooks.lastMessage);
            return -1;
        }
        double took = Now() - start;
        best = took < best ? took : best;
    }
    printf("phase %s %.3f %.1f\n", name, best, fileBytes / best / 1e6);
    fflush(stdout);
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: bench_loadsave <file> <from code> <to code> <saved file>\n");
        return 2;
    }
    if (!OpenStore()) {
        fprintf(stderr, "the store could not be made\n");
        return 1;
    }
    const char *path = argv[1], *saved = argv[4];
    int from = atoi(argv[2]), to = atoi(argv[3]);
    HANDLE file = OpenToRead(path);
    DWORD bytes = file != INVALID_HANDLE_VALUE ? GetFileSize(file, NULL) : 0;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (TimePhase("readfile", ReadPlain, path, 0, bytes) < 0 ||
        TimePhase("convert", ConvertOnly, path, from == QN_CODE_DETECT ? QN_CODE_SJIS : from, bytes) < 0 ||
        TimePhase("load", Load, path, from, bytes) < 0)
        return 1;
    printf("loaded %lu lines, code %d\n", (unsigned long)AppData.lineCount, MemData.charCode);
    return TimePhase("save", Save, saved, to, bytes) < 0;
}
