/* What the bracket and same-text highlights decide, apart from their
   timers and drawing: the bracket pair found for the character at the
   caret (KAKKOMARK) and when it goes, and the one-line selection's text
   that waits for confirmation before its occurrences are marked. Asks for
   repaints only; reads the common settings for the search's line limit. */
#include <string.h>
#include "view.h"
#include "textstore.h"
#include "select.h"
#include "settings.h"
#include "shell.h"

KAKKOMARK g_kakkoMark;

/* The fixed pairs: an opening bracket and, at the same place, its partner. */
static const char kOpenBrackets[] = "([{";
static const char kCloseBrackets[] = ")]}";

int ClearKakkoHighlight(int force)
{
    KAKKOMARK *m = &g_kakkoMark;
    const PANECARET *caret = &g_paneCaret[ActivePane];
    if (!m->on)
        return -1;
    if (!force && caret->column - m->beforeCaret == m->col && caret->line == m->line)
        return 0;
    m->on = 0;
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        InvalidateEditLine(pane, (DWORD)m->line, 0, 0);
        InvalidateEditLine(pane, (DWORD)m->partnerLine, 0, 0);
    }
    if (!AppData.noUpdate)
        UpdateEditAndLineNum();
    return 1;
}

/* COMMONSETTINGDATA.bracketLineLimit from the shared settings; 0 (no
   limit) without a store. */
static int ReadBracketLineLimit(void)
{
    if (g_hSettingMapping == NULL)
        return 0;
    COMMONSETTINGDATA common;
    int took = WaitMMFileMutex();
    int read = took != 0 && CopySettingDataMMFile(&common);
    ReleaseMMFileMutexTaken(took);
    return read ? (int)common.bracketLineLimit : 0;
}

int MarkKakkoPair(BYTE ch, int beforeCaret)
{
    const char *open = ch ? strchr(kOpenBrackets, ch) : NULL;
    const char *close = ch ? strchr(kCloseBrackets, ch) : NULL;
    if (open == NULL && close == NULL) {
        ClearKakkoHighlight(1);
        return 0;
    }
    int limit = ReadBracketLineLimit();
    if (open != NULL)
        return SearchKakkoPair(ch, (BYTE)kCloseBrackets[open - kOpenBrackets], beforeCaret, limit);
    return SearchKakkoPairBack(ch, (BYTE)kOpenBrackets[close - kCloseBrackets], beforeCaret, limit);
}

/* ---- Same-text marking ---- */

static char  s_pending[QN_MAX_LINE_LENGTH + 1];
static DWORD s_pendingLength;
static char  s_confirmed[QN_MAX_LINE_LENGTH + 1];
static DWORD s_confirmedLength;   /* 0: nothing confirmed */
static char  s_selected[QN_MAX_LINE_LENGTH + 1];

const char *GetSameStrOfPaint(int pane, int *length, int *restartTimer)
{
    DWORD n = GetHighlightSelectStr(s_selected, sizeof(s_selected));
    *length = 0;
    *restartTimer = 0;
    if (n == 0) {
        s_confirmedLength = 0;
        return NULL;
    }
    if (n == s_confirmedLength && memcmp(s_selected, s_confirmed, n) == 0) {
        *length = (int)n;
        return s_confirmed;
    }
    memcpy(s_pending, s_selected, n + 1);
    s_pendingLength = n;
    *restartTimer = pane == ActivePane;
    return NULL;
}

int ConfirmSameStr(void)
{
    DWORD n = GetHighlightSelectStr(s_selected, sizeof(s_selected));
    if (n == 0 || n != s_pendingLength || memcmp(s_selected, s_pending, n) != 0)
        return 0;
    memcpy(s_confirmed, s_pending, n + 1);
    s_confirmedLength = n;
    InvalidateEditPanes();
    UpdateEditAndLineNum();
    return 1;
}
