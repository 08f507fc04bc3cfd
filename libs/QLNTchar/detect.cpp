/* Character-code detection over a chunk of a file, in this order: a
   byte-order mark; UTF-16 without one; text without a byte at or above
   0x80 is Shift-JIS; valid UTF-8 with a multi-byte sequence is UTF-8,
   unless code page 932 has no form for some of its characters (Latin
   letters apart: accents are what UTF-8 text most often holds) while the
   bytes read as clean Shift-JIS of single bytes only; otherwise EUC-JP and Shift-JIS are both
   parsed, a code that meets a broken sequence is dropped, and EUC-JP wins
   only when it read a two-byte character while Shift-JIS would read
   half-width katakana. The chunk may end inside a character, so a cut one
   at the very end counts as whole. Only reads. */
#include <string.h>
#include "char_core.h"

static int DetectByteOrderMark(const BYTE *p, DWORD length)
{
    if (length >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return QN_CODE_UTF8;
    if (length >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return QN_CODE_UTF16BE;
    if (length >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        return QN_CODE_UTF16LE;
    return 0;
}

static int HasHighByte(const BYTE *p, const BYTE *end)
{
    while (p < end && *p < 0x80)
        p++;
    return p < end;
}

static int IsHeldBy932(DWORD codePoint)
{
    return codePoint <= 0xFFFF && g_uniToSjis[codePoint] != CHAR_NONE;
}

/* Latin-1 and the Latin Extended letters: characters of European text that
   code page 932 lacks. Half-width katakana read as UTF-8 fall there only as
   rare pairs; a run of them reaches further. */
static int IsLatinLetter(DWORD codePoint)
{
    return codePoint >= 0xA0 && codePoint <= 0x24F;
}

/* What a parse met: the characters it counts, those of them that code page
   932 cannot hold, and the double-byte characters among them. */
typedef struct TALLY {
    DWORD counted;
    DWORD unheld;
    DWORD doubleByte;
} TALLY;

/* One character at p: its length (0 when cut at the very end, negative
   when broken), with what it adds to the tally. */
typedef int (*CHARSTEP)(const BYTE *p, const BYTE *end, TALLY *tally);

/* 1 when all of it reads as whole characters; a cut one at the end counts
   as whole. */
static int ParseAll(const BYTE *p, const BYTE *end, CHARSTEP step, TALLY *tally)
{
    memset(tally, 0, sizeof(*tally));
    while (p < end) {
        int length = step(p, end, tally);
        if (length == 0)
            return 1;
        if (length < 0)
            return 0;
        p += length;
    }
    return 1;
}

/* Counts the UTF-8 sequences longer than a byte, and as unheld those that
   code page 932 lacks other than Latin letters. */
static int StepUtf8(const BYTE *p, const BYTE *end, TALLY *tally)
{
    DWORD codePoint;
    int length = DecodeUtf8Char(p, end, &codePoint);
    if (length > 1) {
        tally->counted++;
        tally->unheld += !IsHeldBy932(codePoint) && !IsLatinLetter(codePoint);
    }
    return length;
}

/* Counts the two-byte characters, SS2 katakana among them. */
static int StepEuc(const BYTE *p, const BYTE *end, TALLY *tally)
{
    WORD sjis;
    int length = DecodeEucChar(p, end, g_eucClass, &sjis);
    tally->counted += length == 2;
    return length;
}

/* Single bytes that are no text (0x80, 0xA0, 0xFD-0xFF) break it too.
   Counts the half-width katakana; unassigned pairs and user-defined ones,
   which no text needs, are unheld. */
static int StepSjis(const BYTE *p, const BYTE *end, TALLY *tally)
{
    WORD sjis;
    int length = DecodeSjisChar(p, end, &sjis);
    if (length <= 0)
        return length;
    if (g_sjisClass[*p] & SJ_ODD)
        return -1;
    tally->counted += (g_sjisClass[*p] & SJ_KANA) != 0;
    tally->doubleByte += length == 2;
    tally->unheld += length == 2 && (g_sjisToUni[sjis] == CHAR_NONE || (*p >= 0xF0 && *p <= 0xF9));
    return length;
}

/* Counts every character, and those without a code page 932 form. */
static inline int StepUtf16(const BYTE *p, const BYTE *end, int bigEndian, TALLY *tally)
{
    DWORD codePoint;
    int length = DecodeUtf16Char(p, end, bigEndian, &codePoint);
    if (length > 0) {
        tally->counted++;
        tally->unheld += !IsHeldBy932(codePoint);
    }
    return length;
}

static int StepUtf16Be(const BYTE *p, const BYTE *end, TALLY *tally)
{
    return StepUtf16(p, end, 1, tally);
}

static int StepUtf16Le(const BYTE *p, const BYTE *end, TALLY *tally)
{
    return StepUtf16(p, end, 0, tally);
}

/* What the two byte lanes of a text hold, taken as 16-bit units. */
typedef struct LANES {
    DWORD units;
    DWORD zero[2];       /* units whose even [0] or odd [1] byte is zero */
    DWORD newline[2];    /* CR or LF units in little- [0] or big-endian [1] order */
} LANES;

static void CountLanes(const BYTE *p, DWORD length, LANES *lanes)
{
    memset(lanes, 0, sizeof(*lanes));
    lanes->units = length / 2;
    for (DWORD i = 0; i < lanes->units; i++) {
        BYTE even = p[2 * i], odd = p[2 * i + 1];
        lanes->zero[0] += even == 0;
        lanes->zero[1] += odd == 0;
        lanes->newline[0] += odd == 0 && (even == '\r' || even == '\n');
        lanes->newline[1] += even == 0 && (odd == '\r' || odd == '\n');
    }
}

/* Text in the byte codes holds no NUL, so newline units, or else NULs kept
   to one lane, name the byte order; Japanese text has few NULs of either
   kind (ideographic spaces put theirs in the other lane), so newlines come
   first. */
static int PickUtf16Order(const LANES *l)
{
    if (l->newline[0] != l->newline[1])
        return l->newline[0] > l->newline[1] ? QN_CODE_UTF16LE : QN_CODE_UTF16BE;
    if (l->zero[1] > 4 * l->zero[0])
        return QN_CODE_UTF16LE;
    if (l->zero[0] > 4 * l->zero[1])
        return QN_CODE_UTF16BE;
    return 0;
}

/* ASCII-heavy text has one lane more than half zero and the other under a
   quarter. Otherwise an even length whose lanes name an order must read in
   it without a lone surrogate, two thirds of its characters or more
   having a code page 932 form. */
static int DetectUtf16(const BYTE *p, DWORD length)
{
    LANES l;
    CountLanes(p, length, &l);
    if (l.units && l.zero[1] * 2 > l.units && l.zero[0] * 4 < l.units)
        return QN_CODE_UTF16LE;
    if (l.units && l.zero[0] * 2 > l.units && l.zero[1] * 4 < l.units)
        return QN_CODE_UTF16BE;
    int order = length & 1 ? 0 : PickUtf16Order(&l);
    TALLY tally;
    if (!order || !ParseAll(p, p + length, order == QN_CODE_UTF16BE ? StepUtf16Be : StepUtf16Le, &tally))
        return 0;
    return tally.counted && tally.counted >= 3 * tally.unheld ? order : 0;
}

static int DetectTextCode(const BYTE *p, DWORD length)
{
    const BYTE *end = p + length;
    int wide = DetectUtf16(p, length);
    if (wide)
        return wide;
    if (!HasHighByte(p, end))
        return QN_CODE_SJIS;
    TALLY utf8, euc, sjis;
    if (ParseAll(p, end, StepUtf8, &utf8) && utf8.counted) {
        /* Runs of half-width katakana are valid UTF-8 by accident; the
           reading that code page 932 can hold keeps the text. A UTF-8
           character of three bytes or more reads as a Shift-JIS pair, which
           text of half-width katakana never has. */
        if (utf8.unheld && ParseAll(p, end, StepSjis, &sjis) && !sjis.unheld && !sjis.doubleByte)
            return QN_CODE_SJIS;
        return QN_CODE_UTF8;
    }
    int eucParses = ParseAll(p, end, StepEuc, &euc);
    int sjisParses = ParseAll(p, end, StepSjis, &sjis);
    if (eucParses && (!sjisParses || (euc.counted && sjis.counted)))
        return QN_CODE_EUC;
    return QN_CODE_SJIS;
}

long JudgmentCode(const BYTE *bytes, DWORD length, BYTE *newline)
{
    if (!bytes)
        length = 0;
    int mark = DetectByteOrderMark(bytes, length);
    DWORD skip = mark == QN_CODE_UTF8 ? 3 : mark ? 2 : 0;
    int code = mark ? mark : DetectTextCode(bytes + skip, length - skip);
    if (newline)
        FindCrlfChar(bytes + skip, length - skip, code, newline);
    return mark ? -mark : code;
}
