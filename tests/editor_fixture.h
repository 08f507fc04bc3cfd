// A real editor in this test process: the frame, its panes, fonts, status
// bar and shared store made by CreateMainWindow, a fixture file opened the
// way start-up opens the file named on the command line, and the window
// shown with its text area of a chosen size. The test pumps the messages a
// message loop would. Tests using it take the display and the shared
// objects in turn (qn_display, qn_shared).
#ifndef QN_EDITOR_FIXTURE_H
#define QN_EDITOR_FIXTURE_H

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support.h"
#include "screen.h"
#include "shell.h"
#include "settings.h"
#include "view.h"

// The lines joined as a file: each line's own bytes, no newline added.
inline std::string JoinLines(const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const auto &line : lines)
        bytes += line;
    return bytes;
}

// count lines "line N" with CR LF, the last one without.
inline std::vector<std::string> NumberedLines(int count)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= count; i++)
        lines.push_back("line " + std::to_string(i) + (i < count ? "\r\n" : ""));
    return lines;
}

class InProcessEditor : public ::testing::Test {
protected:
    char path[MAX_PATH] = "";

    static void SetUpTestSuite() { RegisterMainWindowClass(GetModuleHandleA(NULL)); }

    // Starts the editor on a file of lines with a text area of width x
    // height pixels.
    void Start(const std::vector<std::string> &lines, int width, int height)
    {
        if (IsWindow(AppData.hFrame))
            TearDown();
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        _snprintf(path, sizeof(path), "%sqn_editor_%lu.txt", temp, GetCurrentProcessId());
        ASSERT_TRUE(WriteWholeFile(path, JoinLines(lines)));
        // a new process starts with every record of the view cleared
        ResetEngineRecords();
        memset(&TmpFile, 0, sizeof(TmpFile));
        memset(&DrawColor, 0, sizeof(DrawColor));
        memset(&SelectWork, 0, sizeof(SelectWork));
        memset(&g_kakkoMark, 0, sizeof(g_kakkoMark));
        ActivePane = 0;
        SetStartDefaults();
        std::string cmd = std::string("\"") + path + "\"";
        ASSERT_EQ(ParseStartArgs(cmd.c_str(), &args), 1);
        ASSERT_EQ(CreateMainWindow(GetModuleHandleA(NULL), &args), 1);
        TakeStartArgs(&args);
        ASSERT_EQ(PrepareStartDocument(&args), 1);
        AppData.noInfoWin = 1;
        UpdateCaretPos();
        ShowMainWindow();
        SetWindowPos(AppData.hFrame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(AppData.hFrame);
        SetTextArea(width, height);
        PumpMessagesFor(50);
    }

    void TearDown() override
    {
        if (IsWindow(AppData.hFrame))
            DestroyWindow(AppData.hFrame);
        PumpMessagesFor(20);
        MSG msg;
        while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE))
            ;
        if (path[0])
            DeleteFileA(path);
    }

    // Sizes the frame so that its text area (the client area less the
    // status bar) is width x height pixels, at the screen's left-top corner.
    static void SetTextArea(int width, int height)
    {
        RECT frame, client, bar;
        GetWindowRect(AppData.hFrame, &frame);
        GetClientRect(AppData.hFrame, &client);
        GetWindowRect(AppData.hwndStatus, &bar);
        int outerW = (frame.right - frame.left) - client.right + width;
        int outerH = (frame.bottom - frame.top) - client.bottom + height + (bar.bottom - bar.top);
        SetWindowPos(AppData.hFrame, NULL, 0, 0, outerW, outerH, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessagesFor(20);
    }

    // The rectangle of a child in the frame's client coordinates.
    static RECT InFrame(HWND child)
    {
        RECT r;
        GetChildRectInParent(AppData.hFrame, child, &r);
        return r;
    }

    STARTUP_ARGS args;
};

#endif
