/* Conversion of one Shift-JIS line out to the code a file is saved in, with
   its CR LF replaced by the file's newline. The destination is measured
   against the worst case before anything is written, so the loops need no
   checks of their own; they never allocate. */
#include <string.h>
#include "char_core.h"

static BYTE *PutUtf8(BYTE *dst, WORD u)
{
    if (u < 0x80) {
        *dst++ = (BYTE)u;
    } else if (u < 0x800) {
        *dst++ = (BYTE)(0xC0 | u >> 6);
        *dst++ = (BYTE)(0x80 | (u & 0x3F));
    } else {
        *dst++ = (BYTE)(0xE0 | u >> 12);
        *dst++ = (BYTE)(0x80 | (u >> 6 & 0x3F));
        *dst++ = (BYTE)(0x80 | (u & 0x3F));
    }
    return dst;
}

static BYTE *PutUtf16(BYTE *dst, WORD u, int bigEndian)
{
    dst[bigEndian ? 0 : 1] = (BYTE)(u >> 8);
    dst[bigEndian ? 1 : 0] = (BYTE)u;
    return dst + 2;
}

/* Half-width katakana travel behind SS2; the other single bytes at or
   above 0x80 have no EUC-JP form. */
static BYTE *PutEuc(BYTE *dst, WORD sjis)
{
    WORD euc = CHAR_NONE;
    if (sjis < 0x80)
        euc = sjis;
    else if (sjis <= 0xFF && (g_sjisClass[sjis] & SJ_KANA))
        euc = (WORD)(0x8E00 | sjis);
    else if (sjis > 0xFF && sjis != CHAR_NONE)
        euc = g_sjisToEuc[sjis];
    if (euc == CHAR_NONE) {
        *dst++ = '?';
    } else if (euc > 0xFF) {
        *dst++ = (BYTE)(euc >> 8);
        *dst++ = (BYTE)euc;
    } else {
        *dst++ = (BYTE)euc;
    }
    return dst;
}

/* Inlined once per code with the code a constant: no choice per character. */
static inline __attribute__((always_inline)) BYTE *ConvertText(int code, const BYTE *src,
                                                               const BYTE *end, BYTE *dst)
{
    int wide = code == QN_CODE_UTF16BE || code == QN_CODE_UTF16LE;
    while (src < end) {
        if (*src < 0x80 && !wide) {
            *dst++ = *src++;
            continue;
        }
        WORD sjis = CHAR_NONE;
        int length = DecodeSjisChar(src, end, &sjis);
        if (length <= 0) {
            sjis = CHAR_NONE;
            length = length < 0 ? -length : (int)(end - src);
        }
        src += length;
        if (code == QN_CODE_EUC) {
            dst = PutEuc(dst, sjis);
            continue;
        }
        WORD u = sjis == CHAR_NONE ? CHAR_NONE : g_sjisToUni[sjis];
        if (u == CHAR_NONE)
            u = '?';
        dst = code == QN_CODE_UTF8 ? PutUtf8(dst, u) : PutUtf16(dst, u, code == QN_CODE_UTF16BE);
    }
    return dst;
}

/* Returns the end of what was written. dst holds the code's worst case. */
static BYTE *ConvertSjisText(int code, const BYTE *src, const BYTE *end, BYTE *dst)
{
    switch (code) {
    case QN_CODE_EUC:
        return ConvertText(QN_CODE_EUC, src, end, dst);
    case QN_CODE_UTF8:
        return ConvertText(QN_CODE_UTF8, src, end, dst);
    case QN_CODE_UTF16BE:
        return ConvertText(QN_CODE_UTF16BE, src, end, dst);
    case QN_CODE_UTF16LE:
        return ConvertText(QN_CODE_UTF16LE, src, end, dst);
    default:
        memcpy(dst, src, end - src);
        return dst + (end - src);
    }
}

/* Bytes of the newline in its field: whole units (1 or 2 bytes) up to the
   first unit whose bytes are all zero. */
static int MeasureNewline(const BYTE *newline, int unit)
{
    int bytes = 0;
    while (newline && bytes + unit <= QN_CRLF_BYTES && (newline[bytes] || newline[bytes + unit - 1]))
        bytes += unit;
    return bytes;
}

static int ConvertSjisLine(int code, BYTE *dest, int destSize, const BYTE *line, int length,
                           const BYTE *newline)
{
    if (!dest || !line || length < 0)
        return -1;
    int wide = code == QN_CODE_UTF16BE || code == QN_CODE_UTF16LE;
    int factor = code == QN_CODE_UTF8 ? 3 : wide || code == QN_CODE_EUC ? 2 : 1;
    int newlineBytes = MeasureNewline(newline, wide ? 2 : 1);
    int body = length;
    if (newlineBytes && length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n')
        body -= 2;
    else
        newlineBytes = 0;
    if ((long long)destSize < (long long)factor * body + newlineBytes)
        return -1;
    BYTE *end = ConvertSjisText(code, line, line + body, dest);
    if (newlineBytes)
        memcpy(end, newline, newlineBytes);
    return (int)(end - dest) + newlineBytes;
}

int ShiftJis2EUC(const BYTE *line, int length, BYTE *dest, int destSize, const BYTE *newline)
{
    return ConvertSjisLine(QN_CODE_EUC, dest, destSize, line, length, newline);
}

int ShiftJis2ShiftJis(const BYTE *line, int length, BYTE *dest, int destSize, const BYTE *newline)
{
    return ConvertSjisLine(QN_CODE_SJIS, dest, destSize, line, length, newline);
}

int SJistoUTF8(BYTE *dest, int destSize, const BYTE *line, int length, const BYTE *newline)
{
    return ConvertSjisLine(QN_CODE_UTF8, dest, destSize, line, length, newline);
}

int SJistoUTF16BE(BYTE *dest, int destSize, const BYTE *line, int length, const BYTE *newline)
{
    return ConvertSjisLine(QN_CODE_UTF16BE, dest, destSize, line, length, newline);
}

int SJistoUTF16LE(BYTE *dest, int destSize, const BYTE *line, int length, const BYTE *newline)
{
    return ConvertSjisLine(QN_CODE_UTF16LE, dest, destSize, line, length, newline);
}
