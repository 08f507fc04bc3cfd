/* Failure injection and observation for the test build of the engine only:
   the shipped editor is compiled without any of it. */
#ifndef QN_TESTHOOKS_H
#define QN_TESTHOOKS_H

#ifdef QN_TEST_BUILD
#include <windows.h>

#define QN_TEST_MESSAGE_SIZE 1024

typedef struct QN_TESTHOOKS {
    int  failNewPageAt;       /* the N-th new cache page asked for fails (1-based), 0 never */
    int  newPageRequests;     /* new cache pages asked for since the last reset */
    int  messageCount;        /* message boxes the engine asked for */
    char lastMessage[QN_TEST_MESSAGE_SIZE];
    char lastCaption[256];
    UINT lastType;
    int  messageAnswer;       /* what an observed box returns, IDOK when 0 */
    /* what the engine asked the shell to show */
    int  statusCount;         /* status messages set */
    char lastStatus[256];
    int  lastStatusTimed;
    char undoRest[16];        /* the undo pane's text */
    int  beepCount;
    int  toolBarRefreshes;    /* toolbar groups asked for */
    int  lastToolBarGroup;
    int  modifiedShown;       /* times the modified state was published */
    /* the undo log's memory */
    int  failUndoCommitAt;    /* the N-th commit of the undo region fails (1-based), 0 never */
    int  undoCommits;         /* commits of the undo region since the last reset */
    /* repaints the editing asked the panes for */
    int  lineInvalidates;     /* one edit-pane line invalidated */
    int  bottomInvalidates;   /* edit-pane lines invalidated from a line to the bottom */
    DWORD lastInvalidLine;    /* the line of the last of either */
    int  paneUpdates;         /* panes updated at once (not held back by APPDATA.noUpdate) */
} QN_TESTHOOKS;

extern QN_TESTHOOKS g_testHooks;

/* Forgets every injected failure and observed message. */
void ResetTestHooks(void);
#endif

#endif
