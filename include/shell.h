/* The application shell as the other subsystems see it: the message-box
   funnel and the global records it defines. */
#ifndef SHELL_H
#define SHELL_H

#include "qn_records.h"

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

/* String-table entries of the program naming an untitled file. */
#define IDS_UNTITLED_FOLDER 122   /* a folder text with its trailing backslash */
#define IDS_UNTITLED_NAME   123   /* "新規ﾌｧｲﾙ1" */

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
int SetNewFileName(HINSTANCE module, STARTUP_ARGS *args);
/* ---- What the engine asks the shell to show ----
   The engine never touches the status bar, the toolbar or the title itself;
   it asks through these, and the test build observes every request. */
#define QN_STATUS_TEXT_SIZE 256  /* a status message and its NUL */
/* Shows text in the message pane; timed texts are cleared after 5 seconds.
   NULL or a text of QN_STATUS_TEXT_SIZE bytes or more is ignored. Returns 0. */
int SetStatusText(const char *text, int timed);
/* Refreshes the pane of the undo log's remaining space ("%d%%", "***%" while
   recording is off); reset forgets the text shown last. */
void SetStatusUndoRest(int reset);
/* The beep of a refused command. */
void BeepRefusal(void);
/* Asks for the toolbar buttons of one group to be recomputed (1 all, 4 undo and redo). */
void RefreshToolBarButtons(int group);
/* Publishes APPDATA.modified: the title's mark and the shared file-name table. */
void ShowModifiedState(void);

#endif
