/* The matching primitives of the search engine: the word kinds and the
   word-edge test of a match, the compiled wildcard pattern matched in one
   line, and the case conversion of replacement text. The wildcard matcher
   places the pattern's segments (pieces between '*'s) greedily: the first
   segment where the match starts, each middle one at its first fit, the
   last one at its last fit (its first with the shortest option). A segment
   that fits nowhere after one start fits nowhere after a later one, so the
   work is bounded by the line times the pattern, whatever the pattern.
   Working copies live in static buffers; nothing is allocated. */
#include <string.h>
#include "search.h"
#include "qlntetc.h"
#include "shell.h"
#include "settings.h"

int GetSbCharKind(const BYTE *p)
{
    BYTE c = *p;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '`')
        return 9;
    return c >= 0xA6 && c <= 0xDF ? 11 : 0;
}

int GetDbCharKind(const BYTE *p)
{
    unsigned code = p[0] * 256u + p[1];
    if (code >= 0x829F && code <= 0x82F1)
        return 2;
    if (code >= 0x8340 && code <= 0x8396 && code != 0x837F)
        return 3;
    if (code >= 0x8281 && code <= 0x829A)
        return 4;
    if (code >= 0x824F && code <= 0x8258)
        return 5;
    return code == 0x815B ? 7 : 0;
}

/* The start of the character before pos (pos > 0 and a character start). */
static int PrevCharStart(const BYTE *line, int pos)
{
    int at = 0, prev = 0;
    while (at < pos) {
        prev = at;
        at += IsSchLeadByte(line[at]) && at + 1 < pos ? 2 : 1;
    }
    return prev;
}

static int IsDelimiterAt(const BYTE *line, int pos, int isDouble)
{
    if (isDouble)
        return (CharClassTable[line[pos] * 256 + line[pos + 1]] & QN_CC_SCH_WIDE_EDGE) != 0;
    return (CharClassTable[line[pos]] & QN_CC_SCH_HALF_EDGE) != 0;
}

static int CheckLeftEdge(const BYTE *line, int n)
{
    int prev = PrevCharStart(line, n);
    int prevDouble = n - prev == 2;
    if (IsDelimiterAt(line, prev, prevDouble))
        return 1;
    int matchDouble = IsSchLeadByte(line[n]);
    if (matchDouble && prevDouble)
        return GetDbCharKind(line + prev) != GetDbCharKind(line + n);
    if (!matchDouble && !prevDouble)
        return GetSbCharKind(line + prev) != GetSbCharKind(line + n);
    return 1;
}

static int CheckRightEdge(const BYTE *line, int length, int n, int matchLength)
{
    int end = n + matchLength;
    if (end >= length || (line[end] == '\r' && end + 1 < length && line[end + 1] == '\n'))
        return 1;
    int nextDouble = IsSchLeadByte(line[end]) && end + 1 < length;
    if (IsDelimiterAt(line, end, nextDouble))
        return 1;
    int last = n;
    while (last + (IsSchLeadByte(line[last]) ? 2 : 1) < end)
        last += IsSchLeadByte(line[last]) ? 2 : 1;
    int lastDouble = end - last == 2;
    if (lastDouble) {
        int kind = GetDbCharKind(line + last);
        int kana = kind == 2 || kind == 3;
        if (end == length - 1)
            return 1;
        if (nextDouble) {
            int next = GetDbCharKind(line + end);
            return !(kind == next || (kana && next == 7));
        }
        return !(kana && line[end] == 0xB0);
    }
    if (nextDouble)
        return !(GetSbCharKind(line + last) == 11 && GetDbCharKind(line + end) == 7);
    return GetSbCharKind(line + last) != GetSbCharKind(line + end);
}

int CheckWordEdge(const BYTE *line, int lineLength, const BYTE *match, int matchLength, int option)
{
    int n = (int)(match - line);
    if ((option & SCHOPT_LEFTWORD) && n > 0 && !CheckLeftEdge(line, n))
        return 0;
    if ((option & SCHOPT_RIGHTWORD) && !CheckRightEdge(line, lineLength, n, matchLength))
        return 0;
    return 1;
}

/* ---- Wildcards ---- */

/* One line as the matcher sees it: the compared text, and for each of its
   positions the bytes of the stored character that starts there (0 inside
   a character), with the stored position of each character start. */
typedef struct WILDLINE {
    const BYTE *text;
    int  length;
    BYTE unit[QN_MAX_LINE_LENGTH + 1];
    int  stored[QN_MAX_LINE_LENGTH + 1];
} WILDLINE;

typedef struct WILDSEGMENT {
    int first, last;  /* its pieces */
} WILDSEGMENT;

static WILDLINE s_wild;
static BYTE s_wildCopy[QN_MAX_LINE_LENGTH + 2];
static BYTE s_wildMap[QN_MAX_LINE_LENGTH + 2];

/* Units and stored positions from the fuzzy map, or from the character
   walk of the text itself. */
static void SetWildUnits(WILDLINE *w, const BYTE *map)
{
    memset(w->unit, 0, (size_t)w->length + 1);
    if (map == NULL) {
        for (int at = 0; at < w->length;) {
            int step = IsSchLeadByte(w->text[at]) && at + 1 < w->length ? 2 : 1;
            w->unit[at] = (BYTE)step;
            w->stored[at] = at;
            at += step;
        }
    } else {
        int norm = 0, stored = 0;
        for (const BYTE *e = map; *e != 0; e++) {
            if ((*e >> 4) != 0) {
                w->unit[norm] = (BYTE)((*e & 0x0F) + (e[1] == FUZZY_MAP_MARK ? 1 : 0));
                w->stored[norm] = stored;
            }
            norm += *e & 0x0F;
            stored += *e >> 4;
        }
        w->stored[w->length] = stored;
    }
    w->unit[w->length] = 1;  /* the end is a boundary */
    if (map == NULL)
        w->stored[w->length] = w->length;
}

/* The end of the segment placed at p, or -1. */
static int MatchSegmentAt(const WILDLINE *w, const char *pattern, const WILDSTR_STRC *pieces, const int *offset,
                          const WILDSEGMENT *seg, int p)
{
    for (int i = seg->first; i <= seg->last; i++) {
        int len = pieces->piece[i] & WILD_LENGTH_MASK;
        if (len == 0 && (pieces->piece[i] & WILD_STAR_MARK))
            continue;  /* the leading '*' takes nothing here */
        if (p >= w->length || w->unit[p] == 0)
            return -1;
        if (len == 0) {
            p += w->unit[p];  /* '?': one character of the stored text */
            continue;
        }
        if (p + len > w->length || memcmp(w->text + p, pattern + offset[i], (size_t)len) != 0 ||
            w->unit[p + len] == 0)
            return -1;
        p += len;
    }
    return p;
}

/* The first fit of a segment at or after from, its end in *end; -1 none. */
static int FirstSegmentFit(const WILDLINE *w, const char *pattern, const WILDSTR_STRC *pieces, const int *offset,
                           const WILDSEGMENT *seg, int from, int *end)
{
    for (int q = from; q < w->length; q++) {
        if (w->unit[q] && (*end = MatchSegmentAt(w, pattern, pieces, offset, seg, q)) >= 0)
            return q;
    }
    return -1;
}

/* 0 when the stored line cannot hold the longest literal piece. */
static int MayHoldLongestPiece(const char *pattern, const WILDSTR_STRC *pieces, const BYTE *line, int length, int fold)
{
    static SCHPRESCAN scan;
    int best = -1, bestLen = 0, at = 0;
    for (int i = 0; i < pieces->count; i++) {
        int len = pieces->piece[i] & WILD_LENGTH_MASK;
        if (len > bestLen) {
            best = at;
            bestLen = len;
        }
        at += len + 1;
    }
    if (best < 0)
        return 1;
    const BYTE *needle = (const BYTE *)pattern + best;
    if (!IsSchPrescanOf(&scan, needle, bestLen, fold))
        PrepareSchPrescan(&scan, needle, bestLen, fold);
    return MayHoldSchText(&scan, line, length);
}

int WildStrMatch(const char *pattern, const WILDSTR_STRC *pieces, const BYTE *line, int length, int start,
                 int option, int *column, int *matchLength)
{
    if (line == NULL || pieces == NULL || pieces->count == 0 || length <= 0)
        return 0;
    int full = length;
    if (length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n')
        length -= 2;
    if (start >= length || length > QN_MAX_LINE_LENGTH)
        return 0;
    if (pieces->count == 1 && pieces->piece[0] == WILD_STAR_MARK) {
        *column = start;
        *matchLength = length - start;
        return 1;
    }
    if ((option & SCHOPT_LEFTWORD) && start >= 1) {
        while (start < length && CheckCharType(line, length, start - 1) != 1) {
            start += IsSchLeadByte(line[start]) && start + 1 < length ? 2 : 1;
        }
        if (start >= length)
            return 0;
    }
    /* a line without the pattern's longest piece is passed over uncopied */
    int fuzzy = (option & SCHOPT_AIMAI) && HasFuzzyChar(line, length);
    if (!fuzzy && !MayHoldLongestPiece(pattern, pieces, line, length, !(option & SCHOPT_DIST)))
        return 0;
    /* the compared text */
    WILDLINE *w = &s_wild;
    const BYTE *map = NULL;
    w->text = line;
    w->length = length;
    if (fuzzy || !(option & SCHOPT_DIST)) {
        memcpy(s_wildCopy, line, (size_t)length);
        if (fuzzy) {
            int saved = CnvFuzzyStr((char *)s_wildCopy, length, s_wildMap);
            w->length = length - (saved > 0 ? saved : 0);
            map = s_wildMap;
            start = GetSchCaretPos(map, start + 1) - 1;
        }
        if (!(option & SCHOPT_DIST))
            StrCnvUpperToLower2((char *)s_wildCopy, w->length);
        w->text = s_wildCopy;
    }
    SetWildUnits(w, map);
    /* the segments and piece offsets */
    static int offset[QN_WILD_MAX_PIECES];
    static WILDSEGMENT seg[QN_WILD_MAX_PIECES];
    int segments = 0;
    offset[0] = 0;
    for (int i = 0; i < pieces->count; i++) {
        if (i > 0)
            offset[i] = offset[i - 1] + (pieces->piece[i - 1] & WILD_LENGTH_MASK) + 1;
        if (i == 0 || (pieces->piece[i - 1] & WILD_STAR_MARK))
            seg[segments++].first = i;
        seg[segments - 1].last = i;
    }
    int leading = pieces->piece[0] == WILD_STAR_MARK;
    int trailing = (pieces->piece[pieces->count - 1] & WILD_STAR_MARK) != 0;
    int shortest = (option & SCHOPT_SHORTEST) != 0;
    for (int q = start; q < w->length; q++) {
        int pos;
        if (leading) {
            pos = q;
        } else {
            if (!w->unit[q] || (pos = MatchSegmentAt(w, pattern, pieces, offset, &seg[0], q)) < 0)
                continue;
            if ((option & SCHOPT_LEFTWORD) && !CheckWordEdge(line, full, line + w->stored[q], 1, SCHOPT_LEFTWORD))
                continue;
        }
        int matchStart = q;
        if (!leading && segments == 1 && !trailing) {
            /* no '*' at all: this start must do with its right edge too */
            if (!(option & SCHOPT_RIGHTWORD) ||
                CheckWordEdge(line, full, line + w->stored[q], w->stored[pos] - w->stored[q], SCHOPT_RIGHTWORD)) {
                *column = w->stored[q];
                *matchLength = w->stored[pos] - w->stored[q];
                return 1;
            }
            continue;
        }
        int lastPlaced = trailing ? segments : segments - 1;
        for (int k = 1; k < lastPlaced; k++) {
            int end;
            if (FirstSegmentFit(w, pattern, pieces, offset, &seg[k], pos, &end) < 0)
                return 0;
            pos = end;
        }
        int matchEnd = -1;
        if (trailing) {
            matchEnd = w->length;
        } else {
            /* the last segment: its last fit (first with shortest) whose end passes */
            int step = shortest ? 1 : -1;
            for (int r = shortest ? pos : w->length - 1; r >= pos && r < w->length; r += step) {
                int end;
                if (!w->unit[r] || (end = MatchSegmentAt(w, pattern, pieces, offset, &seg[segments - 1], r)) < 0)
                    continue;
                int realStart = w->stored[matchStart];
                if (!(option & SCHOPT_RIGHTWORD) ||
                    CheckWordEdge(line, full, line + realStart, w->stored[end] - realStart, SCHOPT_RIGHTWORD)) {
                    matchEnd = end;
                    break;
                }
            }
            if (matchEnd < 0)
                return 0;
        }
        *column = w->stored[matchStart];
        *matchLength = w->stored[matchEnd] - w->stored[matchStart];
        return 1;
    }
    return 0;
}

/* ---- Case of replacement text ---- */

int CnvRepCase(char *destination, const char *source, int *state, int length)
{
    if (length <= 0)
        return 0;
    memcpy(destination, source, (size_t)length);
    if (state == NULL || *state == 0)
        return length;
    int first = 0;
    if (*state & (REPCASE_LOWER_NEXT | REPCASE_UPPER_NEXT)) {
        first = IsSchLeadByte((BYTE)destination[0]) && length > 1 ? 2 : 1;
        if (*state & REPCASE_UPPER_NEXT)
            StrCnvLowerToUpper2(destination, first);
        else
            StrCnvUpperToLower2(destination, first);
        *state &= ~(REPCASE_LOWER_NEXT | REPCASE_UPPER_NEXT);
    }
    if (*state & REPCASE_UPPER)
        StrCnvLowerToUpper2(destination + first, length - first);
    else if (*state & REPCASE_LOWER)
        StrCnvUpperToLower2(destination + first, length - first);
    return length;
}
