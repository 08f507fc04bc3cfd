/* The start-up steps WinMain takes between its checks: the start-up
   mutex, the defaults of a fresh start, the command line copied into the
   records, the hand-over's last messages, project mode, the document's
   entry, the information window, the first showing of the window and the
   registered wheel message. Writes AppData, MemData and TmpFile; creates
   no window, the windows are the frame's. Every wait here has a bound,
   except the wait for the start-up mutex itself. */
#include <string.h>
#include "shell.h"
#include "messaging.h"
#include "settings.h"
#include "textstore.h"
#include "view.h"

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
#define QN_START_MUTEX_RETRY_MS 100
#define QN_HANDOVER_MESSAGES   100   /* messages passed on by an editor that handed its file over */
#define QN_HANDOVER_PAUSE_MS   10

static const char kInfoWinStartFailed[] = "情報ウィンドウを起動できませんでした。";
static const char kInfoWinOpenFailed[] =
    "情報ウィンドウのオープンに失敗しました。\n情報ウィンドウを利用する機能を利用することができません。";

void TakeStartErrorMutex(void)
{
    while (CreateStartErrorMutex() == NULL)
        Sleep(QN_START_MUTEX_RETRY_MS);
}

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

int PassOnPendingMessages(void)
{
    ReleaseStartErrorMutex();
    MSG msg = {};
    for (int i = 0; i < QN_HANDOVER_MESSAGES; i++) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return (int)msg.wParam;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(QN_HANDOVER_PAUSE_MS);
    }
    return 0;
}

int StartProjectMode(void)
{
    ChangeFileNameMMFile();
    SetProjectEntryMMFile(TmpFile.fullPath, 1);
    /* The project's ".kv2" status file is made here once status files are written. */
    if (!StartProjectInfoWindow(TmpFile.fullPath)) {
        ShowMessageBox(kInfoWinStartFailed, QN_CAPTION, MB_TOPMOST | MB_ICONWARNING);
        return 0;
    }
    AppData.infoWinStarted = 1;
    return 1;
}

int PrepareStartDocument(const STARTUP_ARGS *args)
{
    SetMainWindowTitle();
    if (!AppData.fromInfoWin)
        SetProjectEntryMMFile(TmpFile.fullPath, 0);
    /* A new file takes the default per-extension settings and input-support
       words here; a named file gets its ".kv2" status file. */
    return args->newFile || OpenEditFile(QN_OPEN_STARTUP, NULL);
}

int ReleaseStartMutexUnlessAwaited(void)
{
    if (!AppData.projectStart && !AppData.fromInfoWin && AppData.useInfoWin)
        return 0;
    ReleaseStartErrorMutex();
    return 1;
}

int ConnectInfoWindow(void)
{
    AppData.noInfoWin = AppData.fromInfoWin ? 0 : 1;
    if (AppData.fromInfoWin || !AppData.useInfoWin)
        return -1;
    AppData.noInfoWin = 0;
    if (StartInfoWindow() && WaitInfoWinMailslot(QN_INFOWIN_WAIT_MS))
        return 1;
    /* The next editor must not wait for a window that will not come. */
    ReleaseStartErrorMutex();
    ShowMessageBox(kInfoWinOpenFailed, QN_CAPTION, MB_TOPMOST | MB_ICONWARNING);
    AppData.noInfoWin = 1;
    /* Compiling runs the file with its associated program from here on,
       once compiling exists. */
    return 0;
}

void MoveCaretToStartLine(void)
{
    if (g_startLine <= 0)
        return;
    HWND pane = GetActiveEditPane();
    MoveCaretToPos(pane, 1, 1, 0);
    MoveCaretToPos(pane, 1, g_startLine, 0);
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
