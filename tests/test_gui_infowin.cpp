// The real editor and its information window at start-up: the warning when
// "Sidecar.exe" is missing or never answers, with the next editor free to
// start meanwhile; the command lines the stand-in "Sidecar.exe" is started
// with and the "@TEST@" probe it receives; and a second editor of the same
// file handing over to the first and ending by itself.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include "gui_driver.h"
#include "support.h"

namespace {

const DWORD kWaitMs = 20000;

std::string TestFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof(path));
    std::string s(path, n);
    return s.substr(0, s.rfind('\\') + 1);
}

// Backslashes as the stand-in logs them.
std::string Logged(const std::string &s)
{
    std::string out;
    for (char c : s)
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// A folder of the test's own: a program folder copy with the stand-in as
// "Sidecar.exe" (unless bare), its log and the files a test opens.
struct Scene {
    char folder[MAX_PATH] = "";
    std::string log;

    bool Make(bool withStandin)
    {
        char made[MAX_PATH];
        if (!MakeProgramFolderCopy(NULL, made, sizeof(made)))
            return false;
        DWORD n = GetLongPathNameA(made, folder, sizeof(folder));
        if (n == 0 || n >= sizeof(folder))
            lstrcpynA(folder, made, sizeof(folder));
        log = std::string(folder) + "sidecar.log";
        SetEnvironmentVariableA("QN_SIDECAR_LOG", log.c_str());
        return !withStandin ||
               CopyFileA((TestFolder() + "Sidecar.exe").c_str(), (std::string(folder) + "Sidecar.exe").c_str(), FALSE);
    }
    std::string File(const char *name)
    {
        std::string path = std::string(folder) + name;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        return path;
    }
    // Starts the editor on a new empty file of the scene.
    bool StartOn(const char *name, PROCESS_INFORMATION *pi)
    {
        return StartEditor(folder, ("\"" + File(name) + "\"").c_str(), pi) != 0;
    }
    // The command line the stand-in logged first.
    std::string CommandLine()
    {
        std::string s = WaitLog(1);
        return s.substr(0, s.find('\n'));
    }
    // The log once it holds lines lines (all of it after the time-out).
    std::string WaitLog(int lines)
    {
        std::string s;
        for (DWORD start = GetTickCount(); GetTickCount() - start < kWaitMs; Sleep(50)) {
            s = ReadWholeFile(log.c_str());
            int n = 0;
            for (char c : s)
                n += c == '\n';
            if (n >= lines)
                break;
        }
        return s;
    }
    ~Scene()
    {
        SetEnvironmentVariableA("QN_SIDECAR_LOG", NULL);
        SetEnvironmentVariableA("QN_SIDECAR_NO_SLOT_MS", NULL);
        // A stand-in may take a moment to let go of its program and log.
        for (int tries = 0; folder[0] && tries < 100 && !RemoveFolderTree(folder); tries++)
            Sleep(100);
    }
};

// The project number after "/MI" in a logged command line.
int ProjectNumberOf(const std::string &cmdLine)
{
    size_t at = cmdLine.find(" /MI ");
    return at == std::string::npos ? -1 : atoi(cmdLine.c_str() + at + 5);
}

void QuitStandin(int projectNo)
{
    char user[256], name[512];
    DWORD size = sizeof(user);
    ASSERT_TRUE(GetUserNameA(user, &size));
    _snprintf(name, sizeof(name), "\\\\.\\mailslot\\QN171i%d%s", projectNo, user);
    HANDLE slot = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);
    const char quit[] = "@STANDIN-QUIT@";
    DWORD wrote = 0;
    EXPECT_TRUE(WriteFile(slot, quit, sizeof(quit), &wrote, NULL));
    CloseHandle(slot);
}

// Milliseconds since path was created.
ULONGLONG SinceCreatedMs(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER a, b;
    a.LowPart = data.ftCreationTime.dwLowDateTime;
    a.HighPart = data.ftCreationTime.dwHighDateTime;
    b.LowPart = now.dwLowDateTime;
    b.HighPart = now.dwHighDateTime;
    return (b.QuadPart - a.QuadPart) / 10000;
}

std::string ShortPathOf(const std::string &path)
{
    char out[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), out, sizeof(out));
    return n > 0 && n < sizeof(out) ? std::string(out) : path;
}

void ExpectCleanClose(HWND frame, PROCESS_INFORMATION *pi)
{
    DWORD code = 99;
    EXPECT_TRUE(CloseEditor(frame, pi, kWaitMs, &code));
    EXPECT_EQ(code, 0u);
}

}  // namespace

TEST(GuiInfoWindow, MissingWindowWarnsAndTheNextEditorStartsMeanwhile)
{
    PROCESS_INFORMATION first = {}, second = {};
    ASSERT_TRUE(StartEditor(ProgramFolder(), "", &first));
    HWND firstBox = WaitMessageBox(first.dwProcessId, kDefinitionWarnings, kWaitMs);
    ASSERT_NE(firstBox, nullptr) << "the first editor showed no warning";
    char text[512] = "";
    ASSERT_TRUE(ReadMessageBoxText(firstBox, text, sizeof(text)));
    EXPECT_STREQ(text, QN_INFOWIN_WARNING);
    // While the first editor's warning is still open, the second one gets
    // as far as its own warning: nothing holds it back.
    ASSERT_TRUE(StartEditor(ProgramFolder(), "", &second));
    EXPECT_TRUE(AnswerMessageBox(second.dwProcessId, QN_INFOWIN_WARNING, kWaitMs));
    EXPECT_TRUE(AnswerMessageBox(first.dwProcessId, QN_INFOWIN_WARNING, kWaitMs));
    for (PROCESS_INFORMATION *pi : {&first, &second}) {
        HWND frame = WaitEditorFrame(pi->dwProcessId, kWaitMs);
        ASSERT_NE(frame, nullptr) << "no frame after the warning";
        ExpectCleanClose(frame, pi);
    }
}

TEST(GuiInfoWindow, WindowThatNeverAnswersIsGivenUpAfterTenSeconds)
{
    Scene scene;
    ASSERT_TRUE(scene.Make(true));
    SetEnvironmentVariableA("QN_SIDECAR_NO_SLOT_MS", "12000");
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartEditor(scene.folder, "", &pi));
    ASSERT_TRUE(AnswerMessageBox(pi.dwProcessId, QN_INFOWIN_WARNING, kWaitMs));
    // From the stand-in's start (its log is made then) to the warning.
    ULONGLONG waitedMs = SinceCreatedMs(scene.log);
    EXPECT_GE(waitedMs, 9500u) << "the window was not waited for";
    EXPECT_LT(waitedMs, 13000u);
    HWND frame = WaitEditorFrame(pi.dwProcessId, kWaitMs);
    ASSERT_NE(frame, nullptr);
    ExpectCleanClose(frame, &pi);
}

TEST(GuiInfoWindow, StandinGetsTheFramesCommandLineTheProbeAndTheFarewell)
{
    Scene scene;
    ASSERT_TRUE(scene.Make(true));
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(scene.StartOn("a.c", &pi));
    HWND frame = WaitEditorFramePastNotes(pi.dwProcessId, kWaitMs);
    ASSERT_NE(frame, nullptr) << "no frame came";
    std::string log = scene.WaitLog(2);
    std::string cmdLine = scene.CommandLine();
    int project = ProjectNumberOf(cmdLine);
    RECT r;
    ASSERT_TRUE(GetWindowRect(frame, &r));
    char expected[2048];
    _snprintf(expected, sizeof(expected), "CMDLINE \"%sSidecar.exe\" %ld %ld %ld %ld 0 0 /MI %d \"%s\"", scene.folder,
              r.left, r.top, r.right, r.bottom, project, ShortPathOf(std::string(scene.folder) + "a.c").c_str());
    EXPECT_EQ(cmdLine, Logged(expected));
    EXPECT_EQ(log.substr(log.find('\n') + 1), "@TEST@\n");

    ExpectCleanClose(frame, &pi);
    EXPECT_EQ(scene.WaitLog(3).substr(log.size()), "@CLOSED@ 1\n");
    QuitStandin(project);
}

TEST(GuiInfoWindow, ProjectFileStartsTheWindowOnItAndShowsNoFrame)
{
    Scene scene;
    ASSERT_TRUE(scene.Make(true));
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(scene.StartOn("work.qnp", &pi));
    EXPECT_EQ(WaitMessageBox(pi.dwProcessId, kDefinitionWarnings, 3000), nullptr) << "no box but the notes";
    std::string cmdLine = scene.CommandLine();
    int projectNo = ProjectNumberOf(cmdLine);
    char expected[2048];
    _snprintf(expected, sizeof(expected), "CMDLINE \"%sSidecar.exe\" 1 1 0 0 0 1 /MI %d \"%s\"", scene.folder,
              projectNo, ShortPathOf(std::string(scene.folder) + "work.qnp").c_str());
    EXPECT_EQ(cmdLine, Logged(expected));
    EXPECT_EQ(WaitEditorFrame(pi.dwProcessId, 0), nullptr) << "project mode keeps the windows hidden";
    // The editor now lives to serve the window, which would tell it to close.
    DWORD code = 0;
    EXPECT_FALSE(WaitEditorExit(&pi, 500, &code));
    QuitStandin(projectNo);
}

TEST(GuiInfoWindow, SecondEditorOfTheSameFileHandsOverAndEnds)
{
    Scene scene;
    ASSERT_TRUE(scene.Make(false));
    std::string file = "\"" + scene.File("a.c") + "\"";
    PROCESS_INFORMATION first = {}, second = {};
    HWND frame = StartEditorWithoutInfoWindow(scene.folder, file.c_str(), &first, kWaitMs);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(StartEditor(scene.folder, file.c_str(), &second));
    DWORD code = 99;
    EXPECT_TRUE(WaitEditorExit(&second, kWaitMs, &code)) << "the second editor did not end by itself";
    EXPECT_EQ(code, 0u);
    char title[512];
    ASSERT_TRUE(ReadWindowTitle(frame, title, sizeof(title)));
    EXPECT_EQ(std::string(title), "a.c [ " + std::string(scene.folder) + " ]");
    ExpectCleanClose(frame, &first);
}

TEST(GuiInfoWindow, SilentWindowHoldsTheNextEditorBackTenSecondsAtMost)
{
    Scene scene;
    ASSERT_TRUE(scene.Make(true));
    PROCESS_INFORMATION first = {}, second = {};
    ASSERT_TRUE(scene.StartOn("a.c", &first));
    HWND firstFrame = WaitEditorFramePastNotes(first.dwProcessId, kWaitMs);
    ASSERT_NE(firstFrame, nullptr);
    // The stand-in never writes to the editor, whose start-up mutex would
    // otherwise keep the next editor waiting for as long as it runs.
    ASSERT_TRUE(scene.StartOn("b.c", &second));
    HWND secondFrame = WaitEditorFrame(second.dwProcessId, kWaitMs);
    EXPECT_NE(secondFrame, nullptr) << "the second editor is still held back";
    DWORD code;
    if (secondFrame != NULL)
        ExpectCleanClose(secondFrame, &second);
    else
        WaitEditorExit(&second, 0, &code);
    ExpectCleanClose(firstFrame, &first);
    std::string log = ReadWholeFile(scene.log.c_str());
    for (size_t at = 0; (at = log.find("CMDLINE ", at)) != std::string::npos; at++)
        QuitStandin(ProjectNumberOf(log.substr(at, log.find('\n', at) - at)));
}
