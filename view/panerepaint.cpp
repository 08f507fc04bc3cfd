/* The repaints an edit asks for beyond one line: the same line in both
   panes, and everything from an edited line down with the line numbers
   when lines moved or the carried comment state changed. Built on the
   edit-pane requests of repaint.cpp; the test build counts the requests
   that reach the bottom. No text store access here. */
#include "view.h"
#include "shell.h"
#include "qn_testhooks.h"

void InvalidateLineNumLine(int pane, DWORD line, int toBottom, int clipToTop)
{
    (void)line;
    (void)clipToTop;
#ifdef QN_TEST_BUILD
    (void)pane;
    if (toBottom)
        g_testHooks.bottomInvalidated++;
#else
    (void)toBottom;
    /* pane 1's line numbers come with the split view */
    if (pane != 0 || AppData.hwndLineNum1 == NULL)
        return;
    InvalidateRect(AppData.hwndLineNum1, NULL, FALSE);
    if (!AppData.noUpdate)
        UpdateWindow(AppData.hwndLineNum1);
#endif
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
