/* The character road of an edit pane: what a typed or inserted byte does
   at the caret. A lead byte waits for its trail byte, a line break may
   bring the indent of the line above, overwrite mode replaces the
   character at the caret. Writes the undo record of each typed character
   before the text store changes the line; never paints itself. */
#include "view.h"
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

/* What overwrite mode replaces at the caret: a pair, CR LF or one byte; 0
   in insert mode or beyond the line. */
static WORD GetOverwrittenChar(const LINEDATA_STRC *node, int column)
{
    WORD value = 0;
    if (g_insertMode || GetUndoCharAt(node->str, node->length, (DWORD)column - 1, &value) == 0)
        return 0;
    return value;
}

static void FinishTyping(int typed, int held)
{
    AppData.noUpdate = held;
    if (typed && !held)
        UpdateEditAndLineNum();
}

/* The typed character's record, then what it overwrites taken away, with
   repainting deferred. Returns the caller's repaint state to put back. */
static int BeginTypedChar(HWND window, WORD value, WORD overwritten)
{
    PANECARET *caret = &g_paneCaret[ActivePane];
    EntryUndoCharInput(value, overwritten, overwritten ? 1 : 0, (WORD)caret->column, (DWORD)caret->line, 0, 0);
    int held = AppData.noUpdate;
    AppData.noUpdate = 1;
    if (overwritten)
        DeleteCaretChar(window, 0, 1);
    return held;
}

/* One character of one or two bytes typed at the caret. */
static int TypeChar(HWND window, const BYTE *bytes, int n, int typed)
{
    LINEDATA_STRC *node = g_curLine;
    PANECARET *caret = &g_paneCaret[ActivePane];
    if (node == NULL || !CheckInsertLineSize(window, node, !g_insertMode, n, 1))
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

static int TypeLineBreak(HWND window, int typed)
{
    LINEDATA_STRC *node = g_curLine;
    PANECARET *caret = &g_paneCaret[ActivePane];
    if (node == NULL)
        return 0;
    if (!g_insertMode && IsAtLineEnd(node, caret->column))
        return StepOverLineEnd();
    WORD overwritten = GetOverwrittenChar(node, caret->column);
    if (caret->column + 1 > QN_MAX_LINE_LENGTH && (overwritten == 0 || overwritten < 0x100)) {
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
    return TypeChar(window, &ch, 1, typed);
}

int InputCharToEdit(HWND window, BYTE ch, int typed)
{
    if (AppData.readOnly)
        return 0;
    /* a selection is dropped, not replaced: the text stays as it is */
    CancelSelectDeferred(ActivePane);
    switch (ch) {
    case '\b':
        s_leadPending = 0;
        return DeleteBackChar(window, !typed) == 1;
    case '\r':
        s_leadPending = 0;
        return TypeLineBreak(window, typed);
    default:
        return TypeByte(window, ch, typed);
    }
}
