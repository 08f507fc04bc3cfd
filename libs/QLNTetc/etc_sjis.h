/* Byte classes of code page 932 used by the library's scans. */
#ifndef ETC_SJIS_H
#define ETC_SJIS_H

#include <windows.h>

/* Lead bytes of code page 932 double-byte characters. */
static inline int IsSjisLead(BYTE c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

#endif
