/* The handlers that move the caret or the view: to the start or the end of
   the caret line, to the range-set line or bookmark before or after it,
   and the pane scrolled a line or a step. Never change the text. */
#include "cmd_local.h"
#include "textstore.h"
#include "select.h"
#include "view.h"

static const char kNoAreaLine[] = "範囲設定行に設定されている行は見つかりませんでした。";
static const char kNoBookmark[] = "ﾌﾞｯｸﾏｰｸは見つかりませんでした。";

#define MOVE_GUARDS (CMDGUARD_X | CMDGUARD_C)

static PANECARET *ActiveCaret(void)
{
    return &g_paneCaret[ActivePane];
}

/* A selection first sends the caret to its start; the caret then goes to
   column 1 of its line. */
void CmdMoveLineTop(void)
{
    if (!PassCommandGuards(MOVE_GUARDS, NULL))
        return;
    MoveCaretToSelectTop();
    HWND pane = GetActiveEditPane();
    KeepCaretInView(pane, 1);
    MoveCaretToPos(pane, 1, ActiveCaret()->line, 0);
}

/* Before the CR LF of a line that has one, else behind the last byte. */
void CmdMoveLineLast(void)
{
    if (!PassCommandGuards(MOVE_GUARDS, NULL))
        return;
    MoveCaretToSelectEnd(0);
    HWND pane = GetActiveEditPane();
    KeepCaretInView(pane, 1);
    const LINEDATA_STRC *node = g_curLine;
    if (node == NULL)
        return;
    int crlf = node->length >= 2 && node->str[node->length - 2] == '\r' && node->str[node->length - 1] == '\n';
    MoveCaretToPos(pane, crlf ? node->length - 1 : node->length + 1, (int)node->lineNo, 0);
}

static void ScrollActivePane(int vertical, int code)
{
    if (!PassCommandGuards(CMDGUARD_X, NULL))
        return;
    if (vertical)
        OnPaneVScroll(GetActiveEditPane(), code);
    else
        OnPaneHScroll(GetActiveEditPane(), code);
}

void CmdScrollUpLine(void)
{
    ScrollActivePane(1, SB_LINEUP);
}

void CmdScrollDownLine(void)
{
    ScrollActivePane(1, SB_LINEDOWN);
}

void CmdScrollLeft(void)
{
    ScrollActivePane(0, SB_LINELEFT);
}

void CmdScrollRight(void)
{
    ScrollActivePane(0, SB_LINERIGHT);
}

/* The caret to column 1 of the nearest marked line that way. */
static void JumpToMarkedLine(int direction, int mark, const char *notFound)
{
    if (!PassCommandGuards(MOVE_GUARDS, NULL))
        return;
    HWND pane = GetActiveEditPane();
    KeepCaretInView(pane, 1);
    DWORD line = FindMarkedLine((DWORD)ActiveCaret()->line, direction, 0, mark);
    if (line == 0) {
        SetStatusText(notFound, 1);
        BeepRefusal();
        return;
    }
    MoveCaretToPos(pane, 1, (int)line, 0);
}

void CmdPrevArea(void)
{
    JumpToMarkedLine(-1, QN_MARK_AREASEL, kNoAreaLine);
}

void CmdNextArea(void)
{
    JumpToMarkedLine(1, QN_MARK_AREASEL, kNoAreaLine);
}

void CmdPrevBookmark(void)
{
    JumpToMarkedLine(-1, QN_MARK_BOOKMARK, kNoBookmark);
}

void CmdNextBookmark(void)
{
    JumpToMarkedLine(1, QN_MARK_BOOKMARK, kNoBookmark);
}
