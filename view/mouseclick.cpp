/* A click that places the caret: the clicked pane becomes the active one,
   the caret goes to the character under the point (or, for the
   line-number panes, to the clicked line at the caret's x), and the
   selection stays or ends as the caller asks. Writes ActivePane, the
   pane's caret, g_curLine and the mouse point of SELECTWORK; never changes
   the text. */
#include "view.h"
#include "timers.h"
#include "select.h"
#include "settings.h"
#include "shell.h"

/* The node of the row under client y in pane's window: the last line of
   the window when y lies below the text. */
static LINEDATA_STRC *GetClickedLine(int pane, int y)
{
    LINEDATA_STRC **window = MemData.lineWindow[pane];
    if (window[0] == NULL)
        return NULL;
    long long index = (long long)SettingData.paneView[pane].topLine - window[0]->lineNo + GetRowFromY(y);
    if (index < 1)
        index = 1;
    if (index > QN_LINE_WINDOW_SIZE)
        index = QN_LINE_WINDOW_SIZE;
    while (index > 1 && window[index - 1] == NULL)
        index--;
    return window[index - 1];
}

/* The clicked pane takes the caret from the other one, whose selection ends. */
static void ActivateClickedPane(HWND window, int pane)
{
    if (pane != ActivePane) {
        CancelSelect(ActivePane);
        ActivePane = (BYTE)pane;
    }
    if (GetFocus() != window)
        SetFocus(window);
}

/* 1 when client y lies in the partly shown last row of window. */
static int IsInPartialRow(HWND window, int y)
{
    RECT rect;
    int row = GetRowHeight();
    if (row == 0 || !GetClientRect(window, &rect) || rect.bottom % row == 0)
        return 0;
    return y >= rect.bottom / row * row && y < rect.bottom;
}

int SetCaretByClick(HWND window, WPARAM wParam, LPARAM point, int cancelMode, int noHScroll)
{
    (void)wParam;
    int pane = GetPaneIndex(window);
    int oldPane = ActivePane, oldLine = g_paneCaret[oldPane].line;
    ActivateClickedPane(window, pane);
    int x = (short)LOWORD(point), y = (short)HIWORD(point);
    LINEDATA_STRC *node = GetClickedLine(pane, y);
    if (node == NULL)
        return 0;
    PANECARET *caret = &g_paneCaret[pane];
    const PANEVIEW *view = &SettingData.paneView[pane];
    g_curLine = node;
    caret->line = (int)node->lineNo;
    caret->caretY = (caret->line - view->topLine) * GetRowHeight();
    SelectWork.lastMouseY = y;
    SelectWork.lastMouseX = x + view->hScroll - GetTextLeft(pane);
    int inSelection = SetCaretColumnFromX(SelectWork.lastMouseX, !g_insertMode, caret, NULL);
    RECT rect;
    GetClientRect(window, &rect);
    if (noHScroll || !KeepCaretXVisible(window, pane, &rect, 0, 0))
        UpdateCaretPos();
    else
        InvalidateEditLine(pane, (DWORD)caret->line, 1, 1);
    ClearKakkoHighlight(0);
    SetKakkoTimer(caret->caretChar[0], 0);
    /* The function list's line follows the caret here once the function
       list exists. */
    int selected = (DrawColor.select.flags & SELECT_ACTIVE) != 0;
    if (SettingData.caretLineMark && (oldPane != pane || oldLine != caret->line) && !selected)
        InvalidateEditLine(oldPane, (DWORD)oldLine, 0, 0);
    if (IsInPartialRow(window, y)) {
        OnPaneVScroll(window, SB_LINEDOWN);
        return 1;
    }
    if (selected && (cancelMode == 1 || (cancelMode == 2 && !inSelection)))
        CancelSelect(pane);
    else if (SettingData.caretLineMark)
        InvalidateEditLine(pane, (DWORD)caret->line, 0, 0);
    return 0;
}
