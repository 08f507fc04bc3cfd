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

/* ---- Syntax colouring (colorpage.cpp, colorline.cpp, colorrun.cpp) ----
   A line is coloured into DRAWCOLOR.colorRun from the keyword page of the
   file's extension, starting in SURROUNDSYMBOL.state (the constructs open
   at its start), which then holds the state at the next line's start. */

/* The key of the file's keyword page into key (QN_EXT_KEY_SIZE bytes):
   APPDATA.dummyExt when set, else the extension, with ":" and
   APPDATA.extIdent when an identifier is set. 0 (key empty) when the file
   has no extension or the key is too long for any page. */
int GetKeywordPageKey(char *key);
/* Makes the file's keyword page the current one (key, when given, gets its
   key) and returns DRAWCOLOR.colorOn: colouring is switched off for the
   file when no page has the key. Cheap while the page stays mapped, unless
   reload asks for it to be taken again. */
int SelectKeywordPage(char *key, int reload);
/* The page is to be taken again at the next selection (after it changed). */
void RenewColorPage(void);
/* Colours one visible row of pane: keywords, comments, strings, tags, the
   selection and the visible blanks. Returns the scanner's result word. */
DWORD MakeColorRunOfPaneLine(int pane, const LINEDATA_STRC *node);
/* Colours a line's comments, strings and tags only, for the bracket search. */
DWORD MakeColorRunOfStr(const BYTE *text, int length);
DWORD MakeColorRunOfLineData(const LINEDATA_STRC *node);
/* Advances SURROUNDSYMBOL.state over one line of text (its newline
   included) without keeping runs; returns the scanner's result word.
   Nothing changes while colouring is off or nothing carries. */
DWORD UpdateSurroundState(const BYTE *text, int length);
/* The occurrences of text (length bytes) in the row of node just coloured
   by MakeColorRunOfPaneLine become kind 17 where they are not selected,
   as the same-text settings say. */
void MarkSameStrInLine(int pane, const LINEDATA_STRC *node, const char *text, int length);
/* The kind of the run holding column (0-based) in DRAWCOLOR.colorRun. */
int GetColorKindAt(int column);

/* ---- The carried state at any line (surround.cpp) ---- */

/* SURROUNDSYMBOL as a new document starts it: state 0, no checkpoint. */
void ResetSurroundSymbol(void);
/* SURROUNDSYMBOL.state := the state at the start of a line, walked to from
   the nearest of the index's saved states and a checkpoint: the active
   pane's, pane's, or the 33-line one. 0 at line 1 and while nothing carries. */
void SetSurroundStateOfLineNo(DWORD line);
void SetSurroundStateOfLineData(int pane, const LINEDATA_STRC *node);
void SetSurroundStateOfLineNo33(DWORD line);
void SetSurroundStateOfLineData33(const LINEDATA_STRC *node);
/* Before a paint of pane whose top row shows topLine: its checkpoint moves
   to topLine - 1 rounded down to the wheel's step (at least line 1). 1
   moved, -1 nothing to do, 0 when the text does not reach the line (no
   checkpoint then). */
int UpdateSurroundCheckPointPane(int pane, DWORD topLine);
/* The 33-line checkpoint moves to line rounded down to a multiple of 33
   (line 1 below 33). Results as above. */
int UpdateSurroundCheckPoint33(DWORD line);
/* After an edit at line: every checkpoint at that line or below is dropped. */
void ClampSurroundCheckPoints(DWORD line);
/* Scans count lines from the record at *offset (their loaded nodes'
   texts first; MARGEDATA's offset list must be current), advancing
   SURROUNDSYMBOL.state; *offset becomes the record after them, 0 at the
   text's end. 0 when a record cannot be had. */
int WalkSurroundLines(DWORD *offset, DWORD count);
/* The state carried out of a line's end; the repaint rule of editing
   compares it before and after an edit. */
WORD GetLineEndSurround(const LINEDATA_STRC *node);

/* ---- Bracket and same-text highlights (kakko.cpp) ---- */

/* The highlighted bracket pair. */
typedef struct KAKKOMARK {
    int col;                  /* 1-based column of the bracket at (or just before) the caret */
    int line;                 /* its line */
    int partnerCol;           /* 1-based column of its partner */
    int partnerLine;
    int searchCol;            /* caret column less beforeCaret when the pair was found */
    int searchLine;           /* caret line then */
    int on;                   /* a pair is highlighted */
    int beforeCaret;          /* 1: the bracket stands before the caret (just typed); 0: under it */
} KAKKOMARK;
extern KAKKOMARK g_kakkoMark;

/* The bracket timer's work: ch is the bracket at the caret (beforeCaret 0)
   or just typed before it (beforeCaret 1); its partner is searched within
   the common settings' line limit, and a character that is no bracket
   clears the highlight. The search's result (textstore.h). */
int MarkKakkoPair(BYTE ch, int beforeCaret);
/* Ends the highlight: without force only once the caret has left the
   bracket. 1 ended (both lines repainted), 0 kept, -1 nothing highlighted. */
int ClearKakkoHighlight(int force);
/* For a paint of pane: the confirmed one-line selection text whose
   occurrences the rows mark (NULL when none, *length its bytes). Another
   selection text becomes the pending one, and *restartTimer is 1 when the
   same-text timer is to be started again (a paint of the active pane). */
const char *GetSameStrOfPaint(int pane, int *length, int *restartTimer);
/* The same-text timer's work: the pending text is confirmed when the
   one-line selection still holds it, and the panes are repainted. 1 when
   confirmed, else 0. */
int ConfirmSameStr(void);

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
