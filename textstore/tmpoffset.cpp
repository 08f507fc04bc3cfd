/* The line-number index: sorted entries tying line numbers to the cache
   offsets of their records, in one reservation committed an entry at a time
   and never given back. Kept in step with appended, inserted and deleted
   lines; the remembered line-to-offset lookup follows the same changes.
   Writes TMPOFFSET_MNG and APPDATA.lastLookup*; reads records only through
   QLNTetc. No window calls here but the commit failure box. */
#include <string.h>
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"

static const char kCommitFailed[] =
    "テンポラリオフセット配列の再コミットに失敗しました。\nバグの可能性が大きいです。\nResizeTmpOffset関数 (file = le_memory)";
#define QN_DEBUG_CAPTION "Quillnotedebug"

static TMPOFFSET *Entries(void)
{
    return TmpOffsetMng.array;
}

/* Commits entry index (the system page it lies in). */
static int CommitEntry(DWORD index)
{
    if (index >= QN_TMPOFFSET_RESERVE)
        return 0;
    return VirtualAlloc(&Entries()[index], sizeof(TMPOFFSET), MEM_COMMIT, PAGE_READWRITE) != NULL;
}

int CreateTmpOffsetArray(void)
{
    TmpOffsetMng.array = (TMPOFFSET *)VirtualAlloc(NULL, QN_TMPOFFSET_RESERVE * sizeof(TMPOFFSET), MEM_RESERVE,
                                                   PAGE_READWRITE);
    TmpOffsetMng.count = TmpOffsetMng.commitCount = 0;
    if (!TmpOffsetMng.array)
        return 0;
    if (!CommitEntry(0)) {
        DestroyTmpOffsetArray();
        return 0;
    }
    memset(&Entries()[0], 0, sizeof(TMPOFFSET));
    TmpOffsetMng.commitCount = 1;
    return 1;
}

int DestroyTmpOffsetArray(void)
{
    int ok = 1;
    if (TmpOffsetMng.array)
        ok = VirtualFree(TmpOffsetMng.array, 0, MEM_RELEASE) != 0;
    TmpOffsetMng.array = NULL;
    TmpOffsetMng.count = TmpOffsetMng.commitCount = 0;
    return ok;
}

int ResizeTmpOffset(int n)
{
    if (n < 0) {
        DWORD drop = (DWORD)-n > TmpOffsetMng.count ? TmpOffsetMng.count : (DWORD)-n;
        TmpOffsetMng.count -= drop;
        TmpOffsetMng.commitCount -= drop;
        return 1;
    }
    for (int k = 0; k < n; k++) {
        if (!CommitEntry(TmpOffsetMng.commitCount + (DWORD)k)) {
            ShowMessageBox(kCommitFailed, QN_DEBUG_CAPTION, MB_TOPMOST | MB_ICONERROR);
            return 0;
        }
    }
    TmpOffsetMng.count += (DWORD)n;
    TmpOffsetMng.commitCount += (DWORD)n;
    return 1;
}

static void ForgetLastLookup(void)
{
    AppData.lastLookupLine = AppData.lastLookupOffset = 0;
}

int EmptyTmpOffset(void)
{
    ResizeTmpOffset(-(int)TmpOffsetMng.count);
    if (Entries())
        memset(&Entries()[0], 0, sizeof(TMPOFFSET));
    ForgetLastLookup();
    return 1;
}

/* Opens a place at index pos (0..count): the entries from pos on, the end
   entry included, move up one. NULL after the box when it cannot be committed. */
static TMPOFFSET *OpenEntryAt(DWORD pos)
{
    if (!ResizeTmpOffset(1))
        return NULL;
    memmove(&Entries()[pos + 1], &Entries()[pos], (TmpOffsetMng.count - pos) * sizeof(TMPOFFSET));
    return &Entries()[pos];
}

static void RemoveEntryAt(DWORD pos)
{
    memmove(&Entries()[pos], &Entries()[pos + 1], (TmpOffsetMng.count - pos) * sizeof(TMPOFFSET));
    ResizeTmpOffset(-1);
}

static void SetEntry(TMPOFFSET *e, DWORD line, DWORD offset, BYTE surroundValid)
{
    memset(e, 0, sizeof(*e));
    e->lineNo = line;
    e->cacheOffset = offset;
    e->surroundValid = surroundValid;
}

static void RenumberEntriesFrom(DWORD pos, int delta)
{
    for (DWORD i = pos; i < TmpOffsetMng.count; i++)
        Entries()[i].lineNo += (DWORD)delta;
}

int AppendTmpOffset(DWORD line, DWORD offset)
{
    if (line % QN_TMPOFFSET_READ_STEP != 1)
        return 1;
    TMPOFFSET *e = OpenEntryAt(TmpOffsetMng.count);
    if (!e)
        return 0;
    SetEntry(e, line, offset, line == 1);
    return 1;
}

int InsertLineTmpOffset(DWORD line, DWORD offset)
{
    ForgetLastLookup();
    int last;
    TMPOFFSET *e = SearchOffsetArrArea(line, &last);
    if (!e)
        return 1;
    if (e->lineNo == line)
        CoordinationOffset(e->cacheOffset, offset);
    DWORD pos = (DWORD)(e - Entries());
    DWORD gap;
    if (!last) {
        RenumberEntriesFrom(pos + 1, 1);
        gap = Entries()[pos + 1].lineNo - e->lineNo;
    } else {
        gap = AppData.lineCount - e->lineNo;
    }
    if (gap <= QN_TMPOFFSET_MAX_GAP)
        return 1;
    DWORD sample = GetTmpCacheOffset(e->cacheOffset, QN_TMPOFFSET_MIN_GAP);
    if (!sample)
        return 1;
    DWORD sampleLine = e->lineNo + QN_TMPOFFSET_MIN_GAP;
    TMPOFFSET *s = OpenEntryAt(pos + 1);
    if (!s)
        return 0;
    SetEntry(s, sampleLine, sample, 0);
    return 1;
}

/* A sample entry too close to its neighbours goes; marked entries stay. */
static void ThinEntryAt(DWORD pos)
{
    if (pos == 0 || pos + 1 >= TmpOffsetMng.count)
        return;
    const TMPOFFSET *c = &Entries()[pos];
    if (c->bookmarkNo || c->areaSelNo)
        return;
    DWORD prev = Entries()[pos - 1].lineNo, next = Entries()[pos + 1].lineNo;
    if ((next - c->lineNo < QN_TMPOFFSET_MIN_GAP || c->lineNo - prev < QN_TMPOFFSET_MIN_GAP) &&
        next - prev < QN_TMPOFFSET_MAX_GAP)
        RemoveEntryAt(pos);
}

/* Line 1 is removed: its entry takes line 2's record and the marks of an
   entry of line 2, which then goes. Returns 1 when an entry was removed. */
static int TakeOverSecondLine(TMPOFFSET *first, DWORD offset)
{
    first->cacheOffset = GetTmpCacheOffset(offset, 1);
    /* the bookmark is announced deleted to the information window (SendDeleteMarkJump)
       and the range-set line leaves the function list before their numbers go */
    first->bookmarkNo = 0;
    first->areaSelNo = 0;
    if (TmpOffsetMng.count < 2 || Entries()[1].lineNo != 2)
        return 0;
    first->bookmarkNo = Entries()[1].bookmarkNo;
    first->areaSelNo = Entries()[1].areaSelNo;
    RemoveEntryAt(1);
    return 1;
}

int DeleteLineTmpOffset(DWORD line, DWORD offset)
{
    ForgetLastLookup();
    TMPOFFSET *e = SearchOffsetArrArea(line, NULL);
    if (!e)
        return 1;
    DWORD pos = (DWORD)(e - Entries());
    if (line == 1 && e->lineNo == 1) {
        int removed = TakeOverSecondLine(e, offset);
        RenumberEntriesFrom(1, -1);
        if (!removed)
            ThinEntryAt(1);
        return 1;
    }
    if (e->lineNo == line) {
        /* as for line 1: the bookmark is announced deleted, the range-set line removed */
        RemoveEntryAt(pos);
        RenumberEntriesFrom(pos, -1);
        return 1;
    }
    RenumberEntriesFrom(pos + 1, -1);
    ThinEntryAt(e->lineNo == 1 ? pos + 1 : pos);  /* line 1's entry always stays */
    return 1;
}

TMPOFFSET *SearchTmpOffsetLine(DWORD line)
{
    DWORD count = TmpOffsetMng.count;
    TMPOFFSET *e = Entries();
    if (count == 0 || line < e[0].lineNo || line > e[count - 1].lineNo)
        return NULL;
    DWORD lo = 0, hi = count;
    while (lo < hi) {
        DWORD mid = lo + (hi - lo) / 2;
        if (e[mid].lineNo < line)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count && e[lo].lineNo == line ? &e[lo] : NULL;
}

DWORD SearchLineOffsetByIndex(DWORD line)
{
    int last = 1;
    const TMPOFFSET *e = SearchOffsetArrArea(line, &last);
    if (!e)
        return 0;
    /* the entry after the line when it is strictly nearer, walking back */
    if (!last && e[1].lineNo - line < line - e->lineNo)
        return GetTmpCacheOffset(e[1].cacheOffset, -(int)(e[1].lineNo - line));
    return GetTmpCacheOffset(e->cacheOffset, (int)(line - e->lineNo));
}

/* The window node of line, or NULL when neither window holds it. */
static LINEDATA_STRC *WindowNodeOfLine(DWORD line)
{
    DWORD span = AppData.lineCount < QN_LINE_WINDOW_SIZE ? AppData.lineCount : QN_LINE_WINDOW_SIZE;
    int panes = AppData.splitMode ? QN_PANE_COUNT : 1;
    for (int pane = 0; pane < panes; pane++) {
        const LINEDATA_STRC *first = MemData.lineWindow[pane][0];
        if (first && line >= first->lineNo && line - first->lineNo < span)
            return MemData.lineWindow[pane][line - first->lineNo];
    }
    return NULL;
}

DWORD GetLineTmpCacheOffset(DWORD line, LINEDATA_STRC **node)
{
    LINEDATA_STRC *loaded = WindowNodeOfLine(line);
    DWORD offset;
    long distance = (long)line - (long)AppData.lastLookupLine;
    if (loaded)
        offset = loaded->cacheOffset;
    else if (AppData.lastLookupOffset && distance > -QN_TMPOFFSET_MIN_GAP && distance < QN_TMPOFFSET_MIN_GAP)
        offset = distance ? GetTmpCacheOffset(AppData.lastLookupOffset, (int)distance) : AppData.lastLookupOffset;
    else if ((offset = SearchLineOffsetByIndex(line)) != 0)
        loaded = SearchLineDataInWindow(offset);
    if (node)
        *node = loaded;
    if (!offset) {
        ForgetLastLookup();
        return 0;
    }
    AppData.lastLookupLine = line;
    AppData.lastLookupOffset = offset;
    return offset;
}
