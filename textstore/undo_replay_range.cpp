/* Replaying the records that span lines: a block deletion put back or
   deleted again, a TAB or blank at the start of every line of a range,
   and the selection a conversion group restores. Every length a record
   implies is checked against the text before the first byte changes.
   Writes the lines, the caret and the active selection (DrawColor.select);
   no undo records. */
#include "undo_replay.h"
#include "textstore.h"
#include "select.h"
#include "qlntetc.h"
#include "shell.h"
#include "view.h"

static int EndsWithLineBreak(const BYTE *bytes, int length)
{
    return length >= 2 && bytes[length - 2] == '\r' && bytes[length - 1] == '\n';
}

static int GetNodeLength(DWORD line)
{
    return PlaceReplayCaret(1, line) ? g_curLine->length : -1;
}

/* ---- The selection ---- */

int RestoreStoredSelection(const UNDO_RECORD *rec)
{
    const SELECTDATA *r = &rec->range;
    if (r->startLine < 1 || r->startLine > AppData.lineCount || r->endLine < 1 || r->endLine > AppData.lineCount)
        return 0;
    SetSelectRange(r->startLine, r->startCol, r->endLine, r->endCol, 1);
    MoveCaretToPos(GetActiveEditPane(), r->startCol + 1, (int)r->startLine, 0);
    InvalidateBothPanes(r->startLine < r->endLine ? r->startLine : r->endLine, 1);
    return 1;
}

/* ---- Block deletion put back ---- */

/* A piece of one line into the text at (line, 0-based column). A piece
   ending in CR LF cuts the line behind it: at column 0 it becomes a line
   of its own; elsewhere the line is cut first, so that a line a replaced
   selection left longer than the limit never grows further. */
static int InsertPieceAt(DWORD line, int column, const BYTE *bytes, int length)
{
    if (!PlaceReplayCaret(column + 1, line))
        return 0;
    LINEDATA_STRC *node = g_curLine;
    if (!EndsWithLineBreak(bytes, length))
        return InsertLineStr(node, bytes, length, column) != 0;
    if (column == 0)
        return InsertTextLineBefore(NULL, node, length, bytes, 1);
    if (DivideOneLine(node, column + 1, NULL, NULL, 0, 0) < 0)
        return 0;
    return InsertLineStr(node, bytes, length, column) != 0;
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

/* The middle lines' pieces, read from the last middle line to the second,
   each become a line of their own above the line after the start line;
   the index renumbers once. */
static int InsertMiddlePieces(BLOCKPLAN *plan, DWORD start)
{
    LINEDATA_STRC *below = HoldLineBelow(start);
    UNDO_PIECE middle;
    int done = below != NULL;
    BeginTmpOffsetBlock();
    while (done && ReadUndoPieceBack(&plan->block, &plan->cursor, &middle))
        done = EndsWithLineBreak(middle.bytes, middle.length) &&
               InsertTextLineBefore(NULL, below, middle.length, middle.bytes, 1);
    EndTmpOffsetBlock();
    MakeOffsetList();
    return done;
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
    if (block->lines > 2 && !InsertMiddlePieces(&plan, start))
        return 0;
    SetSelectRange(start, block->range.startCol, block->range.endLine, block->range.endCol, reselect);
    PlaceReplayCaret(block->range.startCol + 1, start);
    ClearTmpOffsetSurroundFrom(start);
    InvalidateBothPanes(start, 1);
    return 1;
}

/* ---- Block deletion done again ---- */

/* Whether the text holds the range a block deletion removes, and what
   stays beside it: head bytes before it on its start line, tail bytes
   after it on its end line (the next line's whole text when the range
   ends on its line break). 1, or 0 when the lines are not as recorded. */
static int MeasureBlockRedo(const UNDO_RECORD *block, int *head, int *tail)
{
    DWORD startLine = block->range.startLine, endLine = block->range.endLine;
    int startCol = block->range.startCol, endCol = block->range.endCol;
    if (endLine < startLine || endLine > AppData.lineCount)
        return 0;
    int endLength = GetNodeLength(endLine);
    if (endLength < 0 || endCol >= endLength)
        return 0;
    int takesBreak = endCol == endLength - 1 && endLine < AppData.lineCount &&
                     EndsWithLineBreak(g_curLine->str, endLength);
    int rest = takesBreak ? GetNodeLength(endLine + 1) : endLength - endCol - 1;
    int startLength = GetNodeLength(startLine);
    if (rest < 0 || startLength < 0 || startCol < 0)
        return 0;
    if (startLine == endLine && endCol < startCol)
        return 0;
    if (startLine != endLine && startCol > startLength - 2)
        return 0;
    *head = startCol;
    *tail = rest;
    return 1;
}

int CheckBlockRedo(const BYTE *at, const PASTEMEASURE *put)
{
    UNDO_RECORD block;
    int head, tail;
    if (!ReadUndoRecordAt(at, &block) || block.kind != UNDO_BLOCKDELETE || !MeasureBlockRedo(&block, &head, &tail))
        return 0;
    int fits = put != NULL ? CheckTextFitsBeside(head, tail, put) : head + tail <= QN_MAX_LINE_LENGTH;
    return fits ? 1 : RefuseReplay();
}

int RedoBlockDelete(const BYTE *at)
{
    UNDO_RECORD block;
    int head, tail;
    if (!ReadUndoRecordAt(at, &block) || block.kind != UNDO_BLOCKDELETE || !MeasureBlockRedo(&block, &head, &tail))
        return 0;
    CancelSelectDeferred(ActivePane);
    const SELECTDATA *r = &block.range;
    SetSelectRange(r->startLine, r->startCol, r->endLine, r->endCol, 1);
    return DeleteSelectArea(1, 1) == 1;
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
    SetSelectRange(r->startLine, r->startCol, r->endLine, r->endCol, 1);
    int by = rec->kind == UNDO_TABINSERT ? insert : insert - 1;
    if (by != 0)
        ShiftIndentedSelect(&DrawColor.select, by);
    PlaceReplayCaret(1, r->endLine);
    InvalidateBothPanes(r->startLine, 1);
    return 1;
}
