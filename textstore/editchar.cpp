/* Character editing at the caret: a byte or a pair in, the character at or
   before the caret out, a line break typed or deleted, the indent after
   Enter, the length limits and IME strings. Writes the caret line's node,
   PANECARET and APPDATA.modified; writes the undo records of deletions and
   indents (typing's own record is the character road's). Asks the panes
   to repaint as little as the carried comment state allows; never paints. */
#include <string.h>
#include "textstore.h"
#include "undo.h"
#include "select.h"
#include "qlntetc.h"
#include "settings.h"
#include "shell.h"
#include "view.h"

static const char kLineTooLong[] = "1行の文字数が制限値を超えてしまいます。";
static const char kJoinTooLong[] = "1行の文字数が制限値を超えてしまいデリートできません。";
static const char kIndentTooLong[] =
    "ｵｰﾄｲﾝﾃﾞﾝﾄ処理実行時に１行当たりの文字数が制限値を超えてしまい正しく実行されませんでした。";

#define QN_MAX_JOIN_LENGTH (QN_MAX_LINE_LENGTH + 2)  /* two lines, the CR LF between them dropped */
#define QN_KEY_DELETE 46
#define QN_KEY_BACK   8

/* The end-of-line state before a byte or a line break went in, for the
   byte that completes it. */
static WORD s_stateBefore;

static PANECARET *ActiveCaret(void)
{
    return &g_paneCaret[ActivePane];
}

void MarkDocumentModified(void)
{
    AppData.modified = 1;
    ShowModifiedState();
}

void RefuseEdit(const char *text)
{
    SetStatusText(text, 1);
    BeepRefusal();
}

void RefuseLineLength(void)
{
    RefuseEdit(kLineTooLong);
}

void RefuseJoinLength(void)
{
    RefuseEdit(kJoinTooLong);
}

static int IsLinePair(const LINEDATA_STRC *node, int at)
{
    return at + 1 < node->length && (CharFlagTable[node->str[at]] & QN_CF_LEAD) &&
           (CharFlagTable[node->str[at + 1]] & QN_CF_TRAIL);
}

/* 1 when the caret stands on the CR of the CR LF that ends a line other
   than the last. */
static int IsAtLineBreak(const LINEDATA_STRC *node, int at)
{
    return at == node->length - 2 && node->str[at] == '\r' && node->str[at + 1] == '\n' &&
           node->lineNo < AppData.lineCount;
}

static int IsEmptyLine(const LINEDATA_STRC *node)
{
    return node->length == 0 || (node->length == 2 && node->str[0] == '\r');
}

/* The repaint rule of a change inside one line: the same state at its end
   repaints the line, a changed one every line from it down. */
void RepaintEditedLine(const LINEDATA_STRC *node, WORD before)
{
    if (GetLineEndSurround(node) == before) {
        InvalidateBothPanes(node->lineNo, 0);
        return;
    }
    UpdateTmpOffsetSurround(node->lineNo);
    InvalidateBothPanes(node->lineNo, 1);
}

/* After a join every line from the joined one down moves; the saved states
   are brought up to date unless the join cannot have changed what is
   carried on. */
static void RepaintJoinedLine(const LINEDATA_STRC *joined, WORD nextBefore, int eitherEmpty)
{
    if (!eitherEmpty && GetLineEndSurround(joined) != nextBefore)
        UpdateTmpOffsetSurround(joined->lineNo);
    InvalidateBothPanes(joined->lineNo, 1);
}

/* The line next to the caret line (direction 1 below, -1 above) as a node,
   the window moved around the caret line when it lacks that line. */
static LINEDATA_STRC *HoldNeighbourLine(int direction)
{
    LINEDATA_STRC *node = direction > 0 ? g_curLine->next : g_curLine->prev;
    if (node != NULL)
        return node;
    DWORD line = g_curLine->lineNo, half = QN_LINE_WINDOW_SIZE / 2;
    MoveLineWindow(ActivePane, line > half ? line - half : 1);
    UpdateCaretPos();
    if (g_curLine == NULL)
        return NULL;
    return direction > 0 ? g_curLine->next : g_curLine->prev;
}

/* In a split view the other pane's top line follows lines inserted
   (delta > 0) or removed above it, so its text stands still. */
static void KeepOtherPaneStill(int delta)
{
    int other = 1 - ActivePane;
    SettingData.paneView[other].topLine += delta;
    HWND window = GetEditPaneWindow(other);
    if (window != NULL)
        ScrollPaneLines(window, 0);
}

/* ---- Inserting ---- */

/* The CR LF just completed: the line is cut behind it and the caret goes to
   the new line's start. */
static int SplitAtCaret(LINEDATA_STRC *node, int at)
{
    int otherMoves = DivideOneLine(node, at + 2, NULL, NULL, 0, 0);
    if (otherMoves < 0) {
        DeleteLineStr(node, at - 1, at);
        return 0;
    }
    if (otherMoves)
        KeepOtherPaneStill(1);
    MoveCaretByArrow(VK_RIGHT, 0);
    if (GetLineEndSurround(node->next) == s_stateBefore) {
        InvalidateBothPanes(node->lineNo, 1);
        return 1;
    }
    UpdateTmpOffsetSurround(node->next->lineNo);
    InvalidateBothPanes(node->next->lineNo, 1);
    return 1;
}

/* A line never passes the limit, not even for a moment: the records it is
   written back to hold no more. A lead byte takes its trail byte's room, a
   line break keeps only the bytes before it on the line. */
static int CheckCaretCharFits(const LINEDATA_STRC *node, int at, int kind)
{
    switch (kind) {
    case QN_CHAR_CR:     return at + 2 <= QN_MAX_LINE_LENGTH;
    case QN_CHAR_LEAD:   return node->length + 2 <= QN_MAX_LINE_LENGTH;
    case QN_CHAR_SINGLE: return node->length + 1 <= QN_MAX_LINE_LENGTH;
    default:             return 1;
    }
}

int InsertCaretChar(HWND pane, BYTE byte, int kind)
{
    (void)pane;  /* the caret is the active pane's */
    LINEDATA_STRC *node = g_curLine;
    PANECARET *caret = ActiveCaret();
    if (node == NULL)
        return 0;
    if (kind == QN_CHAR_SINGLE && !(CharFlagTable[byte] & QN_CF_PRINTABLE))
        return -1;
    int at = caret->column - 1;
    if (at > node->length)
        return 0;
    if (!CheckCaretCharFits(node, at, kind)) {
        RefuseLineLength();
        return 0;
    }
    if (kind == QN_CHAR_SINGLE || kind == QN_CHAR_LEAD || kind == QN_CHAR_CR)
        s_stateBefore = GetLineEndSurround(node);
    if (!InsertLineStr(node, &byte, 1, at))
        return 0;
    MarkDocumentModified();
    switch (kind) {
    case QN_CHAR_SINGLE:
        MoveCaretByArrow(VK_RIGHT, 0);
        RepaintEditedLine(node, s_stateBefore);
        return 1;
    case QN_CHAR_TRAIL:
        caret->column--;
        MoveCaretByArrow(VK_RIGHT, 0);
        RepaintEditedLine(node, s_stateBefore);
        return 1;
    case QN_CHAR_LF:
        return SplitAtCaret(node, at);
    default:
        caret->column++;
        return 1;
    }
}

/* The bytes of the selected lines that stay beside a text put in place of
   the selection: before its start, behind its end, and the next line when
   it ends on a line break. -1 when a line cannot be had. */
static int GetSelectionKeptLength(void)
{
    SELECTDATA s;
    GetOrderSelectData(&s, &DrawColor.select);
    int endLength = GetLineLength(s.endLine);
    if (endLength < 0 || s.startCol < 0 || s.endCol < 0)
        return -1;
    int kept = s.startCol + endLength - s.endCol - 1;
    if (s.endCol == endLength - 1 && s.endLine < AppData.lineCount) {
        int next = GetLineLength(s.endLine + 1);
        kept = next < 0 ? -1 : kept + next;
    }
    return kept;
}

int CheckInsertLineSize(HWND pane, LINEDATA_STRC *node, int overwrite, int unitBytes, int count)
{
    (void)pane;
    int bytes = unitBytes * count, length = node->length, at = ActiveCaret()->column - 1;
    int fits = length + bytes <= QN_MAX_LINE_LENGTH;
    if (!overwrite && (DrawColor.select.flags & SELECT_ACTIVE)) {
        int kept = GetSelectionKeptLength();
        fits = kept >= 0 && kept + bytes <= QN_MAX_LINE_LENGTH;
    } else if (overwrite && at < length) {
        if (IsAtLineBreak(node, at)) {
            LINEDATA_STRC *next = HoldNeighbourLine(1);
            int replaced = count == 1 ? 2 : (unitBytes == 1 ? 3 : 4);
            fits = next != NULL && length + next->length + bytes - replaced <= QN_MAX_LINE_LENGTH;
        } else {
            fits = IsLinePair(node, at) || length + bytes - 1 <= QN_MAX_LINE_LENGTH;
        }
    }
    if (!fits)
        RefuseLineLength();
    return fits;
}

/* ---- Deleting ---- */

/* The caret line's break removed: the next line joins it. */
static int JoinNextLine(LINEDATA_STRC *node, LINEDATA_STRC *next)
{
    WORD nextBefore = GetLineEndSurround(next);
    int eitherEmpty = IsEmptyLine(node) || IsEmptyLine(next);
    int otherMoves = AppData.splitMode && next->lineNo < (DWORD)SettingData.paneView[1 - ActivePane].topLine;
    MarkDocumentModified();
    LINEDATA_STRC *joined = JoinPrevLine(next);
    if (joined == NULL)
        return 0;
    if (otherMoves)
        KeepOtherPaneStill(-1);
    RepaintJoinedLine(joined, nextBefore, eitherEmpty);
    UpdateCaretPos();
    return 1;
}

int DeleteCaretChar(HWND pane, int writeUndo, int overwrite)
{
    (void)pane;
    LINEDATA_STRC *node = g_curLine;
    PANECARET *caret = ActiveCaret();
    if (node == NULL || AppData.readOnly)
        return -1;
    int at = caret->column - 1;
    if (at >= node->length || (at == node->length - 1 && node->str[at] == '\n'))
        return -1;
    ClearKakkoHighlight(1);  /* the pair's columns move with the text */
    LINEDATA_STRC *next = NULL;
    if (IsAtLineBreak(node, at)) {
        next = HoldNeighbourLine(1);
        node = g_curLine;
        if (next == NULL)
            return 0;
        if (!overwrite && node->length + next->length > QN_MAX_JOIN_LENGTH) {
            RefuseJoinLength();
            return 0;
        }
    }
    if (writeUndo)
        EntryUndoCharDelete(QN_KEY_DELETE, (WORD)caret->column, node);
    int done = 1;
    if (next != NULL) {
        done = JoinNextLine(node, next);
    } else {
        WORD before = GetLineEndSurround(node);
        DeleteLineStr(node, at, at + (IsLinePair(node, at) ? 1 : 0));
        MarkDocumentModified();
        RepaintEditedLine(node, before);
        UpdateCaretPos();
    }
    RefreshCaretShape();
    return done;
}

/* Backspace at column 1: the caret goes onto the line end above, which is
   recorded as the deleted character, and the lines are joined there. */
static int DeleteBackLineBreak(void)
{
    LINEDATA_STRC *node = g_curLine;
    MoveCaretByArrow(VK_LEFT, 0);
    LINEDATA_STRC *above = g_curLine;
    if (above == NULL || above->next != node)
        return 0;
    EntryUndoCharDelete(QN_KEY_BACK, (WORD)ActiveCaret()->column, above);
    return JoinNextLine(above, node);
}

/* A caret the deletion left before the visible text brings the text back
   sideways until some characters stand before it, never beyond the line's
   start. */
static void ScrollBackToCaret(void)
{
    HWND pane = GetActiveEditPane();
    int half = GetHalfCharWidth(), hScroll = SettingData.paneView[ActivePane].hScroll;
    int x = ActiveCaret()->caretX;
    if (pane == NULL || half <= 0 || x >= hScroll)
        return;
    HScrollColumns(pane, -((hScroll - x + half - 1) / half + GetSideMarginChars(pane)));
}

static int DeleteBackCharInLine(void)
{
    LINEDATA_STRC *node = g_curLine;
    PANECARET *caret = ActiveCaret();
    int before = caret->column - 2;
    int n = before > 0 && CheckSiftJisCode(node->str, before) == 0 ? 2 : 1;
    caret->column -= n;
    EntryUndoCharDelete(QN_KEY_BACK, (WORD)caret->column, node);
    WORD state = GetLineEndSurround(node);
    DeleteLineStr(node, caret->column - 1, caret->column - 2 + n);
    MarkDocumentModified();
    RepaintEditedLine(node, state);
    UpdateCaretPos();
    ScrollBackToCaret();
    return 1;
}

int DeleteBackChar(HWND pane, int fromInputSupport)
{
    (void)pane;              /* the caret is the active pane's */
    (void)fromInputSupport;  /* the completion list deleting its own word: the word it shows is its own */
    PANECARET *caret = ActiveCaret();
    if (g_curLine == NULL || (caret->column == 1 && caret->line == 1))
        return -1;
    ClearKakkoHighlight(1);
    if (caret->column == 1) {
        LINEDATA_STRC *above = HoldNeighbourLine(-1);
        if (above == NULL)
            return 0;
        if (above->length + g_curLine->length > QN_MAX_JOIN_LENGTH) {
            RefuseJoinLength();
            return 0;
        }
    }
    int held = AppData.noUpdate;
    AppData.noUpdate = 1;
    int done = caret->column == 1 ? DeleteBackLineBreak() : DeleteBackCharInLine();
    AppData.noUpdate = held;
    if (!held)
        UpdateEditAndLineNum();
    return done;
}

/* ---- Indent ---- */

static int CountIndent(const LINEDATA_STRC *node)
{
    int n = 0;
    while (n < node->length && (node->str[n] == ' ' || node->str[n] == '\t'))
        n++;
    return n;
}

int SetAutoIndent(int fromEnter)
{
    if (g_curLine == NULL || g_curLine->lineNo == 1)
        return -1;
    LINEDATA_STRC *above = HoldNeighbourLine(-1);
    LINEDATA_STRC *node = g_curLine;
    if (above == NULL)
        return -1;
    int n = CountIndent(above), i = CountIndent(node);
    if (n > i && node->length - i + n > QN_MAX_LINE_LENGTH) {
        RefuseEdit(kIndentTooLong);
        n = QN_MAX_LINE_LENGTH - (node->length - i);
    }
    if (n == 0 && i == 0)
        return -1;
    /* the indent goes in behind the old blanks first, so that a line that
       cannot grow is left as it was and unrecorded */
    if (n > 0 && !InsertLineStr(node, above->str, n, i))
        return 0;
    EntryUndoAutoIndent(above->str, (WORD)n, (WORD)i, fromEnter, node);
    DeleteLineStr(node, 0, i - 1);
    MarkDocumentModified();
    MoveCaretToPos(GetActiveEditPane(), n + 1, (int)node->lineNo, 0);
    InvalidateBothPanes(node->lineNo, 0);
    return 1;
}

/* ---- IME strings ---- */

/* The string as one paste: the lines it makes, a line break in it and a
   selection it replaces are handled as for the clipboard's text. */
static int PasteImeText(const BYTE *text, int length)
{
    char *copy = (char *)HeapAlloc(GetProcessHeap(), 0, (SIZE_T)length + 1);
    if (copy == NULL)
        return 0;
    memcpy(copy, text, (size_t)length);
    copy[length] = 0;
    int done = PasteStr(copy, 1);
    HeapFree(GetProcessHeap(), 0, copy);
    if (!done)
        return 0;
    DWORD line = (DWORD)ActiveCaret()->line;
    MoveCaretBehindText(line, ActiveCaret()->column - 1, &PasteMeasure);
    InvalidateBothPanes(line, 1);
    MarkDocumentModified();
    return 1;
}

int InsertImeStr(HWND pane, const BYTE *text, int length)
{
    if (text == NULL || length <= 0 || AppData.readOnly)
        return 0;
    const BYTE *nul = (const BYTE *)memchr(text, 0, (size_t)length);
    if (nul != NULL)
        length = (int)(nul - text);
    if (length > 2 && g_insertMode && PasteImeText(text, length))
        return length;
    if (length > 1)
        EntryUndoGroupStart();
    int taken = 0;
    while (taken < length && InputCharToEdit(pane, text[taken], 0))
        taken++;
    if (length > 1)
        EntryUndoGroupEnd();
    UpdateEditAndLineNum();
    return taken;
}
