/* Messaging as the other subsystems see it: the own mailslot of an editor
   and the senders that open another editor's or an information window's
   mailslot for one write. */
#ifndef MESSAGING_H
#define MESSAGING_H

#include "qn_records.h"

#define QN_MAILSLOT_NAME_SIZE 300
#define QN_MAILSLOT_TEXT_SIZE 600   /* a short notice with its fields */

/* "\\.\mailslot\QN171w%d%s" with the editor number and the user name; 0
   when the user name cannot be had or the name does not fit. */
int MakeEditorMailslotName(char *out, int size, int editorNo);
/* "\\.\mailslot\QN171i%d%s" with the project number and the user name. */
int MakeInfoWinMailslotName(char *out, int size, int projectNo);
/* Creates the own mailslot into AppData.hMailslot, trying 100 times 100 ms
   apart. 1, or 0 after the two failure boxes (AppData.editorNo becomes 0). */
int CreateEditorMailslot(int editorNo);
/* Writes length bytes of message to editor editorNo's mailslot in one
   write; 1 when all were written. */
int SendEditorMailslot(int editorNo, const char *message, int length);
/* The same to the information window of project projectNo. */
int SendInfoWinMailslotOnce(int projectNo, const char *message, int length);
/* 1 when the mailslot of editor editorNo, or of the information window of
   project projectNo, can be opened for writing (nothing is written). */
int CanOpenEditorMailslot(int editorNo);
int CanOpenInfoWinMailslot(int projectNo);
/* Start-up found the file open in editor editorNo: "@INSTACTIVE@" with the
   thread id and the own editor number. 1 when written whole. */
int SendInstActive(int editorNo);
/* Start-up found the project open in group projectNo: "@ACTIVE@" with the
   own editor number and the thread id to that information window. */
int SendActiveInfoWin(int projectNo);
/* ---- The information window ---- */

/* How long start-up waits for the information window's mailslot, and how
   long the start-up mutex waits for its first message, ms. */
#define QN_INFOWIN_WAIT_MS 10000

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
/* 1 when the kept write handle to the own project's information window is
   open, or it could be opened and took "@TEST@"; 0 when the window cannot
   be reached. */
int OpenInfoWinMailslot(void);
/* Tries OpenInfoWinMailslot every 100 ms for up to timeoutMs; 1/0. */
int WaitInfoWinMailslot(DWORD timeoutMs);
/* Closes the kept write handle, when there is one. */
void CloseInfoWinMailslotKept(void);
/* A refused start: "@CANTOPEN@" to the own project's information window,
   then a 50 ms pause. 1 when it was written whole. */
int SendCantOpenInfoWin(void);

/* The farewell: "@CLOSED@" with AppData.fileId to the own information
   window when it can be reached, then a 50 ms pause. 1 when written whole. */
int SendClosedInfoWin(void);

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
/* Reads and acts on the next message of size bytes; 0 when the message
   ended the editor, else 1. Texts not starting with an at-sign are dropped. */
int ReadMailslotMessage(DWORD size);

/* Removes the compile batch files that ended editors left in the
   temporary folder. */
void DeleteCompileBatchFiles(void);

#endif
