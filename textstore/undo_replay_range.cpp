/* Replaying the records that span lines: a block deletion put back or
   deleted again, a TAB or blank at the start of every line of a range,
   and the selection a conversion group restores. Every length a record
   implies is checked against the text before the first byte changes.
   Writes the lines, the caret and the active selection (DrawColor.select);
   no undo records. */
#include "undo_replay.h"
#include "textstore.h"
#include "select.h"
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
    if (EndsWithLineBreak(bytes, length) && DivideOneLine(g_curLine, column + length + 1, NULL, NULL, 0, 0) < 0)
        return 0;
    return 1;
}

/* A block deletion as its replay reads it: the record, its first line's
   piece and, over several lines, its last line's, read from the end. */
typedef struct BLOCKPLAN {
    UNDO_RECORD block;
    UNDO_PIECE first, last;
    const BYTE *cursor;      /* before the pieces not read yet */
} BLOCKPLAN;

static int ReadBlock(const BYTE *at, BLOCKPLAN *plan)
{
    plan->cursor = NULL;
    plan->last.length = 0;
    plan->last.bytes = NULL;
    return ReadUndoRecordAt(at, &plan->block) && plan->block.kind == UNDO_BLOCKDELETE &&
           ReadUndoPieceBack(&plan->block, &plan->cursor, &plan->first) &&
           (plan->block.lines == 1 || ReadUndoPieceBack(&plan->block, &plan->cursor, &plan->last));
}

/* Whether the pieces go back within the limit into a start line of length
   bytes: the first one ends the start line, the last one starts the line
   after it. -1 when the start line is not as recorded. */
static int MeasureBlockUndo(const BLOCKPLAN *plan, int length)
{
    const UNDO_RECORD *block = &plan->block;
    int column = block->range.startCol;
    if (length < 0 || column < 0 || column > length)
        return -1;
    if (block->lines == 1 && !EndsWithLineBreak(plan->first.bytes, plan->first.length))
        return length + plan->first.length <= QN_MAX_LINE_LENGTH;
    int rest = length - column;
    if (block->lines > 1 && !EndsWithLineBreak(plan->last.bytes, plan->last.length))
        rest += plan->last.length;
    return column + plan->first.length <= QN_MAX_LINE_LENGTH && rest <= QN_MAX_LINE_LENGTH;
}

static int ReportMeasure(int fits)
{
    return fits < 0 ? 0 : fits ? 1 : RefuseReplay();
}

int CheckBlockUndo(const BYTE *at, int startLength)
{
    BLOCKPLAN plan;
    if (!ReadBlock(at, &plan))
        return 0;
    if (startLength < 0)
        startLength = GetNodeLength(plan.block.range.startLine);
    return ReportMeasure(MeasureBlockUndo(&plan, startLength));
}

int UndoBlockDelete(const BYTE *at, int reselect)
{
    BLOCKPLAN plan;
    if (!ReadBlock(at, &plan))
        return 0;
    const UNDO_RECORD *block = &plan.block;
    DWORD start = block->range.startLine;
    if (!ReportMeasure(MeasureBlockUndo(&plan, GetNodeLength(start))))
        return 0;
    CancelSelectDeferred(ActivePane);
    if (!InsertPieceAt(start, block->range.startCol, plan.first.bytes, plan.first.length))
        return 0;
    if (block->lines > 1 && !InsertPieceAt(start + 1, 0, plan.last.bytes, plan.last.length))
        return 0;
    UNDO_PIECE middle;
    while (block->lines > 2 && ReadUndoPieceBack(block, &plan.cursor, &middle)) {
        if (!InsertPieceAt(start + 1, 0, middle.bytes, middle.length))
            return 0;
    }
    SelectLines(start, block->range.startCol, block->range.endLine, block->range.endCol, reselect);
    PlaceReplayCaret(block->range.startCol + 1, start);
    ClearTmpOffsetSurroundFrom(start);
    InvalidateBothPanes(start, 1);
    return 1;
}

/* ---- Block deletion done again ---- */

/* The range a block deletion removes. One ending on the LF of its line
   takes the line break with it: it ends before the next line's first byte
   instead (end column -1). */
typedef struct TEXTRANGE {
    DWORD startLine, endLine;
    int startCol, endCol;
} TEXTRANGE;

/* The length of the start line once the range is gone, -1 when the lines
   are not as recorded. */
static int MeasureBlockRedo(const UNDO_RECORD *block, TEXTRANGE *r)
{
    r->startLine = block->range.startLine;
    r->endLine = block->range.endLine;
    r->startCol = block->range.startCol;
    r->endCol = block->range.endCol;
    if (r->endLine < r->startLine || r->endLine > AppData.lineCount)
        return -1;
    int endLength = GetNodeLength(r->endLine);
    if (endLength >= 2 && r->endCol == endLength - 1 && r->endLine < AppData.lineCount &&
        EndsWithLineBreak(g_curLine->str, endLength)) {
        r->endLine++;
        r->endCol = -1;
        endLength = GetNodeLength(r->endLine);
    }
    int startLength = GetNodeLength(r->startLine);
    if (startLength < 0 || endLength < 0 || r->startCol < 0 || r->endCol >= endLength)
        return -1;
    if (r->startLine == r->endLine)
        return r->endCol < r->startCol ? -1 : startLength - (r->endCol - r->startCol + 1);
    return r->startCol > startLength - 2 ? -1 : r->startCol + endLength - r->endCol - 1;
}

int CheckBlockRedo(const BYTE *at, int addedBytes)
{
    UNDO_RECORD block;
    TEXTRANGE range;
    if (!ReadUndoRecordAt(at, &block) || block.kind != UNDO_BLOCKDELETE)
        return 0;
    int length = MeasureBlockRedo(&block, &range);
    return ReportMeasure(length < 0 ? -1 : length + addedBytes <= QN_MAX_LINE_LENGTH);
}

/* Everything from the start line's column to its line end, every line
   between, and the end line up to its column go; the rest of the end
   line joins the start line. */
static int DeleteLinesOfRange(const TEXTRANGE *r)
{
    if (!PlaceReplayCaret(1, r->startLine))
        return 0;
    LINEDATA_STRC *start = g_curLine;
    DeleteLineStr(start, r->startCol, start->length - 3);
    for (DWORD line = r->startLine + 1; line <= r->endLine; line++) {
        LINEDATA_STRC *below = HoldLineBelow(r->startLine);
        if (below == NULL)
            return 0;
        DeleteLineStr(below, 0, line < r->endLine ? below->length - 3 : r->endCol);
        if (JoinPrevLine(below) == NULL)
            return 0;
    }
    return 1;
}

int RedoBlockDelete(const BYTE *at)
{
    UNDO_RECORD block;
    TEXTRANGE r;
    if (!ReadUndoRecordAt(at, &block) || block.kind != UNDO_BLOCKDELETE)
        return 0;
    int length = MeasureBlockRedo(&block, &r);
    if (!ReportMeasure(length < 0 ? -1 : length <= QN_MAX_LINE_LENGTH))
        return 0;
    CancelSelectDeferred(ActivePane);
    if (r.startLine == r.endLine) {
        PlaceReplayCaret(1, r.startLine);
        DeleteLineStr(g_curLine, r.startCol, r.endCol);
    } else if (!DeleteLinesOfRange(&r)) {
        return 0;
    }
    PlaceReplayCaret(r.startCol + 1, r.startLine);
    ClearTmpOffsetSurroundFrom(r.startLine);
    InvalidateBothPanes(r.startLine, 1);
    return 1;
}

/* ---- A character at the start of every line of a range ---- */

/* The record holds the selection from before its change: undoing a TAB and
   redoing a blank's removal select the recorded columns, the other two
   the columns shifted with the text. */
int ReplayLineRange(const UNDO_RECORD *rec, int insert)
{
    const SELECTDATA *r = &rec->range;
    BYTE byte = rec->kind == UNDO_TABINSERT ? (BYTE)'\t' : rec->mode;
    if (r->startLine < 1 || r->endLine < r->startLine || r->endLine > AppData.lineCount)
        return 0;
    if (!CheckLineStarts(r->startLine, r->endLine, byte, insert))
        return insert ? RefuseReplay() : 0;
    CancelSelectDeferred(ActivePane);
    if (!WalkLineStarts(r->startLine, r->endLine, byte, insert))
        return 0;
    SelectLines(r->startLine, r->startCol, r->endLine, r->endCol, 1);
    int by = rec->kind == UNDO_TABINSERT ? insert : insert - 1;
    if (by != 0)
        ShiftIndentedSelect(&DrawColor.select, by);
    PlaceReplayCaret(1, r->endLine);
    InvalidateBothPanes(r->startLine, 1);
    return 1;
}
