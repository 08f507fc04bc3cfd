/* A stand-in for the information window, for GUI tests only: it creates the
   information window's mailslot for the project number after "/MI" on its
   command line and appends every message it receives, one per line, to a log
   file (QN_SIDECAR_LOG, else sidecar.log beside it). The first line is
   "CMDLINE " and the command line it was started with. Backslash, CR and LF
   are written as \\, \r and \n. With QN_SIDECAR_NO_SLOT_MS it plays a
   window that never answers: it ends after that many ms without ever
   creating its mailslot. Otherwise it ends on
   "@STANDIN-QUIT@" or after a minute without messages, so it can never
   outlive a test run. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int ProjectNumberFromCommandLine(void)
{
    const char *mi = strstr(GetCommandLineA(), "/MI ");
    return mi ? atoi(mi + 4) : 0;
}

static FILE *OpenLog(void)
{
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("QN_SIDECAR_LOG", path, sizeof(path));
    if (n == 0 || n >= sizeof(path)) {
        DWORD len = GetModuleFileNameA(NULL, path, sizeof(path));
        char *slash = len ? strrchr(path, '\\') : NULL;
        if (!slash || (size_t)(slash - path) + 13 >= sizeof(path))
            return NULL;
        strcpy(slash + 1, "sidecar.log");
    }
    return fopen(path, "ab");
}

static void LogMessage(FILE *log, const char *msg, DWORD size)
{
    for (DWORD i = 0; i < size && msg[i]; i++) {
        char c = msg[i];
        if (c == '\\')
            fputs("\\\\", log);
        else if (c == '\r')
            fputs("\\r", log);
        else if (c == '\n')
            fputs("\\n", log);
        else
            fputc(c, log);
    }
    fputc('\n', log);
    fflush(log);
}

/* The life of a window that never answers (QN_SIDECAR_NO_SLOT_MS), 0 for
   a window that answers. */
static DWORD SilentLifeMs(void)
{
    char text[32];
    DWORD n = GetEnvironmentVariableA("QN_SIDECAR_NO_SLOT_MS", text, sizeof(text));
    return n > 0 && n < sizeof(text) ? (DWORD)atol(text) : 0;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    FILE *log = OpenLog();
    if (!log)
        return 4;
    fputs("CMDLINE ", log);
    LogMessage(log, GetCommandLineA(), (DWORD)strlen(GetCommandLineA()));
    DWORD silent = SilentLifeMs();
    if (silent > 0) {
        fclose(log);
        Sleep(silent);
        return 0;
    }
    char user[256];
    DWORD userSize = sizeof(user);
    if (!GetUserNameA(user, &userSize)) {
        fclose(log);
        return 2;
    }
    char name[512];
    _snprintf(name, sizeof(name), "\\\\.\\mailslot\\QN171i%d%s", ProjectNumberFromCommandLine(), user);
    name[sizeof(name) - 1] = 0;
    HANDLE slot = CreateMailslotA(name, 0, 100, NULL);
    if (slot == INVALID_HANDLE_VALUE) {
        fclose(log);
        return 3;
    }
    static char msg[65536];
    DWORD idle = 0;
    while (idle < 60000) {
        DWORD next = 0, count = 0;
        if (!GetMailslotInfo(slot, NULL, &next, &count, NULL) || next == MAILSLOT_NO_MESSAGE) {
            Sleep(10);
            idle += 10;
            continue;
        }
        idle = 0;
        DWORD got = 0;
        if (next >= sizeof(msg) || !ReadFile(slot, msg, next, &got, NULL))
            continue;
        msg[got] = 0;
        if (strcmp(msg, "@STANDIN-QUIT@") == 0)
            break;
        LogMessage(log, msg, got);
    }
    fclose(log);
    CloseHandle(slot);
    return 0;
}
