/* What the messaging files share and nobody else needs: the handlers the
   dispatcher calls for each received keyword, the bounds the handlers
   check received numbers against, and the small helpers between them.
   Every handler gets a message whose fields have the form of its keyword
   and returns 0 when it ended the editor (its frame is destroyed), else 1. */
#ifndef MSG_LOCAL_H
#define MSG_LOCAL_H

#include "messaging.h"

/* A received editor number names a slot of the file-name table or the
   hand-over instance; a project number an entry of a project page. */
#define QN_EDITOR_NO_MAX   7702
#define QN_PROJECT_NO_MAX  0xFFFF

int IsEditorNoInRange(int editorNo);
int IsProjectNoInRange(int projectNo);

/* Activation (activate.cpp). */
int OnActiveMsg(const MAILSLOTMSG *m);
int OnExecMjRetMsg(const MAILSLOTMSG *m);
int OnInstActiveMsg(const MAILSLOTMSG *m);
int OnActiveOkMsg(const MAILSLOTMSG *m);
int OnTidMsg(const MAILSLOTMSG *m);
int OnTidInstMsg(const MAILSLOTMSG *m);
int OnTidSetOkMsg(const MAILSLOTMSG *m);

/* The file and the information window's requests (msg_requests.cpp). */
int OnClosedMsg(const MAILSLOTMSG *m);
int OnSaveMsg(const MAILSLOTMSG *m);
int OnAddFileItemMsg(const MAILSLOTMSG *m);
int OnAddFiRetMsg(const MAILSLOTMSG *m);
int OnSaveMjDataOkMsg(const MAILSLOTMSG *m);
int OnBulkCrlfMsg(const MAILSLOTMSG *m);
int OnProjSchEndMsg(const MAILSLOTMSG *m);
int OnProjRepEndMsg(const MAILSLOTMSG *m);
int OnTelnetCompileEndMsg(const MAILSLOTMSG *m);

/* Bookmarks (msg_marks.cpp): the first line that holds bookmark n (0
   when none), and every bookmark of the file dropped without notices. */
int FindBookmarkLine(int n);
void DropAllBookmarks(void);
int OnDelFileItemMsg(const MAILSLOTMSG *m);
int OnSetMarkJumpMsg(const MAILSLOTMSG *m);
int OnDeleteMarkJumpMsg(const MAILSLOTMSG *m);

/* Frame placement and the background-only view (framedock.cpp). */
int OnMoveWindowMsg(const MAILSLOTMSG *m);
int OnBulkHaikeiEndMsg(const MAILSLOTMSG *m);

/* Editors among themselves (msg_editors.cpp). */
int OnKeyCustomMsg(const MAILSLOTMSG *m);
int OnRedrawMsg(const MAILSLOTMSG *m);
int OnAutoSetAreaSelMsg(const MAILSLOTMSG *m);

/* Destroys the frame: the editor ends. Returns 0 for the handler. */
int EndEditorByMessage(void);

#endif
