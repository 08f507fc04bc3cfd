/* Polling the editor's own mailslot: timer 4 of the timer module, a
   one-shot 2 ms timer on the frame that reads every queued message in one
   tick and re-arms itself. Reading
   the first message ends the start-up serialisation; an information window
   that never writes must not hold the next editor back either, so the
   start-up mutex is also let go once QN_INFOWIN_WAIT_MS have passed
   without a message. The size of the next message is taken as the
   unsigned number it is, so a message of 32 KB or more is read (and, when
   larger than any the protocol writes, dropped) instead of blocking the
   slot. The actions of the messages are the dispatcher's. Never blocks:
   the slot's read time-out is 0. */
#include <stdlib.h>
#include <string.h>
#include "messaging.h"
#include "settings.h"
#include "shell.h"
#include "qlntetc.h"
#include "timers.h"

#define QN_MAILSLOT_READ_MIN   15876   /* bytes of a read buffer at least */
#define QN_MAILSLOT_READ_EXTRA 520     /* bytes beyond the message in each buffer */

static DWORD s_pollStartTick; /* when polling began: the start-up mutex's bound runs from here */

int StartMailslotPolling(void)
{
    if (AppData.hFrame == NULL || AppData.hMailslot == NULL)
        return 0;
    s_pollStartTick = GetTickCount();
    return SetMailslotTimer(AppData.hFrame) != 0;
}

void StopMailslotPolling(void)
{
    KillMailslotTimer();
}

/* Reads the next message, which must be size bytes, into a buffer of
   bytes bytes; NULL when it cannot be read. A read that does not give the
   whole message counts as nothing read. */
static char *ReadMessageBytes(DWORD size, DWORD bytes, DWORD *got)
{
    char *text = (char *)calloc(bytes, 1);
    if (text == NULL)
        return NULL;
    *got = 0;
    if (!ReadFile(AppData.hMailslot, text, size, got, NULL) || *got > size) {
        free(text);
        return NULL;
    }
    text[*got] = 0;
    return text;
}

int ReadMailslotMessage(DWORD size)
{
    /* A message the protocol never writes is still taken out of the slot,
       so the next one is not held up behind it. */
    int oversize = size > QN_MAILSLOT_MESSAGE_MAX;
    DWORD bytes = oversize ? size + 1
                           : (size + QN_MAILSLOT_READ_EXTRA > QN_MAILSLOT_READ_MIN ? size + QN_MAILSLOT_READ_EXTRA
                                                                                  : QN_MAILSLOT_READ_MIN);
    DWORD got = 0;
    char *text = ReadMessageBytes(size, bytes, &got);
    if (text == NULL)
        return -1;
    int alive = oversize || DispatchMailslotMessage(text, got);
    free(text);
    return alive;
}

/* 1 while a message waits, with its size; 0 when none, or when the slot
   cannot be asked (polling then ends). */
static int PeekMailslot(DWORD *size, int *failed)
{
    DWORD next = 0;
    *failed = !GetMailslotInfo(AppData.hMailslot, NULL, &next, NULL, NULL);
    if (*failed || next == MAILSLOT_NO_MESSAGE || next == 0)
        return 0;
    *size = next;
    return 1;
}

void CALLBACK MailslotTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)message;
    (void)time;
    DisarmTimer((UINT)id);
    DWORD size = 0;
    int failed = 0;
    while (PeekMailslot(&size, &failed)) {
        ReleaseStartErrorMutex();
        int read = ReadMailslotMessage(size);
        if (read == 0)
            return;
        if (read < 0)
            break;  /* a message that cannot be read now is tried again at the next tick */
    }
    if (failed) {
        char error[512];
        CreateLastErrorMessage(error, sizeof(error));
        ShowMessageBox(error, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return;
    }
    if (GetTickCount() - s_pollStartTick >= QN_INFOWIN_WAIT_MS)
        ReleaseStartErrorMutex();
    if (!EndOverdueInfoWinWaits())
        return;
    SetMailslotTimer(window);
}

void CloseEditorMailslot(void)
{
    StopMailslotPolling();
    if (AppData.hMailslot != NULL)
        CloseHandle(AppData.hMailslot);
    AppData.hMailslot = NULL;
}
