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
#include "messaging.h"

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

int ApplyExtSettings(int noRedraw)
{
    char key[QN_EXT_KEY_SIZE];
    int keyed = GetKeywordPageKey(key);
    /* The input-support words of the key are loaded here once word
       completion exists. */
    return SetExtSettingData(keyed ? key : NULL, noRedraw);
}

void RenewDocumentColoring(void)
{
    DrawColor.colorOn = 1;
    DrawColor.pageChecked = 0;
}

void SelectDocumentKeywordPage(void)
{
    AppData.dummyExt[0] = 0;
    RenewDocumentColoring();
    SelectKeywordPage(NULL, 1);
    if (!TmpFile.filePath.ext[0])
        SetDefaultDelimiterCharClass();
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
static int ReadOpenedFile(int mode, int projectFlag, DWORD size, int readOnly, int *extResult)
{
    AppData.ready = 0;
    int reload = mode == QN_OPEN_RELOAD;
    if (reload)
        KeepReloadView();
    ClearAllAreaSel();
    WaitProjectMutex(1);
    if (mode == QN_OPEN_COMMAND && !CheckProjectMode())
        SetProjectEntryMMFile(TmpFile.fullPath, 0);
    ClearEditPos();
    if (mode == QN_OPEN_COMMAND && projectFlag)
        NotifyChangeEditFile();
    /* The file's saved settings that the text needs (its settings
       identifier among them) are read here once status files exist. */
    AppData.extIdent[0] = 0;
    SelectDocumentKeywordPage();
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
    RenewDocumentColoring();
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

/* The per-extension settings' result of an open that waits for the
   information window's answer. */
static int s_waitingExtResult;

/* A file registered with the project's information window: the frame
   waits, disabled, for its answer. 1 waiting, 0 when it could not be told. */
static int StartAddFileWait(int extResult)
{
    s_waitingExtResult = extResult;
    AppData.addFileWait = 1;
    ReleaseProjectMutex();
    if (SendAddFileItemAndWait(TmpFile.fullPath, "", MemData.charCode))
        return 1;
    AppData.addFileWait = 0;
    WaitProjectMutex(1);
    return 0;
}

int FinishReadEditFile(int statusArg)
{
    (void)statusArg;  /* for the file's saved state, which comes with the status files */
    WaitProjectMutex(1);
    return FinishOpen(s_waitingExtResult, 1);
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
    int read = ReadOpenedFile(mode, choice.projectFlag, size, readOnly || fileReadOnly, &extResult);
    if (dropped != NULL)
        ExitHaikeiEnjoy();
    if (mode != QN_OPEN_COMMAND) {
        ReleaseProjectMutex();
        if (mode == QN_OPEN_STARTUP && read)
            SetStatusText(kFileRead, 1);
        return mode == QN_OPEN_STARTUP ? 1 : read;
    }
    if (choice.projectFlag || !StartAddFileWait(extResult))
        return FinishOpen(extResult, read);
    return 1;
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
    ClearEditPos();
    if (!CheckProjectMode())
        SetProjectEntryMMFile(TmpFile.fullPath, 0);
    int extResult = ApplyExtSettings(0);
    NotifyChangeEditFile();
    DrawColor.colorOn = DrawColor.multiLineSyntax = 0;
    AppData.dummyExt[0] = 0;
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
