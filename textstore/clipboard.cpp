/* The clipboard side of COPY, CUT and PASTE: the active selection handed
   over as CF_TEXT with the frame as the clipboard's owner, and the
   clipboard's text read back bounded by its block. The clipboard is opened
   and closed within one call and never held across a message box. A cut
   records its deletion only once the clipboard holds the text; deleting it
   is the caller's. */
#include <string.h>
#include "select_local.h"
#include "shell.h"
#include "qn_testhooks.h"

static const char kClipboardNoMemory[] =
    "クリップボードにコピーするだけの十分なﾒﾓﾘが確保できませんでした。";

/* SetClipboardData, which the test build can make refuse. */
static HANDLE HandOverClipboardBlock(HGLOBAL block)
{
#ifdef QN_TEST_BUILD
    g_testHooks.clipboardSets++;
    if (g_testHooks.failClipboardSetAt == g_testHooks.clipboardSets) {
        g_testHooks.lastRefusedBlock = block;
        return NULL;
    }
#endif
    return SetClipboardData(CF_TEXT, block);
}

/* A block holding the selected text and its NUL, shareable; NULL when it
   cannot be had (*noMemory set) or the text cannot be read. */
static HGLOBAL MakeSelectTextBlock(int *noMemory)
{
    DWORD n = GetSelectStrSize(&DrawColor.select);
    HGLOBAL block = AllocSelectBlock((SIZE_T)n + 1);
    char *p = block ? (char *)GlobalLock(block) : NULL;
    *noMemory = p == NULL;
    if (p == NULL) {
        if (block)
            GlobalFree(block);
        return NULL;
    }
    int copied = CopySelectStr(&DrawColor.select, p, n + 1, 0);
    GlobalUnlock(block);
    if (!copied) {
        GlobalFree(block);
        return NULL;
    }
    HGLOBAL shared = GlobalReAlloc(block, 0, GMEM_MODIFY | GMEM_DDESHARE);
    return shared ? shared : block;
}

/* With the clipboard open: 1 when it took the block; otherwise the block is
   gone and the clipboard says nothing of the selection. */
static int HandSelectToClipboard(int *noMemory)
{
    HGLOBAL block = MakeSelectTextBlock(noMemory);
    if (block == NULL)
        return 0;
    if (!EmptyClipboard() || HandOverClipboardBlock(block) == NULL) {
        GlobalFree(block);
        return 0;
    }
    return 1;
}

int CopySelectToClipboard(int cut)
{
    int noMemory = 0;
    if (!CheckSelectActive(&DrawColor.select) || !OpenClipboard(AppData.hFrame))
        return 0;
    int handed = HandSelectToClipboard(&noMemory);
    CloseClipboard();
    if (noMemory)
        ShowMessageBox(kClipboardNoMemory, QN_CAPTION, MB_OK | MB_ICONERROR | MB_TOPMOST);
    if (handed && cut)
        EntryUndoSelectDelete();
    return handed;
}

/* Another process's block need not hold a NUL: the text ends at the first
   NUL or at the block's end, whichever comes first. Bytes other than NUL
   behind that NUL mean the text itself held one. */
static char *CopyBoundedText(const char *data, SIZE_T size, DWORD *length, int *heldNul)
{
    const char *nul = (const char *)memchr(data, 0, size);
    SIZE_T n = nul ? (SIZE_T)(nul - data) : size;
    for (SIZE_T i = n; nul != NULL && i < size && !*heldNul; i++)
        *heldNul = data[i] != 0;
    if (n > 0x7FFFFFFEu)
        return NULL;
    char *copy = (char *)HeapAlloc(GetProcessHeap(), 0, n + 1);
    if (copy == NULL)
        return NULL;
    memcpy(copy, data, n);
    copy[n] = 0;
    *length = (DWORD)n;
    return copy;
}

char *CopyClipboardText(DWORD *length, int *heldNul)
{
    char *copy = NULL;
    int held = 0;
    *length = 0;
    if (!OpenClipboard(AppData.hFrame))
        return NULL;
    HANDLE data = GetClipboardData(CF_TEXT);
    SIZE_T size = data ? GlobalSize(data) : 0;
    const char *p = size ? (const char *)GlobalLock(data) : NULL;
    if (p != NULL) {
        copy = CopyBoundedText(p, size, length, &held);
        GlobalUnlock(data);
    }
    CloseClipboard();
    if (heldNul)
        *heldNul = held;
    return copy;
}

void FreeClipboardText(char *text)
{
    if (text != NULL)
        HeapFree(GetProcessHeap(), 0, text);
}
