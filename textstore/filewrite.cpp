/* The writer of a save: every line record turned into bytes of the target
   code through one large buffer, with its byte-order mark, newline and
   end-of-file mark, and the temporary file that replaces the target only
   once it is whole. It reads the line chain and never changes the document
   or its records; it shows no box itself (the caller's message decides). */
#include <string.h>
#include "textstore.h"
#include "qlntchar.h"
#include "qlntetc.h"
#include "shell.h"
#include "qn_testhooks.h"

/* Bytes gathered before one WriteFile; a line's worst case always fits
   behind a flush. */
#define QN_SAVE_OUT_SIZE (1024 * 1024)
static_assert(QN_SAVE_OUT_SIZE >= 2 * QN_SAVE_LINE_BUFFER, "the output buffer holds several lines");

static BYTE s_out[QN_SAVE_OUT_SIZE];

typedef struct SAVEOUT {
    HANDLE file;
    DWORD used;               /* bytes of s_out waiting to be written */
} SAVEOUT;

/* A write that puts fewer bytes than asked is as failed as one that fails. */
static int FlushSaveOut(SAVEOUT *out)
{
    DWORD wanted = out->used;
    DWORD asked = wanted;
    DWORD written = 0;
    out->used = 0;
    if (wanted == 0)
        return 1;
#ifdef QN_TEST_BUILD
    if (++g_testHooks.saveWrites == g_testHooks.shortSaveWriteAt)
        asked--;
#endif
    return WriteFile(out->file, s_out, asked, &written, NULL) && written == wanted;
}

static int PutSaveBytes(SAVEOUT *out, const BYTE *bytes, DWORD length)
{
    if (QN_SAVE_OUT_SIZE - out->used < length && !FlushSaveOut(out))
        return 0;
    memcpy(s_out + out->used, bytes, length);
    out->used += length;
    return 1;
}

static int IsWideCode(int code)
{
    return code == QN_CODE_UTF16BE || code == QN_CODE_UTF16LE;
}

/* Byte-order mark and end-of-file mark of a code; *length 0 for none. */
static const BYTE *GetByteOrderMark(int code, DWORD *length)
{
    static const BYTE utf8[] = {0xEF, 0xBB, 0xBF}, be[] = {0xFE, 0xFF}, le[] = {0xFF, 0xFE};
    *length = code == QN_CODE_UTF8 ? 3 : IsWideCode(code) ? 2 : 0;
    return code == QN_CODE_UTF8 ? utf8 : code == QN_CODE_UTF16BE ? be : le;
}

static const BYTE *GetEofMark(int code, DWORD *length)
{
    static const BYTE narrow[] = {0x1A}, be[] = {0x00, 0x1A}, le[] = {0x1A, 0x00};
    *length = IsWideCode(code) ? 2 : 1;
    return code == QN_CODE_UTF16BE ? be : code == QN_CODE_UTF16LE ? le : narrow;
}

/* The kind of the recorded newline, read in the document's code; 0 when
   the bytes are none of its newlines. */
static int GetRecordedNewlineKind(void)
{
    BYTE form[QN_CRLF_BYTES];
    for (int kind = QN_CRLF_CRLF; kind <= QN_CRLF_LF; kind++) {
        if (SetCrlfChar(MemData.charCode, kind, form) && memcmp(form, MemData.crlfChars, sizeof(form)) == 0)
            return kind;
    }
    return 0;
}

void MakeSaveNewline(const SAVEOPTION *option, BYTE *out)
{
    if (option->crlfKind != QN_CRLF_KEEP && SetCrlfChar(option->charCode, option->crlfKind, out))
        return;
    int kind = GetRecordedNewlineKind();
    SetCrlfChar(option->charCode, kind ? kind : QN_CRLF_CRLF, out);
}

/* One line into dest (destSize bytes); the converter's count, negative
   when it refused. Every code but 2, 4, 5 and 6 is Shift-JIS. */
static int ConvertSaveLine(int code, const BYTE *line, int length, BYTE *dest, int destSize, const BYTE *newline)
{
    switch (code) {
    case QN_CODE_EUC:
        return ShiftJis2EUC(line, length, dest, destSize, newline);
    case QN_CODE_UTF8:
        return SJistoUTF8(dest, destSize, line, length, newline);
    case QN_CODE_UTF16BE:
        return SJistoUTF16BE(dest, destSize, line, length, newline);
    case QN_CODE_UTF16LE:
        return SJistoUTF16LE(dest, destSize, line, length, newline);
    default:
        return ShiftJis2ShiftJis(line, length, dest, destSize, newline);
    }
}

/* The line records head to tail, up to APPDATA.lineCount of them or the
   empty last line. A chain that ends early or a record longer than a line
   is a broken store, and nothing of it may become the file. */
static int WriteSaveLines(SAVEOUT *out, int code, const BYTE *newline)
{
    DWORD offset = TpAllCacheMng.headOffset;
    for (DWORD i = 0; i < AppData.lineCount; i++) {
        const TMPCACHE_LINEHEAD *record = offset ? GetTmpCacheLine(offset) : NULL;
        if (record == NULL || record->length > QN_MAX_LINE_LENGTH)
            return 0;
        if (record->length == 0)
            return 1;
        if (QN_SAVE_OUT_SIZE - out->used < QN_SAVE_LINE_BUFFER && !FlushSaveOut(out))
            return 0;
        int n = ConvertSaveLine(code, (const BYTE *)(record + 1), record->length, s_out + out->used,
                                QN_SAVE_LINE_BUFFER, newline);
        if (n < 0)
            return 0;
        out->used += (DWORD)n;
        offset = record->nextOffset;
    }
    return 1;
}

int WriteEditFile(HANDLE file, const SAVEOPTION *option)
{
    SAVEOUT out = {file, 0};
    int code = option->charCode;
    DWORD length;
    const BYTE *mark = GetByteOrderMark(code, &length);
    if ((SettingData.writeBom || MemData.hadBom) && !PutSaveBytes(&out, mark, length))
        return 0;
    BYTE newline[QN_CRLF_BYTES];
    MakeSaveNewline(option, newline);
    if (!WriteSaveLines(&out, code, newline))
        return 0;
    mark = GetEofMark(code, &length);
    if (SettingData.eofMarkOnSave && !PutSaveBytes(&out, mark, length))
        return 0;
    return FlushSaveOut(&out) && SetEndOfFile(file);
}

/* ---- The temporary file that replaces the target ---- */

/* Only what a user sets on a file travels; the temporary file's own state
   (temporary, compressed and the like) does not. */
#define QN_KEPT_ATTRIBUTES (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | \
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)

/* A temporary file's name takes up to 14 bytes behind its folder. */
#define QN_TEMP_NAME_ROOM 14

/* The whole document in a new file beside target. temp (MAX_PATH bytes,
   empty on entry) receives its path once it exists, and *opened is set
   once it is open for writing. Returns 1 when it was written whole. */
static int WriteTemporaryFile(const char *target, const SAVEOPTION *option, char *temp, int *opened)
{
    FILEPATH parts;
    if (!DivFullPath(target, &parts) || parts.folder[0] == 0 ||
        lstrlenA(parts.folder) + QN_TEMP_NAME_ROOM > MAX_PATH || !GetTempFileNameA(parts.folder, "qn~", 0, temp))
        return 0;
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, 0, NULL, TRUNCATE_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    *opened = 1;
    int written = WriteEditFile(file, option) && FlushFileBuffers(file);
    return CloseHandle(file) && written;
}

static int ReplaceTargetFile(const char *temp, const char *target)
{
    DWORD attributes = GetFileAttributesA(target);
    DWORD kept = attributes != INVALID_FILE_ATTRIBUTES ? attributes & QN_KEPT_ATTRIBUTES : 0;
    if (kept && !SetFileAttributesA(temp, kept))
        return 0;
    DWORD flags = MOVEFILE_WRITE_THROUGH | (attributes != INVALID_FILE_ATTRIBUTES ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExA(temp, target, flags) ? 1 : 0;
}

int WriteDocumentToPath(const char *target, const SAVEOPTION *option, int silent)
{
    char temp[MAX_PATH] = "";
    int opened = 0;
    if (WriteTemporaryFile(target, option, temp, &opened) && ReplaceTargetFile(temp, target))
        return 1;
    if (temp[0] != 0) {
        SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(temp);
    }
    if (!silent)
        ShowFileErrorMessage(opened ? 2 : 0);
    return 0;
}
