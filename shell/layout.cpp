/* The layout of the frame's client area: from top to bottom the rebar, the
   text area and the status bar. The text area holds edit pane 1 alone, or
   two edit panes stacked or side by side with a 3-pixel splitter between
   them; a pane is never made smaller than 50 pixels in the split direction
   by a drag or a resize. Writes the pane and splitter rectangles and the
   text area of AppData and moves the windows; creates no window. */
#include "shell.h"
#include "view.h"

#define QN_EMPTY_REBAR_HEIGHT 20   /* a rebar that reports an empty rectangle counts as this high */

static int WindowHeight(HWND window)
{
    RECT r;
    if (window == NULL || !GetWindowRect(window, &r))
        return 0;
    return r.bottom - r.top;
}

static void SetPlace(int *place, int x, int y, int width, int height)
{
    place[0] = x;
    place[1] = y;
    place[2] = width;
    place[3] = height;
}

/* The text area of the frame: from y = *top, width x height pixels. */
static void GetTextArea(HWND frame, int *top, int *width, int *height)
{
    RECT client;
    if (frame == NULL || !GetClientRect(frame, &client))
        SetRectEmpty(&client);
    *top = WindowHeight(AppData.hwndRebar);
    *width = client.right;
    *height = client.bottom - *top - WindowHeight(AppData.hwndStatus);
}

/* A size of pane 1 in the split direction kept to the limits: at least
   QN_MIN_PANE_SIZE, and ending early enough in an area of extent pixels
   to leave the bar and pane 2's minimum. The lower bound wins in an area
   too small for both. */
static int ClampFirstPaneSize(int size, int extent)
{
    if (size > extent - QN_SPLIT_END_GAP)
        size = extent - QN_SPLIT_END_GAP;
    return size < QN_MIN_PANE_SIZE ? QN_MIN_PANE_SIZE : size;
}

/* Pane 1 takes size pixels in the split direction (axis 1 y and height,
   axis 0 x and width) of a text area extent pixels long from top, the
   splitter follows it and pane 2 takes the rest of the area; all three
   take the extent cross across it. */
static void PlaceSplitAlong(int axis, int top, int size, int extent, int cross)
{
    int *p1 = AppData.edit1Pos, *p2 = AppData.edit2Pos, *bar = AppData.splitterPos;
    int start = axis == 1 ? top : 0;
    int pos = axis, len = axis + 2, other = 1 - axis, otherLen = 3 - axis;
    p1[pos] = start;
    p1[len] = size;
    bar[pos] = start + size;
    bar[len] = QN_SPLITTER_SIZE;
    p2[pos] = start + size + QN_SPLITTER_SIZE;
    p2[len] = extent - size - QN_SPLITTER_SIZE;
    int *all[] = {p1, bar, p2};
    for (int *p : all) {
        p[other] = axis == 1 ? 0 : top;
        p[otherLen] = cross;
    }
}

/* Pane 1 opens at half of a split area (the bar's pixels taken from it
   first); pane 2 takes the rest, so the two panes and the bar cover the
   text area exactly. */
void CalcSplitWindowRect(int kind)
{
    int top, w, h;
    GetTextArea(AppData.hFrame, &top, &w, &h);
    AppData.textArea[0] = w;
    AppData.textArea[1] = h;
    if (kind == QN_SPLIT_STACKED)
        PlaceSplitAlong(1, top, (h - QN_SPLITTER_SIZE) / 2, h, w);
    else if (kind == QN_SPLIT_SIDE)
        PlaceSplitAlong(0, top, w / 2, w, h);
    else
        SetPlace(AppData.edit1Pos, 0, top, w, h);
}

int ResizeSplitWindow(int kind)
{
    int top, w, h;
    GetTextArea(AppData.hFrame, &top, &w, &h);
    int *p1 = AppData.edit1Pos;
    if (kind == QN_SPLIT_STACKED) {
        int size = ClampFirstPaneSize(p1[3] + AppData.splitY, h);
        AppData.splitY = size - p1[3];
        PlaceSplitAlong(1, top, size, h, AppData.textArea[0]);
    } else if (kind == QN_SPLIT_SIDE) {
        int size = ClampFirstPaneSize(p1[2] + AppData.splitX, w);
        AppData.splitX = size - p1[2];
        PlaceSplitAlong(0, top, size, w, AppData.textArea[1]);
    } else {
        SetPlace(p1, 0, top, AppData.textArea[0], AppData.textArea[1]);
    }
    return 1;
}

/* The rebar across the frame's top; its height is read back afterwards. */
static void SizeRebar(HWND frame)
{
    RECT client, bar;
    if (AppData.hwndRebar == NULL || !GetClientRect(frame, &client) || !GetWindowRect(AppData.hwndRebar, &bar))
        return;
    int height = bar.bottom - bar.top;
    if (bar.right <= bar.left || height <= 0)
        height = QN_EMPTY_REBAR_HEIGHT;
    SetWindowPos(AppData.hwndRebar, NULL, 0, 0, client.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ResizeMainWindow(HWND frame)
{
    if (AppData.hwndEdit1 == NULL)
        return;
    SizeRebar(frame);
    int top, w, h;
    GetTextArea(frame, &top, &w, &h);
    if (h < 0)
        h = 0;
    int *p1 = AppData.edit1Pos;
    if (AppData.splitMode == QN_SPLIT_STACKED)
        PlaceSplitAlong(1, top, ClampFirstPaneSize(p1[3] + (h - AppData.textArea[1]) / 2, h), h, w);
    else if (AppData.splitMode == QN_SPLIT_SIDE)
        PlaceSplitAlong(0, top, ClampFirstPaneSize(p1[2] + (w - AppData.textArea[0]) / 2, w), w, h);
    else
        SetPlace(p1, 0, top, w, h);
    AppData.textArea[0] = w;
    AppData.textArea[1] = h;
    /* One background image across the whole frame is composed again here
       once images are shown. */
    MoveChildWindows();
}

/* An edit pane at its place, behind its siblings; its line-number pane
   keeps its x, y and width and takes the pane's height. */
static void MovePanePair(int pane, int repaint)
{
    HWND edit = GetEditPaneWindow(pane), lineNum = GetLineNumWindow(pane);
    if (edit == NULL)
        return;
    const int *p = pane == 1 ? AppData.edit2Pos : AppData.edit1Pos;
    SetWindowPos(edit, HWND_BOTTOM, p[0], p[1], p[2] > 0 ? p[2] : 0, p[3] > 0 ? p[3] : 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE);
    const RECT *n = pane == 1 ? &AppData.rcLineNum2 : &AppData.rcLineNum1;
    if (lineNum != NULL)
        SetWindowPos(lineNum, NULL, n->left, n->top, n->right - n->left, p[3] > 0 ? p[3] : 0,
                     SWP_NOOWNERZORDER | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    /* A background image per pane at its left-top corner repaints only when
       the line-number width changed, once images are shown. */
    if (repaint)
        RepaintPaneWindows(pane);
}

void MoveFirstPane(int repaint)
{
    MovePanePair(0, repaint);
}

void MoveSecondPane(int repaint)
{
    MovePanePair(1, repaint);
}

void PlaceSplitter(void)
{
    const int *b = AppData.splitterPos;
    if (AppData.hwndSplitter == NULL)
        return;
    SetWindowPos(AppData.hwndSplitter, NULL, b[0], b[1], b[2], b[3] > 0 ? b[3] : 0,
                 SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    InvalidateRect(AppData.hwndSplitter, NULL, TRUE);
    UpdateWindow(AppData.hwndSplitter);
}

void MoveChildWindows(void)
{
    MoveFirstPane(0);
    if (AppData.splitMode) {
        MoveSecondPane(0);
        PlaceSplitter();
    }
    /* With background images both pane pairs are repainted whole here. */
    UpdatePaneWindow(AppData.hFrame);
}
