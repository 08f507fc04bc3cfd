/* Line nodes and the two pane windows: the private heaps of nodes and
   texts, the texts' size classes, renumbering, filling a window and
   releasing nodes (each written back into its cache record first). Writes
   MEMDATA's windows and heaps, APPDATA.lineNodeCount and the nodes; reads
   records only through QLNTetc. No window or GDI calls here. */
#include <stdlib.h>
#include <string.h>
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"
#include "view.h"

static const char kHeapCreateFailed[] = "ヒープの確保に失敗しました。";
static const char kAllocFailed[] = "メモリアロケートに失敗しました。";
static const char kTextFreeFailed[] = "メモリ解放に失敗しました";
static const char kNodeFreeFailed[] = "メモリの解放に失敗しました";
static const char kHeapDestroyFailed[] = "ヒープ領域の解放に失敗しました。";

static void ShowNodeError(const char *text)
{
    ShowMessageBox(text, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
}

static BYTE PaneBit(int pane)
{
    return pane ? LINEDATA_PANE1 : LINEDATA_PANE0;
}

/* ---- Texts ---- */

int GetLineStrSizeClass(int length)
{
    static const struct { int below; int size; } kClasses[] = {
        {128, 128}, {512, 512}, {1024, 1024}, {2048, 2048}, {8192, 8192}, {QN_MAX_LINE_LENGTH + 1, QN_MAX_LINE_LENGTH},
    };
    for (const auto &c : kClasses) {
        if (length < c.below)
            return c.size;
    }
    return QN_LINE_TEXT_CLASS_MAX;
}

BYTE *AllocLineStr(int length)
{
    BYTE *buffer = NULL;
    if (length >= 0 && length <= QN_LINE_TEXT_CLASS_MAX)
        buffer = (BYTE *)HeapAlloc(MemData.hLineStrHeap, HEAP_ZERO_MEMORY, (SIZE_T)GetLineStrSizeClass(length));
    if (!buffer)
        ShowNodeError(kAllocFailed);
    return buffer;
}

int FreeLineStr(BYTE *buffer)
{
    if (!buffer)
        return 1;
    buffer[0] = 0;
    if (HeapFree(MemData.hLineStrHeap, 0, buffer))
        return 1;
    ShowNodeError(kTextFreeFailed);
    return 0;
}

/* ---- Nodes ---- */

LINEDATA_STRC *AllocLineData(void)
{
    LINEDATA_STRC *node = (LINEDATA_STRC *)HeapAlloc(MemData.hLineDataHeap, 0, sizeof(LINEDATA_STRC));
    if (!node) {
        ShowNodeError(kAllocFailed);
        return NULL;
    }
    AppData.lineNodeCount++;
    return node;
}

int FreeLineData(LINEDATA_STRC *node)
{
    if (node->prev && node->prev->next == node)
        node->prev->next = NULL;
    if (node->next && node->next->prev == node)
        node->next->prev = NULL;
    if (!HeapFree(MemData.hLineDataHeap, 0, node)) {
        ShowNodeError(kNodeFreeFailed);
        return 0;
    }
    AppData.lineNodeCount--;
    return 1;
}

/* Writes a leaving node back into its record and frees it with its text. */
static int ReleaseNode(LINEDATA_STRC *node)
{
    if (!OverWriteOneLineToTmpCache(node))
        return 0;
    FreeLineStr(node->str);
    FreeLineData(node);
    return 1;
}

int AddLineDataNo(LINEDATA_STRC *node, int delta)
{
    const LINEDATA_STRC *otherFirst = AppData.splitMode ? MemData.lineWindow[1 - ActivePane][0] : NULL;
    int passed = 0;
    for (; node; node = node->next) {
        node->lineNo += delta;
        if (node == otherFirst)
            passed = 1;
    }
    return passed;
}

/* ---- Windows ---- */

static LINEDATA_STRC *LastWindowNode(int pane)
{
    for (int slot = QN_LINE_WINDOW_SIZE - 1; slot >= 0; slot--) {
        if (MemData.lineWindow[pane][slot])
            return MemData.lineWindow[pane][slot];
    }
    return NULL;
}

static void LinkNodes(LINEDATA_STRC *upper, LINEDATA_STRC *lower)
{
    upper->next = lower;
    lower->prev = upper;
}

/* In split view the windows' ends are linked where they meet and cut where
   the neighbour line is not loaded. */
static void RelinkWindowEnds(void)
{
    LINEDATA_STRC *first0 = MemData.lineWindow[0][0], *last0 = LastWindowNode(0);
    LINEDATA_STRC *first1 = MemData.lineWindow[1][0], *last1 = LastWindowNode(1);
    if (!first0 || !first1)
        return;
    if (first0->lineNo == last1->lineNo + 1) {
        LinkNodes(last1, first0);
    } else if (first0->lineNo < first1->lineNo || first0->lineNo > last1->lineNo) {
        first0->prev = NULL;
        last1->next = NULL;
    }
    if (last0->lineNo + 1 == first1->lineNo) {
        LinkNodes(last0, first1);
    } else if (last0->lineNo < first1->lineNo || last0->lineNo > last1->lineNo) {
        last0->next = NULL;
        first1->prev = NULL;
    }
}

void SetLineWindow(int pane, LINEDATA_STRC *first, int relink)
{
    LINEDATA_STRC *node = first;
    for (int slot = 0; slot < QN_LINE_WINDOW_SIZE; slot++) {
        MemData.lineWindow[pane][slot] = node;
        if (node) {
            node->flags |= PaneBit(pane);
            node = node->next;
        }
    }
    if (relink && AppData.splitMode && AppData.lineCount >= QN_LINE_WINDOW_SIZE)
        RelinkWindowEnds();
}

LINEDATA_STRC *SearchLineDataInWindow(DWORD offset)
{
    int panes = AppData.splitMode ? QN_PANE_COUNT : 1;
    int slots = AppData.lineCount < QN_LINE_WINDOW_SIZE ? (int)AppData.lineCount : QN_LINE_WINDOW_SIZE;
    for (int pane = 0; pane < panes; pane++) {
        for (int slot = 0; slot < slots; slot++) {
            LINEDATA_STRC *node = MemData.lineWindow[pane][slot];
            if (node && node->cacheOffset == offset)
                return node;
        }
    }
    return NULL;
}

LINEDATA_STRC *MakeLineWindowRoom(int pane, LINEDATA_STRC *node)
{
    LINEDATA_STRC *first = MemData.lineWindow[pane][0];
    LINEDATA_STRC *last = MemData.lineWindow[pane][QN_LINE_WINDOW_SIZE - 1];
    if (AppData.lineCount < QN_LINE_WINDOW_SIZE || !last)
        return first;
    LINEDATA_STRC *leaving = last == node ? first : last;
    LINEDATA_STRC *newFirst = leaving == first ? first->next : first;
    BYTE otherBit = PaneBit(1 - pane);
    if (AppData.splitMode && (leaving->flags & otherBit))
        leaving->flags &= ~PaneBit(pane);
    else if (!ReleaseNode(leaving))
        return NULL;
    return newFirst;
}

static int CompareNodePointers(const void *a, const void *b)
{
    UINT_PTR x = (UINT_PTR) * (LINEDATA_STRC *const *)a, y = (UINT_PTR) * (LINEDATA_STRC *const *)b;
    return x < y ? -1 : x > y;
}

int FreeAllLineData(void)
{
    LINEDATA_STRC *nodes[QN_OFFSET_LIST_SIZE];
    int count = 0;
    int panes = AppData.splitMode ? QN_PANE_COUNT : 1;
    for (int pane = 0; pane < panes; pane++) {
        for (int slot = 0; slot < QN_LINE_WINDOW_SIZE; slot++) {
            if (MemData.lineWindow[pane][slot])
                nodes[count++] = MemData.lineWindow[pane][slot];
        }
    }
    /* a node held by both windows is released once */
    qsort(nodes, (size_t)count, sizeof(nodes[0]), CompareNodePointers);
    int ok = 1;
    for (int i = 0; i < count; i++) {
        if (i > 0 && nodes[i] == nodes[i - 1])
            continue;
        if (!OverWriteOneLineToTmpCache(nodes[i]))
            ok = 0;
        FreeLineStr(nodes[i]->str);
        FreeLineData(nodes[i]);
    }
    memset(MemData.lineWindow, 0, sizeof(MemData.lineWindow));
    AppData.lineNodeCount = 0;
    return ok;
}

/* ---- Heaps ---- */

static SIZE_T WholePages(SIZE_T bytes)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return (bytes / info.dwPageSize + 1) * info.dwPageSize;
}

int CreateLineDataHeap(void)
{
    MemData.hLineDataHeap = HeapCreate(0, WholePages(QN_LINE_NODE_HEAP_SIZE), 0);
    if (!MemData.hLineDataHeap) {
        ShowNodeError(kHeapCreateFailed);
        return 0;
    }
    memset(MemData.lineWindow, 0, sizeof(MemData.lineWindow));
    AppData.lineNodeCount = 0;
    return 1;
}

static int DestroyHeap(HANDLE *heap)
{
    if (!*heap)
        return 1;
    int ok = HeapDestroy(*heap) != 0;
    *heap = NULL;
    return ok;
}

int CreateLineStrHeap(void)
{
    MemData.hLineStrHeap = HeapCreate(0, WholePages(QN_LINE_TEXT_HEAP_SIZE), 0);
    if (!MemData.hLineStrHeap) {
        ShowNodeError(kHeapCreateFailed);
        return 0;
    }
    LINEDATA_STRC *node = CreateFirstLineData();
    if (!node) {
        DestroyHeap(&MemData.hLineDataHeap);
        return 0;
    }
    MemData.lineWindow[0][0] = node;
    /* the panes' caret line (g_curLine) starts on this node */
    return 1;
}

int DestroyLineDataHeap(void)
{
    int ok = DestroyHeap(&MemData.hLineDataHeap);
    if (!DestroyHeap(&MemData.hLineStrHeap))
        ok = 0;
    if (!ok)
        ShowNodeError(kHeapDestroyFailed);
    memset(MemData.lineWindow, 0, sizeof(MemData.lineWindow));
    AppData.lineNodeCount = 0;
    return ok;
}
