/* The handlers that move the caret or the view: to the start or the end of
   the caret line, by words, to the partner of the highlighted bracket, to
   the range-set line or bookmark before or after it, and the pane scrolled
   a line or a step. Never change the text. */
#include "cmd_local.h"
#include "textstore.h"
#include "select.h"
#include "view.h"

static const char kNoAreaLine[] = "範囲設定行に設定されている行は見つかりませんでした。";
static const char kNoBookmark[] = "ﾌﾞｯｸﾏｰｸは見つかりませんでした。";

#define LINE_END_GUARDS (CMDGUARD_X | CMDGUARD_C | CMDGUARD_W)
#define MOVE_GUARDS (CMDGUARD_X | CMDGUARD_C)

static PANECARET *ActiveCaret(void)
{
    return &g_paneCaret[ActivePane];
}

/* A selection first sends the caret to its start; the caret then goes to
   column 1 of its line. */
void CmdMoveLineTop(void)
{
    if (!PassCommandGuards(LINE_END_GUARDS, NULL))
        return;
    MoveCaretToSelectTop();
    HWND pane = GetActiveEditPane();
    KeepCaretInView(pane, 1);
    MoveCaretToPos(pane, 1, ActiveCaret()->line, 0);
}

/* Before the CR LF of a line that has one, else behind the last byte. */
void CmdMoveLineLast(void)
{
    if (!PassCommandGuards(LINE_END_GUARDS, NULL))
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

static const char kWordMoveText[] = "単語／区切り文字単位移動";

/* A selection only sends the caret to its start (PREVWORD) or behind its
   end (NEXTWORD); else the caret moves over one run of characters. */
void CmdPrevWord(void)
{
    if (!PassCommandGuards(MOVE_GUARDS | CMDGUARD_V, kWordMoveText) || MoveCaretToSelectTop() != -1)
        return;
    MovePrevWord();
}

void CmdNextWord(void)
{
    if (!PassCommandGuards(MOVE_GUARDS | CMDGUARD_V, kWordMoveText) || MoveCaretToSelectEnd(1) != -1)
        return;
    MoveNextWord();
}

/* The caret goes to the partner of the highlighted bracket, and the pair is
   kept the other way round, so that the next jump goes back. */
void CmdKakkoJump(void)
{
    KAKKOMARK *m = &g_kakkoMark;
    if (!m->on)
        return;
    KAKKOMARK swapped = *m;
    swapped.col = swapped.searchCol = m->partnerCol;
    swapped.line = swapped.searchLine = m->partnerLine;
    swapped.partnerCol = m->col;
    swapped.partnerLine = m->line;
    swapped.beforeCaret = 0;
    *m = swapped;
    MoveCaretToPos(GetActiveEditPane(), m->col, m->line, 0);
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
