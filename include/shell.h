/* The application shell as the other subsystems see it: the message-box
   funnel, the global records it defines, the start-up steps, the message
   loop, the frame with its layout, the window title and the shutdown. */
#ifndef SHELL_H
#define SHELL_H

#include "qn_records.h"
#include "qn_program_ids.h"
#include "qn_shared_records.h"

extern TPALLCACHE_MNG TpAllCacheMng;
extern SETTINGDATA    SettingData;
extern EMPTYPAGEDATA  EmptyPageData;
extern TMPFILE        TmpFile;
extern PROCESSDATA    ProcessData;
extern APPDATA        AppData;
extern MEMDATA        MemData;
extern MARGEDATA      MargeData;
extern CTCP_CALL      CtcpCall;
extern DRAWCOLOR      DrawColor;
extern SELECTWORK     SelectWork;
extern SEARCHSTR      SearchStr;
extern REPLACESTR     ReplaceStr;
extern SURROUNDSYMBOL SurroundSymbol;
extern TMPOFFSET_MNG  TmpOffsetMng;
extern BYTE           CharClassTable[65536];
extern char           g_qnresPath[QN_PATH_SIZE - 1];

#define QN_CAPTION "Quillnote"

/* Every message box of the program goes through here: the owner is the frame
   only once it is shown. Returns the box's answer (0 when none could be shown). */
int ShowMessageBox(const char *text, const char *caption, UINT type);

/* Hands the records to QLNTetc, in the order the library takes them. */
int HandRecordsToLibrary(void);

/* APPDATA.exePath from the process command line; 0 when it does not fit. */
int SetExeFilePath(void);
/* g_qnresPath in the program folder; 0 when that file is missing or a folder. */
int SetQnresPath(void);

/* ---- Start-up arguments ---- */

/* The line of a leading "/j" option, 0 when none; the caret goes there once
   the window is shown. */
extern int g_startLine;

/* Reads the command line into args (zeroed first), the code options into
   MemData, the "/MS" number into AppData.projectNo and g_startLine. Returns
   1 to go on, 0 when the start is refused: after its message box, except
   for a bad "/FN" value, which is refused without one. */
int ParseStartArgs(const char *cmdLine, STARTUP_ARGS *args);
/* Splits line (a NUL-terminated work copy shorter than QN_ARGS_LINE_SIZE)
   in place: tabs become blanks and the file name is cut with a NUL. name
   receives the name (empty when none), the other three the texts after
   "/MS", "/FN" and "/PA" or NULL; all point into line. Sets the code fields
   and newline of MemData for a code option and g_startLine. Returns 1 when
   "/p" was given, else 0. */
int SplitStartArgs(char *line, char **name, char **msText, char **fnText, char **paText);
/* Copies text into out (size bytes) without its double quotes; an odd number
   of quotes gives an empty copy. Returns 1, or 0 with out empty when the
   copy does not fit. */
int DeleteQuoteChar(char *out, int size, const char *text);
/* The untitled name from the string table of module into TmpFile.fullPath,
   and into args->longPath for a new file. Returns 1, or 0 with both left
   unchanged when an entry is missing or the name does not fit. */
/* The untitled path (the folder of string-table entry 122 and the name of
   entry 123, both from module) into out. 1, or 0 when an entry is missing
   or the path does not fit size bytes. */
int MakeUntitledPath(HINSTANCE module, char *out, int size);
/* An untitled path split for the title and the file dialogs: its name and
   extension, no folder (it has none on disk). 1, or 0 with empty parts when
   it does not fit. */
int SplitUntitledPath(const char *path, FILEPATH *out);
int SetNewFileName(HINSTANCE module, STARTUP_ARGS *args);
/* ---- What the engine asks the shell to show ----
   The engine never touches the status bar, the toolbar or the title itself;
   it asks through these, and the test build observes every request. */
#define QN_STATUS_TEXT_SIZE 256  /* a status message and its NUL */
/* The status funnel: text in pane 0 of the status bar, padded; an empty
   text shows the default message; a non-empty timed text arms timer 7,
   which clears the pane 5 seconds after the last one. NULL or a text of
   QN_STATUS_TEXT_SIZE bytes or more is ignored. Returns 0. */
int SetStatusText(const char *text, int timed);
/* The text an empty message shows (ignored at QN_STATUS_TEXT_SIZE bytes or more). */
void SetStatusDefaultMsg(const char *text);
/* String-table entry id of the program (at most 128 bytes) as a timed
   message, with the refusal beep when beep is 1. */
void SetStatusMsgFromResource(UINT id, int beep);
/* The panes of the status bar, each set only when its text changes unless
   forced: 1 the caret's line and column (the column counted in the file's
   code for UTF-8 and UTF-16 files), 2 the code of the character at the
   caret, 3 the input mode ("書禁", "挿入", "上書", always set), 5 Num
   Lock, 6 the IME, 7 the search bar's scope, 8 the undo log's remaining
   space ("%d%%", "***%" while recording is off; reset forgets the text
   shown last). */
void SetStatusLinePos(int force);
void SetStatusCharCode(int force);
void SetStatusInsertMode(void);
void SetStatusNumLock(int force);
void SetStatusImeMode(int force);
void SetStatusSchScope(int force);
void SetStatusUndoRest(int reset);
/* After a key or an edit: pane 0 with text (NULL leaves it), panes 1 and 2
   unforced, pane 3, panes 4 to 7 when their states changed, pane 8. */
void RefreshStatusBar(const char *text, int timed);
/* The nine pane widths from the frame's width and the texts they show;
   only while AppData.ready is 1. */
void SetStatusBarParts(void);
/* The first texts and the tips of every pane, at start-up. */
void InitStatusBar(void);
/* The tip of pane 2 names the code of the file. */
void SetStatusCodeTip(void);
/* text into out (size bytes, at least 1) padded with full-width blanks
   until it is wider than pane's width plus two blanks, stopping at the
   buffer's end. Returns 1, 0 when size is not positive. */
int MakeStatusBarText(char *out, int size, const char *text, int pane);
/* Gives back what the status bar measures its texts with; at the end. */
void ReleaseStatusBarMeasure(void);
/* The beep of a refused command. */
void BeepRefusal(void);
/* Asks for the toolbar buttons of one group to be recomputed (1 all, 4 undo and redo). */
void RefreshToolBarButtons(int group);
/* Publishes APPDATA.modified: the title's mark and the shared file-name table. */
void ShowModifiedState(void);

/* ---- Refusals while a run is active (busyguard.cpp) ---- */

#define QN_BUSY_TEXT_SIZE 256
/* The refusal text for the runs that are active (a search or replace, a
   compile, an activation): their pieces, "のため", action, "できません。"
   and note, into out (size bytes). 1, or 0 with out empty when none is
   active. */
int MakeBusyRefuseText(char *out, int size, const char *action, const char *note);

/* ---- The guards of the command handlers (cmdguards.cpp) ----
   A handler names the guards it applies; they run in this order. */
#define CMDGUARD_X       0x0001  /* the background-only view is left first */
#define CMDGUARD_P       0x0002  /* nothing while this editor plays the keyboard macro */
#define CMDGUARD_R       0x0004  /* refused while this editor records the macro */
#define CMDGUARD_R_ANY   0x0008  /* refused while any editor records it */
#define CMDGUARD_C       0x0010  /* the status message is cleared */
#define CMDGUARD_W       0x0020  /* a search-word collection ends, its word committed */
#define CMDGUARD_W_KEEP  0x0200  /* a search-word collection ends, its word not committed */
#define CMDGUARD_O       0x0040  /* nothing in a read-only document */
#define CMDGUARD_S       0x0080  /* a selection only sends the caret to its start */
#define CMDGUARD_V       0x0100  /* refused while the caret is off the screen */
/* Applies guards; caretText is the command's own words in the caret
   guard's refusal. 1 when the handler may act, 0 when it must stop. */
int PassCommandGuards(DWORD guards, const char *caretText);
/* 1 when no search or replace run, compile or activation handshake is
   busy; otherwise the box that names them, and 0. */
int ShowBusyRefuseMsg(void);
/* The keyboard macro as the guards see it: played or recorded by this
   editor, or recorded by any. */
int IsMacroPlayedHere(void);
int IsMacroRecordedHere(void);
int IsMacroRecorded(void);
/* The shared macro's head: the mapped view while this process works on
   the macro, else the process's own copy. */
extern KBDMACRODATA *g_kbdMacro;
/* The write-protect switch (the Pause key). */
void SwitchWriteProtect(void);
/* Keyboard selection: the anchor taken at the caret (1 to go on, 0
   refused), and the selection made between the anchor and the moved caret. */
int StartKeySelect(void);
void ExtendKeySelect(void);
/* The wait cursor around a long command, and the cursor put back. */
HCURSOR BeginWaitCursor(void);
void EndWaitCursor(HCURSOR previous);

/* ---- Start-up and the message loop ---- */

/* g_keyState: the row of the key table that the message being dispatched
   selects. Shift counts only with a key that may carry a Shift assignment. */
#define QN_KEYSTATE_CTRL        0
#define QN_KEYSTATE_CTRL_SHIFT  1
#define QN_KEYSTATE_SHIFT       2
#define QN_KEYSTATE_PLAIN       3
extern int g_keyState;

/* The message number of "MSWHEEL_ROLLMSG", 0 until registered. */
extern UINT g_wheelMsg;

/* The edit font's default point size for a screen height pixels high:
   9 up to 600, 10 up to 800, 11 up to 1024, else 12. */
int GetDefaultPointSize(int height);
/* The state every start begins with, before the command line is read: no
   frame shown, loading, the default point size of this screen, the fade
   step, and CR LF as the document's newline. */
void SetStartDefaults(void);
/* Copies the parsed command line into TmpFile and AppData: the path of a
   named file, the information window's number for it, project mode and
   whether the information window started this editor. */
void TakeStartArgs(const STARTUP_ARGS *args);
/* Takes the start-up mutex, trying again 100 ms apart for as long as it takes. */
void TakeStartErrorMutex(void);
/* An editor that handed its file over: lets the start-up mutex go, passes
   on at most 100 pending messages 10 ms apart without ever blocking, and
   returns the wParam of a WM_QUIT among them, else 0. */
int PassOnPendingMessages(void);
/* Project mode: the project entry and the information window started on
   the project file, the windows left hidden. 0 after the warning when the
   window cannot be started. */
int StartProjectMode(void);
/* The title and the project entry of the document to edit, and a named
   file opened. 1 to go on, 0 after the box when the file cannot be opened. */
int PrepareStartDocument(const STARTUP_ARGS *args);
/* Lets the start-up mutex go unless the information window's first message
   is to do it: 1 when it was let go, 0 when it is kept. */
int ReleaseStartMutexUnlessAwaited(void);
/* Starts the information window when it is wanted and waits a bounded time
   for its mailslot. 1 when it answers, -1 when it is not wanted, 0 when it
   failed: the start-up mutex is let go, the warning shown and
   AppData.noInfoWin set. */
int ConnectInfoWindow(void);
/* The caret of the active pane to column 1 of the "/j" start line, when
   one was given, by way of line 1; a line past the end goes to the last. */
void MoveCaretToStartLine(void);
/* Shows edit pane 1, its line-number pane and the frame, unless the frame is
   to stay minimised or maximised; then loading ends. */
void ShowMainWindow(void);
/* Registers "MSWHEEL_ROLLMSG" into g_wheelMsg; 0 after its message box. */
int RegisterWheelMessage(void);
/* Sets g_keyState for msg and returns 1 when msg may be translated into
   characters, 0 when the pane is to see the key alone. */
int PrepareKeyMessage(const MSG *msg);
/* Runs the process's message loop until WM_QUIT; returns its wParam, or 0
   when GetMessageA fails. */
int RunMessageLoop(void);

/* ---- The HTML help viewer ---- */

/* The cookie of the viewer's initialisation, and 1 while it is initialised. */
extern DWORD_PTR g_helpCookie;
extern int g_helpInitialised;

/* Loads the viewer control on first use: the registered server, else the
   control by name. Returns 1 when it is there, 0 when it is missing. */
int LoadHelpControl(void);
/* HtmlHelpA of the control; NULL without it. */
HWND CallHtmlHelp(HWND caller, const char *path, UINT command, DWORD_PTR data);
/* Initialises the viewer before the message loop; 0 when it is missing,
   and the editor goes on without help. */
int InitHelpViewer(void);
/* 1 when the viewer took msg; 0 when the loop is to go on with it. */
int PreTranslateHelpMessage(MSG *msg);
/* Uninitialises the viewer when it was initialised; -1 when it was not. */
int UninitHelpViewer(void);

/* ---- The frame and its window classes ---- */

#define QN_CLASS_FRAME     "Quillnote"
#define QN_CLASS_EDIT      "QNChild"
#define QN_CLASS_LINENUM   "QNLineNum"
#define QN_CLASS_SPLITTER  "SeparateWindowClass"
#define QN_ID_EDIT1        0      /* control id of edit pane 1 */
#define QN_ID_EDIT2        1      /* control id of edit pane 2 */
#define QN_ID_SPLITTER     3      /* control id of the splitter */
#define QN_ID_LINENUM1     4      /* control id of line-number pane 1 */
#define QN_ID_LINENUM2     5      /* control id of line-number pane 2 */
#define QN_ID_STATUS       6      /* control id of the status bar */

/* Registers the program's eleven window classes with module instance;
   0 at the first that fails. */
int RegisterMainWindowClass(HINSTANCE instance);
/* Creates the frame, titled "新規ファイル", with edit pane 1, its line-number
   pane, the fonts and the status bar, all hidden, then sets up the settings
   and the shared store for args (InitAllSettingData). 0 when a window
   cannot be created or the start must end (AppData.handedOver tells a
   hand-over to the editor that has the file). */
int CreateMainWindow(HINSTANCE instance, STARTUP_ARGS *args);
LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* The wheel's turn not yet made into lines, in wheel units (below 120). */
extern int g_wheelCarry;
/* child's window rectangle in parent's client coordinates (empty when
   child is no window). */
void GetChildRectInParent(HWND parent, HWND child, RECT *out);
/* APPDATA.dockSide: where the information window stands. */
#define QN_DOCK_RIGHT      1      /* right of the frame */
#define QN_DOCK_LEFT       2      /* left of it */
/* Keeps the frame on top of other windows (force), or toggles that. */
void SetTopMostWindow(int force);

/* ---- The file changed on disk (filewatch.cpp) ---- */

/* The frame while the edited file's time stamp is watched, else NULL, and
   the last-write time taken when watching started (zero when the file
   could not be opened then). */
extern HWND g_watchWnd;
extern FILETIME g_fileTime;
/* Starts the watch, taking the file's time unless skipRead. 1; -1 when it
   already runs, or after the warning when the file opens but its time
   cannot be read (the watch then stays off). */
int StartFileTimeCheck(int skipRead);
void StopFileTimeCheck(void);
/* While watching: APPDATA.fileChanged = 1 when the file's last-write time
   differs from the one taken. */
void CheckFileTimeChanged(void);
/* The first call of the frame's, the panes' and the splitter's window
   procedures. On an activation, a click or the wheel it asks once whether
   a file changed on disk is to be read again (not while this editor runs
   work a reload would cut short) and reloads on Yes. 1 when message was
   consumed by that (the caller returns 0), else 0. */
int CheckFileChangedOutside(UINT message, WPARAM wParam);

/* ---- Layout and the split view (layout.cpp, split.cpp) ---- */

#define QN_SPLITTER_SIZE   3      /* the bar between split panes, pixels */
#define QN_MIN_PANE_SIZE   50     /* a pane in the split direction after a drag or a resize */
#define QN_SPLIT_END_GAP   (QN_MIN_PANE_SIZE + QN_SPLITTER_SIZE)  /* pane 1 ends this far before the area's end */

/* Fresh rectangles of the panes and the splitter for split kind (a
   QN_SPLIT_... value) from the frame's text area, which is stored too. */
void CalcSplitWindowRect(int kind);
/* Applies APPDATA.splitY (stacked) or splitX (side by side) to the current
   rectangles, pane 1 kept at least 50 pixels and ending at least 53 before
   the area's end; the move is cut to what was possible. Returns 1. */
int ResizeSplitWindow(int kind);
/* The frame's layout after a size change: the rebar across the top, the
   change of the text area shared between split panes (pane 1 half, kept
   within the limits), then the windows moved. Nothing before edit pane 1
   exists. */
void ResizeMainWindow(HWND frame);
/* A pane pair (edit pane and line-number pane) at its rectangle; with
   repaint both are repainted at once. */
void MoveFirstPane(int repaint);
void MoveSecondPane(int repaint);
/* The splitter at its rectangle, repainted. */
void PlaceSplitter(void);
/* Every pane window and, in a split view, the splitter at their places. */
void MoveChildWindows(void);
/* Shows the second pane set at the rectangles of kind, making it on the
   first split. 1, 0 when a window cannot be made. */
int CreateSplitWindow(int kind);
/* The split kinds: stacked (Vert) and side by side (Horz); from one pane
   the second pane opens on the first one's lines. 1, -1 when already in
   that kind, 0 when the split could not be made (one pane stays). */
int SplitWindowVert(void);
int SplitWindowHorz(void);
/* Back to edit pane 1 alone, which takes the caret. 1, -1 when not split,
   0 when pane 2's lines could not be written back (the view stays split). */
int UnsplitWindow(void);
/* The DIVIDEWINDOW cycle: one pane, stacked, side by side, one pane.
   Returns what the step returned. */
int CycleSplitWindow(void);
/* The splitter's WM_MOUSEMOVE at position (its client coordinates): the
   resize cursor, and while dragging the bar follows within the limits. */
void MoveSplitBar(HWND splitter, LPARAM position);
LRESULT CALLBACK SeparateWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* ---- Shutdown and the window title ---- */

/* The frame's title for the document at path into out (size bytes): the
   name with its extension, then " [ ", the folder and " ]" when there is a
   folder, and " *" after that when modified. Returns 1, or 0 with out empty
   when there is no name or the title does not fit. */
int MakeMainWindowTitle(char *out, int size, const FILEPATH *path, int modified);
/* Gives the frame the title of TmpFile.filePath; 1 when it changed, 0 when
   it was already right or the document has no name yet. */
int SetMainWindowTitle(void);
/* A close is in progress (the frame's close or the information window's
   request, while they save), and bookmark data were handed to the
   information window while closing: the frame then stays until its
   "@SAVEMJDATA_OK@". */
extern int g_closing;
extern int g_closeWaitSave;
/* The frame's close: refused (0) while another editor of the project
   writes its status ("何らかの処理中です。..." box), silently while a file
   is loading, and with a box while a run is active; a modified document
   is offered for saving (Cancel or a failed save keeps the frame). Then
   the frame is destroyed (1), unless the information window is to confirm
   the bookmark data first: its answer destroys the frame, and so does the
   end of a wait of 10 s without one (0 meanwhile). */
int CloseMainWindow(HWND frame);
/* Releases what the process holds, in the order the frame's end requires;
   releaseEntry 1 removes this editor's file-name record from the shared
   table. An editor that handed its file over gives back only its own
   memory, fonts and handles. */
void DestroyMainWindowData(int releaseEntry);

#endif
