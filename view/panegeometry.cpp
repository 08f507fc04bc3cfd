/* The geometry of the edit panes: which window is which pane, where the
   text starts right of the line-number pane, the row height both pane
   kinds share, the rows of a page, a pane's device context with its font,
   and the width of a line-number pane from the numbers it can show.
   Writes only APPDATA.rcLineNum1/rcLineNum2 and moves line-number panes;
   no text store access beyond reading the panes' top lines. */
#include "view.h"
#include "settings.h"
#include "shell.h"

#define QN_LINENUM_OFF_WIDTH  9     /* the strip left when line numbers are off */
#define QN_LINENUM_MIN_NUMBER 100   /* the number column is at least three digits wide */
#define QN_LINENUM_PADDING    4

/* Edit pane 2 is known by its control id while it is being created, before
   its handle is kept. */
int GetPaneIndex(HWND window)
{
    if (window == NULL || window == AppData.hwndEdit1)
        return 0;
    return window == AppData.hwndEdit2 || GetDlgCtrlID(window) == QN_ID_EDIT2 ? 1 : 0;
}

HWND GetEditPaneWindow(int pane)
{
    if (pane == 0)
        return AppData.hwndEdit1;
    return pane == 1 && AppData.splitMode ? AppData.hwndEdit2 : NULL;
}

HWND GetLineNumWindow(int pane)
{
    if (pane == 0)
        return AppData.hwndLineNum1;
    return pane == 1 && AppData.splitMode ? AppData.hwndLineNum2 : NULL;
}

static RECT *LineNumRect(int pane)
{
    return pane == 1 ? &AppData.rcLineNum2 : &AppData.rcLineNum1;
}

int GetLineNumWidth(int pane)
{
    return LineNumRect(pane)->right;
}

int GetTextLeft(int pane)
{
    return GetLineNumWidth(pane) + 3;
}

int GetRowHeight(void)
{
    return AppData.pLineHeight != NULL && *AppData.pLineHeight > 0 ? *AppData.pLineHeight : 0;
}

int GetPageLineCount(HWND window, int countPartial)
{
    RECT rect;
    int row = GetRowHeight();
    if (row == 0 || window == NULL || !GetClientRect(window, &rect))
        return 0;
    int rows = rect.bottom / row;
    return countPartial && rect.bottom % row ? rows + 1 : rows;
}

int GetRowFromY(int y)
{
    int row = GetRowHeight();
    if (row == 0)
        return 1;
    return (y > 0 ? y : 0) / row + 1;
}

int IsLineVisibleInPane(int pane, HWND window, const LINEDATA_STRC *node, int offset)
{
    RECT rect;
    int row = GetRowHeight();
    if (!AppData.splitMode || node == NULL || row == 0 || window == NULL || !GetClientRect(window, &rect))
        return 0;
    long long top = SettingData.paneView[pane].topLine;
    long long last = top + rect.bottom / row;
    long long line = node->lineNo;
    long long other = line + offset;
    return line >= top && line <= last && other >= top && other <= last;
}

HDC GetPaneDC(HWND window)
{
    HDC dc = GetDC(window);
    if (dc != NULL)
        SelectPaneFont(window, dc);
    return dc;
}

void ReleasePaneDC(HWND window, HDC dc)
{
    if (dc == NULL)
        return;
    RestorePaneFont(window, dc);
    ReleaseDC(window, dc);
}

static int CountDigits(long long n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        digits++;
    }
    return digits;
}

/* The pane index whose line-number pane lineNum is, -1 for none. */
static int LineNumPaneIndex(HWND lineNum)
{
    if (lineNum != NULL && lineNum == AppData.hwndLineNum1)
        return 0;
    return lineNum != NULL && lineNum == AppData.hwndLineNum2 ? 1 : -1;
}

int SetLineNumWidth(HWND lineNum)
{
    int pane = LineNumPaneIndex(lineNum);
    if (pane < 0)
        return 0;
    int width = QN_LINENUM_OFF_WIDTH;
    if (SettingData.showLineNumbers) {
        HWND edit = pane == 1 ? AppData.hwndEdit2 : AppData.hwndEdit1;
        long long n = (long long)SettingData.paneView[pane].topLine + GetPageLineCount(edit, 1);
        if (n > (long long)AppData.lineCount)
            n = AppData.lineCount;
        if (n < QN_LINENUM_MIN_NUMBER)
            n = QN_LINENUM_MIN_NUMBER;
        width = CountDigits(n) * AppData.digitWidth + QN_LINENUM_PADDING;
    }
    RECT *rect = LineNumRect(pane);
    if (rect->right == width)
        return 0;
    rect->right = width;
    RECT now;
    if (!GetClientRect(lineNum, &now))
        SetRectEmpty(&now);
    SetWindowPos(lineNum, NULL, rect->left, rect->top, width, now.bottom,
                 SWP_NOOWNERZORDER | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    InvalidateRect(lineNum, NULL, FALSE);
    UpdateWindow(lineNum);
    return 1;
}
