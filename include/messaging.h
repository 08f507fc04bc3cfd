/* Messaging as the other subsystems see it: the mailslots of the editors
   and of the information windows, the keywords of the text protocol with
   their senders, the received messages as the dispatcher splits them, the
   re-send queues, the edit-position log, the mark-jump hand-over and the
   co-ordination of editors (project groups, frame placement, broadcasts). */
#ifndef MESSAGING_H
#define MESSAGING_H

#include <stdarg.h>
#include "qn_records.h"

#define QN_MAILSLOT_NAME_SIZE 300
#define QN_MAILSLOT_TEXT_SIZE 600   /* a short notice with its fields */
/* A notice that carries a path or a short text: keyword, numbers, two
   quoted paths. */
#define QN_MAILSLOT_PATH_TEXT_SIZE (QN_MAILSLOT_TEXT_SIZE + 2 * QN_PATH_SIZE)
/* The largest message the protocol writes is below 32,768 bytes (a result
   line is cut before it reaches that); a larger one is read and dropped. */
#define QN_MAILSLOT_MESSAGE_MAX 32767

/* ---- The keywords, byte for byte ---- */

#define QN_KW_TEST              "@TEST@"
#define QN_KW_ACTIVE            "@ACTIVE@"
#define QN_KW_EXECMJRET         "@EXECMJRET@"
#define QN_KW_ACTIVEOK          "@ACTIVEOK@"
#define QN_KW_INSTACTIVE        "@INSTACTIVE@"
#define QN_KW_TID               "@TID@"
#define QN_KW_TIDINST           "@TIDINST@"
#define QN_KW_TIDSETOK          "@TIDSETOK@"
#define QN_KW_CLOSED            "@CLOSED@"
#define QN_KW_CLOSEOK           "@CLOSEOK@"
#define QN_KW_CANTOPEN          "@CANTOPEN@"
#define QN_KW_SAVE              "@SAVE@"
#define QN_KW_MOVEWINDOW        "@MOVEWINDOW@"
#define QN_KW_HIDEINFOWIN       "@HIDEINFOWIN@"
#define QN_KW_ADDFILEITEM       "@ADDFILEITEM@"
#define QN_KW_ADDFIRET          "@ADDFIRET@"
#define QN_KW_INFODESTROY       "@INFODESTROY@"
#define QN_KW_DELFILEITEM       "@DELFILEITEM@"
#define QN_KW_CHANGEEDITFILE    "@CHANGEEDITFILE@"
#define QN_KW_CHECKPROJOPT      "@CHECKPROJOPT@"
#define QN_KW_MJMMFILE          "@MJMMFILE@"
#define QN_KW_SETMARKJUMP       "@SETMARKJUMP@"
#define QN_KW_CHECKMARKJUMP     "@CHECKMARKJUMP@"
#define QN_KW_CHECKENDMARKJUMP  "@CHECKENDMARKJUMP@"
#define QN_KW_DELETEMARKJUMP    "@DELETEMARKJUMP@"
#define QN_KW_SAVEMARKJUMPDATA  "@SAVEMARKJUMPDATA@"
#define QN_KW_SAVEMJDATA_OK     "@SAVEMJDATA_OK@"
#define QN_KW_EDITPOS           "@EDITPOS@"
#define QN_KW_SETSCHDATA        "@SETSCHDATA@"
#define QN_KW_SETREPDATA        "@SETREPDATA@"
#define QN_KW_PROJECTSCH        "@PROJECTSCH@"
#define QN_KW_PROJECTREP        "@PROJECTREP@"
#define QN_KW_SCHCANCEL         "@SCHCANCEL@"
#define QN_KW_REPCANCEL         "@REPCANCEL@"
#define QN_KW_PROJSCHEND        "@PROJSCHEND@"
#define QN_KW_PROJREPEND        "@PROJREPEND@"
#define QN_KW_DISPSEARCH        "@DISPSEARCH@"
#define QN_KW_SCHFILE           "@SCHFILE@"
#define QN_KW_SCHLINE           "@SCHLINE@"
#define QN_KW_SEARCHEND         "@SEARCHEND@"
#define QN_KW_REPLACEEND        "@REPLACEEND@"
#define QN_KW_REPLACESTOP       "@REPLACESTOP@"
#define QN_KW_REPLACEERROR      "@REPLACEERROR"     /* without its closing at-sign */
#define QN_KW_WINDOWMENU        "@WINDOWMENU@"
#define QN_KW_KEYCUSTOM         "@KEYCUSTOM@"
#define QN_KW_CREATEISDATA      "@CREATEISDATA@"
#define QN_KW_REDRAW            "@REDRAW@"
#define QN_KW_AUTOSETAREASEL    "@AUTOSETAREASEL@"
#define QN_KW_AUTOSAVE          "@AUTOSAVE@"
#define QN_KW_ANSAUTOSAVE       "@ANSAUTOSAVE@"
#define QN_KW_COMPILEDATA       "@COMPILEDATA@"
#define QN_KW_DISPCOMPILE       "@DISPCOMPILE@"
#define QN_KW_COMPILEEND        "@COMPILEEND@"
#define QN_KW_READTAGFILE       "@READTAGFILE@"
#define QN_KW_TREADTAGFILE      "@TREADTAGFILE@"
#define QN_KW_TELNETCOMPILESTART "@TELNETCOMPILESTART@"
#define QN_KW_CONNTELNETSTR     "@CONNTELNETSTR@"
#define QN_KW_TELNETCOMPILEEND  "@TELNETCOMPILEEND@"
#define QN_KW_BULKHAIKEIENJOY   "@BULKHAIKEIENJOY@"
#define QN_KW_BULKHAIKEIEND     "@BULKHAIKEIEND@"
#define QN_KW_BULKCRLF          "@BULKCRLF@"
#define QN_KW_BULKCRLFRETURN    "@BULKCRLFRETURN@"

/* The separators inside a field: a search text from its replacement, and
   the end of each of the four strings of "@COMPILEDATA@". */
#define QN_MSG_REPLACE_SEPARATOR 0x01
#define QN_MSG_COMPILE_SEPARATOR 0x08

/* ---- Mailslot names and handles ---- */

/* "\\.\mailslot\QN171w%d%s" with the editor number and the user name; 0
   when the user name cannot be had or the name does not fit. */
int MakeEditorMailslotName(char *out, int size, int editorNo);
/* "\\.\mailslot\QN171i%d%s" with the project number and the user name. */
int MakeInfoWinMailslotName(char *out, int size, int projectNo);
/* Creates the own mailslot into AppData.hMailslot, trying 100 times 100 ms
   apart. 1, or 0 after the two failure boxes (AppData.editorNo becomes 0). */
int CreateEditorMailslot(int editorNo);
/* Another editor's slot, or another project's information window, opened
   for writing and probed with "@TEST@": the handle, which the caller
   closes, or NULL when it cannot be reached. */
HANDLE OpenEditorMailslot(int editorNo);
HANDLE OpenDifferentInfoWinMailslot(int projectNo);
/* The own project's kept handle (opened when needed), or for another
   project a handle of its own; NULL when the window cannot be reached.
   CloseInfoWinMailslot closes it unless it is the kept one. */
HANDLE GetInfoWinMailslot(int projectNo);
void CloseInfoWinMailslot(int projectNo, HANDLE handle);
/* One write of bytes bytes; 1 when every byte was written. */
int WriteMailslot(HANDLE handle, const char *text, int bytes);
/* Opens editor editorNo's slot, writes length bytes of message, closes;
   1 when all were written. */
int SendEditorMailslot(int editorNo, const char *message, int length);
/* The same to the information window of project projectNo. */
int SendInfoWinMailslotOnce(int projectNo, const char *message, int length);
/* 1 when the mailslot of editor editorNo, or of the information window of
   project projectNo, can be opened for writing (nothing is written). */
int CanOpenEditorMailslot(int editorNo);
int CanOpenInfoWinMailslot(int projectNo);
/* 1 when the kept write handle to the own project's information window is
   open, or it could be opened and took "@TEST@"; 0 when the window cannot
   be reached. */
int OpenInfoWinMailslot(void);
/* Tries OpenInfoWinMailslot every 100 ms for up to timeoutMs; 1/0. */
int WaitInfoWinMailslot(DWORD timeoutMs);
/* Closes the kept write handle, when there is one. */
void CloseInfoWinMailslotKept(void);
/* Writes bytes bytes of text through the kept handle, opening it when
   needed. A write that fails closes the handle, so the next message
   probes the window anew instead of writing into a slot that is gone.
   1 when every byte was written. */
int WriteInfoWinMailslot(const char *text, int bytes);

/* Formats a message into out (size bytes): 1 + its length (the bytes to
   write with the NUL), or 0 with out empty when it does not fit. */
int FormatMailslotText(char *out, int size, const char *format, ...) __attribute__((format(printf, 3, 4)));
int FormatMailslotTextV(char *out, int size, const char *format, va_list args);

/* ---- Polling the own mailslot (timer 4) ---- */

/* Arms the 2 ms poll of AppData.hMailslot on the frame; 0 without a frame
   or a mailslot. The first message read ends the start-up serialisation,
   and so does QN_INFOWIN_WAIT_MS without any message. */
int StartMailslotPolling(void);
void StopMailslotPolling(void);
/* The procedure of timer 4: reads every queued message, then re-arms. */
void CALLBACK MailslotTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
/* Stops the poll and closes the own mailslot. */
void CloseEditorMailslot(void);
/* Reads and acts on the next message of size bytes (GetMailslotInfo's
   size, unsigned); 0 when the message ended the editor, -1 when it could
   not be read (no memory for it), else 1. A message above
   QN_MAILSLOT_MESSAGE_MAX bytes is read and dropped. */
int ReadMailslotMessage(DWORD size);

/* ---- Received messages ---- */

/* A received message split into its fields: the keyword, then each field
   after one blank. Numbers and texts are taken as the keyword's field kinds
   say; texts point into the message's own buffer and end with a NUL. */
#define QN_MSG_FIELDS_MAX 8
#define QN_MSG_TEXTS_MAX  3
typedef struct MAILSLOTMSG {
    char  keyword[32];                   /* the first blank-free word, cut to fit */
    int   fieldCount;                    /* fields parsed after the keyword */
    int   num[QN_MSG_FIELDS_MAX];        /* field i's number, for number fields */
    int   textCount;
    const char *text[QN_MSG_TEXTS_MAX];  /* the text fields in order */
    int   textLength[QN_MSG_TEXTS_MAX];  /* their bytes before the NUL */
} MAILSLOTMSG;

/* Splits raw (size bytes, writable, raw[size] a NUL the caller put there)
   by field kinds, one letter per field: 'd' a decimal number, 'x' a
   hexadecimal number, 'w' a word without blanks, 't' the text to the
   message's end (blanks included), 'a' the text up to the 0x01 separator
   followed by the text after it. Fields after a '|' may be missing. A
   field of the wrong form, a number beyond 32 bits or a missing field
   before the '|' gives 0 (the message is dropped); 1 when parsed. raw is
   changed only where a 0x01 separator becomes the NUL of its text. */
int ParseMailslotFields(char *raw, DWORD size, const char *kinds, MAILSLOTMSG *out);
/* Splits a received message by its keyword's kinds: 1 parsed, 0 dropped
   (not starting with an at-sign, or fields of the wrong form), -1 a
   keyword the editor does not receive. */
int ParseReceivedMessage(char *raw, DWORD size, MAILSLOTMSG *out);
/* Parses and acts on a received message; 0 when it ended the editor. */
int DispatchMailslotMessage(char *raw, DWORD size);

/* ---- Senders to the information window (E>I) ----
   Each writes one message with its NUL (unless said) through the kept
   handle and returns 1 when it was written whole, 0 when the window cannot
   be reached or the write fell short. */

/* How long start-up waits for the information window's mailslot, how long
   the start-up mutex waits for its first message, and how long any wait
   for the information window's answer lasts, ms. */
#define QN_INFOWIN_WAIT_MS 10000

/* "@ACTIVE@" with the own editor number and the frame's thread id, once:
   nothing while an earlier one is unanswered (AppData.activeSent), and
   with onlyReachable nothing when the window cannot be reached. 1 written. */
int SendActiveInfoWin(int onlyReachable);
/* Start-up found the project open in group projectNo: "@ACTIVE@" to that
   information window. 1 when written whole. */
int SendActiveInfoWinOf(int projectNo);
/* The activation's answer: queued, "@ACTIVEOK@" with the own editor
   number through the re-send queue of project projectNo (the own one when
   negative); otherwise a bare "@ACTIVEOK@" to editor projectNo. */
int SendActiveOk(int queued, int projectNo);
/* A refused start: "@CANTOPEN@" to the own project's information window,
   then a 50 ms pause. */
int SendCantOpenInfoWin(void);
/* The farewell: "@CLOSEOK@" when the window asked for the close
   (AppData.closeByInfoWin), else "@CLOSED@" with AppData.fileId, then a
   50 ms pause after a complete write. */
int SendClosedInfoWin(void);
/* "@ADDFILEITEM@": the file's code, the own editor number, the path and
   the previous path quoted. A short write shows its box. */
int SendAddFileItem(const char *path, const char *previousPath, int charCode);
/* SendAddFileItem with the frame disabled until the window's "@ADDFIRET@"
   comes, or QN_INFOWIN_WAIT_MS have passed. 1 sent, 0 not (the frame is
   enabled again). */
int SendAddFileItemAndWait(const char *path, const char *previousPath, int charCode);
/* Called by the mailslot poll: a wait for the information window's answer
   that has lasted QN_INFOWIN_WAIT_MS ends as if the window were gone (the
   frame is enabled again; a close that waited for its bookmark data ends
   the editor). 0 when it ended the editor. */
int EndOverdueInfoWinWaits(void);
/* "@CHECKPROJOPT@" after a save under the same name, by an editor of the
   shared store that reaches its window; a short write shows its warning. */
int SendCheckProjOpt(void);
/* "@CHANGEEDITFILE@" with the code for the file, the file item id, path. */
int SendChangeEditFile(void);
/* "@HIDEINFOWIN@", "@DISPSEARCH@", "@SCHCANCEL@", "@REPCANCEL@",
   "@DISPCOMPILE@", "@COMPILEEND@", "@EDITPOS@": bare notices. */
int SendInfoWinNotice(const char *keyword);
/* "@SCHFILE@" 0 (search) or 1 (replace) with the edited file's path. */
int SendSchFile(int replace);
/* "@SEARCHEND@" with the result: -2 refuses a request and goes without
   its NUL. To handle, or the kept handle when NULL. */
int SendSearchEnd(HANDLE handle, int result);
/* "@REPLACEEND@", "@REPLACESTOP@" or "@REPLACEERROR" with the count; the
   refusal -2 of "@REPLACEEND@" goes without its NUL. */
int SendReplaceEnd(HANDLE handle, const char *keyword, int count);
/* A result line (see the limits in the file): "@SCHLINE@" with the
   column, lines spanned and match length in hexadecimal, the line number
   and the line text, CR LF added when it has none. To handle, else the
   kept handle; with neither it does nothing and succeeds. */
int SendSchLine(HANDLE handle, DWORD lineNo, const char *text, int length, int linesSpanned, int column,
                int matchLength);
/* "@PROJECTSCH@" / "@PROJECTREP@" with the own editor number. */
int SendProjectRequest(const char *keyword);
/* "@SETSCHDATA@": scope, option byte, filter on, share, filter text,
   search text. To handle, or the kept handle when NULL. */
int SendSetSchData(HANDLE handle, int scope, int option, int filterOn, int share, const char *filter,
                   const char *text);
/* "@SETREPDATA@" to the information window: scope, option byte, filter
   on, filter text, search text, 0x01, replacement. */
int SendSetRepData(int scope, int option, int filterOn, const char *filter, const char *text,
                   const char *replacement);
/* "@READTAGFILE@" with the expanded tag file name; "@TREADTAGFILE@" "1 "
   with the name, or "0" without NUL when name is NULL. */
int SendReadTagFile(const char *name);
int SendTReadTagFile(const char *name);
/* "@TELNETCOMPILESTART@" with the own editor number, compiler, arguments. */
int SendTelnetCompileStart(const char *compiler, const char *arguments);
/* "@CONNTELNETSTR@" with a number and a text. */
int SendConnTelnetStr(int number, const char *text);
/* "@SETMARKJUMP@" / "@CHECKMARKJUMP@": own editor number, file item id,
   bookmark number, the comment's length and the comment. */
int SendMarkJumpMsg(const char *keyword, int bookmarkNo, const char *comment);
/* The bookmark command's request: refused while one is in progress; a
   failed write shows its status, a written one marks the setting in
   progress. */
int SendSetMarkJump(int bookmarkNo, const char *comment);
/* "@CHECKENDMARKJUMP@" with the file item id. */
int SendCheckEndMarkJump(void);
/* "@SAVEMARKJUMPDATA@": own editor number, file item id, path. */
int SendSaveMarkJumpData(void);

/* ---- Editors among themselves (E>E) ---- */

/* Writes the message to every other editor of the file-name table (with
   ownProject only those of the own project), under the main mutex. The
   number of editors written to. */
int BroadcastMsgToEditors(const char *text, int bytes, int ownProject);
/* "@SETREPDATA@" to the editors of the own project: confirm flag, scope,
   option byte, filter on, filter text, search text, 0x01, replacement. */
int BroadcastSetRepData(int confirm, int scope, int option, int filterOn, const char *filter, const char *text,
                        const char *replacement);
/* "@COMPILEDATA@" to the editors of the own project: option bits, the
   four strings each ended by 0x08, the filter. */
int BroadcastCompileData(int option, const char *const strings[4], const char *filter);
/* "@AUTOSAVE@" with the own editor number to the own project's editors. */
int BroadcastAutoSave(void);
/* "@ANSAUTOSAVE@" 1 saved or nothing to save, 0 failed, to editorNo. */
int SendAnsAutoSave(int editorNo, int saved);
/* "@BULKCRLFRETURN@" with the save's result to project projectNo's window. */
int SendBulkCrlfReturn(int projectNo, int result);
/* "@WINDOWMENU@", "@KEYCUSTOM@", "@CREATEISDATA@" to all other editors. */
int BroadcastNotice(const char *keyword);
/* "@REDRAW@" with mode, "@AUTOSETAREASEL@", to every other editor, or only
   to those whose file ends in an extension of list (".c.h", a part after a
   colon skipped). */
int BroadcastRedraw(int mode);
int BroadcastRedrawByExt(const char *list, int mode);
int BroadcastAutoSetAreaSel(void);
int BroadcastAutoSetAreaSelByExt(const char *list);
/* 1 when the lower-cased path ends in one of the extensions of list. */
int PathMatchesExtList(const char *path, const char *list);
/* The receiving side of "@REDRAW@" 0: the file's settings key, its
   per-extension settings again, and the panes repainted. */
void ReloadExtSetting(void);

/* ---- Re-send queues ---- */

#define QN_RESEND_QUEUE_MAX  200
#define QN_MARK_QUEUE_MAX    1282
/* Queues a message (bytes with its NUL) for the own information window
   and (re)arms timer 14; for project projectNo's window and timer 15. 1,
   or 0 after the overflow or memory box. */
int EntrySendInfoWinMailslot(const char *text, int bytes);
int EntrySendDifferentInfoWinMailslot(int projectNo, const char *text, int bytes);
/* Formats and queues: for the own project (projectNo negative or the own)
   or for another project's window. 1/0 as the entries. */
int QueueInfoWinText(int projectNo, const char *format, ...) __attribute__((format(printf, 2, 3)));
void CALLBACK SendInfoWinQueueTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
void CALLBACK SendDiffInfoWinQueueTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
/* "@DELETEMARKJUMP@" with the file item id and the number, or queued
   behind earlier deletions that wait (timer 13). 1 sent, 0 queued or lost. */
int SendDeleteMarkJump(int bookmarkNo);
void CALLBACK DeleteMarkJumpTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
/* Entries waiting: 0 the own queue, 1 the other projects', 2 deletions. */
int GetResendQueueCount(int queue);
/* Drops every waiting entry (shutdown, tests). */
void ClearResendQueues(void);

/* ---- The edit-position log and the mark-jump data ---- */

#define QN_EDITPOS_MAPPING_SIZE 5242880
#define QN_EDITPOS_HEAD_SIZE    16
#define QN_EDITPOS_DATA_SIZE    (QN_EDITPOS_MAPPING_SIZE - QN_EDITPOS_HEAD_SIZE)
#define QN_EDITPOS_ROOM         1024   /* bytes an append needs before the end */
/* The log's header at offset 0 of its mapping. */
typedef struct EDITPOSHEAD {
    DWORD posOffset;      /* P: the end of the last record, from the data area */
    DWORD appendOffset;   /* A: where the next record goes */
    DWORD fileOffset;     /* F: the current file name's text, 0 none */
    DWORD flags;          /* EDITPOS_RESCAN_... */
} EDITPOSHEAD;
#define EDITPOS_RESCAN_FORWARD  0x01  /* set by the information window: walk from P towards A */
#define EDITPOS_RESCAN_BACKWARD 0x02  /* walk back from P; the editor leaves it set after an append */
static_assert(sizeof(EDITPOSHEAD) == QN_EDITPOS_HEAD_SIZE, "the log header is 16 bytes");
/* A position record of the log. */
typedef struct EDITPOSDATA_STRC {
    int   startMark;      /* -1 */
    DWORD fileOffset;     /* F of its file-name record */
    int   column;         /* caret column */
    int   line;           /* caret line */
    int   pane;           /* 0 or 1 */
    int   topLine;        /* the pane's top line */
    int   windowLine;     /* line of the first node of the pane's line window */
    int   endMark;        /* -1 */
} EDITPOSDATA_STRC;
static_assert(sizeof(EDITPOSDATA_STRC) == 32, "a position record is 32 bytes");

/* The log mutex's name: the project path with '$' for '\', "EditPos",
   "0171". 0 when the project path cannot be had or it does not fit. */
int MakeEditPosName(char *out, int size);
/* Start-up: opens or creates the own project's log mutex and mapping; the
   creator zeroes the header. 1, or 0 after the box. */
int InitEditPosMMF(void);
/* The log's mutex and mapping given back (shutdown, group change). */
void CloseEditPosMMF(void);
/* Maps the whole log; 0 after the box with the system's text. */
int MapEditPosView(void);
/* Appends a position record for path as the layout requires, under the
   log mutex; a full log writes nothing. 1 written, 0 not. */
int AddEditPos(const EDITPOSDATA_STRC *record, const char *path);
/* After the caret or the view of the active pane moved: a record when its
   top line differs from the one recorded last for that pane. 1 written,
   -1 nothing to record, 0 not written. */
int UpdateEditPos(void);
/* The log emptied (after open, new and save as). */
int ClearEditPos(void);
/* The edited file's bookmarks handed over to the information window
   through the mark-jump mapping, waiting a bounded time for its answer. 1
   handed over, -1 nothing to hand over, 0 failed. */
int HandOverMarkJumpData(void);

/* ---- The information window and the co-ordination of editors ---- */

/* The information window's command line: the program folder and
   "Sidecar.exe" quoted, the frame's four sides, the code for reading, the
   project-mode flag, "/MI" and the project number, the edited file's short
   path quoted. 1, or 0 with out empty when it does not fit size bytes. */
#define QN_INFOWIN_CMDLINE_SIZE 1024
int MakeInfoWinCommandLine(char *out, int size, const RECT *frame, const char *path);
/* The same for a project file named at start-up: "1 1 0 0", the code, "1",
   "/MI" and the project number, the project file's short path. */
int MakeProjectInfoWinCommandLine(char *out, int size, const char *projectPath);
/* Starts the information window for TmpFile.fullPath unless the own
   project's window already answers. 1 when it answers or was started, 0
   when it cannot be started. */
int StartInfoWindow(void);
/* Project mode: starts it on the project file. 1/0 likewise. */
int StartProjectInfoWindow(const char *projectPath);
/* After open, new and save as: an editor of a project group leaves it for
   a single-file group of its own (handing its bookmarks over first); an
   editor of a single-file group tells its window "@CHANGEEDITFILE@". 1
   done, 0 failed, -1 for an editor without a record in the shared store. */
int NotifyChangeEditFile(void);
/* Start-up found the file open in editor editorNo: the frame out of sight,
   then "@INSTACTIVE@" with the thread id and the own editor number. 1
   when written whole. */
int SendInstActive(int editorNo);
/* The frame moved or was sized: "@MOVEWINDOW@" queued for the own
   information window when it can be reached. */
int SendMoveWindowInfoWin(const RECT *frame, int side);
/* Places the frame beside rect (side 1 left of it, 2 right of it), or only
   keeps them while the frame is minimised or maximised; NULL applies the
   kept rectangle. 1 placed, 0 kept or nothing kept. */
int ApplyMoveWindowRect(const RECT *rect, int side);

/* Removes the compile batch files that ended editors left in the
   temporary folder. */
void DeleteCompileBatchFiles(void);

#endif
