/* The repaint requests of the engine: a line of an edit pane, both panes
   whole, the update at the end of a change, the caret's shape. Until the
   panes know their rows a line request repaints its whole pane; the test
   build counts every request instead of touching a window. Nothing here
   reads the text store or shows a message. */
#include "view.h"
#include "shell.h"
#include "qn_testhooks.h"

#ifndef QN_TEST_BUILD
/* The edit pane of a pane index, NULL when it does not exist (pane 1 only
   in a split view). */
static HWND GetEditPaneWindow(int pane)
{
    if (pane == 0)
        return AppData.hwndEdit1;
    return pane == 1 && AppData.splitMode ? AppData.hwndEdit2 : NULL;
}

static void UpdatePaneNow(HWND window)
{
    if (window != NULL)
        UpdateWindow(window);
}
#endif

void InvalidateEditLine(int pane, DWORD line, int toBottom, int clipToTop)
{
    (void)toBottom;
    (void)clipToTop;
#ifdef QN_TEST_BUILD
    g_testHooks.linesInvalidated++;
    g_testHooks.lastInvalidPane = pane;
    g_testHooks.lastInvalidLine = line == 0 ? 1 : line;
#else
    (void)line;
    HWND window = GetEditPaneWindow(pane);
    if (window == NULL)
        return;
    InvalidateRect(window, NULL, FALSE);
    if (!AppData.noUpdate)
        UpdatePaneNow(window);
#endif
}

void InvalidateEditPanes(void)
{
#ifdef QN_TEST_BUILD
    g_testHooks.panesInvalidated++;
#else
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        HWND window = GetEditPaneWindow(pane);
        if (window != NULL)
            InvalidateRect(window, NULL, FALSE);
    }
    if (AppData.hwndLineNum1 != NULL)
        InvalidateRect(AppData.hwndLineNum1, NULL, FALSE);
#endif
}

void UpdateEditAndLineNum(void)
{
#ifdef QN_TEST_BUILD
    g_testHooks.panesUpdated++;
#else
    for (int pane = 0; pane < QN_PANE_COUNT; pane++)
        UpdatePaneNow(GetEditPaneWindow(pane));
    UpdatePaneNow(AppData.hwndLineNum1);
#endif
}

void RefreshCaretShape(void)
{
#ifdef QN_TEST_BUILD
    g_testHooks.caretRefreshes++;
#endif
}
