/* The colour runs of one line: the line being coloured held as a run word
   per byte (g_colorLine), so that keywords, comments, strings, tags, the
   selection and the marks each write their bytes once, and its packing into
   DRAWCOLOR.colorRun, where a new run starts wherever the kind changes.
   Also the pair bytes and the lower-cased copy the scans of the line need.
   No page, window or store access here. */
#include <string.h>
#include "view.h"
#include "settings.h"
#include "shell.h"
#include "colour_local.h"

COLORLINE g_colorLine;

static const DWORD kTextWord = MakeRunWord(QN_RUN_TEXT, QN_RUN_TEXT);
/* Shift-JIS lead bytes all lie from here on: bytes below it are single. */
#define QN_LOWEST_LEAD_BYTE 0x80
static_assert(MakeRunWord(QN_RUN_TEXT, QN_RUN_TEXT) == 0x1083, "kind 1 uses pair 1");
static_assert(MakeRunWord(QN_RUN_COMMENT, QN_RUN_COMMENT) == 0x3187, "kind 3 uses pair 3");
static_assert(2 * QN_RUN_SAME_STR + 1 < QN_COLOR_SLOTS, "the last pair's slots exist");

/* A pair is a lead byte followed, within the line, by a trail byte; bytes
   below the lowest lead byte need no look-up. */
static void MarkPairBytes(const BYTE *text, int length, BYTE *trail)
{
    for (int i = 0; i < length; i++) {
        trail[i] = 0;
        if (text[i] >= QN_LOWEST_LEAD_BYTE && (CharFlagTable[text[i]] & QN_CF_LEAD) && i + 1 < length &&
            (CharFlagTable[text[i + 1]] & QN_CF_TRAIL))
            trail[++i] = 1;
    }
    trail[length] = 0;
}

void BeginColorLine(const BYTE *text, int length, int keepRuns)
{
    COLORLINE *l = &g_colorLine;
    if (length < 0)
        length = 0;
    if (length > QN_MAX_LINE_LENGTH)
        length = QN_MAX_LINE_LENGTH;
    l->text = text;
    l->length = length;
    l->keepRuns = keepRuns;
    l->lowerMade = 0;
    MarkPairBytes(text, length, l->trail);
    if (!keepRuns)
        return;
    DWORD *word = l->word;
    for (int i = 0; i <= length; i++)
        word[i] = kTextWord;
}

void SetColorLineWord(DWORD word, int from, int to, int keepKind)
{
    COLORLINE *l = &g_colorLine;
    if (!l->keepRuns)
        return;
    if (from < 0)
        from = 0;
    if (to > l->length)
        to = l->length;
    for (int i = from; i < to; i++) {
        if (keepKind < 0 || (int)COLORRUN_KIND(l->word[i]) != keepKind)
            l->word[i] = word;
    }
}

const BYTE *GetLowerColorLine(int upTo)
{
    COLORLINE *l = &g_colorLine;
    if (upTo > l->length)
        upTo = l->length;
    for (int i = l->lowerMade; i < upTo; i++) {
        BYTE c = l->text[i];
        l->lower[i] = !l->trail[i] && c >= 'A' && c <= 'Z' ? (BYTE)(c - 'A' + 'a') : c;
    }
    if (upTo > l->lowerMade)
        l->lowerMade = upTo;
    return l->lower;
}

void PackColorLine(void)
{
    const COLORLINE *l = &g_colorLine;
    DRAWCOLOR *d = &DrawColor;
    DWORD n = 0;
    for (int i = 0; i < l->length; i++) {
        if (i == 0 || (l->word[i] != l->word[i - 1] && COLORRUN_KIND(l->word[i]) != COLORRUN_KIND(l->word[i - 1])))
            d->colorRun[n++] = l->word[i] | ((DWORD)i << 17);
    }
    if (n == 0)
        d->colorRun[n++] = kTextWord;
    d->colorRunCount = n;
    d->colorRun[n] = (DWORD)(l->length + 1) << 17;
}

void ExpandColorRuns(const BYTE *text, int length)
{
    const DRAWCOLOR *d = &DrawColor;
    BeginColorLine(text, length, 1);
    DWORD count = d->colorRunCount < QN_COLOR_RUN_MAX ? d->colorRunCount : QN_COLOR_RUN_MAX - 1;
    for (DWORD r = 0; r < count; r++) {
        int from = (int)COLORRUN_COLUMN(d->colorRun[r]);
        int to = r + 1 < count ? (int)COLORRUN_COLUMN(d->colorRun[r + 1]) : g_colorLine.length;
        SetColorLineWord(d->colorRun[r] & 0x1FFFF, from, to, -1);
    }
}

void SetColorRunRange(int kind, int from, int to, int length, int keepKind)
{
    (void)length;  /* the line being coloured knows its own */
    SetColorLineWord(MakeRunWord(kind, kind == QN_RUN_KEYWORD_KEPT ? QN_RUN_KEYWORD : kind), from, to, keepKind);
}

int SetCommentToLineEnd(int column, int length, int *scanLength)
{
    SetColorRunRange(QN_RUN_COMMENT, column, length, length, -1);
    *scanLength = column;
    return column > 0;
}

int GetColorKindAt(int column)
{
    const DRAWCOLOR *d = &DrawColor;
    DWORD lo = 0, hi = d->colorRunCount;  /* the run holding column lies in [lo, hi) */
    if (hi == 0 || hi >= QN_COLOR_RUN_MAX || column < 0)
        return QN_RUN_TEXT;
    while (hi - lo > 1) {
        DWORD mid = lo + (hi - lo) / 2;
        if ((int)COLORRUN_COLUMN(d->colorRun[mid]) <= column)
            lo = mid;
        else
            hi = mid;
    }
    return (int)COLORRUN_KIND(d->colorRun[lo]);
}
