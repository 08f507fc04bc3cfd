// The command lines the information window is started with, built in this
// process: their fields in order, the short path where there is one, and
// a buffer too small for the line refused whole.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "support.h"
#include "shell.h"
#include "messaging.h"
#include "qlntetc.h"

namespace {

class InfoWinCommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineRecords();
        memset(&MemData, 0, sizeof(MemData));
        ASSERT_TRUE(DivFullPath("C:\\prog\\Quillnote_0171.exe", &AppData.exePath));
        AppData.projectNo = 3;
        MemData.openCharCode = QN_CODE_UTF16LE;
    }
};

TEST_F(InfoWinCommandLine, CarriesTheFrameCodeModeProjectAndPath)
{
    const RECT frame = {10, -20, 300, 400};
    // A path with no short form (nothing on disk) is passed as it is.
    const char *path = "NO FolderName\\新規ﾌｧｲﾙ1";
    const struct {
        int projectStart;
        const char *expected;
    } cases[] = {
        {0, "\"C:\\prog\\Sidecar.exe\" 10 -20 300 400 6 0 /MI 3 \"NO FolderName\\新規ﾌｧｲﾙ1\""},
        {1, "\"C:\\prog\\Sidecar.exe\" 10 -20 300 400 6 1 /MI 3 \"NO FolderName\\新規ﾌｧｲﾙ1\""},
    };
    for (const auto &c : cases) {
        AppData.projectStart = c.projectStart;
        char line[QN_INFOWIN_CMDLINE_SIZE];
        ASSERT_EQ(MakeInfoWinCommandLine(line, sizeof(line), &frame, path), 1);
        EXPECT_STREQ(line, c.expected);
    }
    char line[QN_INFOWIN_CMDLINE_SIZE];
    ASSERT_EQ(MakeProjectInfoWinCommandLine(line, sizeof(line), "C:\\p\\work.qnp"), 1);
    EXPECT_STREQ(line, "\"C:\\prog\\Sidecar.exe\" 1 1 0 0 6 1 /MI 3 \"C:\\p\\work.qnp\"");
}

TEST_F(InfoWinCommandLine, ExistingFileGoesByItsShortPath)
{
    char temp[MAX_PATH], shortPath[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    std::string path = std::string(temp) + "a rather long file name.text";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    ASSERT_GT(GetShortPathNameA(path.c_str(), shortPath, sizeof(shortPath)), 0u);
    char line[QN_INFOWIN_CMDLINE_SIZE];
    ASSERT_EQ(MakeProjectInfoWinCommandLine(line, sizeof(line), path.c_str()), 1);
    EXPECT_EQ(std::string(line), "\"C:\\prog\\Sidecar.exe\" 1 1 0 0 6 1 /MI 3 \"" + std::string(shortPath) + "\"");
    DeleteFileA(path.c_str());
}

TEST_F(InfoWinCommandLine, LineThatDoesNotFitIsRefusedWhole)
{
    const RECT frame = {0, 0, 1, 1};
    char line[40];
    memset(line, 'x', sizeof(line));
    EXPECT_EQ(MakeInfoWinCommandLine(line, sizeof(line), &frame, "C:\\a.c"), 0);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(MakeProjectInfoWinCommandLine(line, 0, "C:\\a.c"), 0);
}

}  // namespace
