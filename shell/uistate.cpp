/* The funnels through which the engine asks for state to be shown: the
   status message, the undo pane, the refusal beep, the toolbar groups and the
   modified mark. They keep what was asked for in SHOWNSTATE, bounded, until
   the status bar, toolbar and title read it; the test build records every
   request in g_testHooks instead. Nothing here may block, allocate or call
   into the engine. */
#include <string.h>
#include <stdio.h>
#include "shell.h"
#include "qn_testhooks.h"

#define QN_UNDO_REST_SIZE 16  /* "100%" and "***%" with room to spare */

typedef struct SHOWNSTATE {
    char  message[QN_STATUS_TEXT_SIZE];  /* the status message last asked for */
    int   messageTimed;                  /* it is cleared after 5 seconds */
    char  undoRest[QN_UNDO_REST_SIZE];   /* the undo pane's text */
    DWORD toolBarGroups;                 /* toolbar groups waiting to be recomputed */
    int   modified;                      /* the modified state last published */
} SHOWNSTATE;

static SHOWNSTATE s_shown;

int SetStatusText(const char *text, int timed)
{
    if (text == NULL || strlen(text) >= QN_STATUS_TEXT_SIZE)
        return 0;
    lstrcpynA(s_shown.message, text, sizeof(s_shown.message));
    s_shown.messageTimed = timed;
    /* the status bar's first pane shows it until the bar has panes of its own */
    if (AppData.hwndStatus != NULL)
        SendMessageA(AppData.hwndStatus, WM_SETTEXT, 0, (LPARAM)s_shown.message);
#ifdef QN_TEST_BUILD
    g_testHooks.statusCount++;
    lstrcpynA(g_testHooks.lastStatus, text, sizeof(g_testHooks.lastStatus));
    g_testHooks.lastStatusTimed = timed;
#endif
    return 0;
}

int SetStatusMsgFromResource(UINT id, int beep)
{
    char text[129];
    HINSTANCE module = AppData.hInstance ? AppData.hInstance : GetModuleHandleA(NULL);
    if (LoadStringA(module, id, text, sizeof(text)) > 0)
        SetStatusText(text, 1);
    if (beep)
        BeepRefusal();
    return 0;
}

/* The rest is rounded to whole percent: used is in tenths, 5 of them round up. */
static void MakeUndoRestText(char *out, size_t size)
{
    if (AppData.undoFull) {
        lstrcpynA(out, "***%", (int)size);
        return;
    }
    int used = 1000;
    if (SettingData.undoBufferSize != 0)
        used = (int)((float)MemData.undoCommitSize * 1000.0f / (float)SettingData.undoBufferSize);
    int rounded = used + 5 < 1000 ? used + 5 : 1000;
    int n = _snprintf(out, size, "%d%%", 100 - rounded / 10);
    if (n < 0 || (size_t)n >= size)
        out[0] = 0;
}

void SetStatusUndoRest(int reset)
{
    char text[QN_UNDO_REST_SIZE];
    MakeUndoRestText(text, sizeof(text));
#ifdef QN_TEST_BUILD
    lstrcpynA(g_testHooks.undoRest, text, sizeof(g_testHooks.undoRest));
#endif
    if (!reset && strcmp(text, s_shown.undoRest) == 0)
        return;
    lstrcpynA(s_shown.undoRest, text, sizeof(s_shown.undoRest));
}

void BeepRefusal(void)
{
#ifdef QN_TEST_BUILD
    g_testHooks.beepCount++;
#else
    MessageBeep(0xFFFFFFFF);
#endif
}

void RefreshToolBarButtons(int group)
{
    s_shown.toolBarGroups |= (DWORD)group;
#ifdef QN_TEST_BUILD
    g_testHooks.toolBarRefreshes++;
    g_testHooks.lastToolBarGroup = group;
#endif
}

void ShowModifiedState(void)
{
    s_shown.modified = AppData.modified;
#ifdef QN_TEST_BUILD
    g_testHooks.modifiedShown++;
#endif
}
