/* Opening the edited file as a command does it, and the new-file command:
   the start-up open of the file named on the command line, and a file
   dropped on an edit pane, open the file, have it read into the emptied
   store under the project mutex, and publish the new document (its
   modified state, the title, its file-name record); a dropped file and a
   new file ask to save a modified document first, and a new file starts
   an untitled one. A refusal before the old document is discarded
   keeps it as it was; afterwards the document is always valid, one empty
   line at worst. No file bytes are looked at here: reading is fileread's,
   writing filesave's. */
#include "textstore.h"
#include "settings.h"
#include "shell.h"
#include "view.h"
#include "select.h"
#include "undo.h"
#include "qlntetc.h"
#include "messaging.h"

static const char kFileRead[] = "ファイルを読み込みました。";
static const char kSaveFirst[] = "データが変更されています。保存しますか？";
static const char kOpenAlready[] = "既に開いています。";
static const char kOpenElsewhere[] = "このファイルは既にオープンされています。";

/* A new document is seen from its start: both carets on line 1, column 1,
   both panes from line 1 without sideways scroll. */
static void ResetViewPosition(void)
{
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        memset(&g_paneCaret[pane], 0, sizeof(g_paneCaret[pane]));
        g_paneCaret[pane].line = 1;
        g_paneCaret[pane].column = 1;
    }
    ResetPaneViews();
    UpdateCaretPos();
}

/* The file held open by OpenEditFileForRead (size bytes) becomes the
   document under TMPFILE.fullPath and is published. */
static int ReadHeldEditFile(DWORD size, int readOnly)
{
    AppData.ready = 0;
    WaitProjectMutex(1);
    /* The file's saved settings that the text needs, its colouring and the
       per-extension settings are taken here once they exist. */
    int read = ReadEditFileToStore(size, readOnly, 0);
    SetModifyFlagMMFile();
    ResetViewPosition();
    SetMainWindowTitle();
    ChangeFileNameMMFile();
    AppData.ready = 1;
    ResetPaneScrollBars();
    ReleaseProjectMutex();
    if (read)
        SetStatusText(kFileRead, 1);
    return 1;
}

/* Start-up: TMPFILE.fullPath names the file. */
static int OpenStartupEditFile(void)
{
    DWORD size = 0;
    int readOnly = 0;
    AppData.loading = 1;
    if (!OpenEditFileForRead(TmpFile.fullPath, &size, &readOnly))
        return 0;
    return ReadHeldEditFile(size, readOnly);
}

/* Before the document is discarded: 1 to go on, 0 when the command ends. */
static int SaveBeforeDiscard(void)
{
    /* An unmodified document's status is saved here once status files exist. */
    if (AppData.readOnly || !AppData.modified)
        return 1;
    int answer = ShowMessageBox(kSaveFirst, QN_CAPTION, MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST);
    if (answer == IDNO)
        return 1;
    return answer == IDYES && SaveEditFile(0, 0, NULL);
}

/* A path this document or another editor already has is not opened
   again: 1 to go on, 0 after the box (*same = 1 when it is this one). */
static int CheckPathFree(const char *path, int *same)
{
    char now[QN_PATH_SIZE], next[QN_PATH_SIZE];
    int instance = 0;
    lstrcpynA(now, TmpFile.fullPath, sizeof(now));
    lstrcpynA(next, path, sizeof(next));
    StrCnvUpperToLower(now);
    StrCnvUpperToLower(next);
    *same = OrgStrCmp(now, next) == 0;
    if (*same) {
        ShowMessageBox(kOpenAlready, QN_CAPTION, MB_TOPMOST);
        return 0;
    }
    if (!SearchFileNameMMFile(path, &instance)) {
        ShowMessageBox(kOpenElsewhere, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    return 1;
}

/* A file dropped on an edit pane takes the document's place. */
static int OpenDroppedEditFile(const char *path)
{
    DWORD size = 0;
    int readOnly = 0, same = 0;
    if (!ShowBusyRefuseMsg() || !SaveBeforeDiscard())
        return 0;
    if (!CheckPathFree(path, &same))
        return same;
    CancelSelect(ActivePane);
    AppData.loading = 1;
    if (!OpenEditFileForRead(path, &size, &readOnly)) {
        AppData.loading = 0;
        return 0;
    }
    lstrcpynA(TmpFile.fullPath, path, sizeof(TmpFile.fullPath));
    DivFullPath(TmpFile.fullPath, &TmpFile.filePath);
    AppData.writeProtect = 0;
    int done = ReadHeldEditFile(size, readOnly);
    ExitHaikeiEnjoy();
    AppData.loading = 0;
    InvalidateEditPanes();
    return done;
}

int OpenEditFile(int mode, const char *droppedPath)
{
    /* The open command and the reload after an outside change join here
       with their commands. */
    if (mode == QN_OPEN_STARTUP)
        return OpenStartupEditFile();
    return droppedPath != NULL ? OpenDroppedEditFile(droppedPath) : 0;
}

/* The next untitled name that no other editor uses, into TMPFILE. */
static int TakeUntitledPath(void)
{
    char path[QN_PATH_SIZE];
    if (!MakeUntitledPath(GetModuleHandleA(NULL), path, sizeof(path)) ||
        !FindFreeUntitledPath(path, sizeof(path), AppData.editorNo))
        return 0;
    lstrcpynA(TmpFile.fullPath, path, sizeof(TmpFile.fullPath));
    DivFullPath(TmpFile.fullPath, &TmpFile.filePath);
    return 1;
}

int NewEditFile(void)
{
    /* The busy refusal of the file commands and the search bar's
       continuation come with the command guards and the search bar. */
    if (!SaveBeforeDiscard())
        return 0;
    CancelSelectDeferred(ActivePane);
    if (!TakeUntitledPath())
        return 0;
    AppData.ready = 0;
    ClearAllAreaSel();
    MemData.openCharCode = QN_CODE_DETECT;
    int started = StartEmptyDocument(0, QN_CODE_DETECT, 0);
    AppData.readOnly = !started;
    AppData.modified = AppData.modifiedAtLoad = 0;
    SetUndoSavePos();
    SetModifyFlagMMFile();
    ShowModifiedState();
    RefreshToolBarButtons(1);
    ResetViewPosition();
    SetMainWindowTitle();
    ChangeFileNameMMFile();
    ClearEditPos();
    /* An editor without a project writes the path into its project entry,
       and the path's per-extension settings and input-support words are
       taken here once those exist. */
    NotifyChangeEditFile();
    AppData.ready = 1;
    ResetPaneScrollBars();
    InvalidateEditPanes();
    return 1;
}
