/* The information window as the editor starts and reaches it: the two
   command lines "Sidecar.exe" is started with, the kept write handle to the
   own project's mailslot with its "@TEST@" probe and the writes through
   it, and the bounded wait for that mailslot after a start. The program
   is not part of this editor and may be missing or slow, so nothing here
   waits without a bound and no failure here ends the editor; the callers
   decide what a 0 means. No message box here. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "messaging.h"
#include "shell.h"

#define QN_INFOWIN_EXE        "Sidecar.exe"
#define QN_INFOWIN_RETRY_MS   100
/* The short form of path into out (size bytes), its long form when no
   short form can be had. 0 when neither fits. */
static int CopyShortPath(char *out, int size, const char *path)
{
    DWORD n = GetShortPathNameA(path, out, (DWORD)size);
    if (n > 0 && n < (DWORD)size)
        return 1;
    out[0] = 0;
    if (lstrlenA(path) >= size)
        return 0;
    lstrcpynA(out, path, size);
    return 1;
}

/* Formats the command line into out: format takes the program folder and
   "Sidecar.exe" first and the short path of path last, with the numbers
   between. 1, or 0 with out empty when it does not fit. */
static int FormatCommandLine(char *out, int size, const char *path, const char *format, ...)
    __attribute__((format(printf, 4, 5)));

static int FormatCommandLine(char *out, int size, const char *path, const char *format, ...)
{
    char shortPath[QN_PATH_SIZE];
    if (size <= 0)
        return 0;
    out[0] = 0;
    if (!CopyShortPath(shortPath, sizeof(shortPath), path))
        return 0;
    char numbers[QN_INFOWIN_CMDLINE_SIZE];
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(numbers, sizeof(numbers), format, args);
    va_end(args);
    if (n < 0 || n >= (int)sizeof(numbers))
        return 0;
    n = _snprintf(out, (size_t)size, "\"%s%s\" %s \"%s\"", AppData.exePath.folder, QN_INFOWIN_EXE, numbers, shortPath);
    if (n > 0 && n < size)
        return 1;
    out[0] = 0;
    return 0;
}

int MakeInfoWinCommandLine(char *out, int size, const RECT *frame, const char *path)
{
    return FormatCommandLine(out, size, path, "%d %d %d %d %d %d /MI %d", (int)frame->left, (int)frame->top,
                             (int)frame->right, (int)frame->bottom, MemData.openCharCode, AppData.projectStart ? 1 : 0,
                             (int)AppData.projectNo);
}

int MakeProjectInfoWinCommandLine(char *out, int size, const char *projectPath)
{
    return FormatCommandLine(out, size, projectPath, "1 1 0 0 %d 1 /MI %d", MemData.openCharCode,
                             (int)AppData.projectNo);
}

/* Starts the program with cmdLine (CreateProcessA may write into it); the
   handles it returns are closed at once. */
static int RunInfoWindow(char *cmdLine, STARTUPINFOA *startup)
{
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(NULL, cmdLine, NULL, NULL, FALSE, CREATE_NEW_PROCESS_GROUP, NULL, NULL, startup, &pi))
        return 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1;
}

/* The frame's rectangle for the command line: 1, 1, 0, 0 when it cannot be
   had, the last restored one while the frame lies off the screen's origin. */
static RECT InfoWinFrameRect(void)
{
    RECT r;
    if (AppData.hFrame == NULL || !GetWindowRect(AppData.hFrame, &r)) {
        RECT none = {1, 1, 0, 0};
        return none;
    }
    if ((r.left < 0 || r.top < 0 || r.right < 0 || r.bottom < 0) && !IsRectEmpty(&AppData.frameRect))
        return AppData.frameRect;
    return r;
}

int StartInfoWindow(void)
{
    if (OpenInfoWinMailslot())
        return 1;
    char cmdLine[QN_INFOWIN_CMDLINE_SIZE];
    RECT frame = InfoWinFrameRect();
    if (!MakeInfoWinCommandLine(cmdLine, sizeof(cmdLine), &frame, TmpFile.fullPath))
        return 0;
    STARTUPINFOA startup;
    GetStartupInfoA(&startup);
    return RunInfoWindow(cmdLine, &startup);
}

int StartProjectInfoWindow(const char *projectPath)
{
    char cmdLine[QN_INFOWIN_CMDLINE_SIZE];
    if (!MakeProjectInfoWinCommandLine(cmdLine, sizeof(cmdLine), projectPath))
        return 0;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    return RunInfoWindow(cmdLine, &startup);
}

int OpenInfoWinMailslot(void)
{
    if (ProcessData.hInfoMailslot != NULL)
        return 1;
    ProcessData.hInfoMailslot = OpenDifferentInfoWinMailslot(AppData.projectNo);
    return ProcessData.hInfoMailslot != NULL;
}

int WaitInfoWinMailslot(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!OpenInfoWinMailslot()) {
        if (GetTickCount() - start >= timeoutMs)
            return 0;
        Sleep(QN_INFOWIN_RETRY_MS);
    }
    return 1;
}

void CloseInfoWinMailslotKept(void)
{
    if (ProcessData.hInfoMailslot == NULL)
        return;
    CloseHandle(ProcessData.hInfoMailslot);
    ProcessData.hInfoMailslot = NULL;
}

int WriteInfoWinMailslot(const char *text, int bytes)
{
    if (!OpenInfoWinMailslot())
        return 0;
    if (WriteMailslot(ProcessData.hInfoMailslot, text, bytes))
        return 1;
    CloseInfoWinMailslotKept();
    return 0;
}

/* The own project number, or a negative one, names the kept handle. */
static int IsOwnProject(int projectNo)
{
    return projectNo < 0 || projectNo == (int)AppData.projectNo;
}

HANDLE GetInfoWinMailslot(int projectNo)
{
    if (!IsOwnProject(projectNo))
        return OpenDifferentInfoWinMailslot(projectNo);
    return OpenInfoWinMailslot() ? ProcessData.hInfoMailslot : NULL;
}

void CloseInfoWinMailslot(int projectNo, HANDLE handle)
{
    if (handle != NULL && !(IsOwnProject(projectNo) && handle == ProcessData.hInfoMailslot))
        CloseHandle(handle);
}
