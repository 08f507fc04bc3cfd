/* Packing cache pages: a page's live records moved to its start with their
   capacities shrunk to their lengths, or a second page's live records moved
   behind them. Every moved record keeps its place in the chain, its index
   entries and its loaded node. Both pages stay pinned while records move;
   the room is measured before the first record moves. No window calls here. */
#include <string.h>
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"

static DWORD PageSize(void)
{
    return SettingData.cachePageSize;
}

static DWORD PageRoom(void)
{
    return PageSize() - QN_PAGE_HEAD_SIZE;
}

static TMPCACHE_PAGEHEAD *Head(BYTE *page)
{
    return (TMPCACHE_PAGEHEAD *)page;
}

/* A packing walk over a source page: pos is the next record to look at,
   write where the next live record goes in the destination. */
typedef struct PACKING {
    BYTE *destination;
    BYTE *source;
    DWORD write;   /* position in the destination for the next record */
    DWORD free;    /* the destination's free bytes, for the records placed so far */
    DWORD pos;     /* position in the source of the next record */
    DWORD limit;   /* the source's append position */
    DWORD seen;    /* source bytes accounted for: free bytes plus live records passed */
} PACKING;

/* The source record at p->pos, or NULL once all live records are passed;
   *fault is set for a record that would leave the page. */
static TMPCACHE_LINEHEAD *NextRecord(const PACKING *p, int *fault)
{
    *fault = 0;
    if (p->pos >= p->limit || p->seen >= PageRoom())
        return NULL;
    TMPCACHE_LINEHEAD *record = (TMPCACHE_LINEHEAD *)(p->source + p->pos);
    if (p->pos + QN_LINE_HEAD_SIZE + record->capacity > p->limit || record->length > record->capacity) {
        *fault = 1;
        return NULL;
    }
    return record;
}

/* The bytes of the live records from the walk's position on: as they are,
   or as they will be once packed. Returns 0 for a faulty page. */
static int SumLiveRecords(PACKING walk, int packed, DWORD *bytes)
{
    int fault;
    *bytes = 0;
    for (TMPCACHE_LINEHEAD *r; (r = NextRecord(&walk, &fault)) != NULL; walk.pos += QN_LINE_HEAD_SIZE + r->capacity) {
        if (r->flags & TMPLINE_DEAD)
            continue;
        walk.seen += QN_LINE_HEAD_SIZE + r->capacity;
        *bytes += QN_LINE_HEAD_SIZE + (packed ? (DWORD)GetLDataSpace(r->length) : r->capacity);
    }
    return !fault;
}

/* Moves the live record at p->pos to the packing position, or only shrinks
   its capacity when it is already there. A record leaving another page
   stays there as a dead record until that page is emptied. Returns 0 with
   nothing changed when a neighbour's page cannot be had. */
static int MoveRecord(PACKING *p, TMPCACHE_LINEHEAD *record)
{
    DWORD capacity = (DWORD)GetLDataSpace(record->length);
    DWORD oldOffset = Head(p->source)->baseOffset + p->pos;
    DWORD newOffset = Head(p->destination)->baseOffset + p->write;
    if (oldOffset == newOffset) {
        record->capacity = (WORD)capacity;
    } else {
        DWORD prev = record->prevOffset, next = record->nextOffset;
        if ((prev && !GetTmpCacheLine(prev)) || (next && !GetTmpCacheLine(next)))
            return 0;
        memmove(p->destination + p->write, record, QN_LINE_HEAD_SIZE + record->length);
        ((TMPCACHE_LINEHEAD *)(p->destination + p->write))->capacity = (WORD)capacity;
        if (p->destination != p->source) {
            record->flags |= TMPLINE_DEAD;
            Head(p->source)->freeSize += QN_LINE_HEAD_SIZE + record->capacity;
            Head(p->source)->flags |= TMPPAGE_CHANGED;
        }
        LinkTmpCacheLines(prev, newOffset);  /* all pages in memory: these cannot fail now */
        LinkTmpCacheLines(newOffset, next);
        LINEDATA_STRC *node = SearchLineDataInWindow(oldOffset);
        if (node)
            node->cacheOffset = newOffset;
        CoordinationOffset(oldOffset, newOffset);
    }
    p->write += QN_LINE_HEAD_SIZE + capacity;
    p->free -= QN_LINE_HEAD_SIZE + capacity;
    return 1;
}

/* After a packing in place stopped early, the bytes between the packed
   records and the first record left in place become dead records (the
   last packed record takes a gap too small for one). The records left in
   place stay live. */
static void FillPackingGap(PACKING *p, TMPCACHE_LINEHEAD *lastPacked)
{
    DWORD gap = p->pos - p->write;
    if (gap > 0 && gap < QN_LINE_HEAD_SIZE && lastPacked) {
        lastPacked->capacity = (WORD)(lastPacked->capacity + gap);
        p->free -= gap;
        return;
    }
    while (gap > 0) {
        DWORD chunk = gap > QN_LINE_HEAD_SIZE + 0xFFF0 ? QN_LINE_HEAD_SIZE + 0xFFF0 : gap;
        if (gap - chunk > 0 && gap - chunk < QN_LINE_HEAD_SIZE)
            chunk -= QN_LINE_HEAD_SIZE;
        TMPCACHE_LINEHEAD *filler = (TMPCACHE_LINEHEAD *)(p->destination + p->write);
        memset(filler, 0, QN_LINE_HEAD_SIZE);
        filler->capacity = (WORD)(chunk - QN_LINE_HEAD_SIZE);
        filler->flags = TMPLINE_DEAD;
        p->write += chunk;
        gap -= chunk;
    }
}

/* A page without live records is emptied and goes to the empty list. */
static void EmptyPage(BYTE *page)
{
    TMPCACHE_PAGEHEAD *head = Head(page);
    memset(page + QN_PAGE_HEAD_SIZE, 0, PageRoom());
    head->freeSize = PageRoom();
    head->appendOffset = head->baseOffset + QN_PAGE_HEAD_SIZE;
    head->flags = TMPPAGE_EMPTY | TMPPAGE_CHANGED;
    DeleteMargeArray(head->baseOffset);
    EntryEmptyTmpCachePage(head->baseOffset, 0);
}

static int PackRecords(BYTE *destination, BYTE *source)
{
    int inPlace = destination == source;
    PACKING p;
    p.destination = destination;
    p.source = source;
    p.write = inPlace ? QN_PAGE_HEAD_SIZE : Head(destination)->appendOffset - Head(destination)->baseOffset;
    p.free = inPlace ? PageRoom() : Head(destination)->freeSize;
    p.pos = QN_PAGE_HEAD_SIZE;
    p.limit = Head(source)->appendOffset - Head(source)->baseOffset;
    p.seen = Head(source)->freeSize;
    DWORD needed;
    if (!SumLiveRecords(p, 1, &needed) || (!inPlace && needed > PageSize() - p.write))
        return 0;
    int fault, ok = 1;
    TMPCACHE_LINEHEAD *record, *lastPacked = NULL;
    while ((record = NextRecord(&p, &fault)) != NULL) {
        DWORD size = QN_LINE_HEAD_SIZE + record->capacity;
        if (!(record->flags & TMPLINE_DEAD)) {
            DWORD at = p.write;
            if (!MoveRecord(&p, record)) {
                ok = 0;
                break;
            }
            lastPacked = (TMPCACHE_LINEHEAD *)(destination + at);
            p.seen += size;
        }
        p.pos += size;
    }
    TMPCACHE_PAGEHEAD *head = Head(destination);
    if (!ok && inPlace) {
        DWORD unpacked;
        FillPackingGap(&p, lastPacked);
        SumLiveRecords(p, 0, &unpacked);
        p.free -= unpacked;
        p.write = p.limit;
    }
    head->freeSize = p.free;
    head->appendOffset = head->baseOffset + p.write;
    head->flags = (BYTE)((head->flags & ~TMPPAGE_EMPTY) | TMPPAGE_CHANGED);
    if (ok)
        memset(destination + p.write, 0, PageSize() - p.write);
    if (ok && !inPlace)
        EmptyPage(source);
    if (p.free >= PageRoom())
        EmptyPage(destination);
    return ok;
}

int MargeTmpCachePage(BYTE *destination, BYTE *source)
{
    TPALLCACHE_MNG *m = &TpAllCacheMng;
    if (!destination || !source)
        return 0;
    DWORD destinationBase = Head(destination)->baseOffset, sourceBase = Head(source)->baseOffset;
    if (destinationBase == m->appendPage || sourceBase == m->appendPage)
        return 0;  /* the append page's accounting lives in TPALLCACHE_MNG */
    if (destination != source && (Head(destination)->flags & TMPPAGE_EMPTY))
        return 0;  /* a free page takes records only once it is handed out again */
    DWORD pin = m->pinnedPage, pin2 = m->pinnedPage2;
    m->pinnedPage = sourceBase;
    m->pinnedPage2 = destinationBase;
    int ok = PackRecords(destination, source);
    m->pinnedPage = pin;
    m->pinnedPage2 = pin2;
    return ok;
}

/* A merged page that is still at least half free stays a candidate. */
static void OfferHalfFreePage(DWORD baseOffset)
{
    BYTE *page = GetTmpCachePage(1, baseOffset, 0);
    if (page && !(Head(page)->flags & TMPPAGE_EMPTY) && Head(page)->freeSize >= PageRoom() / 2)
        EntryMargePage(page);
}

int MargeTmpCachePageList(void)
{
    MARGEDATA *md = &MargeData;
    if (!md->mergePending || md->mergeCount < 2)
        return -1;
    DWORD first = md->mergePages[0], second = md->mergePages[1];
    BYTE *page = GetTmpCachePage(1, first, 0);
    int ok = page && MargeTmpCachePage(page, page);
    if (ok && !(Head(page)->flags & TMPPAGE_EMPTY)) {
        TPALLCACHE_MNG *m = &TpAllCacheMng;
        DWORD pin = m->pinnedPage;
        m->pinnedPage = first;
        BYTE *other = GetTmpCachePage(1, second, 0);
        ok = other && MargeTmpCachePage(GetTmpCachePage(1, first, 0), other);
        m->pinnedPage = pin;
        if (!ok)
            DeleteMargeArray(second);
    }
    DeleteMargeArray(first);
    if (ok)
        OfferHalfFreePage(first);
    return ok;
}
