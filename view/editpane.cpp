/* The edit pane's window procedure and the choice of the active pane. The
   input messages go to the pane's keyboard first (editkeys.cpp), the
   painting to paint.cpp. No file or store access here. */
#include "view.h"
#include "shell.h"

BYTE ActivePane;

HWND GetActiveEditPane(void)
{
    return ActivePane == 1 && AppData.hwndEdit2 != NULL ? AppData.hwndEdit2 : AppData.hwndEdit1;
}

LRESULT CALLBACK ChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CheckFileChangedOutside(message, wParam))
        return 0;
    LRESULT result;
    if (OnPaneInputMessage(window, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_CREATE:
        return OnPaneCreate(window);
    case WM_SIZE:
        return OnPaneSize(window);
    case WM_SETFOCUS:
        return OnPaneSetFocus(window);
    case WM_KILLFOCUS:
        return OnPaneKillFocus(window);
    case WM_PAINT:
        PaintEditPane(window);
        return 0;
    case WM_VSCROLL:
        OnPaneVScroll(window, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnPaneHScroll(window, LOWORD(wParam));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
