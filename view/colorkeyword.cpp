/* The words of the line being coloured and their keywords: words between
   the delimiters of CharClassTable (a pair is classed as a whole, never by
   its second byte), their lookup in the page's hash buckets (lower-cased,
   then as written), keywords of several words, and the keyword pass that
   gives keywords their colour runs. The comment keywords of the scanner are
   found here the same way. Reads the current page in place through the
   checked walkers; writes only g_colorLine's run words. */
#include <string.h>
#include "view.h"
#include "settings.h"
#include "shell.h"
#include "qlntetc.h"
#include "colour_local.h"

#define QN_LOOKUP_ONE_WORD   1  /* a keyword of one word matched */
#define QN_LOOKUP_FIRST_PART 2  /* the first part of a keyword of several words matched */
#define QN_KEYWORD_COLORS    4  /* keyword colours 0-3; a larger one is drawn in the last */

static int IsBlank(BYTE c)
{
    return c == ' ' || c == '\t';
}

/* The delimiter class of the character at i (QN_CC_HALF_DELIMITER,
   QN_CC_SPECIAL_DELIMITER, QN_CC_WIDE_DELIMITER or 0) and its bytes. */
static inline BYTE GetCharClassAt(int i, int *step)
{
    const COLORLINE *l = &g_colorLine;
    if (l->trail[i + 1]) {
        *step = 2;
        return CharClassTable[l->text[i] * 256 + l->text[i + 1]] & QN_CC_WIDE_DELIMITER;
    }
    *step = 1;
    return CharClassTable[l->text[i]] & (QN_CC_HALF_DELIMITER | QN_CC_SPECIAL_DELIMITER);
}

static int IsSpecialAt(int i)
{
    int step;
    return GetCharClassAt(i, &step) == QN_CC_SPECIAL_DELIMITER;
}

/* The first character at or after i that is no plain or double-byte
   delimiter (a special delimiter begins a word). */
int SkipDelimiterChars(int i)
{
    int step;
    while (i < g_colorLine.length && (GetCharClassAt(i, &step) & (QN_CC_HALF_DELIMITER | QN_CC_WIDE_DELIMITER)))
        i += step;
    return i;
}

/* The end of the word at i: the next delimiter of any class, or the line's end. */
int GetWordEnd(int i)
{
    int step;
    while (i < g_colorLine.length && GetCharClassAt(i, &step) == 0)
        i += step;
    return i;
}

/* A word in both forms the page stores keywords in, both inside the line. */
typedef struct WORDFORMS {
    const char *exact;
    const char *lower;
    int  length;
    int  exactBucket, lowerBucket;
} WORDFORMS;

static void MakeWordForms(int start, int end, WORDFORMS *w)
{
    w->length = end - start;
    w->exact = (const char *)g_colorLine.text + start;
    w->lower = (const char *)GetLowerColorLine(end) + start;
    w->lowerBucket = CalcHacheCode2(w->lower, w->length);
    w->exactBucket = memcmp(w->exact, w->lower, (size_t)w->length) == 0 ? w->lowerBucket
                                                                         : CalcHacheCode2(w->exact, w->length);
}

/* A node of the page that holds the word: its offset and record. */
typedef struct WORDNODE {
    DWORD at;
    const KEYWORDNODE *node;
    int   lowerForm;             /* found among the lower-cased entries */
} WORDNODE;

/* 1 when the node at offset stores text (length bytes, then its NUL)
   within the page's used part. */
static int IsNodeText(DWORD at, const KEYWORDNODE *node, const char *text, int length)
{
    DWORD textAt = at + (GetKeywordPartNumber(node) ? offsetof(KEYWORDPARTNODE, text) : offsetof(KEYWORDNODE, text));
    if (textAt + (DWORD)length >= g_colorPage.limit)
        return 0;
    const char *stored = (const char *)g_colorPage.page + textAt;
    return stored[length] == 0 && memcmp(stored, text, (size_t)length) == 0;
}

/* Calls visit for every one-word or first-part node of keyword kind whose
   stored text is the word: the lower-cased entries first, then those stored as written (in
   one walk when both forms and buckets are the same). Stops when visit
   returns 0. */
template <typename F>
static void ForEachWordNode(const WORDFORMS *w, int kind, F visit)
{
    const KEYWORDPAGE *page = g_colorPage.page;
    DWORD limit = g_colorPage.limit;
    int oneWalk = w->exact == w->lower || memcmp(w->exact, w->lower, (size_t)w->length) == 0;
    for (int form = 0; form < (oneWalk ? 1 : 2); form++) {
        BYTE stored = oneWalk ? QN_KWK_LOWER | QN_KWK_EXACT : form == 0 ? QN_KWK_LOWER : QN_KWK_EXACT;
        const char *text = form == 0 ? w->lower : w->exact;
        DWORD head = page->hashBucket[form == 0 ? w->lowerBucket : w->exactBucket];
        for (DWORD at = head; at != 0; at = GetKeywordPageNext(page, limit, at)) {
            const KEYWORDNODE *node = (const KEYWORDNODE *)GetKeywordPageNode(page, limit, at, sizeof(KEYWORDNODE));
            if (node == NULL)
                break;
            if ((node->kind & (QN_KWK_KEYWORD | QN_KWK_COMMENT)) != kind || !(node->kind & stored) ||
                !IsKeywordWordNode(node) || !IsNodeText(at, node, text, w->length))
                continue;
            WORDNODE found = {at, node, (node->kind & QN_KWK_LOWER) != 0};
            if (!visit(found))
                return;
        }
    }
}

/* The page's keywords whose text is the word: QN_LOOKUP_... flags, and
   the attributes of the one-word keyword (the form stored as written
   preferred) in *attributes. blankBits tells whether a blank stands before
   (QN_KWA_BLANK_BEFORE) and after (QN_KWA_BLANK_AFTER) the word. */
static int LookupKeyword(const WORDFORMS *w, int kind, WORD blankBits, WORD *attributes)
{
    int flags = 0;
    ForEachWordNode(w, kind, [&](const WORDNODE &n) {
        WORD a = n.node->attributes;
        int part = GetKeywordPartNumber(n.node);
        if (part == 1 && (!(a & QN_KWA_BLANK_BEFORE) || (blankBits & QN_KWA_BLANK_BEFORE))) {
            flags |= QN_LOOKUP_FIRST_PART;
        } else if (part == 0 && (a & blankBits & (QN_KWA_BLANK_BEFORE | QN_KWA_BLANK_AFTER)) ==
                                    (a & (QN_KWA_BLANK_BEFORE | QN_KWA_BLANK_AFTER))) {
            if (!(flags & QN_LOOKUP_ONE_WORD) || !n.lowerForm)
                *attributes = a;
            flags |= QN_LOOKUP_ONE_WORD;
        }
        return 1;
    });
    return flags;
}

/* How far the keyword of several words starting with the part at first
   reaches from end, the end of its first word: the end of its last part,
   or -1 when the text does not go on with its parts. *parts gets their
   number. */
static int MatchParts(DWORD first, int end, int lowerForm, int *parts)
{
    const KEYWORDPAGE *page = g_colorPage.page;
    DWORD limit = g_colorPage.limit;
    const COLORLINE *l = &g_colorLine;
    const BYTE *text = lowerForm ? GetLowerColorLine(l->length) : l->text;
    const KEYWORDPARTNODE *node = NULL;
    int pos = end;
    *parts = 1;
    for (DWORD at = first;;) {
        node = (const KEYWORDPARTNODE *)((const BYTE *)page + at);
        if (node->kind & QN_KWK_LAST_PART)
            break;
        DWORD next = GetKeywordNextPart(page, limit, at);
        int length;
        const char *partText = next ? GetKeywordNodeText(page, limit, next, &length) : NULL;
        if (partText == NULL)
            return -1;
        int p = pos, step;
        while (p < l->length && IsBlank(l->text[p]))
            p++;
        BYTE cls = p < l->length ? GetCharClassAt(p, &step) : QN_CC_HALF_DELIMITER;
        if (cls & (QN_CC_HALF_DELIMITER | QN_CC_WIDE_DELIMITER))
            return -1;
        int blanks = p > pos;
        if (cls == QN_CC_SPECIAL_DELIMITER && blanks != ((node->flags & QN_KWF_BLANK_NEXT) != 0))
            return -1;
        const KEYWORDPARTNODE *part = (const KEYWORDPARTNODE *)((const BYTE *)page + next);
        int wordEnd = GetWordEnd(cls == QN_CC_SPECIAL_DELIMITER ? p + 1 : p);
        if ((part->kind & QN_KWK_LAST_PART) && length == 1 &&
            (CharClassTable[(BYTE)partText[0]] & QN_CC_SPECIAL_DELIMITER)) {
            if (text[p] != (BYTE)partText[0])
                return -1;
            pos = p + 1;
        } else {
            if (wordEnd - p != length || memcmp(text + p, partText, (size_t)length) != 0)
                return -1;
            pos = wordEnd;
        }
        at = next;
        (*parts)++;
    }
    if ((node->attributes & QN_KWA_BLANK_AFTER) && (pos >= l->length || !IsBlank(l->text[pos])))
        return -1;
    return pos;
}

/* The keyword of several words with the most parts whose first part is the
   word (the first found among equals) into match. 1, or 0 when none goes on
   in the text. */
static int MatchMultiPartKeyword(const WORDFORMS *w, int kind, WORD blankBits, KEYWORDMATCH *match)
{
    int best = 0;
    ForEachWordNode(w, kind, [&](const WORDNODE &n) {
        WORD a = n.node->attributes;
        int parts;
        if (GetKeywordPartNumber(n.node) != 1 || ((a & QN_KWA_BLANK_BEFORE) && !(blankBits & QN_KWA_BLANK_BEFORE)))
            return 1;
        int end = MatchParts(n.at, match->wordEnd, n.lowerForm, &parts);
        if (end >= 0 && parts > best) {
            best = parts;
            match->end = end;
            match->attributes = a;
        }
        return 1;
    });
    return best > 0;
}

/* 1 when some keyword of kind, or its first part, has the word's length
   and begins with its first byte in one of its two forms. */
static int MayBeKeyword(int start, int length, int kind)
{
    const BYTE *starts = g_colorPage.wordStarts[kind == QN_KWK_COMMENT ? 1 : 0][length];
    BYTE c = g_colorLine.text[start], lower = c >= 'A' && c <= 'Z' ? (BYTE)(c - 'A' + 'a') : c;
    return ((starts[c >> 3] >> (c & 7)) & 1) || ((starts[lower >> 3] >> (lower & 7)) & 1);
}

/* The keyword of kind that the word from start to end begins, into match. */
static int LookupWordAt(int start, int end, int kind, KEYWORDMATCH *match)
{
    const COLORLINE *l = &g_colorLine;
    if (end - start < 1 || end - start > QN_KEYWORD_TEXT_MAX || !MayBeKeyword(start, end - start, kind))
        return 0;
    WORD blankBits = 0;
    if (start > 0 && IsBlank(l->text[start - 1]))
        blankBits |= QN_KWA_BLANK_BEFORE;
    if (end < l->length && IsBlank(l->text[end]))
        blankBits |= QN_KWA_BLANK_AFTER;
    WORDFORMS w;
    MakeWordForms(start, end, &w);
    WORD attributes = 0;
    int flags = LookupKeyword(&w, kind, blankBits, &attributes);
    match->start = start;
    match->end = match->wordEnd = end;
    match->attributes = attributes;
    if ((flags & QN_LOOKUP_FIRST_PART) && MatchMultiPartKeyword(&w, kind, blankBits, match))
        return 1;
    match->end = end;
    match->attributes = attributes;
    return (flags & QN_LOOKUP_ONE_WORD) != 0;
}

int FindNextKeyword(int from, int kind, KEYWORDMATCH *match)
{
    if (g_colorPage.page == NULL)
        return -1;
    for (int i = SkipDelimiterChars(from); i < g_colorLine.length; i = SkipDelimiterChars(i)) {
        int special = IsSpecialAt(i);
        int end = GetWordEnd(special ? i + 1 : i);
        if (LookupWordAt(i, end, kind, match))
            return i;
        if (special && end > i + 1 && LookupWordAt(i, i + 1, kind, match))
            return i;
        i = special ? i + 1 : end;
    }
    return -1;
}

int CheckKeywordPlace(const KEYWORDMATCH *match)
{
    switch (match->attributes & QN_KWA_OPTION_MASK) {
    case 'b':
        return match->start == 0;
    case 't':
        for (int i = 0; i < match->start; i++) {
            if (!IsBlank(g_colorLine.text[i]))
                return 0;
        }
        return 1;
    default:
        return 1;
    }
}

void ColorKeywordsOfLine(void)
{
    const COLORLINE *l = &g_colorLine;
    KEYWORDMATCH m;
    for (int i = 0; FindNextKeyword(i, QN_KWK_KEYWORD, &m) >= 0;) {
        int afterDot = m.start > 0 && l->text[m.start - 1] == '.' && g_colorPage.noKeywordAfterDot;
        if (afterDot || !CheckKeywordPlace(&m)) {
            i = m.wordEnd;
            continue;
        }
        int color = (m.attributes & QN_KWA_COLOR_MASK) >> QN_KWA_COLOR_SHIFT;
        if (color >= QN_KEYWORD_COLORS)
            color = QN_KEYWORD_COLORS - 1;
        int kind = (m.attributes & QN_KWA_OUTSIDE_TAGS) ? QN_RUN_KEYWORD_KEPT : QN_RUN_KEYWORD;
        SetColorLineWord(MakeRunWord(kind, QN_RUN_KEYWORD + color), m.start, m.end, -1);
        i = m.end;
    }
}

int SearchCommentKeyword(int from)
{
    if (!g_colorPage.hasCommentKeywords)
        return -1;
    KEYWORDMATCH m;
    int at = FindNextKeyword(from, QN_KWK_COMMENT, &m);
    return at >= 0 && CheckKeywordPlace(&m) ? at : -1;
}
