/* What the dialogs do with their controls: initialisation, the buttons and
   the checks of OK. The handlers own no window procedure; every box goes
   through ShowMessageBox and every result a caller reads is named in
   dialogs.h. */
#include <windows.h>
#include "dialogs.h"
#include "dlghandlers.h"
#include "qn_dialog_ids.h"
#include "shell.h"

/* ---- "SELECTKV1FOLDER" ---- */

int InitSelectKv1FolderDlg(HWND dialog, const char *presetFolder)
{
    /* a typed folder must fit g_kv1ChosenFolder with its NUL */
    SendDlgItemMessageA(dialog, IDC_KV1_FOLDER, EM_LIMITTEXT, sizeof(g_kv1ChosenFolder) - 1, 0);
    if (presetFolder != NULL)
        SetDlgItemTextA(dialog, IDC_KV1_FOLDER, presetFolder);
    return 1;
}

static int BrowseKv1Folder(HWND dialog)
{
    char path[QN_PATH_SIZE];
    GetDlgItemTextA(dialog, IDC_KV1_FOLDER, path, sizeof(path));
    if (!ChooseFolder(dialog, path, sizeof(path), "kv1ファイル格納フォルダ選択"))
        return 1;
    SetDlgItemTextA(dialog, IDC_KV1_FOLDER, path);
    SendDlgItemMessageA(dialog, IDC_KV1_FOLDER, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, IDC_KV1_FOLDER));
    return 1;
}

/* The edit's folder as a full path into g_kv1ChosenFolder: the caller
   stores a path built from it in the registry, where a folder relative to
   this process's current folder would mean another place for every later
   start. 0, with the folder empty, for an empty edit or a path too long. */
static int ReadChosenKv1Folder(HWND dialog)
{
    char typed[QN_PATH_SIZE];
    HWND edit = GetDlgItem(dialog, IDC_KV1_FOLDER);
    g_kv1ChosenFolder[0] = 0;
    int length = GetWindowTextLengthA(edit);
    if (length <= 0 || length >= (int)sizeof(typed))
        return 0;
    GetWindowTextA(edit, typed, sizeof(typed));
    DWORD n = GetFullPathNameA(typed, sizeof(g_kv1ChosenFolder), g_kv1ChosenFolder, NULL);
    if (n == 0 || n >= sizeof(g_kv1ChosenFolder)) {
        g_kv1ChosenFolder[0] = 0;
        return 0;
    }
    return 1;
}

static int IsExistingFolder(const char *path)
{
    DWORD attr = GetFileAttributesA(path);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

/* Asks before making a missing folder; 1 when it exists afterwards. */
static int OfferFolderCreation(const char *folder)
{
    if (ShowMessageBox("このフォルダは作成されていません。\n新しく作成しますか？", QN_CAPTION,
                       MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES)
        return 0;
    if (CreateFolderPath(folder))
        return 1;
    ShowMessageBox("フォルダの作成に失敗しました。", QN_CAPTION, MB_ICONWARNING | MB_TOPMOST);
    return 0;
}

static int AcceptKv1Folder(HWND dialog)
{
    if (!ReadChosenKv1Folder(dialog)) {
        ShowMessageBox("フォルダを指定して下さい。", QN_CAPTION, MB_ICONWARNING | MB_TOPMOST);
        return 1;
    }
    if (!IsExistingFolder(g_kv1ChosenFolder) && !OfferFolderCreation(g_kv1ChosenFolder))
        return 1;
    EndDialog(dialog, 1);
    return 1;
}

/* Help is owned by the dialog: at start-up there is no frame yet. */
static int ShowKv1FolderHelp(HWND dialog)
{
    ShowHelpTopic(dialog, IDS_HELP_SELECTKV1FOLDER);
    return 1;
}

static int CancelKv1Folder(HWND dialog)
{
    g_kv1ChosenFolder[0] = 0;
    EndDialog(dialog, 0);
    return 1;
}

int OnSelectKv1FolderCommand(HWND dialog, int id)
{
    switch (id) {
    case IDC_KV1_BROWSE: return BrowseKv1Folder(dialog);
    case IDOK:           return AcceptKv1Folder(dialog);
    case IDCANCEL:       return CancelKv1Folder(dialog);
    case IDHELP:         return ShowKv1FolderHelp(dialog);
    }
    return 0;
}
