/* The start-up arguments: the command line read into STARTUP_ARGS, a code
   option into MemData's code fields and newline, the "/MS" number into
   AppData.projectNo, a leading "/j" line into g_startLine, and the name of
   an untitled file. Every refusal shows its own box from here, quoting at
   most the bounded work copy of the line. No window is created and the
   shared store is not touched here; an empty named file is the only thing
   ever written to disk. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "shell.h"
#include "qlntetc.h"
#include "qlntchar.h"

int g_startLine;

static const char kNoFileMessage[] =
    "ファイルが見つからないかファイル名が異常です。\nファイル名 = \"%s\"\n\nインスタンスを終了します。";
static const char kLongNameMessage[] =
    "引数のファイル名の長さが %d バイトを超えています。\n処理できませんのでインスタンスを終了します。";
static const char kFolderMessage[] = "指定された名前はフォルダ名です。\n起動できません。";
static const char kRelativeMessage[] =
    "指定されたファイル名は絶対パスで指定されていません。\n新規ファイルとして起動します。";
static const char kBadMailslotMessage[] =
    "引数の情報ウィンドウメールスロット番号に誤りがあります。\n　引数 = %s\nインスタンスを終了します。";

/* Each refusal quotes at most the work copy of the line. */
static_assert(sizeof(kNoFileMessage) + QN_ARGS_LINE_SIZE <= QN_ARGS_MESSAGE_SIZE, "file message overflows");
static_assert(sizeof(kBadMailslotMessage) + QN_ARGS_LINE_SIZE <= QN_ARGS_MESSAGE_SIZE, "/MS message overflows");

#define QN_KEYWORD_LENGTH 3            /* "/MS", "/FN" and "/PA" */
#define QN_NUMBER_LIMIT   0x80000000u  /* numbers saturate here, beyond every accepted one */
#define QN_MAX_PROJECT_NO 0xFFFFu      /* AppData.projectNo is 16-bit */

/* The code options in the order they are tested: a later one wins. */
static const struct {
    const char *token;
    int charCode;
    int crlfKind;
} kCodeOptions[] = {
    {"/e", QN_CODE_EUC, QN_CRLF_LF},
    {"/s", QN_CODE_SJIS, QN_CRLF_CRLF},
    {"/u8", QN_CODE_UTF8, QN_CRLF_LF},
    {"/ub", QN_CODE_UTF16BE, QN_CRLF_CRLF},
    {"/ul", QN_CODE_UTF16LE, QN_CRLF_CRLF},
};

/* Shows a refusal built from format and returns 0, so a refusing step can
   end with it. */
static int RefuseStart(UINT icon, const char *format, ...)
{
    char text[QN_ARGS_MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (n < 0 || n >= (int)sizeof(text))
        text[sizeof(text) - 1] = 0;
    ShowMessageBox(text, QN_CAPTION, MB_TOPMOST | icon);
    return 0;
}

/* A line that does not fit the work copy is refused as a bad name, quoting
   as much of it as the copy holds, cut at a character boundary. */
static int RefuseOverlongLine(const char *cmdLine)
{
    char quoted[QN_ARGS_LINE_SIZE];
    int n = QN_ARGS_LINE_SIZE - 1;
    if (CheckSiftJisCode((const BYTE *)cmdLine, n - 1) == 2)
        n--;
    memcpy(quoted, cmdLine, (size_t)n);
    quoted[n] = 0;
    return RefuseStart(MB_ICONWARNING, kNoFileMessage, quoted);
}

/* The decimal number text starts with, saturated at QN_NUMBER_LIMIT;
   returns the end of its digits, NULL when text does not start with a digit. */
static const char *ReadDecimal(const char *text, DWORD *value)
{
    const char *end = SkipNumberChar(text, 0);
    if (end == NULL)
        return NULL;
    DWORD v = 0;
    for (const char *p = text; p < end; p++) {
        DWORD digit = (DWORD)(*p - '0');
        v = v > (QN_NUMBER_LIMIT - digit) / 10 ? QN_NUMBER_LIMIT : v * 10 + digit;
    }
    *value = v;
    return end;
}

/* An option's number: digits alone up to a blank or the end, at most max
   (below QN_NUMBER_LIMIT). */
static int ReadOptionNumber(const char *text, DWORD max, DWORD *value)
{
    const char *end = ReadDecimal(text, value);
    return end != NULL && (*end == 0 || *end == ' ') && *value <= max;
}

/* The line of a "/j" token: its first run of digits, as far as a document
   can reach; 0 when the token holds no digit. */
static int ReadStartLine(const char *afterJ)
{
    const char *p = afterJ;
    while (*p != 0 && *p != ' ' && (*p < '0' || *p > '9'))
        p++;
    DWORD line = 0;
    if (ReadDecimal(p, &line) == NULL)
        return 0;
    return line > QN_MAX_LINE_COUNT ? QN_MAX_LINE_COUNT : (int)line;
}

/* The window written in hexadecimal after "/PA", when it names one. */
static HWND ReadParentWindow(const char *text)
{
    if (text == NULL)
        return NULL;
    DWORD value = 0;
    int digits = 0;
    for (const char *p = text; *p != 0 && *p != ' '; p++, digits++) {
        int d = *p >= '0' && *p <= '9' ? *p - '0'
              : *p >= 'a' && *p <= 'f' ? *p - 'a' + 10
              : *p >= 'A' && *p <= 'F' ? *p - 'A' + 10 : -1;
        if (d < 0 || digits == 8)
            return NULL;
        value = value * 16 + (DWORD)d;
    }
    HWND hwnd = (HWND)(ULONG_PTR)value;
    return digits > 0 && IsWindow(hwnd) ? hwnd : NULL;
}

/* The first occurrence of token in text that stands alone: at the start of
   text or after a blank, and followed by a blank or the end. Options are
   looked for in the lower-cased line, "/MS", "/FN" and "/PA" as written.
   Later occurrences count too, so that "/p" is still seen behind "/PA" or
   a forward-slash path. */
static char *FindToken(char *text, const char *token)
{
    int tokenLength = lstrlenA(token);
    int length = lstrlenA(text);
    for (int from = 0;;) {
        char *hit = SimpleStrSearch(token, tokenLength, from, text, length);
        if (hit == NULL)
            return NULL;
        int startsAlone = hit == text || hit[-1] == ' ';
        if (startsAlone && (hit[tokenLength] == 0 || hit[tokenLength] == ' '))
            return hit;
        from = (int)(hit - text) + 1;
    }
}

static void ApplyCodeOptions(char *lower)
{
    for (const auto &option : kCodeOptions) {
        if (FindToken(lower, option.token) == NULL)
            continue;
        MemData.charCode = option.charCode;
        MemData.openCharCode = option.charCode;
        SetCrlfChar(option.charCode, option.crlfKind, MemData.crlfChars);
    }
}

/* Skips the leading tokens that start with "/", taking the line of a "/j"
   among them; returns where the file name starts. */
static char *SkipLeadingOptions(char *line)
{
    char *p = SkipBlankChar(line);
    while (*p == '/') {
        if (p[1] == 'j' || p[1] == 'J')
            g_startLine = ReadStartLine(p + 2);
        char *blank = SearchBlankChar(p, 0);
        if (blank == NULL)
            return p + lstrlenA(p);
        p = SkipBlankChar(blank);
    }
    return p;
}

/* The text after a keyword, or NULL without the keyword. */
static char *KeywordText(char *keyword)
{
    return keyword ? SkipBlankChar(keyword + QN_KEYWORD_LENGTH) : NULL;
}

int SplitStartArgs(char *line, char **name, char **msText, char **fnText, char **paText)
{
    MemData.charCode = QN_CODE_DETECT;
    MemData.openCharCode = QN_CODE_DETECT;
    g_startLine = 0;
    for (char *p = line; *p; p++) {
        if (*p == '\t')
            *p = ' ';
    }
    char lower[QN_ARGS_LINE_SIZE];
    lstrcpynA(lower, line, sizeof(lower));
    StrCnvUpperToLower(lower);
    char *start = SkipLeadingOptions(line);
    char *keywords[] = {FindToken(line, "/MS"), FindToken(line, "/FN"), FindToken(line, "/PA")};
    ApplyCodeOptions(lower);
    int plain = FindToken(lower, "/p") != NULL;
    char *end = line + lstrlenA(line);
    *msText = KeywordText(keywords[0]);
    *fnText = KeywordText(keywords[1]);
    *paText = KeywordText(keywords[2]);
    for (char *k : keywords) {
        if (k != NULL && k < end)
            end = k;
    }
    /* A keyword in front of the name leaves no name at all. */
    char *last = end > start ? SearchUpNotBlankChar(end, start) : NULL;
    if (last == NULL) {
        *name = line + lstrlenA(line);
        return plain;
    }
    last[1] = 0;
    *name = start;
    return plain;
}

int DeleteQuoteChar(char *out, int size, const char *text)
{
    if (size <= 0)
        return 0;
    int quotes = 0;
    int kept = 0;
    for (const char *p = text; *p; p++) {
        if (*p == '"')
            quotes++;
        else
            kept++;
    }
    out[0] = 0;
    if (kept >= size)
        return 0;
    if (quotes % 2)
        return 1;
    char *q = out;
    for (const char *p = text; *p; p++) {
        if (*p != '"')
            *q++ = *p;
    }
    *q = 0;
    return 1;
}

/* An untitled start: "/MS", "/FN" and any name found are dropped. */
static int StartUntitled(STARTUP_ARGS *args)
{
    args->newFile = 1;
    args->editorNo = 1;
    args->fromInfoWin = 0;
    args->projectFile = 0;
    args->msText = NULL;
    args->fnText = NULL;
    args->longPath[0] = 0;
    memset(&args->filePath, 0, sizeof(args->filePath));
    return 1;
}

/* A drive with its root ("C:\") or a network share ("\\"): anything else
   would be resolved against a current folder that other editors do not
   share. */
static int IsAbsolutePath(const char *path)
{
    int drive = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
                (path[2] == '\\' || path[2] == '/');
    return drive || (path[0] == '\\' && path[1] == '\\');
}

/* The long path of name into args; 0 after the refusal when there is none.
   A long path beyond the buffer is reported either by its size or, by some
   systems, as a name out of range. */
static int TakeLongPath(const char *name, STARTUP_ARGS *args)
{
    DWORD got = GetLongPathNameA(name, args->longPath, sizeof(args->longPath));
    int tooLong = got >= sizeof(args->longPath) || (got == 0 && GetLastError() == ERROR_FILENAME_EXCED_RANGE);
    if (got == 0 && !tooLong)
        return RefuseStart(MB_ICONWARNING, kNoFileMessage, name);
    if (tooLong) {
        args->longPath[0] = 0;
        return RefuseStart(MB_ICONWARNING, kLongNameMessage, (int)sizeof(args->longPath));
    }
    DWORD attr = GetFileAttributesA(args->longPath);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY))
        return RefuseStart(MB_ICONWARNING, kFolderMessage);
    return 1;
}

/* The named file is created empty when it vanished after its long path was
   taken, so that the open finds what the user named. */
static void CreateMissingFile(const STARTUP_ARGS *args)
{
    char found[QN_PATH_SIZE];
    const char *fileName = args->longPath + lstrlenA(args->filePath.folder);
    if (SearchPathA(args->filePath.folder, fileName, NULL, sizeof(found), found, NULL) != 0)
        return;
    HANDLE h = CreateFileA(args->longPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           NULL, CREATE_NEW, FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_NORMAL, NULL);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
}

static int IsProjectFile(const FILEPATH *path)
{
    char ext[QN_PATH_SIZE];
    lstrcpynA(ext, path->ext, sizeof(ext));
    StrCnvUpperToLower(ext);
    return OrgStrCmp(ext, ".qnp") == 0;
}

/* The "/MS" and "/FN" numbers; 0 after the refusal of a bad one. */
static int TakeInfoWinNumbers(const char *cmdLine, STARTUP_ARGS *args)
{
    DWORD value = 0;
    if (args->msText != NULL) {
        if (!ReadOptionNumber(args->msText, QN_MAX_PROJECT_NO, &value))
            return RefuseStart(MB_ICONERROR, kBadMailslotMessage, cmdLine);
        AppData.projectNo = (WORD)value;
    }
    if (args->fnText != NULL) {
        if (!ReadOptionNumber(args->fnText, QN_NUMBER_LIMIT - 1, &value))
            return 0;
        args->editorNo = (int)value;
    }
    return 1;
}

int ParseStartArgs(const char *cmdLine, STARTUP_ARGS *args)
{
    memset(args, 0, sizeof(*args));
    if (cmdLine == NULL)
        cmdLine = "";
    if (lstrlenA(cmdLine) >= QN_ARGS_LINE_SIZE)
        return RefuseOverlongLine(cmdLine);
    DeleteQuoteChar(args->workLine, sizeof(args->workLine), cmdLine);
    char *name;
    args->plainOpen = SplitStartArgs(args->workLine, &name, &args->msText, &args->fnText, &args->paText);
    args->hParentWnd = ReadParentWindow(args->paText);
    if (name[0] == 0)
        return StartUntitled(args);
    if (!TakeLongPath(name, args))
        return 0;
    DivFullPath(args->longPath, &args->filePath);  /* every part fits: the whole is below 260 bytes */
    if (!IsAbsolutePath(args->longPath)) {
        RefuseStart(MB_ICONWARNING, kRelativeMessage);
        return StartUntitled(args);
    }
    CreateMissingFile(args);
    if (!TakeInfoWinNumbers(cmdLine, args))
        return 0;
    if (!args->plainOpen && args->msText == NULL && IsProjectFile(&args->filePath)) {
        args->projectFile = 1;
        args->fromInfoWin = 0;
        return 1;
    }
    args->projectFile = 0;
    if (args->editorNo == 0)
        args->editorNo = 1;
    args->fromInfoWin = args->msText != NULL;
    return 1;
}

int MakeUntitledPath(HINSTANCE module, char *out, int size)
{
    char folder[QN_PATH_SIZE];
    char name[QN_PATH_SIZE];
    if (LoadStringA(module, IDS_UNTITLED_FOLDER, folder, sizeof(folder)) <= 0 ||
        LoadStringA(module, IDS_UNTITLED_NAME, name, sizeof(name)) <= 0)
        return 0;
    int n = _snprintf(out, (size_t)size, "%s%s", folder, name);
    if (n >= 0 && n < size)
        return 1;
    out[0] = 0;
    return 0;
}

int SplitUntitledPath(const char *path, FILEPATH *out)
{
    if (!DivFullPath(path, out))
        return 0;
    out->folder[0] = 0;
    return 1;
}

int SetNewFileName(HINSTANCE module, STARTUP_ARGS *args)
{
    char untitled[sizeof(args->longPath)];
    if (!MakeUntitledPath(module, untitled, sizeof(untitled)))
        return 0;
    lstrcpynA(TmpFile.fullPath, untitled, sizeof(TmpFile.fullPath));
    if (args->newFile)
        lstrcpynA(args->longPath, untitled, sizeof(args->longPath));
    return 1;
}
