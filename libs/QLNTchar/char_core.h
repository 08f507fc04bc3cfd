/* Private to QLNTchar: the conversion tables built from the platform's code
   page 932 when the library loads, the run record the converters into
   Shift-JIS work on, and the decoders that read one character of each code.
   The decoders only read; they never look before p or at or behind end. */
#ifndef CHAR_CORE_H
#define CHAR_CORE_H

#include <windows.h>
#include "qlntchar.h"
#include "qn_records.h"

#define CHAR_NONE       0xFFFF   /* table entry and code: no character */

/* Shift-JIS code -> BMP code point: a single byte by its value, a pair as
   lead << 8 | trail. CHAR_NONE for a lead byte alone, an unassigned pair,
   and anything the platform calls invalid. */
extern WORD g_sjisToUni[65536];
/* BMP code point -> the Shift-JIS code the platform writes for it (a byte
   below 0x100, else a pair); only code points that come back unchanged.
   CHAR_NONE for the rest. */
extern WORD g_uniToSjis[65536];
/* Shift-JIS pair -> EUC-JP pair (first << 8 | second), CHAR_NONE when the
   character has no EUC-JP form. */
extern WORD g_sjisToEuc[65536];
/* EUC-JP pair (row - 1) * 94 + (cell - 1) -> Shift-JIS pair or CHAR_NONE. */
extern WORD g_eucToSjis[94 * 94];

/* Byte classes of Shift-JIS text. */
extern BYTE g_sjisClass[256];
#define SJ_PLAIN        0x01     /* a byte below 0x80 other than CR and LF */
#define SJ_LEAD         0x02     /* first byte of a pair */
#define SJ_TRAIL        0x04     /* may be the second byte of a pair */
#define SJ_KANA         0x08     /* half-width katakana, 0xA1-0xDF */
#define SJ_ODD          0x10     /* a single byte at or above 0x80 that is no text: 0x80, 0xA0, 0xFD-0xFF */

/* Classes of the Shift-JIS run, which keeps characters as they are. */
extern BYTE g_sjisRun[256];
#define SR_LEAD         0x01     /* first byte of a pair */
#define SR_NOT_SECOND   0x02     /* cannot be the second byte of a pair */
#define SR_NEWLINE      0x04     /* CR or LF */

/* One byte of the run, of class cls, when a lead byte waits for its second
   (waiting 1) or a character starts (0): whether the run stops there, and
   whether a lead byte waits after it. */
static inline unsigned StopsSjisRun(unsigned cls, unsigned waiting)
{
    return (cls >> (waiting ? 1 : 2)) & 1;
}

static inline unsigned WaitsInSjisRun(unsigned cls, unsigned waiting)
{
    return cls & SR_LEAD & (waiting ^ 1);
}

/* Two bytes of the run at once, indexed by first | second << 8: bit 0 the
   run stops within them when no lead byte waits before them, bit 1 a lead
   byte waits after them; bits 2 and 3 the same when one waits before. */
extern BYTE g_sjisRunPair[65536];

/* Length of the UTF-8 sequence a byte starts: 1-4, 0 for a byte that
   starts none (continuation bytes, C0, C1, F5-FF). */
extern BYTE g_utf8Length[256];
/* The EUC-JP byte classes (QN_EUC_ bits) used when the caller gives none. */
extern BYTE g_eucClass[256];

/* Fills every table from the platform's code page 932; once, at load. */
void BuildCharTables(void);

/* A run of text being converted into Shift-JIS. */
typedef struct CONVRUN {
    const BYTE *src;            /* next input byte */
    const BYTE *srcEnd;         /* end of the input */
    BYTE *dst;                  /* next output byte */
    BYTE *dstEnd;               /* end of the output buffer */
    int flags;                  /* RUN_ bits */
    int replaced;               /* 1 once a character became "?" */
} CONVRUN;
#define RUN_FINAL       0x01     /* the input ends here: a cut character becomes "?" */
#define RUN_NEWLINES    0x02     /* CR LF, CR and LF all become CR LF */

/* Converts run->src up to run->srcEnd from code (CHARCODE; every value but
   2, 4, 5 and 6 is Shift-JIS, checked and kept) into Shift-JIS at run->dst.
   Stops at the end of the input, when the output is full, or, without
   RUN_FINAL, before a character or a CR that the input's end may cut.
   eucTable: QN_EUC_ classes for code 2. */
void RunToSjis(CONVRUN *run, int code, const BYTE *eucTable);

/* The decoders. Each returns the length of the character at p in bytes
   (> 0), 0 when end cuts a character that may still be whole, or minus the
   length of a broken sequence (at least one byte), and its Shift-JIS code or
   code point. p < end. */
static inline int DecodeSjisChar(const BYTE *p, const BYTE *end, WORD *sjis)
{
    if (!(g_sjisClass[p[0]] & SJ_LEAD)) {
        *sjis = p[0];
        return 1;
    }
    if (end - p < 2)
        return 0;
    if (!(g_sjisClass[p[1]] & SJ_TRAIL))
        return -1;
    *sjis = (WORD)(p[0] << 8 | p[1]);
    return 2;
}

static inline WORD EucPairToSjis(BYTE first, BYTE second)
{
    if (first < 0xA1 || first > 0xFE || second < 0xA1 || second > 0xFE)
        return CHAR_NONE;
    return g_eucToSjis[(first - 0xA1) * 94 + (second - 0xA1)];
}

/* EUC-JP: SS2 with half-width katakana gives that byte; an SS3 triple (JIS
   X 0212) has no Shift-JIS form. */
static inline int DecodeEucChar(const BYTE *p, const BYTE *end, const BYTE *table, WORD *sjis)
{
    BYTE cls = table[p[0]];
    if (p[0] < 0x80) {
        *sjis = p[0];
        return 1;
    }
    if (!(cls & (QN_EUC_PAIR_FIRST | QN_EUC_SS2 | QN_EUC_SS3)))
        return -1;
    if (end - p < 2)
        return 0;
    if (cls & QN_EUC_SS2) {
        if (p[1] < 0xA1 || p[1] > 0xDF)
            return -1;
        *sjis = p[1];
        return 2;
    }
    if (!(table[p[1]] & QN_EUC_PAIR_SECOND))
        return -1;
    if (!(cls & QN_EUC_SS3)) {
        *sjis = EucPairToSjis(p[0], p[1]);
        return 2;
    }
    if (end - p < 3)
        return 0;
    if (!(table[p[2]] & QN_EUC_PAIR_SECOND))
        return -2;
    *sjis = CHAR_NONE;
    return 3;
}

/* Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
   A broken sequence is as long as its longest valid beginning. */
static inline int DecodeUtf8Char(const BYTE *p, const BYTE *end, DWORD *codePoint)
{
    int length = g_utf8Length[p[0]];
    if (length == 1) {
        *codePoint = p[0];
        return 1;
    }
    if (length == 0)
        return -1;
    BYTE low = 0x80, high = 0xBF;
    if (p[0] == 0xE0)
        low = 0xA0;
    else if (p[0] == 0xED)
        high = 0x9F;
    else if (p[0] == 0xF0)
        low = 0x90;
    else if (p[0] == 0xF4)
        high = 0x8F;
    DWORD value = p[0] & (0x7F >> length);
    for (int i = 1; i < length; i++) {
        if (p + i >= end)
            return 0;
        if (p[i] < low || p[i] > high)
            return -i;
        low = 0x80;
        high = 0xBF;
        value = value << 6 | (p[i] & 0x3F);
    }
    *codePoint = value;
    return length;
}

/* UTF-16 in either byte order: a surrogate pair gives its code point above
   U+FFFF; a lone surrogate is broken. */
static inline int DecodeUtf16Char(const BYTE *p, const BYTE *end, int bigEndian, DWORD *codePoint)
{
    if (end - p < 2)
        return 0;
    DWORD unit = bigEndian ? (DWORD)(p[0] << 8 | p[1]) : (DWORD)(p[1] << 8 | p[0]);
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return -2;
    if (unit < 0xD800 || unit > 0xDBFF) {
        *codePoint = unit;
        return 2;
    }
    if (end - p < 4)
        return 0;
    DWORD low = bigEndian ? (DWORD)(p[2] << 8 | p[3]) : (DWORD)(p[3] << 8 | p[2]);
    if (low < 0xDC00 || low > 0xDFFF)
        return -2;
    *codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    return 4;
}

#endif
