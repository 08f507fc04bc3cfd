/* The two page lists of the line cache: merge candidates (MARGEDATA, pages
   at least half free that the program packs together) and free pages
   (EMPTYPAGEDATA's 20 entries, then a chain through the page table for the
   rest, so that no empty page is ever lost for reuse). Writes those two
   records and the slots' free state; never touches a page's contents. */
#include "etc_cache.h"

#define LIST_END 0xFFFFFFFFu

/* The slot of a page baseOffset, 0 when it is no page made so far. */
static int PageIndexOf(DWORD baseOffset, DWORD *index)
{
    if (!g_cache.ready || baseOffset % g_cache.pageSize != 0 || baseOffset / g_cache.pageSize >= g_cache.pageCount)
        return 0;
    *index = baseOffset / g_cache.pageSize;
    return 1;
}

static DWORD MergeCount(const MARGEDATA *md)
{
    return md->mergeCount > QN_MERGE_SLOTS ? QN_MERGE_SLOTS : md->mergeCount;
}

int EntryMargePage(BYTE *page)
{
    DWORD index;
    if (!page || !PageIndexOf(PageHead(page)->baseOffset, &index) || g_cache.slots[index].frame != page)
        return 0;
    MARGEDATA *md = g_etc.marge;
    DWORD base = PageHead(page)->baseOffset;
    DWORD n = MergeCount(md);
    for (DWORD k = 0; k < n; k++) {
        if (md->mergePages[k] == base)
            return -1;
    }
    if (n >= QN_MERGE_SLOTS)
        return 0;
    md->mergePages[n] = base;
    md->mergePages[n + 1] = LIST_END;
    md->mergeCount = n + 1;
    md->mergePending = md->mergeCount >= 2;
    return 1;
}

int DeleteMargeArray(DWORD baseOffset)
{
    MARGEDATA *md = g_etc.marge;
    DWORD n = MergeCount(md);
    DWORD k = 0;
    while (k < n && md->mergePages[k] != baseOffset)
        k++;
    if (k == n)
        return -1;
    for (; k + 1 < n; k++)
        md->mergePages[k] = md->mergePages[k + 1];
    md->mergePages[n - 1] = LIST_END;
    md->mergeCount = n - 1;
    md->mergePending = md->mergeCount >= 2;
    return 1;
}

int EntryEmptyTmpCachePage(DWORD baseOffset, int mode)
{
    (void)mode;  /* 0 is the only kind of entry */
    DWORD index;
    if (!PageIndexOf(baseOffset, &index))
        return 0;
    TMPCACHE_SLOT *s = &g_cache.slots[index];
    if (s->state & SLOT_FREE)
        return -1;
    EMPTYPAGEDATA *e = g_etc.emptyPage;
    if (e->emptyCount < QN_EMPTY_PAGE_SLOTS) {
        e->emptyPages[e->emptyCount++] = baseOffset;
    } else {
        s->nextFree = g_cache.freeHead;
        g_cache.freeHead = index;
    }
    s->state |= SLOT_FREE;
    return 1;
}

DWORD EtcTakeFreePage(void)
{
    EMPTYPAGEDATA *e = g_etc.emptyPage;
    if (e->emptyCount > QN_EMPTY_PAGE_SLOTS)
        e->emptyCount = QN_EMPTY_PAGE_SLOTS;
    while (e->emptyCount > 0) {
        DWORD base = e->emptyPages[--e->emptyCount];
        e->emptyPages[e->emptyCount] = LIST_END;
        DWORD index;
        if (PageIndexOf(base, &index) && (g_cache.slots[index].state & SLOT_FREE)) {
            g_cache.slots[index].state &= ~SLOT_FREE;
            e->reuseCount++;
            return index;
        }
    }
    DWORD index = g_cache.freeHead;
    if (index == ETC_NO_SLOT)
        return ETC_NO_SLOT;
    g_cache.freeHead = g_cache.slots[index].nextFree;
    g_cache.slots[index].state &= ~SLOT_FREE;
    e->reuseCount++;
    return index;
}
