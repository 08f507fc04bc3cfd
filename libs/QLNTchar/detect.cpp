/* Character-code detection over the first chunk of a file, in this order:
   a byte-order mark; UTF-16 without one, told by a byte lane that is mostly
   zero while the other is not; text without a byte at or above 0x80 is
   Shift-JIS; valid UTF-8 with a multi-byte sequence is UTF-8; otherwise
   EUC-JP and Shift-JIS are both parsed, a code that meets a broken sequence
   is dropped, and EUC-JP wins only when it read a two-byte character while
   Shift-JIS would read half-width katakana. The chunk may end inside a
   character, so a cut one at the very end counts as whole. Only reads. */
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

/* Mostly zero: more than half of the units; the other lane must have a zero
   in fewer than a quarter of them. */
static int DetectUtf16Lanes(const BYTE *p, DWORD length)
{
    DWORD units = length / 2, zeroEven = 0, zeroOdd = 0;
    for (DWORD i = 0; i < units; i++) {
        zeroEven += p[2 * i] == 0;
        zeroOdd += p[2 * i + 1] == 0;
    }
    if (units && zeroOdd * 2 > units && zeroEven * 4 < units)
        return QN_CODE_UTF16LE;
    if (units && zeroEven * 2 > units && zeroOdd * 4 < units)
        return QN_CODE_UTF16BE;
    return 0;
}

static int HasHighByte(const BYTE *p, const BYTE *end)
{
    while (p < end && *p < 0x80)
        p++;
    return p < end;
}

/* One character at p: its length (0 when cut at the very end, negative when
   broken), with what it adds to the caller's count. */
typedef int (*CHARSTEP)(const BYTE *p, const BYTE *end, DWORD *count);

/* 1 when all of it reads as whole characters; a cut one at the end counts
   as whole. */
static int ParseAll(const BYTE *p, const BYTE *end, CHARSTEP step, DWORD *count)
{
    *count = 0;
    while (p < end) {
        int length = step(p, end, count);
        if (length == 0)
            return 1;
        if (length < 0)
            return 0;
        p += length;
    }
    return 1;
}

/* Counts the UTF-8 sequences longer than a byte. */
static int StepUtf8(const BYTE *p, const BYTE *end, DWORD *multiByte)
{
    DWORD codePoint;
    int length = DecodeUtf8Char(p, end, &codePoint);
    *multiByte += length > 1;
    return length;
}

/* Counts the two-byte characters, SS2 katakana among them. */
static int StepEuc(const BYTE *p, const BYTE *end, DWORD *pairs)
{
    WORD sjis;
    int length = DecodeEucChar(p, end, g_eucClass, &sjis);
    *pairs += length == 2;
    return length;
}

/* Single bytes that are no text (0x80, 0xA0, 0xFD-0xFF) break it too;
   counts the half-width katakana. */
static int StepSjis(const BYTE *p, const BYTE *end, DWORD *kana)
{
    WORD sjis;
    int length = DecodeSjisChar(p, end, &sjis);
    if (length <= 0)
        return length;
    if (g_sjisClass[*p] & SJ_ODD)
        return -1;
    *kana += (g_sjisClass[*p] & SJ_KANA) != 0;
    return length;
}

static int DetectTextCode(const BYTE *p, DWORD length)
{
    const BYTE *end = p + length;
    int wide = DetectUtf16Lanes(p, length);
    if (wide)
        return wide;
    if (!HasHighByte(p, end))
        return QN_CODE_SJIS;
    DWORD multiByte, pairs, kana;
    if (ParseAll(p, end, StepUtf8, &multiByte) && multiByte)
        return QN_CODE_UTF8;
    int euc = ParseAll(p, end, StepEuc, &pairs);
    int sjis = ParseAll(p, end, StepSjis, &kana);
    if (euc && (!sjis || (pairs && kana)))
        return QN_CODE_EUC;
    return QN_CODE_SJIS;
}

/* The first CR LF, CR or LF of the text, as CRLFKIND, or 0 for none. */
static int FindNewlineKind(const BYTE *p, DWORD length, int code)
{
    int wide = code == QN_CODE_UTF16BE || code == QN_CODE_UTF16LE;
    DWORD step = wide ? 2 : 1, low = code == QN_CODE_UTF16BE ? 1 : 0;
    for (DWORD i = 0; i + step <= length; i += step) {
        BYTE c = p[i + low];
        if ((c != '\r' && c != '\n') || (wide && p[i + 1 - low] != 0))
            continue;
        if (c == '\n')
            return QN_CRLF_LF;
        int lf = i + 2 * step <= length && p[i + step + low] == '\n'
                 && (!wide || p[i + step + 1 - low] == 0);
        return lf ? QN_CRLF_CRLF : QN_CRLF_CR;
    }
    return 0;
}

long JudgmentCode(const BYTE *bytes, DWORD length, BYTE *newline)
{
    if (!bytes)
        length = 0;
    int mark = DetectByteOrderMark(bytes, length);
    DWORD skip = mark == QN_CODE_UTF8 ? 3 : mark ? 2 : 0;
    int code = mark ? mark : DetectTextCode(bytes + skip, length - skip);
    if (newline) {
        memset(newline, 0, QN_CRLF_BYTES);
        SetCrlfChar(code, FindNewlineKind(bytes + skip, length - skip, code), newline);
    }
    return mark ? -mark : code;
}
