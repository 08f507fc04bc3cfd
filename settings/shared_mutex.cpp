/* The named mutexes of the shared store and the held flag of each: to take
   a mutex means to wait for it unless this process already holds it, to
   release means to release it only when held. Waits have no time-out, and
   an abandoned mutex (its last owner died) counts as taken, since the wait
   made this process its owner. The per-file mutex is never waited for: its
   existence marks the file as edited. Nothing here maps a view. */
#include <string.h>
#include "settings_local.h"
#include "shell.h"

HANDLE g_hStartErrorMutex;
HANDLE g_hMainMutex;
int    g_mainMutexHeld;
HANDLE g_hKbdMacroMutex;
int    g_kbdMacroMutexHeld;
HANDLE g_hProjectMutex;
int    g_projectMutexHeld;
HANDLE g_hProjectSchMutex;
int    g_projectSchMutexHeld;

/* 1 when a wait result made this process the owner. */
static int IsTaken(DWORD result)
{
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

/* Opens the named mutex, or creates it (owned when owned is set). *existed
   tells which; a mutex created by another process between the two calls
   counts as existing and is not owned. */
static HANDLE OpenOrCreateMutex(const char *name, BOOL owned, int *existed)
{
    HANDLE h = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name);
    *existed = h != NULL;
    if (h != NULL)
        return h;
    h = CreateMutexA(NULL, owned, name);
    *existed = h != NULL && GetLastError() == ERROR_ALREADY_EXISTS;
    return h;
}

HANDLE CreateStartErrorMutex(void)
{
    int existed;
    HANDLE h = OpenOrCreateMutex(QN_START_MUTEX_NAME, TRUE, &existed);
    if (h != NULL && existed)
        WaitForSingleObject(h, INFINITE);
    g_hStartErrorMutex = h;
    return h;
}

void ReleaseStartErrorMutex(void)
{
    if (g_hStartErrorMutex == NULL)
        return;
    ReleaseMutex(g_hStartErrorMutex);
    g_hStartErrorMutex = NULL;
}

int WaitMMFileMutex(void)
{
    if (g_mainMutexHeld)
        return -1;
    if (g_hMainMutex == NULL || !IsTaken(WaitForSingleObject(g_hMainMutex, INFINITE)))
        return 0;
    g_mainMutexHeld = 1;
    return 1;
}

void ReleaseMMFileMutex(void)
{
    if (!g_mainMutexHeld)
        return;
    ReleaseMutex(g_hMainMutex);
    g_mainMutexHeld = 0;
}

void ReleaseMMFileMutexTaken(int took)
{
    if (took == 1)
        ReleaseMMFileMutex();
}

int WaitAnyMutex(HANDLE mutex)
{
    return IsTaken(WaitForSingleObject(mutex, INFINITE));
}

int ReleaseAnyMutex(HANDLE mutex)
{
    return ReleaseMutex(mutex) != 0;
}

int CreateKbdMacroMutex(int wait)
{
    static char name[QN_OBJECT_NAME_SIZE];
    if (g_hKbdMacroMutex == NULL) {
        int existed;
        if (name[0] == 0 && !MakeKbdMacroMutexName(name, sizeof(name)))
            name[0] = 0;
        g_hKbdMacroMutex = name[0] ? OpenOrCreateMutex(name, TRUE, &existed) : NULL;
        if (g_hKbdMacroMutex == NULL)
            return ShowFailure("キーボードマクロ ミューテックスオブジェクトの作成に失敗しました。\n"
                               "キーボードマクロを処理できません。", MB_TOPMOST | MB_ICONERROR);
        if (!existed) {
            g_kbdMacroMutexHeld = 1;
            return 1;
        }
        g_kbdMacroMutexHeld = 0;
    }
    if (wait)
        WaitKbdMacroMutex();
    return -1;
}

int WaitKbdMacroMutex(void)
{
    if (g_hKbdMacroMutex == NULL)
        return 0;
    if (g_kbdMacroMutexHeld)
        return 1;
    if (!IsTaken(WaitForSingleObject(g_hKbdMacroMutex, INFINITE)))
        return 0;
    g_kbdMacroMutexHeld = 1;
    return 1;
}

void ReleaseKbdMacroMutex(void)
{
    if (!g_kbdMacroMutexHeld)
        return;
    ReleaseMutex(g_hKbdMacroMutex);
    g_kbdMacroMutexHeld = 0;
}

int CreateProjectMutex(void)
{
    if (g_hProjectMutex != NULL)
        return 1;
    char name[QN_OBJECT_NAME_SIZE];
    int existed;
    if (!MakeProjectMutexName(name, sizeof(name)))
        return 0;
    g_hProjectMutex = OpenOrCreateMutex(name, FALSE, &existed);
    g_projectMutexHeld = 0;
    return g_hProjectMutex != NULL;
}

/* Takes mutex without waiting (wait 0) or without time-out. */
static int TakeHeld(HANDLE mutex, int *held, int wait)
{
    if (*held)
        return 1;
    *held = mutex != NULL && IsTaken(WaitForSingleObject(mutex, wait ? INFINITE : 0));
    return *held;
}

static int ReleaseHeld(HANDLE mutex, int *held)
{
    if (!*held)
        return 0;
    *held = 0;
    return ReleaseMutex(mutex) != 0;
}

int WaitProjectMutex(int wait)
{
    return TakeHeld(g_hProjectMutex, &g_projectMutexHeld, wait);
}

int ReleaseProjectMutex(void)
{
    return ReleaseHeld(g_hProjectMutex, &g_projectMutexHeld);
}

/* A held mutex is released before its handle goes, so no other editor
   inherits an abandoned one. */
void DestroyProjectMutex(void)
{
    ReleaseProjectMutex();
    if (g_hProjectMutex != NULL)
        CloseHandle(g_hProjectMutex);
    g_hProjectMutex = NULL;
}

int CreateProjectSchMutex(int wait)
{
    if (g_hProjectSchMutex != NULL)
        return g_projectSchMutexHeld || (wait && WaitProjectSchMutex(1));
    char name[QN_OBJECT_NAME_SIZE];
    int existed;
    if (!MakeProjectMutexName(name, sizeof(name) - 3))
        return 0;
    lstrcpynA(name + lstrlenA(name), "SCH", 4);
    HANDLE h = OpenOrCreateMutex(name, TRUE, &existed);
    if (h == NULL)
        return 0;
    if (existed && !wait) {
        CloseHandle(h);
        return 0;
    }
    g_hProjectSchMutex = h;
    g_projectSchMutexHeld = !existed;
    return existed ? WaitProjectSchMutex(1) : 1;
}

int WaitProjectSchMutex(int wait)
{
    return TakeHeld(g_hProjectSchMutex, &g_projectSchMutexHeld, wait);
}

int ReleaseProjectSchMutex(void)
{
    return ReleaseHeld(g_hProjectSchMutex, &g_projectSchMutexHeld);
}

/* A search or replace run keeps it until its end. */
void DestroyProjectSchMutex(void)
{
    if (AppData.schRepMode)
        return;
    ReleaseProjectSchMutex();
    if (g_hProjectSchMutex != NULL)
        CloseHandle(g_hProjectSchMutex);
    g_hProjectSchMutex = NULL;
}

int CreateEditFileMutex(const char *path)
{
    if (AppData.hEditFileMutex != NULL)
        return 1;
    char name[QN_OBJECT_NAME_SIZE];
    if (!MakeEditFileMutexName(path, name, sizeof(name)))
        return 0;
    SetLastError(0);
    HANDLE h = CreateMutexA(NULL, FALSE, name);
    if (h == NULL)
        return ShowLastErrorBox(QN_CAPTION " 初期化エラー(CreateEditFileMutex)");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        return 0;
    }
    AppData.hEditFileMutex = h;
    return 1;
}

void DestroyEditFileMutex(void)
{
    if (AppData.hEditFileMutex != NULL)
        CloseHandle(AppData.hEditFileMutex);
    AppData.hEditFileMutex = NULL;
}
