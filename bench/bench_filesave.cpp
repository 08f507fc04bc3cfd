// Saving a full document: 1,600,000 lines of mixed Japanese text (ASCII,
// JIS level-1 kanji, half-width katakana; about 100 MB as Shift-JIS) in the
// line cache, saved in each of the five codes the way the overwrite save
// does it (temporary file, flushed, then put in the target's place). Each
// save is printed beside memcpy of the same bytes measured in this run, as
// a ratio. With a folder argument the saved files are kept there and one
// "SAVE <code> <seconds>" line per code is printed, for bench_filesave.sh
// to set beside iconv converting the Shift-JIS file into the same codes.
#include <stdio.h>
#include <string.h>
#include <chrono>
#include <string>
#include "shell.h"
#include "qlntchar.h"
#include "qlntetc.h"
#include "textstore.h"

namespace {

const DWORD kLines = QN_MAX_LINE_COUNT;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One line: a number, a run of kanji, a few katakana, CR LF but on the last.
int MakeLine(DWORD i, BYTE *line)
{
    int n = _snprintf((char *)line, 32, "line %07lu ", (unsigned long)i);
    for (int k = 0; k < 20; k++) {
        int trail = 0x40 + (int)((i * 13 + k * 7) % 188);
        line[n++] = (BYTE)(0x89 + (i + k) % 15);
        line[n++] = (BYTE)(trail >= 0x7F ? trail + 1 : trail);
    }
    for (int k = 0; k < 6; k++)
        line[n++] = (BYTE)(0xB1 + (i + k) % 40);
    if (i + 1 < kLines) {
        line[n++] = '\r';
        line[n++] = '\n';
    }
    return n;
}

int LoadDocument(size_t *bytes)
{
    SettingData.cachePageSize = QN_DEFAULT_PAGE_SIZE;
    HandRecordsToLibrary();
    InitMargeData();
    InitEmptyPageData();
    TmpCacheInit();
    if (!CreateTmpOffsetArray() || !CreateTmpCache() || !InitFirstTmpCachePage(0))
        return 0;
    BYTE line[128];
    *bytes = 0;
    for (DWORD i = 0; i < kLines; i++) {
        int n = MakeLine(i, line);
        if (!CreateOneLineTmpCache(line, n, i + 1))
            return 0;
        *bytes += (size_t)n;
    }
    AppData.lineCount = kLines;
    return 1;
}

double TimeMemcpy(size_t bytes)
{
    char *from = (char *)VirtualAlloc(NULL, bytes, MEM_COMMIT, PAGE_READWRITE);
    char *to = (char *)VirtualAlloc(NULL, bytes, MEM_COMMIT, PAGE_READWRITE);
    if (!from || !to)
        return 0;
    memset(from, 'x', bytes);
    memset(to, 0, bytes);
    double start = Now();
    memcpy(to, from, bytes);
    double seconds = Now() - start;
    volatile char sink = to[bytes / 2];
    (void)sink;
    VirtualFree(from, 0, MEM_RELEASE);
    VirtualFree(to, 0, MEM_RELEASE);
    return seconds;
}

// Saves under folder\save_<code>.txt; the seconds, or -1 when it failed.
double TimeSave(const std::string &folder, int code)
{
    std::string path = folder + "save_" + std::to_string(code) + ".txt";
    lstrcpynA(TmpFile.fullPath, path.c_str(), sizeof(TmpFile.fullPath));
    if (!DivFullPath(TmpFile.fullPath, &TmpFile.filePath))
        return -1;
    SAVEOPTION option = {0, code, QN_CRLF_KEEP, 0};
    MemData.charCode = QN_CODE_SJIS;
    SetCrlfChar(QN_CODE_SJIS, QN_CRLF_CRLF, MemData.crlfChars);
    double start = Now();
    int saved = SaveEditFile(1, 0, &option);
    return saved ? Now() - start : -1;
}

}  // namespace

int main(int argc, char **argv)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    std::string folder = argc > 1 ? argv[1] : temp;
    if (folder.empty() || folder.back() != '\\')
        folder += "\\";
    size_t bytes = 0;
    double start = Now();
    if (!LoadDocument(&bytes)) {
        printf("bench_filesave: the document could not be built\n");
        return 1;
    }
    printf("document: %lu lines, %.1f MB Shift-JIS, built in %.2f s\n", (unsigned long)kLines, bytes / 1048576.0,
           Now() - start);
    double anchor = TimeMemcpy(bytes);
    printf("memcpy of the same bytes: %.3f s\n", anchor);
    static const struct { int code; const char *name; } codes[] = {
        {QN_CODE_SJIS, "Shift-JIS"}, {QN_CODE_EUC, "EUC-JP"}, {QN_CODE_UTF8, "UTF-8"},
        {QN_CODE_UTF16BE, "UTF-16BE"}, {QN_CODE_UTF16LE, "UTF-16LE"},
    };
    int failed = 0;
    for (const auto &c : codes) {
        double seconds = TimeSave(folder, c.code);
        if (seconds < 0) {
            printf("save %-9s failed\n", c.name);
            failed = 1;
            continue;
        }
        printf("save %-9s %.3f s  (%.1f x memcpy)\n", c.name, seconds, anchor > 0 ? seconds / anchor : 0);
        if (argc > 1)
            printf("SAVE %d %.3f\n", c.code, seconds);
        else
            DeleteFileA((folder + "save_" + std::to_string(c.code) + ".txt").c_str());
    }
    fflush(stdout);
    return failed;
}
