/* The bookmarks as the information window keeps them: its answer to a
   bookmark request ("@SETMARKJUMP@"), its deletion of one bookmark
   ("@DELETEMARKJUMP@", echoed back) or of all of them ("@DELFILEITEM@").
   The editor keeps only the numbers on the lines (the text store's index);
   the list and its texts are the information window's. Writes bookmark
   numbers and g_markJumpNo; repaints the line numbers. */
#include "msg_local.h"
#include "shell.h"
#include "textstore.h"
#include "view.h"

static const char kMarkSetRefused[] = "ﾌﾞｯｸﾏｰｸ設定に失敗しました。";

int FindBookmarkLine(int n)
{
    for (DWORD from = 1; n > 0 && from <= AppData.lineCount;) {
        TMPOFFSET *e = SearchBookmarkTmpOffset(from, AppData.lineCount);
        if (e == NULL)
            return 0;
        if (e->bookmarkNo == n)
            return (int)e->lineNo;
        from = e->lineNo + 1;
    }
    return 0;
}

/* The line numbers of both panes from line on (line 0: all of them). */
static void RepaintLineNumbers(DWORD line)
{
    int panes = AppData.splitMode ? QN_PANE_COUNT : 1;
    for (int pane = 0; pane < panes; pane++)
        InvalidateLineNumLine(pane, line ? line : 1, line == 0, 0);
}

void DropAllBookmarks(void)
{
    DeleteAllBookmarkTmpOffset();
    RepaintLineNumbers(0);
}

int OnDelFileItemMsg(const MAILSLOTMSG *m)
{
    (void)m;
    DropAllBookmarks();
    return 1;
}

int OnSetMarkJumpMsg(const MAILSLOTMSG *m)
{
    /* An answer nobody asked for changes nothing. */
    if (!AppData.markSetting)
        return 1;
    AppData.markSetting = 0;
    if (m->num[0] != 1) {
        SetStatusText(kMarkSetRefused, 1);
        return 1;
    }
    BYTE current = g_markJumpNo[0];
    if (g_markJumpNo[1] != 0 && current >= g_markJumpNo[1])
        g_markJumpNo[1] = (BYTE)(current + 1);
    DWORD line = (DWORD)g_paneCaret[ActivePane].line;
    if (SetBookmarkTmpOffset(line, 0))
        RepaintLineNumbers(line);
    SetStatusText("", 0);
    return 1;
}

int OnDeleteMarkJumpMsg(const MAILSLOTMSG *m)
{
    int n = m->num[0];
    int line = n >= 1 && n <= QN_BOOKMARK_MAX ? FindBookmarkLine(n) : 0;
    if (line == 0)
        return 1;
    ClearBookmarkTmpOffset((DWORD)line);
    RepaintLineNumbers((DWORD)line);
    SendDeleteMarkJump(n);
    return 1;
}
