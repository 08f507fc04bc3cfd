/* The line cache's pages: the page table indexed by offset / page size, the
   pages kept in memory up to a budget in least-recently-used order, and
   paging them out to the work file and back. Writes g_cache, the cache
   fields of TPALLCACHE_MNG when the cache is opened or dropped, and the
   heads of pages it makes; it never reads or writes a line record and never
   shows a message. */
#include <string.h>
#include "etc_cache.h"

TMPCACHE_STATE g_cache;

static DWORD ClampPageSize(DWORD size)
{
    if (size < QN_MIN_PAGE_SIZE)
        return QN_MIN_PAGE_SIZE;
    if (size > QN_MAX_PAGE_SIZE)
        return QN_MAX_PAGE_SIZE;
    return size - size % QN_PAGE_SIZE_STEP;
}

static DWORD BudgetPages(void)
{
    DWORD pages = g_cache.memoryWanted ? g_cache.memoryWanted : QN_CACHE_MEMORY_BYTES / g_cache.pageSize;
    return pages < QN_CACHE_MIN_MEMORY_PAGES ? QN_CACHE_MIN_MEMORY_PAGES : pages;
}

/* The chain fields of TPALLCACHE_MNG for a cache without pages. */
static void ResetCacheManager(void)
{
    TPALLCACHE_MNG *m = g_etc.tpAllCache;
    m->headOffset = m->tailOffset = m->appendFree = m->loadPrevOffset = m->appendOffset = 0;
    m->appendPagePtr = NULL;
    memset(&m->loadHead, 0, sizeof(m->loadHead));
    m->loadPrevRecord = NULL;
    m->pinnedPage = m->pinnedPage2 = QN_NO_PIN;
    m->appendPage = 0;
}

static void ResetPageState(void)
{
    g_cache.ready = 0;
    g_cache.slots = NULL;
    g_cache.slotsCommitted = g_cache.pageCount = g_cache.residentPages = g_cache.mergeWaiting = 0;
    g_cache.newest = g_cache.oldest = g_cache.freeHead = ETC_NO_SLOT;
}

/* ---- The memory chain: newest at one end, oldest at the other ---- */

static void Unchain(DWORD i)
{
    TMPCACHE_SLOT *s = &g_cache.slots[i];
    if (s->newer != ETC_NO_SLOT)
        g_cache.slots[s->newer].older = s->older;
    else
        g_cache.newest = s->older;
    if (s->older != ETC_NO_SLOT)
        g_cache.slots[s->older].newer = s->newer;
    else
        g_cache.oldest = s->newer;
    s->newer = s->older = ETC_NO_SLOT;
}

static void ChainNewest(DWORD i)
{
    TMPCACHE_SLOT *s = &g_cache.slots[i];
    s->newer = ETC_NO_SLOT;
    s->older = g_cache.newest;
    if (g_cache.newest != ETC_NO_SLOT)
        g_cache.slots[g_cache.newest].newer = i;
    else
        g_cache.oldest = i;
    g_cache.newest = i;
}

static void MakeNewest(DWORD i)
{
    if (g_cache.newest == i)
        return;
    Unchain(i);
    ChainNewest(i);
}

/* ---- Frames and paging out ---- */

static int IsKeptInMemory(DWORD i)
{
    const TPALLCACHE_MNG *m = g_etc.tpAllCache;
    DWORD size = g_cache.pageSize;
    if (m->pinnedPage != QN_NO_PIN && m->pinnedPage / size == i)
        return 1;
    if (m->pinnedPage2 != QN_NO_PIN && m->pinnedPage2 / size == i)
        return 1;
    return m->appendPage / size == i;
}

/* The oldest page that may go, or ETC_NO_SLOT. Each lookup makes its page
   the newest, and at most three pages are kept (two pins, the append page)
   in a budget of at least QN_CACHE_MIN_MEMORY_PAGES, so the pages returned
   by the last QN_CACHE_RECENT_PAGES lookups are never the oldest that may go. */
static DWORD PickVictim(void)
{
    for (DWORD i = g_cache.oldest; i != ETC_NO_SLOT; i = g_cache.slots[i].newer) {
        if (!IsKeptInMemory(i))
            return i;
    }
    return ETC_NO_SLOT;
}

/* Takes page i out of memory, writing it first when the work file has no
   current copy; a free empty page is not written but rebuilt when needed.
   Returns its frame for reuse, or NULL when the write failed (the page
   stays). */
static BYTE *PageOut(DWORD i)
{
    TMPCACHE_SLOT *s = &g_cache.slots[i];
    BYTE *frame = s->frame;
    const TMPCACHE_PAGEHEAD *head = PageHead(frame);
    if ((s->state & SLOT_FREE) && (head->flags & TMPPAGE_EMPTY))
        s->state |= SLOT_BLANK;
    else if (((head->flags & TMPPAGE_CHANGED) || !(s->state & SLOT_ON_DISK)) && !EtcWritePage(i, frame))
        return NULL;
    Unchain(i);
    s->frame = NULL;
    g_cache.residentPages--;
    return frame;
}

/* Memory for one more page in memory: a new frame within the budget, else
   the frame of the page paged out, else a new frame beyond the budget
   (memory before failing). NULL when memory and disk are exhausted. */
static BYTE *AcquireFrame(void)
{
    if (g_cache.residentPages < g_cache.memoryPages) {
        BYTE *frame = EtcAllocFrame();
        if (frame)
            return frame;
    }
    DWORD victim = PickVictim();
    if (victim != ETC_NO_SLOT) {
        BYTE *frame = PageOut(victim);
        if (frame)
            return frame;
    }
    return EtcAllocFrame();
}

static void AttachFrame(DWORD i, BYTE *frame)
{
    g_cache.slots[i].frame = frame;
    ChainNewest(i);
    g_cache.residentPages++;
}

void EtcFormatEmptyPage(BYTE *frame, DWORD index, BYTE flags)
{
    memset(frame, 0, g_cache.pageSize);
    TMPCACHE_PAGEHEAD *head = PageHead(frame);
    head->baseOffset = index * g_cache.pageSize;
    head->freeSize = g_cache.pageSize - QN_PAGE_HEAD_SIZE;
    head->appendOffset = head->baseOffset + QN_PAGE_HEAD_SIZE;
    head->flags = flags;
}

BYTE *EtcLoadPage(DWORD index)
{
    if (!g_cache.ready || index >= g_cache.pageCount)
        return NULL;
    TMPCACHE_SLOT *s = &g_cache.slots[index];
    if (s->frame) {
        MakeNewest(index);
        return s->frame;
    }
    EtcForgetClosedFile();
    if (s->state & SLOT_LOST)
        return NULL;
    BYTE *frame = AcquireFrame();
    if (!frame)
        return NULL;
    if (s->state & SLOT_BLANK) {
        EtcFormatEmptyPage(frame, index, TMPPAGE_EMPTY | TMPPAGE_CHANGED);
        s->state &= ~SLOT_BLANK;
    } else if (!EtcReadPage(index, frame)) {
        EtcFreeFrame(frame);
        return NULL;
    }
    AttachFrame(index, frame);
    return frame;
}

/* ---- Slots ---- */

static int CommitSlots(DWORD count)
{
    if (count <= g_cache.slotsCommitted)
        return 1;
    DWORD want = count + 65536 / sizeof(TMPCACHE_SLOT);
    if (want > g_cache.maxPages)
        want = g_cache.maxPages;
    if (!VirtualAlloc(g_cache.slots, want * sizeof(TMPCACHE_SLOT), MEM_COMMIT, PAGE_READWRITE))
        return 0;
    for (DWORD i = g_cache.slotsCommitted; i < want; i++) {
        TMPCACHE_SLOT *s = &g_cache.slots[i];
        s->frame = NULL;
        s->newer = s->older = s->nextFree = ETC_NO_SLOT;
        s->state = 0;
    }
    g_cache.slotsCommitted = want;
    return 1;
}

/* Page i in memory as a fresh page: its old contents are not read back. */
static BYTE *AdoptPage(DWORD i)
{
    TMPCACHE_SLOT *s = &g_cache.slots[i];
    if (s->frame) {
        MakeNewest(i);
    } else {
        BYTE *frame = AcquireFrame();
        if (!frame)
            return NULL;
        AttachFrame(i, frame);
    }
    s->state &= ~(SLOT_FREE | SLOT_BLANK | SLOT_LOST);
    EtcFormatEmptyPage(s->frame, i, TMPPAGE_CHANGED);
    return s->frame;
}

/* ---- Exported ---- */

int TmpCacheInit(void)
{
    if (g_cache.slots)
        DeleteTmpCacheAll();
    memset(&g_cache, 0, sizeof(g_cache));
    ResetPageState();
    ResetCacheManager();
    return 1;
}

int CreateTmpCache(void)
{
    if (g_cache.slots)
        DeleteTmpCacheAll();
    SETTINGDATA *setting = g_etc.setting;
    setting->cachePageSize = ClampPageSize(setting->cachePageSize);
    g_cache.pageSize = setting->cachePageSize;
    EtcSetFrameSize(g_cache.pageSize);
    g_cache.maxPages = (DWORD)(0x100000000ull / g_cache.pageSize) - 1;
    ResetPageState();
    g_cache.slots = (TMPCACHE_SLOT *)VirtualAlloc(NULL, g_cache.maxPages * sizeof(TMPCACHE_SLOT), MEM_RESERVE,
                                                  PAGE_READWRITE);
    if (!g_cache.slots)
        return 0;
    g_cache.memoryPages = BudgetPages();
    g_cache.ready = 1;
    ResetCacheManager();
    return 1;
}

int DeleteTmpCacheAll(void)
{
    for (DWORD i = 0; g_cache.slots && i < g_cache.pageCount; i++) {
        if (g_cache.slots[i].frame)
            EtcFreeFrame(g_cache.slots[i].frame);
    }
    if (g_cache.slots)
        VirtualFree(g_cache.slots, 0, MEM_RELEASE);
    ResetPageState();
    ResetCacheManager();
    return 1;
}

int SetTmpCacheMemoryPages(DWORD pages)
{
    g_cache.memoryWanted = pages;
    if (!g_cache.ready)
        return 1;
    g_cache.memoryPages = BudgetPages();
    while (g_cache.residentPages > g_cache.memoryPages) {
        DWORD victim = PickVictim();
        BYTE *frame = victim == ETC_NO_SLOT ? NULL : PageOut(victim);
        if (!frame)
            break;
        EtcFreeFrame(frame);
    }
    return 1;
}

int GetTmpCacheStats(TMPCACHE_STATS *stats)
{
    stats->pageSize = g_cache.pageSize;
    stats->pageCount = g_cache.pageCount;
    stats->memoryPages = g_cache.memoryPages;
    stats->residentPages = g_cache.residentPages;
    stats->pagesWritten = g_cache.pagesWritten;
    stats->pagesRead = g_cache.pagesRead;
    stats->regionFrames = EtcRegionFrames();
    return 1;
}

BYTE *GetTmpCachePage(int mode, DWORD offset, int pane)
{
    (void)pane;  /* both panes read the same pages */
    if (!g_cache.ready)
        return NULL;
    if (mode == 2) {
        if (g_cache.pageCount == 0)
            return CreateNewTmpCachePage(3);
        offset = g_etc.tpAllCache->appendPage;
    } else if (mode != 0 && mode != 1) {
        return NULL;
    }
    return EtcLoadPage(offset / g_cache.pageSize);
}

BYTE *CreateNewTmpCachePage(int kind)
{
    if (!g_cache.ready || (kind != 2 && kind != 3) || (kind == 3 && g_cache.pageCount != 0))
        return NULL;
    DWORD i = kind == 2 ? EtcTakeFreePage() : ETC_NO_SLOT;
    int fresh = i == ETC_NO_SLOT;
    if (fresh) {
        if (g_cache.pageCount >= g_cache.maxPages || !CommitSlots(g_cache.pageCount + 1))
            return NULL;
        i = g_cache.pageCount;
    }
    BYTE *page = AdoptPage(i);
    if (!page) {
        if (!fresh)
            EntryEmptyTmpCachePage(i * g_cache.pageSize, 0);
        return NULL;
    }
    if (fresh)
        g_cache.pageCount++;
    return page;
}
