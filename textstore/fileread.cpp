/* Reading a file into the text store: code detection on the first chunk,
   or on the first beyond an ASCII prefix, the chunked conversion through
   QLNTchar into the work area, and the split of the converted text into
   line records, cutting over-long lines, with nodes for the first lines. Writes the read fields of MEMDATA, APPDATA's
   line count, read state and modified flags, and pane windows' nodes.
   Never touches a window other than through the message-box funnel, and
   never calls a function per byte in the split loop. */
#include <string.h>
#include "textstore.h"
#include "qlntchar.h"
#include "qlntetc.h"
#include "shell.h"

static_assert(QN_CARRY_AREA_SIZE + QN_READ_CHUNK_SIZE == QN_FILE_WORK_AREA_SIZE,
              "the work area is the carry area and one chunk");
static_assert(QN_CARRY_AREA_SIZE >= QN_MAX_LINE_LENGTH - 1, "a carried line is shorter than a cut one");

static const char kOddUtf16[] =
    "UTF16ﾌｧｲﾙとして指定(認識)されていますがﾌｧｲﾙｻｲｽﾞが偶数ではありません。\n\n最後の１バイトを破棄して読み込みます。";
static const char kNothingConverted[] = "１行が長すぎます。\n読み込み処理を中断します。";
static const char kLinesCut[] =
    "このファイルにはカラム数制限値を超えている行がありました。\n制限値を超えた行は範囲内に収まるように切り詰められました。";
static const char kCharsReplaced[] =
    "シフトＪＩＳコードに変換できなかった文字があります。\n変換できなかった文字は ? に置き換えられました。";
static const char kConfirmCaption[] = "Quillnote確認";
static const char kTooManyLines[] =
    "このファイルは編集可能行数(160万行)を超えています。\n読み込み処理を中断します。";

/* Where a cut line gets its CR LF: one byte earlier when the last kept
   byte would be the lead byte of a double-byte character. */
#define QN_CUT_NEWLINE_AT (QN_MAX_LINE_LENGTH - 2)

static BYTE *ChunkArea(void)
{
    return MemData.pWorkArea + QN_CARRY_AREA_SIZE;
}

/* ---- Nodes of the first lines ---- */

/* The node of a line just appended as the tail record. Returns 1/0. */
static int AppendLoadNode(const BYTE *text, int length, DWORD lineNo)
{
    LINEDATA_STRC *node = AllocLineData();
    if (!node)
        return 0;
    node->str = AllocLineStr(length);
    if (!node->str) {
        FreeLineData(node);
        return 0;
    }
    if (length)
        memcpy(node->str, text, (size_t)length);
    LINEDATA_STRC *prev = lineNo > 1 ? MemData.lineWindow[0][lineNo - 2] : NULL;
    InitLineData(node, lineNo, (WORD)length, prev, NULL, TpAllCacheMng.tailOffset, 0, 1, AppData.splitMode != 0, 0);
    if (prev)
        prev->next = node;
    MemData.lineWindow[0][lineNo - 1] = node;
    if (AppData.splitMode)
        MemData.lineWindow[1][lineNo - 1] = node;
    return 1;
}

/* Appends one line as a record, and as a node while the window fills.
   Returns 1/0. */
static int StoreReadLine(const BYTE *text, int length, DWORD lineNo)
{
    if (!CreateOneLineTmpCache(text, length, lineNo))
        return 0;
    return lineNo > QN_LOAD_NODE_LINES || AppendLoadNode(text, length, lineNo);
}

/* ---- Splitting ---- */

/* The first LF in [p, end), or NULL: four bytes at a time, the lowest byte
   whose XOR with LF is zero being the first LF (a borrow only marks bytes
   above it). */
static inline BYTE *FindLineFeed(BYTE *p, const BYTE *end)
{
    for (; p < end && ((UINT_PTR)p & 3); p++) {
        if (*p == '\n')
            return p;
    }
    for (; end - p >= 4; p += 4) {
        UINT32 word;
        memcpy(&word, p, 4);
        UINT32 x = word ^ 0x0A0A0A0Au;
        UINT32 zero = (x - 0x01010101u) & ~x & 0x80808080u;
        if (zero)
            return p + (__builtin_ctz(zero) >> 3);
    }
    for (; p < end; p++) {
        if (*p == '\n')
            return p;
    }
    return NULL;
}

/* A line of QN_MAX_LINE_LENGTH bytes or more before its LF keeps what fits
   with CR LF, written over its own bytes; no double-byte character is
   split. Returns the kept length. */
static int CutLongLine(BYTE *line)
{
    int at = QN_CUT_NEWLINE_AT;
    if (CheckSiftJisCode(line, at - 1) == 2)
        at--;
    line[at] = '\r';
    line[at + 1] = '\n';
    return at + 2;
}

/* The partial last line of a chunk waits at the end of the carry area. */
static void CarryPartialLine(const BYTE *text, size_t length)
{
    BYTE *to = ChunkArea() - length;
    memmove(to, text, length);
    MemData.carryPtr = to;
    MemData.carryLen = (WORD)length;
    MemData.carryPending = 1;
}

int DivideWorkToLine(int count, DWORD remaining, int *out)
{
    *out = 0;
    if (count < 0 || count > QN_READ_CHUNK_SIZE || !MemData.pWorkArea)
        return -1;
    BYTE *p = ChunkArea();
    const BYTE *end = p + count;
    if (MemData.carryPending) {
        p = MemData.carryPtr;
        MemData.carryPending = 0;
    }
    if (MemData.skipToLf) {
        BYTE *lf = FindLineFeed(p, end);
        if (!lf)
            return count;
        p = lf + 1;
        MemData.skipToLf = 0;
    }
    DWORD lineNo = AppData.lineCount;
    while (p < end) {
        /* the line-number index is sized for the lines a document holds */
        if (lineNo >= QN_MAX_LINE_COUNT)
            return -1;
        BYTE *lf = FindLineFeed(p, end);
        size_t before = (size_t)((lf ? lf : end) - p);
        int length = (int)before + (lf ? 1 : 0);
        BYTE state = QN_READSTATE_NEWLINE;
        if (before >= QN_MAX_LINE_LENGTH) {
            length = CutLongLine(p);
            state |= QN_READSTATE_CUT;
            MemData.skipToLf = !lf && remaining > 0;
        } else if (!lf && remaining > 0) {
            CarryPartialLine(p, before);
            break;
        } else if (!lf) {
            state = 0;
        }
        if (!StoreReadLine(p, length, ++lineNo))
            return -1;
        AppData.lineCount = lineNo;
        AppData.readState = (BYTE)((AppData.readState & ~QN_READSTATE_NEWLINE) | state);
        p = lf ? lf + 1 : (BYTE *)end;
    }
    return count;
}

/* ---- Reading ---- */

/* Bytes of the byte-order mark that a negative JudgmentCode result names. */
static DWORD GetBomLength(long judged)
{
    if (judged == -QN_CODE_UTF8)
        return 3;
    return judged == -QN_CODE_UTF16BE || judged == -QN_CODE_UTF16LE ? 2 : 0;
}

static int IsUtf16(int code)
{
    return code == QN_CODE_UTF16BE || code == QN_CODE_UTF16LE;
}

/* The byte classes handed to the EUC-JP reader. */
static const BYTE *GetEucClassTable(void)
{
    static BYTE table[256];
    static const struct { int first, last; BYTE bits; } kRanges[] = {
        {0x8E, 0x8E, 0x04}, {0x8F, 0x8F, 0x08}, {0x90, 0x9F, 0x40},
        {0xA1, 0xDF, 0x83}, {0xE0, 0xEF, 0x03}, {0xF0, 0xFE, 0x83},
    };
    if (!table[0x8E]) {
        for (const auto &r : kRanges)
            memset(table + r.first, r.bits, (size_t)(r.last - r.first + 1));
    }
    return table;
}

int ReadChunkToWork(HANDLE file, int code, DWORD n, DWORD *length, DWORD *consumed, int isLast)
{
    BYTE *dest = ChunkArea();
    switch (code) {
    case QN_CODE_EUC:
        return ReadFileToWorkEUC(file, dest, n, length, consumed, isLast, GetEucClassTable());
    case QN_CODE_UTF8:
        return ReadFileToWorkUTF8(file, dest, n, length, consumed, isLast);
    case QN_CODE_UTF16BE:
        return ReadFileToWorkUTF16BE(file, dest, n, length, consumed, isLast);
    case QN_CODE_UTF16LE:
        return ReadFileToWorkUTF16LE(file, dest, n, length, consumed, isLast);
    default:
        return ReadFileToWorkSJIS(file, dest, n, length, consumed, isLast);
    }
}

/* The bytes in front of the first one at or above 0x80 among the length
   bytes at p (all of them when there is none): sixteen at a time. */
static DWORD CountAsciiBytes(const BYTE *p, DWORD length)
{
    DWORD i = 0;
    for (; i + 16 <= length; i += 16) {
        UINT32 words[4];
        memcpy(words, p + i, 16);
        if ((words[0] | words[1] | words[2] | words[3]) & 0x80808080u)
            break;
    }
    while (i < length && p[i] < 0x80)
        i++;
    return i;
}

static int SeekFile(HANDLE file, DWORD pos)
{
    return SetFilePointer(file, (LONG)pos, NULL, FILE_BEGIN) == pos;
}

/* The n file bytes at pos, as they are, into the chunk part of the work
   area; the file is left behind them. Returns the bytes read, -1 on
   failure. */
static long ReadRawChunkAt(HANDLE file, DWORD pos, DWORD n)
{
    DWORD got = 0;
    if (!SeekFile(file, pos) || !ReadFile(file, ChunkArea(), n, &got, NULL))
        return -1;
    return (long)got;
}

/* Detects the code on the first chunk, or takes the one asked for, and
   leaves the file behind a byte-order mark of the code read. The newline
   recorded is the chunk's first in the code read, CR LF when it holds none
   or when UTF-16 text is read in a byte code: the NUL-padded newline units
   of UTF-16 say nothing of a byte code's newline. (UTF-16 asked for on
   bytes detected otherwise is searched in its units: that is the user
   mending a failed detection.) *undecided = 1 when the code was detected on a chunk of
   only ASCII with more of the file behind it: that is the same text in
   every byte code, and the chunks after it decide. Returns the mark's
   length, or -1 when the first chunk cannot be read. */
static long DetectFileCode(HANDLE file, DWORD size, int *undecided)
{
    long got = ReadRawChunkAt(file, 0, size < QN_READ_CHUNK_SIZE ? size : QN_READ_CHUNK_SIZE);
    if (got < 0)
        return -1;
    const BYTE *chunk = ChunkArea();
    MemData.hadBom = 0;
    long judged = got ? JudgmentCode(chunk, (DWORD)got, NULL) : QN_CODE_SJIS;
    int detected = (int)(judged < 0 ? -judged : judged);
    int code = MemData.openCharCode != QN_CODE_DETECT ? MemData.openCharCode : detected;
    DWORD bom = code == detected ? GetBomLength(judged) : 0;
    if ((IsUtf16(detected) && !IsUtf16(code)) ||
        !FindCrlfChar(chunk + bom, (DWORD)got - bom, code, MemData.crlfChars))
        SetCrlfChar(code, QN_CRLF_CRLF, MemData.crlfChars);
    *undecided = MemData.openCharCode == QN_CODE_DETECT && judged == QN_CODE_SJIS && (DWORD)got < size &&
                 CountAsciiBytes(chunk, (DWORD)got) == (DWORD)got;
    if (!SeekFile(file, bom))
        return -1;
    MemData.hadBom = bom != 0;
    MemData.charCode = code;
    return (long)bom;
}

/* Detection goes on behind an ASCII prefix: the n bytes at pos hold the
   first byte at or above 0x80, and a chunk from there decides among the
   byte codes, the prefix being the same in all of them (a UTF-16 file
   does not begin inside a text, so that reading is kept out). The file is
   put back to pos. Returns 1, 0 on failure. */
static int DecideCodeAt(HANDLE file, DWORD pos, DWORD n)
{
    long got = ReadRawChunkAt(file, pos, n);
    if (got < 0)
        return 0;
    got = ReadRawChunkAt(file, pos + CountAsciiBytes(ChunkArea(), (DWORD)got), QN_READ_CHUNK_SIZE);
    if (got < 0 || !SeekFile(file, pos))
        return 0;
    long judged = JudgmentCode(ChunkArea(), (DWORD)got, NULL);
    int code = (int)(judged < 0 ? -judged : judged);
    MemData.charCode = IsUtf16(code) ? QN_CODE_SJIS : code;
    return 1;
}

/* The read was given up after a message: -1 and the state says so. */
static int AbandonRead(const char *text, UINT icon)
{
    ShowMessageBox(text, QN_CAPTION, icon | MB_TOPMOST);
    AppData.readState |= QN_READSTATE_ABANDONED;
    return -1;
}

/* Converts and splits the file from pos to size; while the code is
   undecided, the ASCII chunks are read as Shift-JIS, which they are in
   every byte code, and the first chunk that is not is read again once it
   has decided. Returns 1, -1 when it was abandoned, 0 on failure;
   *replaced = 1 when a character became "?". */
static int ReadChunks(HANDLE file, DWORD pos, DWORD size, int undecided, int *replaced)
{
    while (pos < size) {
        DWORD remaining = size - pos, length = 0, consumed = 0;
        int isLast = remaining <= QN_READ_CHUNK_SIZE;
        DWORD n = isLast ? remaining : QN_READ_CHUNK_SIZE;
        int result = ReadChunkToWork(file, MemData.charCode, n, &length, &consumed, isLast);
        if (result == 0 || length > QN_READ_CHUNK_SIZE || consumed > n)
            return 0;
        /* a byte at or above 0x80 comes out as one, or as "?" */
        if (undecided && (result < 0 || CountAsciiBytes(ChunkArea(), length) < length)) {
            if (!DecideCodeAt(file, pos, n))
                return 0;
            undecided = 0;
            continue;
        }
        if (result < 0)
            *replaced = 1;
        if (length == 0)
            return AbandonRead(kNothingConverted, MB_ICONWARNING);
        pos += consumed;
        if (pos >= size && ChunkArea()[length - 1] == QN_EOF_MARK)
            length--;
        /* a line carried from the last chunk is stored even when only the
           end-of-file mark followed it */
        if (length == 0 && !MemData.carryPending)
            break;
        int out;
        if (DivideWorkToLine((int)length, size - pos, &out) != (int)length)
            return AppData.lineCount >= QN_MAX_LINE_COUNT ? AbandonRead(kTooManyLines, MB_ICONWARNING) : 0;
    }
    return 1;
}

/* The empty line behind a last line that ended with its newline. */
static int AppendFinalEmptyLine(void)
{
    if (!(AppData.readState & QN_READSTATE_NEWLINE))
        return 1;
    if (!StoreReadLine(NULL, 0, AppData.lineCount + 1))
        return 0;
    AppData.lineCount++;
    return 1;
}

int ReadFileToTmpCache(HANDLE file, DWORD size, int *changed)
{
    *changed = 0;
    SurroundSymbol.state = 0;
    MemData.carryPending = 0;
    MemData.skipToLf = 0;
    AppData.readState = 0;
    AppData.lineCount = 0;
    if (!MemData.pWorkArea || !InitFirstTmpCachePage(0))
        return 0;
    int undecided = 0;
    long bom = DetectFileCode(file, size, &undecided);
    if (bom < 0)
        return 0;
    if (IsUtf16(MemData.charCode) && (size & 1)) {
        ShowMessageBox(kOddUtf16, QN_CAPTION, MB_ICONERROR | MB_TOPMOST);
        size--;
    }
    if ((DWORD)bom >= size)
        return -1;
    AppData.readState = QN_READSTATE_NEWLINE;
    int replaced = 0;
    int result = ReadChunks(file, (DWORD)bom, size, undecided, &replaced);
    if (result != 1)
        return result;
    if (AppData.readState & QN_READSTATE_CUT) {
        ShowMessageBox(kLinesCut, QN_CAPTION, MB_TOPMOST);
        *changed = 1;
    }
    if (replaced) {
        ShowMessageBox(kCharsReplaced, kConfirmCaption, MB_ICONWARNING | MB_TOPMOST);
        *changed = 1;
    }
    if (AppData.lineCount == 0)
        return -1;
    if (!AppendFinalEmptyLine())
        return 0;
    AppData.modified = AppData.modifiedAtLoad = *changed;
    return 1;
}
