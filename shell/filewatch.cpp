/* The watch on the edited file's last-write time: taken when the file is
   opened or saved, compared whenever a window of the editor is activated,
   clicked or wheeled, and a change offered for reloading once nothing of
   this editor is running that a reload would cut short. Writes
   APPDATA.fileChanged, g_watchWnd and g_fileTime; the reload itself is the
   open command's. */
#include "shell.h"
#include "view.h"
#include "select.h"
#include "textstore.h"

HWND g_watchWnd;
FILETIME g_fileTime;

static const char kReloadQuestion[] = "ファイルが変更されています。読み込みますか?";
static const char kNoFileTime[] = "ファイル情報の取得に失敗しました。\nファイル監視できません。";

/* The edited file opened for its time stamp only, INVALID_HANDLE_VALUE when
   it cannot be. */
static HANDLE OpenWatchedFile(void)
{
    return CreateFileA(TmpFile.fullPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, NULL);
}

int StartFileTimeCheck(int skipRead)
{
    if (g_watchWnd != NULL)
        return -1;
    if (!skipRead) {
        /* a file that cannot be opened is watched without a reference time */
        memset(&g_fileTime, 0, sizeof(g_fileTime));
        HANDLE file = OpenWatchedFile();
        if (file != INVALID_HANDLE_VALUE) {
            BOOL read = GetFileTime(file, NULL, NULL, &g_fileTime);
            CloseHandle(file);
            if (!read) {
                ShowMessageBox(kNoFileTime, QN_CAPTION, MB_TOPMOST | MB_ICONWARNING);
                return -1;
            }
        }
    }
    g_watchWnd = AppData.hFrame;
    return 1;
}

void StopFileTimeCheck(void)
{
    g_watchWnd = NULL;
}

void CheckFileTimeChanged(void)
{
    if (g_watchWnd == NULL || AppData.fileChanged != 0)
        return;
    HANDLE file = OpenWatchedFile();
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME now;
    if (GetFileTime(file, NULL, NULL, &now) && CompareFileTime(&now, &g_fileTime) != 0)
        AppData.fileChanged = 1;
    CloseHandle(file);
}

/* The messages of a user turning to the editor. */
static int IsUserTurningToEditor(UINT message, WPARAM wParam)
{
    switch (message) {
    case WM_ACTIVATE:
        return wParam != 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:
        return 1;
    default:
        return 0;
    }
}

/* A reload now would cut short work of this editor that reads or writes
   the text: a keyboard macro it records or plays, a search or replace run,
   a project request being worked, or a compile with its save round. */
static int IsReloadDeferred(void)
{
    return IsMacroRecordedHere() || IsMacroPlayedHere() || AppData.schRepMode != 0 || AppData.projectJob != 0 ||
           AppData.compileJob != 0;
}

static void RepaintAllPanes(void)
{
    AppData.repaintAll = 1;
    UpdatePaneWindow(GetActiveEditPane());
}

int CheckFileChangedOutside(UINT message, WPARAM wParam)
{
    if (!IsUserTurningToEditor(message, wParam))
        return 0;
    CheckFileTimeChanged();
    if (AppData.fileChanged == -1)
        return 1;
    if (AppData.fileChanged == 0 || IsReloadDeferred())
        return 0;
    StopFileTimeCheck();
    AppData.fileChanged = -1;
    int answer = ShowMessageBox(kReloadQuestion, QN_CAPTION, MB_TOPMOST | MB_YESNO);
    AppData.fileChanged = 0;
    if (answer == IDYES) {
        CancelSelect(ActivePane);
        /* The file's state goes to the status files here once they are written. */
        OpenEditFile(QN_OPEN_RELOAD, NULL);
        AppData.loading = 0;
        RepaintAllPanes();
        RefreshStatusBar(NULL, 0);
    }
    StartFileTimeCheck(0);
    return 1;
}
