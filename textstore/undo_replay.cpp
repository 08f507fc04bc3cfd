/* Replaying one undo record on the text, either way: typed and deleted
   characters and the indent after Enter; the kinds that span lines are
   undo_replay_range.cpp's, those of line commands and texts put in
   undo_replay_lines.cpp's. Every record is checked against
   the text first (the character it names is there, the lines it makes stay
   within QN_MAX_LINE_LENGTH), so a record that does not fit changes
   nothing. Writes no undo record; the step driver moves the position. */
#include <string.h>
#include "undo_replay.h"
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"
#include "view.h"

#define QN_CRLF_CHAR  0x0A0D
#define QN_KEY_DELETE 46

static int CharBytes(WORD value)
{
    return value > 0xFF ? 2 : 1;
}

int PlaceReplayCaret(int column, DWORD line)
{
    if (line < 1 || line > AppData.lineCount || !MoveCaretToPos(GetActiveEditPane(), column, (int)line, 0))
        return 0;
    return g_curLine != NULL && g_paneCaret[ActivePane].column == column;
}

static int CheckCharAtCaret(WORD value)
{
    WORD found;
    return GetUndoCharAt(g_curLine->str, g_curLine->length, (DWORD)g_paneCaret[ActivePane].column - 1, &found) &&
           found == value;
}

/* The caret line's length once value is gone from the caret; a CR LF
   going joins the next line. -1 when that line cannot be had. */
static int GetLengthWithout(WORD value)
{
    if (value != QN_CRLF_CHAR)
        return g_curLine->length - CharBytes(value);
    int next = GetLineLength(g_curLine->lineNo + 1);
    return next < 0 ? -1 : g_curLine->length - 2 + next;
}

/* The caret on (column, line), where value must stand: the caret line's
   length once value is gone, -1 when the text is not as recorded. */
static int MeasureRemovalAt(int column, DWORD line, WORD value)
{
    if (!PlaceReplayCaret(column, line) || !CheckCharAtCaret(value))
        return -1;
    return GetLengthWithout(value);
}

/* Whether a line of length bytes may take value at the caret: a CR LF
   only leaves the bytes before the caret on the line. */
static int CheckFitsWith(int length, WORD value)
{
    if (value == QN_CRLF_CHAR)
        return g_paneCaret[ActivePane].column + 1 <= QN_MAX_LINE_LENGTH;
    return length + CharBytes(value) <= QN_MAX_LINE_LENGTH;
}

int RefuseReplay(void)
{
    RefuseLineLength();
    return 0;
}

/* A character of the log typed back at the caret, byte for byte: a byte
   the road would not type (a control character read from the file) goes
   in as it was. */
static int InsertReplayChar(WORD value)
{
    HWND pane = GetActiveEditPane();
    BYTE low = (BYTE)value, high = (BYTE)(value >> 8);
    if (value == QN_CRLF_CHAR)
        return InsertCaretChar(pane, '\r', QN_CHAR_CR) == 1 && InsertCaretChar(pane, '\n', QN_CHAR_LF) == 1;
    if (high != 0)
        return InsertCaretChar(pane, low, QN_CHAR_LEAD) == 1 && InsertCaretChar(pane, high, QN_CHAR_TRAIL) == 1;
    int done = InsertCaretChar(pane, low, QN_CHAR_SINGLE);
    if (done != -1)
        return done;
    if (!InsertLineStr(g_curLine, &low, 1, g_paneCaret[ActivePane].column - 1))
        return 0;
    g_paneCaret[ActivePane].column++;
    UpdateCaretPos();
    InvalidateBothPanes(g_curLine->lineNo, 0);
    return 1;
}

/* ---- Kind 0: a typed character ---- */

/* A line break typed over a selection joins lines that may hold more than
   the limit together, until the selection's text goes back between them:
   the join is then made without the limit and the block's check holds. */
static int UndoCharInput(const UNDO_RECORD *rec)
{
    int length = MeasureRemovalAt(rec->column, rec->line, rec->char1);
    if (length < 0)
        return 0;
    int rejoined = rec->block != NULL && rec->char1 == QN_CRLF_CHAR;
    if ((length > QN_MAX_LINE_LENGTH && !rejoined) || (rec->char2 && !CheckFitsWith(length, rec->char2)))
        return RefuseReplay();
    if (rec->block != NULL && !CheckBlockUndo(rec->block, length))
        return 0;
    if (DeleteCaretChar(GetActiveEditPane(), 0, rec->mode || rejoined) != 1)
        return 0;
    if (rec->char2 != 0) {
        if (!InsertReplayChar(rec->char2))
            return 0;
        MoveCaretByArrow(VK_LEFT, 0);
    }
    return rec->block == NULL || UndoBlockDelete(rec->block, 1);
}

/* The measures of one typed character as a text put in. */
static void MeasureTypedChar(WORD value, PASTEMEASURE *m)
{
    char text[3] = {(char)(BYTE)value, (char)(BYTE)(value >> 8), 0};
    MeasureTextLines(text, m);
}

static int RedoCharInput(const UNDO_RECORD *rec)
{
    PASTEMEASURE typed;
    MeasureTypedChar(rec->char1, &typed);
    if (rec->block != NULL && (!CheckBlockRedo(rec->block, &typed) || !RedoBlockDelete(rec->block)))
        return 0;
    int length = rec->char2 ? MeasureRemovalAt(rec->column, rec->line, rec->char2)
                            : PlaceReplayCaret(rec->column, rec->line) ? g_curLine->length : -1;
    if (length < 0)
        return 0;
    if (!CheckFitsWith(length, rec->char1))
        return RefuseReplay();
    if (rec->char2 && DeleteCaretChar(GetActiveEditPane(), 0, rec->mode) != 1)
        return 0;
    return InsertReplayChar(rec->char1);
}

/* ---- Kind 1: a deleted character ---- */

static int UndoCharDelete(const UNDO_RECORD *rec)
{
    if (!PlaceReplayCaret(rec->column, rec->line))
        return 0;
    if (!CheckFitsWith(g_curLine->length, rec->char1))
        return RefuseReplay();
    if (!InsertReplayChar(rec->char1))
        return 0;
    if (rec->mode == QN_KEY_DELETE)
        MoveCaretByArrow(VK_LEFT, 0);
    return 1;
}

static int RedoCharDelete(const UNDO_RECORD *rec)
{
    int length = MeasureRemovalAt(rec->column, rec->line, rec->char1);
    if (length < 0)
        return 0;
    if (length > QN_MAX_LINE_LENGTH)
        return RefuseReplay();
    return DeleteCaretChar(GetActiveEditPane(), 0, 0) == 1;
}

/* ---- Kind 13: the indent after Enter ---- */

/* The line's leading run oldHead becomes newHead. */
static int ReplaceLineHead(DWORD line, const BYTE *oldHead, DWORD oldLength, const BYTE *newHead, DWORD newLength)
{
    if (!PlaceReplayCaret(1, line))
        return 0;
    LINEDATA_STRC *node = g_curLine;
    if (node->length < oldLength || memcmp(node->str, oldHead, oldLength) != 0)
        return 0;
    if (node->length - oldLength + newLength > QN_MAX_LINE_LENGTH)
        return RefuseReplay();
    if (newLength > 0 && !InsertLineStr(node, newHead, (int)newLength, (int)oldLength))
        return 0;
    DeleteLineStr(node, 0, (int)oldLength - 1);
    InvalidateBothPanes(line, 0);
    return 1;
}

/* An indent chained to the Enter before it is undone with that Enter (the
   step driver goes on to it); else the caret goes back where Enter left it. */
static int UndoAutoIndent(const UNDO_RECORD *rec)
{
    if (!ReplaceLineHead(rec->line, rec->text, rec->textLength, rec->text2, rec->text2Length))
        return 0;
    UNDO_RECORD enter;
    if (rec->mode && ReadUndoRecordBefore(rec->start, &enter) && enter.kind == UNDO_CHARINPUT &&
        enter.char1 == QN_CRLF_CHAR)
        return 1;
    ClearTmpOffsetSurroundFrom(rec->line);
    if (!rec->mode)
        MoveCaretByArrow(VK_LEFT, 0);
    return 1;
}

static int RedoAutoIndent(const UNDO_RECORD *rec)
{
    ClearTmpOffsetSurroundFrom(rec->line);
    if (!ReplaceLineHead(rec->line, rec->text2, rec->text2Length, rec->text, rec->textLength))
        return 0;
    MoveCaretToPos(GetActiveEditPane(), (int)rec->textLength + 1, (int)rec->line, 0);
    return 1;
}

/* ---- Dispatch ---- */

int ReplayUndoRecord(const UNDO_RECORD *rec)
{
    switch (rec->kind) {
    case UNDO_CHARINPUT:  return UndoCharInput(rec);
    case UNDO_CHARDELETE: return UndoCharDelete(rec);
    case UNDO_AUTOINDENT: return UndoAutoIndent(rec);
    case UNDO_BLOCKDELETE: return UndoBlockDelete(rec->start, 1);
    case UNDO_CNVSTART:
    case UNDO_CNVEND:     return RestoreStoredSelection(rec);
    case UNDO_TABINSERT:  return ReplayLineRange(rec, 0);
    case UNDO_BLANKDELETE: return ReplayLineRange(rec, 1);
    default:              return ReplayUndoLines(rec);
    }
}

int ReplayRedoRecord(const UNDO_RECORD *rec)
{
    switch (rec->kind) {
    case UNDO_CHARINPUT:  return RedoCharInput(rec);
    case UNDO_CHARDELETE: return RedoCharDelete(rec);
    case UNDO_AUTOINDENT: return RedoAutoIndent(rec);
    case UNDO_BLOCKDELETE: return CheckBlockRedo(rec->start, NULL) && RedoBlockDelete(rec->start);
    case UNDO_CNVSTART:
    case UNDO_CNVEND:     return RestoreStoredSelection(rec);
    case UNDO_TABINSERT:  return ReplayLineRange(rec, 1);
    case UNDO_BLANKDELETE: return ReplayLineRange(rec, 0);
    default:              return ReplayRedoLines(rec);
    }
}
