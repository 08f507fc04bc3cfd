/* The two page lists of the line cache: merge candidates (MARGEDATA's four
   pages at least half free that the program packs together, the further
   ones waiting in the page table until a place comes free, so that no
   half-free page is forgotten) and free pages (EMPTYPAGEDATA's 20 entries,
   then a chain through the page table for the rest, so that no empty page
   is ever lost for reuse). Writes those two records and the slots' list
   state; never touches a page's contents. */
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

/* The list holds n candidates: -1 follows the last while there is room. */
static void SetMergeCount(MARGEDATA *md, DWORD n)
{
    if (n < QN_MERGE_SLOTS)
        md->mergePages[n] = LIST_END;
    md->mergeCount = n;
    md->mergePending = n >= 2;
}

static void ListMergePage(MARGEDATA *md, DWORD baseOffset)
{
    DWORD n = MergeCount(md);
    md->mergePages[n] = baseOffset;
    SetMergeCount(md, n + 1);
}

static void StopWaiting(TMPCACHE_SLOT *s)
{
    if (!(s->state & SLOT_MERGE_WAIT))
        return;
    s->state &= ~SLOT_MERGE_WAIT;
    g_cache.mergeWaiting--;
}

/* Places that came free on the list go to the waiting pages, lowest first. */
static void ListWaitingPages(MARGEDATA *md)
{
    for (DWORD i = 0; g_cache.mergeWaiting && MergeCount(md) < QN_MERGE_SLOTS && i < g_cache.pageCount; i++) {
        if (g_cache.slots[i].state & SLOT_MERGE_WAIT) {
            StopWaiting(&g_cache.slots[i]);
            ListMergePage(md, i * g_cache.pageSize);
        }
    }
}

int EntryMargePage(BYTE *page)
{
    DWORD index;
    if (!page || !PageIndexOf(PageHead(page)->baseOffset, &index) || g_cache.slots[index].frame != page)
        return 0;
    MARGEDATA *md = g_etc.marge;
    TMPCACHE_SLOT *s = &g_cache.slots[index];
    DWORD base = PageHead(page)->baseOffset;
    DWORD n = MergeCount(md);
    for (DWORD k = 0; k < n; k++) {
        if (md->mergePages[k] == base)
            return -1;
    }
    if (s->state & SLOT_MERGE_WAIT)
        return -1;
    if (n < QN_MERGE_SLOTS) {
        ListMergePage(md, base);
        return 1;
    }
    s->state |= SLOT_MERGE_WAIT;
    g_cache.mergeWaiting++;
    return 1;
}

int DeleteMargeArray(DWORD baseOffset)
{
    MARGEDATA *md = g_etc.marge;
    DWORD n = MergeCount(md);
    DWORD k = 0, index;
    while (k < n && md->mergePages[k] != baseOffset)
        k++;
    if (k == n) {
        if (!PageIndexOf(baseOffset, &index) || !(g_cache.slots[index].state & SLOT_MERGE_WAIT))
            return -1;
        StopWaiting(&g_cache.slots[index]);
        return 1;
    }
    for (; k + 1 < n; k++)
        md->mergePages[k] = md->mergePages[k + 1];
    SetMergeCount(md, n - 1);
    ListWaitingPages(md);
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
    StopWaiting(s);  /* an empty page is no merge candidate */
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
