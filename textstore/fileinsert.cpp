/* Inserting another file above the caret line (the FILEINSERT command):
   the file's own code detected (or the one chosen), the file read from its
   end one line at a time, each line converted to Shift-JIS and put in
   front of the lines already inserted, so the caret line's node stays the
   anchor and no line is looked up. The whole insertion is one undo record;
   the inserted text is selected afterwards. A file whose lines would take
   the document past its line limit is refused before anything changes.
   Reads the file through its own handle and the file I/O work area;
   writes lines, the caret, the selection and the undo log. */
#include <string.h>
#include "textstore.h"
#include "dialogs.h"
#include "select.h"
#include "settings.h"
#include "shell.h"
#include "undo.h"
#include "view.h"
#include "qlntchar.h"
#include "qlntetc.h"

static const char kAskSelection[] = "選択されている範囲の先頭行の上にファイルを挿入します。よろしいですか？";
static const char kAskCaret[] = "現在の編集行の上にファイルが挿入されます。よろしいですか？";
static const char kEmptyFile[] = "ファイルサイズが０バイトです。";
static const char kEofOnly[] = "このファイルにはEOFコードしか含まれていません。";
static const char kNoMemory[] = "メモリ確保に失敗しました。";
static const char kOddUtf16[] =
    "UTF16ﾌｧｲﾙとして指定(認識)されていますがﾌｧｲﾙｻｲｽﾞが偶数ではありません。\n\n挿入処理を中止します。";
static const char kTooManyLines[] = "編集可能行数(160万行)を超えました。処理を中止します。";
static const char kReplaced[] =
    "シフトＪＩＳコードに変換できなかった文字があります。\n変換できなかった文字は'?'に置き換えられました。";
static const char kConfirmCaption[] = "確認";
static const char kInserted[] = "ファイルを挿入しました。";

#define QN_INSERT_BACK_SIZE  3072   /* the read-back buffer: the file is read backwards in blocks of this size */
/* Where a cut line's CR LF goes: one byte earlier when the last kept byte
   would be the lead byte of a double-byte character. */
#define QN_CUT_NEWLINE_AT    (QN_MAX_LINE_LENGTH - 2)

/* The file being inserted. Offsets are file bytes; the data runs from
   dataStart (behind a byte-order mark) to dataEnd (before end-of-file
   marks). */
typedef struct INSERTFILE {
    HANDLE file;
    DWORD  dataStart;
    DWORD  dataEnd;
    DWORD  readPos;                   /* the lines before it are not read yet */
    DWORD  backStart;                 /* the read-back buffer holds [backStart, backStart + backCount) */
    DWORD  backCount;
    BYTE   back[QN_INSERT_BACK_SIZE];
    int    code;                      /* CHARCODE read */
    int    unit;                      /* 1, or 2 for UTF-16 */
    int    cut;                       /* a line was cut to a limit */
    int    replaced;                  /* a character became "?" */
} INSERTFILE;

static BYTE s_rawLine[QN_INSERT_READ_MAX_W + 4];   /* one line as read, with CR LF */
static BYTE s_sjisLine[QN_INSERT_LINE_BUFFER];      /* the same converted */
static_assert(QN_INSERT_BACK_SIZE % 2 == 0, "UTF-16 units never straddle a block");

static int IsUtf16Code(int code)
{
    return code == QN_CODE_UTF16BE || code == QN_CODE_UTF16LE;
}

static BYTE *ChunkArea(void)
{
    return MemData.pWorkArea + QN_CARRY_AREA_SIZE;
}

/* ---- Reading backwards ---- */

static int ReadAt(HANDLE file, DWORD pos, BYTE *to, DWORD n)
{
    DWORD got = 0;
    return SetFilePointer(file, (LONG)pos, NULL, FILE_BEGIN) == pos && ReadFile(file, to, n, &got, NULL) &&
           got == n;
}

/* The byte, or the UTF-16 unit, at pos; -1 when it cannot be read. The
   block read ends at the unit, so a walk backwards reads each block once. */
static int UnitAt(INSERTFILE *f, DWORD pos)
{
    if (pos < f->backStart || pos + f->unit > f->backStart + f->backCount) {
        DWORD end = pos + f->unit;
        DWORD start = end - f->dataStart > QN_INSERT_BACK_SIZE ? end - QN_INSERT_BACK_SIZE : f->dataStart;
        if (!ReadAt(f->file, start, f->back, end - start)) {
            f->backCount = 0;
            return -1;
        }
        f->backStart = start;
        f->backCount = end - start;
    }
    const BYTE *p = f->back + (pos - f->backStart);
    if (f->unit == 1)
        return p[0];
    return f->code == QN_CODE_UTF16BE ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8);
}

/* The UTF-8 piece of n bytes ends at its last complete character. */
static DWORD TrimUtf8Piece(const BYTE *piece, DWORD n)
{
    for (DWORD back = 1; back <= 3 && back <= n; back++) {
        BYTE b = piece[n - back];
        if ((b & 0xC0) == 0x80)
            continue;
        DWORD need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return need > back ? n - back : n;
    }
    return n;
}

static void AppendCrLf(INSERTFILE *f, DWORD *length)
{
    static const BYTE kCrLf[3][4] = {{'\r', '\n'}, {0, '\r', 0, '\n'}, {'\r', 0, '\n', 0}};
    const BYTE *crlf = f->unit == 1 ? kCrLf[0] : f->code == QN_CODE_UTF16BE ? kCrLf[1] : kCrLf[2];
    memcpy(s_rawLine + *length, crlf, 2 * (size_t)f->unit);
    *length += 2 * (DWORD)f->unit;
}

/* The line that ends at the read position into s_rawLine, its own newline
   made CR LF; the position moves to the boundary before it. Returns 1 when
   more of the file lies before it, 0 when it was the first line, -1 when
   the file cannot be read. */
static int ReadBackOneLine(INSERTFILE *f, DWORD *length, int *hasNewline)
{
    DWORD u = (DWORD)f->unit, end = f->readPos;
    int last = UnitAt(f, end - u);
    if (last < 0)
        return -1;
    DWORD newline = last == '\n' || last == '\r' ? u : 0;
    if (last == '\n' && end >= f->dataStart + 2 * u && UnitAt(f, end - 2 * u) == '\r')
        newline = 2 * u;
    DWORD contentEnd = end - newline, start = contentEnd;
    for (; start > f->dataStart; start -= u) {
        int v = UnitAt(f, start - u);
        if (v < 0)
            return -1;
        if (v == '\n' || v == '\r')
            break;
    }
    DWORD n = contentEnd - start;
    DWORD limit = f->unit == 1 ? QN_INSERT_READ_MAX : QN_INSERT_READ_MAX_W;
    int cut = n > limit;
    if (cut)
        n = limit;
    if (n && !ReadAt(f->file, start, s_rawLine, n))
        return -1;
    if (cut && f->code == QN_CODE_UTF8)
        n = TrimUtf8Piece(s_rawLine, n);
    f->cut |= cut;
    *hasNewline = newline != 0 || cut;
    *length = n;
    if (*hasNewline)
        AppendCrLf(f, length);
    f->readPos = start;
    return start > f->dataStart ? 1 : 0;
}

/* The raw line in Shift-JIS into s_sjisLine; its length. */
static int ConvertInsertLine(INSERTFILE *f, DWORD length)
{
    int n;
    switch (f->code) {
    case QN_CODE_EUC:
        n = EUC2ShiftJis(s_rawLine, (int)length, s_sjisLine, sizeof(s_sjisLine), NULL);
        break;
    case QN_CODE_UTF8:
        n = UTF8toSJis(s_sjisLine, sizeof(s_sjisLine), s_rawLine, (int)length);
        break;
    case QN_CODE_UTF16BE:
        n = UTF16BEtoSJis(s_sjisLine, sizeof(s_sjisLine), s_rawLine, (int)length);
        break;
    case QN_CODE_UTF16LE:
        n = UTF16LEtoSJis(s_sjisLine, sizeof(s_sjisLine), s_rawLine, (int)length);
        break;
    default:
        memcpy(s_sjisLine, s_rawLine, length);
        n = (int)length;
        break;
    }
    if (n < 0)
        f->replaced = 1;
    return n < 0 ? -n : n;
}

/* A line cut to the limit keeps what fits, without splitting a
   double-byte character; with its CR LF when it has one. */
static int CutInsertLine(INSERTFILE *f, int length, int hasNewline)
{
    if (length <= QN_MAX_LINE_LENGTH)
        return length;
    int at = QN_CUT_NEWLINE_AT;
    if (CheckSiftJisCode(s_sjisLine, at - 1) == 2)
        at--;
    f->cut = 1;
    if (!hasNewline)
        return at;
    s_sjisLine[at] = '\r';
    s_sjisLine[at + 1] = '\n';
    return at + 2;
}

/* ---- Counting the file's lines ---- */

/* The lines a read backwards would give: every line break (CR LF, CR or
   LF) and a last line without one. -1 when the file cannot be read. */
static long CountInsertLines(INSERTFILE *f)
{
    BYTE *chunk = ChunkArea();
    long lines = 0;
    int prev = -1;
    for (DWORD pos = f->dataStart; pos < f->dataEnd;) {
        DWORD n = f->dataEnd - pos < QN_READ_CHUNK_SIZE ? f->dataEnd - pos : QN_READ_CHUNK_SIZE;
        if (!ReadAt(f->file, pos, chunk, n))
            return -1;
        for (DWORD i = 0; i + f->unit <= n; i += f->unit) {
            int v = f->unit == 1 ? chunk[i]
                                 : f->code == QN_CODE_UTF16BE ? (chunk[i] << 8) | chunk[i + 1] : chunk[i] | (chunk[i + 1] << 8);
            lines += v == '\n' ? prev != '\r' : v == '\r';
            prev = v;
        }
        pos += n;
    }
    return lines + (prev != '\n' && prev != '\r' && prev != -1);
}

/* ---- Inserting ---- */

/* One piece above the anchor's text: joined to its front, or a line of its
   own that the anchor node takes while its old text moves below. */
int InsertFilePiece(LINEDATA_STRC *anchor, const BYTE *text, int length, int join)
{
    if (join)
        return InsertLineStr(anchor, text, length, 0) > 0;
    return InsertTextLineBefore(NULL, anchor, length, text, 1);
}

/* What the insertion left: its pieces, the first one's length and whether
   it was joined. */
typedef struct INSERTRESULT {
    DWORD lines;      /* pieces inserted as lines of their own */
    int   joined;
    WORD  firstLength;
} INSERTRESULT;

/* Reads every line of the file and inserts it; stops at a piece that
   cannot be inserted. 1, 0 when nothing could be inserted. */
static int InsertFileLines(INSERTFILE *f, LINEDATA_STRC *anchor, int writeUndo, INSERTRESULT *r)
{
    memset(r, 0, sizeof(*r));
    int more = 1;
    for (int first = 1; more == 1; first = 0) {
        DWORD raw = 0;
        int hasNewline = 0;
        more = ReadBackOneLine(f, &raw, &hasNewline);
        if (more < 0)
            break;
        int length = CutInsertLine(f, ConvertInsertLine(f, raw), hasNewline);
        int join = first && !hasNewline && length + anchor->length <= QN_MAX_LINE_LENGTH;
        if (!join && !hasNewline) {
            s_sjisLine[length++] = '\r';
            s_sjisLine[length++] = '\n';
        }
        if (!InsertFilePiece(anchor, s_sjisLine, length, join))
            break;
        if (writeUndo)
            EntryUndoInsertFileLine(s_sjisLine, anchor->cacheOffset, (WORD)length);
        if (first)
            r->firstLength = (WORD)length;
        r->joined |= join;
        r->lines += !join;
    }
    return r->lines > 0 || r->joined;
}

void SelectInsertedText(DWORD startLine, DWORD lines, int joined, WORD firstLength)
{
    DWORD endLine = startLine + lines - (joined ? 0 : 1);
    SetSelectRange(startLine, 0, endLine, joined ? firstLength - 1 : GetLineLength(endLine) - 1, 1);
    SetSelectFlag();
}

/* Detects the code (unless chosen) and the mark on the first chunk. 1, 0
   when the file cannot be read or a UTF-16 file has an odd size (after its
   box). */
static int PrepareInsertFile(INSERTFILE *f, int chosenCode)
{
    DWORD want = f->dataEnd < QN_READ_CHUNK_SIZE ? f->dataEnd : QN_READ_CHUNK_SIZE;
    if (!ReadAt(f->file, 0, ChunkArea(), want))
        return 0;
    long judged = JudgmentCode(ChunkArea(), want, NULL);
    int detected = (int)(judged < 0 ? -judged : judged);
    f->code = chosenCode != QN_CODE_DETECT ? chosenCode : detected;
    if (judged < 0 && f->code == detected)
        f->dataStart = judged == -QN_CODE_UTF8 ? 3 : 2;
    f->unit = IsUtf16Code(f->code) ? 2 : 1;
    if (f->unit == 2 && (f->dataEnd & 1)) {
        ShowMessageBox(kOddUtf16, QN_CAPTION, MB_ICONERROR | MB_TOPMOST);
        return 0;
    }
    f->readPos = f->dataEnd;
    return 1;
}

int ReadInsertFile(INSERTFILE_ARGS *args, int writeUndo, int chosenCode)
{
    INSERTFILE *f = (INSERTFILE *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(INSERTFILE));
    if (f == NULL)
        return 0;
    f->file = args->file;
    f->dataEnd = args->size;
    BYTE *undoStart = MemData.undoPos;
    HWND pane = GetActiveEditPane();
    int inserted = 0;
    if (writeUndo)
        EntryUndoInsertFileStart((DWORD)g_paneCaret[ActivePane].line);
    MoveCaretToPos(pane, 1, g_paneCaret[ActivePane].line, 0);
    LINEDATA_STRC *anchor = g_curLine;
    DWORD startLine = (DWORD)g_paneCaret[ActivePane].line;
    if (anchor == NULL || !CreateFileWorkArea()) {
        ShowMessageBox(kNoMemory, QN_CAPTION, MB_ICONERROR | MB_TOPMOST);
    } else if (PrepareInsertFile(f, chosenCode)) {
        long lines = f->dataEnd > f->dataStart ? CountInsertLines(f) : 0;
        if (lines > 0 && AppData.lineCount + (DWORD)lines > QN_MAX_LINE_COUNT) {
            ShowMessageBox(kTooManyLines, kConfirmCaption, MB_ICONWARNING | MB_TOPMOST);
        } else if (lines > 0) {
            ClearTmpOffsetSurroundFrom(startLine);
            INSERTRESULT r;
            BeginTmpOffsetBlock();
            inserted = InsertFileLines(f, anchor, writeUndo, &r);
            EndTmpOffsetBlock();
            if (inserted && writeUndo)
                EntryUndoInsertFileEnd(r.lines + r.joined, r.firstLength, r.joined, startLine);
            if (inserted) {
                MoveCaretToPos(pane, 1, (int)startLine, 0);
                SelectInsertedText(startLine, r.lines, r.joined, r.firstLength);
            }
        }
    }
    /* Nothing inserted leaves no record behind. */
    if (writeUndo && !inserted && MemData.undoWritePos != MemData.undoPos && MemData.undoPos == undoStart)
        DropOpenUndoRecord();
    args->cut = f->cut;
    args->replaced = f->replaced;
    HeapFree(GetProcessHeap(), 0, f);
    if (inserted) {
        ResetPaneScrollBars();
        RefreshCaretShape();
        RefreshToolBarButtons(2);
        InvalidateBothPanes(startLine, 1);
    }
    return inserted;
}

/* ---- The command ---- */

/* The file's size without trailing end-of-file marks; 0 after the box
   for an empty file or one holding only the mark. */
static DWORD MeasureInsertFile(HANDLE file)
{
    DWORD size = GetFileSize(file, NULL);
    BYTE tail[2] = {0, 0};
    DWORD n = size < 2 ? size : 2;
    if (size == 0 || size == INVALID_FILE_SIZE) {
        ShowMessageBox(kEmptyFile, QN_CAPTION, MB_TOPMOST);
        return 0;
    }
    if (!ReadAt(file, size - n, tail + 2 - n, n))
        return 0;
    int pair = n == 2 && ((tail[0] == QN_EOF_MARK && tail[1] == 0) || (tail[0] == 0 && tail[1] == QN_EOF_MARK));
    DWORD marks = pair ? 2 : tail[1] == QN_EOF_MARK ? 1 : 0;
    if (marks == size) {
        ShowMessageBox(kEofOnly, QN_CAPTION, MB_TOPMOST);
        return 0;
    }
    return size - marks;
}

int OpenInsertFile(const char *path, INSERTFILE_ARGS *args)
{
    memset(args, 0, sizeof(*args));
    args->file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, NULL);
    if (args->file == INVALID_HANDLE_VALUE) {
        ShowFileErrorMessage(0);
        return 0;
    }
    args->size = MeasureInsertFile(args->file);
    if (args->size > 0)
        return 1;
    CloseHandle(args->file);
    args->file = INVALID_HANDLE_VALUE;
    return 0;
}

static void ShowLinesCut(void)
{
    char text[QN_STATUS_TEXT_SIZE];
    if (LoadStringA(GetModuleHandleA(NULL), IDS_INSERT_LINES_CUT, text, sizeof(text)) > 0)
        ShowMessageBox(text, QN_CAPTION, MB_TOPMOST);
}

int InsertFileToEdit(void)
{
    /* The search bar's continuation is reset here once the search bar exists. */
    int selected = (DrawColor.select.flags & SELECT_ACTIVE) != 0;
    if (ShowMessageBox(selected ? kAskSelection : kAskCaret, QN_CAPTION, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) !=
        IDYES)
        return 1;
    FILEDLGCHOICE choice = {0, QN_CODE_DETECT};
    char path[QN_PATH_SIZE];
    INSERTFILE_ARGS args;
    if (!GetInsertFileName(path, sizeof(path), &choice) || !OpenInsertFile(path, &args))
        return 0;
    if (selected) {
        SELECTDATA ordered;
        GetOrderSelectData(&ordered, &DrawColor.select);
        MoveCaretToPos(GetActiveEditPane(), 1, (int)ordered.startLine, 0);
        CancelSelect(ActivePane);
    }
    HCURSOR old = SetCursor(LoadCursorA(NULL, IDC_WAIT));
    int inserted = ReadInsertFile(&args, 1, choice.charCode);
    SetCursor(old);
    if (args.replaced)
        ShowMessageBox(kReplaced, kConfirmCaption, MB_ICONWARNING | MB_TOPMOST);
    if (args.cut)
        ShowLinesCut();
    CloseHandle(args.file);
    if (!inserted)
        return 0;
    AppData.modified = 1;
    SetModifyFlagMMFile();
    ShowModifiedState();
    RefreshStatusBar(kInserted, 1);
    return 1;
}
