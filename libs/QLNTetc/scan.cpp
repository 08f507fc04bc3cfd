/* Scans over Shift-JIS text: blanks, decimal numbers and a plain substring.
   A blank is a space or a tab; neither byte can be the second byte of a
   double-byte character, so blank scans may step byte by byte, while the
   substring search starts matches only at character boundaries. Nothing here
   writes to the text or allocates. */
#include "qlntetc.h"
#include "etc_sjis.h"

static int IsBlank(BYTE c)
{
    return c == ' ' || c == '\t';
}

/* End of the scan: length bytes from text, or the NUL when length is 0. */
static const char *ScanEnd(const char *text, int length)
{
    if (length > 0)
        return text + length;
    const char *p = text;
    while (*p)
        p++;
    return p;
}

char *SkipBlankChar(const char *text)
{
    while (IsBlank((BYTE)*text))
        text++;
    return (char *)text;
}

char *SearchBlankChar(const char *text, int length)
{
    const char *end = ScanEnd(text, length);
    for (const char *p = text; p < end; p++) {
        if (IsBlank((BYTE)*p))
            return (char *)p;
    }
    return NULL;
}

char *SearchUpNotBlankChar(const char *end, const char *start)
{
    for (const char *p = end; p > start; p--) {
        if (!IsBlank((BYTE)p[-1]))
            return (char *)(p - 1);
    }
    return NULL;
}

char *SkipNumberChar(const char *text, int length)
{
    const char *end = ScanEnd(text, length);
    const char *p = text;
    while (p < end && *p >= '0' && *p <= '9')
        p++;
    return p == text ? NULL : (char *)p;
}

char *SimpleStrSearch(const char *pattern, int patternLength, int from, const char *text, int textLength)
{
    if (patternLength <= 0 || from < 0)
        return NULL;
    const BYTE *t = (const BYTE *)text;
    int i = 0;
    while (i < from && i < textLength)
        i += IsSjisLead(t[i]) && i + 1 < textLength ? 2 : 1;
    for (; i + patternLength <= textLength; i += IsSjisLead(t[i]) ? 2 : 1) {
        int k = 0;
        while (k < patternLength && text[i + k] == pattern[k])
            k++;
        if (k == patternLength)
            return (char *)text + i;
    }
    return NULL;
}
