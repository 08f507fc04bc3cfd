/* Byte scans shared by the library's searches. */
#ifndef ETC_BYTES_H
#define ETC_BYTES_H

#include <string.h>
#include <windows.h>

/* Patterns this short search for their last byte four bytes at a time
   instead of taking Horspool's short shifts. */
#define BM_SHORT_PATTERN 4

/* The first position in [from, end) holding byte c, or end. */
static inline int EtcFindByte(const BYTE *t, int from, int end, BYTE c)
{
    int i = from;
    for (; i < end && ((UINT_PTR)(t + i) & 3) != 0; i++) {
        if (t[i] == c)
            return i;
    }
    const DWORD spread = c * 0x01010101u;
    for (; i + 4 <= end; i += 4) {
        DWORD w;
        memcpy(&w, t + i, 4);
        w ^= spread;
        if ((w - 0x01010101u) & ~w & 0x80808080u)
            break;
    }
    for (; i < end; i++) {
        if (t[i] == c)
            return i;
    }
    return end;
}

#endif
