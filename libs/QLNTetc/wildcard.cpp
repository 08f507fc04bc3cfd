/* Wildcard patterns: '*' stands for any text, '?' for one character, and
   the escape '\' makes the character after it (before it in a reversed
   text) literal. The compiler rewrites a pattern into its literal pieces
   with a WILDSTR_STRC beside it; the two helpers prepare a text for it or
   take its escapes out when it is searched plainly. Every scan steps over
   double-byte characters whole, so a 0x5C second byte is never an escape.
   Writes only the caller's text and the block it returns. */
#include <string.h>
#include "qlntetc.h"
#include "etc_sjis.h"

#define WILD_ESCAPE '\\'

/* One unit of a parsed pattern. */
typedef struct WILDTOKEN {
    BYTE kind;      /* WILDTOKEN_ */
    BYTE bytes[2];  /* a literal character */
    BYTE length;    /* its bytes, 1 or 2 */
} WILDTOKEN;
#define WILDTOKEN_LITERAL 0
#define WILDTOKEN_STAR    1
#define WILDTOKEN_ONE     2

static int CharBytes(const BYTE *t, int at, int length)
{
    return IsSjisLead(t[at]) && at + 1 < length ? 2 : 1;
}

static int IsEscape(const BYTE *t, int at, int length)
{
    return at < length && t[at] == WILD_ESCAPE;
}

/* The pattern as tokens; a literal is an escaped character or any other
   than '*' and '?'. Returns the count, -1 for a lone escape. */
static int ParseWildTokens(const BYTE *t, int length, int reversed, WILDTOKEN *out)
{
    int n = 0;
    for (int at = 0; at < length;) {
        int step = CharBytes(t, at, length);
        WILDTOKEN *k = &out[n++];
        int escaped = 0;
        if (!reversed && t[at] == WILD_ESCAPE) {
            if (at + 1 >= length)
                return -1;
            at++;
            step = CharBytes(t, at, length);
            escaped = 1;
        } else if (reversed && IsEscape(t, at + step, length)) {
            escaped = 1;
        } else if (reversed && t[at] == WILD_ESCAPE) {
            return -1;
        }
        k->length = (BYTE)step;
        memcpy(k->bytes, t + at, (size_t)step);
        k->kind = WILDTOKEN_LITERAL;
        if (!escaped && step == 1 && t[at] == '*')
            k->kind = WILDTOKEN_STAR;
        else if (!escaped && step == 1 && t[at] == '?')
            k->kind = WILDTOKEN_ONE;
        at += step + (reversed && escaped ? 1 : 0);
    }
    return n;
}

/* A run of '*' and '?' becomes one '*' followed by its '?'s (the same texts
   match), so a '?' piece never carries the '*' mark. Returns the count. */
static int NormaliseWildRuns(WILDTOKEN *k, int n)
{
    int out = 0;
    for (int i = 0; i < n;) {
        if (k[i].kind == WILDTOKEN_LITERAL) {
            k[out++] = k[i++];
            continue;
        }
        int ones = 0, star = 0;
        for (; i < n && k[i].kind != WILDTOKEN_LITERAL; i++) {
            star |= k[i].kind == WILDTOKEN_STAR;
            ones += k[i].kind == WILDTOKEN_ONE;
        }
        if (star)
            k[out++].kind = WILDTOKEN_STAR;
        while (ones-- > 0)
            k[out++].kind = WILDTOKEN_ONE;
    }
    return out;
}

/* Pieces from tokens: pieceText gets the pieces with a separator between
   them; returns the pieces, its bytes in *textLength. */
static int BuildWildPieces(const WILDTOKEN *k, int n, WORD *piece, BYTE *pieceText, int *textLength)
{
    int count = 0, pos = 0, start = 0, open = 0;
    for (int i = 0; i < n; i++) {
        if (k[i].kind == WILDTOKEN_LITERAL) {
            if (!open && count > 0)
                pieceText[pos++] = 0;
            if (!open)
                start = pos;
            memcpy(pieceText + pos, k[i].bytes, k[i].length);
            pos += k[i].length;
            open = 1;
            continue;
        }
        if (!open && count > 0)
            pieceText[pos++] = 0;
        if (!open)
            start = pos;
        if (k[i].kind == WILDTOKEN_STAR) {
            piece[count++] = (WORD)((pos - start) | WILD_STAR_MARK);
        } else {
            if (open)
                piece[count++] = (WORD)(pos - start);
            if (open)
                pieceText[pos++] = 0;
            piece[count++] = 0;
        }
        open = 0;
    }
    if (open)
        piece[count++] = (WORD)(pos - start);
    *textLength = pos;
    return count;
}

HGLOBAL CreateWildcardString(char *text, int *length, int shortest, int reversed)
{
    static WILDTOKEN tokens[QN_SCH_RUNSTR_SIZE];
    static WORD piece[QN_WILD_MAX_PIECES];
    static BYTE pieceText[QN_SCH_RUNSTR_SIZE * 2];
    if (text == NULL || length == NULL || *length <= 0 || *length >= QN_SCH_RUNSTR_SIZE)
        return NULL;
    int n = ParseWildTokens((const BYTE *)text, *length, reversed, tokens);
    if (n <= 0)
        return NULL;
    n = NormaliseWildRuns(tokens, n);
    if (shortest && n > 1 && tokens[n - 1].kind == WILDTOKEN_STAR)
        n--;
    int wild = 0;
    for (int i = 0; i < n; i++)
        wild |= tokens[i].kind != WILDTOKEN_LITERAL;
    if (!wild)
        return NULL;
    int textLength = 0;
    int count = BuildWildPieces(tokens, n, piece, pieceText, &textLength);
    if (count == 1 && piece[0] == WILD_STAR_MARK) {
        pieceText[0] = '*';
        textLength = 1;
    }
    if (count > QN_WILD_MAX_PIECES || textLength >= QN_SCH_RUNSTR_SIZE)
        return NULL;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(WORD) * (size_t)(count + 1));
    WILDSTR_STRC *w = block ? (WILDSTR_STRC *)GlobalLock(block) : NULL;
    if (w == NULL) {
        if (block)
            GlobalFree(block);
        return NULL;
    }
    w->count = (WORD)count;
    memcpy(w->piece, piece, sizeof(WORD) * (size_t)count);
    GlobalUnlock(block);
    memcpy(text, pieceText, (size_t)textLength);
    text[textLength] = 0;
    *length = textLength;
    return block;
}

/* The full-width characters that fuzzy normalisation makes wildcard marks. */
static int IsWildProblemChar(const BYTE *t)
{
    return t[0] == 0x81 && (t[1] == 0x96 || t[1] == 0x48 || t[1] == 0x8F);
}

int CnvWildProblemChar(char *text, int *length, int size, int option, int reversed)
{
    if (!(option & SCHOPT_WILDCARD))
        return -1;
    static BYTE out[2 * QN_SCH_RUNSTR_SIZE];
    const BYTE *t = (const BYTE *)text;
    int n = *length, to = 0, added = 0;
    for (int at = 0, escaped = 0; at < n && to + 3 < (int)sizeof(out);) {
        int step = CharBytes(t, at, n);
        if (!reversed && !escaped && t[at] == WILD_ESCAPE) {
            out[to++] = t[at++];
            escaped = 1;
            continue;
        }
        int escapedAfter = reversed && IsEscape(t, at + step, n);
        int needs = step == 2 && IsWildProblemChar(t + at) && !escaped && !escapedAfter;
        if (needs && !reversed)
            out[to++] = WILD_ESCAPE;
        memcpy(out + to, t + at, (size_t)step);
        to += step;
        at += step;
        if (escapedAfter)
            out[to++] = t[at++];
        if (needs && reversed)
            out[to++] = WILD_ESCAPE;
        added += needs;
        escaped = 0;
    }
    if (added == 0)
        return 0;
    if (n + added + 1 > size)
        return 0;
    memcpy(text, out, (size_t)(n + added));
    text[n + added] = 0;
    *length = n + added;
    return added;
}

int DeleteEscapeChar(char *text, int *length)
{
    BYTE *t = (BYTE *)text;
    int n = *length, to = 0;
    for (int at = 0; at < n;) {
        if (t[at] == WILD_ESCAPE && at + 1 < n)
            at++;
        int step = CharBytes(t, at, n);
        memmove(t + to, t + at, (size_t)step);
        to += step;
        at += step;
    }
    t[to] = 0;
    *length = to;
    return 1;
}
