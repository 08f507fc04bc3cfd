/* The start-up steps WinMain takes between its checks: the defaults of a
   fresh start, the command line copied into the records, the first showing
   of the window and the registered wheel message. Writes AppData, MemData
   and TmpFile; creates no window, the windows are the frame's. */
#include <string.h>
#include "shell.h"

UINT g_wheelMsg;

static const struct {
    int maxHeight;   /* pixels of the screen, at most */
    int points;
} kPointSizes[] = {
    {600, 9},
    {800, 10},
    {1024, 11},
};

#define QN_LARGE_SCREEN_POINTS 12
#define QN_FADE_STEP_MS        40

int GetDefaultPointSize(int height)
{
    for (const auto &size : kPointSizes) {
        if (height <= size.maxHeight)
            return size.points;
    }
    return QN_LARGE_SCREEN_POINTS;
}

void SetStartDefaults(void)
{
    AppData.frameShown = 0;
    AppData.loading = 1;
    AppData.defaultPointSize = GetDefaultPointSize(GetSystemMetrics(SM_CYSCREEN));
    AppData.fadeStepMs = QN_FADE_STEP_MS;
    static const BYTE kCrLf[QN_CRLF_BYTES] = {'\r', '\n'};
    memcpy(MemData.crlfChars, kCrLf, sizeof(kCrLf));
}

void TakeStartArgs(const STARTUP_ARGS *args)
{
    if (!args->newFile) {
        lstrcpynA(TmpFile.fullPath, args->longPath, sizeof(TmpFile.fullPath));
        TmpFile.filePath = args->filePath;
    }
    AppData.fileId = args->editorNo;
    AppData.projectStart = args->projectFile;
    AppData.fromInfoWin = args->fromInfoWin;
}

static void RepaintPanePair(HWND lineNum, HWND edit)
{
    HWND pair[] = {lineNum, edit};
    for (HWND w : pair) {
        InvalidateRect(w, NULL, FALSE);
        UpdateWindow(w);
    }
}

void ShowMainWindow(void)
{
    RepaintPanePair(AppData.hwndLineNum1, AppData.hwndEdit1);
    if (!AppData.minimized && !AppData.maximized) {
        ShowWindow(AppData.hwndEdit1, SW_SHOW);
        ShowWindow(AppData.hwndLineNum1, SW_SHOW);
        ShowWindow(AppData.hFrame, SW_SHOW);
        AppData.frameShown = 1;
    }
    AppData.loading = 0;
}

int RegisterWheelMessage(void)
{
    g_wheelMsg = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
    if (g_wheelMsg != 0)
        return 1;
    ShowMessageBox("RegisterWindowMessage 失敗", QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
    return 0;
}
