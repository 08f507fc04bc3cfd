/* The search and replacement histories: a fixed run of QN_SCH_HISTORY
   entries, newest first, a text kept once and moved to the front when it
   comes again; and filling a combo box from one. Writes only the given
   history and combo box. */
#include <string.h>
#include "qlntetc.h"

int SetReplaceRecStr(SCHSTR_STRC *history, const char *text, int length, int option)
{
    if (history == NULL || text == NULL || length <= 0 || length > QN_SCH_INPUT_MAX)
        return 0;
    int found = QN_SCH_HISTORY - 1;
    for (int i = 0; i < QN_SCH_HISTORY; i++) {
        if (history[i].length == length && memcmp(history[i].text, text, (size_t)length) == 0) {
            found = i;
            break;
        }
    }
    memmove(&history[1], &history[0], sizeof(SCHSTR_STRC) * (size_t)found);
    SCHSTR_STRC *e = &history[0];
    memset(e, 0, sizeof(*e));
    e->length = (short)length;
    memcpy(e->text, text, (size_t)length);
    e->option = (WORD)(option & 0xFF);
    return 1;
}

int SetReplaceCombo(HWND combo, const SCHSTR_STRC *history)
{
    if (combo == NULL || history == NULL)
        return 0;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    int added = 0;
    /* entries come from status files too: only a text ended within its entry is shown */
    while (added < QN_SCH_HISTORY && history[added].length > 0 &&
           memchr(history[added].text, 0, sizeof(history[added].text)) != NULL) {
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)history[added].text);
        added++;
    }
    if (added > 0)
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return added;
}
