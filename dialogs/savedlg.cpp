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

/* The file types, each a text and its pattern, then the list's end. */
static const char kSaveFilter[] =
    "すべてのファイル(*.*)\0*.*\0"
    "C, C++言語ファイル(.c.cpp.cxx.c++.h)\0*.c;*.cpp;*.cxx;*.c++;*.h\0"
    "アセンブリ言語ファイル(.asm.s.mar.h.inc)\0*.asm;*.s;*.mar;*.h;*.inc\0"
    "スクリプトファイル(.js.vbs.pl.pm.cgi)\0*.js;*.vbs;*.pl;*.pm;*.cgi\0"
    "HTMLファイル(.htm.html.shtml)\0*.htm;*.html;*.shtml\0"
    "テキストファイル(*.txt)\0*.txt\0";
#define QN_SAVE_FILTER_COUNT 6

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

/* The name box keeps the document's path only when that file exists; the
   untitled name is no path to offer. */
static const char *PrepareSaveName(void)
{
    DWORD attributes = GetFileAttributesA(TmpFile.fullPath);
    if (TmpFile.filePath.folder[0] != 0 && attributes != INVALID_FILE_ATTRIBUTES &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TmpFile.filePath.folder;
    TmpFile.fullPath[0] = 0;
    return NULL;
}

int GetSaveEditFileName(HWND owner, int projectAllowed, SAVEOPTION *option)
{
    static const char *const defaultExts[QN_SAVE_FILTER_COUNT] = {"", "", "", "", "", "txt"};
    option->projectAllowed = projectAllowed;
    int filter = TmpFile.saveFilterIndex >= 1 && TmpFile.saveFilterIndex <= QN_SAVE_FILTER_COUNT
                     ? TmpFile.saveFilterIndex : 1;
    char folder[QN_PATH_SIZE] = "";
    const char *known = PrepareSaveName();
    if (known != NULL)
        lstrcpynA(folder, known, sizeof(folder));
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.hInstance = (HINSTANCE)GetQnresModule();
    ofn.lpstrFilter = kSaveFilter;
    ofn.nFilterIndex = (DWORD)filter;
    ofn.lpstrFile = TmpFile.fullPath;
    ofn.nMaxFile = sizeof(TmpFile.fullPath);
    ofn.lpstrInitialDir = folder[0] ? folder : NULL;
    ofn.lpstrTitle = "名前を付けて保存";
    ofn.lpstrDefExt = defaultExts[filter - 1][0] ? defaultExts[filter - 1] : NULL;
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
