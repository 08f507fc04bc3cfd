/* The caret of each pane as editing sees it: PANECARET's line and column
   kept legal for the line they name, its pixel place, g_curLine and the
   central move that brings the caret into view. The panes' top lines and
   sideways scroll are written through the scrolling functions. Never
   changes the text. */
#include "view.h"
#include "textstore.h"
#include "qlntetc.h"
#include "select.h"
#include "settings.h"
#include "shell.h"

PANECARET g_paneCaret[QN_PANE_COUNT];
LINEDATA_STRC *g_curLine;

LINEDATA_STRC *GetWindowLineData(int pane, DWORD line)
{
    const LINEDATA_STRC *first = MemData.lineWindow[pane][0];
    if (first == NULL || line < first->lineNo || line - first->lineNo >= QN_LINE_WINDOW_SIZE)
        return NULL;
    LINEDATA_STRC *node = MemData.lineWindow[pane][line - first->lineNo];
    return node != NULL && node->lineNo == line ? node : NULL;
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

/* A column beyond the line lands on its line end, or on the last line (which
   has none) at the start of its last character; never below 1, never on a
   second byte. */
static void ClampCaretColumn(PANECARET *caret, const LINEDATA_STRC *node)
{
    int body = GetLineBodyLength(node);
    int hasEnd = body < node->length;
    if (caret->column - 1 > body) {
        if (hasEnd)
            caret->column = body + 1;
        else
            caret->column = body >= 2 && CheckSiftJisCode(node->str, body - 2) == 2 ? body - 1 : body;
    }
    if (caret->column < 1)
        caret->column = 1;
    if (CheckSecondByte(node, caret->column - 1))
        caret->column--;
}

void UpdateCaretPos(void)
{
    int pane = ActivePane;
    PANECARET *caret = &g_paneCaret[pane];
    if (caret->line > (int)AppData.lineCount)
        caret->line = (int)AppData.lineCount;
    if (caret->line < 1)
        caret->line = 1;
    const PANEVIEW *view = &SettingData.paneView[pane];
    caret->caretY = (caret->line - view->topLine) * GetRowHeight();
    g_curLine = GetWindowLineData(pane, (DWORD)caret->line);
    if (g_curLine != NULL) {
        ClampCaretColumn(caret, g_curLine);
        SetCaretChar(caret, g_curLine);
        caret->caretX = GetStrPixelWidth(g_curLine->str, caret->column - 1);
    }
    SetCaretPosAndIme(caret->caretX + GetTextLeft(pane) - view->hScroll, caret->caretY);
}

static void GetPaneClientRect(HWND window, RECT *rect)
{
    if (window == NULL || !GetClientRect(window, rect))
        SetRectEmpty(rect);
}

static int ClampTopLine(int line)
{
    if (line > (int)AppData.lineCount)
        line = (int)AppData.lineCount;
    return line < 1 ? 1 : line;
}

int KeepCaretLineVisible(HWND window, int pane, const RECT *rect, int refresh)
{
    PANEVIEW *view = &SettingData.paneView[pane];
    int row = GetRowHeight();
    int first = view->topLine + (row > 0 ? rect->top / row : 0);
    int rows = row > 0 ? (rect->bottom - rect->top) / row : 0;
    int line = g_paneCaret[pane].line;
    int visible = line >= first && line < first + rows;
    if (visible && !refresh)
        return 0;
    int top = visible ? view->topLine : ClampTopLine(line - rows / 2);
    int moved = !visible && (top != view->topLine || !refresh);
    view->topLine = top;
    ScrollPaneLines(window, 0);
    if (pane == ActivePane)
        UpdateCaretPos();
    return moved;
}

/* A position of the text area that the caret or its extra width must not
   leave: inside from the text's left edge to two half-width characters
   before the right edge. */
static int IsOutsideText(int x, int left, int right, int margin)
{
    return x < left || x >= right - margin;
}

/* When only one of the caret (xs) and its extra width (xe) lies outside:
   the new sideways scroll into *scroll, 0 when that needs none. */
static int CalcOneSideScroll(int hScroll, int xs, int xe, int extra, int caretOut, const RECT *rect, int width,
                             int margin, int *scroll)
{
    int left = width + 3;
    int avail = rect->right - left;
    int o = caretOut ? -extra : extra;
    int pos = caretOut ? xe : xs;
    if (o > 0 && pos >= rect->right - o) {
        int by = hScroll + (pos - rect->right + o);
        *scroll = o >= avail - margin ? by - width - margin : by + margin;
        return 1;
    }
    if (o < 0 && pos <= left - o) {
        int by = hScroll + (pos - left + o);
        *scroll = -o >= avail - margin ? by + width + margin : by - margin;
        return 1;
    }
    return 0;
}

int KeepCaretXVisible(HWND window, int pane, const RECT *rect, int extra, int force)
{
    PANEVIEW *view = &SettingData.paneView[pane];
    int width = GetLineNumWidth(pane);
    int left = width + 3;
    int avail = rect->right - left;
    if (avail <= 0)
        return 0;
    int margin = 2 * GetHalfCharWidth();
    int caretX = g_paneCaret[pane].caretX;
    int xs = caretX - view->hScroll + left;
    int xe = xs + extra;
    if (extra > avail)
        extra = avail;
    if (extra < -avail)
        extra = -avail;
    int out1 = IsOutsideText(xs, left, rect->right, margin);
    int out2 = IsOutsideText(xe, left, rect->right, margin);
    int scroll = 0;
    if ((out1 && out2) || (force && (out1 || out2)))
        scroll = caretX + left - avail / 2;
    else if (!out1 && !out2)
        return 0;
    else if (!CalcOneSideScroll(view->hScroll, xs, xe, extra, out1, rect, width, margin, &scroll))
        return 0;
    view->hScroll = scroll > 0 ? scroll : 0;
    HScrollPaneWindow(window, 0);
    if (pane == ActivePane)
        UpdateCaretPos();
    return 1;
}

/* The pane and its line-number pane repainted whole, updated unless the
   caller holds the update back. */
static void RepaintPanePair(HWND window, int pane, int alsoLineNum)
{
    HWND lineNum = alsoLineNum ? GetLineNumWindow(pane) : NULL;
    if (window != NULL)
        InvalidateRect(window, NULL, FALSE);
    if (lineNum != NULL)
        InvalidateRect(lineNum, NULL, FALSE);
    if (AppData.noUpdate)
        return;
    if (window != NULL)
        UpdatePaneWindow(window);
    if (lineNum != NULL)
        UpdatePaneWindow(lineNum);
}

int MoveCaretToPos(HWND window, int column, int line, int extraWidth)
{
    if (line > (int)AppData.lineCount)
        line = (int)AppData.lineCount;
    if (line < 1)
        line = 1;
    if (column > QN_MAX_CARET_COLUMN)
        column = QN_MAX_CARET_COLUMN;
    if (column < 1)
        column = 1;
    int pane = GetPaneIndex(window);
    PANECARET *caret = &g_paneCaret[pane];
    int oldLine = caret->line;
    caret->column = column;
    caret->line = line;
    RECT rect;
    GetPaneClientRect(window, &rect);
    int moved = KeepCaretLineVisible(window, pane, &rect, 1);
    if (KeepCaretXVisible(window, pane, &rect, extraWidth, moved) || moved) {
        RepaintPanePair(window, pane, 1);
    } else if (SettingData.caretLineMark && oldLine != line && pane == ActivePane) {
        InvalidateEditLine(pane, (DWORD)oldLine, 0, 0);
        if (!(DrawColor.select.flags & SELECT_ACTIVE))
            InvalidateEditLine(pane, (DWORD)line, 0, 0);
        if (!AppData.noUpdate && window != NULL)
            UpdatePaneWindow(window);
    }
    return GetWindowLineData(pane, (DWORD)line) != NULL;
}

int CheckCaretInScreen(int *partial)
{
    if (partial != NULL)
        *partial = 0;
    if (g_curLine == NULL)
        return 0;
    int pane = ActivePane;
    HWND window = GetEditPaneWindow(pane);
    const PANEVIEW *view = &SettingData.paneView[pane];
    const PANECARET *caret = &g_paneCaret[pane];
    int whole = GetPageLineCount(window, 0);
    int rows = GetPageLineCount(window, 1);
    int last = view->topLine + rows - 1;
    if (rows != whole && caret->line == last && partial != NULL)
        *partial = 1;
    if (caret->line < view->topLine || caret->line > last)
        return 0;
    RECT rect;
    GetPaneClientRect(window, &rect);
    int x = caret->caretX - view->hScroll;
    return x >= 0 && x + GetTextLeft(pane) <= rect.right;
}

void KeepCaretInView(HWND window, int alsoLineNum)
{
    if (window == NULL)
        window = GetActiveEditPane();
    int partial = 0;
    if (CheckCaretInScreen(&partial)) {
        if (partial && window != NULL)
            SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0);
        return;
    }
    int pane = GetPaneIndex(window);
    RECT rect;
    GetPaneClientRect(window, &rect);
    int moved = KeepCaretLineVisible(window, pane, &rect, 0);
    int scrolled = KeepCaretXVisible(window, pane, &rect, 0, moved);
    if ((moved || scrolled) && !AppData.noUpdate)
        RepaintPanePair(window, pane, alsoLineNum);
}
