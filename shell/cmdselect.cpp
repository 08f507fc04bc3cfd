/* The handlers of the selection commands: the whole text, the block
   between the range-set lines around the caret, the caret line, and the
   keyboard selection that the Shift arrows extend from an anchor kept in
   SELECTWORK. Writes the active selection (DrawColor.select) and the
   anchor; asks for the repaint of what the selection covers. */
#include "cmd_local.h"
#include "textstore.h"
#include "select.h"
#include "settings.h"
#include "view.h"

static const char kNothingToSelect[] = "選択できるデータがありません。";
static const char kCannotSelect[] = "選択できません。";
static const char kAreaText[] = "範囲内選択";
static const char kLineText[] = "１行選択";
static const char kKeySelectText[] = "ｷｰﾎﾞｰﾄﾞ選択";

/* The selection just set becomes the active one, shown from the top line down. */
static void ShowNewSelection(void)
{
    SetSelectFlag();
    RefreshCaretShape();
    RefreshToolBarButtons(2);
    InvalidateEditLine(ActivePane, (DWORD)SettingData.paneView[ActivePane].topLine, 1, 1);
    if (!AppData.noUpdate)
        UpdateEditAndLineNum();
}

/* Lines first..last selected from column 0 to the last byte of last; an
   empty last line of several is left out. 0 when nothing is selected. */
static int SelectWholeLines(DWORD first, DWORD last)
{
    int length = GetLineLength(last);
    if (last > first && length == 0)
        length = GetLineLength(--last);
    if (length <= 0 || GetLineLength(first) <= 0)
        return 0;
    SetSelectRange(first, 0, last, length - 1, 0);
    ShowNewSelection();
    return 1;
}

void CmdSelectAll(void)
{
    SearchStr.regContinue = 0;
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_C | CMDGUARD_W, NULL))
        return;
    if (!SelectWholeLines(1, AppData.lineCount)) {
        SetStatusText(kNothingToSelect, 1);
        BeepRefusal();
    }
}

/* From the range-set line at or above the caret (or line 1) to the line
   before the next one (or the end). */
void CmdSelectArea(void)
{
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_C | CMDGUARD_W | CMDGUARD_V, kAreaText))
        return;
    DWORD line = (DWORD)g_paneCaret[ActivePane].line, first = 1, last = AppData.lineCount;
    if (AppData.areaSelCount > 0) {
        DWORD top = FindMarkedLine(line, -1, 1, QN_MARK_AREASEL);
        DWORD next = FindMarkedLine(line, 1, 0, QN_MARK_AREASEL);
        first = top ? top : 1;
        last = next ? next - 1 : AppData.lineCount;
    }
    CancelSelectDeferred(ActivePane);
    SelectWholeLines(first, last);
}

void CmdSelectLine(void)
{
    SearchStr.regContinue = 0;
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_C | CMDGUARD_W | CMDGUARD_V, kLineText))
        return;
    LINEDATA_STRC *node = g_curLine;
    if (node == NULL || node->length == 0) {
        SetStatusText(kNothingToSelect, 1);
        BeepRefusal();
        return;
    }
    CancelSelectDeferred(ActivePane);
    SetSelectRange(node->lineNo, 0, node->lineNo, node->length - 1, 0);
    SetSelectFlag();
    RefreshCaretShape();
    RefreshToolBarButtons(2);
    InvalidateBothPanes(node->lineNo, 0);
}

/* ---- Keyboard selection ---- */

static void TakeKeyAnchor(void)
{
    const PANECARET *caret = &g_paneCaret[ActivePane];
    LINEDATA_STRC *node = g_curLine;
    SelectWork.keySelect = 1;
    SelectWork.anchorCol = caret->column - 1;
    SelectWork.anchorLine = (DWORD)caret->line;
    SelectWork.anchorOffset = node != NULL ? node->cacheOffset : 0;
    SelectWork.anchorLen = node != NULL ? node->length : 0;
    LINEDATA_STRC *prev = node != NULL ? node->prev : NULL;
    SelectWork.anchorPrevLen = prev != NULL ? prev->length : 0;
    SelectWork.anchorPrevOffset = prev != NULL ? prev->cacheOffset : 0;
}

int StartKeySelect(void)
{
    if (SelectWork.mouseSelect)
        return 0;
    SetStatusText("", 0);
    if (!PassCommandGuards(CMDGUARD_V, kKeySelectText))
        return 0;
    if (AppData.lineCount < 2 && (g_curLine == NULL || g_curLine->length == 0)) {
        SetStatusText(kCannotSelect, 0);
        BeepRefusal();
        return 0;
    }
    if (!SelectWork.keySelect) {
        CancelSelect(ActivePane);
        TakeKeyAnchor();
    }
    SearchStr.regContinue = 0;
    return 1;
}

/* The last byte before a place: the one before its column, or the line
   break of the line above when the place starts its line. */
static void SetEndBefore(DWORD line, int column, DWORD *endLine, int *endCol)
{
    if (column > 0) {
        *endLine = line;
        *endCol = column - 1;
        return;
    }
    *endLine = line - 1;
    *endCol = GetLineLength(line - 1) - 1;
}

void ExtendKeySelect(void)
{
    const PANECARET *caret = &g_paneCaret[ActivePane];
    DWORD line = (DWORD)caret->line, anchorLine = SelectWork.anchorLine;
    int column = caret->column - 1, anchorCol = SelectWork.anchorCol;
    SELECTDATA old = DrawColor.select;
    if (line == anchorLine && column == anchorCol) {
        CancelSelect(ActivePane);
        return;
    }
    int after = line > anchorLine || (line == anchorLine && column > anchorCol);
    DWORD startLine = after ? anchorLine : line, endLine;
    int startCol = after ? anchorCol : column, endCol;
    SetEndBefore(after ? line : anchorLine, after ? column : anchorCol, &endLine, &endCol);
    SetSelectRange(startLine, startCol, endLine, endCol, 0);
    int sameMarks = SetSelectFlag();
    RefreshCaretShape();
    RefreshToolBarButtons(2);
    if (!sameMarks)
        RedrawChangedSelectLine(ActivePane, &old, &DrawColor.select, 0);
}

static void ExtendByArrow(int key, DWORD guards)
{
    if (!PassCommandGuards(guards, NULL) || !StartKeySelect())
        return;
    MoveCaretByArrow(key, 0);
    ExtendKeySelect();
}

void CmdSelectUp(void)
{
    ExtendByArrow(VK_UP, CMDGUARD_X | CMDGUARD_C | CMDGUARD_W);
}

void CmdSelectDown(void)
{
    ExtendByArrow(VK_DOWN, CMDGUARD_X | CMDGUARD_W);
}

void CmdSelectLeft(void)
{
    ExtendByArrow(VK_LEFT, CMDGUARD_X | CMDGUARD_W);
}

void CmdSelectRight(void)
{
    ExtendByArrow(VK_RIGHT, CMDGUARD_X | CMDGUARD_W);
}
