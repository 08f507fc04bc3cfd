/* The scanner of one line: whole-line comments, the comment column, the
   constructs carried in from the line before (block comment, string, tag,
   first-layer block), then block comments, strings, tags, first-layer
   blocks and line comments found in turn, the earliest first. Symbols
   match only where a character starts and ends; an escape counts only
   where a character starts. Each symbol's next occurrence is remembered
   for the line, so a line of many constructs is searched once per symbol,
   not once per construct. Writes g_colorLine's run words (with keepRuns)
   and the current string of SURROUNDSYMBOL; reads the page's tables only. */
#include <limits.h>
#include <string.h>
#include "view.h"
#include "shell.h"
#include "colour_local.h"

/* What can be open while a line is scanned, innermost last. */
#define QN_OPEN_TAG     1
#define QN_OPEN_STRING  2
#define QN_OPEN_COMMENT 3
#define QN_OPEN_OUTER   4
#define QN_OPEN_MAX     3   /* first-layer block, tag, string or comment */

/* The searches of the main loop; the lower number wins a tie. */
enum {
    CAND_COMMENT_START, CAND_COMMENT_END, CAND_STRING_START, CAND_STRING_END,
    CAND_OUTER_START, CAND_OUTER_END, CAND_TAG_START, CAND_TAG_END, CAND_COUNT
};

/* The next occurrence of one symbol: valid for the line of generation,
   for searches from `from` up to at (from everywhere on when at is -1). */
typedef struct SYMBOLHIT {
    DWORD generation;
    int   from;
    int   at;
    int   counts;                /* line comments: the occurrence is a comment where it stands */
} SYMBOLHIT;

enum { HITS_COMMENT_START, HITS_COMMENT_END, HITS_STRING_OPEN, HITS_STRING_CLOSE, HITS_TAG_START,
       HITS_TAG_END, HITS_OUTER_START, HITS_OUTER_END, HITS_LINE_COMMENT, HITS_COUNT };
static SYMBOLHIT s_hits[HITS_COUNT][QN_COLOR_LIST_MAX];
static SYMBOLHIT s_commentKeywordHit;
static DWORD s_generation;

static int IsHitValid(const SYMBOLHIT *h, int from)
{
    return h->generation == s_generation && from >= h->from && (h->at < 0 || h->at >= from);
}

static void KeepHit(SYMBOLHIT *h, int from, int at, int counts)
{
    h->generation = s_generation;
    h->from = from;
    h->at = at;
    h->counts = counts;
}

typedef struct OPENCONSTRUCT {
    int type;                    /* QN_OPEN_... */
    int id;                      /* of a tag, a first-layer block or a string */
    int start;                   /* the column where its symbol starts */
} OPENCONSTRUCT;

typedef struct SCAN {
    OPENCONSTRUCT open[QN_OPEN_MAX];
    int   depth;
    int   n;                     /* bytes scanned: the line, or those before the comment column */
    int   pos;                   /* where the searches start */
    int   resetFrom;             /* plain text is restored from here before the next construct, -1 none */
    int   string;                /* index of the open string's definition */
    DWORD result;
} SCAN;

/* One candidate of the main loop. */
typedef struct CANDIDATE {
    int which;                   /* CAND_..., -1 none */
    int at, end;
    int index;                   /* the list entry found */
} CANDIDATE;

/* ---- Symbols ---- */

/* The first occurrence of symbol at or after from that starts and ends on
   character boundaries within the first n bytes of text, or -1. */
static int FindSymbol(const BYTE *text, int n, int from, const BYTE *symbol, int length)
{
    const BYTE *trail = g_colorLine.trail;
    for (int p = from; length > 0 && p + length <= n;) {
        const BYTE *q = (const BYTE *)memchr(text + p, symbol[0], (size_t)(n - length + 1 - p));
        if (q == NULL)
            return -1;
        int at = (int)(q - text);
        if (!trail[at] && !trail[at + length] && memcmp(q, symbol, (size_t)length) == 0)
            return at;
        p = at + 1;
    }
    return -1;
}

/* 1 when an odd number of escape symbols, each starting a character, stand
   right before at. */
static int IsEscaped(int at, const BYTE *escape, int length)
{
    const COLORLINE *l = &g_colorLine;
    int count = 0;
    for (int p = at; length > 0 && p >= length && !l->trail[p - length] &&
                     memcmp(l->text + p - length, escape, (size_t)length) == 0;
         p -= length)
        count++;
    return count & 1;
}

static int FindUnescaped(int n, int from, const COLORSTRING *def, int closing)
{
    const BYTE *symbol = closing ? def->close : def->open;
    int length = closing ? def->closeLength : def->openLength;
    for (;;) {
        int at = FindSymbol(g_colorLine.text, n, from, symbol, length);
        if (at < 0 || !IsEscaped(at, def->escape, def->escapeLength))
            return at;
        from = at + 1;
    }
}

/* The earliest symbol of list in text (the lower-cased line for tags) at
   or after from that accept takes; on equal columns the longer symbol, or
   with byId the smaller id. Fills c (which is left to the caller). */
template <typename F>
static void SearchSymbolList(int hits, const COLORSYMBOL *list, int count, const BYTE *text, const SCAN *s, int byId,
                             CANDIDATE *c, F accept)
{
    c->at = -1;
    for (int i = 0; i < count; i++) {
        if (!accept(list[i]))
            continue;
        SYMBOLHIT *h = &s_hits[hits][i];
        if (!IsHitValid(h, s->pos))
            KeepHit(h, s->pos, FindSymbol(text, s->n, s->pos, list[i].text, list[i].length), 1);
        const COLORSYMBOL *best = c->at >= 0 ? &list[c->index] : NULL;
        if (h->at < 0 || (best && (h->at > c->at || (h->at == c->at && (byId ? list[i].id >= best->id
                                                                              : list[i].length <= best->length)))))
            continue;
        c->at = h->at;
        c->end = h->at + list[i].length;
        c->index = i;
    }
}

/* The earliest unescaped opening symbol of all string definitions; on
   equal columns the longest, on equal length the first definition. */
static void SearchStringStart(const SCAN *s, CANDIDATE *c)
{
    const COLORPAGE *p = &g_colorPage;
    c->at = -1;
    for (int i = 0; i < p->stringCount; i++) {
        SYMBOLHIT *h = &s_hits[HITS_STRING_OPEN][i];
        if (!IsHitValid(h, s->pos))
            KeepHit(h, s->pos, FindUnescaped(s->n, s->pos, &p->string[i], 0), 1);
        if (h->at < 0 || (c->at >= 0 && (h->at > c->at || (h->at == c->at &&
                                                           p->string[i].openLength <= p->string[c->index].openLength))))
            continue;
        c->at = h->at;
        c->end = h->at + p->string[i].openLength;
        c->index = i;
    }
}

static void SearchStringEnd(const SCAN *s, int index, CANDIDATE *c)
{
    SYMBOLHIT *h = &s_hits[HITS_STRING_CLOSE][index];
    if (!IsHitValid(h, s->pos))
        KeepHit(h, s->pos, FindUnescaped(s->n, s->pos, &g_colorPage.string[index], 1), 1);
    c->at = h->at;
    c->end = h->at + g_colorPage.string[index].closeLength;
    c->index = index;
}

/* 1 when only blanks stand before at. */
static int IsAfterBlanksOnly(int at)
{
    for (int i = 0; i < at; i++) {
        if (g_colorLine.text[i] != ' ' && g_colorLine.text[i] != '\t')
            return 0;
    }
    return 1;
}

/* The first occurrence of a line-comment symbol at or after from that no
   exclusion prefix (starting a character) stands right before, and whether
   it is a comment there. */
static int FindLineComment(const COLORLINECOMMENT *e, int n, int from, int *counts)
{
    const COLORLINE *l = &g_colorLine;
    int at = from - 1;
    do {
        at = FindSymbol(l->text, n, at + 1, e->text, e->length);
    } while (at >= 0 && e->prefixLength && at >= e->prefixLength && !l->trail[at - e->prefixLength] &&
             memcmp(l->text + at - e->prefixLength, e->prefix, (size_t)e->prefixLength) == 0);
    *counts = at >= 0 && (e->where == QN_LCW_ANYWHERE || (e->where == QN_LCW_COLUMN && at == e->column - 1) ||
                          (e->where == QN_LCW_LINE_START && at == 0) ||
                          (e->where == QN_LCW_AFTER_BLANKS && IsAfterBlanksOnly(at)));
    return at;
}

/* The column where the earliest line comment or comment keyword at or
   after pos begins its comment, -1 when none. */
static int SearchLineComment(const SCAN *s)
{
    const COLORPAGE *p = &g_colorPage;
    int best = INT_MAX;
    for (int i = 0; i < p->lineCommentCount; i++) {
        const COLORLINECOMMENT *e = &p->lineComment[i];
        if (e->where == QN_LCW_COLUMN && e->column > g_colorLine.length)
            continue;
        SYMBOLHIT *h = &s_hits[HITS_LINE_COMMENT][i];
        if (!IsHitValid(h, s->pos)) {
            int counts;
            int at = FindLineComment(e, s->n, s->pos, &counts);
            KeepHit(h, s->pos, at, counts);
        }
        if (h->at >= 0 && h->counts) {
            int column = h->at + (e->text[0] == '\t' ? 1 : 0);
            if (column < best)
                best = column;
        }
    }
    SYMBOLHIT *k = &s_commentKeywordHit;
    if (!IsHitValid(k, s->pos))
        KeepHit(k, s->pos, SearchCommentKeyword(s->pos), 1);
    if (k->at >= 0 && k->at < best)
        best = k->at;
    return best == INT_MAX || best > QN_MAX_LINE_LENGTH ? -1 : best;
}

/* ---- The construct stack ---- */

static int TopType(const SCAN *s)
{
    return s->depth ? s->open[s->depth - 1].type : 0;
}

static void Push(SCAN *s, int type, int id, int start)
{
    if (s->depth < QN_OPEN_MAX)
        s->open[s->depth++] = OPENCONSTRUCT{type, id, start};
}

static OPENCONSTRUCT Pop(SCAN *s)
{
    return s->open[--s->depth];
}

static int IsOuterOpen(const SCAN *s)
{
    return s->depth && s->open[0].type == QN_OPEN_OUTER;
}

/* The string definition that opened: its symbols kept in SURROUNDSYMBOL. */
static void SetCurrentString(SCAN *s, int index)
{
    const COLORSTRING *def = &g_colorPage.string[index];
    SURROUNDSYMBOL *ss = &SurroundSymbol;
    s->string = index;
    memcpy(ss->stringOpen, def->open, sizeof(ss->stringOpen));
    memcpy(ss->stringEscape, def->escape, sizeof(ss->stringEscape));
    memcpy(ss->stringClose, def->close, sizeof(ss->stringClose));
    ss->stringOption[0] = (char)def->option;
    ss->stringOption[1] = 0;
    ss->stringId = def->id;
}

static int FindStringById(int id)
{
    for (int i = 0; i < g_colorPage.stringCount; i++) {
        if (g_colorPage.string[i].id == id)
            return i;
    }
    return -1;
}

static void SetRange(int kind, int from, int to)
{
    SetColorRunRange(kind, from, to, g_colorLine.length, -1);
}

static void SetField(DWORD *result, DWORD mask, DWORD value)
{
    *result = (*result & ~mask) | (value * (mask & (0u - mask)));
}

/* 1 when the symbol from..to lies wholly in keyword runs of the keyword pass. */
static int IsInKeyword(int from, int to)
{
    if (!g_colorLine.keepRuns)
        return 0;
    for (int i = from; i < to; i++) {
        int kind = GetColorLineKind(i);
        if (kind != QN_RUN_KEYWORD && kind != QN_RUN_KEYWORD_KEPT)
            return 0;
    }
    return to > from;
}

/* ---- The main loop ---- */

/* The earliest search enabled by what is open; c->which -1 when none. */
static void FindEarliestCandidate(const SCAN *s, CANDIDATE *best)
{
    const COLORPAGE *p = &g_colorPage;
    const BYTE *lower = HasTags() || HasOuterTags() ? GetLowerColorLine(g_colorLine.length) : NULL;
    int top = TopType(s), tagOpen = top == QN_OPEN_TAG;
    int openId = s->depth ? s->open[s->depth - 1].id : 0;
    *best = CANDIDATE{-1, -1, -1, 0};
    for (int which = 0; which < CAND_COUNT; which++) {
        CANDIDATE c = {which, -1, -1, 0};
        auto any = [](const COLORSYMBOL &) { return 1; };
        auto sameId = [openId](const COLORSYMBOL &e) { return e.id == openId; };
        auto tagOfPlace = [s](const COLORSYMBOL &e) { return !HasOuterTags() || (e.option == 'd') == IsOuterOpen(s); };
        if (top == QN_OPEN_COMMENT && which != CAND_COMMENT_END)
            continue;
        if (top == QN_OPEN_STRING && which != CAND_STRING_END)
            continue;
        switch (which) {
        case CAND_COMMENT_START:
            if (top != QN_OPEN_COMMENT && HasBlockComments())
                SearchSymbolList(HITS_COMMENT_START, p->commentStart, p->commentStartCount, g_colorLine.text, s, 0, &c, any);
            break;
        case CAND_COMMENT_END:
            if (top == QN_OPEN_COMMENT)
                SearchSymbolList(HITS_COMMENT_END, p->commentEnd, p->commentEndCount, g_colorLine.text, s, 0, &c, any);
            break;
        case CAND_STRING_START:
            if (top != QN_OPEN_STRING && p->stringCount)
                SearchStringStart(s, &c);
            break;
        case CAND_STRING_END:
            if (top == QN_OPEN_STRING)
                SearchStringEnd(s, s->string, &c);
            break;
        case CAND_OUTER_START:
            if (HasOuterTags() && s->depth == 0)
                SearchSymbolList(HITS_OUTER_START, p->outerStart, p->outerStartCount, lower, s, 1, &c, any);
            break;
        case CAND_OUTER_END:
            if (top == QN_OPEN_OUTER)
                SearchSymbolList(HITS_OUTER_END, p->outerEnd, p->outerEndCount, lower, s, 1, &c, sameId);
            break;
        case CAND_TAG_START:
            if (HasTags() && !tagOpen)
                SearchSymbolList(HITS_TAG_START, p->tagStart, p->tagStartCount, lower, s, 1, &c, tagOfPlace);
            break;
        case CAND_TAG_END:
            if (tagOpen)
                SearchSymbolList(HITS_TAG_END, p->tagEnd, p->tagEndCount, lower, s, 1, &c, sameId);
            break;
        }
        if (c.at >= 0 && (best->which < 0 || c.at < best->at))
            *best = c;
    }
}

/* Plain text comes back from the pending column up to to, keyword runs
   that stay coloured outside tags excepted, while tags exist and none is open. */
static void ResetPlainText(SCAN *s, int to)
{
    if (s->resetFrom < 0 || !HasTags() || TopType(s) == QN_OPEN_TAG)
        return;
    SetColorRunRange(QN_RUN_TEXT, s->resetFrom, to, g_colorLine.length, QN_RUN_KEYWORD_KEPT);
    s->resetFrom = -1;
}

/* 1 when the winning symbol may open its construct where it stands; a
   symbol that may not is passed over. */
static int MayOpen(const SCAN *s, const CANDIDATE *c)
{
    int tagOpen = TopType(s) == QN_OPEN_TAG;
    if (c->which == CAND_STRING_START) {
        BYTE option = g_colorPage.string[c->index].option;
        return !HasTags() || option == 'o' || (option == 'r' ? !tagOpen : tagOpen);
    }
    if (c->which == CAND_TAG_START) {
        int outer = g_colorPage.tagStart[c->index].option == 'd';
        return outer ? s->depth == 1 && IsOuterOpen(s) : s->depth == 0;
    }
    return 1;
}

static void TakeCandidate(SCAN *s, const CANDIDATE *c)
{
    const COLORPAGE *p = &g_colorPage;
    ResetPlainText(s, c->at);
    s->pos = c->end;
    switch (c->which) {
    case CAND_COMMENT_START:
        Push(s, QN_OPEN_COMMENT, 0, c->at);
        SetField(&s->result, QN_RES_COMMENT_OPEN, 1);
        return;
    case CAND_COMMENT_END:
        SetRange(QN_RUN_COMMENT, Pop(s).start, c->end);
        SetField(&s->result, QN_RES_COMMENT_OPEN, 0);
        s->result |= QN_RES_COMMENT_CLOSED;
        break;
    case CAND_STRING_START:
        Push(s, QN_OPEN_STRING, p->string[c->index].id, c->at);
        SetCurrentString(s, c->index);
        if (p->stringCarry)
            SetField(&s->result, QN_RES_STRING_OPEN, p->string[c->index].id);
        return;
    case CAND_STRING_END: {
        OPENCONSTRUCT o = Pop(s);
        SetRange(QN_RUN_STRING, o.start, c->end);
        if (p->stringCarry) {
            SetField(&s->result, QN_RES_STRING_OPEN, 0);
            SetField(&s->result, QN_RES_STRING_CLOSED, (DWORD)o.id);
        }
        break;
    }
    case CAND_OUTER_START:
        SetRange(QN_RUN_TAG, c->at, c->end);
        Push(s, QN_OPEN_OUTER, p->outerStart[c->index].id, c->at);
        SetField(&s->result, QN_RES_OUTER_OPEN, p->outerStart[c->index].id);
        break;
    case CAND_OUTER_END:
        SetRange(QN_RUN_TAG, c->at, c->end);
        SetField(&s->result, QN_RES_OUTER_OPEN, 0);
        SetField(&s->result, QN_RES_OUTER_CLOSED, (DWORD)Pop(s).id);
        break;
    case CAND_TAG_START:
        SetRange(QN_RUN_TAG, c->at, c->end);
        Push(s, QN_OPEN_TAG, p->tagStart[c->index].id, c->at);
        if (p->tagCarry)
            SetField(&s->result, QN_RES_TAG_OPEN, p->tagStart[c->index].id);
        return;
    case CAND_TAG_END: {
        SetRange(QN_RUN_TAG, c->at, c->end);
        OPENCONSTRUCT o = Pop(s);
        if (p->tagCarry) {
            SetField(&s->result, QN_RES_TAG_OPEN, 0);
            SetField(&s->result, QN_RES_TAG_CLOSED, (DWORD)o.id);
        }
        break;
    }
    }
    s->resetFrom = c->end;
}

/* ---- The steps before the main loop ---- */

/* 1 when a whole-line comment applies: the whole line is comment. */
static int IsWholeLineComment(void)
{
    const COLORLINE *l = &g_colorLine;
    const COLORPAGE *p = &g_colorPage;
    for (int i = 0; i < p->wholeLineCount; i++) {
        const COLORWHOLELINE *e = &p->wholeLine[i];
        int at = e->column - 1;
        if (l->length < e->column)
            continue;
        if (e->length == 0) {
            BYTE c = l->text[at];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                return 1;
        } else if (FindSymbol(l->text, l->length, at, e->text, e->length) == at) {
            return 1;
        }
    }
    return 0;
}

/* The comment column cuts the line: the scan covers the bytes before it.
   0 when the whole line is comment. */
static int ApplyCommentColumn(SCAN *s)
{
    const COLORLINE *l = &g_colorLine;
    int column = g_colorPage.commentColumn;
    if (column < 1 || column > l->length)
        return 1;
    if (!l->trail[column - 1])
        return SetCommentToLineEnd(column - 1, l->length, &s->n);
    SetRange(QN_RUN_CUT_CHAR, column - 2, column);
    SetRange(QN_RUN_COMMENT, column, l->length);
    s->n = column - 2;
    return 1;
}

/* The construct open at the line's start is closed, or fills the line (0). */
static int CloseCarried(SCAN *s, int which, int index, int kind)
{
    CANDIDATE c = {which, -1, -1, index};
    if (which == CAND_COMMENT_END)
        SearchSymbolList(HITS_COMMENT_END, g_colorPage.commentEnd, g_colorPage.commentEndCount, g_colorLine.text, s, 0,
                         &c, [](const COLORSYMBOL &) { return 1; });
    else
        SearchStringEnd(s, index, &c);
    if (c.at < 0) {
        SetRange(kind, 0, s->n);
        return 0;
    }
    SetRange(kind, 0, c.end);
    s->pos = c.end;
    return 1;
}

/* What the state carries into the line: a comment or string closed first
   (the scan goes on behind it), first-layer block and tag put on the stack.
   0 when the line lies wholly inside the carried comment or string. */
static int TakeCarriedState(SCAN *s)
{
    const COLORPAGE *p = &g_colorPage;
    WORD state = SurroundSymbol.state;
    int string = p->stringCarry ? FindStringById((state & QN_SURROUND_STRING) >> 4) : -1;
    if ((state & QN_SURROUND_COMMENT) && HasBlockComments()) {
        if (!CloseCarried(s, CAND_COMMENT_END, 0, QN_RUN_COMMENT))
            return 0;
        s->result = QN_RES_COMMENT_CLOSED;
    } else if (string >= 0) {
        SetCurrentString(s, string);
        if (!CloseCarried(s, CAND_STRING_END, string, QN_RUN_STRING))
            return 0;
        SetField(&s->result, QN_RES_STRING_CLOSED, p->string[string].id);
    }
    int outer = (state & QN_SURROUND_OUTER) >> 12, tag = (state & QN_SURROUND_TAG) >> 8;
    if (outer && HasOuterTags())
        Push(s, QN_OPEN_OUTER, outer, 0);
    if (tag && HasTags() && p->tagCarry)
        Push(s, QN_OPEN_TAG, tag, 0);
    s->resetFrom = TopType(s) == QN_OPEN_TAG ? -1 : s->pos;
    return 1;
}

/* 1 when a byte from pos on may begin a symbol; a line without one has
   nothing for the searches to find. */
static int HasSymbolStart(const SCAN *s)
{
    const BYTE *text = g_colorLine.text, *starts = g_colorPage.symbolStart;
    for (int i = s->pos; i < s->n; i++) {
        if (starts[text[i]])
            return 1;
    }
    return 0;
}

int IsLineWhollyCarried(void)
{
    const COLORLINE *l = &g_colorLine;
    const COLORPAGE *p = &g_colorPage;
    WORD state = SurroundSymbol.state;
    if ((state & QN_SURROUND_COMMENT) && HasBlockComments()) {
        for (int i = 0; i < p->commentEndCount; i++) {
            if (FindSymbol(l->text, l->length, 0, p->commentEnd[i].text, p->commentEnd[i].length) >= 0)
                return 0;
        }
        return 1;
    }
    int string = p->stringCarry ? FindStringById((state & QN_SURROUND_STRING) >> 4) : -1;
    return string >= 0 && FindUnescaped(l->length, 0, &p->string[string], 1) < 0;
}

DWORD ScanColorLine(void)
{
    const COLORLINE *l = &g_colorLine;
    SCAN s = {};
    s.n = l->length;
    s.resetFrom = -1;
    s_generation++;
    if (IsWholeLineComment()) {
        SetRange(QN_RUN_COMMENT, 0, l->length);
        return 0;
    }
    if (!ApplyCommentColumn(&s) || !TakeCarriedState(&s))
        return 0;
    int lineComments = g_colorPage.lineCommentCount || g_colorPage.hasCommentKeywords;
    int search = s.depth || g_colorPage.hasCommentKeywords || HasSymbolStart(&s);
    while (search) {
        CANDIDATE best;
        FindEarliestCandidate(&s, &best);
        int top = TopType(&s);
        int lc = lineComments && top != QN_OPEN_COMMENT && top != QN_OPEN_STRING ? SearchLineComment(&s) : -1;
        if (lc >= 0 && (best.which < 0 || lc < best.at) && !IsInKeyword(lc, lc + 1)) {
            SetCommentToLineEnd(lc, l->length, &s.n);
            return s.result;
        }
        if (best.which < 0)
            break;
        if ((best.which <= CAND_STRING_END && IsInKeyword(best.at, best.end)) || !MayOpen(&s, &best)) {
            s.pos = best.end;
            continue;
        }
        TakeCandidate(&s, &best);
    }
    ResetPlainText(&s, s.n);
    int top = TopType(&s);
    if (top == QN_OPEN_COMMENT)
        SetRange(QN_RUN_COMMENT, s.open[s.depth - 1].start, l->length);
    else if (top == QN_OPEN_STRING)
        SetRange(QN_RUN_STRING, s.open[s.depth - 1].start, s.n);
    return s.result;
}
