/* The watch on the edited file's last-write time, and the question it
   leads to: when a window of the editor is activated, clicked or wheeled
   and the file changed on disk since the watch started, the user is asked
   whether to read it again. Only a Yes reloads, so edits are never thrown
   away without the user's word. Writes AppData.fileChanged and the watch's
   reference time; the reload itself is the text store's. */
#include "shell.h"
#include "textstore.h"
#include "select.h"
#include "view.h"

static const char kReloadQuestion[] = "ファイルが変更されています。読み込みますか?";
static const char kNoFileTime[] = "ファイル情報の取得に失敗しました。\nファイル監視できません。";

static HWND s_watchWnd;      /* the frame while watching, NULL while not */
static FILETIME s_fileTime;  /* the last-write time when watching started; zero when unknown */

/* The edited file's last-write time: 1 read, 0 the file opened but its
   time could not be read, -1 it could not be opened. */
static int ReadEditFileTime(FILETIME *time)
{
    HANDLE file = CreateFileA(TmpFile.fullPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    int read = GetFileTime(file, NULL, NULL, time) ? 1 : 0;
    CloseHandle(file);
    return read;
}

int StartFileTimeCheck(int skipRead)
{
    if (s_watchWnd != NULL)
        return -1;
    if (!skipRead) {
        FILETIME time = {0, 0};
        int read = ReadEditFileTime(&time);
        if (read == 0) {
            ShowMessageBox(kNoFileTime, QN_CAPTION, MB_TOPMOST | MB_ICONWARNING);
            return -1;
        }
        s_fileTime = time;
    }
    s_watchWnd = AppData.hFrame;
    return 1;
}

void StopFileTimeCheck(void)
{
    s_watchWnd = NULL;
}

int CheckFileTimeChanged(void)
{
    FILETIME time;
    if (s_watchWnd == NULL || ReadEditFileTime(&time) != 1)
        return 0;
    if (CompareFileTime(&time, &s_fileTime) == 0)
        return 0;
    if (AppData.fileChanged == 0)
        AppData.fileChanged = 1;
    return 1;
}

/* Runs that must not be interrupted by the question. */
static int IsQuestionDeferred(void)
{
    /* A keyboard macro recorded or played here, a request of another
       information window and an auto-save round defer it too once they
       exist. */
    return AppData.schRepMode != 0;
}

static void RepaintAfterReload(void)
{
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        HWND pair[] = {GetEditPaneWindow(pane), GetLineNumWindow(pane)};
        for (HWND window : pair) {
            if (window != NULL) {
                InvalidateRect(window, NULL, FALSE);
                UpdateWindow(window);
            }
        }
    }
}

static int AskAndReload(void)
{
    StopFileTimeCheck();
    AppData.fileChanged = -1;
    int answer = ShowMessageBox(kReloadQuestion, QN_CAPTION, MB_TOPMOST | MB_YESNO);
    AppData.fileChanged = 0;
    if (answer == IDYES) {
        CancelSelectDeferred(ActivePane);
        /* The file's status is saved here once status files exist. */
        OpenEditFile(QN_OPEN_RELOAD);
        AppData.loading = 0;
        RepaintAfterReload();
        RefreshStatusBar(NULL, 0);
    }
    StartFileTimeCheck(0);
    return 1;
}

int CheckFileChangedOutside(UINT message, WPARAM wParam)
{
    int watched = (message == WM_ACTIVATE && wParam != 0) || message == WM_LBUTTONDOWN ||
                  message == WM_RBUTTONDOWN || message == WM_MOUSEWHEEL;
    if (!watched)
        return 0;
    CheckFileTimeChanged();
    if (AppData.fileChanged == -1)
        return 1;
    if (AppData.fileChanged == 0 || IsQuestionDeferred())
        return 0;
    return AskAndReload();
}
