/* The re-send queues: messages to information windows that must not be
   lost while a window is busy or still starting (the activation's answers
   and the frame's placement), first in, first out, one queue for the own
   project's window (timer 14) and one for other projects' windows (timer
   15), each of 200 entries; and the numbers of deleted bookmarks whose
   "@DELETEMARKJUMP@" waits (timer 13). The timers run only while entries
   wait; a tick stops at the first write that fails and keeps the rest in
   their order. User-interface thread only. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "messaging.h"
#include "shell.h"
#include "timers.h"

static const char kOwnOverflow[] = "再送信バッファオーバーフロー(EntrySendInfoWinMailslot関数)";
static const char kDiffOverflow[] = "再送信バッファオーバーフロー(EntrySendDifferentInfoWinMailslot関数)";
static const char kNoMemory[] = "メモリ確保に失敗しました。";

/* One queued message: its window's project number (the other-windows
   queue only) and its bytes with the NUL. One allocation each. */
typedef struct RESENDMSG_STRC {
    int   projectNo;
    DWORD length;
    char  text[1];
} RESENDMSG_STRC;

typedef struct RESENDQUEUE_MNG {
    RESENDMSG_STRC *entry[QN_RESEND_QUEUE_MAX];  /* the oldest at 0 */
    DWORD count;
} RESENDQUEUE_MNG;

/* The numbers of deleted bookmarks still to be announced, oldest first. */
typedef struct MARKRESENDQUEUE {
    BYTE  number[QN_MARK_QUEUE_MAX];
    DWORD count;
    int   retrying;   /* a deletion waits: later ones queue behind it */
} MARKRESENDQUEUE;

static RESENDQUEUE_MNG s_ownQueue;
static RESENDQUEUE_MNG s_diffQueue;
static MARKRESENDQUEUE g_markResendQueue;

static int AppendEntry(RESENDQUEUE_MNG *queue, int projectNo, const char *text, int bytes, const char *overflow)
{
    if (queue->count >= QN_RESEND_QUEUE_MAX) {
        ShowMessageBox(overflow, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    RESENDMSG_STRC *e = bytes > 0 ? (RESENDMSG_STRC *)GlobalAlloc(GPTR, sizeof(RESENDMSG_STRC) + (SIZE_T)bytes) : NULL;
    if (e == NULL) {
        ShowMessageBox(kNoMemory, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    e->projectNo = projectNo;
    e->length = (DWORD)bytes;
    memcpy(e->text, text, (size_t)bytes);
    queue->entry[queue->count++] = e;
    return 1;
}

static void DropOldestEntry(RESENDQUEUE_MNG *queue)
{
    GlobalFree(queue->entry[0]);
    queue->count--;
    memmove(&queue->entry[0], &queue->entry[1], queue->count * sizeof(queue->entry[0]));
    queue->entry[queue->count] = NULL;
}

int EntrySendInfoWinMailslot(const char *text, int bytes)
{
    if (!AppendEntry(&s_ownQueue, -1, text, bytes, kOwnOverflow))
        return 0;
    SetSendInfoWinQueueTimer();
    return 1;
}

int EntrySendDifferentInfoWinMailslot(int projectNo, const char *text, int bytes)
{
    if (!AppendEntry(&s_diffQueue, projectNo, text, bytes, kDiffOverflow))
        return 0;
    SetSendDiffInfoWinQueueTimer();
    return 1;
}

int QueueInfoWinText(int projectNo, const char *format, ...)
{
    char text[QN_MAILSLOT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    int bytes = FormatMailslotTextV(text, sizeof(text), format, args);
    va_end(args);
    if (bytes == 0)
        return 0;
    if (projectNo < 0 || projectNo == (int)AppData.projectNo)
        return EntrySendInfoWinMailslot(text, bytes);
    return EntrySendDifferentInfoWinMailslot(projectNo, text, bytes);
}

void CALLBACK SendInfoWinQueueTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)window;
    (void)message;
    (void)time;
    DisarmTimer((UINT)id);
    while (s_ownQueue.count > 0) {
        const RESENDMSG_STRC *e = s_ownQueue.entry[0];
        if (!WriteInfoWinMailslot(e->text, (int)e->length))
            break;
        DropOldestEntry(&s_ownQueue);
    }
    if (s_ownQueue.count > 0)
        SetSendInfoWinQueueTimer();
}

void CALLBACK SendDiffInfoWinQueueTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)window;
    (void)message;
    (void)time;
    DisarmTimer((UINT)id);
    HANDLE slot = NULL;
    int slotProject = -1;
    while (s_diffQueue.count > 0) {
        const RESENDMSG_STRC *e = s_diffQueue.entry[0];
        if (slot == NULL || e->projectNo != slotProject) {
            if (slot != NULL)
                CloseHandle(slot);
            slotProject = e->projectNo;
            slot = OpenDifferentInfoWinMailslot(slotProject);
        }
        if (slot == NULL || !WriteMailslot(slot, e->text, (int)e->length))
            break;
        DropOldestEntry(&s_diffQueue);
    }
    if (slot != NULL)
        CloseHandle(slot);
    if (s_diffQueue.count > 0)
        SetSendDiffInfoWinQueueTimer();
}

static int WriteDeleteMarkJump(int bookmarkNo)
{
    char text[QN_MAILSLOT_TEXT_SIZE];
    int bytes = FormatMailslotText(text, sizeof(text), "%s %d %d", QN_KW_DELETEMARKJUMP, AppData.fileId, bookmarkNo);
    return bytes && WriteInfoWinMailslot(text, bytes);
}

int SendDeleteMarkJump(int bookmarkNo)
{
    if (!g_markResendQueue.retrying && WriteDeleteMarkJump(bookmarkNo))
        return 1;
    if (!g_markResendQueue.retrying) {
        g_markResendQueue.retrying = 1;
        g_markResendQueue.count = 0;
    }
    /* More deletions than bookmarks a file can have ever waiting at once
       are not kept. */
    if (g_markResendQueue.count < QN_MARK_QUEUE_MAX)
        g_markResendQueue.number[g_markResendQueue.count++] = (BYTE)bookmarkNo;
    SetDeleteMarkJumpTimer(AppData.hFrame);
    return 0;
}

void CALLBACK DeleteMarkJumpTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)message;
    (void)time;
    DisarmTimer((UINT)id);
    MARKRESENDQUEUE *q = &g_markResendQueue;
    while (q->count > 0 && WriteDeleteMarkJump(q->number[0])) {
        q->count--;
        memmove(&q->number[0], &q->number[1], q->count);
    }
    if (q->count > 0)
        SetDeleteMarkJumpTimer(window);
    else
        q->retrying = 0;
}

int GetResendQueueCount(int queue)
{
    switch (queue) {
    case 0: return (int)s_ownQueue.count;
    case 1: return (int)s_diffQueue.count;
    default: return (int)g_markResendQueue.count;
    }
}

static void ClearQueue(RESENDQUEUE_MNG *queue)
{
    while (queue->count > 0)
        DropOldestEntry(queue);
}

void ClearResendQueues(void)
{
    ClearQueue(&s_ownQueue);
    ClearQueue(&s_diffQueue);
    g_markResendQueue.count = 0;
    g_markResendQueue.retrying = 0;
}
