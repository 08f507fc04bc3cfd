/* Helpers every dialog shares: the message result, centring over a
   reference window, the help topics of the HTML help control, the folder
   browser and the creation of a folder path. Nothing here keeps a dialog's
   own state or writes the settings; messages go through ShowMessageBox. */
#include <windows.h>
#include <shlobj.h>
#include <htmlhelp.h>
#include <stdio.h>
#include <string.h>
#include "dialogs.h"
#include "shell.h"

INT_PTR SetDialogResult(HWND dialog, INT_PTR result)
{
    SetWindowLongA(dialog, DWL_MSGRESULT, (LONG)result);
    return result;
}

/* ---- Centring ---- */

void ComputeCenteredPos(const RECT *dialog, const RECT *reference, const RECT *work, POINT *pos)
{
    LONG width = dialog->right - dialog->left;
    LONG height = dialog->bottom - dialog->top;
    LONG left = reference->left + (reference->right - reference->left - width) / 2;
    LONG top = reference->top + (reference->bottom - reference->top - height) / 2;
    if (left + width > work->right)
        left = work->right - width;
    if (top + height > work->bottom)
        top = work->bottom - height;
    if (left < work->left)
        left = work->left;
    if (top < work->top)
        top = work->top;
    pos->x = left;
    pos->y = top;
}

int CenterDialog(HWND dialog, HWND reference)
{
    RECT work, rect, ref;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(dialog, &rect))
        return 0;
    if (reference == NULL)
        ref = work;
    else if (!GetWindowRect(reference, &ref))
        return 0;
    POINT pos;
    ComputeCenteredPos(&rect, &ref, &work, &pos);
    return SetWindowPos(dialog, NULL, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) ? 1 : 0;
}

/* ---- Help topics ---- */

#define QN_HHCTRL_SERVER_KEY "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32"

/* The registered path of the help control, environment names expanded; the
   registry's text is not trusted to be terminated or to fit. */
static int ReadHelpServerPath(char *path, int size)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, QN_HHCTRL_SERVER_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    char raw[QN_PATH_SIZE];
    DWORD type = 0;
    DWORD bytes = sizeof(raw) - 1;
    LONG rc = RegQueryValueExA(key, NULL, NULL, &type, (BYTE *)raw, &bytes);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return 0;
    raw[bytes] = 0;
    DWORD n = ExpandEnvironmentStringsA(raw, path, (DWORD)size);
    return n > 1 && n <= (DWORD)size;
}

HTMLHELPPROC GetHtmlHelpProc(void)
{
    static HTMLHELPPROC htmlHelp;
    if (htmlHelp != NULL)
        return htmlHelp;
    char path[QN_PATH_SIZE];
    HMODULE module = NULL;
    if (ReadHelpServerPath(path, sizeof(path)))
        module = LoadLibraryA(path);
    if (module == NULL)
        module = LoadLibraryA("hhctrl.ocx");
    if (module == NULL)
        return NULL;
    htmlHelp = (HTMLHELPPROC)(void *)GetProcAddress(module, "HtmlHelpA");
    if (htmlHelp == NULL)
        FreeLibrary(module);
    return htmlHelp;
}

int MakeHelpTopicPath(HMODULE strings, UINT topicId, char *path, int size)
{
    char topic[QN_PATH_SIZE];
    path[0] = 0;
    /* LoadStringA cuts silently: a topic that fills the buffer may be cut */
    int len = LoadStringA(strings, topicId, topic, sizeof(topic));
    if (len <= 0 || len >= (int)sizeof(topic) - 1)
        return 0;
    int n = _snprintf(path, (size_t)size, "%s%s", AppData.exePath.folder, topic);
    if (n < 0 || n >= size) {
        path[0] = 0;
        return 0;
    }
    return 1;
}

int ShowHelpTopic(HWND owner, UINT topicId)
{
    char path[QN_PATH_SIZE];
    if (!MakeHelpTopicPath(GetModuleHandleA(NULL), topicId, path, sizeof(path)))
        return 0;
    HTMLHELPPROC htmlHelp = GetHtmlHelpProc();
    if (htmlHelp == NULL)
        return 0;
    htmlHelp(owner, path, HH_DISPLAY_TOPIC, 0);
    return 1;
}

/* ---- The folder browser ---- */

/* The browser's own edit shows only a display name; the full path is what
   the user is choosing, so it goes there instead. */
static void SetBrowserEdit(HWND browser, const char *text)
{
    HWND edit = FindWindowExA(browser, NULL, "Edit", NULL);
    if (edit != NULL)
        SetWindowTextA(edit, text);
}

static void ShowBrowsedPath(HWND browser, LPCITEMIDLIST item)
{
    char path[MAX_PATH];
    if (SHGetPathFromIDListA(item, path))
        SetBrowserEdit(browser, path);
}

static void RefuseTypedFolderName(HWND browser, const char *typed)
{
    char name[MAX_PATH];
    char text[MAX_PATH + 64];
    lstrcpynA(name, typed != NULL ? typed : "", sizeof(name));
    int n = _snprintf(text, sizeof(text), "無効なフォルダ―名です。\r\n%s", name);
    if (n < 0 || n >= (int)sizeof(text))
        return;
    ShowMessageBox(text, QN_CAPTION, MB_OK | MB_TOPMOST);
    SetBrowserEdit(browser, "");
}

static int CALLBACK BrowseFolderCallback(HWND browser, UINT msg, LPARAM lParam, LPARAM data)
{
    const char *preset = (const char *)data;
    switch (msg) {
    case BFFM_INITIALIZED:
        if (preset[0] != 0)
            SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, (LPARAM)preset);
        return 0;
    case BFFM_SELCHANGED:
        ShowBrowsedPath(browser, (LPCITEMIDLIST)lParam);
        return 0;
    case BFFM_VALIDATEFAILEDA:
        RefuseTypedFolderName(browser, (const char *)lParam);
        return 1;  /* keeps the browser open */
    }
    return 0;
}

int ChooseFolder(HWND owner, char *path, int size, const char *title)
{
    char chosen[MAX_PATH];
    BROWSEINFOA info;
    memset(&info, 0, sizeof(info));
    info.hwndOwner = owner;
    info.pszDisplayName = chosen;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseFolderCallback;
    info.lParam = (LPARAM)path;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (item == NULL)
        return 0;
    int ok = SHGetPathFromIDListA(item, chosen) && chosen[0] != 0 && lstrlenA(chosen) < size;
    CoTaskMemFree(item);
    if (ok)
        lstrcpynA(path, chosen, size);
    return ok;
}

/* ---- Creating a folder path ---- */

/* Offsets of the separators of path, skipping the second bytes of
   double-byte characters, which may be 0x5C too. */
static int FindPathSeparators(const char *path, int *cuts)
{
    int count = 0;
    for (int i = 0; path[i] != 0; i++) {
        if (IsDBCSLeadByteEx(932, (BYTE)path[i]) && path[i + 1] != 0) {
            i++;
            continue;
        }
        if (path[i] == '\\')
            cuts[count++] = i;
    }
    return count;
}

int CreateFolderPath(const char *path)
{
    char work[QN_PATH_SIZE];
    int cuts[QN_PATH_SIZE];
    int length = lstrlenA(path);
    if (length == 0 || length >= (int)sizeof(work))
        return 0;
    lstrcpynA(work, path, sizeof(work));
    if (CreateDirectoryA(work, NULL))
        return 1;
    int count = FindPathSeparators(work, cuts);
    int level = count - 1;
    for (; level >= 0; level--) {
        work[cuts[level]] = 0;
        if (CreateDirectoryA(work, NULL))
            break;
    }
    if (level < 0)
        return 0;
    for (; level < count; level++) {
        work[cuts[level]] = '\\';
        int next = level + 1 < count ? cuts[level + 1] : length;
        if (next == cuts[level] + 1)
            continue;  /* a doubled or trailing separator names no new level */
        if (!CreateDirectoryA(work, NULL))
            return 0;
    }
    return 1;
}
