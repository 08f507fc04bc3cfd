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
    char messageLog[4096];    /* every box's text since the reset, each ended by '|', as far as it fits */
    /* what the engine asked the shell to show */
    int  statusCount;         /* status messages set */
    char lastStatus[256];
    int  lastStatusTimed;
    char undoRest[16];        /* the undo pane's text */
    int  beepCount;
    int  toolBarRefreshes;    /* toolbar groups asked for */
    int  lastToolBarGroup;
    int  modifiedShown;       /* times the modified state was published */
    int  bottomInvalidated;   /* edit lines repainted from a line to the pane's bottom, with the line numbers */
    /* the undo log's memory */
    int  failUndoCommitAt;    /* the N-th commit of the undo region fails (1-based), 0 never */
    int  undoCommits;         /* commits of the undo region since the last reset */
    /* repaint requests, the clipboard and the selection's memory blocks */
    int  linesInvalidated;    /* single edit-pane lines asked to be repainted */
    int  lastInvalidPane;
    DWORD lastInvalidLine;
    int  panesInvalidated;    /* requests to repaint both edit panes whole */
    int  panesUpdated;        /* requests to update the panes now */
    int  caretRefreshes;      /* caret shape refreshes asked for */
    int  failClipboardSetAt;  /* the N-th hand-over of text to the clipboard fails (1-based), 0 never */
    int  clipboardSets;       /* hand-overs tried since the last reset */
    HGLOBAL lastRefusedBlock; /* the block of the last failed hand-over, freed by the engine */
    int  failGlobalAllocAt;   /* the N-th global block for selected text fails (1-based), 0 never */
    int  globalAllocs;        /* such blocks asked for since the last reset */
    /* saving a file */
    int  shortSaveWriteAt;    /* the N-th write of a save writes one byte less (1-based), 0 never */
    int  saveWrites;          /* writes of saves since the last reset */
    /* a stand-in for the colouring's line scanner: the state carried out of
       a line that starts in state, or NULL for the real scanner */
    WORD (*scanSurround)(const BYTE *text, int length, WORD state);
    int  surroundLinesScanned;  /* lines scanned for their carried state */
    int  failLineNumFont;     /* the line-number font cannot be made */
    /* boxes answered in turn: answers[i] for the i-th box asked for after
       the reset, messageAnswer once they are used up (0 ends the list) */
    int  messageAnswers[8];
    int  failPaintBuffer;     /* every off-screen bitmap of a paint fails */
} QN_TESTHOOKS;

extern QN_TESTHOOKS g_testHooks;

/* Forgets every injected failure and observed message. */
void ResetTestHooks(void);
#endif

#endif
