/* The timer module: the owner of each timer id, the arming and killing
   every setter goes through, and the procedures that carry no logic of
   another feature. A timer procedure of the module disarms its timer
   before anything else, so each arming fires once. */
#include "timers.h"
#include "messaging.h"
#include "shell.h"

static HWND s_timerOwner[QN_TIMER_LAST + 1];

static int IsTimerId(UINT id)
{
    return id >= 1 && id <= QN_TIMER_LAST;
}

HWND GetTimerOwner(UINT id)
{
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
    KillTimer(s_timerOwner[id], id);
    s_timerOwner[id] = NULL;
}

UINT_PTR ArmTimer(UINT id, HWND window, UINT ms, TIMERPROC proc)
{
    if (!IsTimerId(id))
        return 0;
    DisarmTimer(id);
    UINT_PTR result = SetTimer(window, id, ms, proc);
    s_timerOwner[id] = result != 0 ? window : NULL;
    return result;
}

UINT_PTR ArmTimerIfIdle(UINT id, HWND window, UINT ms, TIMERPROC proc)
{
    if (IsTimerArmed(id))
        return id;
    return ArmTimer(id, window, ms, proc);
}

UINT_PTR SetMailslotTimer(HWND window)
{
    return ArmTimerIfIdle(QN_TIMER_MAILSLOT, window, 2, MailslotTimerProc);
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
    SetStatusText("", 0);
}

UINT_PTR SetStatusMsgTimer(HWND window)
{
    return ArmTimer(QN_TIMER_STATUSMSG, window, 5000, StatusMsgTimerProc);
}

UINT_PTR SetLineNumSelScrollTimer(HWND lineNum, TIMERPROC proc)
{
    return ArmTimerIfIdle(QN_TIMER_LINENUMSELSCROLL, lineNum, 100, proc);
}

void KillLineNumSelScrollTimer(void)
{
    DisarmTimer(QN_TIMER_LINENUMSELSCROLL);
}
