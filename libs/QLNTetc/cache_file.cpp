/* The work file behind the line cache: made on first need under a unique
   name in the user's temporary folder, opened for this process alone and
   deleted by the system when it is closed. A page's copy lies at file
   position baseOffset. Writes TMPFILE.hTmpFile and tmpFileOpen when it
   opens the file (the program's DestroyTmpFile closes it) and the slots'
   disk states; never shows a message. Page copies read back are checked
   before they are trusted. */
#include <string.h>
#include "etc_cache.h"

#define WORK_FILE_PREFIX   "QNC"
#define WORK_FILE_ATTEMPTS 4096   /* unique numbers tried before giving up */

static UINT s_nextUnique;

static int OpenWorkFile(void)
{
    TMPFILE *tf = g_etc.tmpFile;
    if (tf->tmpFileOpen)
        return 1;
    char folder[MAX_PATH];
    DWORD n = GetTempPathA(sizeof(folder), folder);
    if (n == 0 || n >= sizeof(folder))
        return 0;
    if (s_nextUnique == 0)
        s_nextUnique = GetCurrentProcessId() * 7919u + GetTickCount();
    for (int attempt = 0; attempt < WORK_FILE_ATTEMPTS; attempt++) {
        /* only the low 16 bits name the file; 0 would make the system create it */
        UINT unique = (s_nextUnique++) & 0xFFFF;
        if (unique == 0)
            continue;
        char name[MAX_PATH];
        if (!GetTempFileNameA(folder, WORK_FILE_PREFIX, unique, name))
            return 0;
        HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            tf->hTmpFile = h;
            tf->tmpFileOpen = 1;
            return 1;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return 0;
    }
    return 0;
}

void EtcForgetClosedFile(void)
{
    const TMPFILE *tf = g_etc.tmpFile;
    if (!g_cache.fileHandle || (tf->tmpFileOpen && tf->hTmpFile == g_cache.fileHandle))
        return;
    for (DWORD i = 0; i < g_cache.pageCount; i++) {
        TMPCACHE_SLOT *s = &g_cache.slots[i];
        if (!(s->state & SLOT_ON_DISK))
            continue;
        s->state &= ~SLOT_ON_DISK;
        if (!s->frame && !(s->state & SLOT_BLANK))
            s->state |= SLOT_LOST;
    }
    g_cache.fileHandle = NULL;
}

/* Moves one page between buf and its place in the work file. */
static int TransferPage(DWORD index, BYTE *buf, int write)
{
    HANDLE h = g_etc.tmpFile->hTmpFile;
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)index * g_cache.pageSize;
    if (!SetFilePointerEx(h, pos, NULL, FILE_BEGIN))
        return 0;
    DWORD done = 0;
    BOOL ok = write ? WriteFile(h, buf, g_cache.pageSize, &done, NULL)
                    : ReadFile(h, buf, g_cache.pageSize, &done, NULL);
    return ok && done == g_cache.pageSize;
}

int EtcWritePage(DWORD index, BYTE *frame)
{
    EtcForgetClosedFile();
    if (!OpenWorkFile())
        return 0;
    g_cache.fileHandle = g_etc.tmpFile->hTmpFile;
    TMPCACHE_PAGEHEAD *head = PageHead(frame);
    BYTE flags = head->flags;
    head->flags &= ~TMPPAGE_CHANGED;  /* the copy is what a clean page looks like */
    if (!TransferPage(index, frame, 1)) {
        head->flags = flags;
        return 0;
    }
    g_cache.slots[index].state |= SLOT_ON_DISK;
    g_cache.pagesWritten++;
    return 1;
}

/* A page copy read from the file is only taken when its head is that of
   page index and its accounting lies inside the page. */
static int IsSoundPageHead(DWORD index, const TMPCACHE_PAGEHEAD *head)
{
    DWORD size = g_cache.pageSize;
    DWORD base = index * size;
    return head->baseOffset == base && head->freeSize <= size - QN_PAGE_HEAD_SIZE &&
           head->appendOffset >= base + QN_PAGE_HEAD_SIZE && head->appendOffset - base <= size;
}

int EtcReadPage(DWORD index, BYTE *frame)
{
    EtcForgetClosedFile();
    if (!(g_cache.slots[index].state & SLOT_ON_DISK) || !TransferPage(index, frame, 0) ||
        !IsSoundPageHead(index, PageHead(frame)))
        return 0;
    g_cache.pagesRead++;
    return 1;
}

int VerifyTmpCacheCleanPages(void)
{
    if (!g_cache.ready)
        return 0;
    EtcForgetClosedFile();
    BYTE *copy = NULL;
    int differing = 0;
    for (DWORD i = 0; i < g_cache.pageCount; i++) {
        const TMPCACHE_SLOT *s = &g_cache.slots[i];
        if (!s->frame || !(s->state & SLOT_ON_DISK) || (PageHead(s->frame)->flags & TMPPAGE_CHANGED))
            continue;
        if (!copy && !(copy = (BYTE *)VirtualAlloc(NULL, g_cache.pageSize, MEM_COMMIT, PAGE_READWRITE)))
            return -1;
        if (!TransferPage(i, copy, 0)) {
            differing = -1;
            break;
        }
        differing += memcmp(copy, s->frame, g_cache.pageSize) != 0;
    }
    if (copy)
        VirtualFree(copy, 0, MEM_RELEASE);
    return differing;
}
