/* The save-as dialog: the system's save dialog with the "NSAVEFILE" child
   template of qnres, whose hook shows and takes the code, the newline and
   the project box. It only chooses a name and a SAVEOPTION; it never
   writes a file nor asks about overwriting (the save command does). */
#include <windows.h>
#include <commdlg.h>
#include "dialogs.h"
#include "qn_dialog_ids.h"
#include "qlntetc.h"
#include "settings.h"
#include "shell.h"

/* The codes of the code list, by index; every other code shows as Shift-JIS. */
static const int kSaveCodes[] = {QN_CODE_SJIS, QN_CODE_EUC, QN_CODE_UTF8, QN_CODE_UTF16BE, QN_CODE_UTF16LE};
static const char *const kSaveCodeTexts[] = {"ｼﾌﾄJIS", "EUC", "UTF8", "UTF16BE", "UTF16LE"};
/* The newline list, index = CRLFKIND. */
static const char *const kCrlfTexts[] = {"変更しない", "CR+LF(Windows)", "CR(Mac)", "LF(Linux)"};
#define QN_COUNT(a) ((int)(sizeof(a) / sizeof((a)[0])))

static void FillComboBox(HWND combo, const char *const *texts, int count, int selected)
{
    for (int i = 0; i < count; i++)
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)texts[i]);
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)selected, 0);
}

static int GetSaveCodeIndex(int code)
{
    for (int i = 0; i < QN_COUNT(kSaveCodes); i++) {
        if (kSaveCodes[i] == code)
            return i;
    }
    return 0;
}

static void InitSaveFileHook(HWND hook, const OPENFILENAMEA *ofn)
{
    SAVEOPTION *choice = (SAVEOPTION *)ofn->lCustData;
    SetWindowLongA(hook, DWL_USER, (LONG)choice);
    if (choice->projectAllowed && CheckProjectMode())
        CheckDlgButton(hook, IDC_SAVE_PROJECT, BST_CHECKED);
    else
        EnableWindow(GetDlgItem(hook, IDC_SAVE_PROJECT), FALSE);
    FillComboBox(GetDlgItem(hook, IDC_SAVE_CODE), kSaveCodeTexts, QN_COUNT(kSaveCodeTexts),
                 GetSaveCodeIndex(choice->charCode));
    FillComboBox(GetDlgItem(hook, IDC_SAVE_CRLF), kCrlfTexts, QN_COUNT(kCrlfTexts), QN_CRLF_KEEP);
}

/* A list without a selection keeps the first entry's meaning. */
static int GetComboIndex(HWND hook, int id, int count)
{
    LRESULT index = SendDlgItemMessageA(hook, id, CB_GETCURSEL, 0, 0);
    return index >= 0 && index < count ? (int)index : 0;
}

static void TakeSaveFileHookChoice(HWND hook)
{
    SAVEOPTION *choice = (SAVEOPTION *)GetWindowLongA(hook, DWL_USER);
    if (choice == NULL)
        return;
    choice->projectFlag = IsDlgButtonChecked(hook, IDC_SAVE_PROJECT) == BST_CHECKED;
    choice->charCode = kSaveCodes[GetComboIndex(hook, IDC_SAVE_CODE, QN_COUNT(kSaveCodes))];
    choice->crlfKind = GetComboIndex(hook, IDC_SAVE_CRLF, QN_COUNT(kCrlfTexts));
}

UINT_PTR CALLBACK SaveFileHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    switch (message) {
    case WM_INITDIALOG:
        InitSaveFileHook(hook, (const OPENFILENAMEA *)lParam);
        return TRUE;
    case WM_NOTIFY:
        if (((const NMHDR *)lParam)->code == CDN_HELP)
            ShowHelpTopic(GetParent(hook), IDS_HELP_NSAVEFILE);
        return 0;
    case WM_DESTROY:
        TakeSaveFileHookChoice(hook);
        return 0;
    }
    return 0;
}

int GetSaveEditFileName(HWND owner, int projectAllowed, SAVEOPTION *option)
{
    option->projectAllowed = projectAllowed;
    int filter = GetFileFilterIndex(TmpFile.saveFilterIndex);
    char folder[QN_PATH_SIZE] = "";
    const char *initial = GetFileDialogFolder(folder, 0);
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.hInstance = (HINSTANCE)GetQnresModule();
    ofn.lpstrFilter = TmpFile.fileFilter;
    ofn.nFilterIndex = (DWORD)filter;
    ofn.lpstrFile = TmpFile.fullPath;
    ofn.nMaxFile = sizeof(TmpFile.fullPath);
    ofn.lpstrInitialDir = initial;
    ofn.lpstrTitle = "名前を付けて保存";
    ofn.lpstrDefExt = GetFileFilterDefExt(filter);
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_SHOWHELP | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK |
                OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    ofn.lpTemplateName = "NSAVEFILE";
    ofn.lpfnHook = SaveFileHookProc;
    ofn.lCustData = (LPARAM)option;
    if (ofn.hInstance == NULL || !GetSaveFileNameA(&ofn))
        return 0;
    TmpFile.saveFilterIndex = (WORD)ofn.nFilterIndex;
    return DivFullPath(TmpFile.fullPath, &TmpFile.filePath);
}
