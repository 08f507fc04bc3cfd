/* The edit pane's window messages that are not input: its creation and
   size set its scroll bars, the focus creates and destroys the caret.
   Writes APPDATA.rcEdit1/rcEdit2; the text is neither read nor changed. */
#include "view.h"
#include "shell.h"

LRESULT OnPaneCreate(HWND window)
{
    int pane = GetPaneIndex(window);
    SetPaneScrollInfo(window, 1, 0, 1, pane == 1 ? SettingData.paneView[1].topLine : 0);
    return 0;
}

LRESULT OnPaneSize(HWND window)
{
    if (!AppData.minimized && !AppData.maximized && AppData.hFrame != NULL) {
        RECT *rect = GetPaneIndex(window) == 1 ? &AppData.rcEdit2 : &AppData.rcEdit1;
        if (GetWindowRect(window, rect))
            MapWindowPoints(NULL, AppData.hFrame, (POINT *)rect, 2);
    }
    SetPaneScrollInfo(window, 0, 0, 0, 0);
    /* Background images placed per pane keep the pane as it is here. */
    HWND lineNum = GetLineNumWindow(GetPaneIndex(window));
    HWND pair[] = {window, lineNum};
    for (HWND w : pair) {
        if (w != NULL) {
            InvalidateRect(w, NULL, FALSE);
            UpdateWindow(w);
        }
    }
    return 0;
}

LRESULT OnPaneSetFocus(HWND window)
{
    g_keepGoalX = 0;
    CreateEditCaret(window);
    if (AppData.ready)
        UpdateCaretPos();
    SetImeCompositionFont();
    RefreshStatusBar(NULL, 0);
    return 0;
}

LRESULT OnPaneKillFocus(HWND window)
{
    /* The search's continuation and the selection's auto-scroll end here
       as they are built. */
    ClearKakkoHighlight(1);
    DestroyEditCaret(window);
    return 0;
}
