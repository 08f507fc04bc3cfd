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

/* ---- Repaint requests (view/repaint.cpp) ----
   The engine asks for repaints only through these; while APPDATA.noUpdate
   is set they invalidate without updating, and the caller updates once at
   the end. The test build counts every request. */
/* One line of an edit pane (line 0 counts as 1); toBottom: from the line to
   the pane's bottom; clipToTop: a line above the pane's top counts as its
   top. The pane without the caret counts only in a split view. */
void InvalidateEditLine(int pane, DWORD line, int toBottom, int clipToTop);
/* Both edit panes whole, with their line-number panes. */
void InvalidateEditPanes(void);
/* Updates both edit panes and their line-number panes now. */
void UpdateEditAndLineNum(void);
/* The caret's shape follows the selection and the insert mode. */
void RefreshCaretShape(void);

#endif
