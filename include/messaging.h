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
/* Removes the compile batch files that ended editors left in the
   temporary folder. */
void DeleteCompileBatchFiles(void);

#endif
