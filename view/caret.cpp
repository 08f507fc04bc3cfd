/* The caret of each pane as editing sees it: PANECARET's line and column
   kept legal for the line they name, g_curLine, and moving the caret by
   character or line. The pane's line window follows the caret line until
   the panes scroll by rows of their own. Never changes the text. */
#include "view.h"
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"

PANECARET g_paneCaret[QN_PANE_COUNT];
LINEDATA_STRC *g_curLine;

static int PaneOfWindow(HWND window)
{
    return window != NULL && window == AppData.hwndEdit2 ? 1 : 0;
}

LINEDATA_STRC *GetWindowLineData(int pane, DWORD line)
{
    const LINEDATA_STRC *first = MemData.lineWindow[pane][0];
    if (first == NULL || line < first->lineNo || line - first->lineNo >= QN_LINE_WINDOW_SIZE)
        return NULL;
    LINEDATA_STRC *node = MemData.lineWindow[pane][line - first->lineNo];
    return node != NULL && node->lineNo == line ? node : NULL;
}

/* The window is placed with the line in its middle, so that the lines
   around it that an edit reaches (joins, indents) are loaded too. */
static LINEDATA_STRC *HoldLineInWindow(int pane, DWORD line)
{
    LINEDATA_STRC *node = GetWindowLineData(pane, line);
    if (node != NULL)
        return node;
    DWORD half = QN_LINE_WINDOW_SIZE / 2;
    MoveLineWindow(pane, line > half ? line - half : 1);
    return GetWindowLineData(pane, line);
}

/* Bytes before the line end: a line ending in CR LF keeps its caret off the LF. */
static int GetLineBodyLength(const LINEDATA_STRC *node)
{
    int n = node->length;
    return n >= 2 && node->str[n - 1] == '\n' && node->str[n - 2] == '\r' ? n - 2 : n;
}

static int CheckSecondByte(const LINEDATA_STRC *node, int index)
{
    return index > 0 && index < node->length && CheckSiftJisCode(node->str, index) == 0;
}

static void SetCaretChar(PANECARET *caret, const LINEDATA_STRC *node)
{
    int at = caret->column - 1;
    caret->caretChar[0] = 0x1A;
    caret->caretChar[1] = 0;
    caret->atLineEnd = at >= GetLineBodyLength(node) && at < node->length;
    if (at >= node->length)
        return;
    caret->caretChar[0] = node->str[at];
    if (at + 1 < node->length && (caret->atLineEnd || CheckSiftJisCode(node->str, at) == 2))
        caret->caretChar[1] = node->str[at + 1];
}

void UpdateCaretPos(void)
{
    PANECARET *caret = &g_paneCaret[ActivePane];
    if (caret->line > (int)AppData.lineCount)
        caret->line = (int)AppData.lineCount;
    if (caret->line < 1)
        caret->line = 1;
    g_curLine = GetWindowLineData(ActivePane, (DWORD)caret->line);
    if (g_curLine == NULL)
        return;
    int body = GetLineBodyLength(g_curLine);
    if (caret->column - 1 > body)
        caret->column = body + 1;
    if (CheckSecondByte(g_curLine, caret->column - 1))
        caret->column--;
    SetCaretChar(caret, g_curLine);
}

int MoveCaretToPos(HWND window, int column, int line, int extraWidth)
{
    (void)extraWidth;  /* how far beyond the caret must be visible: the pane's sideways scroll */
    int pane = PaneOfWindow(window);
    if (line > (int)AppData.lineCount)
        line = (int)AppData.lineCount;
    if (line < 1)
        line = 1;
    if (column > QN_MAX_CARET_COLUMN)
        column = QN_MAX_CARET_COLUMN;
    if (column < 1)
        column = 1;
    g_paneCaret[pane].column = column;
    g_paneCaret[pane].line = line;
    HoldLineInWindow(pane, (DWORD)line);
    if (pane == ActivePane)
        UpdateCaretPos();
    return GetWindowLineData(pane, (DWORD)line) != NULL;
}

/* The caret one character on: over a pair whole, from the line end to the
   next line's start. */
static void StepCaretRight(PANECARET *caret, const LINEDATA_STRC *node)
{
    int at = caret->column - 1;
    if (at >= GetLineBodyLength(node)) {
        if (caret->line < (int)AppData.lineCount) {
            caret->line++;
            caret->column = 1;
        }
        return;
    }
    caret->column += at + 1 < node->length && CheckSiftJisCode(node->str, at) == 2 ? 2 : 1;
}

static void StepCaretLeft(PANECARET *caret, const LINEDATA_STRC *node)
{
    if (caret->column > 1) {
        caret->column -= CheckSecondByte(node, caret->column - 2) ? 2 : 1;
        return;
    }
    if (caret->line > 1) {
        caret->line--;
        caret->column = QN_MAX_CARET_COLUMN;  /* the line end of the line above */
    }
}

int MoveCaretByArrow(int key, int fromKeyboard)
{
    (void)fromKeyboard;  /* the keyboard's moves also keep the goal column */
    PANECARET *caret = &g_paneCaret[ActivePane];
    if (g_curLine == NULL)
        return 0;
    switch (key) {
    case VK_RIGHT: StepCaretRight(caret, g_curLine); break;
    case VK_LEFT:  StepCaretLeft(caret, g_curLine); break;
    case VK_UP:    caret->line--; break;
    case VK_DOWN:  caret->line++; break;
    default:       return 0;
    }
    MoveCaretToPos(GetActiveEditPane(), caret->column, caret->line, 0);
    return 0;
}
