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

/* ---- Fonts (fonts.cpp) ---- */

/* The edit font, its bold twin (weight 900) and the line-number font, with
   the LOGFONTA each was made from; NULL while not made. */
extern LOGFONTA EditLogFont;
extern LOGFONTA LineNumLogFont;
extern HFONT EditFont;
extern HFONT EditBoldFont;
extern HFONT LineNumFont;
/* Makes the three fonts from their built-in values (the edit font at
   AppData.defaultPointSize, the line-number font at 8 points) on the
   frame's device context and sets the row metrics of AppData. 1, or 0 when
   the edit font cannot be made. */
int CreateEditFonts(void);
/* Deletes the three fonts. */
void DeleteEditFonts(void);

#endif
