/* Conversion into Shift-JIS from every code the editor reads: one loop over
   a CONVRUN for the readers and the insert reader's line converters alike.
   Output is checked against the run's end before every write; the loop
   never allocates and never goes through a function pointer. */
#include <string.h>
#include "char_core.h"

/* The loop is inlined once per code with the code a constant, so each code
   gets its own decoder and no switch per character. */
#define RUN_INLINE static inline __attribute__((always_inline))

/* One character of code at p, as CHAR_NONE when it has no Shift-JIS form;
   the length as the decoders give it, 0 also at the end of the input. */
RUN_INLINE int DecodeToSjis(const BYTE *p, const BYTE *end, int code, const BYTE *eucTable,
                            WORD *sjis)
{
    if (p >= end)
        return 0;
    DWORD codePoint = 0;
    int length;
    switch (code) {
    case QN_CODE_EUC:
        return DecodeEucChar(p, end, eucTable, sjis);
    case QN_CODE_UTF8:
        length = DecodeUtf8Char(p, end, &codePoint);
        break;
    case QN_CODE_UTF16BE:
    case QN_CODE_UTF16LE:
        length = DecodeUtf16Char(p, end, code == QN_CODE_UTF16BE, &codePoint);
        break;
    default:
        return DecodeSjisChar(p, end, sjis);
    }
    if (length > 0)
        *sjis = codePoint <= 0xFFFF ? g_uniToSjis[codePoint] : CHAR_NONE;
    return length;
}

/* UTF-16 units that map straight to Shift-JIS, up to the first one that
   needs the full step (a newline, a surrogate, no Shift-JIS form). A unit
   gives at most the two bytes it took, so output room as large as the input
   taken lets every unit write two bytes unchecked (the second byte of a
   one-byte character is overwritten by the next one). */
RUN_INLINE void RunMappedUnits(const BYTE **from, const BYTE *end, BYTE **to, const BYTE *dstEnd, int bigEndian)
{
    const BYTE *src = *from;
    BYTE *dst = *to;
    size_t room = (size_t)(end - src) < (size_t)(dstEnd - dst) ? (size_t)(end - src) : (size_t)(dstEnd - dst);
    const BYTE *stop = src + (room & ~(size_t)1);
    while (src < stop) {
        WORD sjis = g_uniToSjis[bigEndian ? src[0] << 8 | src[1] : src[1] << 8 | src[0]];
        if (sjis == CHAR_NONE || sjis == '\r' || sjis == '\n')
            break;
        int pair = sjis > 0xFF;
        dst[0] = (BYTE)(pair ? sjis >> 8 : sjis);
        dst[1] = (BYTE)sjis;
        dst += 1 + pair;
        src += 2;
    }
    *from = src;
    *to = dst;
}

/* A LF, or a CR LF, as CR LF when the output has room for it. Returns 1
   when it took one; a lone CR, which may be cut from its LF, is left. */
RUN_INLINE int TakeSjisNewline(const BYTE **from, const BYTE *end, BYTE **to, const BYTE *dstEnd)
{
    const BYTE *src = *from;
    int length = src[0] == '\n' ? 1 : end - src >= 2 && src[1] == '\n' ? 2 : 0;
    if (!length || dstEnd - *to < 2)
        return 0;
    (*to)[0] = '\r';
    (*to)[1] = '\n';
    *to += 2;
    *from = src + length;
    return 1;
}

/* Shift-JIS characters that the reader keeps as they are, and the CR LFs
   and LFs between them, up to the first lone CR or lead byte without its
   second byte. Every byte that is not a lead byte ends a character, so a
   run of lead bytes begins a character and pairs up from its start: only
   one bit, whether a lead byte waits, passes from step to step, and no
   step waits for the table look-up of the one before. Two bytes go at a
   time; where a pair stops the run, the bytes go one by one to find the
   place. A call of its own, as it returns only at a lone CR, a broken
   character or the end: the few registers of the loop are all its own. */
static __attribute__((noinline)) void RunKeptSjis(const BYTE **from, const BYTE *end, BYTE **to,
                                                  const BYTE *dstEnd)
{
    const BYTE *src = *from;
    BYTE *dst = *to;
    unsigned waiting = 0;
    for (;;) {
        size_t room = (size_t)(end - src) < (size_t)(dstEnd - dst) ? (size_t)(end - src) : (size_t)(dstEnd - dst);
        const BYTE *stop = src + room, *pairsEnd = src + (room & ~(size_t)1);
        while (src < pairsEnd) {
            WORD pair;  /* the first byte low, as this platform reads a WORD */
            memcpy(&pair, src, 2);
            unsigned entry = g_sjisRunPair[pair];
            unsigned step = waiting ? entry >> 2 : entry;
            if (step & 1)
                break;
            waiting = step >> 1 & 1;
            memcpy(dst, &pair, 2);
            src += 2;
            dst += 2;
        }
        while (src < stop) {
            unsigned cls = g_sjisRun[*src];
            if (StopsSjisRun(cls, waiting))
                break;
            waiting = WaitsInSjisRun(cls, waiting);
            *dst++ = *src++;
        }
        if (src == stop || waiting || !TakeSjisNewline(&src, end, &dst, dstEnd))
            break;
    }
    /* a lead byte without its second, or cut by the end, is the full step's */
    *from = src - waiting;
    *to = dst - waiting;
}

/* Works on local copies of the run's pointers: stores through a BYTE
   pointer could otherwise touch the record, and every step would reload it. */
RUN_INLINE void RunCode(CONVRUN *run, int code, const BYTE *eucTable)
{
    const BYTE *src = run->src, *end = run->srcEnd;
    BYTE *dst = run->dst, *dstEnd = run->dstEnd;
    int final = run->flags & RUN_FINAL, newlines = run->flags & RUN_NEWLINES;
    int wide = code == QN_CODE_UTF16BE || code == QN_CODE_UTF16LE;
    while (src < end) {
        if (wide) {
            RunMappedUnits(&src, end, &dst, dstEnd, code == QN_CODE_UTF16BE);
        } else if (code == QN_CODE_SJIS) {
            RunKeptSjis(&src, end, &dst, dstEnd);
        } else {
            /* Bytes below 0x80 stand for themselves in every 8-bit code. */
            const BYTE *stop = end - src < dstEnd - dst ? end : src + (dstEnd - dst);
            while (src < stop && (g_sjisClass[*src] & SJ_PLAIN))
                *dst++ = *src++;
        }
        if (src >= end)
            break;
        WORD sjis = CHAR_NONE;
        int length = DecodeToSjis(src, end, code, eucTable, &sjis);
        if (length == 0) {
            if (!final)
                break;
            length = -(int)(end - src);
        }
        if (length < 0) {
            sjis = CHAR_NONE;
            length = -length;
        } else if (newlines && (sjis == '\r' || sjis == '\n')) {
            /* CR LF, a lone CR and a lone LF all go out as CR LF; a CR
               waits while the input's end may still cut it from its LF. */
            if (sjis == '\r') {
                WORD next = 0;
                int nextLength = DecodeToSjis(src + length, end, code, eucTable, &next);
                if (nextLength == 0 && !final)
                    break;
                if (nextLength > 0 && next == '\n')
                    length += nextLength;
            }
            if (dstEnd - dst < 2)
                break;
            dst[0] = '\r';
            dst[1] = '\n';
            dst += 2;
            src += length;
            continue;
        }
        if (sjis == CHAR_NONE) {
            if (dst >= dstEnd)
                break;
            *dst++ = '?';
            run->replaced = 1;
        } else if (sjis > 0xFF) {
            if (dstEnd - dst < 2)
                break;
            dst[0] = (BYTE)(sjis >> 8);
            dst[1] = (BYTE)sjis;
            dst += 2;
        } else {
            if (dst >= dstEnd)
                break;
            *dst++ = (BYTE)sjis;
        }
        src += length;
    }
    run->src = src;
    run->dst = dst;
}

void RunToSjis(CONVRUN *run, int code, const BYTE *eucTable)
{
    switch (code) {
    case QN_CODE_EUC:
        RunCode(run, QN_CODE_EUC, eucTable);
        return;
    case QN_CODE_UTF8:
        RunCode(run, QN_CODE_UTF8, eucTable);
        return;
    case QN_CODE_UTF16BE:
        RunCode(run, QN_CODE_UTF16BE, eucTable);
        return;
    case QN_CODE_UTF16LE:
        RunCode(run, QN_CODE_UTF16LE, eucTable);
        return;
    default:
        RunCode(run, QN_CODE_SJIS, eucTable);
        return;
    }
}

/* One line as it is, CR and LF included, for the insert reader. */
static int ConvertLineToSjis(int code, BYTE *dest, int destSize, const BYTE *line, int length,
                             const BYTE *eucTable)
{
    if (!dest || !line || length <= 0 || destSize < QN_TO_SJIS_MAX(length))
        return 0;
    CONVRUN run = {line, line + length, dest, dest + destSize, RUN_FINAL, 0};
    RunToSjis(&run, code, eucTable ? eucTable : g_eucClass);
    int written = (int)(run.dst - dest);
    return run.replaced ? -written : written;
}

int EUC2ShiftJis(const BYTE *line, int length, BYTE *dest, int destSize, const BYTE *classTable)
{
    return ConvertLineToSjis(QN_CODE_EUC, dest, destSize, line, length, classTable);
}

int UTF8toSJis(BYTE *dest, int destSize, const BYTE *line, int length)
{
    return ConvertLineToSjis(QN_CODE_UTF8, dest, destSize, line, length, NULL);
}

int UTF16BEtoSJis(BYTE *dest, int destSize, const BYTE *line, int length)
{
    return ConvertLineToSjis(QN_CODE_UTF16BE, dest, destSize, line, length, NULL);
}

int UTF16LEtoSJis(BYTE *dest, int destSize, const BYTE *line, int length)
{
    return ConvertLineToSjis(QN_CODE_UTF16LE, dest, destSize, line, length, NULL);
}
