/* Replaying the records of the line commands and of texts put in, either
   way: an inserted or doubled line, a deleted line (with the deleted-line
   ring following), a deleted line put back, a paste and a text put in
   place of a selection. Each record is checked against the text first (the
   lines it names hold what it says, the lines it makes stay within the
   limit), so a record that does not fit changes nothing. Replays through
   the line commands and the paste path without writing a record. */
#include <string.h>
#include "undo_replay.h"
#include "textstore.h"
#include "select.h"
#include "shell.h"
#include "view.h"

static int EndsWithCrLf(const BYTE *text, DWORD length)
{
    return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n';
}

static int NodeHolds(const LINEDATA_STRC *node, const BYTE *text, DWORD length)
{
    return node != NULL && node->length == length && memcmp(node->str, text, length) == 0;
}

static LINEDATA_STRC *HoldReplayLine(DWORD line)
{
    return PlaceReplayCaret(1, line) ? g_curLine : NULL;
}

static void PutCaret(int column, DWORD line)
{
    MoveCaretToPos(GetActiveEditPane(), column, (int)line, 0);
}

/* ---- Kinds 2 and 3: a line put in above the caret line ---- */

/* An inserted line holds only the indent the line below begins with. */
static int CheckInsertedLine(DWORD line)
{
    LINEDATA_STRC *below = HoldLineBelow(line);
    const LINEDATA_STRC *node = below != NULL ? below->prev : NULL;
    if (node == NULL || !EndsWithCrLf(node->str, node->length))
        return 0;
    int n = node->length - 2;
    for (int i = 0; i < n; i++) {
        if (node->str[i] != ' ' && node->str[i] != '\t')
            return 0;
    }
    return below->length >= n && memcmp(below->str, node->str, (size_t)n) == 0;
}

/* The upper of two copies equals the lower, with the CR LF the lower one
   lacks when it is the last line. */
static int CheckCopiedLine(DWORD line, int noNewline)
{
    LINEDATA_STRC *below = HoldLineBelow(line);
    const LINEDATA_STRC *node = below != NULL ? below->prev : NULL;
    if (node == NULL || noNewline != (below->lineNo == AppData.lineCount))
        return 0;
    DWORD extra = noNewline ? 2 : 0;
    return node->length == below->length + extra && EndsWithCrLf(node->str, node->length) &&
           memcmp(node->str, below->str, below->length) == 0;
}

static int UndoLineAbove(const UNDO_RECORD *rec)
{
    int fits = rec->kind == UNDO_INSERTLINE ? CheckInsertedLine(rec->line) : CheckCopiedLine(rec->line, rec->mode);
    if (!fits || !DeleteOneLine(rec->line))
        return 0;
    PutCaret(rec->column, rec->line);
    return 1;
}

static int RedoLineAbove(const UNDO_RECORD *rec)
{
    LINEDATA_STRC *node = HoldReplayLine(rec->line);
    if (node == NULL)
        return 0;
    if (rec->kind == UNDO_INSERTLINE) {
        PutCaret(rec->column, rec->line);
        return InsertOneLine(rec->line);
    }
    if (rec->mode != (node->lineNo == AppData.lineCount))
        return 0;
    if (node->length + (rec->mode ? 2 : 0) > QN_MAX_LINE_LENGTH)
        return RefuseReplay();
    PutCaret(rec->column, rec->line);
    return CopyInsertOneLine(rec->line, rec->mode);
}

/* ---- Kind 4: a deleted line ---- */

/* A line that ended in CR LF goes back above the line now standing there;
   the last line, which was only emptied, takes its text again. */
static int UndoDeleteLine(const UNDO_RECORD *rec)
{
    LINEDATA_STRC *node = HoldReplayLine(rec->line);
    if (node == NULL || rec->textLength > QN_MAX_LINE_LENGTH)
        return 0;
    int done;
    if (EndsWithCrLf(rec->text, rec->textLength))
        done = InsertTextLineBefore(NULL, node, (int)rec->textLength, rec->text, 1);
    else
        done = node->lineNo == AppData.lineCount && node->length == 0 &&
               InsertLineStr(node, rec->text, (int)rec->textLength, 0) != 0;
    if (!done)
        return 0;
    RetreatDelLineRing(rec->reference);
    ClearTmpOffsetSurroundFrom(rec->line);
    InvalidateBothPanes(rec->line, 1);
    PutCaret(rec->column, rec->line);
    return 1;
}

static int RedoDeleteLine(const UNDO_RECORD *rec)
{
    if (!NodeHolds(HoldReplayLine(rec->line), rec->text, rec->textLength))
        return 0;
    PutCaret(rec->column, rec->line);
    if (!DeleteOneLine(rec->line))
        return 0;
    AdvanceDelLineRing(rec->reference);
    return 1;
}

/* ---- Kind 22: a deleted line put back ---- */

static int UndoInsDelLine(const UNDO_RECORD *rec)
{
    const BYTE *text;
    WORD length;
    BYTE line[QN_MAX_LINE_LENGTH];
    if (!GetDeletedLineText(rec->reference, &text, &length) || length > QN_MAX_LINE_LENGTH)
        return 0;
    int n = MakeDeletedLineText(text, length, line);
    if (rec->line >= AppData.lineCount || !NodeHolds(HoldReplayLine(rec->line), line, (DWORD)n))
        return 0;
    return DeleteOneLine(rec->line);
}

static int RedoInsDelLine(const UNDO_RECORD *rec)
{
    const BYTE *text;
    WORD length;
    if (!GetDeletedLineText(rec->reference, &text, &length) || HoldReplayLine(rec->line) == NULL)
        return 0;
    return InsertDeletedLine(rec->line, text, length);
}

/* ---- Kinds 6 and 23: a text put in ---- */

/* The text put in is where the record says, whole; its removal leaves the
   line the embedded block (when any) goes back into. */
static int UndoPutText(const UNDO_RECORD *rec)
{
    const SELECTDATA *r = &rec->range;
    SELECTSPAN span;
    if (r->startLine < 1 || r->endLine > AppData.lineCount)
        return 0;
    SetSelectRange(r->startLine, r->startCol, r->endLine, r->endCol, 1);
    int found = CompareSelectStr((const char *)rec->text, &DrawColor.select) == 0 ? GetSelectSpan(&span) : 0;
    if (found != 1 || (rec->block != NULL && !CheckBlockUndo(rec->block, span.head + span.tail))) {
        DrawColor.select.flags &= ~(DWORD)SELECT_ACTIVE;
        return 0;
    }
    if (DeleteSelectArea(1, 1) != 1)
        return 0;
    return rec->block == NULL || UndoBlockDelete(rec->block, rec->kind == UNDO_PASTE);
}

/* The embedded block goes first; the text then goes in where it began. */
static int RedoPutText(const UNDO_RECORD *rec)
{
    const SELECTDATA *r = &rec->range;
    if (!MeasurePasteStr((const char *)rec->text) || PasteMeasure.length != rec->textLength)
        return 0;
    if (rec->block != NULL) {
        if (!CheckBlockRedo(rec->block, &PasteMeasure) || !RedoBlockDelete(rec->block))
            return 0;
    } else {
        int length = GetLineLength(r->startLine);
        if (length < r->startCol)
            return 0;
        if (!CheckTextFitsBeside(r->startCol, length - r->startCol, &PasteMeasure))
            return RefuseReplay();
    }
    if (InsertStrAtPos((const char *)rec->text, (int)rec->textLength, r->startCol + 1, r->startLine) < 0)
        return 0;
    if (rec->kind == UNDO_PASTE && rec->mode)
        MoveCaretBehindText(r->startLine, r->startCol, &PasteMeasure);
    else if (rec->kind == UNDO_PASTE)
        SelectInsertedText(r->startLine, r->startCol, &PasteMeasure);
    return 1;
}

/* ---- Dispatch ---- */

int ReplayUndoLines(const UNDO_RECORD *rec)
{
    switch (rec->kind) {
    case UNDO_INSERTLINE:
    case UNDO_COPYINSERTLINE: return UndoLineAbove(rec);
    case UNDO_DELETELINE:     return UndoDeleteLine(rec);
    case UNDO_INSDELLINE:     return UndoInsDelLine(rec);
    case UNDO_PASTE:
    case UNDO_REPLACESELECT:  return UndoPutText(rec);
    default:                  return 0;
    }
}

int ReplayRedoLines(const UNDO_RECORD *rec)
{
    switch (rec->kind) {
    case UNDO_INSERTLINE:
    case UNDO_COPYINSERTLINE: return RedoLineAbove(rec);
    case UNDO_DELETELINE:     return RedoDeleteLine(rec);
    case UNDO_INSDELLINE:     return RedoInsDelLine(rec);
    case UNDO_PASTE:
    case UNDO_REPLACESELECT:  return RedoPutText(rec);
    default:                  return 0;
    }
}
