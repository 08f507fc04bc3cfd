/* The character road of an edit pane: what a typed or inserted byte does
   at the caret. A lead byte waits for its trail byte, a line break may
   bring the indent of the line above, overwrite mode replaces the
   character at the caret, a selection is replaced by what is typed (TAB
   and Backspace over whole lines indent and unindent them instead).
   Writes the undo record of each typed character before the text store
   changes the line; never paints itself. */
#include "view.h"
#include "timers.h"
#include "textstore.h"
#include "undo.h"
#include "select.h"
#include "settings.h"
#include "shell.h"

int g_insertMode = 1;

static int  s_leadPending;   /* a lead byte waits for its trail byte */
static BYTE s_pendingLead;

static const char kBreakTooLong[] = "１行の文字数が制限値を超えてしまい移動できません。";

#define QN_CRLF_CHAR 0x0A0D
#define QN_KEY_ESCAPE 27

/* The active selection that typing replaces, its ends made legal first. */
static int HasTypedOverSelection(void)
{
    return (DrawColor.select.flags & SELECT_ACTIVE) && TidySelectEnds();
}

/* What overwrite mode replaces at the caret: a pair, CR LF or one byte; 0
   in insert mode, beyond the line, or over a selection (which goes whole). */
static WORD GetOverwrittenChar(const LINEDATA_STRC *node, int column)
{
    WORD value = 0;
    if (g_insertMode || HasTypedOverSelection() ||
        GetUndoCharAt(node->str, node->length, (DWORD)column - 1, &value) == 0)
        return 0;
    return value;
}

static void FinishTyping(int typed, int held)
{
    AppData.noUpdate = held;
    if (typed && !held)
        UpdateEditAndLineNum();
}

/* The typed character's record, with the selection it replaces embedded,
   then the selection or what is overwritten taken away, with repainting
   deferred. Returns the caller's repaint state to put back. */
static int BeginTypedChar(HWND window, WORD value, WORD overwritten)
{
    PANECARET *caret = &g_paneCaret[ActivePane];
    DWORD lines, bytes;
    SELECTDATA s;
    WORD column = (WORD)caret->column;
    DWORD line = (DWORD)caret->line;
    MeasureSelectBlock(&lines, &bytes);
    if (lines) {
        GetOrderSelectData(&s, &DrawColor.select);
        column = (WORD)(s.startCol + 1);
        line = s.startLine;
    }
    if (EntryUndoCharInput(value, overwritten, overwritten ? 1 : 0, column, line, lines, bytes) && lines)
        FinishSelectBlock();
    int held = AppData.noUpdate;
    AppData.noUpdate = 1;
    if (lines)
        DeleteSelectArea(1, 1);
    else if (overwritten)
        DeleteCaretChar(window, 0, 1);
    return held;
}

/* One character of one or two bytes typed at the caret. */
static int TypeChar(HWND window, const BYTE *bytes, int n, int typed)
{
    LINEDATA_STRC *node = g_curLine;
    PANECARET *caret = &g_paneCaret[ActivePane];
    int overSelection = HasTypedOverSelection();
    if (node == NULL || !CheckInsertLineSize(window, node, !g_insertMode && !overSelection, n, 1))
        return 0;
    WORD value = n == 2 ? (WORD)(bytes[0] | bytes[1] << 8) : bytes[0];
    int held = BeginTypedChar(window, value, GetOverwrittenChar(node, caret->column));
    int done = n == 2 ? InsertCaretChar(window, bytes[0], QN_CHAR_LEAD) == 1 &&
                            InsertCaretChar(window, bytes[1], QN_CHAR_TRAIL) == 1
                      : InsertCaretChar(window, bytes[0], QN_CHAR_SINGLE) == 1;
    FinishTyping(typed, held);
    return done;
}

static int IsAtLineEnd(const LINEDATA_STRC *node, int column)
{
    int at = column - 1;
    return at == node->length - 2 && node->str[at] == '\r' && node->lineNo < AppData.lineCount;
}

/* Overwrite mode at a line end only steps onto the next line; its indent
   is all that may change there. */
static int StepOverLineEnd(void)
{
    MoveCaretByArrow(VK_RIGHT, 0);
    if (SettingData.autoIndent)
        SetAutoIndent(0);
    return 1;
}

/* A line break may not leave more than the limit before it: the caret's
   column in insert mode, the selection's start over a selection. */
static int CheckBreakFits(int column, WORD overwritten)
{
    SELECTDATA s;
    if (HasTypedOverSelection()) {
        GetOrderSelectData(&s, &DrawColor.select);
        return s.startCol <= QN_MAX_LINE_LENGTH - 2;
    }
    return column + 1 <= QN_MAX_LINE_LENGTH || (overwritten != 0 && overwritten >= 0x100);
}

static int TypeLineBreak(HWND window, int typed)
{
    LINEDATA_STRC *node = g_curLine;
    PANECARET *caret = &g_paneCaret[ActivePane];
    if (node == NULL)
        return 0;
    if (!g_insertMode && !HasTypedOverSelection() && IsAtLineEnd(node, caret->column))
        return StepOverLineEnd();
    WORD overwritten = GetOverwrittenChar(node, caret->column);
    if (!CheckBreakFits(caret->column, overwritten)) {
        SetStatusText(kBreakTooLong, 1);
        BeepRefusal();
        return 0;
    }
    int group = SettingData.autoIndent && typed;
    if (group)
        EntryUndoGroupStart();
    int held = BeginTypedChar(window, QN_CRLF_CHAR, overwritten);
    int done = InsertCaretChar(window, '\r', QN_CHAR_CR) == 1 && InsertCaretChar(window, '\n', QN_CHAR_LF) == 1;
    AppData.noUpdate = held;
    if (done && SettingData.autoIndent)
        SetAutoIndent(1);
    if (group)
        EntryUndoGroupEnd();
    FinishTyping(typed, held);
    return done;
}

/* A byte that is neither a control character nor a line break. */
static int TypeByte(HWND window, BYTE ch, int typed)
{
    if (s_leadPending) {
        s_leadPending = 0;
        if (!(CharFlagTable[ch] & QN_CF_TRAIL))
            return 0;
        BYTE pair[2] = {s_pendingLead, ch};
        return TypeChar(window, pair, 2, typed);
    }
    if (CharFlagTable[ch] & QN_CF_LEAD) {
        s_leadPending = 1;
        s_pendingLead = ch;
        return 1;
    }
    if (!(CharFlagTable[ch] & QN_CF_PRINTABLE))
        return 0;
    if (!TypeChar(window, &ch, 1, typed))
        return 0;
    SetKakkoTimer(ch, 1);
    return 1;
}

/* TAB and Backspace typed over several selected lines, or one whole line,
   indent or unindent the block instead. */
static int IsBlockSelection(void)
{
    SELECTDATA s;
    if (!HasTypedOverSelection())
        return 0;
    GetOrderSelectData(&s, &DrawColor.select);
    if (s.startLine != s.endLine)
        return 1;
    /* every line but the last ends in CR LF */
    int length = GetLineLength(s.endLine);
    int body = s.endLine < AppData.lineCount ? length - 2 : length;
    return s.startCol == 0 && length > 0 && s.endCol >= body - 1;
}

static int TypeBackspace(HWND window, int typed)
{
    s_leadPending = 0;
    if (typed && IsBlockSelection())
        return DeleteSelectLineIndent(&DrawColor.select) == 1;
    if (HasTypedOverSelection())
        return DeleteSelectStr(0, 0) == 0;
    return DeleteBackChar(window, !typed) == 1;
}

int InputCharToEdit(HWND window, BYTE ch, int typed)
{
    if (AppData.readOnly)
        return 0;
    switch (ch) {
    case '\b':
        return TypeBackspace(window, typed);
    case '\r':
        s_leadPending = 0;
        return TypeLineBreak(window, typed);
    case QN_KEY_ESCAPE:
        s_leadPending = 0;
        return MoveCaretToSelectTop() == 1;
    case '\t':
        if (typed && !s_leadPending && IsBlockSelection())
            return InsertSelectLineTab(&DrawColor.select) == 1;
        return TypeByte(window, ch, typed);
    default:
        return TypeByte(window, ch, typed);
    }
}
