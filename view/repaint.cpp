/* The repaint requests of the engine: a line (or from a line to the
   bottom) of an edit or line-number pane, the same line in both panes,
   the panes whole, and the update at the end of a change. A request
   invalidates only the rows the pane shows, without erasing; while
   APPDATA.noUpdate is set nothing is updated and the caller updates once
   at the end. The test build also counts every request. Nothing here
   reads the text store beyond the panes' windows, or shows a message. */
#include "view.h"
#include "settings.h"
#include "shell.h"
#include "qn_testhooks.h"

/* The rows of line (to the bottom with toBottom) in window, from x = left
   to its right edge. The pane without the caret counts only in a split
   view; a line above the top row counts as the top row with clipToTop,
   else it and lines outside the pane's window or below its last row are
   left alone. */
static void InvalidatePaneRows(int pane, HWND window, int left, DWORD line, int toBottom, int clipToTop)
{
    if (window == NULL || (pane != ActivePane && !AppData.splitMode))
        return;
    int row = GetRowHeight();
    RECT rect;
    if (row == 0 || !GetClientRect(window, &rect))
        return;
    DWORD top = (DWORD)SettingData.paneView[pane].topLine;
    if (line == 0)
        line = 1;
    if (line < top) {
        if (!clipToTop)
            return;
        line = top;
    }
    if (GetWindowLineData(pane, line) == NULL)
        return;
    long long y = (long long)(line - top) * row;
    if (y >= rect.bottom)
        return;
    rect.left = left;
    rect.top = (int)y;
    if (!toBottom)
        rect.bottom = rect.top + row;
    InvalidateRect(window, &rect, FALSE);
    if (!AppData.noUpdate)
        UpdatePaneWindow(window);
}

void InvalidateEditLine(int pane, DWORD line, int toBottom, int clipToTop)
{
#ifdef QN_TEST_BUILD
    g_testHooks.linesInvalidated++;
    g_testHooks.lastInvalidPane = pane;
    g_testHooks.lastInvalidLine = line == 0 ? 1 : line;
#endif
    InvalidatePaneRows(pane, GetEditPaneWindow(pane), GetLineNumWidth(pane), line, toBottom, clipToTop);
}

void InvalidateLineNumLine(int pane, DWORD line, int toBottom, int clipToTop)
{
#ifdef QN_TEST_BUILD
    if (toBottom)
        g_testHooks.bottomInvalidated++;
#endif
    InvalidatePaneRows(pane, GetLineNumWindow(pane), 0, line, toBottom, clipToTop);
}

void InvalidateBothPanes(DWORD line, int toBottom)
{
    int panes = AppData.splitMode ? QN_PANE_COUNT : 1;
    for (int pane = 0; pane < panes; pane++) {
        int clip = pane != ActivePane;
        InvalidateEditLine(pane, line, toBottom, clip);
        if (toBottom)
            InvalidateLineNumLine(pane, line, toBottom, clip);
    }
}

/* The panes in their order of repainting: the active pane's line-number
   pane and edit pane, then the other pair. */
static int GetPanesInOrder(HWND *windows)
{
    int n = 0;
    int panes[QN_PANE_COUNT] = {ActivePane, 1 - ActivePane};
    for (int pane : panes) {
        HWND pair[] = {GetLineNumWindow(pane), GetEditPaneWindow(pane)};
        for (HWND w : pair) {
            if (w != NULL)
                windows[n++] = w;
        }
    }
    return n;
}

void InvalidateEditPanes(void)
{
#ifdef QN_TEST_BUILD
    g_testHooks.panesInvalidated++;
#endif
    HWND windows[2 * QN_PANE_COUNT];
    int n = GetPanesInOrder(windows);
    for (int i = 0; i < n; i++)
        InvalidateRect(windows[i], NULL, FALSE);
}

void UpdatePaneWindow(HWND window)
{
    int all = AppData.repaintAll;
    AppData.repaintAll = 0;
    /* A change of the background image's loading state repaints every pane
       here too, once images are loaded. */
    if (!all) {
        if (window != NULL)
            UpdateWindow(window);
        return;
    }
    HWND windows[2 * QN_PANE_COUNT];
    int n = GetPanesInOrder(windows);
    for (int i = 0; i < n; i++) {
        InvalidateRect(windows[i], NULL, FALSE);
        UpdateWindow(windows[i]);
    }
}

void UpdateEditAndLineNum(void)
{
#ifdef QN_TEST_BUILD
    g_testHooks.panesUpdated++;
#endif
    HWND windows[2 * QN_PANE_COUNT];
    int n = GetPanesInOrder(windows);
    for (int i = 0; i < n; i++)
        UpdatePaneWindow(windows[i]);
}

void RepaintPaneWindows(int pane)
{
    HWND pair[] = {GetLineNumWindow(pane), GetEditPaneWindow(pane)};
    for (HWND w : pair) {
        if (w != NULL) {
            InvalidateRect(w, NULL, FALSE);
            UpdateWindow(w);
        }
    }
}
