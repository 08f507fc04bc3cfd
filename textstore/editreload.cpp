/* What a reload keeps across the rebuild of the store: each pane's top
   line, caret line and caret x, and the bookmarks and range-set numbers of
   the lines with the range-set names. The marks are kept in a block of
   their own from before the old text is discarded until the new one is
   read; lines that no longer exist lose their marks, at the information
   window too. Writes the panes' views and carets, the index's marks and
   g_areaSelName. */
#include <string.h>
#include "textstore.h"
#include "tmpoffset_local.h"
#include "shell.h"
#include "view.h"
#include "messaging.h"

typedef struct KEPTMARK {
    DWORD line;
    BYTE  bookmarkNo;
    WORD  areaSelNo;
} KEPTMARK;

typedef struct RELOADVIEW {
    int topLine[QN_PANE_COUNT];
    int caretLine[QN_PANE_COUNT];
    int caretX[QN_PANE_COUNT];
    KEPTMARK *marks;            /* markCount entries on the process heap, NULL when none */
    DWORD markCount;
    HGLOBAL names[QN_AREASEL_MAX];  /* the range-set names, taken out of g_areaSelName */
} RELOADVIEW;

static RELOADVIEW s_kept;

static DWORD CountMarkedEntries(void)
{
    DWORD n = 0;
    for (DWORD i = 0; i < TmpOffsetMng.count; i++)
        n += TmpOffsetMng.array[i].bookmarkNo || TmpOffsetMng.array[i].areaSelNo;
    return n;
}

void KeepReloadView(void)
{
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        s_kept.topLine[pane] = SettingData.paneView[pane].topLine;
        s_kept.caretLine[pane] = g_paneCaret[pane].line;
        s_kept.caretX[pane] = g_paneCaret[pane].caretX;
    }
    SettleTmpOffset();
    DWORD n = CountMarkedEntries();
    s_kept.markCount = 0;
    s_kept.marks = n ? (KEPTMARK *)HeapAlloc(GetProcessHeap(), 0, n * sizeof(KEPTMARK)) : NULL;
    for (DWORD i = 0; s_kept.marks != NULL && i < TmpOffsetMng.count; i++) {
        const TMPOFFSET *e = &TmpOffsetMng.array[i];
        if (e->bookmarkNo || e->areaSelNo)
            s_kept.marks[s_kept.markCount++] = {e->lineNo, e->bookmarkNo, e->areaSelNo};
    }
    /* The names stay with their numbers while the old lines are cleared. */
    memcpy(s_kept.names, g_areaSelName, sizeof(s_kept.names));
    memset(g_areaSelName, 0, sizeof(g_areaSelName));
}

static void RestorePaneView(int pane)
{
    HWND window = GetEditPaneWindow(pane);
    if (window == NULL)
        return;
    SetPaneTopLine(window, -1, s_kept.topLine[pane]);
    PANECARET *caret = &g_paneCaret[pane];
    DWORD line = (DWORD)s_kept.caretLine[pane];
    caret->line = (int)(line < 1 ? 1 : line > AppData.lineCount ? AppData.lineCount : line);
    caret->column = 1;
    const LINEDATA_STRC *node = GetWindowLineData(pane, (DWORD)caret->line);
    if (node != NULL)
        SetCaretColumnInText(s_kept.caretX[pane], 0, caret, node->str, node->length);
}

/* A kept mark on its line again; a line past the end lets it go. */
static void RestoreMark(const KEPTMARK *m)
{
    int exists = m->line >= 1 && m->line <= AppData.lineCount;
    if (m->bookmarkNo && exists)
        SetBookmarkTmpOffset(m->line, m->bookmarkNo);
    else if (m->bookmarkNo)
        SendDeleteMarkJump(m->bookmarkNo);
    if (m->areaSelNo && exists && SetAreaSelTmpOffset(m->line, m->areaSelNo)) {
        g_areaSelName[m->areaSelNo - 1] = s_kept.names[m->areaSelNo - 1];
        s_kept.names[m->areaSelNo - 1] = NULL;
        AppData.areaSelCount++;
    }
}

void RestoreReloadView(void)
{
    for (int pane = 0; pane < QN_PANE_COUNT; pane++)
        RestorePaneView(pane);
    for (DWORD i = 0; i < s_kept.markCount; i++)
        RestoreMark(&s_kept.marks[i]);
    ForgetReloadView();
}

void ForgetReloadView(void)
{
    for (HGLOBAL &name : s_kept.names) {
        if (name != NULL)
            GlobalFree(name);
        name = NULL;
    }
    if (s_kept.marks != NULL)
        HeapFree(GetProcessHeap(), 0, s_kept.marks);
    s_kept.marks = NULL;
    s_kept.markCount = 0;
}
