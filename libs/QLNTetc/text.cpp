/* Shift-JIS text helpers: comparison, byte kinds and case conversion. Every
   scan steps over double-byte characters as units; nothing here allocates. */
#include "qlntetc.h"
#include "etc_sjis.h"

int OrgStrCmp(const char *a, const char *b)
{
    const BYTE *p = (const BYTE *)a;
    const BYTE *q = (const BYTE *)b;
    while (*p && *p == *q) {
        p++;
        q++;
    }
    return (int)*p - (int)*q;
}

int CheckSiftJisCode(const BYTE *text, int pos)
{
    int i = 0;
    while (i < pos) {
        if (IsSjisLead(text[i]) && text[i + 1] != 0)
            i += 2;
        else
            i++;
    }
    if (i > pos)
        return 0;
    return IsSjisLead(text[pos]) ? 2 : 1;
}

/* Shared walk of the four case conversions: length < 0 means up to the NUL. */
static char *ConvertCase(char *s, int length, char from, char to)
{
    BYTE *p = (BYTE *)s;
    BYTE *end = length < 0 ? NULL : p + length;
    while ((end ? p < end : *p != 0)) {
        if (IsSjisLead(*p) && (end ? p + 1 < end : p[1] != 0)) {
            p += 2;
            continue;
        }
        if (*p >= (BYTE)from && *p <= (BYTE)from + 25)
            *p = (BYTE)(*p - from + to);
        p++;
    }
    return s;
}

char *StrCnvUpperToLower(char *s) { return ConvertCase(s, -1, 'A', 'a'); }
char *StrCnvLowerToUpper(char *s) { return ConvertCase(s, -1, 'a', 'A'); }
char *StrCnvUpperToLower2(char *s, int length) { return ConvertCase(s, length, 'A', 'a'); }
char *StrCnvLowerToUpper2(char *s, int length) { return ConvertCase(s, length, 'a', 'A'); }
