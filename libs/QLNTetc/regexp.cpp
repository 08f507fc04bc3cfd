/* The regular-expression automaton over the line cache: one compiled
   Oniguruma expression (Ruby syntax, Shift-JIS encoding) searched through
   windows of the document. A window holds whole lines copied from their
   records with each CR LF made "\n": the lines where a match may start,
   then some lines more for a match to run into; a match that reaches the
   window's end is searched again in a wider window, so the window never
   cuts a match short. The search is bounded by retry limits that grow
   only while the clock leaves time before APPDATA.regexTimeout, so a
   catastrophic pattern ends with the time-out instead of hanging.
   Reads the cache records and APPDATA; writes only its own memory and the
   caller's result. */
#include <stdlib.h>
#include <string.h>
#include "etc_records.h"
#include "etc_sjis.h"
#include "oniguruma.h"

extern "C" int EtcRegexRequiredText(const regex_t *reg, const unsigned char **text, int *length, unsigned *distMax);

#define REGEXP_FIRST_WINDOW   (64 * 1024)        /* bytes of the first window's starting lines */
#define REGEXP_MAX_WINDOW     (4 * 1024 * 1024)  /* the starting lines of later windows grow to this */
#define REGEXP_LOOKAHEAD      (1024 * 1024)      /* bytes behind them a match may run into at first */
#define REGEXP_MAX_LOOKAHEAD  (256 * 1024 * 1024) /* and at most: a match is cut there */
#define REGEXP_FIRST_RETRIES  4000000UL          /* Oniguruma's retry limit of the first search */
#define REGEXP_DEFAULT_TIMEOUT 3                 /* seconds when the settings give 0 or less */
#define REGEXP_GROUPS         10                 /* the whole match and groups 1-9 */

/* One line of the window. */
typedef struct REGEXP_LINE {
    DWORD lineNo;
    DWORD offset;      /* its record */
    int   storedLen;   /* bytes with its CR LF */
    int   textLen;     /* bytes without it */
    int   bufStart;    /* where it begins in the window */
} REGEXP_LINE;

typedef struct REGEXP_WINDOW {
    BYTE *buf;
    int   bufSize;         /* bytes allocated, padding included */
    int   bufLen;          /* bytes of text */
    REGEXP_LINE *lines;
    int   lineCap;
    int   lineCount;
    int   startLines;      /* the first lines, where a match may start */
    int   startEnd;        /* the window position behind them */
    int   atEnd;           /* the window ends where the search must end */
    int   docEnd;          /* ... at the document's own end */
} REGEXP_WINDOW;

typedef struct AUTOMATON {
    regex_t *reg;
    OnigRegion *region;
    OnigMatchParam *param;
    int   replaceMode;
    int   spanLines;
    unsigned long retries;     /* the retry limit in force, grown as the clock allows */
    DWORD deadline;            /* GetTickCount at which the running search gives up */
    const BYTE *required;      /* the text every match holds, within one line; NULL none known */
    int   requiredLen;
    SCHPRESCAN requiredScan;   /* required, prepared for the line walk */
    unsigned requiredDist;     /* bytes from a match's start to the required text, at most */
    int   kept;                /* the window holds the last match and keptBeg/keptEnd its groups */
    int   keptBeg[REGEXP_GROUPS];
    int   keptEnd[REGEXP_GROUPS];
    REGEXP_WINDOW win;
} AUTOMATON;

static AUTOMATON s_auto;
static int s_onigReady;

static int EnsureOniguruma(void)
{
    if (s_onigReady)
        return 1;
    OnigEncoding encodings[1] = {ONIG_ENCODING_SJIS};
    s_onigReady = onig_initialize(encodings, 1) == ONIG_NORMAL;
    return s_onigReady;
}

int FreeAutomaton(void)
{
    if (s_auto.reg == NULL)
        return -1;
    onig_free(s_auto.reg);
    onig_region_free(s_auto.region, 1);
    onig_free_match_param(s_auto.param);
    free(s_auto.win.buf);
    free(s_auto.win.lines);
    memset(&s_auto, 0, sizeof(s_auto));
    return 1;
}

int InitAndCreateAutomaton(const char *pattern, int caseFlag, char *errorText, int errorTextSize,
                           DWORD onigOptions, int replaceMode, int *groupCount, int *errorCode, int spanLines)
{
    FreeAutomaton();
    if (errorText && errorTextSize > 0)
        errorText[0] = 0;
    *errorCode = REGEXP_ERR_LIBRARY;
    if (pattern == NULL || !EnsureOniguruma())
        return 0;
    OnigOptionType options = onigOptions | (caseFlag == 0 ? ONIG_OPTION_IGNORECASE : 0);
    OnigErrorInfo info;
    const UChar *p = (const UChar *)pattern;
    int r = onig_new(&s_auto.reg, p, p + strlen(pattern), options, ONIG_ENCODING_SJIS, ONIG_SYNTAX_RUBY, &info);
    if (r != ONIG_NORMAL) {
        s_auto.reg = NULL;
        if (errorText && errorTextSize >= ONIG_MAX_ERROR_MESSAGE_LEN) {
            onig_error_code_to_str((UChar *)errorText, r, &info);
        }
        *errorCode = r == ONIGERR_MEMORY ? REGEXP_ERR_LIBRARY : REGEXP_ERR_SYNTAX;
        return 0;
    }
    s_auto.region = onig_region_new();
    s_auto.param = onig_new_match_param();
    if (s_auto.region == NULL || s_auto.param == NULL) {
        if (s_auto.region)
            onig_region_free(s_auto.region, 1);
        if (s_auto.param)
            onig_free_match_param(s_auto.param);
        onig_free(s_auto.reg);
        memset(&s_auto, 0, sizeof(s_auto));
        return 0;
    }
    onig_initialize_match_param(s_auto.param);
    s_auto.replaceMode = replaceMode;
    s_auto.spanLines = spanLines;
    s_auto.retries = REGEXP_FIRST_RETRIES;
    const unsigned char *required;
    int requiredLen;
    unsigned dist;
    if (EtcRegexRequiredText(s_auto.reg, &required, &requiredLen, &dist) &&
        memchr(required, '\n', (size_t)requiredLen) == NULL) {
        s_auto.requiredDist = dist;
        PrepareSchPrescan(&s_auto.requiredScan, required, requiredLen, 0);
        s_auto.required = required;
        s_auto.requiredLen = requiredLen;
    }
    if (groupCount)
        *groupCount = onig_number_of_captures(s_auto.reg);
    *errorCode = 0;
    return 1;
}

/* ---- Windows ---- */

static int GrowWindow(REGEXP_WINDOW *w, int bytes, int lines)
{
    if (bytes + 8 > w->bufSize) {
        int size = w->bufSize ? w->bufSize : 2 * REGEXP_FIRST_WINDOW;
        while (size < bytes + 8)
            size *= 2;
        BYTE *buf = (BYTE *)realloc(w->buf, (size_t)size);
        if (buf == NULL)
            return 0;
        w->buf = buf;
        w->bufSize = size;
    }
    if (lines > w->lineCap) {
        int cap = w->lineCap ? w->lineCap * 2 : 4096;
        while (cap < lines)
            cap *= 2;
        REGEXP_LINE *l = (REGEXP_LINE *)realloc(w->lines, sizeof(REGEXP_LINE) * (size_t)cap);
        if (l == NULL)
            return 0;
        w->lines = l;
        w->lineCap = cap;
    }
    return 1;
}

/* The bytes a line takes in a window: its text and the "\n" of its end. */
static int WindowBytes(const TMPCACHE_LINEHEAD *head, int *textLen)
{
    const BYTE *text = (const BYTE *)(head + 1);
    int stored = head->length;
    *textLen = stored >= 2 && text[stored - 2] == '\r' && text[stored - 1] == '\n' ? stored - 2 : stored;
    return *textLen + (head->nextOffset != 0 ? 1 : 0);
}

/* Appends the line of record head at offset. 0 when no memory. */
static int AppendWindowLine(REGEXP_WINDOW *w, const TMPCACHE_LINEHEAD *head, DWORD lineNo, DWORD offset)
{
    const BYTE *text = (const BYTE *)(head + 1);
    int stored = head->length;
    int textLen;
    int withEnd = WindowBytes(head, &textLen);
    if (!GrowWindow(w, w->bufLen + withEnd, w->lineCount + 1))
        return 0;
    REGEXP_LINE *l = &w->lines[w->lineCount++];
    l->lineNo = lineNo;
    l->offset = offset;
    l->storedLen = stored;
    l->textLen = textLen;
    l->bufStart = w->bufLen;
    memcpy(w->buf + w->bufLen, text, (size_t)textLen);
    w->bufLen += textLen;
    if (head->nextOffset != 0)
        w->buf[w->bufLen++] = '\n';
    return 1;
}

/* The first line from lineNo (record at *offset) that may hold the
   required text, up to the document's end or, with rangeTop, the next
   range-set line: 1 with *lineNo and *offset moved to it, 0 when there is
   none, -1 with *err when a record is lost. Nothing is copied. */
static int FindRequiredLine(DWORD *lineNo, DWORD *offset, DWORD rangeTop, int *err)
{
    DWORD passed = 0;
    int r = FindTmpCacheLineHolding(&s_auto.requiredScan, offset, rangeTop != 0, *lineNo == rangeTop, &passed);
    if (r < 0)
        *err = REGEXP_ERR_READ;
    *lineNo += passed;
    return r;
}

/* A match holding the required text on hitLine begins at most
   s_auto.requiredDist bytes before it (and a match found at all takes at
   most REGEXP_LOOKAHEAD bytes): the line to begin the window at, walking
   back from the hit but not above fromLine. *startBytes gets the bytes
   from there to the hit line's end, so that every start before the hit is
   a starting line. */
static void BackFromRequired(DWORD fromLine, DWORD *line, DWORD *offset, int *startBytes)
{
    DWORD budget = s_auto.requiredDist < REGEXP_LOOKAHEAD ? s_auto.requiredDist : REGEXP_LOOKAHEAD;
    BYTE *page = NULL;
    const TMPCACHE_LINEHEAD *head = GetTmpCacheLineNear(&page, *offset);
    int textLen, bytes = head ? WindowBytes(head, &textLen) : 0;
    while (head && *line > fromLine && (DWORD)bytes <= budget + (DWORD)textLen) {
        const TMPCACHE_LINEHEAD *prev = GetTmpCacheLineNear(&page, head->prevOffset);
        if (prev == NULL)
            break;
        *offset = head->prevOffset;
        (*line)--;
        head = prev;
        bytes += WindowBytes(head, &textLen);
    }
    *startBytes = bytes;
}

/* Fills the window from line lineNo (record at offset): starting lines up
   to startBytes, then lines up to moreBytes more. rangeTop, when not 0, is
   the line the search began at: a later range-set line ends the window.
   Returns 1, or 0 with *err set. */
static int FillWindow(REGEXP_WINDOW *w, DWORD lineNo, DWORD offset, int startBytes, int moreBytes, DWORD rangeTop,
                      int *err)
{
    w->bufLen = 0;
    w->lineCount = 0;
    w->atEnd = w->docEnd = 0;
    if (!GrowWindow(w, 1, 1)) {
        *err = REGEXP_ERR_LIBRARY;
        return 0;
    }
    /* the line before, as far as "^" and look-behind can tell */
    if (lineNo > 1)
        w->buf[w->bufLen++] = '\n';
    int base = w->bufLen;
    BYTE *page = NULL;
    w->startLines = 0;
    for (;;) {
        const TMPCACHE_LINEHEAD *head = GetTmpCacheLineNear(&page, offset);
        if (head == NULL) {
            *err = REGEXP_ERR_READ;
            return 0;
        }
        if (rangeTop && lineNo > rangeTop && head->areaSelNo != 0) {
            w->atEnd = 1;
            break;
        }
        if (!AppendWindowLine(w, head, lineNo, offset)) {
            *err = REGEXP_ERR_LIBRARY;
            return 0;
        }
        if (w->startLines == 0 && (w->bufLen - base >= startBytes || !s_auto.spanLines)) {
            w->startLines = w->lineCount;
            w->startEnd = w->bufLen;
        }
        if (head->nextOffset == 0) {
            w->atEnd = w->docEnd = 1;
            break;
        }
        /* one line behind the starting lines at least: the next window begins there */
        if (w->startLines && w->lineCount > w->startLines &&
            (w->bufLen - w->startEnd >= moreBytes || !s_auto.spanLines))
            break;
        offset = head->nextOffset;
        lineNo++;
    }
    if (w->startLines == 0) {
        w->startLines = w->lineCount;
        w->startEnd = w->bufLen;
    }
    memset(w->buf + w->bufLen, 0, 4);  /* a lone lead byte at the end reads padding */
    return 1;
}

/* The window line holding window position pos (binary search). */
static int WindowLineAt(const REGEXP_WINDOW *w, int pos)
{
    int lo = 0, hi = w->lineCount - 1;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (w->lines[mid].bufStart <= pos)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

/* ---- Searching a window ---- */

/* Where a match must end: the window's end, or without spanLines the end of
   its one starting line. */
static int SearchEnd(const REGEXP_WINDOW *w)
{
    return s_auto.spanLines ? w->bufLen : w->startEnd;
}

/* One Oniguruma call under the retry limit; the limit grows while the
   clock leaves time for a longer try. at < 0 searches, else matches at at.
   Returns Oniguruma's result, or ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER once
   the time is up. */
static int RunLimited(const REGEXP_WINDOW *w, int from, int at, OnigOptionType options)
{
    const UChar *str = w->buf, *end = str + SearchEnd(w);
    for (;;) {
        onig_set_retry_limit_in_search_of_match_param(s_auto.param, s_auto.retries);
        onig_set_retry_limit_in_match_of_match_param(s_auto.param, s_auto.retries);
        DWORD begun = GetTickCount();
        /* the range reaches the end: Oniguruma lets no match run past it */
        int r = at < 0 ? onig_search_with_param(s_auto.reg, str, end, str + from, end, s_auto.region, options,
                                                s_auto.param)
                       : onig_match_with_param(s_auto.reg, str, end, str + at, s_auto.region, options,
                                               s_auto.param);
        if (r != ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER && r != ONIGERR_RETRY_LIMIT_IN_MATCH_OVER)
            return r;
        DWORD now = GetTickCount();
        long left = (long)(s_auto.deadline - now);
        if (left <= 0)
            return ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER;
        /* retries per millisecond seen in this try, and what the time left allows */
        double rate = (double)s_auto.retries / (double)((now - begun) + 1);
        double allowed = rate * (double)left;
        if (allowed <= (double)s_auto.retries)
            return ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER;
        s_auto.retries = allowed > 4.0 * s_auto.retries ? 4 * s_auto.retries : (unsigned long)allowed;
    }
}

/* The first match in the window that starts in [from, startEnd];
   cont refuses an empty match at from itself. Returns 1 with the region
   set, 0 for none, or -REGEXP_ERR_. */
static int SearchWindow(const REGEXP_WINDOW *w, int from, int cont)
{
    OnigOptionType options = w->docEnd && SearchEnd(w) == w->bufLen ? ONIG_OPTION_NONE : ONIG_OPTION_NOTEOL;
    for (;;) {
        if (from > w->startEnd)
            return 0;
        int r = RunLimited(w, from, -1, options);
        if (r == ONIG_MISMATCH)
            return 0;
        if (r == ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER)
            return -REGEXP_ERR_TIMEOUT;
        if (r < 0)
            return -REGEXP_ERR_LIBRARY;
        if (r > w->startEnd)
            return 0;  /* it begins behind the starting lines: the next window searches it with more text */
        if (!cont || r != from || s_auto.region->end[0] != from)
            return 1;
        r = RunLimited(w, from, from, options | ONIG_OPTION_FIND_NOT_EMPTY);
        if (r > 0)
            return 1;
        if (r == ONIGERR_RETRY_LIMIT_IN_SEARCH_OVER)
            return -REGEXP_ERR_TIMEOUT;
        if (r != ONIG_MISMATCH)
            return -REGEXP_ERR_LIBRARY;
        /* on past the empty match, by one character */
        from += IsSjisLead(w->buf[from]) && from + 1 < w->bufLen ? 2 : 1;
        cont = 0;
    }
}

/* The match of the region as a selection of the document. */
static void FillMatchResult(const REGEXP_WINDOW *w, SELECTDATA *result, int *matchBytes, int *matchLines)
{
    int s = s_auto.region->beg[0], e = s_auto.region->end[0];
    int i = WindowLineAt(w, s);
    int j = e > s ? WindowLineAt(w, e - 1) : i;
    const REGEXP_LINE *a = &w->lines[i], *b = &w->lines[j];
    memset(result, 0, sizeof(*result));
    result->startLine = a->lineNo;
    result->endLine = b->lineNo;
    result->startOffset = a->offset;
    result->endOffset = b->offset;
    result->startLineLen = (WORD)a->storedLen;
    result->endLineLen = (WORD)b->storedLen;
    result->startCol = (short)(s - a->bufStart);
    if (e == s) {
        result->endCol = result->startCol;
        result->flags = REGEXP_EMPTY;
        *matchBytes = 0;
        *matchLines = 1;
        return;
    }
    int endCol = e - 1 - b->bufStart;
    /* the "\n" of a line stands for its CR LF: the match takes both */
    if (endCol == b->textLen)
        endCol = b->storedLen - 1;
    result->endCol = (short)endCol;
    result->flags = REGEXP_MATCH | REGEXP_CONTINUE;
    int bytes = 0;
    for (int k = i; k < j; k++)
        bytes += w->lines[k].storedLen;
    *matchBytes = bytes - result->startCol + endCol + 1;
    *matchLines = j - i + 1;
}

static void KeepGroups(void)
{
    s_auto.kept = s_auto.replaceMode;
    for (int g = 0; g < REGEXP_GROUPS; g++) {
        int has = g < s_auto.region->num_regs && s_auto.region->beg[g] >= 0;
        s_auto.keptBeg[g] = has ? s_auto.region->beg[g] : -1;
        s_auto.keptEnd[g] = has ? s_auto.region->end[g] : -1;
    }
}

static DWORD TimeoutMs(void)
{
    int seconds = g_etc.app ? g_etc.app->regexTimeout : 0;
    return (DWORD)(seconds > 0 ? seconds : REGEXP_DEFAULT_TIMEOUT) * 1000u;
}

int RegularExpression(int column, DWORD line, DWORD offset, int cont, int *matchBytes, int *matchLines,
                      int rangeOnly, SELECTDATA *result, int *errorCode)
{
    int bytesDummy, linesDummy;
    matchBytes = matchBytes ? matchBytes : &bytesDummy;
    matchLines = matchLines ? matchLines : &linesDummy;
    *errorCode = 0;
    memset(result, 0, sizeof(*result));
    s_auto.kept = 0;
    if (s_auto.reg == NULL) {
        *errorCode = REGEXP_ERR_NONE;
        return 0;
    }
    s_auto.deadline = GetTickCount() + TimeoutMs();
    REGEXP_WINDOW *w = &s_auto.win;
    DWORD rangeTop = rangeOnly ? line : 0;
    int startBytes = REGEXP_FIRST_WINDOW, moreBytes = REGEXP_LOOKAHEAD;
    int from = column > 1 ? column - 1 : 0;
    for (;;) {
        if (s_auto.required && s_auto.spanLines) {
            /* lines without the required text are passed over uncopied */
            DWORD hitLine = line, hitOffset = offset;
            int r = FindRequiredLine(&hitLine, &hitOffset, rangeTop, errorCode);
            if (r < 0)
                return 0;
            if (r == 0)
                return 1;
            if (hitLine != line) {
                DWORD fromLine = line;
                line = hitLine;
                offset = hitOffset;
                BackFromRequired(fromLine, &line, &offset, &startBytes);
                if (line != fromLine) {
                    from = 0;
                    cont = 0;
                }
            }
        }
        if (!FillWindow(w, line, offset, startBytes, moreBytes, rangeTop, errorCode))
            return 0;
        /* a column past the text stands on the line's end */
        const REGEXP_LINE *first = &w->lines[0];
        int lineBytes = (w->lineCount > 1 ? w->lines[1].bufStart : w->bufLen) - first->bufStart;
        int start = first->bufStart + (from < lineBytes ? from : lineBytes);
        int r = SearchWindow(w, start, cont);
        if (r < 0) {
            *errorCode = -r;
            return 0;
        }
        if (r == 1 && s_auto.region->end[0] == w->bufLen && !w->atEnd && s_auto.spanLines &&
            moreBytes < REGEXP_MAX_LOOKAHEAD) {
            moreBytes *= 4;  /* the match may go on behind the window: again, wider */
            continue;
        }
        if (r == 1) {
            FillMatchResult(w, result, matchBytes, matchLines);
            KeepGroups();
            return 1;
        }
        if (w->startLines == w->lineCount && w->atEnd)
            return 1;
        const REGEXP_LINE *next = &w->lines[w->startLines];
        line = next->lineNo;
        offset = next->offset;
        from = 0;
        cont = 0;
        startBytes = startBytes * 2 < REGEXP_MAX_WINDOW ? startBytes * 2 : REGEXP_MAX_WINDOW;
        if ((long)(s_auto.deadline - GetTickCount()) <= 0) {
            *errorCode = REGEXP_ERR_TIMEOUT;
            return 0;
        }
    }
}

int GetRegExpEnData(REGEXP_ENDATA *out)
{
    memset(out, 0, sizeof(*out));
    if (!s_auto.kept)
        return 0;
    const BYTE *buf = s_auto.win.buf;
    /* each "\n" becomes CR LF: at most twice the bytes */
    size_t total = 0;
    for (int g = 0; g < REGEXP_GROUPS; g++)
        total += s_auto.keptBeg[g] >= 0 ? 2 * (size_t)(s_auto.keptEnd[g] - s_auto.keptBeg[g]) + 1 : 0;
    char *block = (char *)malloc(total + 1);
    if (block == NULL)
        return 0;
    char *to = block;
    for (int g = 0; g < REGEXP_GROUPS; g++) {
        if (s_auto.keptBeg[g] < 0)
            continue;
        out->text[g] = to;
        for (int p = s_auto.keptBeg[g]; p < s_auto.keptEnd[g]; p++) {
            if (buf[p] == '\n')
                *to++ = '\r';
            *to++ = (char)buf[p];
        }
        out->length[g] = (int)(to - out->text[g]);
        *to++ = 0;
    }
    out->block = block;
    return 1;
}

int ReleaseRegExpEnData(REGEXP_ENDATA *out)
{
    if (out == NULL || out->block == NULL)
        return -1;
    free(out->block);
    memset(out, 0, sizeof(*out));
    return 1;
}
