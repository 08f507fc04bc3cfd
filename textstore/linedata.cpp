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

LINEDATA_STRC *GetLastWindowNode(int pane)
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
    LINEDATA_STRC *first0 = MemData.lineWindow[0][0], *last0 = GetLastWindowNode(0);
    LINEDATA_STRC *first1 = MemData.lineWindow[1][0], *last1 = GetLastWindowNode(1);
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

/* A full window gives up its last node, or its first with fromStart: a
   node the other pane holds only loses this pane's bit, any other is
   written back and freed. The slots close up at once, so the window stays
   sound, one line shorter, should the split that wanted the room fail. */
static int GiveUpWindowEnd(int pane, int fromStart)
{
    LINEDATA_STRC **window = MemData.lineWindow[pane];
    LINEDATA_STRC *leaving = window[fromStart ? 0 : QN_LINE_WINDOW_SIZE - 1];
    if (AppData.splitMode && (leaving->flags & PaneBit(1 - pane)))
        leaving->flags &= (BYTE)~PaneBit(pane);
    else if (!ReleaseNode(leaving))
        return 0;
    if (fromStart)
        memmove(&window[0], &window[1], (QN_LINE_WINDOW_SIZE - 1) * sizeof(window[0]));
    window[QN_LINE_WINDOW_SIZE - 1] = NULL;
    return 1;
}

LINEDATA_STRC *MakeLineWindowRoom(int pane, LINEDATA_STRC *node, int keepDocumentEnd)
{
    LINEDATA_STRC **window = MemData.lineWindow[pane];
    LINEDATA_STRC *last = window[QN_LINE_WINDOW_SIZE - 1];
    int fromStart = last == node || (keepDocumentEnd && last && last->lineNo == AppData.lineCount && window[0] != node);
    if (last && !GiveUpWindowEnd(pane, fromStart))
        return NULL;
    /* the other window loses its last line when the new one lands inside it */
    LINEDATA_STRC **other = MemData.lineWindow[1 - pane];
    LINEDATA_STRC *otherLast = AppData.splitMode ? other[QN_LINE_WINDOW_SIZE - 1] : NULL;
    if (otherLast && other[0]->lineNo <= node->lineNo && node->lineNo < otherLast->lineNo &&
        !GiveUpWindowEnd(1 - pane, 0))
        return NULL;
    return window[0];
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

/* ---- Loading and moving windows ---- */

void InitLineData(LINEDATA_STRC *node, DWORD lineNo, WORD length, LINEDATA_STRC *prev, LINEDATA_STRC *next,
                  DWORD cacheOffset, WORD areaSelNo, int pane0, int pane1, int modified)
{
    node->lineNo = lineNo;
    node->length = length;
    node->prev = prev;
    node->next = next;
    node->cacheOffset = cacheOffset;
    node->areaSelNo = areaSelNo;
    node->flags = (BYTE)((pane0 ? LINEDATA_PANE0 : 0) | (pane1 ? LINEDATA_PANE1 : 0) | (modified ? LINEDATA_MODIFIED : 0));
}

/* The record at offset as the loading of pane sees it, or NULL when its page
   cannot be had or the record (head and text) would not lie inside it: the
   pages come from the work file and are not trusted. */
static const TMPCACHE_LINEHEAD *ReadPaneRecord(DWORD offset, int pane)
{
    if (!offset)
        return NULL;
    BYTE *page = GetTmpCachePage(0, offset, pane);
    if (!page)
        return NULL;
    DWORD size = SettingData.cachePageSize;
    DWORD at = offset - ((const TMPCACHE_PAGEHEAD *)page)->baseOffset;
    if (at < QN_PAGE_HEAD_SIZE || at >= size || size - at < QN_LINE_HEAD_SIZE)
        return NULL;
    const TMPCACHE_LINEHEAD *record = TmpCacheRecord(page, offset);
    if (record->length > QN_MAX_LINE_LENGTH || record->length > size - at - QN_LINE_HEAD_SIZE)
        return NULL;
    return record;
}

/* fill (or a new node) takes the record's line: text copied into a buffer
   of its class, no links, flags = flags plus the record's bits 5-7.
   Returns the node, or NULL after the box (a node allocated here is freed,
   fill is left alone). */
static LINEDATA_STRC *NodeFromRecord(const TMPCACHE_LINEHEAD *record, DWORD offset, DWORD lineNo, BYTE flags,
                                     LINEDATA_STRC *fill)
{
    BYTE *text = AllocLineStr(record->length);
    if (!text)
        return NULL;
    LINEDATA_STRC *node = fill ? fill : AllocLineData();
    if (!node) {
        FreeLineStr(text);
        return NULL;
    }
    memcpy(text, record + 1, record->length);
    InitLineData(node, lineNo, record->length, NULL, NULL, offset, record->areaSelNo, 0, 0, 0);
    node->str = text;
    node->flags = (BYTE)(flags | (record->flags & TMPLINE_NODEBITS));
    return node;
}

/* Links node to neighbour, which lies one step against the direction. */
static void AttachNode(LINEDATA_STRC *neighbour, LINEDATA_STRC *node, int step)
{
    if (step > 0)
        LinkNodes(neighbour, node);
    else
        LinkNodes(node, neighbour);
}

static DWORD OffsetListKey(DWORD i)
{
    return MargeData.offsetList[i].cacheOffset;
}

LINEDATA_STRC *SearchLineDataByOffset(DWORD offset)
{
    DWORD count = MargeData.offsetCount;
    if (!offset || count > QN_OFFSET_LIST_SIZE)
        return NULL;
    long at = FindSortedKey(count, offset, OffsetListKey);
    return at < 0 ? NULL : MargeData.offsetList[at].node;
}

LINEDATA_STRC *LoadLineDataList(int pane, DWORD line, LINEDATA_STRC *from, int step, int count, int neighbourGiven,
                                LINEDATA_STRC *neighbour)
{
    DWORD offset;
    if (from) {
        offset = GetTmpCacheOffset(from->cacheOffset, step);
        neighbour = from;
    } else {
        offset = SearchLineOffsetByIndex(line);
        if (!neighbourGiven)
            neighbour = offset ? SearchLineDataByOffset(GetTmpCacheOffset(offset, -step)) : NULL;
    }
    LINEDATA_STRC *first = NULL;
    for (int i = 0; i < count && offset; i++, line += (DWORD)step) {
        const TMPCACHE_LINEHEAD *record = ReadPaneRecord(offset, pane);
        if (!record)
            break;
        DWORD nextOffset = step > 0 ? record->nextOffset : record->prevOffset;
        LINEDATA_STRC *node = SearchLineDataByOffset(offset);
        if (node)
            node->flags |= PaneBit(pane);
        else if (!(node = NodeFromRecord(record, offset, line, PaneBit(pane), NULL)))
            break;
        if (neighbour)
            AttachNode(neighbour, node, step);
        if (!first)
            first = node;
        neighbour = node;
        offset = nextOffset;
    }
    /* a node the other pane holds right beyond the run joins it */
    LINEDATA_STRC *beyond = first ? SearchLineDataByOffset(offset) : NULL;
    if (beyond)
        AttachNode(neighbour, beyond, step);
    return step > 0 ? first : neighbour;
}

static LINEDATA_STRC *LoadNeighbourLine(LINEDATA_STRC *node, int direction, LINEDATA_STRC *fill)
{
    const TMPCACHE_LINEHEAD *record = ReadPaneRecord(node->cacheOffset, ActivePane);
    if (!record)
        return NULL;
    DWORD offset = direction < 0 ? record->prevOffset : record->nextOffset;
    if (!offset || !(record = ReadPaneRecord(offset, ActivePane)))
        return NULL;
    LINEDATA_STRC *loaded = NodeFromRecord(record, offset, node->lineNo + (direction < 0 ? -1 : 1), 0, fill);
    if (loaded)
        AttachNode(node, loaded, direction < 0 ? -1 : 1);
    return loaded;
}

LINEDATA_STRC *LoadNextLineData(LINEDATA_STRC *node, int direction, LINEDATA_STRC *fill)
{
    /* the append page stays in memory while the record is copied */
    DWORD pin = TpAllCacheMng.pinnedPage;
    TpAllCacheMng.pinnedPage = TpAllCacheMng.appendPage;
    LINEDATA_STRC *loaded = LoadNeighbourLine(node, direction, fill);
    TpAllCacheMng.pinnedPage = pin;
    return loaded;
}

/* The nodes of pane's window outside lines first..last leave it, walked
   from the window's far end towards the lines that stay so that a failed
   write-back leaves a linked run behind: a node the other pane holds only
   loses this pane's bit, any other is written back and freed. Returns 1, 0
   when a node could not be written back (it and those after it stay). */
static int ReleaseLeavingNodes(int pane, DWORD first, DWORD last, int downwards)
{
    LINEDATA_STRC **window = MemData.lineWindow[pane];
    BYTE otherBit = PaneBit(1 - pane);
    for (int i = 0; i < QN_LINE_WINDOW_SIZE; i++) {
        int slot = downwards ? i : QN_LINE_WINDOW_SIZE - 1 - i;
        LINEDATA_STRC *node = window[slot];
        if (!node || (node->lineNo >= first && node->lineNo <= last))
            continue;
        if (AppData.splitMode && (node->flags & otherBit))
            node->flags &= (BYTE)~PaneBit(pane);
        else if (!ReleaseNode(node))
            return 0;
        window[slot] = NULL;
    }
    return 1;
}

static LINEDATA_STRC *FirstSlotNode(int pane, int fromEnd)
{
    for (int i = 0; i < QN_LINE_WINDOW_SIZE; i++) {
        LINEDATA_STRC *node = MemData.lineWindow[pane][fromEnd ? QN_LINE_WINDOW_SIZE - 1 - i : i];
        if (node)
            return node;
    }
    return NULL;
}

/* The window refilled from its uppermost node and the offset list rebuilt. */
static void RefillLineWindow(int pane, LINEDATA_STRC *first)
{
    memset(MemData.lineWindow[pane], 0, sizeof(MemData.lineWindow[pane]));
    SetLineWindow(pane, first, 1);
    MakeOffsetList();
}

/* Loads the lines of first..last that the window lacks around the nodes
   that stayed in it. Returns the window's new first node. */
static LINEDATA_STRC *LoadMissingLines(int pane, DWORD first, DWORD last)
{
    LINEDATA_STRC *top = FirstSlotNode(pane, 0), *bottom = FirstSlotNode(pane, 1);
    if (!top)
        return LoadLineDataList(pane, first, NULL, 1, (int)(last - first + 1), 0, NULL);
    if (bottom->lineNo < last)
        LoadLineDataList(pane, bottom->lineNo + 1, bottom, 1, (int)(last - bottom->lineNo), 0, NULL);
    if (top->lineNo > first) {
        LINEDATA_STRC *loaded = LoadLineDataList(pane, top->lineNo - 1, top, -1, (int)(top->lineNo - first), 0, NULL);
        if (loaded)
            top = loaded;
    }
    return top;
}

int MoveLineWindow(int pane, DWORD firstLine)
{
    DWORD lines = AppData.lineCount;
    DWORD span = lines < QN_LINE_WINDOW_SIZE ? lines : QN_LINE_WINDOW_SIZE;
    /* a document that shrank to one window's worth is held whole again */
    DWORD maxFirst = lines - span + 1;
    if (firstLine > maxFirst)
        firstLine = maxFirst;
    if (firstLine < 1)
        firstLine = 1;
    const LINEDATA_STRC *oldFirst = MemData.lineWindow[pane][0];
    if (span == 0 || (oldFirst && oldFirst->lineNo == firstLine))
        return -1;
    DWORD lastLine = firstLine + span - 1;
    int downwards = !oldFirst || firstLine > oldFirst->lineNo;
    MakeOffsetList();
    if (!ReleaseLeavingNodes(pane, firstLine, lastLine, downwards)) {
        RefillLineWindow(pane, FirstSlotNode(pane, 0));
        return 0;
    }
    MakeOffsetList();
    RefillLineWindow(pane, LoadMissingLines(pane, firstLine, lastLine));
    GetTmpOffsetSurroundOfLine(firstLine);
    MargeTmpCachePageList();
    return 1;
}

int CopyLineWindowToSecond(void)
{
    if (!AppData.splitMode)
        return 1;
    if (!ReleaseSecondLineWindow())
        return 0;
    LINEDATA_STRC *node = MemData.lineWindow[0][0];
    for (int slot = 0; slot < QN_LINE_WINDOW_SIZE && node; slot++, node = node->next) {
        MemData.lineWindow[1][slot] = node;
        node->flags |= LINEDATA_PANE1;
    }
    MakeOffsetList();
    return 1;
}

static int HeldByPaneOneAlone(const LINEDATA_STRC *node)
{
    return node && (node->flags & (LINEDATA_PANE0 | LINEDATA_PANE1)) == LINEDATA_PANE1;
}

int ReleaseSecondLineWindow(void)
{
    LINEDATA_STRC **window = MemData.lineWindow[1];
    /* all of pane 1's own nodes are written back before any is freed: one
       that cannot be keeps the whole window, so no text is lost and no node
       is left allocated outside both windows */
    for (int slot = 0; slot < QN_LINE_WINDOW_SIZE; slot++) {
        if (HeldByPaneOneAlone(window[slot]) && !OverWriteOneLineToTmpCache(window[slot]))
            return 0;
    }
    for (int slot = 0; slot < QN_LINE_WINDOW_SIZE; slot++) {
        LINEDATA_STRC *node = window[slot];
        if (HeldByPaneOneAlone(node)) {
            FreeLineStr(node->str);
            FreeLineData(node);
        } else if (node) {
            node->flags &= (BYTE)~LINEDATA_PANE1;
        }
    }
    memset(window, 0, sizeof(MemData.lineWindow[1]));
    MakeOffsetList();
    return 1;
}

void ClearLineWindowFlags(void)
{
    int panes = AppData.splitMode ? QN_PANE_COUNT : 1;
    for (int pane = 0; pane < panes; pane++) {
        LINEDATA_STRC *node = MemData.lineWindow[pane][0];
        for (int n = 0; n < QN_LINE_WINDOW_SIZE && node; n++, node = node->next)
            node->flags &= (BYTE) ~(LINEDATA_PANE0 | LINEDATA_PANE1);
    }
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
