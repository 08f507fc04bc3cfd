/* The quick test that lets a search pass over a line without copying or
   normalising it: whether the bytes could hold a
   text at all, compared with or without folding ASCII case, by a Horspool
   walk over the raw bytes. Every real occurrence is seen and some false
   ones (on second bytes), which the exact search then
   drops. Nothing here writes to the text. */
#include <string.h>
#include "qlntetc.h"
#include "etc_bytes.h"

static BYTE s_fold[256];

static void PrepareFold(void)
{
    if (s_fold['A'] == 'a')
        return;
    for (int c = 0; c < 256; c++)
        s_fold[c] = (BYTE)(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

void PrepareSchPrescan(SCHPRESCAN *s, const BYTE *needle, int length, int fold)
{
    PrepareFold();
    s->length = length < (int)sizeof(s->needle) ? length : (int)sizeof(s->needle);
    s->fold = fold;
    for (int i = 0; i < s->length; i++)
        s->needle[i] = fold ? s_fold[needle[i]] : needle[i];
    for (int c = 0; c < 256; c++)
        s->shift[c] = s->length;
    for (int i = 0; i + 1 < s->length; i++) {
        s->shift[s->needle[i]] = s->length - 1 - i;
        if (fold && s->needle[i] >= 'a' && s->needle[i] <= 'z')
            s->shift[s->needle[i] - 32] = s->length - 1 - i;
    }
}

int IsSchPrescanOf(const SCHPRESCAN *s, const BYTE *needle, int length, int fold)
{
    if (s->length != length || s->fold != fold || length <= 0)
        return 0;
    for (int i = 0; i < length; i++) {
        if (s->needle[i] != (fold ? s_fold[needle[i]] : needle[i]))
            return 0;
    }
    return 1;
}

int MayHoldSchText(const SCHPRESCAN *s, const BYTE *text, int length)
{
    int m = s->length;
    if (m <= 0)
        return 1;
    if (!s->fold && m <= BM_SHORT_PATTERN) {
        for (int i = 0; i + m <= length; i++) {
            int at = EtcFindByte(text, i + m - 1, length, s->needle[m - 1]);
            if (at >= length)
                return 0;
            i = at - (m - 1);
            if (memcmp(text + i, s->needle, (size_t)(m - 1)) == 0)
                return 1;
        }
        return 0;
    }
    const BYTE *map = s->fold ? s_fold : NULL;
    for (int i = 0; i + m <= length;) {
        BYTE tail = text[i + m - 1];
        if ((map ? map[tail] : tail) == s->needle[m - 1]) {
            int k = 0;
            while (k < m - 1 && (map ? map[text[i + k]] : text[i + k]) == s->needle[k])
                k++;
            if (k == m - 1)
                return 1;
        }
        i += s->shift[tail];
    }
    return 0;
}


int FindTmpCacheLineHolding(const SCHPRESCAN *s, DWORD *offset, int stopAtAreaSel, int exemptFirst, DWORD *passed)
{
    BYTE *page = NULL;
    DWORD at = *offset;
    *passed = 0;
    for (int first = 1; at != 0; first = 0) {
        const TMPCACHE_LINEHEAD *head = GetTmpCacheLineNear(&page, at);
        if (head == NULL)
            return -1;
        if (stopAtAreaSel && head->areaSelNo != 0 && !(first && exemptFirst))
            return 0;
        if (MayHoldSchText(s, (const BYTE *)(head + 1), head->length)) {
            *offset = at;
            return 1;
        }
        at = head->nextOffset;
        (*passed)++;
    }
    return 0;
}
