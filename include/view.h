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

/* ---- The caret (caret.cpp, caretshape.cpp) ---- */

/* The caret of one pane. column and line are what editing reads and keeps
   exact; the pixel fields follow them. */
typedef struct PANECARET {
    int  caretX;          /* pixels from the line's start, before horizontal scroll */
    int  caretY;          /* pixels from the pane's top: (line - top line) x row height */
    int  column;          /* 1-based byte the caret stands before, 1 to 15,361, never a second byte */
    int  line;            /* 1-based line, 1 to APPDATA.lineCount */
    int  atLineEnd;       /* 1 on the CR LF (or LF) that ends the line */
    BYTE caretChar[2];    /* the character under the caret: a pair, CR LF, one byte, 0x1A past the text */
} PANECARET;
#define QN_MAX_CARET_COLUMN (QN_MAX_LINE_LENGTH + 1)

extern PANECARET g_paneCaret[QN_PANE_COUNT];
/* The node of the active caret line in the active pane's window, NULL when
   that line is not in the window (the pane was scrolled away from it). */
extern LINEDATA_STRC *g_curLine;
/* 1 insert mode (the start-up value), 0 overwrite mode. */
extern int g_insertMode;
/* The Windows caret: 1 while it exists (only while an edit pane has the
   focus), its width and height in pixels. */
extern int g_caretCreated;
extern int g_caretWidth;
extern int g_caretHeight;

/* The central move: puts the caret of window's pane (edit pane 2 for
   AppData.hwndEdit2, else pane 0) on (column, line), both clamped (line to
   the document, column to 1..15,361 and then to a legal column of the
   line), scrolls the pane so that the line is in view (centred when it
   was not) and the caret x with extraWidth pixels beyond it too, and
   repaints what moved. Returns 1, 0 when the line could not be loaded
   (g_curLine is NULL then). */
int MoveCaretToPos(HWND window, int column, int line, int extraWidth);
/* Re-derives the active caret from its line and column: g_curLine, a legal
   column, the line-end flag, the character under it, its pixel x and y,
   and places the Windows caret and the IME's composition window there. */
void UpdateCaretPos(void);
/* Moves the active caret one character: VK_LEFT, VK_RIGHT (over a pair
   whole, across a line end) or one line up or down. Returns 1 when the
   pane had to scroll sideways, else 0. */
int MoveCaretByArrow(int key, int fromKeyboard);
/* The node of line in pane's window, or NULL when the window lacks it. */
LINEDATA_STRC *GetWindowLineData(int pane, DWORD line);
/* Keeps the caret line of pane on screen: nothing moves while it lies in
   the whole rows of rect (the pane's client rectangle); otherwise the line
   is centred, the top line clamped to the document. refresh: the line
   window and scroll bar are brought up to date and the caret placed even
   when nothing moved. 1 when the top line changed. */
int KeepCaretLineVisible(HWND window, int pane, const RECT *rect, int refresh);
/* Scrolls pane sideways so that the caret x, and extra pixels beyond it
   (negative: before it), lie inside the text area of rect; force centres
   the caret as soon as either lies outside. 1 when it scrolled (the caller
   repaints), 0 when nothing moved. */
int KeepCaretXVisible(HWND window, int pane, const RECT *rect, int extra, int force);
/* After an edit: brings the active caret (window NULL: the active pane)
   back into view when it is not, with its line-number pane when
   alsoLineNum. A caret on the partly shown last row scrolls one line. */
void KeepCaretInView(HWND window, int alsoLineNum);
/* 1 when the active caret lies in the visible text area of its pane, 0
   when it does not or its line is not loaded. *partial (may be NULL) = 1
   when the caret line is the partly shown last row. */
int CheckCaretInScreen(int *partial);
/* Places the Windows caret at client (x, y) of the active pane, moved down
   by half the line spacing and the edit text's offset in its row, and the
   IME's composition window with it; the caret's shape follows the
   character under it. */
void SetCaretPosAndIme(int x, int y);
/* The active caret snapped to a character boundary of text (length bytes,
   the caret line's new text) nearest its current x, and placed there. */
void SetCaretPosByStr(const BYTE *text, int length);

/* Creates the caret in window once (2 pixels wide in insert mode or with
   an active selection, else as wide as the character under it) and shows
   it. Destroy hides and destroys it. Show and Hide keep
   APPDATA.caretShowCount at 1 or 0, so that they never nest. */
void CreateEditCaret(HWND window);
void DestroyEditCaret(HWND window);
void ShowEditCaret(HWND window);
void HideEditCaret(HWND window);
/* The IME of the frame's input context: its open state; closing it around
   an interactive replace and reopening it when it was open; the edit
   font's LOGFONTA as its composition font. */
int  GetImeOpenStatus(void);
void SaveAndCloseIme(void);
void RestoreImeOpenStatus(void);
void SetImeCompositionFont(void);

/* ---- Character widths and columns (charwidth.cpp) ----
   Every width comes from the tables of the edit font (CharWidthTable,
   APPDATA.fullCharWidth and pairWidthTable): a pair is one character, a
   CR (and CR LF as a unit) is one half-width character, and a TAB at
   pixel x ends at the first tab stop (SETTINGDATA.tabSize half-width
   characters apart) at or beyond x + one half-width character. Drawing,
   measuring and caret moves all use this one rule. */

/* Pixels of the first n bytes of a line's text; a CR ends it with one
   half-width character more. */
int GetStrPixelWidth(const BYTE *text, int n);
/* The width of the character at text[i] (n bytes of text) when it starts
   at pixel x; *bytes gets its length, 1 or 2. */
int GetCharPixelWidth(const BYTE *text, int i, int n, int x, int *bytes);
/* Where a TAB that starts at pixel x ends. */
int GetTabEndX(int x);
/* APPDATA.halfCharWidth. */
int GetHalfCharWidth(void);
/* (w / half + 1) x half: w rounded up to a whole half-width character, an
   exact multiple gaining one. */
int RoundUpCharWidth(int w);
/* The widths of the character at caret's column of node and of the one
   before it (0 at column 1). */
void GetCaretCharWidths(const LINEDATA_STRC *node, const PANECARET *caret, int *cur, int *prev);
/* Walks g_curLine from column 1 to pixel x and stores the column, x and
   line-end flag found in caret. firstReaching 1: the first character whose
   right edge passes x; 0: the nearest character boundary. *pastEnd (may be
   NULL) = 1 when x lies beyond the line's end. Returns 1 when the
   position found lies inside the active selection (0 at a line end when x
   lies beyond it), 0 otherwise and without a caret line. */
int SetCaretColumnFromX(int x, int firstReaching, PANECARET *caret, int *pastEnd);
/* The same walk over length bytes of text. */
void SetCaretColumnInText(int x, int firstReaching, PANECARET *caret, const BYTE *text, int length);

/* ---- Geometry of a pane (panegeometry.cpp) ---- */

/* The pane index of an edit pane window: 1 for AppData.hwndEdit2, else 0. */
int GetPaneIndex(HWND window);
/* The edit pane and line-number pane windows of a pane index, NULL when
   they do not exist (pane 1 only in a split view). */
HWND GetEditPaneWindow(int pane);
HWND GetLineNumWindow(int pane);
/* Width of pane's line-number pane; its text starts 3 pixels right of it. */
int GetLineNumWidth(int pane);
int GetTextLeft(int pane);
/* The row height of both pane kinds (the value APPDATA.pLineHeight points
   at), 0 while no font is measured. */
int GetRowHeight(void);
/* Whole rows of window's client area, plus one for a partly shown last
   row when countPartial. 0 without a row height. */
int GetPageLineCount(HWND window, int countPartial);
/* The 1-based row under client y. */
int GetRowFromY(int y);
/* In a split view: 1 when node's line (offset 0), or both it and the line
   offset lines away, lie in the rows pane shows in window. 0 otherwise
   and always when not split. */
int IsLineVisibleInPane(int pane, HWND window, const LINEDATA_STRC *node, int offset);
/* GetDC of a pane with its font selected, and the reverse. */
HDC  GetPaneDC(HWND window);
void ReleasePaneDC(HWND window, HDC dc);
/* The width of a line-number pane from the line numbers its edit pane can
   show (at least three digits; 9 pixels with line numbers off); when it
   changed the pane is moved, repainted and 1 returned. */
int SetLineNumWidth(HWND lineNum);

/* ---- Scrolling (scroll.cpp) ---- */

/* Puts line (clamped) in the first row of window's pane, moves its line
   window with it and, for the active pane, puts the caret on (column,
   line) when column >= 0, else keeps the caret line. Nothing is repainted. */
void SetPaneTopLine(HWND window, int column, int line);
/* After the top line changed by n lines: the line window re-anchored, the
   scroll bar and the line-number width brought up to date, the pane and
   its line-number pane scrolled by n rows (repainted whole when their
   width changed or n is a page or more). */
void ScrollPaneLines(HWND window, int n);
/* ScrollPaneLines with the update and the widest-line check of the lines
   that came into view, then the active caret placed again. */
void AfterScrollLines(HWND window, int pane, int n);
/* WM_VSCROLL: SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN,
   SB_THUMBTRACK and SB_THUMBPOSITION (the 32-bit track position), SB_TOP
   and SB_BOTTOM move the top line within 1..line count; the caret keeps
   its line and column. Returns the lines scrolled. */
int OnPaneVScroll(HWND window, int code);
/* WM_HSCROLL: by a half-width character, a page, the track position, to
   the left or right end. Returns the pixels scrolled. */
int OnPaneHScroll(HWND window, int code);
/* Scrolls sideways by n half-width characters within the range; returns
   the pixels scrolled. */
int HScrollColumns(HWND window, int n);
/* Moves the text area's pixels by dx after PANEVIEW.hScroll changed and
   sets the horizontal scroll bar to it. */
void HScrollPaneWindow(HWND window, int dx);
/* The scroll bars of window from its client size, the widest line and the
   line count; setH/setV also set the position (hPos pixels, vPos the top
   line, 0 meaning 1). Nothing before APPDATA.ready. */
void SetPaneScrollInfo(HWND window, int setH, int hPos, int setV, int vPos);
/* A new document is seen from its start: both panes' top lines at 1 and
   their sideways scroll at 0, the scroll bars reset once the panes are
   ready. */
void ResetPaneViews(void);
/* Both panes' scroll bars set from line 1 and no sideways scroll. */
void ResetPaneScrollBars(void);
/* The widest line ever seen (APPDATA.widestLine), raised by length bytes
   of text, or by lines from..to of pane's window (0: the top line, 0: the
   last visible line), or by the visible lines of the panes; the
   horizontal scroll ranges follow a raise. CheckWidestLines returns 0 when
   a bound lies outside the window. */
void CheckWidestLine(const BYTE *text, int length);
int  CheckWidestLines(int pane, int fromLine, int toLine);
void ResetWidestLine(void);

/* ---- Repaints of edited lines (panerepaint.cpp) ---- */

/* Line-number pane rows from line (to the bottom with toBottom). */
void InvalidateLineNumLine(int pane, DWORD line, int toBottom, int clipToTop);
/* The edit line (and, toBottom, everything below it with the line numbers)
   in both panes, the pane without the caret clipped to its top. */
void InvalidateBothPanes(DWORD line, int toBottom);

/* ---- Keys (editkeys.cpp, caretkeys.cpp) ---- */

/* Vertical caret moves aim at g_goalX (pixels) while g_keepGoalX is set;
   any key but Shift, Ctrl, Up and Down clears it. */
extern int g_keepGoalX;
extern int g_goalX;
/* The command of key in the key table's row g_keyState, run: 1 when a
   command ran, 0 when the key has none (or a code outside 1..81). */
int ExecKeyCommand(HWND window, WPARAM key);
/* A key without a modifier: caret moves, page keys, Home and End, Delete,
   Insert (the insert mode), Pause (write protection) and Esc. */
void InputKeyToEdit(HWND window, WPARAM key);
/* Half-width characters kept in view beside the caret when it moves or
   deletes sideways: 10, or 1 in a text area narrower than that. */
int GetSideMarginChars(HWND pane);
/* 0x80 when a key of the keyboard's main set is down, else 0. */
int IsAnyKeyDown(void);
/* Leaves the background-only view, repainting the panes with their text. */
void ExitHaikeiEnjoy(void);
/* The pane procedure's key, character, IME and dropped-file messages: 1
   with *result when the message was handled, 0 when the default
   procedure is to have it. */
int OnPaneInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);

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
   APPDATA.extIdent when an identifier other than "/NASI/" (the plain page)
   is set. 0 (key empty) when the file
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

/* ---- Colour items (coloritems.cpp) ---- */

#define QN_COLOR_ITEM_COUNT 17      /* items behind the leading "未定義" row */
#define QN_COLOR_ITEM_TEXT  0x001   /* the item's text colour can be chosen */
#define QN_COLOR_ITEM_BACK  0x100   /* its background colour can be chosen */
typedef struct COLORITEM {
    const char *name;         /* shown by the colour dialog */
    WORD flags;               /* QN_COLOR_ITEM_... */
} COLORITEM;
/* "未定義", then items 0-16 in the dialog's order. */
extern const COLORITEM ColorItemTable[QN_COLOR_ITEM_COUNT + 1];
/* The DrawColorTable slot of item 0-16: its text slot, or with background
   its background slot; -1 for no item. */
int GetColorSlotIndex(int item, int background);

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
/* Before a paint of pane: its checkpoint moves to its PANEVIEW.topLine - 1
   rounded down to the wheel's step (at least line 1). 1 moved, -1 nothing
   to do, 0 when the text does not reach the line (no checkpoint then). */
int UpdateSurroundCheckPointPane(int pane);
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
/* The pane's non-input messages (panewindow.cpp): WM_CREATE sets its
   scroll bars (edit pane 2 at its own top line), WM_SIZE records its
   rectangle, sets them again and repaints it with its line-number pane,
   the focus creates and destroys the caret. Each returns 0. */
LRESULT OnPaneCreate(HWND window);
LRESULT OnPaneSize(HWND window);
LRESULT OnPaneSetFocus(HWND window);
LRESULT OnPaneKillFocus(HWND window);

/* ---- Painting (paint.cpp, paintbuffer.cpp, linenum.cpp) ---- */

/* The colour slots of DrawColorTable the painters use by number. */
#define QN_SLOT_TEXT            0    /* default text */
#define QN_SLOT_BACKGROUND      1    /* the panes' background */
#define QN_SLOT_LINENUM_TEXT    2    /* line numbers */
#define QN_SLOT_EOF_BACK        3    /* the box behind "[EOF]"; a translucent row band */
#define QN_SLOT_SELECT_BACK     5    /* the selection */
#define QN_SLOT_AREASEL_TEXT    16   /* text of a range-set line */
#define QN_SLOT_AREASEL_BACK    17   /* the band of a range-set line */
#define QN_SLOT_KAKKO_TEXT      18   /* a highlighted bracket, from the built-in scheme */
#define QN_SLOT_KAKKO_BACK      19   /* the cell of a highlighted bracket */
#define QN_SLOT_BOOKMARK_TEXT   24   /* the number of a bookmarked line */
#define QN_SLOT_BOOKMARK_BAND   25   /* the band of a bookmarked line */
#define QN_SLOT_EOF_TEXT        26   /* "[EOF]" */
#define QN_SLOT_CARET_LINE      32   /* the caret line's underline, the underline of an "[EOF]" row */

/* A paint of a pane: BeginPaint's record, and where drawing goes (dc): an
   off-screen bitmap of the update rectangle that keeps the window's
   coordinates, or the window's own DC. */
typedef struct PANETARGET {
    PAINTSTRUCT ps;
    HWND    window;
    HDC     screen;           /* BeginPaint's DC */
    HDC     dc;               /* where drawing goes */
    HBITMAP bitmap;           /* the off-screen bitmap, NULL when drawing goes to the window */
} PANETARGET;
/* 1 while nothing may be drawn: before the windows and document are
   usable, or while repaints are held. */
int IsPaintHeld(void);
/* BeginPaint, then the target: the kept off-screen bitmap with buffered
   drawing (or a background image), made anew when it is too small, else,
   and for a paint whose bitmap or DC cannot be had, the window itself;
   that failure is told once per *warned. Returns 0 after EndPaint when
   painting is held. */
int BeginPanePaint(HWND window, PANETARGET *t, int *warned);
/* Copies the bitmap to the window, then EndPaint. */
void EndPanePaint(PANETARGET *t);
/* Gives the kept off-screen bitmap back (the frame's end). */
void ReleasePaintBuffer(void);
/* rect filled opaquely with colour slot; no GDI object is made. */
void FillSlotRect(HDC dc, const RECT *rect, int slot);
/* 1 while a background image is loaded (the panes then draw off-screen). */
int IsBGImageLoaded(void);
/* The background of rect in window (its partner, or NULL: the window an
   image continues across): the image when one is shown, else the fill of
   slot 1. Returns 1 when an image lies behind, so that solid fills are
   skipped. */
int PaintPaneBackground(HWND window, HDC dc, const RECT *rect, HWND partner);
/* A text colour as the panes draw it: while a project-wide request is
   worked, dark colours (components OR-ed at most 112) gain 80 on each
   component and others lose 50, within 0..255. */
COLORREF DimColorForProjectJob(COLORREF color);
/* 1 while a project-wide search or replace request is worked. */
int IsProjectJobRunning(void);

/* Paints what the update region of an edit pane covers: the rows from
   its top line, never past the first empty slot of its line window or the
   document's last line. */
void PaintEditPane(HWND window);
/* One line of pane into dc: column 1 at client x0, the text top at y;
   glyphs ending left of clipLeft are skipped and the walk ends once x
   passes right. A range-set line takes its band behind the runs that show
   the text background; markText (markLength bytes, may be NULL) is marked
   where it occurs. Returns 1 when the line has no line end (the last line:
   "[EOF]" was drawn behind it), else 0. */
int DrawOneLine(int pane, HDC dc, const LINEDATA_STRC *node, int x0, int y, int clipLeft, int right,
                int rangeSetLine, const char *markText, int markLength);
/* "[EOF]" at (x, y) on its box of slot 3, with the row's underline of slot
   32 at y + rowHeight - 1 when underline; nothing while the mark is off. */
void DrawEofMark(HDC dc, int x, int y, int rowHeight, int underline);
/* A run's background of slot over width x height from (x, y), and the
   underline of slot 32 on its last pixel row when underline. Over a
   background image only the selection is filled. */
void FillRunBackground(HDC dc, int x, int y, int width, int height, int slot, int underline);

/* ---- The line-number panes (linenum.cpp) ---- */

LRESULT CALLBACK LineNumWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* The numbers of the rows the update region covers, right-aligned, and
   bookmarked lines on a rounded band, bounded by the pane's width. */
void PaintLineNumPane(HWND lineNum);
/* A click in a line-number pane: the caret to the clicked line at its x,
   that line selected whole (an empty one only cancels the selection), and
   with the left button down a drag of whole lines starts. Returns 1. */
int LineNumClickSelectLine(HWND lineNum, WPARAM wParam, LPARAM point);
/* One step of that drag at point (its client coordinates), or at the saved
   one fromTimer: the selection in whole lines from the anchor line to the
   line pointed at; above or below the pane it scrolls and goes on by
   timer. */
void LineNumDragSelect(HWND lineNum, LPARAM point, int fromTimer);
/* Timer 2's procedure: the drag's next step at the saved point. */
void CALLBACK LineNumSelScrollTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

/* Busy: a search or replace run of the file or its range, or a request of
   the project, is worked; the panes then take no keys and no mouse. */
int IsPaneBusy(void);

/* ---- A click placing the caret (mouseclick.cpp) ---- */

/* The clicked pane (window) becomes the active one and its caret goes to
   the character under point (client coordinates): the nearest boundary in
   insert mode, the character reached in overwrite mode; below the text the
   last line. cancelMode 2 ends an active selection when the point lies
   outside it, 1 always, 0 never; noHScroll keeps the pane from scrolling
   sideways. Returns 1 when the point lay in the partly shown last row and
   the pane scrolled a line down, else 0. */
int SetCaretByClick(HWND window, WPARAM wParam, LPARAM point, int cancelMode, int noHScroll);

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
/* Repaints pane's line-number pane and edit pane whole, now. */
void RepaintPaneWindows(int pane);
/* The caret's shape follows the selection and the insert mode: recreated
   when its width or height must change. */
void RefreshCaretShape(void);
/* The update at the end of a change: every pane whole when
   APPDATA.repaintAll was set (it is cleared), else window alone. */
void UpdatePaneWindow(HWND window);
/* ---- Fonts (fonts.cpp, fontmeasure.cpp, fontfaces.cpp) ----
   Sizes are points at the screen's vertical resolution; every font asks
   for the Shift-JIS character set. */

/* The edit font (both edit panes), its bold twin (the highlighted bracket
   pair) and the line-number font, each with the LOGFONTA it was made from
   and its font-dialog record; the Dlg... pairs are the working copies the
   display settings dialog edits. A handle is NULL while not made. */
extern CHOOSEFONTA EditChooseFont;
extern LOGFONTA EditLogFont;
extern CHOOSEFONTA LineNumChooseFont;
extern LOGFONTA LineNumLogFont;
extern CHOOSEFONTA DlgEditChooseFont;
extern LOGFONTA DlgEditLogFont;
extern CHOOSEFONTA DlgLineNumChooseFont;
extern LOGFONTA DlgLineNumLogFont;
extern LOGFONTA PrintLogFont;
extern HFONT EditFont;
extern HFONT EditBoldFont;
extern HFONT LineNumFont;
/* The width of every single byte in the edit font, pixels. */
extern WORD CharWidthTable[256];

/* Makes the three pane fonts from their built-in values (the edit font at
   AppData.defaultPointSize with its twin at weight 900, the line-number
   font at 8 points; a line-number font that cannot be made is reported and
   the device context's font measured instead), measures them on the
   frame's device context and sets the row metrics of AppData and the
   print face. 1, or 0 when the edit font cannot be made. */
int CreateEditFonts(void);
/* Deletes the three pane fonts. */
void DeleteEditFonts(void);
/* lfHeight of points at the screen's resolution. */
int GetFontHeightOfPoints(int points);
/* A new face (NULL: keep it) and/or size (0: keep it) for the edit font
   and its twin, measured again; redraw repaints the panes and moves the
   caret. Nothing without an edit font or with neither given. */
void ChangeEditFont(const char *face, int points, int redraw);
/* Installs a stored LOGFONTA (NULL: nothing) as the edit or line-number
   font, measured again and the panes repainted. */
void SetEditLogFont(const LOGFONTA *lf);
void SetLineNumLogFont(const LOGFONTA *lf);
void GetEditLogFont(LOGFONTA *out);
void GetLineNumLogFont(LOGFONTA *out);
/* The live face name of the edit font. */
const char *GetEditFontFace(void);
/* The edit font's point size in decimal, in a static buffer. */
const char *GetEditFontSizeStr(void);
/* The display settings dialog's font pairs: a copy of the live pair with a
   sample font made from it (the caller owns it); the font dialog on the
   copy (1 chosen: the sample is made again, 0 cancelled); OK makes both
   copies live with the two samples {edit, line number} as the live fonts
   (the caller gives them up) and the caller repaints. */
HFONT CopyEditFontToDlg(void);
HFONT CopyLineNumFontToDlg(void);
int ChooseEditFont(HFONT *sample);
int ChooseLineNumFont(HFONT *sample);
void CommitDlgFonts(const HFONT samples[2]);
/* Selects the line-number font into dc of a line-number pane, the edit
   font for an edit pane, remembering the font it displaced for that pane
   kind; the reverse puts it back. */
void SelectPaneFont(HWND window, HDC dc);
void RestorePaneFont(HWND window, HDC dc);
/* Measures again after the edit font or the line-number font changed; with
   redraw the panes are repainted and, once ready, the caret moved. The
   other arguments say what the rebar's font boxes are to show. */
void SetEditFontMetrics(int fromLogFont, const char *face, int points, int redraw);
void SetLineNumFontMetrics(int redraw);
/* The width tables of the font selected into dc: fixed pitch when "i" and
   "W" differ by less than 10 percent of the mean width of "iW" (or that
   width is 0), else every byte and every lead-trail pair measured. */
void MeasureCharWidths(HDC dc);

/* The small fonts, each made on its first request and then reused (the
   four dialog fonts until DeleteDlgFonts). The dialog fonts take their
   points and their height's resolution from the caller's window. */
#define QN_SMALLFONT_DLGBOLD      0
#define QN_SMALLFONT_DLGSMALL     1
#define QN_SMALLFONT_DLGUNDERLINE 2
#define QN_SMALLFONT_DLGNORMAL    3
#define QN_SMALLFONT_LIST         4
#define QN_SMALLFONT_SCHDLG       5
#define QN_SMALLFONT_REBAR        6
#define QN_SMALLFONT_REBARSMALL   7
#define QN_SMALLFONT_COUNT        8
HFONT GetSmallFont(int kind, HWND window, int points);
inline HFONT CreateDlgBoldFont(HWND window, int points) { return GetSmallFont(QN_SMALLFONT_DLGBOLD, window, points); }
inline HFONT CreateDlgSmallFont(HWND window, int points) { return GetSmallFont(QN_SMALLFONT_DLGSMALL, window, points); }
inline HFONT CreateDlgUnderlineFont(HWND window, int points)
{
    return GetSmallFont(QN_SMALLFONT_DLGUNDERLINE, window, points);
}
inline HFONT CreateDlgNormalFont(HWND window, int points) { return GetSmallFont(QN_SMALLFONT_DLGNORMAL, window, points); }
inline HFONT CreateListFont(void) { return GetSmallFont(QN_SMALLFONT_LIST, NULL, 0); }
inline HFONT CreateSchDlgFont(void) { return GetSmallFont(QN_SMALLFONT_SCHDLG, NULL, 0); }
inline HFONT CreateRebarFont(void) { return GetSmallFont(QN_SMALLFONT_REBAR, NULL, 0); }
inline HFONT CreateRebarSmallFont(void) { return GetSmallFont(QN_SMALLFONT_REBARSMALL, NULL, 0); }
/* Deletes the four dialog fonts (the about box on close). */
void DeleteDlgFonts(void);
/* Fills a combo box with the full names of the edit faces (TrueType) or
   the print faces (neither raster nor device fonts), vertical faces left
   out. Returns the number added. */
int EnumEditFontFaces(HWND combo, HDC dc);
int EnumPrintFontFaces(HWND combo, HDC dc);

/* The run state of printing and the preview; the font set-up keeps its
   print font part. */
typedef struct PRINTLAYOUT {
    HFONT   hPrintFont;          /* the print font, NULL while no device context uses it */
    HGDIOBJ hDisplacedFont;      /* the font the first device context held before it */
    int     printFontUsers;      /* device contexts it is selected into */
    TEXTMETRICA tmPrint;         /* of the print font on its device context */
    int     printCharHeight;     /* tmPrint.tmHeight, logical units */
    int     printHalfCharWidth;  /* the widest printable single byte */
} PRINTLAYOUT;
extern PRINTLAYOUT PrintLayout;
/* PrintLogFont with the face of string 124, also made the print face in force. */
void SetDefaultPrintFace(void);
/* Selects the print font into a printer or preview dc: the existing one
   gains a user unless recreate, else it is made again from the print
   layout in force and measured. */
void SelectPrintFont(HDC dc, int recreate);
/* Gives dc its old font back; the last user deletes the print font. */
void ReleasePrintFont(HDC dc);

#endif
