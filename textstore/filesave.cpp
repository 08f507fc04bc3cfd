/* The save commands: the overwrite save (also the silent one of automatic
   saves), the save-as command, the choice of the file a save may write and
   what the document's records say once it is written. Every refusal puts
   the document's old path back; the bytes themselves are written by
   filewrite.cpp. The untitled name is never a path a save writes to. */
#include <string.h>
#include "textstore.h"
#include "dialogs.h"
#include "qlntetc.h"
#include "settings.h"
#include "shell.h"
#include "undo.h"
#include "messaging.h"

/* The document's path, kept aside while a save may still be refused. */
typedef struct SAVEDPATH {
    char fullPath[QN_PATH_SIZE];
    FILEPATH filePath;
} SAVEDPATH;

static void KeepDocumentPath(SAVEDPATH *kept)
{
    lstrcpynA(kept->fullPath, TmpFile.fullPath, sizeof(kept->fullPath));
    kept->filePath = TmpFile.filePath;
}

/* The outside-change watch restarts here once the timer module has it. */
static void RestoreDocumentPath(const SAVEDPATH *kept)
{
    lstrcpynA(TmpFile.fullPath, kept->fullPath, sizeof(TmpFile.fullPath));
    TmpFile.filePath = kept->filePath;
}

/* Paths compare as the file system does, lower-cased. */
static int IsSamePath(const char *a, const char *b)
{
    char lowerA[QN_PATH_SIZE];
    char lowerB[QN_PATH_SIZE];
    lstrcpynA(lowerA, a, sizeof(lowerA));
    lstrcpynA(lowerB, b, sizeof(lowerB));
    return OrgStrCmp(StrCnvUpperToLower(lowerA), StrCnvUpperToLower(lowerB)) == 0;
}

/* The document's own path may be written: a full path with a folder (the
   untitled name has none), and the document is not read-only (a read that
   failed leaves it so, and its empty text must not replace the file). */
static int IsOwnPathWritable(void)
{
    const char *p = TmpFile.fullPath;
    int full = (p[0] != 0 && p[1] == ':' && p[2] == '\\') || (p[0] == '\\' && p[1] == '\\');
    return full && TmpFile.filePath.folder[0] != 0 && !AppData.readOnly;
}

static int IsExistingFile(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static int IsExistingFolder(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

/* A file about to be replaced must open for writing: a read-only file or
   one another program holds is refused before anything is written. */
static int CheckTargetWritable(const char *path, int silent)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    if (!(GetFileAttributesA(path) & FILE_ATTRIBUTE_READONLY))
        file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return 1;
    }
    if (silent)
        SetStatusText("ﾌｧｲﾙのｵｰﾌﾟﾝに失敗しました。", 1);
    else
        ShowFileErrorMessage(0);
    return 0;
}

/* A name the user chose: not edited in another editor (this editor's own
   file is chosen again when its read failed), and an existing file only
   when it is writable, the user agrees and its backup is made. */
static int ConfirmChosenName(const char *path)
{
    int other = 0;
    if (SearchFileNameMMFile(path, &other) == 0 && other != AppData.editorNo) {
        ShowMessageBox("その名前で編集されているファイルがあります。\n保存できません。", QN_CAPTION,
                       MB_ICONERROR | MB_TOPMOST);
        return 0;
    }
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 1;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        ShowMessageBox("読み取り専用ファイルです。", QN_CAPTION, MB_ICONERROR | MB_TOPMOST);
        return 0;
    }
    if (ShowMessageBox("指定のファイルは既に存在します。上書きしますか？", QN_CAPTION,
                       MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES)
        return 0;
    return CheckTargetWritable(path, 0) && CreateBackupFile(path, 0);
}

/* Where a save goes that has no existing file of its own: a named file
   that vanished is made again where it was; otherwise the user names one
   (never without a user in front of it). */
static int ChooseNewSaveTarget(int silent, SAVEOPTION *choice)
{
    if (IsOwnPathWritable() && IsExistingFolder(TmpFile.filePath.folder))
        return 1;
    if (silent)
        return 0;
    /* The outside-change watch stops here once the timer module has it. */
    return GetSaveEditFileName(AppData.hFrame, 1, choice) && ConfirmChosenName(TmpFile.fullPath);
}

static int WriteSaveTarget(int silent, const SAVEOPTION *choice)
{
    SetStatusText("保存中です...", 0);
    /* The project mutex is taken here, up to the status save, once projects exist. */
    if (!WriteBackLineListToTmpCache()) {
        if (!silent)
            ShowFileErrorMessage(2);
        return 0;
    }
    return WriteDocumentToPath(TmpFile.fullPath, choice, silent);
}

/* The document now equals the file just written, in choice's code. */
static void MarkDocumentSaved(const SAVEOPTION *choice)
{
    MakeSaveNewline(choice, MemData.crlfChars);
    MemData.charCode = MemData.openCharCode = choice->charCode;
    AppData.modified = AppData.modifiedAtLoad = 0;
    AppData.readOnly = 0;
    SetUndoSavePos();
    SetModifyFlagMMFile();
    ShowModifiedState();
    SetMainWindowTitle();
}

static void RepaintEditPanes(void)
{
    HWND panes[] = {AppData.hwndEdit1, AppData.hwndLineNum1, AppData.splitMode ? AppData.hwndEdit2 : NULL};
    for (HWND pane : panes) {
        if (pane != NULL) {
            InvalidateRect(pane, NULL, FALSE);
            UpdateWindow(pane);
        }
    }
}

/* The information window follows a save: a new name is registered with
   the project's window (the frame waits, disabled, a bounded time for its
   answer) or moves the editor to a group of its own; the same name has the
   window check the project's options. */
static void TellInfoWindowOfSave(const SAVEDPATH *old, const SAVEOPTION *choice, int renamed)
{
    if (!renamed) {
        SendCheckProjOpt();
        return;
    }
    if (!choice->projectFlag) {
        NotifyChangeEditFile();
        return;
    }
    SendAddFileItemAndWait(TmpFile.fullPath, old->fullPath, choice->charCode);
}

static void FinishSave(const SAVEDPATH *old, const SAVEOPTION *choice, const char *done)
{
    MarkDocumentSaved(choice);
    int renamed = !IsSamePath(old->fullPath, TmpFile.fullPath);
    if (renamed)
        ChangeFileNameMMFile();
    TellInfoWindowOfSave(old, choice, renamed);
    /* The file's status record, keyword page, per-extension settings and
       input-support words follow the name once those subsystems exist. */
    AppData.ready = 1;
    RepaintEditPanes();
    SetStatusText(done, 1);
}

int SaveEditFile(int silent, int statusArg, const SAVEOPTION *option)
{
    (void)statusArg;  /* for the file's status save, which comes with the status files */
    SAVEOPTION choice = {0, MemData.charCode, QN_CRLF_KEEP, 0};
    if (option != NULL)
        choice = *option;
    SAVEDPATH old;
    KeepDocumentPath(&old);
    /* The search bar's continuation is reset here once the search bar exists. */
    int inPlace = IsOwnPathWritable() && IsExistingFile(TmpFile.fullPath);
    int ready = inPlace ? CheckTargetWritable(TmpFile.fullPath, silent) && CreateBackupFile(TmpFile.fullPath, silent)
                        : ChooseNewSaveTarget(silent, &choice);
    if (!ready || !WriteSaveTarget(silent, &choice)) {
        RestoreDocumentPath(&old);
        return 0;
    }
    FinishSave(&old, &choice, "上書き保存しました。");
    return 1;
}

int SaveAsEditFile(void)
{
    /* The busy refusal of the file commands comes with the command guards. */
    SAVEOPTION choice = {0, MemData.charCode, QN_CRLF_KEEP, 0};
    SAVEDPATH old;
    KeepDocumentPath(&old);
    int ownPath = IsOwnPathWritable();
    if (!GetSaveEditFileName(AppData.hFrame, 1, &choice)) {
        RestoreDocumentPath(&old);
        return 0;
    }
    if (ownPath && IsSamePath(old.fullPath, TmpFile.fullPath)) {
        RestoreDocumentPath(&old);
        return SaveEditFile(0, 0, &choice);
    }
    if (!ConfirmChosenName(TmpFile.fullPath) || !WriteSaveTarget(0, &choice)) {
        RestoreDocumentPath(&old);
        return 0;
    }
    ClearEditPos();
    FinishSave(&old, &choice, "ファイル名を指定して保存しました。");
    RefreshToolBarButtons(1);
    return 1;
}
