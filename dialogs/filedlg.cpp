/* The file dialogs' shared parts and the two dialogs that choose a file to
   read: the file-type list in TMPFILE with each type's default extension,
   the initial folder of every file dialog, the code list of the "RDFILE"
   and "INSFILE" child templates, the open dialog and the insert dialog.
   They only choose a path and a code; reading is the text store's. */
#include <windows.h>
#include <commdlg.h>
#include <string.h>
#include "dialogs.h"
#include "qn_dialog_ids.h"
#include "qlntetc.h"
#include "settings.h"
#include "shell.h"

/* ---- The file-type list ---- */

/* Each type a text and its pattern, then the list's end. */
static const char kFileFilter[] =
    "すべてのファイル(*.*)\0*.*\0"
    "C, C++言語ファイル(.c.cpp.cxx.c++.h)\0*.c;*.cpp;*.cxx;*.c++;*.h\0"
    "アセンブリ言語ファイル(.asm.s.mar.h.inc)\0*.asm;*.s;*.mar;*.h;*.inc\0"
    "スクリプトファイル(.js.vbs.pl.pm.cgi)\0*.js;*.vbs;*.pl;*.pm;*.cgi\0"
    "HTMLファイル(.htm.html.shtml)\0*.htm;*.html;*.shtml\0"
    "テキストファイル(*.txt)\0*.txt\0";
static_assert(sizeof(kFileFilter) <= QN_FILE_FILTER_SIZE, "the file-type list fits its field");
static const char kFilterDefExt[QN_FILE_FILTER_COUNT][QN_FILE_DEFEXT_SIZE] = {"", "", "", "", "", "txt"};

void SetFileDialogFilter(void)
{
    memset(TmpFile.fileFilter, 0, sizeof(TmpFile.fileFilter));
    memcpy(TmpFile.fileFilter, kFileFilter, sizeof(kFileFilter));
    memcpy(TmpFile.filterDefExt, kFilterDefExt, sizeof(TmpFile.filterDefExt));
    TmpFile.openFilterIndex = 1;
    TmpFile.saveFilterIndex = 1;
}

int GetFileFilterIndex(WORD index)
{
    return index >= 1 && index <= QN_FILE_FILTER_COUNT ? index : 1;
}

const char *GetFileFilterDefExt(int index)
{
    const char *ext = TmpFile.filterDefExt[GetFileFilterIndex((WORD)index) - 1];
    return ext[0] ? ext : NULL;
}

/* ---- The initial folder ---- */

static int IsFolder(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static int IsFile(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

/* The folder part of path into buf (QN_PATH_SIZE bytes); 0 when it has none. */
static int CopyFolderOf(const char *path, char *buf)
{
    FILEPATH parts;
    if (!DivFullPath(path, &parts) || !parts.folder[0])
        return 0;
    lstrcpynA(buf, parts.folder, QN_PATH_SIZE);
    return 1;
}

/* The folder the settings name: the edited file's, the project's or the
   fixed one, tested in that order; NULL lets the platform choose. */
static char *ChooseSettingFolder(char *buf, const FOLDERCHOICE *choice, int fileKnown)
{
    if (choice->useFileFolder)
        return fileKnown && CopyFolderOf(TmpFile.fullPath, buf) ? buf : NULL;
    if (choice->useProjectFolder) {
        char project[QN_PATH_SIZE];
        return GetProjectPathMMFile(project, sizeof(project), NULL) && CopyFolderOf(project, buf) && IsFolder(buf)
                   ? buf : NULL;
    }
    if (choice->useFixed && choice->folder[0]) {
        lstrcpynA(buf, choice->folder, QN_PATH_SIZE);
        return buf;
    }
    return NULL;
}

char *GetFileDialogFolder(char *buf, int forOpen)
{
    COMMONSETTINGDATA common;
    int took = WaitMMFileMutex();
    int haveSettings = CopySettingDataMMFile(&common);
    ReleaseMMFileMutexTaken(took);
    int fileKnown = TmpFile.filePath.folder[0] != 0 && IsFile(TmpFile.fullPath);
    if (!forOpen && fileKnown && CopyFolderOf(TmpFile.fullPath, buf))
        return buf;
    if (!forOpen || !IsFolder(TmpFile.fullPath))
        TmpFile.fullPath[0] = 0;
    return haveSettings ? ChooseSettingFolder(buf, &common.fileDialogFolder, fileKnown) : NULL;
}

/* ---- The code list of the open and insert dialogs ---- */

static const int kReadCodes[] = {QN_CODE_DETECT, QN_CODE_SJIS, QN_CODE_EUC, QN_CODE_UTF8, QN_CODE_UTF16BE,
                                 QN_CODE_UTF16LE};
static const char *const kReadCodeTexts[] = {"自動認識", "ｼﾌﾄJIS", "EUC", "UTF8", "UTF16BE", "UTF16LE"};
#define QN_READ_CODE_COUNT ((int)(sizeof(kReadCodes) / sizeof(kReadCodes[0])))

static void FillReadCodeList(HWND hook, int code)
{
    HWND combo = GetDlgItem(hook, IDC_READ_CODE);
    int selected = 0;
    for (int i = 0; i < QN_READ_CODE_COUNT; i++) {
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)kReadCodeTexts[i]);
        if (kReadCodes[i] == code)
            selected = i;
    }
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)selected, 0);
}

/* A list without a selection means detection. */
static int TakeReadCode(HWND hook)
{
    LRESULT index = SendDlgItemMessageA(hook, IDC_READ_CODE, CB_GETCURSEL, 0, 0);
    return index >= 0 && index < QN_READ_CODE_COUNT ? kReadCodes[index] : QN_CODE_DETECT;
}

/* The hooks keep the choice in the child dialog's user data. */
static FILEDLGCHOICE *KeepChoice(HWND hook, const OPENFILENAMEA *ofn)
{
    FILEDLGCHOICE *choice = (FILEDLGCHOICE *)ofn->lCustData;
    SetWindowLongA(hook, DWL_USER, (LONG)choice);
    FillReadCodeList(hook, choice->charCode);
    return choice;
}

static FILEDLGCHOICE *GetKeptChoice(HWND hook)
{
    return (FILEDLGCHOICE *)GetWindowLongA(hook, DWL_USER);
}

static void OnFileHookHelp(HWND hook, LPARAM lParam, UINT topic)
{
    if (((const NMHDR *)lParam)->code == CDN_HELP)
        ShowHelpTopic(GetParent(hook), topic);
}

/* ---- "RDFILE": the open dialog ---- */

UINT_PTR CALLBACK OpenFileHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    switch (message) {
    case WM_INITDIALOG: {
        FILEDLGCHOICE *choice = KeepChoice(hook, (const OPENFILENAMEA *)lParam);
        if (!CheckProjectMode())
            EnableWindow(GetDlgItem(hook, IDC_READ_PROJECT), FALSE);
        CheckDlgButton(hook, IDC_READ_PROJECT, choice->projectFlag ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    case WM_NOTIFY:
        OnFileHookHelp(hook, lParam, IDS_HELP_RDFILE);
        return 0;
    case WM_DESTROY: {
        FILEDLGCHOICE *choice = GetKeptChoice(hook);
        if (choice == NULL)
            return 0;
        choice->charCode = MemData.openCharCode = TakeReadCode(hook);
        if (CheckProjectMode())
            choice->projectFlag = IsDlgButtonChecked(hook, IDC_READ_PROJECT) == BST_CHECKED;
        return 0;
    }
    }
    return 0;
}

/* The system's open dialog over a child template and its hook. */
static int RunReadDialog(OPENFILENAMEA *ofn, const char *templateName, LPOFNHOOKPROC hook, FILEDLGCHOICE *choice)
{
    ofn->lStructSize = sizeof(*ofn);
    ofn->hwndOwner = AppData.hFrame;
    ofn->hInstance = (HINSTANCE)GetQnresModule();
    ofn->lpstrFilter = TmpFile.fileFilter;
    ofn->Flags |= OFN_EXPLORER | OFN_ENABLESIZING | OFN_SHOWHELP | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK |
                  OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    ofn->lpTemplateName = templateName;
    ofn->lpfnHook = hook;
    ofn->lCustData = (LPARAM)choice;
    return ofn->hInstance != NULL && GetOpenFileNameA(ofn);
}

int GetOpenEditFileName(FILEDLGCHOICE *choice, int *readOnly)
{
    char folder[QN_PATH_SIZE] = "";
    const char *initial = GetFileDialogFolder(folder, 1);
    int filter = GetFileFilterIndex(TmpFile.openFilterIndex);
    OPENFILENAMEA ofn = {};
    ofn.nFilterIndex = (DWORD)filter;
    ofn.lpstrFile = TmpFile.fullPath;
    ofn.nMaxFile = sizeof(TmpFile.fullPath);
    ofn.lpstrInitialDir = initial;
    ofn.lpstrTitle = "ファイルを開く";
    ofn.lpstrDefExt = GetFileFilterDefExt(filter);
    if (!RunReadDialog(&ofn, "RDFILE", OpenFileHookProc, choice))
        return 0;
    *readOnly = (ofn.Flags & OFN_READONLY) != 0;
    TmpFile.openFilterIndex = (WORD)ofn.nFilterIndex;
    return 1;
}

/* ---- "INSFILE": the insert dialog ---- */

UINT_PTR CALLBACK InsertFileHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    switch (message) {
    case WM_INITDIALOG:
        KeepChoice(hook, (const OPENFILENAMEA *)lParam);
        return TRUE;
    case WM_NOTIFY:
        OnFileHookHelp(hook, lParam, IDS_HELP_INSFILE);
        return 0;
    case WM_DESTROY:
        if (GetKeptChoice(hook) != NULL)
            GetKeptChoice(hook)->charCode = TakeReadCode(hook);
        return 0;
    }
    return 0;
}

int GetInsertFileName(char *path, int size, FILEDLGCHOICE *choice)
{
    path[0] = 0;
    OPENFILENAMEA ofn = {};
    ofn.nFilterIndex = (DWORD)GetFileFilterIndex(TmpFile.saveFilterIndex);
    ofn.lpstrFile = path;
    ofn.nMaxFile = (DWORD)size;
    ofn.lpstrTitle = "ファイル挿入";
    ofn.Flags = OFN_HIDEREADONLY;
    return RunReadDialog(&ofn, "INSFILE", InsertFileHookProc, choice);
}
