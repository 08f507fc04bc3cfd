/* The line-number index: sorted entries tying line numbers to the cache
   offsets of their records, in one reservation committed a system page at
   a time as entries are added, and never given back. Kept in step with
   appended, inserted and deleted lines, a block of lines renumbering the
   entries behind it once; the remembered line-to-offset lookup follows the
   same changes.
   Writes TMPOFFSET_MNG and APPDATA.lastLookup*; reads records only through
   QLNTetc. No window calls here but the commit failure box. */
#include <string.h>
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"
#include "view.h"
#include "tmpoffset_local.h"

static const char kCommitFailed[] =
    "テンポラリオフセット配列の再コミットに失敗しました。\nバグの可能性が大きいです。\nResizeTmpOffset関数 (file = le_memory)";
#define QN_DEBUG_CAPTION "Quillnotedebug"

static TMPOFFSET *Entries(void)
{
    return TmpOffsetMng.array;
}

/* Bytes of the array from its start that are committed, in whole system
   pages. Entries given up stay committed, so a read that appends an entry
   every hundred lines asks the system only once per page. */
static size_t g_committedBytes;

/* Commits entry index (the system pages it lies in). */
static int CommitEntry(DWORD index)
{
    if (index >= QN_TMPOFFSET_RESERVE)
        return 0;
    size_t end = ((size_t)index + 1) * sizeof(TMPOFFSET);
    if (end <= g_committedBytes)
        return 1;
    BYTE *from = (BYTE *)Entries() + g_committedBytes;
    BYTE *to = (BYTE *)Entries() + end;
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualAlloc(from, (size_t)(to - from), MEM_COMMIT, PAGE_READWRITE) ||
        !VirtualQuery(to - 1, &info, sizeof(info)))
        return 0;
    g_committedBytes = (size_t)((BYTE *)info.BaseAddress + info.RegionSize - (BYTE *)Entries());
    return 1;
}

int CreateTmpOffsetArray(void)
{
    TmpOffsetMng.array = (TMPOFFSET *)VirtualAlloc(NULL, QN_TMPOFFSET_RESERVE * sizeof(TMPOFFSET), MEM_RESERVE,
                                                   PAGE_READWRITE);
    TmpOffsetMng.count = TmpOffsetMng.commitCount = 0;
    g_committedBytes = 0;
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
    g_committedBytes = 0;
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

static TMPOFFSET_BLOCK g_block;

static void ForgetLastLookup(void)
{
    AppData.lastLookupLine = AppData.lastLookupOffset = 0;
}

int EmptyTmpOffset(void)
{
    g_block.shift = 0;
    ResizeTmpOffset(-(int)TmpOffsetMng.count);
    if (Entries())
        memset(&Entries()[0], 0, sizeof(TMPOFFSET));
    ForgetLastLookup();
    return 1;
}

/* The real line number of entry index i (0..count - 1). */
static DWORD EntryLine(DWORD i)
{
    DWORD line = Entries()[i].lineNo;
    return g_block.shift && i >= g_block.pos && i < TmpOffsetMng.count ? line + (DWORD)g_block.shift : line;
}

/* Entries up to index i (inclusive) get their pending lines, one by one, so
   that an edit reaching the deferred entries pays only for those it reaches. */
static void MakeExactThrough(DWORD i)
{
    for (; g_block.shift && g_block.pos <= i && g_block.pos < TmpOffsetMng.count; g_block.pos++)
        Entries()[g_block.pos].lineNo += (DWORD)g_block.shift;
    if (g_block.pos >= TmpOffsetMng.count)
        g_block.shift = 0;
}

void SettleTmpOffset(void)
{
    MakeExactThrough(TmpOffsetMng.count);
}

int BeginTmpOffsetBlock(void)
{
    SettleTmpOffset();
    g_block.open = 1;
    return 1;
}

int EndTmpOffsetBlock(void)
{
    SettleTmpOffset();
    g_block.open = 0;
    return 1;
}

TMPOFFSET *OpenEntryAt(DWORD pos)
{
    if (pos > g_block.pos)
        MakeExactThrough(pos - 1);
    if (!ResizeTmpOffset(1))
        return NULL;
    memmove(&Entries()[pos + 1], &Entries()[pos], (TmpOffsetMng.count - pos) * sizeof(TMPOFFSET));
    if (g_block.shift && pos <= g_block.pos)
        g_block.pos++;
    memset(&Entries()[pos], 0, sizeof(TMPOFFSET));
    return &Entries()[pos];
}

/* Entry pos leaves; the ones after it move down one place. */
static void RemoveEntryAt(DWORD pos)
{
    MakeExactThrough(pos);
    memmove(&Entries()[pos], &Entries()[pos + 1], (TmpOffsetMng.count - pos) * sizeof(TMPOFFSET));
    ResizeTmpOffset(-1);
    if (g_block.shift && pos < g_block.pos)
        g_block.pos--;
}

long FindEntryAtOrBefore(DWORD line, int *last)
{
    DWORD count = TmpOffsetMng.count;
    if (last)
        *last = 1;
    if (count == 0 || line < EntryLine(0))
        return -1;
    DWORD lo = 0, hi = count - 1;  /* the answer lies in [lo, hi] */
    while (lo < hi) {
        DWORD mid = hi - (hi - lo) / 2;
        if (EntryLine(mid) <= line)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (last)
        *last = lo == count - 1;
    MakeExactThrough(lo);
    return (long)lo;
}

static void SetEntry(TMPOFFSET *e, DWORD line, DWORD offset, BYTE surroundValid)
{
    memset(e, 0, sizeof(*e));
    e->lineNo = line;
    e->cacheOffset = offset;
    e->surroundValid = surroundValid;
}

/* Every entry from index pos on gets delta lines; inside a block the
   entries from the deferred ones on only get it added to the pending shift. */
static void RenumberEntriesFrom(DWORD pos, int delta)
{
    DWORD count = TmpOffsetMng.count;
    if (!g_block.open) {
        for (DWORD i = pos; i < count; i++)
            Entries()[i].lineNo += (DWORD)delta;
        return;
    }
    if (!g_block.shift)
        g_block.pos = pos;
    else if (pos > g_block.pos)
        MakeExactThrough(pos - 1);
    for (DWORD i = pos; i < g_block.pos && i < count; i++)
        Entries()[i].lineNo += (DWORD)delta;
    g_block.shift += delta;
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

/* A new line went in before the line whose own entry is at *pos: the entry
   takes the new record when it carries no mark. A marked entry stays with
   its line, now one further down, and the upkeep goes on from the entry
   above it; line 1 then gets a new entry of its own. Returns 1, 0 when
   that entry cannot be committed. */
static int PlaceEntryOfInsertedLine(DWORD *pos, int *last, DWORD offset)
{
    TMPOFFSET *e = &Entries()[*pos];
    if (!e->bookmarkNo && !e->areaSelNo) {
        e->cacheOffset = offset;
        return 1;
    }
    *last = 0;
    if (*pos > 0) {
        e->surroundValid = 0;  /* its line now starts after the new one */
        (*pos)--;
        return 1;
    }
    TMPOFFSET *first = OpenEntryAt(0);
    if (!first)
        return 0;
    SetEntry(first, 1, offset, 1);
    first[1].surroundValid = 0;
    return 1;
}

/* Before a line is inserted or deleted: the remembered lookup is forgotten
   and *pos is the entry at or before line, *last 1 when it is the last one.
   0 when no entry lies there, so nothing moves. */
static int FindEntryOfChangedLine(DWORD line, DWORD *pos, int *last)
{
    ForgetLastLookup();
    long found = FindEntryAtOrBefore(line, last);
    if (found < 0)
        return 0;
    *pos = (DWORD)found;
    return 1;
}

int InsertLineTmpOffset(DWORD line, DWORD offset)
{
    DWORD pos;
    int last;
    ClampSurroundCheckPoints(line);  /* every line from here on moves down */
    if (!FindEntryOfChangedLine(line, &pos, &last))
        return 1;
    TMPOFFSET *e = &Entries()[pos];
    if (e->lineNo == line && e->cacheOffset != offset && !PlaceEntryOfInsertedLine(&pos, &last, offset))
        return 0;
    e = &Entries()[pos];
    DWORD gap;
    if (!last) {
        RenumberEntriesFrom(pos + 1, 1);
        gap = EntryLine(pos + 1) - e->lineNo;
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
    MakeExactThrough(pos);
    const TMPOFFSET *c = &Entries()[pos];
    if (c->bookmarkNo || c->areaSelNo)
        return;
    DWORD prev = Entries()[pos - 1].lineNo, next = EntryLine(pos + 1);
    if ((next - c->lineNo < QN_TMPOFFSET_MIN_GAP || c->lineNo - prev < QN_TMPOFFSET_MIN_GAP) &&
        next - prev < QN_TMPOFFSET_MAX_GAP)
        RemoveEntryAt(pos);
}

/* The deleted line's own entry at pos (marks already dropped) either goes,
   when the next line has an entry of its own or there is no next line, or
   stays and names the next line's record: dropping it would open a gap of
   up to twice the spacing. Line 1's entry always stays and takes over the
   marks of line 2's entry, which then goes. Returns 1 when an entry went. */
static int PassEntryToNextLine(DWORD pos, DWORD line, DWORD offset, int last)
{
    TMPOFFSET *e = &Entries()[pos];
    int nextHasEntry = !last && EntryLine(pos + 1) == line + 1;
    DWORD next = GetTmpCacheOffset(offset, 1);
    if (pos > 0 && (nextHasEntry || !next)) {
        RemoveEntryAt(pos);
        return 1;
    }
    e->cacheOffset = next;
    if (pos > 0)
        e->surroundValid = 0;  /* the state at the start of another line */
    if (!nextHasEntry)
        return 0;
    MakeExactThrough(pos + 1);
    e->bookmarkNo = e[1].bookmarkNo;
    e->areaSelNo = e[1].areaSelNo;
    RemoveEntryAt(pos + 1);
    return 1;
}

int DeleteLineTmpOffset(DWORD line, DWORD offset)
{
    DWORD pos;
    int last;
    if (!FindEntryOfChangedLine(line, &pos, &last))
        return 1;
    int removed = 0;
    if (Entries()[pos].lineNo == line) {
        DropEntryMarks(&Entries()[pos]);
        removed = PassEntryToNextLine(pos, line, offset, last);
        if (removed && pos > 0) {
            RenumberEntriesFrom(pos, -1);
            return 1;
        }
    }
    RenumberEntriesFrom(pos + 1, -1);
    if (!removed)
        ThinEntryAt(pos == 0 ? 1 : pos);  /* line 1's entry always stays */
    return 1;
}

int ClearTmpOffsetSurroundFrom(DWORD line)
{
    ClampSurroundCheckPoints(line);
    SettleTmpOffset();
    long at = FindEntryAtOrBefore(line, NULL);
    DWORD from = at < 0 ? 0 : Entries()[at].lineNo == line ? (DWORD)at : (DWORD)at + 1;
    if (from == 0)
        from = 1;  /* the start of the file is always in state 0 */
    if (from >= TmpOffsetMng.count)
        return -1;
    for (DWORD i = from; i < TmpOffsetMng.count; i++)
        Entries()[i].surroundValid = 0;
    return 1;
}

long FindSortedKey(DWORD count, DWORD key, DWORD (*keyAt)(DWORD index))
{
    if (count == 0 || key < keyAt(0) || key > keyAt(count - 1))
        return -1;
    DWORD lo = 0, hi = count;
    while (lo < hi) {
        DWORD mid = lo + (hi - lo) / 2;
        if (keyAt(mid) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count && keyAt(lo) == key ? (long)lo : -1;
}

/* The stored line number, with no block shift pending. */
static DWORD SettledEntryLine(DWORD i)
{
    return Entries()[i].lineNo;
}

TMPOFFSET *SearchTmpOffsetLine(DWORD line)
{
    SettleTmpOffset();
    long at = FindSortedKey(TmpOffsetMng.count, line, SettledEntryLine);
    return at < 0 ? NULL : &Entries()[at];
}

DWORD SearchLineOffsetByIndex(DWORD line)
{
    int last = 1;
    SettleTmpOffset();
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

#ifdef QN_TEST_BUILD
#include <stdio.h>

static int IndexFault(char *why, int size, const char *what, DWORD i)
{
    const TMPOFFSET *e = &Entries()[i];
    int n = _snprintf(why, (size_t)size, "index entry %lu (line %lu, state %u valid %u, marks %u %u): %s", i,
                      e->lineNo, e->surround, e->surroundValid, e->bookmarkNo, e->areaSelNo, what);
    if (n < 0 || n >= size)
        why[size - 1] = 0;
    return 0;
}

int CheckTmpOffsetInvariants(char *why, int size)
{
    DWORD count = TmpOffsetMng.count;
    if (g_block.shift)
        return IndexFault(why, size, "a block's renumbering is still pending", g_block.pos);
    if (count && (Entries()[0].lineNo != 1 || !Entries()[0].surroundValid || Entries()[0].surround))
        return IndexFault(why, size, "line 1's entry must hold the valid state 0", 0);
    for (DWORD i = 0; i < count; i++) {
        DWORD next = i + 1 < count ? Entries()[i + 1].lineNo : AppData.lineCount;
        if (next - Entries()[i].lineNo > QN_TMPOFFSET_MAX_GAP)
            return IndexFault(why, size, "more than 100 lines to the next entry or the last line", i);
        if (Entries()[i].areaSelNo > QN_AREASEL_MAX)
            return IndexFault(why, size, "range-set number out of range", i);
    }
    return 1;
}
#endif
