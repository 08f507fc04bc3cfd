/* The funnels through which the engine asks for state to be shown besides
   the status bar (statusbar.cpp): the refusal beep, the toolbar groups and
   the modified mark. They keep what was asked for in SHOWNSTATE until the
   toolbar and title read it; the test build records every request in
   g_testHooks instead. Nothing here may block, allocate or call into the
   engine. */
#include "shell.h"
#include "qn_testhooks.h"

typedef struct SHOWNSTATE {
    DWORD toolBarGroups;                 /* toolbar groups waiting to be recomputed */
    int   modified;                      /* the modified state last published */
} SHOWNSTATE;

static SHOWNSTATE s_shown;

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
    if (AppData.hFrame != NULL)
        SetMainWindowTitle();
#ifdef QN_TEST_BUILD
    g_testHooks.modifiedShown++;
#endif
}
