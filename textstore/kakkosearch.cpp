/* The search for the partner of the bracket at the caret: forward from an
   opening bracket, backward from a closing one, over the caret line and
   the lines after or before it, counting the nesting and skipping the
   second bytes of pairs. A line is coloured (from the 33-line checkpoint)
   only when it holds one of the two brackets, so that brackets in comments
   and strings are left out without colouring every line passed. Lines come
   from their nodes when loaded, else straight from their records. Fills
   KAKKOMARK and asks for the lines of the pair to be repainted; changes
   no text. */
#include <string.h>
#include "textstore.h"
#include "qlntetc.h"
#include "view.h"
#include "shell.h"
#include "settings.h"

/* A line the search walks. */
typedef struct KAKKOLINE {
    const BYTE *text;
    int   length;                /* with its newline */
    int   body;                  /* without its final CR LF, LF or CR */
    DWORD line;
    DWORD offset;                /* its record */
    LINEDATA_STRC *node;         /* its node, NULL when not loaded */
} KAKKOLINE;

typedef struct KAKKOSEARCH {
    BYTE  self, partner;         /* the bracket at the caret and the one that closes its pair */
    int   step;                  /* 1 forward, -1 backward */
    int   depth;                 /* brackets still open, the caret's own included */
    int   colour;                /* colouring is on: brackets in comments and strings do not count */
    DWORD coloured;              /* the line coloured last */
} KAKKOSEARCH;

static BYTE s_lineText[QN_MAX_LINE_LENGTH];
static BYTE s_trail[QN_MAX_LINE_LENGTH + 1];

static void SetLineText(KAKKOLINE *l, const BYTE *text, int length)
{
    l->text = text;
    l->length = length;
    int n = length;
    if (n > 0 && l->text[n - 1] == '\n')
        n--;
    if (n > 0 && l->text[n - 1] == '\r')
        n--;
    l->body = n;
}

/* The line after (step 1) or before (step -1) l, from its node when loaded,
   else from its record; 0 at the text's end or when a record cannot be had. */
static int StepLine(KAKKOLINE *l, int step)
{
    LINEDATA_STRC *node = l->node ? (step > 0 ? l->node->next : l->node->prev) : NULL;
    DWORD offset = node ? node->cacheOffset : 0;
    if (node == NULL) {
        const TMPCACHE_LINEHEAD *head = GetTmpCacheLine(l->offset);
        offset = head == NULL ? 0 : step > 0 ? head->nextOffset : head->prevOffset;
        node = offset ? SearchLineDataByOffset(offset) : NULL;
    }
    if (offset == 0)
        return 0;
    if (node != NULL) {
        SetLineText(l, node->str, node->length);
    } else {
        const TMPCACHE_LINEHEAD *head = GetTmpCacheLine(offset);
        if (head == NULL || head->length > QN_MAX_LINE_LENGTH)
            return 0;
        memcpy(s_lineText, head + 1, head->length);
        SetLineText(l, s_lineText, head->length);
    }
    l->line += (DWORD)step;
    l->offset = offset;
    l->node = node;
    return 1;
}

/* The line's runs of comments and strings, its start state walked to from
   the 33-line checkpoint unless the line before was just coloured. */
static void ColourLine(KAKKOSEARCH *k, const KAKKOLINE *l)
{
    if (!(k->step > 0 && l->line == k->coloured + 1)) {
        UpdateSurroundCheckPoint33(l->line);
        if (l->node)
            SetSurroundStateOfLineData33(l->node);
        else
            SetSurroundStateOfLineNo33(l->line);
    }
    MakeColorRunOfStr(l->text, l->length);
    k->coloured = l->line;
}

static void MarkTrailBytes(const BYTE *text, int length)
{
    memset(s_trail, 0, (size_t)length + 1);
    for (int i = 0; i + 1 < length; i++) {
        if ((CharFlagTable[text[i]] & QN_CF_LEAD) && (CharFlagTable[text[i + 1]] & QN_CF_TRAIL))
            s_trail[++i] = 1;
    }
}

/* The partner's column in l, scanned from from in the search's direction,
   or -1. The caret line comes coloured already. */
static int ScanLine(KAKKOSEARCH *k, const KAKKOLINE *l, int from, int coloured)
{
    if (!memchr(l->text, k->self, (size_t)l->body) && !memchr(l->text, k->partner, (size_t)l->body))
        return -1;
    MarkTrailBytes(l->text, l->body);
    for (int i = from; i >= 0 && i < l->body; i += k->step) {
        BYTE b = l->text[i];
        if ((b != k->self && b != k->partner) || s_trail[i])
            continue;
        if (k->colour && !coloured) {
            ColourLine(k, l);
            coloured = 1;
        }
        int kind = k->colour ? GetColorKindAt(i) : QN_RUN_TEXT;
        if (kind == QN_RUN_COMMENT || kind == QN_RUN_STRING)
            continue;
        k->depth += b == k->self ? 1 : -1;
        if (k->depth == 0)
            return i;
    }
    return -1;
}

static void SetKakkoMark(int column, DWORD line, int partner, DWORD partnerLine, int beforeCaret)
{
    KAKKOMARK *m = &g_kakkoMark;
    m->col = m->searchCol = column;
    m->line = m->searchLine = (int)line;
    m->partnerCol = partner + 1;
    m->partnerLine = (int)partnerLine;
    m->on = 1;
    m->beforeCaret = beforeCaret;
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        InvalidateEditLine(pane, line, 0, 0);
        InvalidateEditLine(pane, partnerLine, 0, 0);
    }
}

/* The search of both directions. 1 found, 0 not (the highlight cleared),
   -1 when the bracket is no longer there or stands in a comment or a
   string (the highlight stays). */
static int SearchKakkoPairInDirection(BYTE self, BYTE partner, int beforeCaret, int lineLimit, int step)
{
    SelectKeywordPage(NULL, 0);
    if (g_curLine == NULL) {
        ClearKakkoHighlight(1);
        return 0;
    }
    const PANECARET *caret = &g_paneCaret[ActivePane];
    KAKKOLINE l = {NULL, 0, 0, g_curLine->lineNo, g_curLine->cacheOffset, g_curLine};
    SetLineText(&l, g_curLine->str, g_curLine->length);
    int at = caret->column - (beforeCaret ? 2 : 1);
    if (at < 0 || at >= l.body || l.text[at] != self || CheckSiftJisCode(l.text, at) == 0)
        return -1;
    MakeOffsetList();
    KAKKOSEARCH k = {self, partner, step, 1, DrawColor.colorOn, 0};
    if (k.colour) {
        UpdateSurroundCheckPoint33(l.line);
        SetSurroundStateOfLineData33(g_curLine);
    }
    MakeColorRunOfLineData(g_curLine);
    k.coloured = l.line;
    int kind = GetColorKindAt(at);
    if (k.colour && (kind == QN_RUN_COMMENT || kind == QN_RUN_STRING))
        return -1;
    for (int lines = 1, from = at + step;; lines++) {
        int found = ScanLine(&k, &l, from, l.line == k.coloured);
        if (found >= 0) {
            SetKakkoMark(caret->column - beforeCaret, (DWORD)caret->line, found, l.line, beforeCaret);
            return 1;
        }
        if (lineLimit > 0 && lines >= lineLimit)
            break;
        if (!StepLine(&l, step) || (step > 0 && l.length == 0))
            break;
        from = step > 0 ? 0 : l.body - 1;
    }
    ClearKakkoHighlight(1);
    return 0;
}

int SearchKakkoPair(BYTE openChar, BYTE closeChar, int bracketBeforeCaret, int maxLines)
{
    return SearchKakkoPairInDirection(openChar, closeChar, bracketBeforeCaret, maxLines, 1);
}

int SearchKakkoPairBack(BYTE closeChar, BYTE openChar, int bracketBeforeCaret, int maxLines)
{
    return SearchKakkoPairInDirection(closeChar, openChar, bracketBeforeCaret, maxLines, -1);
}
