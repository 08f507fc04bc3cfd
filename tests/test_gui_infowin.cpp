// The real editor and its information window at start-up: the warning when
// "Sidecar.exe" is missing or never answers, with the next editor free to
// start meanwhile; the command lines the stand-in "Sidecar.exe" is started
// with and the "@TEST@" probe it receives; and a second editor of the same
// file handing over to the first and ending by itself.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include "infowin_scene.h"

namespace {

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
