/* The commands that replace the document with a file or an empty one: the
   open command with its dialog, the open of a dropped file, the start-up
   open of the file named on the command line, the reload after an outside
   change, and the new-file command. A modified document is offered for
   saving first; a file already open here or in another editor is refused;
   the file is read into the emptied store under the project mutex; the
   new document's modified state, title, file-name record, per-extension
   settings and status bar follow. A refusal before the old document is
   discarded keeps it as it was, with its path; afterwards the document is
   always valid, one empty line at worst. No file bytes are looked at here:
   reading is fileread's, writing filesave's. */
#include <stdio.h>
#include <string.h>
#include "textstore.h"
#include "dialogs.h"
#include "settings.h"
#include "shell.h"
#include "view.h"
#include "select.h"
#include "undo.h"
#include "qlntetc.h"

static const char kFileRead[] = "ファイルを読み込みました。";
static const char kSaveFirst[] = "データが変更されています。保存しますか？";
static const char kAlreadyOpen[] = "既に開いています。";
static const char kOpenElsewhere[] = "このファイルは既にオープンされています。";

void ResetViewPosition(void)
{
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        memset(&g_paneCaret[pane], 0, sizeof(g_paneCaret[pane]));
        g_paneCaret[pane].line = 1;
        g_paneCaret[pane].column = 1;
    }
    ResetPaneViews();
    UpdateCaretPos();
}

int MakeExtSettingKey(const FILEPATH *path, char *key, int size)
{
    key[0] = 0;
    if (!path->ext[0])
        return 0;
    int n = AppData.extIdent[0] ? _snprintf(key, (size_t)size, "%s:%s", path->ext, AppData.extIdent)
                                : _snprintf(key, (size_t)size, "%s", path->ext);
    if (n < 0 || n >= size) {
        key[0] = 0;
        return 0;
    }
    StrCnvUpperToLower(key);
    return 1;
}

int ApplyExtSettings(int noRedraw)
{
    char key[QN_PATH_SIZE + QN_EXT_IDENT_SIZE];
    int keyed = MakeExtSettingKey(&TmpFile.filePath, key, sizeof(key));
    /* The input-support words of the key are loaded here once word
       completion exists. */
    return SetExtSettingData(keyed ? key : NULL, noRedraw);
}

/* Before the document is discarded: 1 to go on, 0 when the command ends.
   A read-only document is dropped without a question. */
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

/* ---- Choosing the file ---- */

#define QN_CHOSEN   1   /* a new file to read is in TMPFILE */
#define QN_SAME     2   /* the document's own file: nothing to read */
#define QN_REFUSED  0   /* cancelled or refused */

/* The file of an interactive open into TMPFILE: the dropped one or the
   dialog's, refused when it is the document's own or another editor has
   it. *readOnly: the file is to be opened read-only. */
static int ChooseOpenFile(const DROPFILEDATA *dropped, FILEDLGCHOICE *choice, int *readOnly, const DOCPATH *kept)
{
    if (dropped != NULL) {
        choice->projectFlag = 1;
        choice->charCode = dropped->charCode;
        DWORD attributes = GetFileAttributesA(dropped->path);
        *readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
        lstrcpynA(TmpFile.fullPath, dropped->path, sizeof(TmpFile.fullPath));
    } else if (!GetOpenEditFileName(choice, readOnly)) {
        return QN_REFUSED;
    }
    if (!DivFullPath(TmpFile.fullPath, &TmpFile.filePath))
        return QN_REFUSED;
    if (IsSamePath(TmpFile.fullPath, kept->fullPath)) {
        ShowMessageBox(kAlreadyOpen, QN_CAPTION, MB_TOPMOST);
        return QN_SAME;
    }
    int other = 0;
    if (SearchFileNameMMFile(TmpFile.fullPath, &other) == 0 && other != AppData.editorNo) {
        ShowMessageBox(kOpenElsewhere, QN_CAPTION, MB_ICONERROR | MB_TOPMOST);
        return QN_REFUSED;
    }
    return QN_CHOSEN;
}

/* ---- Reading it ---- */

/* The emptied store takes the file held open (size bytes); the new
   document is published. Returns the read's result. */
static int ReadOpenedFile(int mode, DWORD size, int readOnly, int *extResult)
{
    AppData.ready = 0;
    int reload = mode == QN_OPEN_RELOAD;
    if (reload)
        KeepReloadView();
    ClearAllAreaSel();
    WaitProjectMutex(1);
    if (mode == QN_OPEN_COMMAND && !CheckProjectMode())
        SetProjectEntryMMFile(TmpFile.fullPath, 0);
    /* The edit-position log starts again, the information window hears of
       the file opened alone, the file's saved settings that the text needs
       are read and its keyword page is selected here once those exist. */
    AppData.extIdent[0] = 0;
    *extResult = ApplyExtSettings(0);
    int read = ReadEditFileToStore(size, readOnly, reload);
    AppData.writeProtect = 0;
    StartFileTimeCheck(0);
    RefreshToolBarButtons(8);
    SetModifyFlagMMFile();
    ResetViewPosition();
    SetMainWindowTitle();
    ChangeFileNameMMFile();
    SetStatusBarParts();
    SetStatusCodeTip();
    AppData.ready = 1;
    ResetPaneScrollBars();
    if (reload)
        RestoreReloadView();
    UpdateCaretPos();
    return read;
}

/* Refused before the old document was discarded: the old path comes back. */
static int RefuseOpen(int mode, const DOCPATH *kept)
{
    if (mode == QN_OPEN_COMMAND)
        AppData.loading = 0;
    RestoreDocumentPath(kept);
    return 0;
}

/* The end of an interactive open: the file's view, the panes and the
   status bar. */
static int FinishOpen(int extResult, int read)
{
    AppData.ready = 0;
    /* The file's saved state is restored and its bookmarks handed to the
       information window here once status files exist. */
    AppData.loading = 0;
    ReleaseProjectMutex();
    AppData.ready = 1;
    ResetWidestLine();
    ResetPaneScrollBars();
    if (extResult != -1) {
        InvalidateEditPanes();
        UpdateEditAndLineNum();
    }
    MoveCaretToPos(GetActiveEditPane(), 1, 1, 0);
    RefreshStatusBar(kFileRead, 1);
    return read;
}

int FinishReadEditFile(int extSettingResult, int statusArg)
{
    (void)statusArg;  /* for the file's saved state, which comes with the status files */
    return FinishOpen(extSettingResult, 1);
}

int OpenEditFile(int mode, const DROPFILEDATA *dropped)
{
    if (dropped != NULL)
        mode = QN_OPEN_COMMAND;
    if (!ShowBusyRefuseMsg() || (mode == QN_OPEN_COMMAND && !SaveBeforeDiscard()))
        return 0;
    /* The search bar's continuation is reset here once the search bar exists. */
    AppData.addFileWait = 0;
    DOCPATH kept;
    KeepDocumentPath(&kept);
    FILEDLGCHOICE choice = {!CheckProjectMode() || AppData.noInfoWin ? 1 : 0, QN_CODE_DETECT};
    int readOnly = 0;
    if (mode == QN_OPEN_COMMAND) {
        int chosen = ChooseOpenFile(dropped, &choice, &readOnly, &kept);
        if (chosen != QN_CHOSEN) {
            RestoreDocumentPath(&kept);
            return chosen == QN_SAME;
        }
    }
    CancelSelectDeferred(ActivePane);
    AppData.loading = 1;
    StopFileTimeCheck();
    DWORD size = 0;
    int fileReadOnly = 0;
    if (!CloseEditFile() || !OpenEditFileForRead(TmpFile.fullPath, &size, &fileReadOnly))
        return RefuseOpen(mode, &kept);
    int extResult = 1;
    int read = ReadOpenedFile(mode, size, readOnly || fileReadOnly, &extResult);
    if (dropped != NULL)
        ExitHaikeiEnjoy();
    if (mode != QN_OPEN_COMMAND) {
        ReleaseProjectMutex();
        if (mode == QN_OPEN_STARTUP && read)
            SetStatusText(kFileRead, 1);
        return mode == QN_OPEN_STARTUP ? 1 : read;
    }
    /* A file registered with the project's information window waits for
       its answer here once the messages to it exist. */
    return FinishOpen(extResult, read);
}

/* ---- A new document ---- */

/* The next untitled name that no other editor uses, into TMPFILE. */
static int TakeUntitledPath(void)
{
    char path[QN_PATH_SIZE];
    if (!MakeUntitledPath(GetModuleHandleA(NULL), path, sizeof(path)) ||
        !FindFreeUntitledPath(path, sizeof(path), AppData.editorNo))
        return 0;
    lstrcpynA(TmpFile.fullPath, path, sizeof(TmpFile.fullPath));
    return SplitUntitledPath(TmpFile.fullPath, &TmpFile.filePath);
}

int NewEditFile(void)
{
    if (!ShowBusyRefuseMsg())
        return 0;
    /* The search bar's continuation is reset here once the search bar exists. */
    if (!SaveBeforeDiscard())
        return 0;
    CancelSelectDeferred(ActivePane);
    DOCPATH kept;
    KeepDocumentPath(&kept);
    if (!TakeUntitledPath()) {
        RestoreDocumentPath(&kept);
        return 0;
    }
    StopFileTimeCheck();
    AppData.ready = 0;
    ClearAllAreaSel();
    MemData.openCharCode = QN_CODE_DETECT;
    int started = StartEmptyDocument(0, QN_CODE_DETECT, 0);
    /* The edit-position log starts again here once it exists. */
    AppData.readOnly = !started;
    AppData.writeProtect = 0;
    AppData.modified = AppData.modifiedAtLoad = 0;
    SetUndoSavePos();
    SetModifyFlagMMFile();
    ShowModifiedState();
    SetStatusCodeTip();
    RefreshToolBarButtons(1);
    SetStatusInsertMode();
    ResetViewPosition();
    SetMainWindowTitle();
    ChangeFileNameMMFile();
    if (!CheckProjectMode())
        SetProjectEntryMMFile(TmpFile.fullPath, 0);
    int extResult = ApplyExtSettings(0);
    /* The information window hears of the new name, and colouring is
       switched off, here once those exist. */
    AppData.ready = 1;
    ResetPaneScrollBars();
    if (extResult != -1) {
        InvalidateEditPanes();
        UpdateEditAndLineNum();
    }
    MoveCaretToPos(GetActiveEditPane(), 1, 1, 0);
    SetStatusBarParts();
    RefreshStatusBar(NULL, 0);
    return 1;
}
