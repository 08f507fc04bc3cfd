/* The timer module: the table of every timer (its interval, whose window
   it is set on, how it is armed), the owner of each timer id, the arming
   and killing every setter goes through, and the procedures that carry no
   logic of another feature. A timer procedure of the module disarms its timer
   before anything else, so each arming fires once. */
#include <string.h>
#include "timers.h"
#include "view.h"
#include "messaging.h"
#include "shell.h"

// Sets, tracks and kills the editor's window timers by a fixed id per purpose. A setter hands its
// id, window and procedure to ArmTableTimer, which takes interval, window and arming rule from the
// id's row in kTimerTable and goes on to ArmTimer or ArmTimerIfIdle. The array below, indexed by
// timer id, is the shared record: a slot holds the window its timer is set on, or NULL when it is
// not armed. Only ArmTimer and DisarmTimer write it, so a timer set or killed around them would
// leave it wrong.
static HWND s_timerOwner[QN_TIMER_LAST + 1];

/* Every timer of the editor, in the order of its id. */
static const TIMERSPEC kTimerTable[] = {
    {QN_TIMER_SELSCROLL, 100, 0, QN_TIMER_OWNER_PANE, QN_TIMER_IF_IDLE},
    {QN_TIMER_LINENUMSELSCROLL, 100, 0, QN_TIMER_OWNER_LINENUM, QN_TIMER_IF_IDLE},
    {QN_TIMER_COMPILEEND, 100, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_IF_IDLE},
    {QN_TIMER_MAILSLOT, 2, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_IF_IDLE},
    {QN_TIMER_PREVIEWPAGE, 500, 0, QN_TIMER_OWNER_PAGEBOX, QN_TIMER_IF_IDLE},
    {QN_TIMER_STATUSMSG, 5000, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_REARM},
    {QN_TIMER_MOUSESEL, 200, 0, QN_TIMER_OWNER_PANE, QN_TIMER_REARM},
    {QN_TIMER_DRAGMOVE, 300, 0, QN_TIMER_OWNER_PANE, QN_TIMER_REARM},
    {QN_TIMER_SEARCHSTEP, 5, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_REARM},
    {QN_TIMER_REPLACESTEP, 5, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_REARM},
    {QN_TIMER_CHECKMARKJUMP, 10, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_REARM},
    {QN_TIMER_DELETEMARKJUMP, 10, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_REARM},
    {QN_TIMER_SENDINFOWINQUEUE, 5, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {QN_TIMER_SENDDIFFQUEUE, 5, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {QN_TIMER_INSTANCEREQUEST, 10, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {QN_TIMER_DISPSEARCH, 10, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {QN_TIMER_BGIMAGELOAD, 100, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {QN_TIMER_SLIDESHOW, 0, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {QN_TIMER_BGIMAGECHANGE, 50, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {QN_TIMER_SCHHISTORYLOAD, 50, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_IF_IDLE},
    {QN_TIMER_INPUTSUPPORT, 0, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {QN_TIMER_COMPILEOUT, 0, 100, QN_TIMER_OWNER_FRAME, QN_TIMER_IF_IDLE},
    {QN_TIMER_INPUTSUPPORTCLOSE, 50, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_IF_IDLE},
    {QN_TIMER_KAKKO, 250, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {QN_TIMER_SAMEWORD, 0, 250, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
};

const TIMERSPEC *GetTimerSpec(UINT id)
{
    for (const TIMERSPEC &row : kTimerTable) {
        if (row.id == id)
            return &row;
    }
    return NULL;
}

static int IsTimerId(UINT id)
{
    // Keeps every index into s_timerOwner in bounds; slot 0 stays unused.
    return id >= 1 && id <= QN_TIMER_LAST;
}

HWND GetTimerOwner(UINT id)
{
    // NULL stands both for an id out of range and for a timer not armed.
    return IsTimerId(id) ? s_timerOwner[id] : NULL;
}

int IsTimerArmed(UINT id)
{
    return GetTimerOwner(id) != NULL;
}

void DisarmTimer(UINT id)
{
    if (!IsTimerArmed(id))
        return;
    // Windows knows a timer by window and id together, so the kill needs the recorded window, read
    // before the slot is cleared.
    KillTimer(s_timerOwner[id], id);
    s_timerOwner[id] = NULL;
}

UINT_PTR ArmTimer(UINT id, HWND window, UINT ms, TIMERPROC proc)
{
    /* Without a window SetTimer makes a thread timer under an id of its
       own, which the module could neither tell apart nor kill. */
    if (!IsTimerId(id) || window == NULL)
        return 0;
    // SetTimer replaces a timer only on the same window. Were the id moved to another window
    // without this, the old timer would run on with no record to kill it by.
    DisarmTimer(id);
    UINT_PTR result = SetTimer(window, id, ms, proc);
    // A failed SetTimer leaves the slot NULL, so the id does not count as armed.
    s_timerOwner[id] = result != 0 ? window : NULL;
    return result;
}

UINT_PTR ArmTimerIfIdle(UINT id, HWND window, UINT ms, TIMERPROC proc)
{
    // The pending timer keeps its window, interval and procedure, and its due time is not put off;
    // the id returned is nonzero, like a success.
    if (IsTimerArmed(id))
        return id;
    return ArmTimer(id, window, ms, proc);
}

UINT_PTR ArmTableTimer(UINT id, HWND window, UINT ms, TIMERPROC proc)
{
    const TIMERSPEC *row = GetTimerSpec(id);
    if (row == NULL)
        return 0;
    // Frame timers ignore the caller's window, which is why their setters pass NULL.
    if (row->owner == QN_TIMER_OWNER_FRAME)
        window = AppData.hFrame;
    // The row's fixed interval wins, then the caller's, then the row's default: QN_TIMER_SAMEWORD
    // with ms 400 waits 400, with 0 it waits 250.
    UINT interval = row->ms ? row->ms : ms ? ms : row->defaultMs;
    if (row->arming == QN_TIMER_IF_IDLE)
        return ArmTimerIfIdle(id, window, interval, proc);
    return ArmTimer(id, window, interval, proc);
}

UINT_PTR SetMailslotTimer(HWND window)
{
    return ArmTableTimer(QN_TIMER_MAILSLOT, window, 0, MailslotTimerProc);
}

void KillMailslotTimer(void)
{
    DisarmTimer(QN_TIMER_MAILSLOT);
}

static void CALLBACK StatusMsgTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)window;
    (void)message;
    (void)time;
    DisarmTimer((UINT)id);
    // Empty and untimed, so clearing the message does not arm this timer again.
    SetStatusText("", 0);
}

UINT_PTR SetStatusMsgTimer(HWND window)
{
    // Rearming restarts the wait: a timed message at 0 s and another at 3 s are cleared at 8 s.
    return ArmTableTimer(QN_TIMER_STATUSMSG, window, 0, StatusMsgTimerProc);
}

void SetDeleteMarkJumpTimer(HWND window)
{
    ArmTableTimer(QN_TIMER_DELETEMARKJUMP, window, 0, DeleteMarkJumpTimerProc);
}

void SetSendInfoWinQueueTimer(void)
{
    ArmTableTimer(QN_TIMER_SENDINFOWINQUEUE, NULL, 0, SendInfoWinQueueTimerProc);
}

void SetSendDiffInfoWinQueueTimer(void)
{
    ArmTableTimer(QN_TIMER_SENDDIFFQUEUE, NULL, 0, SendDiffInfoWinQueueTimerProc);
}

UINT_PTR SetLineNumSelScrollTimer(HWND lineNum)
{
    return ArmTableTimer(QN_TIMER_LINENUMSELSCROLL, lineNum, 0, LineNumSelScrollTimerProc);
}

void KillLineNumSelScrollTimer(void)
{
    // No window is needed, as the owner was recorded on arming.
    DisarmTimer(QN_TIMER_LINENUMSELSCROLL);
}

/* The bracket that timer 27 looks from, kept for its procedure. */
static BYTE s_kakkoChar;
static int  s_kakkoBeforeCaret;

static void CALLBACK KakkoTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)window;
    (void)message;
    (void)time;
    DisarmTimer((UINT)id);
    MarkKakkoPair(s_kakkoChar, s_kakkoBeforeCaret);
}

UINT_PTR SetKakkoTimer(BYTE ch, int beforeCaret)
{
    // Comes before the test, so a call with a character that is no bracket still cancels a pending
    // look.
    DisarmTimer(QN_TIMER_KAKKO);
    // strchr also finds the terminating NUL, so 0 has to be ruled out first.
    if (ch == 0 || strchr("([{)]}", ch) == NULL)
        return 0;
    // A timer procedure gets no data of the caller's, so both values wait here; a later call
    // overwrites them and restarts the wait.
    s_kakkoChar = ch;
    s_kakkoBeforeCaret = beforeCaret;
    return ArmTableTimer(QN_TIMER_KAKKO, NULL, 0, KakkoTimerProc);
}

static void CALLBACK SameWordTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)window;
    (void)message;
    (void)time;
    DisarmTimer((UINT)id);
    ConfirmSameStr();
}

void SetSameWordTimer(UINT ms)
{
    // Each call restarts the wait, so ConfirmSameStr runs only once calls have paused for the
    // whole interval.
    ArmTableTimer(QN_TIMER_SAMEWORD, NULL, ms, SameWordTimerProc);
}

void KillSameWordTimer(void)
{
    DisarmTimer(QN_TIMER_SAMEWORD);
}
