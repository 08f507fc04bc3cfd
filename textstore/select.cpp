/* The active selection (DrawColor.select) itself: putting a selection in
   text order, activating and cancelling it with its repaint, whether the
   caret's column lies in it, the caret put on either of its ends, the
   join-length check before a deletion, and the one-line readers that take
   the line's current text from its node or record. Writes DrawColor.select,
   SelectWork.keySelect and (through MoveCaretToPos) the caret only; never
   changes the text or the records, never calls a window directly (repaints
   go through the view's requests). */
#include <string.h>
#include "select_local.h"
#include "shell.h"
#include "settings.h"
#include "textstore.h"
#include "qlntetc.h"
#include "view.h"

#define QN_FULL_WIDTH_BLANK_LEAD  0x81
#define QN_FULL_WIDTH_BLANK_TRAIL 0x40

int CheckSelectActive(const SELECTDATA *s)
{
    return (s->flags & SELECT_ACTIVE) && s->startCol >= 0 && s->endCol >= 0;
}

void GetOrderSelectData(SELECTDATA *out, const SELECTDATA *selection)
{
    *out = *selection;
    int reversed = selection->startLine > selection->endLine ||
                   (selection->startLine == selection->endLine && selection->endCol < selection->startCol);
    if (!reversed)
        return;
    out->startLine = selection->endLine;
    out->endLine = selection->startLine;
    out->startOffset = selection->endOffset;
    out->endOffset = selection->startOffset;
    out->startCol = selection->endCol;
    out->endCol = selection->startCol;
    out->startLineLen = selection->endLineLen;
    out->endLineLen = selection->startLineLen;
}

void SetSelectRange(DWORD startLine, int startCol, DWORD endLine, int endCol, int activate)
{
    SELECTDATA *s = &DrawColor.select;
    s->startLine = startLine;
    s->startOffset = GetLineTmpCacheOffset(startLine, NULL);
    s->startLineLen = (WORD)GetLineLength(startLine);
    s->endLine = endLine;
    s->endOffset = GetLineTmpCacheOffset(endLine, NULL);
    s->endLineLen = (WORD)GetLineLength(endLine);
    s->startCol = (short)startCol;
    s->endCol = (short)endCol;
    s->flags = activate ? SELECT_ACTIVE : 0;
}

/* Same-text marking repaints both panes whenever a one-line selection
   changes, because every other occurrence of its text changes with it. */
static int RepaintSameStrMarks(const SELECTDATA *s)
{
    if (!SettingData.markSameStr || s->startLine != s->endLine)
        return 0;
    InvalidateEditPanes();
    if (!AppData.noUpdate && !AppData.repaintHeld)
        UpdateEditAndLineNum();
    return 1;
}

int SetSelectFlag(void)
{
    SELECTDATA *s = &DrawColor.select;
    if (s->startCol >= 0 && s->endCol >= 0)
        s->flags |= SELECT_ACTIVE;
    return RepaintSameStrMarks(s);
}

/* The lines from first to last that pane's window holds, invalidated one by
   one: a selection of the whole document repaints no more than one window. */
static void InvalidateWindowLines(int pane, DWORD first, DWORD last)
{
    const LINEDATA_STRC *top = MemData.lineWindow[pane][0];
    if (top == NULL)
        return;
    DWORD span = AppData.lineCount < QN_LINE_WINDOW_SIZE ? AppData.lineCount : QN_LINE_WINDOW_SIZE;
    DWORD bottom = top->lineNo + (span ? span - 1 : 0);
    if (first < top->lineNo)
        first = top->lineNo;
    if (last > bottom)
        last = bottom;
    for (DWORD line = first; line <= last; line++)
        InvalidateEditLine(pane, line, 0, 0);
}

static void RepaintCancelledSelect(int pane, const SELECTDATA *s)
{
    if (SettingData.markSameStr || s->startLine == s->endLine) {
        InvalidateEditPanes();
        return;
    }
    DWORD first = s->startLine < s->endLine ? s->startLine : s->endLine;
    DWORD last = s->startLine < s->endLine ? s->endLine : s->startLine;
    InvalidateWindowLines(pane, first, last);
}

/* The caret's shape is drawn on its line, which a window must hold. */
static int CheckCaretLineLoaded(void)
{
    return GetWindowLineData(ActivePane, (DWORD)g_paneCaret[ActivePane].line) != NULL;
}

void CancelSelect(int pane)
{
    SELECTDATA *s = &DrawColor.select;
    int deferred = AppData.noUpdate;
    AppData.noUpdate = 1;
    if (s->flags & SELECT_ACTIVE) {
        s->flags &= ~(DWORD)SELECT_ACTIVE;
        if (CheckCaretLineLoaded())
            RefreshCaretShape();
        RefreshToolBarButtons(2);
        RepaintCancelledSelect(pane, s);
    }
    SelectWork.keySelect = 0;
    AppData.noUpdate = deferred;
    if (!deferred)
        UpdateEditAndLineNum();
}

void CancelSelectDeferred(int pane)
{
    int held = AppData.noUpdate;
    AppData.noUpdate = 1;
    CancelSelect(pane);
    AppData.noUpdate = held;
}

/* Ordered, so that a selection made from right to left or upwards holds
   the same clicks as one made the other way. */
int CheckInSelectArea(int clickX, int charEndX, int column, int beyondEnd)
{
    SELECTDATA s;
    if (!CheckSelectActive(&DrawColor.select) || (beyondEnd && clickX > charEndX))
        return 0;
    GetOrderSelectData(&s, &DrawColor.select);
    DWORD line = (DWORD)g_paneCaret[ActivePane].line;
    int at = column - 1;
    if (line < s.startLine || line > s.endLine)
        return 0;
    if (line == s.startLine && at < s.startCol)
        return 0;
    return line != s.endLine || at <= s.endCol;
}

/* The lines whose selected bytes are the same in both ordered selections:
   those strictly inside both, plus a shared start or end line whose column
   did not move and that ends neither selection (or starts neither). */
static void FindUnchangedSelectLines(const SELECTDATA *o, const SELECTDATA *n, DWORD *from, DWORD *to)
{
    DWORD first = (o->startLine > n->startLine ? o->startLine : n->startLine) + 1;
    DWORD last = (o->endLine < n->endLine ? o->endLine : n->endLine) - 1;
    if (o->startLine == n->startLine && o->startCol == n->startCol && o->startLine < o->endLine &&
        n->startLine < n->endLine)
        first = o->startLine;
    if (o->endLine == n->endLine && o->endCol == n->endCol && o->endLine > o->startLine &&
        n->endLine > n->startLine)
        last = o->endLine;
    *from = first;
    *to = last;
}

int RedrawChangedSelectLine(int pane, const SELECTDATA *oldSelect, const SELECTDATA *newSelect, int oneMore)
{
    SELECTDATA o, n;
    if (!CheckSelectActive(newSelect))
        return 0;
    GetOrderSelectData(&n, newSelect);
    if (!CheckSelectActive(oldSelect)) {
        InvalidateWindowLines(pane, n.startLine, n.endLine + (oneMore ? 1 : 0));
        return 0;
    }
    GetOrderSelectData(&o, oldSelect);
    DWORD first = o.startLine < n.startLine ? o.startLine : n.startLine;
    DWORD last = (o.endLine > n.endLine ? o.endLine : n.endLine) + (oneMore ? 1 : 0);
    DWORD keepFrom, keepTo;
    FindUnchangedSelectLines(&o, &n, &keepFrom, &keepTo);
    if (keepFrom > keepTo) {
        InvalidateWindowLines(pane, first, last);
        return 0;
    }
    if (keepFrom > first)
        InvalidateWindowLines(pane, first, keepFrom - 1);
    InvalidateWindowLines(pane, keepTo + 1, last);
    return 1;
}

int GetSelectLineText(DWORD line, const BYTE **text, WORD *length)
{
    LINEDATA_STRC *node = NULL;
    if (line == 0 || line > AppData.lineCount)
        return 0;
    DWORD offset = GetLineTmpCacheOffset(line, &node);
    if (node != NULL) {
        *text = node->str;
        *length = node->length;
        return 1;
    }
    const TMPCACHE_LINEHEAD *record = offset ? GetTmpCacheLine(offset) : NULL;
    if (record == NULL || record->length > QN_MAX_LINE_LENGTH)
        return 0;
    *text = (const BYTE *)(record + 1);
    *length = record->length;
    return 1;
}

/* Columns beyond the line, which a selection made before an edit may keep,
   are cut back to the line's end. */
void CutSelectPiece(const SELECTDATA *ordered, DWORD line, const BYTE *text, WORD length, SELECTPIECE *out)
{
    DWORD from = 0, to = length;
    if (line == ordered->startLine && (DWORD)ordered->startCol < length)
        from = (DWORD)ordered->startCol;
    else if (line == ordered->startLine)
        from = length;
    if (line == ordered->endLine && (DWORD)ordered->endCol + 1 < length)
        to = (DWORD)ordered->endCol + 1;
    out->line = line;
    out->bytes = text + from;
    out->length = (WORD)(to > from ? to - from : 0);
    out->lineLength = length;
}

static int EndsWithCrLf(const BYTE *text, WORD length)
{
    return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n';
}

/* After the deletion the start line keeps its first startCol bytes and gets
   what follows the selection: the rest of the end line or, when the
   selection takes the end line's CR LF, the whole next line. That holds for
   a selection over several lines as much as for one. */
int CheckSelectJoinLength(void)
{
    SELECTDATA s;
    const BYTE *text;
    WORD length;
    if (!CheckSelectActive(&DrawColor.select))
        return 1;
    GetOrderSelectData(&s, &DrawColor.select);
    if (!GetSelectLineText(s.endLine, &text, &length))
        return 0;
    DWORD rest = (DWORD)s.endCol + 1 < length ? length - (DWORD)s.endCol - 1 : 0;
    if (EndsWithCrLf(text, length) && (DWORD)s.endCol + 1 >= length) {
        WORD next;
        if (!GetSelectLineText(s.endLine + 1, &text, &next))
            return 0;
        rest = next;
    }
    return (DWORD)s.startCol + rest <= QN_MAX_LINE_LENGTH;
}

/* The piece of a one-line active selection, from its line's current text. */
static int GetOneLinePiece(SELECTPIECE *piece, int toLineEnd)
{
    SELECTDATA s;
    const BYTE *text;
    WORD length;
    if (!CheckSelectActive(&DrawColor.select) || DrawColor.select.startLine != DrawColor.select.endLine)
        return 0;
    GetOrderSelectData(&s, &DrawColor.select);
    if (!GetSelectLineText(s.startLine, &text, &length))
        return 0;
    if (toLineEnd)
        s.endCol = (short)(length ? length - 1 : 0);
    CutSelectPiece(&s, s.startLine, text, length, piece);
    return 1;
}

static DWORD CopyPieceText(char *buffer, DWORD size, const BYTE *bytes, DWORD length)
{
    if (buffer == NULL || size == 0)
        return 0;
    buffer[0] = 0;
    if (length + 1 > size)
        return 0;
    if (length != 0)
        memcpy(buffer, bytes, length);
    buffer[length] = 0;
    return length;
}

DWORD GetOneLineSelectStr(char *buffer, DWORD size)
{
    SELECTPIECE piece;
    if (!GetOneLinePiece(&piece, 0))
        return CopyPieceText(buffer, size, NULL, 0);
    return CopyPieceText(buffer, size, piece.bytes, piece.length);
}

DWORD GetHighlightSelectStr(char *buffer, DWORD size)
{
    if (!SettingData.markSameStr)
        return CopyPieceText(buffer, size, NULL, 0);
    return GetOneLineSelectStr(buffer, size);
}

/* The first byte from p on, before end, that starts no blank; NULL when
   there is none. */
static const BYTE *SkipBlanks(const BYTE *p, const BYTE *end)
{
    while (p < end) {
        if (*p == ' ' || *p == '\t')
            p++;
        else if (end - p >= 2 && p[0] == QN_FULL_WIDTH_BLANK_LEAD && p[1] == QN_FULL_WIDTH_BLANK_TRAIL)
            p += 2;
        else
            return p;
    }
    return NULL;
}

const char *SkipAllBlankChar(const char *text)
{
    if (text == NULL)
        return NULL;
    return (const char *)SkipBlanks((const BYTE *)text, (const BYTE *)text + strlen(text));
}

static int EndsTopWord(BYTE b)
{
    return (CharFlagTable[b] & (QN_CF_CONTROL | QN_CF_4000)) || (CharFlagTable[b] & QN_CF_LEAD);
}

int GetSelectTopWord(char *buffer, DWORD size)
{
    SELECTPIECE piece;
    CopyPieceText(buffer, size, NULL, 0);
    if (!GetOneLinePiece(&piece, 1))
        return 0;
    const BYTE *end = piece.bytes + piece.length;
    const BYTE *word = SkipBlanks(piece.bytes, end);
    const BYTE *p = word;
    while (p != NULL && p < end && !EndsTopWord(*p))
        p++;
    DWORD length = word ? (DWORD)(p - word) : 0;
    if (length + 1 > size)
        return 0;
    CopyPieceText(buffer, size, word, length);
    return 1;
}

/* ---- The caret at an end of the selection ---- */

int MoveCaretToSelectTop(void)
{
    SELECTDATA s;
    if (!CheckSelectActive(&DrawColor.select))
        return -1;
    GetOrderSelectData(&s, &DrawColor.select);
    int done = MoveCaretToPos(GetActiveEditPane(), s.startCol + 1, (int)s.startLine, 0);
    CancelSelect(ActivePane);
    return done;
}

/* A selection that takes its last line's break leaves the caret before
   the CR, not on the LF, or with stepRight at the next line's start. */
int MoveCaretToSelectEnd(int stepRight)
{
    SELECTDATA s;
    const BYTE *text;
    WORD length;
    if (!CheckSelectActive(&DrawColor.select))
        return -1;
    GetOrderSelectData(&s, &DrawColor.select);
    if (!GetSelectLineText(s.endLine, &text, &length))
        return 0;
    int takesBreak = length > 1 && EndsWithCrLf(text, length) && s.endCol >= length - 1;
    int done = MoveCaretToPos(GetActiveEditPane(), takesBreak ? length - 1 : s.endCol + 2, (int)s.endLine, 0);
    if (done && takesBreak && stepRight)
        MoveCaretByArrow(VK_RIGHT, 0);
    CancelSelect(ActivePane);
    return done;
}
