// Real edit panes in this process, made the way the frame makes them: a
// top-level window standing in for the frame (its own procedure, so that
// closing it ends nothing), edit pane 1 of class "QNChild" with the pane's
// own window procedure and its line-number pane of class "QNLineNum", the
// built-in display settings and the real fonts. The document is the
// caller's, in the line store. No test framework here: the benchmarks use
// it too.
#ifndef QN_PANE_FIXTURE_H
#define QN_PANE_FIXTURE_H

#include <windows.h>
#include "shell.h"
#include "settings.h"
#include "view.h"

#define QN_TEST_FRAME_CLASS "QNTestFrame"

inline int RegisterTestPaneClasses(void)
{
    static int registered;
    if (registered)
        return 1;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = QN_TEST_FRAME_CLASS;
    registered = RegisterClassExA(&wc) != 0 && RegisterMainWindowClass(GetModuleHandleA(NULL));
    return registered;
}

// The stand-in frame with edit pane 1 and its line-number pane; the pane's
// client area is width x height pixels. The panes are shown, the fonts made
// and the scroll bars set for the document in the store from line 1.
// Returns edit pane 1, NULL when a window could not be made.
inline HWND OpenTestPanes(int width, int height)
{
    if (!RegisterTestPaneClasses())
        return NULL;
    HINSTANCE instance = GetModuleHandleA(NULL);
    AppData.hInstance = instance;
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    AppData.hFrame = CreateWindowExA(0, QN_TEST_FRAME_CLASS, "QNTestFrame", style, 0, 0, 10, 10, NULL, NULL,
                                     instance, NULL);
    if (AppData.hFrame == NULL)
        return NULL;
    SetDefaultDisplaySettingData();
    CreateEditFonts();
    AppData.hwndEdit1 = CreateWindowExA(WS_EX_ACCEPTFILES, QN_CLASS_EDIT, "QNChildWindow1",
                                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL |
                                            WS_HSCROLL,
                                        0, 0, 10, 10, AppData.hFrame, (HMENU)(INT_PTR)QN_ID_EDIT1, instance, NULL);
    if (AppData.hwndEdit1 == NULL)
        return NULL;
    AppData.hwndLineNum1 = CreateWindowExA(0, QN_CLASS_LINENUM, "QNLineNumWindow1", WS_CHILD | WS_VISIBLE, 0, 0, 0,
                                           10, AppData.hwndEdit1, (HMENU)(INT_PTR)QN_ID_LINENUM1, instance, NULL);
    if (AppData.hwndLineNum1 == NULL)
        return NULL;
    // The pane's outer size that leaves a client area of width x height
    // beside its two scroll bars.
    int w = width + GetSystemMetrics(SM_CXVSCROLL), h = height + GetSystemMetrics(SM_CYHSCROLL);
    SetWindowPos(AppData.hFrame, HWND_TOP, 0, 0, w, h, SWP_NOACTIVATE);
    MoveWindow(AppData.hwndEdit1, 0, 0, w, h, TRUE);
    RECT lineNum = {0, 0, 0, height};
    AppData.rcLineNum1 = lineNum;
    MoveWindow(AppData.hwndLineNum1, 0, 0, 0, height, TRUE);
    AppData.ready = 1;
    SetLineNumWidth(AppData.hwndLineNum1);
    SettingData.paneView[0].topLine = 1;
    SettingData.paneView[0].hScroll = 0;
    SetPaneScrollInfo(AppData.hwndEdit1, 1, 0, 1, 1);
    ResetWidestLine();
    ShowWindow(AppData.hFrame, SW_SHOWNOACTIVATE);
    return AppData.hwndEdit1;
}

inline void CloseTestPanes(void)
{
    if (AppData.hFrame != NULL)
        DestroyWindow(AppData.hFrame);
    DeleteEditFonts();
    AppData.hFrame = AppData.hwndEdit1 = AppData.hwndLineNum1 = NULL;
    AppData.ready = 0;
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// Runs the messages waiting for this thread.
inline void PumpPaneMessages(void)
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

#endif
