/* The places that hold cache offsets besides the chain: the loaded nodes'
   offset list (MARGEDATA.offsetList, kept in ascending order), the
   line-number index (TMPOFFSET_MNG, read and moved here, kept by the
   program), the colouring's checkpoints (SURROUNDSYMBOL) and the remembered
   lookup in APPDATA. Nothing here reads a page. */
#include <stdlib.h>
#include <string.h>
#include "etc_cache.h"

static int CompareListEntries(const void *a, const void *b)
{
    DWORD x = ((const OFFSETLISTENTRY *)a)->cacheOffset;
    DWORD y = ((const OFFSETLISTENTRY *)b)->cacheOffset;
    return x < y ? -1 : x > y;
}

int MakeOffsetList(void)
{
    MARGEDATA *md = g_etc.marge;
    const MEMDATA *mem = g_etc.mem;
    int panes = g_etc.app->splitMode ? QN_PANE_COUNT : 1;
    DWORD n = 0;
    for (int pane = 0; pane < panes; pane++) {
        for (int slot = 0; slot < QN_LINE_WINDOW_SIZE; slot++) {
            LINEDATA_STRC *node = mem->lineWindow[pane][slot];
            if (!node || !node->cacheOffset)
                continue;
            md->offsetList[n].cacheOffset = node->cacheOffset;
            md->offsetList[n].node = node;
            n++;
        }
    }
    qsort(md->offsetList, n, sizeof(md->offsetList[0]), CompareListEntries);
    DWORD kept = 0;
    for (DWORD i = 0; i < n; i++) {
        if (kept == 0 || md->offsetList[kept - 1].cacheOffset != md->offsetList[i].cacheOffset)
            md->offsetList[kept++] = md->offsetList[i];
    }
    md->offsetCount = kept;
    return (int)kept;
}

/* Index of the first offset-list entry whose offset is not below offset. */
static DWORD LowerBound(const MARGEDATA *md, DWORD count, DWORD offset)
{
    DWORD lo = 0, hi = count;
    while (lo < hi) {
        DWORD mid = lo + (hi - lo) / 2;
        if (md->offsetList[mid].cacheOffset < offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

/* The entry of oldOffset takes newOffset and moves to its place in order. */
static void MoveOffsetListEntry(DWORD oldOffset, DWORD newOffset)
{
    MARGEDATA *md = g_etc.marge;
    DWORD count = md->offsetCount > QN_OFFSET_LIST_SIZE ? QN_OFFSET_LIST_SIZE : md->offsetCount;
    DWORD from = LowerBound(md, count, oldOffset);
    if (from == count || md->offsetList[from].cacheOffset != oldOffset)
        return;
    OFFSETLISTENTRY entry = md->offsetList[from];
    entry.cacheOffset = newOffset;
    memmove(&md->offsetList[from], &md->offsetList[from + 1], (count - from - 1) * sizeof(entry));
    DWORD to = LowerBound(md, count - 1, newOffset);
    memmove(&md->offsetList[to + 1], &md->offsetList[to], (count - 1 - to) * sizeof(entry));
    md->offsetList[to] = entry;
}

int CoordinationOffset(DWORD oldOffset, DWORD newOffset)
{
    if (oldOffset == newOffset || oldOffset == 0)
        return -1;
    TMPOFFSET_MNG *index = g_etc.tmpOffset;
    for (DWORD i = 0; index->array && i < index->count; i++) {
        if (index->array[i].cacheOffset == oldOffset)
            index->array[i].cacheOffset = newOffset;
    }
    MoveOffsetListEntry(oldOffset, newOffset);
    SURROUNDSYMBOL *surround = g_etc.surround;
    for (int pane = 0; surround && pane <= QN_PANE_COUNT; pane++) {
        SURROUNDCHECKPOINT *cp = pane < QN_PANE_COUNT ? &surround->checkPoint[pane] : &surround->checkPoint33;
        if (cp->line && cp->cacheOffset == oldOffset)
            cp->cacheOffset = newOffset;
    }
    if (g_etc.app->lastLookupOffset == oldOffset)
        g_etc.app->lastLookupOffset = newOffset;
    return 1;
}

TMPOFFSET *SearchOffsetArrArea(DWORD line, int *last)
{
    const TMPOFFSET_MNG *index = g_etc.tmpOffset;
    if (last)
        *last = 0;
    if (!index->array || index->count == 0 || line < index->array[0].lineNo)
        return NULL;
    DWORD lo = 0, hi = index->count - 1;  /* the answer lies in [lo, hi] */
    while (lo < hi) {
        DWORD mid = hi - (hi - lo) / 2;
        if (index->array[mid].lineNo <= line)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (last)
        *last = lo == index->count - 1;
    return &index->array[lo];
}
