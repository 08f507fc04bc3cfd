/* Replaying the records that span lines: a block deletion put back or
   deleted again, a TAB or blank at the start of every line of a range,
   and the selection a conversion group restores. Every length a record
   implies is checked against the text before the first byte changes.
   Writes the lines, the caret and the active selection (DrawColor.select);
   no undo records. */
#include "undo_replay.h"
#include "textstore.h"
#include "shell.h"
#include "view.h"

static int EndsWithLineBreak(const BYTE *bytes, int length)
{
    return length >= 2 && bytes[length - 2] == '\r' && bytes[length - 1] == '\n';
}

/* The line below the caret line, the window moved down to it when needed. */
static LINEDATA_STRC *HoldLineBelow(DWORD line)
{
    if (!PlaceReplayCaret(1, line))
        return NULL;
    if (g_curLine->next == NULL) {
        MoveLineWindow(ActivePane, line);
        UpdateCaretPos();
    }
    return g_curLine != NULL ? g_curLine->next : NULL;
}

static int GetNodeLength(DWORD line)
{
    return PlaceReplayCaret(1, line) ? g_curLine->length : -1;
}

/* ---- The selection ---- */

static void SelectLines(DWORD startLine, int startCol, DWORD endLine, int endCol, int activate)
{
    SELECTDATA *s = &DrawColor.select;
    LINEDATA_STRC *node = NULL;
    s->startLine = startLine;
    s->startOffset = GetLineTmpCacheOffset(startLine, &node);
    s->startLineLen = node ? node->length : 0;
    s->endLine = endLine;
    s->endOffset = GetLineTmpCacheOffset(endLine, &node);
    s->endLineLen = node ? node->length : 0;
    s->startCol = (short)startCol;
    s->endCol = (short)endCol;
    s->flags = activate ? SELECT_ACTIVE : 0;
}

int RestoreStoredSelection(const UNDO_RECORD *rec)
{
    const SELECTDATA *r = &rec->range;
    if (r->startLine < 1 || r->startLine > AppData.lineCount || r->endLine < 1 || r->endLine > AppData.lineCount)
        return 0;
    SelectLines(r->startLine, r->startCol, r->endLine, r->endCol, 1);
    MoveCaretToPos(GetActiveEditPane(), r->startCol + 1, (int)r->startLine, 0);
    InvalidateBothPanes(r->startLine < r->endLine ? r->startLine : r->endLine, 1);
    return 1;
}

/* ---- Block deletion put back ---- */

/* A piece of one line into the text at (line, 0-based column); a piece
   ending in CR LF cuts the line behind it. */
static int InsertPieceAt(DWORD line, int column, const BYTE *bytes, int length)
{
    if (!PlaceReplayCaret(column + 1, line) || !InsertLineStr(g_curLine, bytes, length, column))
        return 0;
    if (EndsWithLineBreak(bytes, length) && !DivideOneLine(g_curLine, column + length + 1, NULL))
        return 0;
    return 1;
}

/* Whether the pieces go back within the limit: the first one ends the
   start line, the last one starts the line after it. */
static int CheckBlockFits(const UNDO_RECORD *block, const UNDO_PIECE *first, const UNDO_PIECE *last)
{
    int length = GetNodeLength(block->range.startLine), column = block->range.startCol;
    if (length < 0 || column < 0 || column > length)
        return -1;
    if (block->lines == 1 && !EndsWithLineBreak(first->bytes, first->length))
        return length + first->length <= QN_MAX_LINE_LENGTH;
    int rest = length - column;
    if (block->lines > 1 && !EndsWithLineBreak(last->bytes, last->length))
        rest += last->length;
    return column + first->length <= QN_MAX_LINE_LENGTH && rest <= QN_MAX_LINE_LENGTH;
}

int UndoBlockDelete(const BYTE *at, int reselect)
{
    UNDO_RECORD block;
    UNDO_PIECE first, last = {0, 0, NULL};
    const BYTE *cursor = NULL;
    if (!ReadUndoRecordAt(at, &block) || block.kind != UNDO_BLOCKDELETE || !ReadUndoPieceBack(&block, &cursor, &first) ||
        (block.lines > 1 && !ReadUndoPieceBack(&block, &cursor, &last)))
        return 0;
    DrawColor.select.flags &= ~(DWORD)SELECT_ACTIVE;
    int fits = CheckBlockFits(&block, &first, &last);
    if (fits <= 0)
        return fits < 0 ? 0 : RefuseReplay();
    DWORD start = block.range.startLine;
    if (!InsertPieceAt(start, block.range.startCol, first.bytes, first.length))
        return 0;
    if (block.lines > 1 && !InsertPieceAt(start + 1, 0, last.bytes, last.length))
        return 0;
    UNDO_PIECE middle;
    while (block.lines > 2 && ReadUndoPieceBack(&block, &cursor, &middle)) {
        if (!InsertPieceAt(start + 1, 0, middle.bytes, middle.length))
            return 0;
    }
    SelectLines(start, block.range.startCol, block.range.endLine, block.range.endCol, reselect);
    PlaceReplayCaret(block.range.startCol + 1, start);
    InvalidateSurroundFrom(start);
    InvalidateBothPanes(start, 1);
    return 1;
}

/* ---- Block deletion done again ---- */

/* A range ending on the LF of its line takes the line break with it: it
   ends before the next line's first byte instead. */
static void NormaliseRangeEnd(DWORD *endLine, int *endCol)
{
    int length = GetNodeLength(*endLine);
    if (length >= 2 && *endCol == length - 1 && *endLine < AppData.lineCount &&
        EndsWithLineBreak(g_curLine->str, length)) {
        (*endLine)++;
        *endCol = -1;
    }
}

/* Everything from the start line's column to its line end, every line
   between, and the end line up to its column go; the rest of the end
   line joins the start line. */
static int DeleteLinesOfRange(DWORD startLine, int startCol, DWORD endLine, int endCol)
{
    if (!PlaceReplayCaret(1, startLine))
        return 0;
    LINEDATA_STRC *start = g_curLine;
    DeleteLineStr(start, startCol, start->length - 3);
    for (DWORD line = startLine + 1; line <= endLine; line++) {
        LINEDATA_STRC *below = HoldLineBelow(startLine);
        if (below == NULL)
            return 0;
        DeleteLineStr(below, 0, line < endLine ? below->length - 3 : endCol);
        if (JoinPrevLine(below) == NULL)
            return 0;
    }
    return 1;
}

int RedoBlockDelete(const BYTE *at)
{
    UNDO_RECORD block;
    if (!ReadUndoRecordAt(at, &block) || block.kind != UNDO_BLOCKDELETE)
        return 0;
    DWORD startLine = block.range.startLine, endLine = block.range.endLine;
    int startCol = block.range.startCol, endCol = block.range.endCol;
    if (endLine < startLine || endLine > AppData.lineCount)
        return 0;
    NormaliseRangeEnd(&endLine, &endCol);
    int startLength = GetNodeLength(startLine), endLength = GetNodeLength(endLine);
    if (startLength < 0 || endLength < 0 || startCol < 0 || endCol >= endLength ||
        (startLine == endLine ? endCol < startCol : startCol > startLength - 2))
        return 0;
    if (startLine != endLine && startCol + endLength - endCol - 1 > QN_MAX_LINE_LENGTH)
        return RefuseReplay();
    DrawColor.select.flags &= ~(DWORD)SELECT_ACTIVE;
    if (startLine == endLine) {
        PlaceReplayCaret(1, startLine);
        DeleteLineStr(g_curLine, startCol, endCol);
    } else if (!DeleteLinesOfRange(startLine, startCol, endLine, endCol)) {
        return 0;
    }
    PlaceReplayCaret(startCol + 1, startLine);
    InvalidateSurroundFrom(startLine);
    InvalidateBothPanes(startLine, 1);
    return 1;
}

/* ---- A character at the start of every line of a range ---- */

/* Every line of the range can take the byte (insert) or begins with it. */
static int CheckRangeLines(DWORD first, DWORD last, BYTE byte, int insert)
{
    for (DWORD line = first; line <= last; line++) {
        int length = GetNodeLength(line);
        if (length < 0 || (!insert && (length == 0 || g_curLine->str[0] != byte)))
            return 0;
        if (insert && length + 1 > QN_MAX_LINE_LENGTH)
            return RefuseReplay();
    }
    return 1;
}

static int ShiftColumn(int column, int by)
{
    if (by > 0)
        return column == 0 ? 0 : column + by;
    return column + by < 0 ? 0 : column + by;
}

int ReplayLineRange(const UNDO_RECORD *rec, int insert)
{
    const SELECTDATA *r = &rec->range;
    BYTE byte = rec->kind == UNDO_TABINSERT ? (BYTE)'\t' : rec->mode;
    if (r->startLine < 1 || r->endLine < r->startLine || r->endLine > AppData.lineCount ||
        !CheckRangeLines(r->startLine, r->endLine, byte, insert))
        return 0;
    DrawColor.select.flags &= ~(DWORD)SELECT_ACTIVE;
    int held = AppData.noUpdate;
    AppData.noUpdate = 1;
    HWND pane = GetActiveEditPane();
    for (DWORD line = r->startLine; line <= r->endLine; line++) {
        PlaceReplayCaret(1, line);
        if (insert)
            InsertCaretChar(pane, byte, QN_CHAR_SINGLE);
        else
            DeleteCaretChar(pane, 0, 1);
    }
    AppData.noUpdate = held;
    /* the record holds the columns from before its change */
    int by = rec->kind == UNDO_TABINSERT ? insert : insert - 1;
    int startCol = ShiftColumn(r->startCol, by);
    int endCol = by > 0 ? r->endCol + 1 : ShiftColumn(r->endCol, by);
    SelectLines(r->startLine, startCol, r->endLine, endCol, 1);
    PlaceReplayCaret(1, r->endLine);
    InvalidateBothPanes(r->startLine, 1);
    return 1;
}
