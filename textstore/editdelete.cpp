/* Removing text that spans lines: a run of whole lines through their
   records, the active selection cut out of the text (DeleteSelectArea) and
   the CUT and selection deletion around it (DeleteSelectStr), with the
   block deletion a record embeds for a selection it replaces. A run of
   lines is removed record by record with every node written back and the
   windows filled again afterwards, so a selection over many lines loads
   none of them. Writes the nodes, the records, the index, the caret, the
   active selection's flag and APPDATA.modified; asks for repaints, never
   paints. */
#include "textstore.h"
#include "undo.h"
#include "select.h"
#include "qlntetc.h"
#include "settings.h"
#include "shell.h"
#include "view.h"

static int EndsWithCrLf(const BYTE *text, WORD length)
{
    return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n';
}

/* The caret on (column, line) of the active pane, the line's node. */
static LINEDATA_STRC *HoldLine(int column, DWORD line)
{
    if (line < 1 || line > AppData.lineCount || !MoveCaretToPos(GetActiveEditPane(), column, (int)line, 0))
        return NULL;
    return g_curLine;
}

LINEDATA_STRC *HoldLineBelow(DWORD line)
{
    LINEDATA_STRC *node = HoldLine(1, line);
    if (node != NULL && node->next == NULL && line < AppData.lineCount) {
        MoveLineWindow(ActivePane, line);
        node = HoldLine(1, line);
    }
    return node != NULL ? node->next : NULL;
}

/* ---- A run of whole lines ---- */

/* The lines a window showed, to fill it there again. */
static void RememberWindowStarts(DWORD starts[QN_PANE_COUNT])
{
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        const LINEDATA_STRC *first = MemData.lineWindow[pane][0];
        starts[pane] = first != NULL ? first->lineNo : 0;
    }
}

static void RefillWindows(const DWORD starts[QN_PANE_COUNT])
{
    int panes = AppData.splitMode ? QN_PANE_COUNT : 1;
    for (int pane = 0; pane < panes; pane++)
        MoveLineWindow(pane, starts[pane] ? starts[pane] : 1);
    UpdateCaretPos();
}

/* The records of count lines from first on, nodes freed already; the
   line numbers behind are renumbered once, at the end. */
static int DeleteLineRecords(DWORD first, DWORD count)
{
    DWORD offset = GetLineTmpCacheOffset(first, NULL);
    int done = 1;
    BeginTmpOffsetBlock();
    for (DWORD n = 0; n < count && done; n++) {
        const TMPCACHE_LINEHEAD *record = offset ? GetTmpCacheLine(offset) : NULL;
        LINEDATA_STRC transient = {};
        transient.lineNo = first;
        transient.cacheOffset = offset;
        DWORD next = record != NULL ? record->nextOffset : 0;
        done = record != NULL && DeleteOneLineTmpCache(&transient);
        if (done) {
            AppData.lineCount--;
            offset = next;
        }
    }
    EndTmpOffsetBlock();
    return done;
}

int DeleteLineRun(DWORD first, DWORD last)
{
    if (first < 1 || last < first || last >= AppData.lineCount)
        return 0;
    if (first == last) {
        LINEDATA_STRC *node = HoldLine(1, first);
        return node != NULL && DeleteLineData(node, 0);
    }
    DWORD starts[QN_PANE_COUNT];
    RememberWindowStarts(starts);
    if (!WriteBackLineListToTmpCache() || !FreeAllLineData())
        return 0;
    g_curLine = NULL;
    int done = DeleteLineRecords(first, last - first + 1);
    MakeOffsetList();
    RefillWindows(starts);
    return done;
}

/* ---- The selection ---- */

/* A column that stands on the LF of a CR LF, or beyond the line, comes
   back to the line's end (its CR, or behind the last line's last byte). */
static int ClampStartColumn(int column, const BYTE *text, WORD length)
{
    int end = EndsWithCrLf(text, length) ? length - 2 : length;
    return column > end ? end : column;
}

/* An end on the CR of a CR LF, or beyond the line, takes the whole line end. */
static int ClampEndColumn(int column, const BYTE *text, WORD length)
{
    if (length == 0)
        return 0;
    if (column >= length - 1 || (EndsWithCrLf(text, length) && column == length - 2))
        return length - 1;
    return column;
}

static int GetLineText(DWORD line, const BYTE **text, WORD *length)
{
    LINEDATA_STRC *node = NULL;
    DWORD offset = GetLineTmpCacheOffset(line, &node);
    if (node != NULL) {
        *text = node->str;
        *length = node->length;
        return 1;
    }
    const TMPCACHE_LINEHEAD *record = offset ? GetTmpCacheLine(offset) : NULL;
    if (record == NULL)
        return 0;
    *text = (const BYTE *)(record + 1);
    *length = record->length;
    return 1;
}

/* One end of the selection: its column made legal, its line's offset and
   length read again. */
static int TidySelectEnd(DWORD line, short *column, DWORD *offset, WORD *lineLength, int isStart)
{
    const BYTE *text;
    WORD length;
    if (line < 1 || line > AppData.lineCount || !GetLineText(line, &text, &length))
        return 0;
    *column = (short)(isStart ? ClampStartColumn(*column, text, length) : ClampEndColumn(*column, text, length));
    *offset = GetLineTmpCacheOffset(line, NULL);
    *lineLength = length;
    return 1;
}

int TidySelectEnds(void)
{
    SELECTDATA *s = &DrawColor.select;
    if (!(s->flags & SELECT_ACTIVE) || s->startCol < 0 || s->endCol < 0)
        return 0;
    int reversed = s->startLine > s->endLine || (s->startLine == s->endLine && s->endCol < s->startCol);
    int done = TidySelectEnd(s->startLine, &s->startCol, &s->startOffset, &s->startLineLen, !reversed) &&
               TidySelectEnd(s->endLine, &s->endCol, &s->endOffset, &s->endLineLen, reversed);
    if (!done)
        s->flags &= ~(DWORD)SELECT_ACTIVE;
    return done;
}

void MeasureSelectBlock(DWORD *lines, DWORD *bytes)
{
    SELECTDATA s;
    *lines = *bytes = 0;
    if (!(DrawColor.select.flags & SELECT_ACTIVE))
        return;
    GetOrderSelectData(&s, &DrawColor.select);
    *bytes = GetSelectStrSize(&DrawColor.select);
    if (*bytes != 0)
        *lines = s.endLine - s.startLine + 1;
}

int FinishSelectBlock(void)
{
    SELECTDATA s;
    GetOrderSelectData(&s, &DrawColor.select);
    return CopySelectStr(&DrawColor.select, NULL, 0, 1) && EntryUndoBlockDeleteEnd(&s);
}

int GetSelectSpan(SELECTSPAN *r)
{
    SELECTDATA s;
    const BYTE *text;
    WORD length;
    if (!(DrawColor.select.flags & SELECT_ACTIVE) || DrawColor.select.startCol < 0 || DrawColor.select.endCol < 0)
        return -1;
    GetOrderSelectData(&s, &DrawColor.select);
    if (s.startLine < 1 || !GetLineText(s.endLine, &text, &length))
        return 0;
    r->startLine = s.startLine;
    r->startCol = s.startCol;
    r->endLine = s.endLine;
    r->endCol = s.endCol + 1 < length ? s.endCol + 1 : length;
    r->tail = length - r->endCol;
    if (EndsWithCrLf(text, length) && r->endCol >= length && s.endLine < AppData.lineCount) {
        r->endLine++;
        r->endCol = 0;
        if (!GetLineText(r->endLine, &text, &length))
            return 0;
        r->tail = length;
    }
    r->head = r->startCol;
    return r->startLine == r->endLine && r->endCol <= r->startCol ? -1 : 1;
}

/* The span removed: the lines between go as a run, the start line keeps
   its head and takes the end line's rest. A span from column 0 removes
   its start lines whole, so the end line keeps its marks. */
static int DeleteSpan(const SELECTSPAN *r)
{
    if (r->startLine == r->endLine) {
        LINEDATA_STRC *node = HoldLine(1, r->startLine);
        if (node == NULL)
            return 0;
        DeleteLineStr(node, r->startCol, r->endCol - 1);
        return 1;
    }
    if (r->startCol == 0) {
        if (!DeleteLineRun(r->startLine, r->endLine - 1))
            return 0;
        LINEDATA_STRC *node = HoldLine(1, r->startLine);
        if (node != NULL && r->endCol > 0)
            DeleteLineStr(node, 0, r->endCol - 1);
        return node != NULL;
    }
    if (r->endLine - r->startLine >= 2 && !DeleteLineRun(r->startLine + 1, r->endLine - 1))
        return 0;
    LINEDATA_STRC *below = HoldLineBelow(r->startLine);
    LINEDATA_STRC *start = below != NULL ? below->prev : NULL;
    if (start == NULL)
        return 0;
    DeleteLineStr(start, r->startCol, start->length - 3);
    if (r->endCol > 0)
        DeleteLineStr(below, 0, r->endCol - 1);
    return JoinPrevLine(below) != NULL;
}

/* Same-text marks of a one-line selection go with it: both panes repaint
   whole. Otherwise the start line, and everything below when lines went
   or the state carried out of the line changed. */
static void RepaintDeletedSpan(const SELECTSPAN *r, int oneLineSelect, int toBottom)
{
    if (SettingData.markSameStr && oneLineSelect) {
        InvalidateEditPanes();
        return;
    }
    InvalidateBothPanes(r->startLine, toBottom);
}

int DeleteSelectArea(int repaint, int placeCaret)
{
    SELECTSPAN r;
    int found = GetSelectSpan(&r);
    if (found != 1)
        return found;
    /* the joined line may pass the limit for a moment when the text that
       replaces the selection breaks it again; the callers check the end */
    if (r.head + r.tail > QN_LINE_TEXT_CLASS_MAX)
        return 0;
    PANECARET caret = g_paneCaret[ActivePane];
    int held = AppData.noUpdate;
    AppData.noUpdate = 1;
    int oneLineSelect = DrawColor.select.startLine == DrawColor.select.endLine;
    LINEDATA_STRC *node = HoldLine(1, r.startLine);
    WORD before = node != NULL ? GetLineEndSurround(node) : 0;
    int done = node != NULL && DeleteSpan(&r);
    int toBottom = r.endLine != r.startLine;
    node = HoldLine(r.startCol + 1, r.startLine);
    if (done && node != NULL && !toBottom && GetLineEndSurround(node) != before)
        toBottom = 1;
    if (done && toBottom)
        ClearTmpOffsetSurroundFrom(r.startLine);
    DrawColor.select.flags &= ~(DWORD)SELECT_ACTIVE;
    SelectWork.keySelect = 0;
    RefreshToolBarButtons(2);
    if (!placeCaret)
        MoveCaretToPos(GetActiveEditPane(), caret.column, caret.line, 0);
    if (repaint)
        RepaintDeletedSpan(&r, oneLineSelect, toBottom);
    AppData.noUpdate = held;
    if (repaint && !held)
        UpdateEditAndLineNum();
    return done;
}

int DeleteSelectStr(int cut, int skipLengthCheck)
{
    if (!(DrawColor.select.flags & SELECT_ACTIVE) || AppData.readOnly || !TidySelectEnds())
        return 0;
    if (!skipLengthCheck && !CheckSelectJoinLength()) {
        RefuseJoinLength();
        return -1;
    }
    if (cut) {
        if (!CopySelectToClipboard(1))
            return 1;
    } else {
        EntryUndoSelectDelete();
    }
    if (DeleteSelectArea(!skipLengthCheck, 1) == 1)
        MarkDocumentModified();
    return 0;
}
