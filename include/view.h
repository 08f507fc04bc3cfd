/* The edit panes as the other subsystems see them: their window procedure,
   their painting and which pane has the caret. */
#ifndef VIEW_H
#define VIEW_H

#include <windows.h>

/* The pane that owns the caret and that editing works on: 0 edit pane 1,
   1 edit pane 2 (only in a split view). */
extern BYTE ActivePane;

/* The window of the active pane. */
HWND GetActiveEditPane(void);
LRESULT CALLBACK ChildWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* Paints what the update region of an edit pane covers. */
void PaintEditPane(HWND window);

#endif
