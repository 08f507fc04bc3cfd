/* Plain substring search over Shift-JIS text: the Boyer-Moore-Horspool
   searches forward and backward with their shift tables, the simple backward
   search, the word-edge kind of a character and the character-wise reversal.
   An occurrence is taken only where it starts on a character boundary and
   ends on one; boundaries are walked forward from the text's start once per
   search, so a trail byte that equals a pattern byte is never a match.
   Nothing here allocates or writes outside the given text. */
#include <string.h>
#include "etc_records.h"
#include "etc_sjis.h"
#include "etc_bytes.h"

/* A prepared pattern: the shift of each byte and whether the pattern's last
   character is a lead byte without its second byte (an occurrence must then
   end the text, or it would end inside a character). */
typedef struct BMTABLE {
    int  shift[256];
    int  length;
    int  loneLeadEnd;
} BMTABLE;

static BMTABLE s_forward;
static BMTABLE s_backward;

static void PrepareTable(BMTABLE *t, const BYTE *pattern, int length)
{
    for (int c = 0; c < 256; c++)
        t->shift[c] = length;
    for (int i = 0; i < length - 1; i++)
        t->shift[pattern[i]] = length - 1 - i;
    t->length = length;
    int i = 0;
    while (i < length)
        i += IsSjisLead(pattern[i]) ? 2 : 1;
    t->loneLeadEnd = i > length;
}

/* The boundary walk: *at is a character start; it moves to the first one at
   or after pos. 1 when pos itself is a character start. */
static int WalkToBoundary(const BYTE *text, int textLength, int *at, int pos)
{
    while (*at < pos)
        *at += IsSjisLead(text[*at]) && *at + 1 < textLength ? 2 : 1;
    return *at == pos;
}

static int EndsOnBoundary(const BMTABLE *t, int pos, int textLength)
{
    return !t->loneLeadEnd || pos + t->length == textLength;
}

/* The walk of both searches: calls take(pos) for every accepted occurrence
   at or after from in ascending order until it returns 0 or the text (or
   last, the greatest start wanted) ends. Returns the last accepted one, -1. */
static int WalkOccurrences(const BMTABLE *t, const BYTE *pattern, int from, int last, const BYTE *text,
                           int textLength, int firstOnly)
{
    int m = t->length, boundary = 0, found = -1;
    if (from < 0)
        from = 0;
    for (int i = from; i <= last && i + m <= textLength;) {
        if (m <= BM_SHORT_PATTERN) {
            int at = EtcFindByte(text, i + m - 1, textLength, pattern[m - 1]);
            if (at >= textLength)
                break;
            i = at - (m - 1);
            if (i > last)
                break;
        }
        BYTE tail = text[i + m - 1];
        if (tail == pattern[m - 1] && memcmp(text + i, pattern, (size_t)(m - 1)) == 0 &&
            WalkToBoundary(text, textLength, &boundary, i) && EndsOnBoundary(t, i, textLength)) {
            found = i;
            if (firstOnly)
                return found;
            i += IsSjisLead(text[i]) ? 2 : 1;
            continue;
        }
        i += t->shift[tail];
    }
    return found;
}

char *BmStrSearch(const char *pattern, int patternLength, int from, const char *text, int textLength, int cont)
{
    if (patternLength <= 0 || text == NULL || textLength < patternLength)
        return NULL;
    if (!cont || s_forward.length != patternLength)
        PrepareTable(&s_forward, (const BYTE *)pattern, patternLength);
    int at = WalkOccurrences(&s_forward, (const BYTE *)pattern, from, textLength, (const BYTE *)text, textLength, 1);
    return at < 0 ? NULL : (char *)text + at;
}

char *BmStrBackSearch(const char *pattern, int patternLength, int limit, const char *text, int textLength,
                      int cont)
{
    if (limit >= textLength)
        limit = textLength - 1;
    if (patternLength <= 0 || text == NULL || limit + 1 < patternLength)
        return NULL;
    if (!cont || s_backward.length != patternLength)
        PrepareTable(&s_backward, (const BYTE *)pattern, patternLength);
    int at = WalkOccurrences(&s_backward, (const BYTE *)pattern, 0, limit + 1 - patternLength, (const BYTE *)text,
                             textLength, 0);
    return at < 0 ? NULL : (char *)text + at;
}

char *SimpleStrBackSearch(const char *pattern, int patternLength, int limit, const char *text, int textLength)
{
    if (limit >= textLength)
        limit = textLength - 1;
    char *found = NULL;
    for (char *p = SimpleStrSearch(pattern, patternLength, 0, text, limit + 1); p != NULL;
         p = SimpleStrSearch(pattern, patternLength, (int)(p - text) + 1, text, limit + 1))
        found = p;
    return found;
}

int CheckCharType(const BYTE *text, int length, int pos)
{
    if (text == NULL || pos < 0 || pos >= length)
        return -1;
    int at = 0;
    if (!WalkToBoundary(text, length, &at, pos))
        return -1;
    const BYTE *cc = g_etc.charClassTable;
    if (IsSjisLead(text[pos]) && pos + 1 < length)
        return (cc[text[pos] * 256 + text[pos + 1]] & 0x20) != 0;
    return (cc[text[pos]] & 0x10) != 0;
}

int SwapMultiStr(char *text, int length)
{
    BYTE *t = (BYTE *)text;
    /* reverse the bytes, then put each pair, now trail before lead, back */
    for (int i = 0, j = length - 1; i < j; i++, j--) {
        BYTE c = t[i];
        t[i] = t[j];
        t[j] = c;
    }
    /* the pairs are found by walking the original order, which now runs
       from the end: original byte at lies at length - 1 - at */
    int at = 0;
    while (at < length) {
        int step = IsSjisLead(t[length - 1 - at]) && at + 1 < length ? 2 : 1;
        if (step == 2) {
            BYTE c = t[length - 1 - at];
            t[length - 1 - at] = t[length - 2 - at];
            t[length - 2 - at] = c;
        }
        at += step;
    }
    return 1;
}
