/* Line records inside cache pages: capacities, writing a record into the
   append page and linking it into the chain, unlinking, freeing, and
   writing loaded nodes back. Every change that touches two records first
   gets both pages and only then writes, so a page that cannot be had leaves
   the chain as it was. Writes records, page heads (changed bit, free
   accounting) and the chain fields of TPALLCACHE_MNG; never shows a message. */
#include <string.h>
#include "etc_cache.h"

// Gives NULL unless the whole record, head and text capacity, lies inside the page behind the page
// head.
TMPCACHE_LINEHEAD *EtcRecordIn(BYTE *page, DWORD offset)
{
    // The subtraction is unsigned: an offset below the page's base wraps to a huge value, which
    // the upper bound in the next test refuses.
    DWORD rel = offset - PageHead(page)->baseOffset;
    if (rel < QN_PAGE_HEAD_SIZE || rel > g_cache.pageSize - QN_LINE_HEAD_SIZE)
        return NULL;
    TMPCACHE_LINEHEAD *record = (TMPCACHE_LINEHEAD *)(page + rel);
    // The capacity may be read only now, because the test above has shown that the record's head
    // lies within the page.
    if (rel + QN_LINE_HEAD_SIZE + record->capacity > g_cache.pageSize)
        return NULL;
    return record;
}

/* The record at offset and its page, or NULL. */
static TMPCACHE_LINEHEAD *LineAndPage(DWORD offset, BYTE **page)
{
    // Offset 0 stands for "no record" throughout the chain; a real record can't have it, since the
    // page head comes first.
    if (offset == 0)
        return NULL;
    *page = GetTmpCachePage(1, offset, 0);
    return *page ? EtcRecordIn(*page, offset) : NULL;
}

static void MarkChanged(BYTE *page)
{
    PageHead(page)->flags |= TMPPAGE_CHANGED;
}

static int IsAppendPageSet(void)
{
    const TPALLCACHE_MNG *m = g_etc.tpAllCache;
    DWORD used = m->appendOffset - m->appendPage;
    return m->appendPagePtr != NULL && used >= QN_PAGE_HEAD_SIZE && used <= g_cache.pageSize;
}

static int HasAppendRoom(DWORD capacity)
{
    const TPALLCACHE_MNG *m = g_etc.tpAllCache;
    // IsAppendPageSet has to come first: it ensures that the used bytes don't exceed the page
    // size, so the subtraction can't wrap.
    return IsAppendPageSet() && g_cache.pageSize - (m->appendOffset - m->appendPage) >= capacity + QN_LINE_HEAD_SIZE;
}

int GetLDataSpace(int length)
{
    // Rounds up to a multiple of 8: 13 gives 20 & ~7 = 16, while 16 stays 16.
    return length <= 0 ? 0 : (length + 7) & ~7;
}

TMPCACHE_LINEHEAD *GetTmpCacheLine(DWORD offset)
{
    BYTE *page;
    return LineAndPage(offset, &page);
}

// For walks along the chain: the page in *page is used again while offset lies in it, otherwise
// *page is replaced, with NULL when the fetch fails. A page passed in must still be in memory.
TMPCACHE_LINEHEAD *GetTmpCacheLineNear(BYTE **page, DWORD offset)
{
    if (offset == 0)
        return NULL;
    if (*page == NULL || offset - PageHead(*page)->baseOffset >= g_cache.pageSize)
        *page = GetTmpCachePage(1, offset, 0);
    return *page ? EtcRecordIn(*page, offset) : NULL;
}

// Offset 0 on either side means the end of the chain, so headOffset or tailOffset is set instead
// of a neighbour's link; two zeros leave an empty chain.
int LinkTmpCacheLines(DWORD prevOffset, DWORD nextOffset)
{
    BYTE *prevPage = NULL, *nextPage = NULL;
    TMPCACHE_LINEHEAD *prev = NULL, *next = NULL;
    if (prevOffset && !(prev = LineAndPage(prevOffset, &prevPage)))
        return 0;
    if (nextOffset && !(next = LineAndPage(nextOffset, &nextPage)))
        return 0;
    /* prevPage was returned by the lookup before last, so it is still in memory */
    TPALLCACHE_MNG *m = g_etc.tpAllCache;
    if (prev) {
        prev->nextOffset = nextOffset;
        MarkChanged(prevPage);
    } else {
        m->headOffset = nextOffset;
    }
    if (next) {
        next->prevOffset = prevOffset;
        MarkChanged(nextPage);
    } else {
        m->tailOffset = prevOffset;
    }
    return 1;
}

// Returns the new record's offset, or 0. A negative length reserves room without copying text: -13
// gives a record of length 13 and capacity 16 whose text bytes are left as they were. A full
// append page is not replaced here; CreateOneLineTmpCache2 does that.
DWORD WriteOneLineTmpCache(const BYTE *text, int length, BYTE flags, WORD areaSelNo,
                           DWORD prevOffset, DWORD nextOffset)
{
    if (length < -QN_MAX_LINE_LENGTH || length > QN_MAX_LINE_LENGTH)
        return 0;
    DWORD bytes = (DWORD)(length < 0 ? -length : length);
    DWORD capacity = (DWORD)GetLDataSpace((int)bytes);
    if (!HasAppendRoom(capacity))
        return 0;
    TPALLCACHE_MNG *m = g_etc.tpAllCache;
    BYTE *appendPage = GetTmpCachePage(1, m->appendPage, 0);
    if (!appendPage)
        return 0;
    /* both neighbours are had before anything is written */
    BYTE *prevPage = NULL, *nextPage = NULL;
    if ((prevOffset && !LineAndPage(prevOffset, &prevPage)) || (nextOffset && !LineAndPage(nextOffset, &nextPage)))
        return 0;
    DWORD offset = m->appendOffset;
    TMPCACHE_LINEHEAD *record = TmpCacheRecord(appendPage, offset);
    record->nextOffset = nextOffset;
    record->prevOffset = prevOffset;
    record->length = (WORD)bytes;
    record->capacity = (WORD)capacity;
    record->areaSelNo = areaSelNo;
    record->flags = flags & ~TMPLINE_DEAD;
    record->unused = 0;
    if (length > 0 && text)
        memcpy(record + 1, text, bytes);
    MarkChanged(appendPage);
    // appendFree and appendOffset part ways once lines are freed: freeing raises appendFree but
    // never moves appendOffset back. Room for a new record is therefore judged by appendOffset
    // alone.
    m->appendFree -= capacity + QN_LINE_HEAD_SIZE;
    m->appendOffset += capacity + QN_LINE_HEAD_SIZE;
    LinkTmpCacheLines(prevOffset, offset);  /* the pages are in memory: these cannot fail now */
    LinkTmpCacheLines(offset, nextOffset);
    return offset;
}

/* The page's free bytes decide its list: none live = empty list, at least
   half free = merge candidate. */
static void FilePageByFreeSize(BYTE *page)
{
    TMPCACHE_PAGEHEAD *head = PageHead(page);
    DWORD room = g_cache.pageSize - QN_PAGE_HEAD_SIZE;
    if (head->freeSize >= room) {
        head->flags |= TMPPAGE_EMPTY;
        // EntryEmptyTmpCachePage clears only a page's waiting mark, so a place among the listed
        // merge candidates must be given up here.
        DeleteMargeArray(head->baseOffset);
        EntryEmptyTmpCachePage(head->baseOffset, 0);
    } else if (head->freeSize >= room / 2) {
        // This may run again for each further line freed in the page; a page already listed or
        // waiting is not entered twice.
        EntryMargePage(page);
    }
}

// Marks the record dead and counts its bytes as free, but leaves the neighbours' links alone: the
// caller has to take it off the chain. Returns -1 for a record already dead, so that its bytes are
// not counted twice.
int FreeOneLineTmpCache(DWORD offset)
{
    BYTE *page;
    TMPCACHE_LINEHEAD *record = LineAndPage(offset, &page);
    if (!record)
        return 0;
    if (record->flags & TMPLINE_DEAD)
        return -1;
    record->flags |= TMPLINE_DEAD;
    MarkChanged(page);
    DWORD bytes = record->capacity + QN_LINE_HEAD_SIZE;
    TPALLCACHE_MNG *m = g_etc.tpAllCache;
    TMPCACHE_PAGEHEAD *head = PageHead(page);
    // While a page is being appended to, its free bytes are kept in appendFree, and it is filed on
    // no list until SetTmpCacheAppendPage replaces it.
    if (head->baseOffset == m->appendPage && m->appendPagePtr) {
        m->appendFree += bytes;
        return 1;
    }
    head->freeSize += bytes;
    FilePageByFreeSize(page);
    return 1;
}

int SetTmpCacheAppendPage(BYTE *page)
{
    if (!page)
        return 0;
    TPALLCACHE_MNG *m = g_etc.tpAllCache;
    BYTE *old = m->appendPagePtr ? GetTmpCachePage(1, m->appendPage, 0) : NULL;
    if (old && old != page) {
        TMPCACHE_PAGEHEAD *head = PageHead(old);
        // The accounting kept in TPALLCACHE_MNG goes back into the old page's head before filing,
        // which decides by freeSize.
        head->freeSize = m->appendFree;
        head->appendOffset = m->appendOffset;
        head->flags = TMPPAGE_CHANGED;
        FilePageByFreeSize(old);
    }
    const TMPCACHE_PAGEHEAD *head = PageHead(page);
    // The new page is taken as wholly empty, whatever its head says, so it must hold no live
    // records.
    m->appendFree = g_cache.pageSize - QN_PAGE_HEAD_SIZE;
    m->appendPage = head->baseOffset;
    m->appendOffset = head->baseOffset + QN_PAGE_HEAD_SIZE;
    m->appendPagePtr = page;
    return 1;
}

DWORD CreateOneLineTmpCache2(LINEDATA_STRC *node, DWORD prevOffset, DWORD nextOffset)
{
    if (!node || node->length > QN_MAX_LINE_LENGTH)
        return 0;
    // A new append page is made only when the current one lacks room; if none can be made, the
    // NULL is refused by SetTmpCacheAppendPage and nothing is written.
    if (!HasAppendRoom((DWORD)GetLDataSpace(node->length)) && !SetTmpCacheAppendPage(CreateNewTmpCachePage(2)))
        return 0;
    return WriteOneLineTmpCache(node->str, node->length, node->flags & TMPLINE_NODEBITS, node->areaSelNo,
                                prevOffset, nextOffset);
}

static int RecordHoldsNode(const TMPCACHE_LINEHEAD *record, const LINEDATA_STRC *node)
{
    return record->length == node->length && record->areaSelNo == node->areaSelNo &&
           (node->length == 0 || memcmp(record + 1, node->str, node->length) == 0);
}

int OverWriteOneLineToTmpCache(LINEDATA_STRC *node)
{
    if (!node || node->length > QN_MAX_LINE_LENGTH)
        return 0;
    BYTE *page;
    TMPCACHE_LINEHEAD *record = LineAndPage(node->cacheOffset, &page);
    if (!record || (record->flags & TMPLINE_DEAD))
        return 0;
    // Both conditions are needed: a node without the modified flag is still written when its text,
    // length or areaSelNo differs. Equal content leaves the page unmarked.
    if (!(node->flags & LINEDATA_MODIFIED) && RecordHoldsNode(record, node))
        return 1;
    // The capacity stays as it is when a line shrinks. With capacity 16, a line can change between
    // 0 and 16 bytes in place; 17 bytes need a new record of capacity 24.
    if (node->length <= record->capacity) {
        if (node->length)
            memcpy(record + 1, node->str, node->length);
        record->length = node->length;
        record->areaSelNo = node->areaSelNo;
        MarkChanged(page);
        node->flags &= ~LINEDATA_MODIFIED;
        return 1;
    }
    /* a longer line: a new record at the same place, written before the old one goes */
    DWORD old = node->cacheOffset;
    // Writing the new record also links both neighbours to it, which takes the old one off the
    // chain. If it fails, the old record and the node's modified flag remain.
    DWORD created = CreateOneLineTmpCache2(node, record->prevOffset, record->nextOffset);
    if (!created)
        return 0;
    FreeOneLineTmpCache(old);
    // The line-number index, offset list, checkpoints and remembered lookup may still hold the old
    // offset, and are moved to the new one here.
    CoordinationOffset(old, created);
    node->cacheOffset = created;
    node->flags &= ~LINEDATA_MODIFIED;
    return 1;
}

// A node that fails doesn't stop the others and keeps its modified flag, so a later call tries it
// again. The second pane counts only in split mode.
int WriteBackLineListToTmpCache(void)
{
    const MEMDATA *mem = g_etc.mem;
    int panes = g_etc.app->splitMode ? QN_PANE_COUNT : 1;
    int ok = 1;
    for (int pane = 0; pane < panes; pane++) {
        for (int slot = 0; slot < QN_LINE_WINDOW_SIZE; slot++) {
            LINEDATA_STRC *node = mem->lineWindow[pane][slot];
            if (node && (node->flags & LINEDATA_MODIFIED) && !OverWriteOneLineToTmpCache(node))
                ok = 0;
        }
    }
    return ok;
}

// Steps n records forward, or backward when n is negative. In a chain A, B, C, n = 2 from A gives
// C and n = -1 from A gives 0. The result is also 0 when a record can't be had; with n = 0 the
// offset comes back unchecked.
DWORD GetTmpCacheOffset(DWORD offset, int n)
{
    while (offset && n != 0) {
        const TMPCACHE_LINEHEAD *record = GetTmpCacheLine(offset);
        if (!record)
            return 0;
        if (n > 0) {
            offset = record->nextOffset;
            n--;
        } else {
            offset = record->prevOffset;
            n++;
        }
    }
    return offset;
}
