/* Shared test set-up. Every test program refuses to run unless the ANSI code
   page is 932: all text here is Shift-JIS and results would be meaningless. */
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include "support.h"
#include "shell.h"
#include "qn_testhooks.h"

const char *ProgramFolder(void)
{
    return QN_BIN_DIR_WIN;
}

void ResetEngineRecords(void)
{
    memset(&TpAllCacheMng, 0, sizeof(TpAllCacheMng));
    memset(&EmptyPageData, 0, sizeof(EmptyPageData));
    memset(&MargeData, 0, sizeof(MargeData));
    memset(&AppData, 0, sizeof(AppData));
    // The memsets above leave SettingData out: these three sizes are set here, and its other
    // fields are not cleared.
    SettingData.cachePageSize = QN_DEFAULT_PAGE_SIZE;
    SettingData.undoBufferSize = QN_DEFAULT_UNDO_SIZE;
    SettingData.delLineRingSize = QN_DEFAULT_DELLINE_RING;
    HandRecordsToLibrary();
    ResetTestHooks();
}

// Returns an empty string both for a file that cannot be opened and for an empty one, so a caller
// cannot tell them apart by the result.
std::string ReadWholeFile(const char *path)
{
    std::string s;
    FILE *f = fopen(path, "rb");
    if (!f)
        return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

int WriteWholeFile(const char *path, const std::string &bytes)
{
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    int ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, NULL) && written == bytes.size();
    // CloseHandle stands first so that the handle is closed even after a failed or short write.
    return CloseHandle(h) && ok;
}

std::string RecodeShiftJis(const std::string &sjis, int code)
{
    // One UTF-16 unit per input byte is room enough, as a code page 932 character takes one or two
    // bytes and gives one unit: 82 A0 becomes the single unit 0x3042.
    std::wstring wide(sjis.size(), L'\0');
    int units = MultiByteToWideChar(932, 0, sjis.data(), (int)sjis.size(), &wide[0], (int)wide.size());
    wide.resize(units > 0 ? units : 0);
    std::string out;
    if (code == QN_CODE_UTF8) {
        // A unit needs at most three UTF-8 bytes; 0x3042 becomes E3 81 82.
        out.resize(wide.size() * 3);
        int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), &out[0], (int)out.size(), NULL, NULL);
        out.resize(n > 0 ? n : 0);
        return out;
    }
    // No byte order mark is added. 0x3042 is written 30 42 for QN_CODE_UTF16BE and 42 30 for any
    // other code that gets here.
    for (wchar_t unit : wide) {
        char high = (char)(unit >> 8), low = (char)unit;
        out += code == QN_CODE_UTF16BE ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

namespace {
struct CodePageCheck : ::testing::Environment {
    void SetUp() override
    {
        if (GetACP() != 932) {
            fprintf(stderr, "\n*** The ANSI code page is %u, not 932: run the tests with "
                            "LC_ALL=ja_JP.UTF-8 (tools/test.sh does). ***\n\n", GetACP());
            fflush(stderr);
            ExitProcess(3);
        }
    }
};
// Registered during static initialization, ahead of RUN_ALL_TESTS; googletest owns the object and
// deletes it.
const ::testing::Environment *const g_codePageCheck =
    ::testing::AddGlobalTestEnvironment(new CodePageCheck);
}
