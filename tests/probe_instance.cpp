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
     SETTINGS undo=<n> ring=<n> page=<n> result=<n>   what start-up applied
   "@PROBE_QUIT@" in its mailslot ends it the way the editor ends (its
   file-name record removed). Other verbs in its mailslot, each answered
   with its line and then MESSAGES (the boxes the verb asked for):
     @PROBE_COMMON@                  COMMON undo= ring= page= result= ext=
                                     (the shared block, read at this use and
                                     kept, as a settings dialog keeps it)
     @PROBE_SETUNDO@ <bytes>         DONE <rc>: the kept block (else one read
                                     now) written back with that undo size
                                     (SetSettingData)
     @PROBE_ENTRYEXT@ <part> <n> <list>  DONE <rc>: tab size and print
                                     character height n in force, then
                                     EntryExtSettingData(part, list)
     @PROBE_SETEXT@ <key>            EXT tab= spacing= print= image=
                                     (SetExtSettingData(key) applied)
     @PROBE_KEYWORDPAGES@ <names>    DONE 1: keyword pages of those names
                                     made as the definition reader makes them
     @PROBE_LOADKV1@ <headerOnly>    DONE <rc>: LoadKv1File(headerOnly)
     @PROBE_BGIMAGE@ <path>          DONE <rc>: EntryBGImageList(path)
     @PROBE_MARGINS@ <a> <b> <c> <d> DONE <rc>: SetPrintMarginSettingData
     @PROBE_KEYWORD@ <key> <text>    KEYWORD page=<0|1> found=<0|1>
                                     kind=<hex> attributes=<hex>: the page
                                     of key made current, the keyword of
                                     that stored text looked up in it
     @PROBE_KEYTABLE@                KEYTABLE hash=<hex>: the process copy
                                     of the key table
   It is built against the test build of the engine, so message boxes are
   recorded, never shown.
   Usage: probe_instance.exe <editor command line> */
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "settings.h"
#include "shell.h"
#include "qn_testhooks.h"
#include "qlntetc.h"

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

static COMMONSETTINGDATA s_keptBlock;
static int s_blockKept;

static void ReportCommon(void)
{
    COMMONSETTINGDATA &c = s_keptBlock;
    int took = WaitMMFileMutex();
    s_blockKept = CopySettingDataMMFile(&c);
    ReleaseMMFileMutexTaken(took);
    if (!s_blockKept)
        memset(&c, 0, sizeof(c));
    Report("COMMON undo=%lu ring=%lu page=%lu result=%lu ext=%d", (unsigned long)c.undoBufferSize,
           (unsigned long)c.deletedLineMax, (unsigned long)c.cachePageSize, (unsigned long)c.resultLineLimit,
           c.extCount);
}

static void SetUndoSize(const char *arg)
{
    COMMONSETTINGDATA &c = s_keptBlock;
    int took = WaitMMFileMutex();
    int rc = s_blockKept || CopySettingDataMMFile(&c);
    s_blockKept = 0;
    c.undoBufferSize = (DWORD)strtoul(arg, NULL, 10);
    rc = rc && SetSettingData(&c);
    ReleaseMMFileMutexTaken(took);
    Report("DONE %d", rc);
}

static void EntryExt(const char *arg)
{
    char list[256] = "";
    int part = 0;
    int value = 0;
    sscanf(arg, "%d %d %255s", &part, &value, list);
    SettingData.tabSize = value;
    g_extSettingInForce.printCharHeight = (DWORD)value;
    Report("DONE %d", EntryExtSettingData(part, list));
}

static void SetExt(const char *arg)
{
    SetExtSettingData(arg, 1);
    Report("EXT tab=%d spacing=%d print=%lu image=%d", SettingData.tabSize, SettingData.lineSpacing,
           (unsigned long)g_extSettingInForce.printCharHeight, g_extSettingInForce.bgFlags[QN_BG_FLAG_ENABLE]);
}

/* Keyword pages behind the last one, as the definition reader leaves them. */
static void MakeKeywordPages(const char *arg)
{
    char names[512];
    lstrcpynA(names, arg, sizeof(names));
    int took = WaitMMFileMutex();
    for (char *name = strtok(names, " "); name != NULL; name = strtok(NULL, " ")) {
        if (!ChagenMMFileView(0, 0))
            break;
        MMFILEHEADER *head = (MMFILEHEADER *)g_pMainView;
        int page = head->pageCount++;
        g_mmPageCount = head->pageCount;
        if (!ChagenMMFileView((DWORD)page * g_mmPageSize, 0))
            break;
        KEYWORDPAGE *p = (KEYWORDPAGE *)g_pMainView;
        memset(p, 0, sizeof(*p));
        p->kind = QN_AREA_KEYWORD;
        p->nameLength = (WORD)lstrlenA(name);
        lstrcpynA(p->name, name, sizeof(p->name));
        p->freeOffset = QN_KEYWORD_PAGE_HEAD_SIZE;
        p->commentColumn = -1;
    }
    DestroyMMFileView();
    ReleaseMMFileMutexTaken(took);
    Report("DONE 1");
}

static void LoadKv1(const char *arg)
{
    int took = WaitMMFileMutex();
    int rc = LoadKv1File(atoi(arg));
    ReleaseMMFileMutexTaken(took);
    Report("DONE %d", rc);
}

static void EntryBGImage(const char *arg)
{
    Report("DONE %d", EntryBGImageList(arg));
}

static void SetMargins(const char *arg)
{
    unsigned long m[4] = {0, 0, 0, 0};
    sscanf(arg, "%lu %lu %lu %lu", &m[0], &m[1], &m[2], &m[3]);
    const DWORD margins[4] = {(DWORD)m[0], (DWORD)m[1], (DWORD)m[2], (DWORD)m[3]};
    Report("DONE %d", SetPrintMarginSettingData(margins));
}

/* Looks a stored keyword text up in the page of a key, in place. */
static void FindKeyword(const char *arg)
{
    char key[QN_EXT_KEY_SIZE] = "";
    char text[QN_KEYWORD_TEXT_MAX + 1] = "";
    sscanf(arg, "%22s %100s", key, text);
    int page = SearchKeywordPageView(key, 0);
    const KEYWORDPAGE *p = (const KEYWORDPAGE *)g_pMainView;
    DWORD limit = page ? GetKeywordPageLimit(p, g_mmPageSize) : 0;
    DWORD at = limit ? p->hashBucket[CalcHacheCode(text)] : 0;
    for (; at != 0; at = GetKeywordPageNext(p, limit, at)) {
        int n;
        const char *stored = GetKeywordNodeText(p, limit, at, &n);
        if (stored != NULL && strcmp(stored, text) == 0)
            break;
    }
    const KEYWORDNODE *node = at ? (const KEYWORDNODE *)((const BYTE *)p + at) : NULL;
    Report("KEYWORD page=%d found=%d kind=%02x attributes=%04x", page, node != NULL, node ? node->kind : 0,
           node ? node->attributes : 0);
}

static void ReportKeyTable(const char *)
{
    Report("KEYTABLE hash=%08lx", (unsigned long)CalcHashCode32((const char *)KeyTable, sizeof(KeyTable)));
}

/* Runs a verb; 0 when text is none. */
static int RunVerb(const char *text)
{
    static const struct {
        const char *verb;
        void (*run)(const char *arg);
    } verbs[] = {
        {"@PROBE_COMMON@", [](const char *) { ReportCommon(); }},
        {"@PROBE_SETUNDO@", SetUndoSize},
        {"@PROBE_ENTRYEXT@", EntryExt},
        {"@PROBE_SETEXT@", SetExt},
        {"@PROBE_KEYWORDPAGES@", MakeKeywordPages},
        {"@PROBE_LOADKV1@", LoadKv1},
        {"@PROBE_BGIMAGE@", EntryBGImage},
        {"@PROBE_MARGINS@", SetMargins},
        {"@PROBE_KEYWORD@", FindKeyword},
        {"@PROBE_KEYTABLE@", ReportKeyTable},
    };
    for (const auto &v : verbs) {
        size_t n = strlen(v.verb);
        if (strncmp(text, v.verb, n) != 0 || (text[n] != 0 && text[n] != ' '))
            continue;
        ResetTestHooks();
        v.run(text[n] ? text + n + 1 : "");
        ReportMessages();
        return 1;
    }
    return 0;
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
        if (!RunVerb(text))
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
    Report("SETTINGS undo=%lu ring=%lu page=%lu result=%lu", (unsigned long)SettingData.undoBufferSize,
           (unsigned long)SettingData.delLineRingSize, (unsigned long)SettingData.cachePageSize,
           (unsigned long)AppData.resultLineLimit);
    ServeMailslot();
    DeleteFileNameMMFile(1);
    Report("END rc=1 handedOver=0 editorNo=%d", AppData.editorNo);
    return 0;
}
