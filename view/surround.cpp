/* The state colouring carries from line to line, found for any line
   without scanning from line 1: from the nearest of the line-number
   index's saved states (every 50-100 lines) and the checkpoints kept in
   SURROUNDSYMBOL (one per pane near its top line, aligned to the wheel's
   step so that wheel scrolling reuses it, and one at a multiple of 33
   lines for the bracket search), the lines up to it are scanned one by
   one, from their nodes when loaded (they may be newer than their
   records), else from their records. Edits drop the checkpoints at and
   below the line they change. Writes SURROUNDSYMBOL only. */
#include <string.h>
#include "view.h"
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"

#define QN_BRACKET_CHECKPOINT_STEP 33

void ResetSurroundSymbol(void)
{
    memset(&SurroundSymbol, 0, sizeof(SurroundSymbol));
}

void ClampSurroundCheckPoints(DWORD line)
{
    SURROUNDSYMBOL *s = &SurroundSymbol;
    SURROUNDCHECKPOINT *points[] = {&s->checkPoint[0], &s->checkPoint[1], &s->checkPoint33};
    for (SURROUNDCHECKPOINT *cp : points) {
        if (cp->line >= line)
            cp->line = 0;
    }
}

int WalkSurroundLines(DWORD *offset, DWORD count)
{
    for (DWORD n = 0; n < count; n++) {
        const TMPCACHE_LINEHEAD *head = *offset ? GetTmpCacheLine(*offset) : NULL;
        if (head == NULL)
            return 0;
        DWORD next = head->nextOffset;
        const LINEDATA_STRC *node = SearchLineDataByOffset(*offset);
        if (node != NULL)
            UpdateSurroundState(node->str, node->length);
        else
            UpdateSurroundState((const BYTE *)(head + 1), head->length);
        *offset = next;
    }
    return 1;
}

/* 1 when no state is carried: colouring is off, or its page has nothing
   that runs over a line end. */
static int CarriesNothing(void)
{
    return !DrawColor.colorOn || (DrawColor.pageChecked && !DrawColor.multiLineSyntax);
}

/* Where a walk for the state at line starts: the index entry at or before
   it, or cp when that lies between the entry and the line. 0 without an
   entry. */
static int FindWalkStart(DWORD line, const SURROUNDCHECKPOINT *cp, SURROUNDCHECKPOINT *start)
{
    TMPOFFSET *e = SearchOffsetArrArea(line, NULL);
    if (e == NULL)
        return 0;
    start->state = GetTmpOffsetSurround(e);
    start->line = e->lineNo;
    start->cacheOffset = e->cacheOffset;
    if (cp != NULL && cp->line != 0 && cp->line <= line && cp->line >= e->lineNo)
        *start = *cp;
    return 1;
}

/* SURROUNDSYMBOL.state := the state at the start of line; *offset (when
   given) its record, 0 when the text ends before it. 0 when a record
   cannot be had. */
static int WalkToLine(DWORD line, const SURROUNDCHECKPOINT *cp, DWORD *offset)
{
    SURROUNDCHECKPOINT start;
    SurroundSymbol.state = 0;
    if (!FindWalkStart(line, cp, &start))
        return 0;
    MakeOffsetList();
    SurroundSymbol.state = start.state;
    DWORD at = start.cacheOffset;
    int walked = WalkSurroundLines(&at, line - start.line);
    if (offset)
        *offset = at;
    return walked;
}

static void SetStateAtLine(DWORD line, const SURROUNDCHECKPOINT *cp)
{
    if (CarriesNothing() || line <= 1) {
        SurroundSymbol.state = 0;
        return;
    }
    WalkToLine(line, cp, NULL);
}

void SetSurroundStateOfLineNo(DWORD line)
{
    SetStateAtLine(line, &SurroundSymbol.checkPoint[ActivePane]);
}

void SetSurroundStateOfLineData(int pane, const LINEDATA_STRC *node)
{
    SetStateAtLine(node->lineNo, &SurroundSymbol.checkPoint[pane ? 1 : 0]);
}

void SetSurroundStateOfLineNo33(DWORD line)
{
    SetStateAtLine(line, &SurroundSymbol.checkPoint33);
}

void SetSurroundStateOfLineData33(const LINEDATA_STRC *node)
{
    SetStateAtLine(node->lineNo, &SurroundSymbol.checkPoint33);
}

/* The checkpoint moves to target: the state there is walked to from the
   old checkpoint when that lies before it, else from the index; a target
   the text does not reach leaves no checkpoint. */
static int MoveCheckPoint(SURROUNDCHECKPOINT *cp, DWORD target)
{
    if (CarriesNothing())
        return -1;
    if (cp->line == target)
        return -1;
    DWORD offset = 0;
    SURROUNDCHECKPOINT old = *cp;
    if (target > AppData.lineCount || !WalkToLine(target, old.line < target ? &old : NULL, &offset) || offset == 0) {
        cp->line = 0;
        return 0;
    }
    cp->line = target;
    cp->cacheOffset = offset;
    cp->state = SurroundSymbol.state;
    return 1;
}

int UpdateSurroundCheckPointPane(int pane)
{
    /* a wheel step of 0 or of a whole page aligns to single lines */
    int step = GetNumScrollLines();
    int top = SettingData.paneView[pane ? 1 : 0].topLine;
    DWORD lines = step > 0 ? (DWORD)step : 1, topLine = top > 0 ? (DWORD)top : 1;
    DWORD target = topLine > 1 ? (topLine - 1) / lines * lines : 0;
    return MoveCheckPoint(&SurroundSymbol.checkPoint[pane ? 1 : 0], target < 1 ? 1 : target);
}

int UpdateSurroundCheckPoint33(DWORD line)
{
    DWORD target = line < QN_BRACKET_CHECKPOINT_STEP ? 1 : line / QN_BRACKET_CHECKPOINT_STEP * QN_BRACKET_CHECKPOINT_STEP;
    return MoveCheckPoint(&SurroundSymbol.checkPoint33, target);
}

WORD GetLineEndSurround(const LINEDATA_STRC *node)
{
    SetSurroundStateOfLineData(ActivePane, node);
    UpdateSurroundState(node->str, node->length);
    return SurroundSymbol.state;
}
