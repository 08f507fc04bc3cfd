/* The timer module: every delayed or stepwise piece of work of the editor
   runs on the user-interface thread through one window timer with a fixed
   id. The module keeps each timer's owner (the window it is armed on, NULL
   while idle), so a timer fires once per arming and its procedure re-arms
   it through its setter when it wants to go on. A feature adds its setter
   and killer here when it is built; its procedure lives with the feature. */
#ifndef TIMERS_H
#define TIMERS_H

#include <windows.h>

/* The ids; 6, 18 and 22 are not used. */
#define QN_TIMER_SELSCROLL          1   /* 100 ms, a mouse selection dragged past the pane's edge */
#define QN_TIMER_LINENUMSELSCROLL   2   /* 100 ms, the same in a line-number pane */
#define QN_TIMER_COMPILEEND         3   /* 100 ms, waiting for a compile to end */
#define QN_TIMER_MAILSLOT           4   /* 2 ms, polling the editor's own mailslot */
#define QN_TIMER_PREVIEWPAGE        5   /* 500 ms, a page number typed in the print preview */
#define QN_TIMER_STATUSMSG          7   /* 5000 ms, clearing a timed status message */
#define QN_TIMER_MOUSESEL           8   /* 200 ms, a held click becomes a mouse selection */
#define QN_TIMER_DRAGMOVE           9   /* 300 ms, a held click in the selection starts a drag */
#define QN_TIMER_SEARCHSTEP        10   /* 5 ms, one chunk of a search-all run */
#define QN_TIMER_REPLACESTEP       11   /* 5 ms, one chunk of a replace-all run */
#define QN_TIMER_CHECKMARKJUMP     12   /* 10 ms, the next batch of bookmark data */
#define QN_TIMER_DELETEMARKJUMP    13   /* 10 ms, queued bookmark deletions */
#define QN_TIMER_SENDINFOWINQUEUE  14   /* 5 ms, the own information window's re-send queue */
#define QN_TIMER_SENDDIFFQUEUE     15   /* 5 ms, the other projects' re-send queue */
#define QN_TIMER_INSTANCEREQUEST   16   /* 10 ms, requests of other instances */
#define QN_TIMER_DISPSEARCH        17   /* 10 ms, staged start of a listed search */
#define QN_TIMER_BGIMAGELOAD       19   /* 100 ms, waiting for the image loader thread */
#define QN_TIMER_SLIDESHOW         20   /* variable, slide-show interval and fade steps */
#define QN_TIMER_BGIMAGECHANGE     21   /* 50 ms, switching the background image */
#define QN_TIMER_SCHHISTORYLOAD    23   /* 50 ms, the project's shared search history */
#define QN_TIMER_INPUTSUPPORT      24   /* variable, the completion list after the caret rests */
#define QN_TIMER_COMPILEOUT        25   /* variable, 100 ms by default, a partial compile-output line */
#define QN_TIMER_INPUTSUPPORTCLOSE 26   /* 50 ms, closing the completion list on deactivation */
#define QN_TIMER_KAKKO             27   /* 250 ms, the partner of a typed bracket */
#define QN_TIMER_SAMEWORD          28   /* variable, 250 ms for 0, occurrences of a resting selection */
#define QN_TIMER_LAST              28

/* The platform does not fire a window timer sooner than about 10 ms: the
   2 ms and 5 ms intervals are asked for as such and run at that floor, and
   nothing may rely on a shorter delay. */
#define QN_TIMER_FLOOR_MS          10

/* ---- The table: each timer's interval, owner and kind of arming ---- */

/* Whose window a timer is set on. */
#define QN_TIMER_OWNER_PANE     1   /* the edit pane passed */
#define QN_TIMER_OWNER_LINENUM  2   /* the line-number pane passed */
#define QN_TIMER_OWNER_WINDOW   3   /* the window passed */
#define QN_TIMER_OWNER_PAGEBOX  4   /* the preview's page-number box passed */
#define QN_TIMER_OWNER_FRAME    5   /* the frame, whatever is passed */
/* How its setter arms it. */
#define QN_TIMER_REARM          1   /* an armed timer is killed first: the delay starts anew */
#define QN_TIMER_IF_IDLE        2   /* an armed timer is left alone */

typedef struct TIMERSPEC {
    UINT id;        /* 1..QN_TIMER_LAST */
    UINT ms;        /* the interval; 0 when the setter is told it */
    UINT defaultMs; /* the interval a variable timer takes when told 0; 0 none */
    BYTE owner;     /* QN_TIMER_OWNER_... */
    BYTE arming;    /* QN_TIMER_REARM or QN_TIMER_IF_IDLE */
} TIMERSPEC;

/* The row of timer id, NULL for the ids that are not used (6, 18, 22) and
   any outside the table. */
const TIMERSPEC *GetTimerSpec(UINT id);
/* Arms timer id as its row says: on the frame or on window by its owner
   kind, re-armed or only if idle, for its interval or, for a variable
   timer, for ms (0: its default). The setters of the features are built on
   it. Returns what ArmTimer or ArmTimerIfIdle returns, 0 for an id
   without a row. */
UINT_PTR ArmTableTimer(UINT id, HWND window, UINT ms, TIMERPROC proc);

/* ---- The one mechanism every setter and killer uses ---- */

/* Re-arm: an armed timer id is killed first, so the delay starts anew.
   Returns SetTimer's result (non-zero on success); the owner is window on
   success, NULL on failure. */
UINT_PTR ArmTimer(UINT id, HWND window, UINT ms, TIMERPROC proc);
/* Only if idle: an armed timer id is left as it is and id is returned;
   otherwise as ArmTimer. */
UINT_PTR ArmTimerIfIdle(UINT id, HWND window, UINT ms, TIMERPROC proc);
/* The killer: KillTimer on the owner only when there is one, then the
   owner is cleared. Every procedure calls it first, before anything else. */
void DisarmTimer(UINT id);
/* 1 while timer id is armed. */
int IsTimerArmed(UINT id);
/* The owner of timer id, NULL while idle or for an id that is not used. */
HWND GetTimerOwner(UINT id);

/* ---- The setters and killers of the features built so far ---- */

/* Timer 4, only if idle, on the window passed (the frame). */
UINT_PTR SetMailslotTimer(HWND window);
void KillMailslotTimer(void);
/* Timer 7, re-arm: clears the status message five seconds after the last
   timed one. */
UINT_PTR SetStatusMsgTimer(HWND window);
/* Timer 13, re-arm, on the window passed: the queued bookmark deletions. */
void SetDeleteMarkJumpTimer(HWND window);
/* Timers 14 and 15, re-arm, on the frame: the re-send queues of the own
   and of other projects' information windows. */
void SetSendInfoWinQueueTimer(void);
void SetSendDiffInfoWinQueueTimer(void);
/* Timer 2, only if idle, on the line-number pane passed: the next step of
   a drag of whole lines past the pane's edge. */
UINT_PTR SetLineNumSelScrollTimer(HWND lineNum);
void KillLineNumSelScrollTimer(void);
/* Timer 27, re-arm, on the frame: 250 ms after the caret came to a bracket
   (beforeCaret 0) or a bracket was typed before it (1), its partner is
   looked for. Any other character only kills an armed timer. Returns the
   SetTimer result, 0 when nothing was armed. */
UINT_PTR SetKakkoTimer(BYTE ch, int beforeCaret);
/* Timer 28, re-arm, on the frame: after ms (0: 250 ms) a one-line
   selection that still holds the text it held at the paint has its
   occurrences marked. */
#define QN_SAMEWORD_WAIT_MS      200  /* after a paint of the active pane */
#define QN_SAMEWORD_FADE_WAIT_MS 20   /* while a background fade runs */
void SetSameWordTimer(UINT ms);
void KillSameWordTimer(void);

#endif
