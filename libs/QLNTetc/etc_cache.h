/* The line cache's own state inside QLNTetc: the page table, the pages held
   in memory in least-recently-used order, and the work file that holds the
   pages paged out. Private to the library; the program sees only the page
   pointers and the shared records (TPALLCACHE_MNG, EMPTYPAGEDATA, MARGEDATA,
   TMPFILE). Nothing here shows a message box: failures are return values. */
#ifndef ETC_CACHE_H
#define ETC_CACHE_H

#include "etc_records.h"

#define ETC_NO_SLOT 0xFFFFFFFFu   /* end of a chain of slots */

/* One page of the cache address space, indexed by offset / page size. */
typedef struct TMPCACHE_SLOT {
    BYTE *frame;     /* the page in memory, NULL while it is paged out */
    DWORD newer;     /* memory chain: the page used next after this one, ETC_NO_SLOT at the newest */
    DWORD older;     /* memory chain: the page used before this one, ETC_NO_SLOT at the oldest */
    DWORD nextFree;  /* free pages beyond EMPTYPAGEDATA's list, ETC_NO_SLOT at the end */
    DWORD state;     /* SLOT_... */
} TMPCACHE_SLOT;
#define SLOT_ON_DISK 0x01  /* the work file holds a copy written from this page */
#define SLOT_FREE    0x02  /* an empty page waiting in a free list */
#define SLOT_BLANK   0x04  /* a free page paged out without writing: rebuilt empty on demand */
#define SLOT_LOST    0x08  /* its copy was in a work file that has been closed */
#define SLOT_MERGE_WAIT 0x10  /* a half-free page waiting for a place on the merge list */

typedef struct TMPCACHE_STATE {
    int    ready;          /* CreateTmpCache ran and DeleteTmpCacheAll did not since */
    DWORD  pageSize;       /* bytes of a page, clamped at CreateTmpCache */
    DWORD  maxPages;       /* pages the 32-bit offset space holds, the last one excluded */
    DWORD  pageCount;      /* pages made so far: slots 0 .. pageCount - 1 are in use */
    TMPCACHE_SLOT *slots;  /* reserved for maxPages slots, committed up to slotsCommitted */
    DWORD  slotsCommitted;
    DWORD  memoryWanted;   /* budget asked for by SetTmpCacheMemoryPages, 0 = the default */
    DWORD  memoryPages;    /* pages that may stay in memory, at least QN_CACHE_MIN_MEMORY_PAGES */
    DWORD  residentPages;  /* pages in memory now */
    DWORD  newest, oldest; /* ends of the memory chain */
    DWORD  freeHead;       /* free pages that did not fit EMPTYPAGEDATA, ETC_NO_SLOT none */
    DWORD  mergeWaiting;   /* pages marked SLOT_MERGE_WAIT */
    HANDLE fileHandle;     /* the work file the ON_DISK copies are in, NULL when none */
    DWORD  pagesWritten;   /* pages written to the work file since TmpCacheInit */
    DWORD  pagesRead;      /* pages read back from it since TmpCacheInit */
} TMPCACHE_STATE;

extern TMPCACHE_STATE g_cache;

static inline TMPCACHE_PAGEHEAD *PageHead(BYTE *page)
{
    return (TMPCACHE_PAGEHEAD *)page;
}

/* cache_pages.cpp: the page of slot index in memory (read back when needed),
   or NULL. Makes it the newest page. */
BYTE *EtcLoadPage(DWORD index);
/* Zeroes frame and writes the head of an empty page of slot index with
   the given TMPPAGE_ flags. */
void EtcFormatEmptyPage(BYTE *frame, DWORD index, BYTE flags);

/* cache_file.cpp: page copies in the work file, at file position baseOffset.
   Both return 1, or 0 when the work file cannot be had or the transfer
   fails. EtcReadPage checks the page head it reads against the slot. */
int EtcWritePage(DWORD index, BYTE *frame);
int EtcReadPage(DWORD index, BYTE *frame);
/* When the work file the copies were written to has been closed, every
   copy is gone: pages only on disk become SLOT_LOST. */
void EtcForgetClosedFile(void);

/* cache_lists.cpp: an empty page for the next append page, taken from the
   free lists, or ETC_NO_SLOT. */
DWORD EtcTakeFreePage(void);

/* cache_memory.cpp: a frame of g_cache.pageSize bytes, committed and
   zeroed, from the reserved region while it has one free, else an
   allocation of its own; NULL when there is no memory. EtcFreeFrame gives
   either kind back. EtcSetFrameSize cuts the region into frames of a new
   page size, only while none is in use. EtcRegionFrames: frames committed
   in the region now. */
BYTE *EtcAllocFrame(void);
void EtcFreeFrame(BYTE *frame);
void EtcSetFrameSize(DWORD pageSize);
DWORD EtcRegionFrames(void);

/* cache_lines.cpp: the record at offset within page, or NULL when its head
   and capacity would not lie inside the page after the page head. */
TMPCACHE_LINEHEAD *EtcRecordIn(BYTE *page, DWORD offset);

#endif
