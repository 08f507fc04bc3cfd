/* The definition log: one text file beside the ".kv1" file, named after the
   Windows user, made (replacing an older one) at the first problem that a
   start-up finds in a definition file and closed when the reading ends.
   A start-up without a problem makes none. Every entry is bounded by its
   buffer; the log never stops the reading. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "definitions_local.h"
#include "shell.h"

#define QN_LOG_ENTRY_SIZE 1536          /* a message of a few lines, a path and a line number */

static HANDLE s_hLog;                   /* the open log, NULL when none */
static int    s_logFailed;              /* it could not be made: not tried again until closed */

static const char kLogOpenFailed[] = "ログファイルのオープンに失敗しました｡ログファイルは作成されません｡";
static const char kLogCreated[] = "ログファイルが作成されました。何らかの異常があると思われますのでご確認ください。\n";
static const char *const kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};

static int WriteLogText(const char *text, int length)
{
    DWORD written = 0;
    return WriteFile(s_hLog, text, (DWORD)length, &written, NULL) && written == (DWORD)length;
}

/* The file name, then the version and the moment the log was made. */
static void WriteLogHeader(void)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char header[256];
    int n = _snprintf(header, sizeof(header),
                      "Quillnote ver1.71　%d年%d月%d日（%s） %d時%d分%d秒 ログファイル作成\r\n\r\n", now.wYear,
                      now.wMonth, now.wDay, kWeekdays[now.wDayOfWeek % 7], now.wHour, now.wMinute, now.wSecond);
    if (n > 0 && n < (int)sizeof(header))
        WriteLogText(header, n);
}

/* Makes the log in the folder of the registered ".kv1" file; 1, or 0 after
   telling the user that no log is written. */
static int OpenDefinitionLog(void)
{
    char folder[QN_PATH_SIZE];
    char user[QN_USER_NAME_SIZE];
    char path[QN_PATH_SIZE];
    int n = GetKv1FileNameRegistry(folder, sizeof(folder), 1) && GetQnUserName(user, sizeof(user))
                ? _snprintf(path, sizeof(path), "%s%s_0171.log", folder, user)
                : -1;
    HANDLE h = n > 0 && n < (int)sizeof(path)
                   ? CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL)
                   : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) {
        s_logFailed = 1;
        return ShowFailure(kLogOpenFailed, MB_TOPMOST);
    }
    s_hLog = h;
    WriteLogHeader();
    MessageBeep(MB_ICONEXCLAMATION);
    char text[QN_LOG_ENTRY_SIZE];
    n = _snprintf(text, sizeof(text), "%sファイル名は '%s' です。", kLogCreated, path);
    if (n > 0 && n < (int)sizeof(text))
        ShowFailure(text, MB_TOPMOST);
    return 1;
}

void LogDefinitionError(const char *message)
{
    if (s_hLog == NULL && (s_logFailed || !OpenDefinitionLog()))
        return;
    char entry[QN_LOG_ENTRY_SIZE];
    int n = _snprintf(entry, sizeof(entry), "%s    %s (%d)\r\n\r\n", message, g_defFile.path, g_defFile.lineNo);
    if (n < 0 || n >= (int)sizeof(entry))
        n = (int)sizeof(entry) - 1;
    WriteLogText(entry, n);
}

void LogDefinitionErrorF(const char *format, ...)
{
    char message[QN_LOG_ENTRY_SIZE / 2];
    va_list args;
    va_start(args, format);
    _vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    message[sizeof(message) - 1] = 0;
    LogDefinitionError(message);
}

void CloseKeywordLog(void)
{
    if (s_hLog != NULL)
        CloseHandle(s_hLog);
    s_hLog = NULL;
    s_logFailed = 0;
}
