/* Find next and previous from the active pane's caret: plain, wildcard and
   regular-expression patterns downward, plain and wildcard upward, and the
   two upward searches from a given line. Modified nodes are written back
   first and the walks read the line records in place, line by line along
   their chain; in range mode a walk stops at the range-set lines around the
   caret. A hit becomes the active selection and the caret moves to it.
   Every per-line copy lives in a static buffer of the longest line. */
#include <string.h>
#include "search.h"
#include "qlntetc.h"
#include "select.h"
#include "settings.h"
#include "shell.h"
#include "textstore.h"
#include "view.h"

/* What each line is searched for. */
typedef struct SCHLINEPAT {
    char  text[QN_SCH_RUNSTR_SIZE];  /* normalised as option asks (wildcards: as prepared) */
    int   length;
    int   option;
    const WILDSTR_STRC *pieces;      /* the compiled wildcard pattern, NULL plain */
    SCHPRESCAN prescan;              /* the plain pattern, case folded without SCHOPT_DIST */
} SCHLINEPAT;

/* A hit: its line and stored columns. */
typedef struct SCHHIT {
    DWORD line;
    int   column;   /* 0-based */
    int   length;
} SCHHIT;

static BYTE s_work[QN_MAX_LINE_LENGTH + 2];
static BYTE s_map[QN_MAX_LINE_LENGTH + 2];

/* A plain pattern normalised the way the lines will be. */
static void PreparePlainPattern(SCHLINEPAT *p, const char *text, int length, int option)
{
    memset(p, 0, sizeof(*p));
    p->option = option;
    p->length = length < QN_SCH_RUNSTR_SIZE ? length : QN_SCH_RUNSTR_SIZE - 1;
    memcpy(p->text, text, (size_t)p->length);
    if (option & SCHOPT_AIMAI) {
        int saved = CnvFuzzyStr(p->text, p->length, s_map);
        p->length -= saved > 0 ? saved : 0;
    }
    if (!(option & SCHOPT_DIST))
        StrCnvUpperToLower2(p->text, p->length);
    PrepareSchPrescan(&p->prescan, (const BYTE *)p->text, p->length, !(option & SCHOPT_DIST));
}

/* The text a plain pattern is compared with: the stored line, or its
   normalised copy in s_work, *mapped telling that s_map leads back from it.
   Returns its length, or -1 when the line cannot hold the pattern. */
static int CompareText(const SCHLINEPAT *p, const BYTE *text, int length, const BYTE **out, int *mapped)
{
    *out = text;
    if (length > QN_MAX_LINE_LENGTH)
        return -1;  /* no such line is stored; its copy would not fit */
    *mapped = (p->option & SCHOPT_AIMAI) && HasFuzzyChar(text, length);
    int fold = !(p->option & SCHOPT_DIST);
    if (!*mapped && !fold)
        return length;
    if (!*mapped && !MayHoldSchText(&p->prescan, text, length))
        return -1;
    memcpy(s_work, text, (size_t)length);
    int n = length;
    if (*mapped) {
        int saved = CnvFuzzyStr((char *)s_work, length, s_map);
        n -= saved > 0 ? saved : 0;
    }
    if (fold)
        StrCnvUpperToLower2((char *)s_work, n);
    *out = s_work;
    return n;
}

/* An occurrence at normalised column c accepted: its stored column and
   length, or 0 when it cannot be mapped or fails the word edges. */
static int AcceptOccurrence(const SCHLINEPAT *p, const BYTE *text, int length, const BYTE *work, int n, int c,
                            int mapped, SCHHIT *hit)
{
    int column = c, len = p->length;
    if (mapped && (len = GetSchStrSize(s_map, (const char *)work, n, c, p->length, &column, NULL)) < 0)
        return 0;
    if ((p->option & (SCHOPT_LEFTWORD | SCHOPT_RIGHTWORD)) &&
        !CheckWordEdge(text, length, text + column, len, p->option))
        return 0;
    hit->column = column;
    hit->length = len;
    return 1;
}

static int MatchLineForward(const SCHLINEPAT *p, const BYTE *text, int length, int from, int *cont, SCHHIT *hit)
{
    if (p->pieces)
        return WildStrMatch(p->text, p->pieces, text, length, from, p->option, &hit->column, &hit->length);
    const BYTE *work;
    int mapped;
    int n = CompareText(p, text, length, &work, &mapped);
    if (n < 0)
        return 0;
    if (mapped && from > 0)
        from = GetSchCaretPos(s_map, from + 1) - 1;
    for (;;) {
        const char *at = BmStrSearch(p->text, p->length, from, (const char *)work, n, *cont);
        *cont = 1;
        if (at == NULL)
            return 0;
        int c = (int)(at - (const char *)work);
        if (AcceptOccurrence(p, text, length, work, n, c, mapped, hit))
            return 1;
        from = c + 1;
    }
}

/* The last match of the line that ends at or before the stored byte limit
   (-1: the whole line). */
static int MatchLineBackward(const SCHLINEPAT *p, const BYTE *text, int length, int limit, int *cont, SCHHIT *hit)
{
    if (p->pieces) {
        /* the line reversed, without its CR LF, with the word edges exchanged */
        static BYTE reversed[QN_MAX_LINE_LENGTH + 2];
        int L = length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n' ? length - 2 : length;
        if (L > QN_MAX_LINE_LENGTH)
            return 0;
        memcpy(reversed, text, (size_t)L);
        SwapMultiStr((char *)reversed, L);
        int option = p->option & ~(SCHOPT_LEFTWORD | SCHOPT_RIGHTWORD);
        option |= (p->option & SCHOPT_LEFTWORD ? SCHOPT_RIGHTWORD : 0) | (p->option & SCHOPT_RIGHTWORD ? SCHOPT_LEFTWORD : 0);
        int start = limit < 0 ? 0 : L - (limit + 1);
        int r, m;
        if (start < 0 || !WildStrMatch(p->text, p->pieces, reversed, L, start, option, &r, &m))
            return 0;
        hit->column = L - r - m;
        hit->length = m;
        return 1;
    }
    const BYTE *work;
    int mapped;
    int n = CompareText(p, text, length, &work, &mapped);
    if (n < 0)
        return 0;
    int nlimit = limit < 0 ? n - 1 : limit;
    if (mapped && limit >= 0)
        nlimit = GetSchCaretPos(s_map, limit + 2) - 2;
    while (nlimit >= p->length - 1) {
        const char *at = BmStrBackSearch(p->text, p->length, nlimit, (const char *)work, n, *cont);
        *cont = 1;
        if (at == NULL)
            return 0;
        int c = (int)(at - (const char *)work);
        if (AcceptOccurrence(p, text, length, work, n, c, mapped, hit))
            return 1;
        nlimit = c + p->length - 2;
    }
    return 0;
}

/* Walks down from line (record at offset), its first line from the stored
   byte from; rangeStop ends the walk before a later range-set line. */
static int WalkDown(const SCHLINEPAT *p, DWORD line, DWORD offset, int from, int rangeStop, SCHHIT *hit)
{
    DWORD first = line;
    int cont = 0;
    BYTE *page = NULL;
    /* a plain pattern lets the library walk over the lines that cannot hold it */
    int prescan = p->pieces == NULL && !(p->option & SCHOPT_AIMAI);
    while (offset != 0) {
        DWORD passed = 0;
        int r = prescan ? FindTmpCacheLineHolding(&p->prescan, &offset, rangeStop, line == first, &passed) : 1;
        if (r <= 0)
            return 0;
        if (passed) {
            line += passed;
            from = 0;
        }
        const TMPCACHE_LINEHEAD *head = GetTmpCacheLineNear(&page, offset);
        if (head == NULL)
            return 0;
        if (rangeStop && line > first && head->areaSelNo != 0)
            return 0;
        if (MatchLineForward(p, (const BYTE *)(head + 1), head->length, from, &cont, hit)) {
            hit->line = line;
            return 1;
        }
        from = 0;
        offset = head->nextOffset;
        line++;
    }
    return 0;
}

/* Walks up from line, its first line up to the stored byte limit (-1 the
   whole line, -2 nothing of it); rangeStop ends the walk after the
   range-set line that opens the range. */
static int WalkUp(const SCHLINEPAT *p, DWORD line, DWORD offset, int limit, int rangeStop, SCHHIT *hit)
{
    int cont = 0;
    BYTE *page = NULL;
    while (offset != 0) {
        const TMPCACHE_LINEHEAD *head = GetTmpCacheLineNear(&page, offset);
        if (head == NULL)
            return 0;
        if (limit >= -1 && MatchLineBackward(p, (const BYTE *)(head + 1), head->length, limit, &cont, hit)) {
            hit->line = line;
            return 1;
        }
        if (rangeStop && head->areaSelNo != 0)
            return 0;
        limit = -1;
        offset = head->prevOffset;
        line--;
    }
    return 0;
}

/* The records hold the text, and the caret line's record. */
static DWORD PrepareWalk(void)
{
    WriteBackLineListToTmpCache();
    MakeOffsetList();
    return GetLineTmpCacheOffset((DWORD)g_paneCaret[ActivePane].line, NULL);
}

/* A selection of the hit's bytes in its line. */
static void FillHitSelect(SELECTDATA *s, const SCHHIT *hit)
{
    memset(s, 0, sizeof(*s));
    DWORD offset = GetLineTmpCacheOffset(hit->line, NULL);
    int length = GetLineLength(hit->line);
    s->startLine = s->endLine = hit->line;
    s->startOffset = s->endOffset = offset;
    s->startCol = (short)hit->column;
    s->endCol = (short)(hit->column + hit->length - 1);
    s->startLineLen = s->endLineLen = (WORD)(length > 0 ? length : 0);
    s->flags = SELECT_ACTIVE;
}

/* Pixels of bytes from..to (exclusive) of line, as the pane draws them. */
static int SpanPixelWidth(DWORD line, int from, int to)
{
    int length = 0;
    const BYTE *text = GetSchLineBytes(line, &length);
    if (text == NULL)
        return 0;
    to = to < length ? to : length;
    return GetStrPixelWidth(text, to) - GetStrPixelWidth(text, from);
}

/* The hit becomes the active selection; the caret stands at its start or,
   caretAtEnd, behind it, the hit's width visible beside it. */
static void SelectHit(const SCHHIT *hit, int caretAtEnd)
{
    int width = SpanPixelWidth(hit->line, hit->column, hit->column + hit->length);
    int column = hit->column + 1 + (caretAtEnd ? hit->length : 0);
    MoveCaretToPos(GetActiveEditPane(), column, (int)hit->line, caretAtEnd ? -width : width);
    FillHitSelect(&DrawColor.select, hit);
    SetSelectFlag();
    RefreshCaretShape();
    RefreshToolBarButtons(2);
    InvalidateEditLine(ActivePane, hit->line, 0, 0);
}

static int CaretColumn(void)
{
    return g_paneCaret[ActivePane].column;
}

/* ---- Downward ---- */

static int FindNextStr(void)
{
    static SCHLINEPAT p;
    PreparePlainPattern(&p, SearchStr.runStr, SearchStr.runStrLen, SearchStr.schHistory[0].option);
    if (p.length <= 0)
        return 0;
    PANECARET *caret = &g_paneCaret[ActivePane];
    MoveCaretToPos(GetActiveEditPane(), caret->column, caret->line, 0);
    DWORD offset = PrepareWalk();
    SCHHIT hit;
    if (!WalkDown(&p, (DWORD)caret->line, offset, CaretColumn() - 1, SearchStr.schMode == 1, &hit))
        return 0;
    SelectHit(&hit, 0);
    return 1;
}

/* The wildcard pattern of SEARCHSTR, its pieces locked into p (the caller
   unlocks). 0 when there is none. */
static int TakeWildPattern(SCHLINEPAT *p, int option)
{
    memset(p, 0, sizeof(*p));
    if (SearchStr.hWildPattern == NULL)
        return 0;
    p->pieces = (const WILDSTR_STRC *)GlobalLock(SearchStr.hWildPattern);
    p->length = SearchStr.runStrLen;
    memcpy(p->text, SearchStr.runStr, sizeof(p->text));
    p->option = option;
    return p->pieces != NULL;
}

/* Found, or the not-found message with the beep. */
static int ReportFound(int found, UINT notFound)
{
    if (!found)
        SetStatusMsgFromResource(notFound, 1);
    return found;
}

int SchDownStr(void)
{
    return ReportFound(FindNextStr(), IDS_SCH_NOT_FOUND);
}

/* ---- Upward ---- */

/* The first line and limit of an upward walk from the caret: the caret
   line up to the byte before the caret, or nothing of it in column 1. */
static int FindPrevFromCaret(const SCHLINEPAT *p, SCHHIT *hit)
{
    PANECARET *caret = &g_paneCaret[ActivePane];
    MoveCaretToPos(GetActiveEditPane(), caret->column, caret->line, 0);
    DWORD offset = PrepareWalk();
    int limit = CaretColumn() > 1 ? CaretColumn() - 2 : -2;
    return WalkUp(p, (DWORD)caret->line, offset, limit, SearchStr.schMode == 1, hit);
}

static int FindPrevStr(void)
{
    static SCHLINEPAT p;
    PreparePlainPattern(&p, SearchStr.runStr, SearchStr.runStrLen, SearchStr.schHistory[0].option);
    SCHHIT hit;
    if (p.length <= 0 || !FindPrevFromCaret(&p, &hit)) {
        UpdateEditAndLineNum();
        return 0;
    }
    SelectHit(&hit, 1);
    return 1;
}

int SchUpStr(void)
{
    return ReportFound(FindPrevStr(), IDS_SCH_NOT_FOUND);
}

/* The wildcard find from the caret, down or up. */
static int FindWild(int option, int up)
{
    static SCHLINEPAT p;
    if (!TakeWildPattern(&p, option))
        return 0;
    SCHHIT hit;
    int found = up ? FindPrevFromCaret(&p, &hit)
                   : WalkDown(&p, (DWORD)g_paneCaret[ActivePane].line, PrepareWalk(), CaretColumn() - 1,
                              SearchStr.schMode == 1, &hit);
    GlobalUnlock(SearchStr.hWildPattern);
    if (found)
        SelectHit(&hit, up);
    return found;
}

int SchDownWild(int option)
{
    return ReportFound(FindWild(option, 0), IDS_SCH_NOT_FOUND);
}

int SchUpWild(int option)
{
    return ReportFound(FindWild(option, 1), IDS_SCH_NOT_FOUND);
}

/* ---- Upward from a given line ---- */

static int BackSearchFrom(const SCHLINEPAT *p, DWORD startLine, SELECTDATA *out)
{
    WriteBackLineListToTmpCache();
    DWORD offset = GetLineTmpCacheOffset(startLine, NULL);
    SCHHIT hit;
    if (offset == 0 || !WalkUp(p, startLine, offset, -2, 0, &hit))
        return 0;
    FillHitSelect(out, &hit);
    return 1;
}

int BackSchRecStr(const SCHSTR_STRC *entry, DWORD startLine, SELECTDATA *out)
{
    static SCHLINEPAT p;
    PreparePlainPattern(&p, entry->text, entry->length, entry->option);
    return p.length > 0 && BackSearchFrom(&p, startLine, out);
}

int BackWildSchRecStr(const SCHSTR_STRC *entry, HGLOBAL pattern, DWORD startLine, SELECTDATA *out)
{
    static SCHLINEPAT p;
    memset(&p, 0, sizeof(p));
    p.pieces = pattern ? (const WILDSTR_STRC *)GlobalLock(pattern) : NULL;
    if (p.pieces == NULL)
        return 0;
    p.length = entry->length;
    memcpy(p.text, entry->text, sizeof(entry->text));
    p.option = entry->option;
    int found = BackSearchFrom(&p, startLine, out);
    GlobalUnlock(pattern);
    return found;
}

/* ---- Regular expressions ---- */

/* APPDATA.regexTimeout from the shared settings, 3 s when they give 0 or
   less or cannot be read. */
static void SetRegexTimeout(void)
{
    COMMONSETTINGDATA settings;
    AppData.regexTimeout = CopySchSettings(&settings) && (int)settings.regexTimeout > 0
                               ? (int)settings.regexTimeout
                               : 3;
}

static void ShowRegExpError(int code)
{
    UINT id = code == REGEXP_ERR_TIMEOUT ? IDS_REGEXP_TIMEOUT
              : code == REGEXP_ERR_SYNTAX ? IDS_REGEXP_SYNTAX
                                          : IDS_REGEXP_ERROR;
    SetStatusMsgFromResource(id, 1);
}

/* The found match as the caret and the selection. */
static void TakeRegExpMatch(const SELECTDATA *match)
{
    HWND pane = GetActiveEditPane();
    if (match->flags & REGEXP_EMPTY) {
        MoveCaretToPos(pane, match->startCol + 1, (int)match->startLine, 0);
        return;
    }
    int endCol = match->startLine == match->endLine ? match->endCol + 1 : match->startLineLen;
    int width = SpanPixelWidth(match->startLine, match->startCol, endCol);
    MoveCaretToPos(pane, match->startCol + 1, (int)match->startLine, width);
    DrawColor.select = *match;
    DrawColor.select.startOffset = GetLineTmpCacheOffset(match->startLine, NULL);
    DrawColor.select.endOffset = GetLineTmpCacheOffset(match->endLine, NULL);
    SetSelectFlag();
    RefreshCaretShape();
    RefreshToolBarButtons(2);
    InvalidateEditLine(ActivePane, match->startLine, 1, 0);
}

/* 1 found, 0 none, -1 an error already reported. */
static int FindNextRegExp(int option)
{
    int groups = 0, code = 0;
    if (!InitAndCreateAutomaton(SearchStr.runStr, (option & SCHOPT_DIST) ? -1 : 0, NULL, 0, 0, 0, &groups, &code,
                                1)) {
        ShowRegExpError(code);
        return -1;
    }
    SetRegexTimeout();
    DWORD offset = PrepareWalk();
    PANECARET *caret = &g_paneCaret[ActivePane];
    SELECTDATA match;
    int bytes = 0, lines = 0;
    int r = RegularExpression(caret->column, (DWORD)caret->line, offset, SearchStr.regContinue, &bytes, &lines,
                              SearchStr.schMode == 1, &match, &code);
    FreeAutomaton();
    SearchStr.regContinue = (match.flags & (REGEXP_EMPTY | REGEXP_CONTINUE)) ? 1 : 0;
    if (r <= 0) {
        ShowRegExpError(code);
        return -1;
    }
    if (!(match.flags & (REGEXP_MATCH | REGEXP_EMPTY)))
        return 0;
    TakeRegExpMatch(&match);
    return 1;
}

int SchDownRegExp(int option)
{
    int r = FindNextRegExp(option);
    return r < 0 || ReportFound(r, IDS_REGEXP_NOT_FOUND);
}
