/* The layout of the frame's client area: from top to bottom the rebar, the
   text area and the status bar. Writes the pane rectangles and the text
   area of AppData and moves the pane windows; creates no window. */
#include "shell.h"

static int WindowHeight(HWND window)
{
    RECT r;
    if (window == NULL || !GetWindowRect(window, &r))
        return 0;
    return r.bottom - r.top;
}

/* Edit pane 1 at its rectangle, behind its siblings; its line-number pane
   keeps its place and width and takes the pane's height. */
static void MoveFirstPane(void)
{
    const int *p = AppData.edit1Pos;
    SetWindowPos(AppData.hwndEdit1, HWND_BOTTOM, p[0], p[1], p[2], p[3], SWP_FRAMECHANGED | SWP_NOACTIVATE);
    const RECT *n = &AppData.rcLineNum1;
    SetWindowPos(AppData.hwndLineNum1, NULL, n->left, n->top, n->right - n->left, p[3],
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

void ResizeMainWindow(HWND frame)
{
    if (AppData.hwndEdit1 == NULL)
        return;
    RECT client;
    GetClientRect(frame, &client);
    /* The rebar's height joins the top here once the frame has one. */
    int top = 0;
    int height = client.bottom - top - WindowHeight(AppData.hwndStatus);
    if (height < 0)
        height = 0;
    /* The split kinds share the text area between two panes here. */
    int place[4] = {0, top, client.right, height};
    for (int i = 0; i < 4; i++)
        AppData.edit1Pos[i] = place[i];
    AppData.textArea[0] = client.right;
    AppData.textArea[1] = height;
    MoveFirstPane();
}
