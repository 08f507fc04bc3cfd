/* The repaint requests of editing: one line, or a line and everything
   below it, of an edit pane and its line-number pane, and the update at the
   end of a change. Until the panes paint text rows, a request invalidates
   the whole pane. APPDATA.noUpdate holds the painting back; the test build
   counts every request. No text store access here. */
#include "view.h"
#include "shell.h"
#include "qn_testhooks.h"

static HWND GetEditPaneWindow(int pane)
{
    return pane ? AppData.hwndEdit2 : AppData.hwndEdit1;
}

static HWND GetLineNumWindow(int pane)
{
    return pane ? NULL : AppData.hwndLineNum1;
}

static void InvalidatePaneWindow(HWND window)
{
    if (window == NULL)
        return;
    InvalidateRect(window, NULL, FALSE);
    if (!AppData.noUpdate)
        UpdateWindow(window);
}

static void NoteInvalidation(DWORD line, int toBottom)
{
#ifdef QN_TEST_BUILD
    if (toBottom)
        g_testHooks.bottomInvalidates++;
    else
        g_testHooks.lineInvalidates++;
    g_testHooks.lastInvalidLine = line;
    if (!AppData.noUpdate)
        g_testHooks.paneUpdates++;
#else
    (void)line;
    (void)toBottom;
#endif
}

void InvalidateEditLine(int pane, DWORD line, int toBottom, int clipToTop)
{
    (void)clipToTop;  /* the rows above the pane's top line stay as they are */
    NoteInvalidation(line, toBottom);
    InvalidatePaneWindow(GetEditPaneWindow(pane));
}

void InvalidateLineNumLine(int pane, DWORD line, int toBottom, int clipToTop)
{
    (void)line;
    (void)toBottom;
    (void)clipToTop;
    InvalidatePaneWindow(GetLineNumWindow(pane));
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

void UpdateEditAndLineNum(HWND window)
{
#ifdef QN_TEST_BUILD
    g_testHooks.paneUpdates++;
#endif
    if (window == NULL)
        return;
    UpdateWindow(window);
    HWND lineNum = window == AppData.hwndEdit1 ? AppData.hwndLineNum1 : NULL;
    if (lineNum != NULL)
        UpdateWindow(lineNum);
}
