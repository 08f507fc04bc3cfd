// An editor in this test process as start-up makes it: the frame with its
// panes and status bar, the shared store and the text store's memory, an
// untitled document to begin with; files in a folder of the test's own are
// opened as the start-up open reads them. The frame stays hidden; message
// boxes are observed, not shown.
#ifndef QN_EDITOR_FRAME_FIXTURE_H
#define QN_EDITOR_FRAME_FIXTURE_H

#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "support.h"
#include "gui_driver.h"
#include "shell.h"
#include "settings.h"
#include "textstore.h"
#include "view.h"
#include "qlntetc.h"
#include "qn_testhooks.h"

// Gives each test a folder on disk and a hidden editor window living in the test's own process.
// SetUp clears the engine's global records before it parses an empty command line, creates the
// window and prepares the document, since those steps fill the same records. A test then puts
// bytes on disk with Write, loads them through OpenAtStart and checks the outcome with Lines,
// Title, Pane and Logged. The helpers share AppData, TmpFile and MemData, so the process can hold
// one such editor at a time.
class EditorFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterMainWindowClass(GetModuleHandleA(NULL)); }

    std::string folder;  // with its trailing backslash
    STARTUP_ARGS args;

    void SetUp() override
    {
        char temp[MAX_PATH], made[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        // Static, so the count runs on from test to test: process 1234 uses qn_edit_1234_1, then
        // qn_edit_1234_2.
        static int folders;
        folder = std::string(temp) + "qn_edit_" + std::to_string(GetCurrentProcessId()) + "_" +
                 std::to_string(++folders);
        // A folder of the same name may remain from an earlier process with this id. The backslash
        // is needed because RemoveFolderTree appends "*" and file names directly.
        RemoveFolderTree((folder + "\\").c_str());
        CreateDirectoryA(folder.c_str(), NULL);
        // Works on an existing path, so the folder is created first. The temp path may hold short
        // 8.3 names; from here on paths use the long form.
        ASSERT_GT(GetLongPathNameA(folder.c_str(), made, sizeof(made)), 0u);
        folder = std::string(made) + "\\";
        ResetEngineRecords();
        lstrcpynA(g_qnresPath, (std::string(ProgramFolder()) + "qnres.dll").c_str(), sizeof(g_qnresPath));
        memset(&TmpFile, 0, sizeof(TmpFile));
        memset(&MemData, 0, sizeof(MemData));
        SetStartDefaults();
        ASSERT_EQ(ParseStartArgs("", &args), 1);
        ASSERT_EQ(SetNewFileName(GetModuleHandleA(NULL), &args), 1);
        CreateEditFileMutex(args.longPath);
        ASSERT_EQ(CreateMainWindow(GetModuleHandleA(NULL), &args), 1);
        TakeStartArgs(&args);
        ASSERT_EQ(PrepareStartDocument(&args), 1);
        AppData.loading = 0;
        // Comes last so that nothing the hooks recorded while the editor was being built counts in
        // the test.
        ResetTestHooks();
    }

    void TearDown() override
    {
        // The frame may be gone already, closed by the test or never made because SetUp stopped
        // early.
        if (IsWindow(AppData.hFrame))
            DestroyWindow(AppData.hFrame);
        Pump();
        for (const std::string &name : Files()) {
            // DeleteFileA refuses a read-only file, and a test may have set that attribute.
            SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((folder + name).c_str());
        }
        RemoveDirectoryA(folder.c_str());
    }

    static void Pump()
    {
        MSG msg;
        // PeekMessageA also returns nonzero for WM_QUIT, so a quit message is taken out like the
        // others and doesn't end the loop or reach the next test.
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA((folder + "*").c_str(), &fd);
        // A failed search starts with more at 0 and gives an empty list. Names come in the order
        // the file system returns them, unsorted.
        for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileA(find, &fd)) {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(fd.cFileName);
        }
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
        return names;
    }

    std::string Write(const char *name, const std::string &bytes) const
    {
        std::string path = folder + name;
        // CREATE_ALWAYS can't replace a read-only file, so the attribute is cleared first; for a
        // new file this call fails without effect.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD wrote = 0;
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &wrote, NULL);
        CloseHandle(h);
        return path;
    }

    // The start-up open of path, with the code for reading (0 detects).
    int OpenAtStart(const std::string &path, int code = QN_CODE_DETECT)
    {
        // OpenEditFile receives no path, so the full path and its divided parts must be in TmpFile
        // before the call.
        lstrcpynA(TmpFile.fullPath, path.c_str(), sizeof(TmpFile.fullPath));
        DivFullPath(TmpFile.fullPath, &TmpFile.filePath);
        MemData.openCharCode = code;
        int opened = OpenEditFile(QN_OPEN_STARTUP);
        AppData.loading = 0;
        return opened;
    }

    static std::string LineText(DWORD line)
    {
        LINEDATA_STRC *node = NULL;
        GetLineTmpCacheOffset(line, &node);
        return node ? std::string((const char *)node->str, node->length) : "<not loaded>";
    }

    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (DWORD line = 1; line <= AppData.lineCount; line++) {
            MoveLineWindow(ActivePane, line > 200 ? line - 200 : 1);
            lines.push_back(LineText(line));
        }
        MoveLineWindow(ActivePane, 1);
        return lines;
    }

    static void MoveCaret(int column, int line)
    {
        MoveCaretToPos(GetActiveEditPane(), column, line, 0);
        RefreshStatusBar(NULL, 0);
    }

    static std::string Title()
    {
        char title[512] = "";
        GetWindowTextA(AppData.hFrame, title, sizeof(title));
        return title;
    }

    static std::string Pane(int pane)
    {
        char text[1024] = "";
        EXPECT_TRUE(ReadStatusBarText(AppData.hwndStatus, pane, text, sizeof(text)));
        return text;
    }

    static bool Logged(const char *text)
    {
        // The added bar makes the match end where a logged message ends: "abc" is found in "abc|"
        // but not in "abcd|". The start isn't tied, so the end of a longer message matches too.
        return strstr(g_testHooks.messageLog, (std::string(text) + "|").c_str()) != NULL;
    }
};

// A character, a newline and a whole text in each code, written by hand.
inline std::string Utf16(const std::string &be, int little)
{
    std::string out = be;
    // Swaps the bytes of each pair, so 30 42 becomes 42 30. With little at 0 the text stays
    // big-endian; an odd last byte stays where it is.
    for (size_t i = 0; little && i + 1 < out.size(); i += 2)
        std::swap(out[i], out[i + 1]);
    return out;
}

#endif
