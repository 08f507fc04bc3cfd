/* The GUI test driver: everything a test needs to run the real editor as a
   second process under Wine and look at what it shows. */
#include <stdio.h>
#include <string.h>
#include "gui_driver.h"
#include "support.h"

static int IsSkipped(const char *name, const char *const *skip)
{
    for (; skip && *skip; skip++)
        if (lstrcmpiA(name, *skip) == 0)
            return 1;
    return 0;
}

int MakeProgramFolderCopy(const char *const *skip, char *out, int size)
{
    char temp[MAX_PATH];
    if (!GetTempPathA(sizeof(temp), temp))
        return 0;
    static int copies;
    int n = _snprintf(out, (size_t)size, "%sqn_prog_%lu_%d\\", temp, GetCurrentProcessId(), ++copies);
    if (n < 0 || n >= size || !CreateDirectoryA(out, NULL))
        return 0;
    char pattern[MAX_PATH];
    _snprintf(pattern, sizeof(pattern), "%s*", ProgramFolder());
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int ok = 1;
    do {
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsSkipped(fd.cFileName, skip))
            continue;
        char from[MAX_PATH], to[MAX_PATH];
        _snprintf(from, sizeof(from), "%s%s", ProgramFolder(), fd.cFileName);
        _snprintf(to, sizeof(to), "%s%s", out, fd.cFileName);
        if (!CopyFileA(from, to, FALSE))
            ok = 0;
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return ok;
}

int RemoveFolderTree(const char *folder)
{
    char pattern[MAX_PATH];
    _snprintf(pattern, sizeof(pattern), "%s*", folder);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0)
                continue;
            char path[MAX_PATH];
            _snprintf(path, sizeof(path), "%s%s", folder, fd.cFileName);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                strncat(path, "\\", sizeof(path) - strlen(path) - 1);
                RemoveFolderTree(path);
            } else {
                DeleteFileA(path);
            }
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    return RemoveDirectoryA(folder) ? 1 : 0;
}

int StartEditor(const char *folder, const char *args, PROCESS_INFORMATION *pi)
{
    char cmd[2048];
    int n = _snprintf(cmd, sizeof(cmd), "\"%sQuillnote_0171.exe\"%s%s", folder, *args ? " " : "", args);
    if (n < 0 || n >= (int)sizeof(cmd))
        return 0;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    return CreateProcessA(NULL, cmd, NULL, NULL, FALSE, 0, NULL, folder, &si, pi) ? 1 : 0;
}

typedef struct WINDOWQUERY {
    DWORD pid;
    const char *className;
    const char *title;
    HWND found;
} WINDOWQUERY;

static BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lp)
{
    WINDOWQUERY *q = (WINDOWQUERY *)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != q->pid)
        return TRUE;
    char buf[256];
    if (q->className && (!GetClassNameA(hwnd, buf, sizeof(buf)) || strcmp(buf, q->className) != 0))
        return TRUE;
    if (q->title && (GetWindowTextA(hwnd, buf, sizeof(buf)) < 0 || strcmp(buf, q->title) != 0))
        return TRUE;
    q->found = hwnd;
    return FALSE;
}

HWND WaitProcessWindow(DWORD pid, const char *className, const char *title, DWORD timeoutMs)
{
    WINDOWQUERY q = {pid, className, title, NULL};
    DWORD start = GetTickCount();
    for (;;) {
        EnumWindows(MatchWindow, (LPARAM)&q);
        if (q.found || GetTickCount() - start >= timeoutMs)
            return q.found;
        Sleep(50);
    }
}

int ReadMessageBoxText(HWND box, char *text, int size)
{
    const int messageBoxTextId = 0xFFFF;
    return GetDlgItemTextA(box, messageBoxTextId, text, size) > 0 ? 1 : 0;
}

int PressDialogButton(HWND dialog, int id)
{
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id)) ? 1 : 0;
}

int WaitEditorExit(PROCESS_INFORMATION *pi, DWORD timeoutMs, DWORD *exitCode)
{
    int ended = WaitForSingleObject(pi->hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(pi->hProcess, 99);
    GetExitCodeProcess(pi->hProcess, exitCode);
    CloseHandle(pi->hThread);
    CloseHandle(pi->hProcess);
    return ended;
}
