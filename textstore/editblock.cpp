/* Block indent: TAB and Backspace typed while whole lines are selected put
   a TAB at the start of every selected line or take the blank or TAB that
   all of them begin with. Writes the lines through the character editing
   of the caret, the undo record of the block, the caret and the active
   selection (DrawColor.select, kept active and shifted with its text).
   Undo and redo replay the same walk over the lines. Never paints itself:
   the panes are asked to repaint once the walk is over. */
#include <stdio.h>
#include "textstore.h"
#include "undo.h"
#include "select_local.h"
#include "shell.h"
#include "view.h"

static const char kTabTooManyLines[] = "選択範囲が広すぎます。\r\nTABコード挿入可能行数は最大 %d 行です。";
static const char kTabLineFull[] = "１行のデータサイズが %d に達している行があります。\r\nTABコードを挿入できません。";
static const char kBlankTooManyLines[] = "選択範囲が広すぎます。\r\n空白文字削除が可能な行数は最大 %d 行です。";
static const char kBlankNotBlank[] = "削除対象文字に空白文字以外の文字が含まれています。";
static const char kBlankNotSame[] = "削除対象文字に異なる文字が含まれています。削除できません。";

#define QN_MAX_INDENT_LINES 400   /* selected lines one TAB or Backspace may change */
#define QN_INDENT_MESSAGE_SIZE 256

/* A refusal box whose text names one number. */
static int RefuseBlock(const char *format, int number, UINT type)
{
    char text[QN_INDENT_MESSAGE_SIZE];
    int n = _snprintf(text, sizeof(text), format, number);
    if (n < 0 || n >= (int)sizeof(text))
        text[sizeof(text) - 1] = 0;
    ShowMessageBox(text, QN_CAPTION, type);
    return 0;
}

static int RefuseBlockStatus(const char *text)
{
    SetStatusText(text, 1);
    BeepRefusal();
    return 0;
}

int CheckLineStarts(DWORD first, DWORD last, BYTE byte, int insert)
{
    for (DWORD line = first; line <= last; line++) {
        const BYTE *text;
        WORD length;
        if (!GetSelectLineText(line, &text, &length))
            return 0;
        if (insert ? length + 1 > QN_MAX_LINE_LENGTH : length == 0 || text[0] != byte)
            return 0;
    }
    return 1;
}

static int ChangeLineStart(HWND pane, DWORD line, BYTE byte, int insert)
{
    if (!MoveCaretToPos(pane, 1, (int)line, 0) || g_curLine == NULL)
        return 0;
    return insert ? InsertCaretChar(pane, byte, QN_CHAR_SINGLE) == 1 : DeleteCaretChar(pane, 0, 1) == 1;
}

/* A line that cannot be changed (no buffer for it, its record lost) turns
   the lines already changed back, so that no record is written for half a
   block and a replay that stops leaves the text as its record found it. */
int WalkLineStarts(DWORD first, DWORD last, BYTE byte, int insert)
{
    HWND pane = GetActiveEditPane();
    int held = AppData.noUpdate, modified = AppData.modified;
    AppData.noUpdate = 1;
    BeginTmpOffsetBlock();
    DWORD line = first;
    while (line <= last && ChangeLineStart(pane, line, byte, insert))
        line++;
    int done = line > last;
    while (!done && line > first)
        ChangeLineStart(pane, --line, byte, !insert);
    if (!done)
        AppData.modified = modified;
    EndTmpOffsetBlock();
    AppData.noUpdate = held;
    return done;
}

/* A column moved with the byte at its line's start: a column at the start
   keeps standing there when a byte goes in, none goes below the start. */
static int ShiftColumn(int column, int by)
{
    if (by > 0)
        return column == 0 ? 0 : column + by;
    return column + by < 0 ? 0 : column + by;
}

void ShiftIndentedSelect(SELECTDATA *selection, int by)
{
    SELECTDATA o;
    GetOrderSelectData(&o, selection);
    int reversed = o.startLine != selection->startLine || o.startCol != selection->startCol;
    short *first = reversed ? &selection->endCol : &selection->startCol;
    short *last = reversed ? &selection->startCol : &selection->endCol;
    *first = (short)ShiftColumn(*first, by);
    *last = (short)(by > 0 ? *last + by : ShiftColumn(*last, by));
    LINEDATA_STRC *node = NULL;
    selection->startOffset = GetLineTmpCacheOffset(selection->startLine, &node);
    selection->startLineLen = (WORD)GetLineLength(selection->startLine);
    selection->endOffset = GetLineTmpCacheOffset(selection->endLine, &node);
    selection->endLineLen = (WORD)GetLineLength(selection->endLine);
}

/* The caret stays before the character it stood before; one at a line's
   start stays there. */
static void RestoreBlockCaret(int column, int line, const SELECTDATA *ordered, int by)
{
    if ((DWORD)line >= ordered->startLine && (DWORD)line <= ordered->endLine && column > 1)
        column += by;
    MoveCaretToPos(GetActiveEditPane(), column, line, 0);
}

/* The walk over the ordered selection's lines, recorded once it is done,
   with the caret put back, the selection shifted with the text and every
   pane repainted. */
static int ChangeLineStarts(SELECTDATA *selection, const SELECTDATA *ordered, BYTE byte, int insert)
{
    PANECARET *caret = &g_paneCaret[ActivePane];
    int column = caret->column, line = caret->line, by = insert ? 1 : -1;
    int done = WalkLineStarts(ordered->startLine, ordered->endLine, byte, insert);
    if (done) {
        if (insert)
            EntryUndoTabInsert(ordered);
        else
            EntryUndoBlankDelete(ordered, byte);
        AppData.modified = 1;
        ShowModifiedState();
        ShiftIndentedSelect(selection, by);
    }
    RestoreBlockCaret(column, line, ordered, done ? by : 0);
    RefreshCaretShape();
    InvalidateEditPanes();
    if (!AppData.noUpdate)
        UpdateEditAndLineNum();
    return done;
}

/* The selection in text order, when it names lines of an editable
   document. */
static int OrderBlockSelect(const SELECTDATA *selection, SELECTDATA *ordered)
{
    GetOrderSelectData(ordered, selection);
    return !AppData.readOnly && CheckSelectActive(selection) && ordered->startLine >= 1 &&
           ordered->endLine <= AppData.lineCount;
}

int InsertSelectLineTab(SELECTDATA *selection)
{
    SELECTDATA s;
    if (!OrderBlockSelect(selection, &s))
        return -1;
    if (s.endLine - s.startLine + 1 > QN_MAX_INDENT_LINES)
        return RefuseBlock(kTabTooManyLines, QN_MAX_INDENT_LINES, MB_ICONERROR | MB_TOPMOST);
    if (!CheckLineStarts(s.startLine, s.endLine, '\t', 1))
        return RefuseBlock(kTabLineFull, QN_MAX_LINE_LENGTH, MB_ICONERROR | MB_TOPMOST);
    return ChangeLineStarts(selection, &s, '\t', 1);
}

int DeleteSelectLineIndent(SELECTDATA *selection)
{
    SELECTDATA s;
    const BYTE *text;
    WORD length;
    if (!OrderBlockSelect(selection, &s))
        return -1;
    if (s.endLine - s.startLine + 1 > QN_MAX_INDENT_LINES)
        return RefuseBlock(kBlankTooManyLines, QN_MAX_INDENT_LINES, MB_ICONERROR);
    if (!GetSelectLineText(s.startLine, &text, &length) || length == 0 || (text[0] != ' ' && text[0] != '\t'))
        return RefuseBlockStatus(kBlankNotBlank);
    BYTE blank = text[0];
    if (!CheckLineStarts(s.startLine, s.endLine, blank, 0))
        return RefuseBlockStatus(kBlankNotSame);
    return ChangeLineStarts(selection, &s, blank, 0);
}
