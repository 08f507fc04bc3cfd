/* The messages an editor writes to its information window, each in its
   one format: a sender formats into a buffer of its own and writes once,
   through the kept handle unless it is given a handle. Texts taken from
   the document or the settings are bounded by the buffers here; a message
   that does not fit is not written. The queued answers of the activation
   are the re-send queues'; the editors' own messages are msg_editors.cpp's. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "messaging.h"
#include "shell.h"
#include "qlntetc.h"

#define QN_NOTICE_PAUSE_MS      50     /* lets the window read a last notice before we go on or end */
#define QN_SCHLINE_HEAD_ROOM    523    /* keyword, numbers, CR LF and NUL around a result line */
#define QN_SCHLINE_MESSAGE_SIZE 32768  /* a result line's message stays below this */

static const char kAddFileItemFailed[] = "情報ウィンドウにアイテムを登録できませんでした。";
static const char kCheckProjOptFailed[] = "プロジェクトファイルのオプションチェックに失敗しました。";
static const char kSchLineTooLong[] = "マッチデータが長すぎます。\r\n";
static const char kMarkSetFailed[] = "ﾌﾞｯｸﾏｰｸ設定失敗";
static const char kMarkSetting[] = "ﾌﾞｯｸﾏｰｸ設定中...";

/* Formats and writes to handle, or through the kept handle when it is
   NULL; withNul 0 writes the text without its NUL. */
static int SendTextTo(HANDLE handle, int withNul, const char *format, ...) __attribute__((format(printf, 3, 4)));

static int SendTextTo(HANDLE handle, int withNul, const char *format, ...)
{
    char text[QN_MAILSLOT_PATH_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    int bytes = FormatMailslotTextV(text, sizeof(text), format, args);
    va_end(args);
    if (bytes == 0)
        return 0;
    bytes -= withNul ? 0 : 1;
    return handle != NULL ? WriteMailslot(handle, text, bytes) : WriteInfoWinMailslot(text, bytes);
}

int SendInfoWinNotice(const char *keyword)
{
    return SendTextTo(NULL, 1, "%s", keyword);
}

int SendActiveInfoWin(int onlyReachable)
{
    if (AppData.activeSent || (onlyReachable && !OpenInfoWinMailslot()))
        return 0;
    if (!SendTextTo(NULL, 1, "%s %d %d", QN_KW_ACTIVE, AppData.editorNo, (int)GetCurrentThreadId()))
        return 0;
    AppData.activeSent = 1;
    return 1;
}

int SendActiveInfoWinOf(int projectNo)
{
    char text[QN_MAILSLOT_TEXT_SIZE];
    int bytes = FormatMailslotText(text, sizeof(text), "%s %d %d", QN_KW_ACTIVE, AppData.editorNo,
                                   (int)GetCurrentThreadId());
    return bytes && SendInfoWinMailslotOnce(projectNo, text, bytes);
}

int SendCantOpenInfoWin(void)
{
    static const char kCantOpen[] = QN_KW_CANTOPEN;
    if (!SendInfoWinMailslotOnce(AppData.projectNo, kCantOpen, sizeof(kCantOpen)))
        return 0;
    Sleep(QN_NOTICE_PAUSE_MS);
    return 1;
}

int SendClosedInfoWin(void)
{
    int whole = AppData.closeByInfoWin ? SendTextTo(NULL, 1, "%s", QN_KW_CLOSEOK)
                                       : SendTextTo(NULL, 1, "%s %d", QN_KW_CLOSED, AppData.fileId);
    if (whole)
        Sleep(QN_NOTICE_PAUSE_MS);
    return whole;
}

int SendAddFileItem(const char *path, const char *previousPath, int charCode)
{
    if (SendTextTo(NULL, 1, "%s %d %d \"%s\" \"%s\"", QN_KW_ADDFILEITEM, charCode, AppData.editorNo, path,
                   previousPath))
        return 1;
    ShowMessageBox(kAddFileItemFailed, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
    return 0;
}

int SendCheckProjOpt(void)
{
    if (AppData.editorNo == 0 || !OpenInfoWinMailslot())
        return 0;
    if (SendTextTo(NULL, 1, "%s %d %d %s", QN_KW_CHECKPROJOPT, MemData.charCode, AppData.editorNo,
                   TmpFile.fullPath))
        return 1;
    ShowMessageBox(kCheckProjOptFailed, QN_CAPTION, MB_TOPMOST | MB_ICONWARNING);
    return 0;
}

int SendChangeEditFile(void)
{
    return SendTextTo(NULL, 1, "%s %d %d %s", QN_KW_CHANGEEDITFILE, MemData.openCharCode, AppData.fileId,
                      TmpFile.fullPath);
}

int SendSchFile(int replace)
{
    return SendTextTo(NULL, 1, "%s %d %s", QN_KW_SCHFILE, replace ? 1 : 0, TmpFile.fullPath);
}

/* The refusal of a request, -2, is the one end written without its NUL. */
static int SendEndCount(HANDLE handle, const char *keyword, int value, int refusable)
{
    return SendTextTo(handle, !(refusable && value == -2), "%s %d", keyword, value);
}

int SendSearchEnd(HANDLE handle, int result)
{
    return SendEndCount(handle, QN_KW_SEARCHEND, result, 1);
}

int SendReplaceEnd(HANDLE handle, const char *keyword, int count)
{
    return SendEndCount(handle, keyword, count, strcmp(keyword, QN_KW_REPLACEEND) == 0);
}

/* The message of a result line into out (QN_SCHLINE_MESSAGE_SIZE bytes):
   its length with the NUL. */
static int FormatSchLine(char *out, DWORD lineNo, const char *text, int length, int linesSpanned, int column,
                         int matchLength)
{
    if (length < 0 || length + QN_SCHLINE_HEAD_ROOM >= QN_SCHLINE_MESSAGE_SIZE) {
        text = kSchLineTooLong;
        length = (int)sizeof(kSchLineTooLong) - 1;
        linesSpanned = 1;
        matchLength = 0;
    }
    int n = _snprintf(out, QN_SCHLINE_HEAD_ROOM, "%s %.4x%.8x%.4x (%d): ", QN_KW_SCHLINE, column, linesSpanned,
                      matchLength, (int)lineNo);
    if (n < 0 || n >= QN_SCHLINE_HEAD_ROOM - 3)
        return 0;
    memcpy(out + n, text, (size_t)length);
    n += length;
    if (length < 2 || text[length - 2] != '\r' || text[length - 1] != '\n') {
        out[n++] = '\r';
        out[n++] = '\n';
    }
    out[n] = 0;
    return n + 1;
}

int SendSchLine(HANDLE handle, DWORD lineNo, const char *text, int length, int linesSpanned, int column,
                int matchLength)
{
    static char message[QN_SCHLINE_MESSAGE_SIZE];
    if (handle == NULL && ProcessData.hInfoMailslot == NULL)
        return 1;
    int bytes = FormatSchLine(message, lineNo, text, length, linesSpanned, column, matchLength);
    if (bytes == 0)
        return 0;
    return handle != NULL ? WriteMailslot(handle, message, bytes) : WriteInfoWinMailslot(message, bytes);
}

int SendProjectRequest(const char *keyword)
{
    return SendTextTo(NULL, 1, "%s %d", keyword, AppData.editorNo);
}

int SendSetSchData(HANDLE handle, int scope, int option, int filterOn, int share, const char *filter,
                   const char *text)
{
    return SendTextTo(handle, 1, "%s %d %d %d %d %s %s", QN_KW_SETSCHDATA, scope, option, filterOn, share, filter,
                      text);
}

int SendSetRepData(int scope, int option, int filterOn, const char *filter, const char *text,
                   const char *replacement)
{
    return SendTextTo(NULL, 1, "%s %d %d %d %s %s%c%s", QN_KW_SETREPDATA, scope, option, filterOn, filter, text,
                      QN_MSG_REPLACE_SEPARATOR, replacement);
}

int SendReadTagFile(const char *name)
{
    return SendTextTo(NULL, 1, "%s %s", QN_KW_READTAGFILE, name);
}

int SendTReadTagFile(const char *name)
{
    if (name == NULL)
        return SendTextTo(NULL, 0, "%s 0", QN_KW_TREADTAGFILE);
    return SendTextTo(NULL, 1, "%s 1 %s", QN_KW_TREADTAGFILE, name);
}

int SendTelnetCompileStart(const char *compiler, const char *arguments)
{
    return SendTextTo(NULL, 1, "%s %d %s %s", QN_KW_TELNETCOMPILESTART, AppData.editorNo, compiler, arguments);
}

int SendConnTelnetStr(int number, const char *text)
{
    return SendTextTo(NULL, 1, "%s %d %s", QN_KW_CONNTELNETSTR, number, text);
}

int SendMarkJumpMsg(const char *keyword, int bookmarkNo, const char *comment)
{
    return SendTextTo(NULL, 1, "%s %d %d %d %d %s", keyword, AppData.editorNo, AppData.fileId, bookmarkNo,
                      lstrlenA(comment), comment);
}

int SendSetMarkJump(int bookmarkNo, const char *comment)
{
    if (AppData.markSetting)
        return 0;
    if (!SendMarkJumpMsg(QN_KW_SETMARKJUMP, bookmarkNo, comment)) {
        SetStatusText(kMarkSetFailed, 1);
        BeepRefusal();
        return 0;
    }
    AppData.markSetting = 1;
    SetStatusText(kMarkSetting, 0);
    return 1;
}

int SendCheckEndMarkJump(void)
{
    return SendTextTo(NULL, 1, "%s %d", QN_KW_CHECKENDMARKJUMP, AppData.fileId);
}

int SendSaveMarkJumpData(void)
{
    return SendTextTo(NULL, 1, "%s %d %d %s", QN_KW_SAVEMARKJUMPDATA, AppData.editorNo, AppData.fileId,
                      TmpFile.fullPath);
}
