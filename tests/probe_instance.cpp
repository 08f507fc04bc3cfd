/* A stand-in for the editor's start-up, for the shared-store tests: it
   takes the start-up mutex, reads the editor's command line, takes the
   per-file mutex and runs InitAllSettingData exactly as the editor's
   start-up does, registers its project entry, project mutex and registry
   values, and then serves its own mailslot until told to end. It reports
   on standard output, one line each:
     END rc=0 handedOver=<0|1> editorNo=<n>    the start ended
     READY editorNo=<n> projectNo=<p>           the start went through
     END rc=1 handedOver=0 editorNo=<n>         it ended after serving
     PATH <the edited file's path>
     MESSAGES <count> <last text, newlines as \n>
     MAIL <text of a message that arrived>
   "@PROBE_QUIT@" in its mailslot ends it the way the editor ends (its
   file-name record removed). It is built against the test build of the
   engine, so message boxes are recorded, never shown.
   Usage: probe_instance.exe <editor command line> */
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "settings.h"
#include "shell.h"
#include "qn_testhooks.h"

#define PROBE_LIFETIME_MS 120000      /* a probe whose test died ends by itself */
#define PROBE_QUIT "@PROBE_QUIT@"
/* The untitled name of the shipped string table (entries 122 and 123). */
#define PROBE_UNTITLED "NO FolderName\\新規ﾌｧｲﾙ1"

static void Report(const char *format, ...)
{
    char line[2048];
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(line, sizeof(line) - 2, format, args);
    va_end(args);
    if (n < 0 || n > (int)sizeof(line) - 2)
        n = (int)sizeof(line) - 2;
    line[n++] = '\n';
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, (DWORD)n, &written, NULL);
}

static void ReportMessages(void)
{
    char text[QN_TEST_MESSAGE_SIZE * 2];
    int n = 0;
    for (const char *p = g_testHooks.lastMessage; *p && n < (int)sizeof(text) - 3; p++) {
        if (*p == '\n') {
            text[n++] = '\\';
            text[n++] = 'n';
        } else {
            text[n++] = *p;
        }
    }
    text[n] = 0;
    Report("MESSAGES %d %s", g_testHooks.messageCount, text);
}

/* The editor's command line: everything after the probe's own path. */
static const char *EditorCommandLine(void)
{
    const char *p = GetCommandLineA();
    if (*p == '"') {
        p = strchr(p + 1, '"');
        p = p ? p + 1 : "";
    } else {
        while (*p && *p != ' ')
            p++;
    }
    while (*p == ' ')
        p++;
    return p;
}

/* Reads the own mailslot until the quit message or the lifetime ends. */
static void ServeMailslot(void)
{
    DWORD start = GetTickCount();
    char text[16384];
    while (GetTickCount() - start < PROBE_LIFETIME_MS) {
        DWORD next = 0;
        DWORD count = 0;
        if (!GetMailslotInfo(AppData.hMailslot, NULL, &next, &count, NULL))
            return;
        if (next == MAILSLOT_NO_MESSAGE) {
            Sleep(5);
            continue;
        }
        DWORD got = 0;
        if (next >= sizeof(text) || !ReadFile(AppData.hMailslot, text, next, &got, NULL))
            return;
        text[got] = 0;
        if (strcmp(text, PROBE_QUIT) == 0)
            return;
        Report("MAIL %s", text);
    }
}

int main(void)
{
    while (CreateStartErrorMutex() == NULL)
        Sleep(100);
    HandRecordsToLibrary();
    ResetTestHooks();
    STARTUP_ARGS args;
    if (!ParseStartArgs(EditorCommandLine(), &args)) {
        ReportMessages();
        return 2;
    }
    if (args.newFile) {
        lstrcpynA(args.longPath, PROBE_UNTITLED, sizeof(args.longPath));
        lstrcpynA(TmpFile.fullPath, PROBE_UNTITLED, sizeof(TmpFile.fullPath));
    }
    CreateEditFileMutex(args.longPath);
    int rc = InitAllSettingData(&args);
    ReportMessages();
    if (!rc) {
        Report("END rc=0 handedOver=%d editorNo=%d", AppData.handedOver, AppData.editorNo);
        return 1;
    }
    if (!args.fromInfoWin)
        SetProjectEntryMMFile(args.longPath, args.projectFile);
    CreateProjectMutex();
    SetInstallRegistry();
    SetVersionRegistry();
    ReleaseStartErrorMutex();
    Report("PATH %s", args.longPath);
    Report("READY editorNo=%d projectNo=%d", AppData.editorNo, AppData.projectNo);
    ServeMailslot();
    DeleteFileNameMMFile(1);
    Report("END rc=1 handedOver=0 editorNo=%d", AppData.editorNo);
    return 0;
}
