/* The one funnel of every message box. The test build observes the boxes
   instead of showing them, so a test can check each message the engine asked
   for without a window blocking it. */
#include <stdio.h>
#include <string.h>
#include "shell.h"
#include "qn_testhooks.h"

#ifdef QN_TEST_BUILD
QN_TESTHOOKS g_testHooks;

void ResetTestHooks(void)
{
    memset(&g_testHooks, 0, sizeof(g_testHooks));
}

static int ObserveMessageBox(const char *text, const char *caption, UINT type)
{
    g_testHooks.messageCount++;
    lstrcpynA(g_testHooks.lastMessage, text, sizeof(g_testHooks.lastMessage));
    lstrcpynA(g_testHooks.lastCaption, caption, sizeof(g_testHooks.lastCaption));
    g_testHooks.lastType = type;
    size_t logged = strlen(g_testHooks.messageLog);
    _snprintf(g_testHooks.messageLog + logged, sizeof(g_testHooks.messageLog) - logged - 1, "%s|", text);
    int turn = g_testHooks.messageCount - 1;
    int queued = turn < (int)(sizeof(g_testHooks.messageAnswers) / sizeof(g_testHooks.messageAnswers[0]))
                     ? g_testHooks.messageAnswers[turn] : 0;
    if (queued)
        return queued;
    return g_testHooks.messageAnswer ? g_testHooks.messageAnswer : IDOK;
}
#endif

int ShowMessageBox(const char *text, const char *caption, UINT type)
{
#ifdef QN_TEST_BUILD
    return ObserveMessageBox(text, caption, type);
#else
    HWND owner = AppData.frameShown ? AppData.hFrame : NULL;
    return MessageBoxA(owner, text, caption, type);
#endif
}
