/* The edit panes as the other subsystems see them: their window procedure,
   their painting and which pane has the caret. */
#ifndef VIEW_H
#define VIEW_H

#include <windows.h>
#include "qn_records.h"

/* The pane that owns the caret and that editing works on: 0 edit pane 1,
   1 edit pane 2 (only in a split view). */
extern BYTE ActivePane;

/* The window of the active pane. */
HWND GetActiveEditPane(void);

/* ---- The caret (caret.cpp) ---- */

/* The caret of one pane. column and line are what editing reads and keeps
   exact; the pixel fields follow them. */
typedef struct PANECARET {
    int  caretX;          /* pixels from the line's start, before horizontal scroll */
    int  caretY;          /* pixels from the pane's top */
    int  column;          /* 1-based byte the caret stands before, 1 to 15,361, never a second byte */
    int  line;            /* 1-based line, 1 to APPDATA.lineCount */
    int  atLineEnd;       /* 1 on the CR LF (or LF) that ends the line */
    BYTE caretChar[2];    /* the character under the caret: a pair, CR LF, one byte, 0x1A past the text */
} PANECARET;
#define QN_MAX_CARET_COLUMN (QN_MAX_LINE_LENGTH + 1)

extern PANECARET g_paneCaret[QN_PANE_COUNT];
/* The node of the active caret line in the active pane's window, NULL when
   the document has no loaded line there. */
extern LINEDATA_STRC *g_curLine;
/* 1 insert mode (the start-up value), 0 overwrite mode. */
extern int g_insertMode;

/* Puts the caret of window's pane on (column, line), clamped to the
   document and to a legal column of that line; the pane's line window is
   moved so that it holds the line. Returns 1, 0 when the line cannot be
   loaded (g_curLine is NULL then). */
int MoveCaretToPos(HWND window, int column, int line, int extraWidth);
/* Re-derives the active caret from its line and column: g_curLine, a legal
   column, the line-end flag and the character under it. */
void UpdateCaretPos(void);
/* Moves the active caret one character: VK_LEFT, VK_RIGHT (over a pair
   whole, across a line end) or one line up or down. Returns 1 when the
   pane had to scroll sideways, else 0. */
int MoveCaretByArrow(int key, int fromKeyboard);
/* The node of line in pane's window, or NULL when the window lacks it. */
LINEDATA_STRC *GetWindowLineData(int pane, DWORD line);

/* ---- Repaints of edited lines (panerepaint.cpp) ---- */

/* Line-number pane rows from line (to the bottom with toBottom). */
void InvalidateLineNumLine(int pane, DWORD line, int toBottom, int clipToTop);
/* The edit line (and, toBottom, everything below it with the line numbers)
   in both panes, the pane without the caret clipped to its top. */
void InvalidateBothPanes(DWORD line, int toBottom);

/* ---- Typing (editinput.cpp) ---- */

/* The character road of a pane: one byte typed (typed 1) or inserted for
   someone else (typed 0). A lead byte waits for its trail byte; a trail
   byte without one is dropped. Returns 1 when the byte was taken (also a
   waiting lead byte), 0 when it was refused or ignored. */
int InputCharToEdit(HWND window, BYTE ch, int typed);

/* ---- Carried comment and string state (surround.cpp) ---- */

/* The comment, string and tag state carried out of a line's end, as the
   colouring computes it; the repaint rule compares it before and after an
   edit. */
WORD GetLineEndSurround(const LINEDATA_STRC *node);
/* Advances SURROUNDSYMBOL.state over one line of text (its newline
   included) and returns the scanner's result word; nothing changes while
   colouring is off. */
DWORD UpdateSurroundState(const BYTE *text, int length);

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
