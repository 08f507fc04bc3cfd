/* Scrolling the edit panes: each pane's PANEVIEW (top line and sideways
   scroll), its line window anchored to the top line in steps of 66 lines,
   both scroll bars, the blits that move the text by rows or pixels, and
   the widest line that sets the horizontal range. Arithmetic of lines by
   pixels is done in 64 bits; a pane without a row height or a character
   width does nothing. Writes PANEVIEW, APPDATA.widestLine and g_curLine
   (when the window moves under the caret); never changes the text. */
#include "view.h"
#include "textstore.h"
#include "settings.h"
#include "shell.h"

#define QN_WINDOW_STEP 66   /* the line window moves in steps of this many lines */

static PANEVIEW *PaneView(int pane)
{
    return &SettingData.paneView[pane];
}

static int ClampLine(long long line)
{
    if (line > (long long)AppData.lineCount)
        line = AppData.lineCount;
    return line < 1 ? 1 : (int)line;
}

/* The first line of the window for a top line: at least 65 lines above the
   top row once the top line passes 131, so that the window moves only every
   66 lines of scrolling. */
static DWORD GetWindowAnchor(int top)
{
    if (AppData.lineCount < QN_LINE_WINDOW_SIZE)
        return 1;
    int first = (top - QN_WINDOW_STEP) / QN_WINDOW_STEP * QN_WINDOW_STEP - 1;
    return first < 1 ? 1 : (DWORD)first;
}

/* The pane's line window moved to its top line; the active caret line's
   node is looked up again, as it may have left the window. */
static void AnchorLineWindow(int pane)
{
    if (pane == 1 && !AppData.splitMode)
        return;
    PANEVIEW *view = PaneView(pane);
    view->topLine = ClampLine(view->topLine);
    MoveLineWindow(pane, GetWindowAnchor(view->topLine));
    if (pane == ActivePane)
        g_curLine = GetWindowLineData(pane, (DWORD)g_paneCaret[pane].line);
}

void SetPaneTopLine(HWND window, int column, int line)
{
    int pane = GetPaneIndex(window);
    PaneView(pane)->topLine = ClampLine(line);
    AnchorLineWindow(pane);
    if (pane != ActivePane)
        return;
    PANECARET *caret = &g_paneCaret[pane];
    if (column >= 0) {
        caret->column = column < 1 ? 1 : column > QN_MAX_CARET_COLUMN ? QN_MAX_CARET_COLUMN : column;
        caret->line = PaneView(pane)->topLine;
    }
    g_curLine = GetWindowLineData(pane, (DWORD)caret->line);
}

/* Moves the pixels of window's client area right of left by dy down and dx
   right, repainting what is uncovered; a move of the whole area repaints
   it whole. The caret is hidden meanwhile. */
static void ScrollPaneArea(HWND window, int left, long long dx, long long dy)
{
    RECT rect;
    if (!GetClientRect(window, &rect))
        return;
    rect.left = left;
    if (rect.right <= rect.left || rect.bottom <= 0)
        return;
    if (dx <= -(rect.right - rect.left) || dx >= rect.right - rect.left || dy <= -rect.bottom || dy >= rect.bottom) {
        InvalidateRect(window, &rect, FALSE);
        return;
    }
    int shown = AppData.caretShowCount;
    if (shown)
        HideEditCaret(window);
    ScrollWindowEx(window, (int)dx, (int)dy, &rect, &rect, NULL, NULL, SW_INVALIDATE);
    if (shown)
        ShowEditCaret(window);
}

/* The scroll bar's thumb, in the bar's own pixels. */
static void GetThumbSpan(HWND window, int bar, int *from, int *to)
{
    SCROLLBARINFO info = {};
    info.cbSize = sizeof(info);
    *from = *to = -1;
    if (GetScrollBarInfo(window, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &info)) {
        *from = info.xyThumbTop;
        *to = info.xyThumbBottom;
    }
}

/* A scroll bar's position; the bar is drawn again only when its thumb
   moved, as a step of a line in a long document mostly leaves it on its
   pixel and drawing the bar costs far more than the step. */
static void SetScrollBarPos(HWND window, int bar, int pos)
{
    int from, to, nowFrom, nowTo;
    GetThumbSpan(window, bar, &from, &to);
    int old = SetScrollPos(window, bar, pos, FALSE);
    GetThumbSpan(window, bar, &nowFrom, &nowTo);
    if (nowFrom == from && nowTo == to && from >= 0)
        return;
    SetScrollPos(window, bar, old, FALSE);
    SetScrollPos(window, bar, pos, TRUE);
}

void ScrollPaneLines(HWND window, int n)
{
    int pane = GetPaneIndex(window);
    AnchorLineWindow(pane);
    if (window == NULL)
        return;
    SetScrollBarPos(window, SB_VERT, PaneView(pane)->topLine);
    HWND lineNum = GetLineNumWindow(pane);
    int widened = lineNum != NULL && SetLineNumWidth(lineNum);
    /* With a background image the text moves over a picture that stays:
       both panes are repainted whole here instead of blitted. */
    if (widened) {
        InvalidateRect(window, NULL, FALSE);
        return;
    }
    if (n == 0)
        return;
    long long dy = -(long long)n * GetRowHeight();
    ScrollPaneArea(window, GetLineNumWidth(pane), 0, dy);
    if (lineNum != NULL)
        ScrollPaneArea(lineNum, 0, 0, dy);
}

/* The lines that came into view after a scroll by n rows: the rows at the
   top for n < 0, at the bottom otherwise, within the window. */
static void CheckShownLines(HWND window, int pane, int n)
{
    const LINEDATA_STRC *first = MemData.lineWindow[pane][0];
    const LINEDATA_STRC *last = GetLastWindowNode(pane);
    if (first == NULL || last == NULL)
        return;
    long long top = PaneView(pane)->topLine;
    long long bottom = top + GetPageLineCount(window, 1) - 1;
    long long from = n < 0 ? top : bottom - n - 1;
    long long to = n < 0 ? top - n - 1 : bottom;
    if (from < top)
        from = top;
    if (to > bottom)
        to = bottom;
    if (from < (long long)first->lineNo)
        from = first->lineNo;
    if (to > (long long)last->lineNo)
        to = last->lineNo;
    if (from <= to)
        CheckWidestLines(pane, (int)from, (int)to);
}

void AfterScrollLines(HWND window, int pane, int n)
{
    if (n != 0) {
        ScrollPaneLines(window, n);
        if (!AppData.noUpdate && window != NULL)
            UpdatePaneWindow(window);
        CheckShownLines(window, pane, n);
    }
    if (pane == ActivePane)
        UpdateCaretPos();
}

int OnPaneVScroll(HWND window, int code)
{
    int pane = GetPaneIndex(window);
    PANEVIEW *view = PaneView(pane);
    int top = ClampLine(view->topLine);
    int last = ClampLine(AppData.lineCount);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_PAGE | SIF_TRACKPOS;
    if (window == NULL || !GetScrollInfo(window, SB_VERT, &si)) {
        si.nPage = 0;
        si.nTrackPos = top;
    }
    long long page = si.nPage;
    long long to = top;
    switch (code) {
    case SB_LINEUP:        to = top > 1 ? top - 1 : top; break;
    case SB_LINEDOWN:      to = top < last ? top + 1 : top; break;
    case SB_PAGEUP:        to = top < 2 ? top : top - page; break;
    case SB_PAGEDOWN:      to = top >= last ? top : top + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: to = si.nTrackPos; break;
    case SB_TOP:           to = 1; break;
    case SB_BOTTOM:        to = last; break;
    default:               break;
    }
    int n = ClampLine(to) - top;
    view->topLine = top + n;
    AfterScrollLines(window, pane, n);
    return n;
}

/* The horizontal scroll bar's range and page; 0 when it cannot be read. */
static int GetHScrollInfo(HWND window, SCROLLINFO *si)
{
    memset(si, 0, sizeof(*si));
    si->cbSize = sizeof(*si);
    si->fMask = SIF_ALL;
    return window != NULL && GetScrollInfo(window, SB_HORZ, si);
}

/* PANEVIEW.hScroll to to, clamped to 0..max; the pixels moved. */
static int MoveHScroll(HWND window, int pane, long long to, long long max)
{
    PANEVIEW *view = PaneView(pane);
    if (to > max)
        to = max;
    if (to < 0)
        to = 0;
    int old = view->hScroll;
    if (to != old) {
        view->hScroll = (int)to;
        HScrollPaneWindow(window, old - (int)to);
        if (!AppData.noUpdate)
            UpdatePaneWindow(window);
    }
    if (pane == ActivePane)
        UpdateCaretPos();
    return (int)to - old;
}

int OnPaneHScroll(HWND window, int code)
{
    SCROLLINFO si;
    if (!GetHScrollInfo(window, &si))
        return 0;
    int pane = GetPaneIndex(window);
    long long h = PaneView(pane)->hScroll;
    long long half = GetHalfCharWidth();
    long long max = (long long)si.nMax - (long long)si.nPage + half;
    long long to = h;
    switch (code) {
    case SB_LINELEFT:      to = h - half; break;
    case SB_LINERIGHT:     to = h + half; break;
    case SB_PAGELEFT:      to = h - (long long)si.nPage; break;
    case SB_PAGERIGHT:     to = h + (long long)si.nPage; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: to = si.nTrackPos; break;
    case SB_LEFT:          to = 0; break;
    case SB_RIGHT:         to = max; break;
    default:               break;
    }
    return MoveHScroll(window, pane, to, max);
}

int HScrollColumns(HWND window, int n)
{
    SCROLLINFO si;
    if (!GetHScrollInfo(window, &si))
        return 0;
    int pane = GetPaneIndex(window);
    long long to = PaneView(pane)->hScroll + (long long)n * GetHalfCharWidth();
    return MoveHScroll(window, pane, to, (long long)si.nMax + 1 - (long long)si.nPage);
}

void HScrollPaneWindow(HWND window, int dx)
{
    if (window == NULL)
        return;
    int pane = GetPaneIndex(window);
    /* With a background image the whole pane is repainted here instead. */
    if (dx != 0)
        ScrollPaneArea(window, GetTextLeft(pane), dx, 0);
    SetScrollBarPos(window, SB_HORZ, PaneView(pane)->hScroll);
}

static void SetHorizontalScrollInfo(HWND window, PANEVIEW *view, const RECT *client, int setH, int hPos)
{
    int c = GetHalfCharWidth();
    if (c <= 0)
        return;
    int hidden = GetLineNumWidth(GetPaneIndex(window)) / c + 1;
    long long columns = (client->right - 3) / c - hidden + 1;
    long long page = (long long)c * (columns > 1 ? columns : 1);
    long long max = page + AppData.widestLine - (long long)hidden * c;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    if (setH) {
        si.fMask |= SIF_POS;
        si.nPos = hPos;
        view->hScroll = hPos > 0 ? hPos : 0;
        if (page >= max)
            max = AppData.widestLine - (long long)hidden * c + 2 * page + hPos;
    }
    si.nMin = 0;
    si.nMax = (int)(max < INT_MAX ? max : INT_MAX);
    si.nPage = (UINT)page;
    SetScrollInfo(window, SB_HORZ, &si, TRUE);
}

static void SetVerticalScrollInfo(HWND window, PANEVIEW *view, const RECT *client, int setV, int vPos)
{
    int row = GetRowHeight();
    if (row <= 0)
        return;
    int rows = (client->bottom + row - 1) / row - 1;
    if (rows < 0)
        rows = 0;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    /* Both bars stay, disabled while everything fits, so that the text area
       keeps its width as the document grows. */
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    si.nMin = 1;
    si.nPage = (UINT)rows;
    si.nMax = (int)AppData.lineCount - 1 + rows;
    if (setV) {
        view->topLine = vPos > 0 ? vPos : 1;
        si.fMask |= SIF_POS;
    } else if (view->topLine > (int)AppData.lineCount) {
        view->topLine = ClampLine(AppData.lineCount);
        si.fMask |= SIF_POS;
    }
    si.nPos = view->topLine;
    SetScrollInfo(window, SB_VERT, &si, TRUE);
}

void SetPaneScrollInfo(HWND window, int setH, int hPos, int setV, int vPos)
{
    RECT client;
    if (!AppData.ready || window == NULL || !GetClientRect(window, &client))
        return;
    PANEVIEW *view = PaneView(GetPaneIndex(window));
    SetHorizontalScrollInfo(window, view, &client, setH, hPos);
    SetVerticalScrollInfo(window, view, &client, setV, vPos);
}

void ResetPaneViews(void)
{
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        PaneView(pane)->topLine = 1;
        PaneView(pane)->hScroll = 0;
    }
}

void ResetPaneScrollBars(void)
{
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        HWND window = GetEditPaneWindow(pane);
        if (window != NULL)
            SetPaneScrollInfo(window, 1, 0, 1, 1);
    }
}

/* A line of w pixels seen: the widest line and both horizontal ranges
   follow when it is wider than any before. */
static void RaiseWidestLine(int w)
{
    if (w <= AppData.widestLine)
        return;
    AppData.widestLine = w;
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        HWND window = GetEditPaneWindow(pane);
        if (window != NULL)
            SetPaneScrollInfo(window, 0, 0, 0, 0);
    }
}

void CheckWidestLine(const BYTE *text, int length)
{
    RaiseWidestLine(RoundUpCharWidth(GetStrPixelWidth(text, length)));
}

int CheckWidestLines(int pane, int fromLine, int toLine)
{
    const LINEDATA_STRC *first = MemData.lineWindow[pane][0];
    const LINEDATA_STRC *last = GetLastWindowNode(pane);
    if (first == NULL || last == NULL)
        return 0;
    if (fromLine == 0)
        fromLine = ClampLine(PaneView(pane)->topLine);
    if (toLine == 0) {
        long long bottom = (long long)ClampLine(PaneView(pane)->topLine) +
                           GetPageLineCount(GetEditPaneWindow(pane), 1) - 1;
        toLine = bottom < (long long)last->lineNo ? (int)bottom : (int)last->lineNo;
    }
    if (fromLine < (int)first->lineNo || toLine > (int)last->lineNo)
        return 0;
    int widest = 0;
    for (int line = fromLine; line <= toLine; line++) {
        const LINEDATA_STRC *node = MemData.lineWindow[pane][line - (int)first->lineNo];
        int w = node != NULL ? RoundUpCharWidth(GetStrPixelWidth(node->str, node->length)) : 0;
        if (w > widest)
            widest = w;
    }
    RaiseWidestLine(widest);
    return 1;
}

void ResetWidestLine(void)
{
    CheckWidestLines(ActivePane, 0, 0);
    if (AppData.splitMode)
        CheckWidestLines(1 - ActivePane, 0, 0);
}
