/* The caret moved by the arrow keys: a character left or right (a pair
   whole, across line ends), a line up or down towards the x the vertical
   moves aim at, the pane scrolled a line when the caret leaves the whole
   rows and sideways so that some characters beyond the caret stay in
   view. Never changes the text. */
#include "view.h"
#include "timers.h"
#include "qlntetc.h"
#include "settings.h"
#include "shell.h"

int g_keepGoalX;
int g_goalX;

#define QN_ARROW_MARGIN_CHARS 10

static int GetBodyLength(const LINEDATA_STRC *node)
{
    int n = node->length;
    return n >= 2 && node->str[n - 2] == '\r' && node->str[n - 1] == '\n' ? n - 2 : n;
}

/* The caret one character on: over a pair whole, from the line end to the
   next line's start; the last line's end stops it. */
static void StepCaretRight(PANECARET *caret, const LINEDATA_STRC *node)
{
    int at = caret->column - 1;
    if (at >= GetBodyLength(node)) {
        if (caret->line < (int)AppData.lineCount) {
            caret->line++;
            caret->column = 1;
        }
        return;
    }
    caret->column += at + 1 < node->length && CheckSiftJisCode(node->str, at) == 2 ? 2 : 1;
}

/* One character back, or from column 1 onto the line end above. */
static void StepCaretLeft(PANECARET *caret, const LINEDATA_STRC *node)
{
    if (caret->column > 1) {
        int before = caret->column - 2;
        caret->column -= before > 0 && CheckSiftJisCode(node->str, before) == 0 ? 2 : 1;
        return;
    }
    if (caret->line > 1) {
        caret->line--;
        caret->column = QN_MAX_CARET_COLUMN;  /* the line end of the line above */
    }
}

/* The line the caret goes to shown by scrolling one line, not centred. */
static void ScrollLineIntoRows(HWND pane, int line)
{
    const PANEVIEW *view = &SettingData.paneView[ActivePane];
    int rows = GetPageLineCount(pane, 0);
    if (rows <= 0)
        return;
    if (line < view->topLine)
        OnPaneVScroll(pane, SB_LINEUP);
    else if (line > view->topLine + rows - 1)
        OnPaneVScroll(pane, SB_LINEDOWN);
}

/* The column of the line the caret goes to, nearest the goal x. */
static void AimAtGoal(PANECARET *caret)
{
    g_curLine = GetWindowLineData(ActivePane, (DWORD)caret->line);
    if (g_curLine != NULL)
        SetCaretColumnFromX(g_goalX, 1, caret, NULL);
}

int GetSideMarginChars(HWND pane)
{
    RECT rect;
    int half = GetHalfCharWidth();
    if (pane == NULL || !GetClientRect(pane, &rect) || half <= 0)
        return 0;
    int avail = rect.right - GetTextLeft(ActivePane);
    return avail < (QN_ARROW_MARGIN_CHARS + 2) * half ? 1 : QN_ARROW_MARGIN_CHARS;
}

int MoveCaretByArrow(int key, int fromKeyboard)
{
    HWND pane = GetActiveEditPane();
    PANECARET *caret = &g_paneCaret[ActivePane];
    KeepCaretInView(pane, 1);
    if (g_curLine == NULL)
        return 0;
    int vertical = key == VK_UP || key == VK_DOWN;
    if (vertical && !g_keepGoalX)
        g_goalX = caret->caretX + 1;
    int extra = 0;
    switch (key) {
    case VK_RIGHT:
        StepCaretRight(caret, g_curLine);
        extra = GetSideMarginChars(pane) * GetHalfCharWidth();
        break;
    case VK_LEFT:
        StepCaretLeft(caret, g_curLine);
        extra = -GetSideMarginChars(pane) * GetHalfCharWidth();
        break;
    case VK_UP:
    case VK_DOWN: {
        int line = caret->line + (key == VK_UP ? -1 : 1);
        if (line < 1 || line > (int)AppData.lineCount)
            return 0;
        ScrollLineIntoRows(pane, line);
        caret->line = line;
        AimAtGoal(caret);
        break;
    }
    default:
        return 0;
    }
    if (!vertical)
        ScrollLineIntoRows(pane, caret->line);
    int hScroll = SettingData.paneView[ActivePane].hScroll;
    MoveCaretToPos(pane, caret->column, caret->line, extra);
    SetKakkoTimer(caret->caretChar[0], 0);
    if (vertical && fromKeyboard)
        g_keepGoalX = 1;
    return SettingData.paneView[ActivePane].hScroll != hScroll;
}
