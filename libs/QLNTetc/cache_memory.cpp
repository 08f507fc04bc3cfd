/* The memory that the line cache's page frames come from: one region of
   the default memory budget, reserved once for the whole run, in which
   frames are committed and decommitted as pages come and go. A long
   session then never scatters its pages over a 32-bit address space that
   other allocations fragment. Frames the region cannot give (before it is
   made, or beyond it with a larger budget) are allocations of their own.
   Writes only its own state; never shows a message. */
#include <string.h>
#include "etc_cache.h"

#define FRAME_BITS      32
#define MAX_FRAMES      (QN_CACHE_MEMORY_BYTES / QN_MIN_PAGE_SIZE)
static_assert(MAX_FRAMES % FRAME_BITS == 0, "the frames' bits fill whole words");

typedef struct TMPHDMEM {
    BYTE *base;                                /* the reserved region, NULL when there is none */
    DWORD frameSize;                           /* bytes of a frame: the cache's page size */
    DWORD frames;                              /* frames the region holds at that size */
    DWORD used;                                /* frames committed now */
    DWORD usedBits[MAX_FRAMES / FRAME_BITS];   /* bit i: frame i is committed */
} TMPHDMEM;

static TMPHDMEM g_hdMem;

static int IsRegionFrame(const BYTE *frame, DWORD *index)
{
    if (!g_hdMem.base || frame < g_hdMem.base || frame >= g_hdMem.base + QN_CACHE_MEMORY_BYTES)
        return 0;
    *index = (DWORD)(frame - g_hdMem.base) / g_hdMem.frameSize;
    return 1;
}

void EtcSetFrameSize(DWORD pageSize)
{
    if (g_hdMem.used)
        return;  /* only an empty cache changes its page size */
    g_hdMem.frameSize = pageSize;
    g_hdMem.frames = QN_CACHE_MEMORY_BYTES / pageSize;
}

/* The first frame of the region not committed, or MAX_FRAMES. */
static DWORD FindFreeFrame(void)
{
    for (DWORD word = 0; word * FRAME_BITS < g_hdMem.frames; word++) {
        DWORD bits = g_hdMem.usedBits[word];
        if (bits == 0xFFFFFFFFu)
            continue;
        DWORD bit = 0;
        while (bits & (1u << bit))
            bit++;
        DWORD index = word * FRAME_BITS + bit;
        return index < g_hdMem.frames ? index : MAX_FRAMES;
    }
    return MAX_FRAMES;
}

BYTE *EtcAllocFrame(void)
{
    DWORD size = g_cache.pageSize;
    DWORD index = g_hdMem.base && g_hdMem.frameSize == size ? FindFreeFrame() : MAX_FRAMES;
    if (index < MAX_FRAMES) {
        BYTE *frame = (BYTE *)VirtualAlloc(g_hdMem.base + index * size, size, MEM_COMMIT, PAGE_READWRITE);
        if (frame) {
            g_hdMem.usedBits[index / FRAME_BITS] |= 1u << (index % FRAME_BITS);
            g_hdMem.used++;
            return frame;
        }
    }
    return (BYTE *)VirtualAlloc(NULL, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void EtcFreeFrame(BYTE *frame)
{
    DWORD index;
    if (!frame)
        return;
    if (!IsRegionFrame(frame, &index)) {
        VirtualFree(frame, 0, MEM_RELEASE);
        return;
    }
    VirtualFree(frame, g_hdMem.frameSize, MEM_DECOMMIT);
    g_hdMem.usedBits[index / FRAME_BITS] &= ~(1u << (index % FRAME_BITS));
    g_hdMem.used--;
}

int CreateTmpHdMem(void)
{
    if (g_hdMem.base)
        return 1;
    BYTE *base = (BYTE *)VirtualAlloc(NULL, QN_CACHE_MEMORY_BYTES, MEM_RESERVE, PAGE_NOACCESS);
    if (!base)
        return 0;
    memset(&g_hdMem, 0, sizeof(g_hdMem));
    g_hdMem.base = base;
    EtcSetFrameSize(g_cache.pageSize ? g_cache.pageSize : QN_DEFAULT_PAGE_SIZE);
    return 1;
}

int DestroyTmpHdMem(void)
{
    if (!g_hdMem.base)
        return 1;
    if (g_hdMem.used)
        DeleteTmpCacheAll();
    int ok = VirtualFree(g_hdMem.base, 0, MEM_RELEASE) != 0;
    memset(&g_hdMem, 0, sizeof(g_hdMem));
    return ok;
}

DWORD EtcRegionFrames(void)
{
    return g_hdMem.used;
}
