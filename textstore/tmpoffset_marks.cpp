/* Bookmarks and range-set lines as the line-number index keeps them: every
   marked line has an index entry of its own line carrying its numbers, and
   a range-set number is also held by the line's node, or by its record
   when the line is not loaded, with the same value. Owns g_markJumpNo,
   g_areaSelName and APPDATA.areaSelCount's decrements; writes index entries,
   nodes' and records' range-set numbers. Only asks whether the information
   window can be reached and announces deleted bookmarks to it through
   messaging; no window calls but the boxes of a refused bookmark number. */
#include <string.h>
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"
#include "messaging.h"
#include "view.h"
#include "tmpoffset_local.h"

static const char kNoInfoWindow[] = "情報ウィンドウを正常に起動できませんでした。\nブックマーク機能を利用できません";
static const char kTooManyBookmarks[] =
    "ブックマーク行に設定できるのは１つのファイルにつき255行までです。ブックマーク行として設定できません。";

BYTE g_markJumpNo[2] = {1, 1};
HGLOBAL g_areaSelName[QN_AREASEL_MAX];

/* The information window keeps the bookmark list: it hears of the
   deletion, now or once it can be reached. */
static void AnnounceBookmarkDeleted(BYTE number)
{
    SendDeleteMarkJump(number);
}

/* The line at offset takes range-set number n in its node, or in its record
   when it is not loaded (the page is then marked changed). Returns 1/0. */
static int StoreAreaSelNo(DWORD offset, WORD n)
{
    LINEDATA_STRC *node = SearchLineDataInWindow(offset);
    if (node) {
        node->areaSelNo = n;
        node->flags |= LINEDATA_MODIFIED;
        return 1;
    }
    BYTE *page = offset ? GetTmpCachePage(1, offset, 0) : NULL;
    if (!page)
        return 0;
    DWORD at = offset - ((const TMPCACHE_PAGEHEAD *)page)->baseOffset;
    if (at < QN_PAGE_HEAD_SIZE || at >= SettingData.cachePageSize || SettingData.cachePageSize - at < QN_LINE_HEAD_SIZE)
        return 0;
    TmpCacheRecord(page, offset)->areaSelNo = n;
    ((TMPCACHE_PAGEHEAD *)page)->flags |= TMPPAGE_CHANGED;
    return 1;
}

/* The entry of exactly line, made when there is none (its state is then
   computed when it is first asked for); *offset gets the line's record.
   NULL when the line has no record or no entry can be committed. */
static TMPOFFSET *OwnEntryOfLine(DWORD line, DWORD *offset)
{
    *offset = SearchLineOffsetByIndex(line);
    long pos = *offset ? FindEntryAtOrBefore(line, NULL) : -1;
    if (pos < 0)
        return NULL;
    TMPOFFSET *e = &TmpOffsetMng.array[pos];
    if (e->lineNo == line) {
        if (e->cacheOffset != *offset)
            CoordinationOffset(e->cacheOffset, *offset);
        return e;
    }
    TMPOFFSET *added = OpenEntryAt((DWORD)pos + 1);
    if (!added)
        return NULL;
    added->lineNo = line;
    added->cacheOffset = *offset;
    return added;
}

int MoveMarksToNextLine(DWORD line)
{
    TMPOFFSET *from = SearchTmpOffsetLine(line);
    if (!from || (!from->bookmarkNo && !from->areaSelNo))
        return -1;
    /* the new line's entry is had first: the old line's stays where it is */
    DWORD offset;
    TMPOFFSET *to = OwnEntryOfLine(line + 1, &offset);
    if (!to || (from->areaSelNo && !StoreAreaSelNo(offset, from->areaSelNo)))
        return 0;
    to->bookmarkNo = from->bookmarkNo;
    to->areaSelNo = from->areaSelNo;
    from->bookmarkNo = 0;
    if (from->areaSelNo) {
        from->areaSelNo = 0;
        StoreAreaSelNo(from->cacheOffset, 0);
    }
    return 1;
}

/* The bookmark numbers in use. */
typedef struct BOOKMARKUSE {
    BYTE used[QN_BOOKMARK_MAX + 2];  /* used[n]: some line carries bookmark n */
    int  count;                      /* lines carrying a bookmark */
    int  smallest, largest;          /* 0 when none */
} BOOKMARKUSE;

static void CollectBookmarkNos(BOOKMARKUSE *u)
{
    memset(u, 0, sizeof(*u));
    for (DWORD i = 0; i < TmpOffsetMng.count; i++) {
        BYTE n = TmpOffsetMng.array[i].bookmarkNo;
        if (!n)
            continue;
        u->count++;
        u->used[n] = 1;
        u->smallest = u->smallest && u->smallest < n ? u->smallest : n;
        u->largest = u->largest > n ? u->largest : n;
    }
}

/* Below the smallest number in use, else in the first gap after it, else
   above the largest (0 after 255). */
static BYTE ChooseBookmarkNo(const BOOKMARKUSE *u)
{
    if (u->smallest >= 2)
        return (BYTE)(u->smallest - 1);
    int n = u->smallest + 1;
    while (n <= u->largest && u->used[n])
        n++;
    return (BYTE)n;
}

int GetNewBookmarkNo(void)
{
    if (!CanOpenInfoWinMailslot(AppData.projectNo)) {
        ShowMessageBox(kNoInfoWindow, QN_CAPTION, MB_TOPMOST | MB_ICONWARNING);
        return 0;
    }
    BOOKMARKUSE u;
    CollectBookmarkNos(&u);
    /* the next number is handed out at once unless a line already carries
       it (bookmarks put back from the file's state, or moved with a line) */
    BYTE next = g_markJumpNo[1];
    if ((next == 1 || next == 2) && !u.used[next]) {
        g_markJumpNo[0] = next;
        return 1;
    }
    g_markJumpNo[1] = (BYTE)(u.largest + 1);
    if (u.count == 0) {
        g_markJumpNo[0] = g_markJumpNo[1] = 1;
        return 1;
    }
    g_markJumpNo[0] = u.count >= QN_BOOKMARK_MAX ? 0 : ChooseBookmarkNo(&u);
    if (!g_markJumpNo[0]) {
        ShowMessageBox(kTooManyBookmarks, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    return 1;
}

int SetBookmarkTmpOffset(DWORD line, BYTE number)
{
    BYTE n = number ? number : g_markJumpNo[0];
    DWORD offset;
    TMPOFFSET *e = n ? OwnEntryOfLine(line, &offset) : NULL;
    if (!e)
        return 0;
    e->bookmarkNo = n;
    return 1;
}

int SetAreaSelTmpOffset(DWORD line, WORD number)
{
    DWORD offset;
    TMPOFFSET *e = number >= 1 && number <= QN_AREASEL_MAX ? OwnEntryOfLine(line, &offset) : NULL;
    if (!e || !StoreAreaSelNo(offset, number))
        return 0;
    e->areaSelNo = number;
    return 1;
}

/* The mark commands name the caret's line as line 0. */
static DWORD MarkedLine(DWORD line)
{
    return line ? line : (DWORD)g_paneCaret[ActivePane].line;
}

BYTE ClearBookmarkTmpOffset(DWORD line)
{
    TMPOFFSET *e = SearchTmpOffsetLine(MarkedLine(line));
    if (!e)
        return 0;
    BYTE old = e->bookmarkNo;
    e->bookmarkNo = 0;
    return old;
}

void FreeAreaSelName(WORD n)
{
    if (n < 1 || n > QN_AREASEL_MAX || !g_areaSelName[n - 1])
        return;
    GlobalFree(g_areaSelName[n - 1]);
    g_areaSelName[n - 1] = NULL;
}

/* The entry's range-set number, its name and the node's or record's copy go. */
static void ClearEntryAreaSel(TMPOFFSET *e)
{
    FreeAreaSelName(e->areaSelNo);
    e->areaSelNo = 0;
    StoreAreaSelNo(e->cacheOffset, 0);
}

int ClearAreaSelTmpOffset(DWORD line)
{
    TMPOFFSET *e = SearchTmpOffsetLine(MarkedLine(line));
    if (e && e->areaSelNo)
        ClearEntryAreaSel(e);
    return 1;
}

/* A range-set line leaves the document; the function combo and the range
   button follow APPDATA.areaSelCount when the toolbar is refreshed. */
static void RemoveAreaSelLine(TMPOFFSET *e)
{
    ClearEntryAreaSel(e);
    if (AppData.areaSelCount)
        AppData.areaSelCount--;
}

void DropEntryMarks(TMPOFFSET *e)
{
    if (e->bookmarkNo)
        AnnounceBookmarkDeleted(e->bookmarkNo);
    e->bookmarkNo = 0;
    if (e->areaSelNo)
        RemoveAreaSelLine(e);
}

int CheckAreaSelExist(void)
{
    for (DWORD i = 0; i < TmpOffsetMng.count; i++) {
        if (TmpOffsetMng.array[i].areaSelNo)
            return 1;
    }
    return 0;
}

int ClearAllAreaSel(void)
{
    SettleTmpOffset();
    for (DWORD i = 0; i < TmpOffsetMng.count; i++) {
        if (TmpOffsetMng.array[i].areaSelNo)
            RemoveAreaSelLine(&TmpOffsetMng.array[i]);
    }
    return 1;
}

TMPOFFSET *SearchBookmarkTmpOffset(DWORD firstLine, DWORD lastLine)
{
    SettleTmpOffset();
    long at = FindEntryAtOrBefore(firstLine, NULL);
    DWORD start = at < 0 ? 0 : TmpOffsetMng.array[at].lineNo == firstLine ? (DWORD)at : (DWORD)at + 1;
    for (DWORD i = start; i < TmpOffsetMng.count; i++) {
        TMPOFFSET *e = &TmpOffsetMng.array[i];
        if (i > start && e->lineNo > lastLine)
            return NULL;
        if (e->bookmarkNo)
            return e;
    }
    return NULL;
}

int DeleteAllBookmarkTmpOffset(void)
{
    SettleTmpOffset();
    TMPOFFSET *a = TmpOffsetMng.array;
    DWORD count = TmpOffsetMng.count, kept = 0;
    for (DWORD i = 0; i < count; i++) {
        /* a bookmark's own entry goes unless line 1's, a range-set line's,
           or a spacing entry that its neighbours now need */
        DWORD next = i + 1 < count ? a[i + 1].lineNo : AppData.lineCount;
        if (a[i].bookmarkNo && i > 0 && !a[i].areaSelNo && next - a[kept - 1].lineNo <= QN_TMPOFFSET_MAX_GAP)
            continue;
        a[kept] = a[i];
        a[kept++].bookmarkNo = 0;
    }
    memset(&a[kept], 0, sizeof(a[kept]));
    ResizeTmpOffset(-(int)(count - kept));
    return 1;
}
