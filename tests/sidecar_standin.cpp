/* A stand-in for the information window, for GUI tests only. It creates
   the information window's mailslot for the project number after "/MI" on
   its command line and appends every message it receives, one per line, to
   a log file (QN_SIDECAR_LOG, else sidecar.log beside it). The first line
   is "CMDLINE " and the command line it was started with.

   A message is logged raw: its terminating NUL is left out, a message that
   came without one starts with "NONUL "; backslash, CR, LF and NUL are
   written as \\, \r, \n and \0, other bytes below 0x20 as \xHH.

   It gives the answers an editor waits for: "@ACTIVE@" gets a bare
   "@ACTIVEOK@", "@ADDFILEITEM@" "@ADDFIRET@ 1", "@SAVEMARKJUMPDATA@"
   "@SAVEMJDATA_OK@", "@SETMARKJUMP@" and "@CHECKMARKJUMP@" the digit 1,
   "@TID@" "@TIDSETOK@" with the project number (to the editor it last sent
   a message to), and "@MJMMFILE@" gets the byte QN_SIDECAR_MJ_BYTE (2 by
   default) written into the mark-jump mapping.

   Tests script it through its own slot: "@STANDIN-SEND@ <editor> <text>"
   sends text with its NUL to that editor's slot, "@STANDIN-SENDRAW@" the
   same without the NUL; "%TID%" in the text becomes the stand-in's thread
   id. With QN_SIDECAR_NO_SLOT_MS it plays a window that never answers: it
   ends after that many ms without ever creating its mailslot. Otherwise it
   ends on "@STANDIN-QUIT@" or after a minute without messages, so it can
   never outlive a test run. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

static int s_projectNo;
static int s_lastEditor;
static char s_user[256];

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

static void LogBytes(FILE *log, const char *msg, DWORD size)
{
    for (DWORD i = 0; i < size; i++) {
        unsigned char c = (unsigned char)msg[i];
        if (c == '\\')
            fputs("\\\\", log);
        else if (c == '\r')
            fputs("\\r", log);
        else if (c == '\n')
            fputs("\\n", log);
        else if (c == 0)
            fputs("\\0", log);
        else if (c < 0x20)
            fprintf(log, "\\x%02X", c);
        else
            fputc(c, log);
    }
    fputc('\n', log);
    fflush(log);
}

static void LogMessage(FILE *log, const char *msg, DWORD size)
{
    if (size > 0 && msg[size - 1] == 0)
        size--;
    else
        fputs("NONUL ", log);
    LogBytes(log, msg, size);
}

static DWORD EnvNumber(const char *name, DWORD fallback)
{
    char text[32];
    DWORD n = GetEnvironmentVariableA(name, text, sizeof(text));
    return n > 0 && n < sizeof(text) ? (DWORD)atol(text) : fallback;
}

static void SendToEditor(int editor, const std::string &text, bool withNul)
{
    char name[512];
    _snprintf(name, sizeof(name), "\\\\.\\mailslot\\QN171w%d%s", editor, s_user);
    name[sizeof(name) - 1] = 0;
    HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD wrote = 0;
    WriteFile(h, text.c_str(), (DWORD)text.size() + (withNul ? 1 : 0), &wrote, NULL);
    CloseHandle(h);
    s_lastEditor = editor;
}

/* The number after the keyword's first n blanks, 0 when there is none. */
static int FieldNumber(const char *msg, int n)
{
    const char *p = msg;
    for (int i = 0; i < n && p; i++) {
        p = strchr(p, ' ');
        p = p ? p + 1 : NULL;
    }
    return p ? atoi(p) : 0;
}

static bool HasKeyword(const char *msg, const char *keyword)
{
    size_t n = strlen(keyword);
    return strncmp(msg, keyword, n) == 0 && (msg[n] == ' ' || msg[n] == 0);
}

/* "@STANDIN-SEND@ <editor> <text>": the text with %TID% replaced. */
static void RunScriptedSend(const char *msg, DWORD size, bool withNul)
{
    const char *editor = strchr(msg, ' ');
    const char *text = editor ? strchr(editor + 1, ' ') : NULL;
    if (!text)
        return;
    std::string out(text + 1, msg + size - (text + 1));
    while (!out.empty() && out.back() == 0)
        out.pop_back();
    char tid[16];
    _snprintf(tid, sizeof(tid), "%lu", GetCurrentThreadId());
    for (size_t at; (at = out.find("%TID%")) != std::string::npos;)
        out.replace(at, 5, tid);
    SendToEditor(atoi(editor + 1), out, withNul);
}

/* The mark-jump mapping of the path after the file item id. */
static void AnswerMarkJumpMapping(const char *msg)
{
    const char *path = strchr(msg, ' ');
    path = path ? strchr(path + 1, ' ') : NULL;
    if (!path)
        return;
    std::string name = "$QLNT$MJDATA$V1.71";
    for (const unsigned char *p = (const unsigned char *)path + 1; *p && name.size() < 259; p++) {
        bool lead = (*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC);
        if (lead && p[1]) {
            name += (char)*p++;
            name += (char)*p;
        } else {
            name += (*p == ':' || *p == '\\') ? '$' : (char)*p;
        }
    }
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    BYTE *view = mapping ? (BYTE *)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 1) : NULL;
    if (view) {
        view[0] = (BYTE)EnvNumber("QN_SIDECAR_MJ_BYTE", 2);
        UnmapViewOfFile(view);
    }
    if (mapping)
        CloseHandle(mapping);
}

/* The answers an editor relies on. */
static void Answer(const char *msg)
{
    char text[64];
    if (HasKeyword(msg, "@ACTIVE@")) {
        SendToEditor(FieldNumber(msg, 1), "@ACTIVEOK@", true);
    } else if (HasKeyword(msg, "@ADDFILEITEM@")) {
        SendToEditor(FieldNumber(msg, 2), "@ADDFIRET@ 1", true);
    } else if (HasKeyword(msg, "@SAVEMARKJUMPDATA@")) {
        SendToEditor(FieldNumber(msg, 1), "@SAVEMJDATA_OK@", true);
    } else if (HasKeyword(msg, "@SETMARKJUMP@") || HasKeyword(msg, "@CHECKMARKJUMP@")) {
        _snprintf(text, sizeof(text), "%.*s 1", (int)(strchr(msg, ' ') - msg), msg);
        SendToEditor(FieldNumber(msg, 1), text, true);
    } else if (HasKeyword(msg, "@TID@")) {
        AttachThreadInput(GetCurrentThreadId(), (DWORD)FieldNumber(msg, 2), TRUE);
        _snprintf(text, sizeof(text), "@TIDSETOK@ %d", s_projectNo);
        if (s_lastEditor)
            SendToEditor(s_lastEditor, text, true);
    } else if (HasKeyword(msg, "@MJMMFILE@")) {
        AnswerMarkJumpMapping(msg);
    }
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    FILE *log = OpenLog();
    if (!log)
        return 4;
    fputs("CMDLINE ", log);
    LogBytes(log, GetCommandLineA(), (DWORD)strlen(GetCommandLineA()));
    DWORD silent = EnvNumber("QN_SIDECAR_NO_SLOT_MS", 0);
    if (silent > 0) {
        fclose(log);
        Sleep(silent);
        return 0;
    }
    DWORD userSize = sizeof(s_user);
    if (!GetUserNameA(s_user, &userSize)) {
        fclose(log);
        return 2;
    }
    MSG queue;
    PeekMessageA(&queue, NULL, 0, 0, PM_NOREMOVE);  /* a thread others may attach their input to */
    s_projectNo = ProjectNumberFromCommandLine();
    char name[512];
    _snprintf(name, sizeof(name), "\\\\.\\mailslot\\QN171i%d%s", s_projectNo, s_user);
    name[sizeof(name) - 1] = 0;
    HANDLE slot = CreateMailslotA(name, 0, 0, NULL);
    if (slot == INVALID_HANDLE_VALUE) {
        fclose(log);
        return 3;
    }
    std::string msg;
    for (DWORD idle = 0; idle < 60000;) {
        DWORD next = 0;
        if (!GetMailslotInfo(slot, NULL, &next, NULL, NULL) || next == MAILSLOT_NO_MESSAGE) {
            Sleep(5);
            idle += 5;
            continue;
        }
        idle = 0;
        msg.assign(next + 1, 0);
        DWORD got = 0;
        if (!ReadFile(slot, &msg[0], next, &got, NULL))
            continue;
        const char *text = msg.c_str();
        if (HasKeyword(text, "@STANDIN-QUIT@"))
            break;
        if (HasKeyword(text, "@STANDIN-SEND@") || HasKeyword(text, "@STANDIN-SENDRAW@")) {
            RunScriptedSend(text, got, HasKeyword(text, "@STANDIN-SEND@"));
            continue;
        }
        LogMessage(log, text, got);
        Answer(text);
    }
    fclose(log);
    CloseHandle(slot);
    return 0;
}
