/* The program's side of the line cache: appending records while a file is
   read, writing a record between two others, giving a line a record of
   another size, unlinking a line, the first page and first line of an
   empty document, the page lists' reset and the reset of the whole store.
   The pages themselves are QLNTetc's; this file writes records and the
   chain fields of TPALLCACHE_MNG through it and asks for new pages at one
   place only. No window calls here but the failure boxes. */
#include <string.h>
#include "textstore.h"
#include "undo.h"
#include "qlntetc.h"
#include "shell.h"
#include "view.h"
#include "qn_testhooks.h"

static const char kNoPageWhileReading[] =
    "新しいテンポラリキャッシュページの確保に失敗しました。\nメモリ＆ハードディスクの容量が不足しているようです。\n"
    "ハードディスクの空き領域が編集ファイルより十分大きくなるようにしてください。\n"
    "ファイルの読み込みを中止します。（CreateOneLineTmpCache関数)";
static const char kNoPageBetweenRecords[] =
    "新しいテンポラリキャッシュページの確保に失敗しました。\nメモリ＆ハードディスクの容量が不足しているようです。\n"
    "ハードディスクの空き領域が編集ファイルより十分大きくなるようにしてください。\n"
    "ファイルの読み込みを中止します。（CreateOneLineTmpCache3関数)";
static const char kNoFirstPage[] =
    "デフォルトメモリの確保に失敗しました。\n著しくパフォーマンスが低下する可能性がありますがこのまま続けることも可能です。\n"
    "どうしますか？（OK = 続行、CANCEL = 中止)";
static const char kTmpFileNotClosed[] = "テンポラリファイルの解放に失敗しました。\nDestroyTmpFile関数";

#define QN_LIST_END 0xFFFFFFFFu

static DWORD PageSize(void)
{
    return SettingData.cachePageSize;
}

static int HasAppendRoom(DWORD capacity)
{
    const TPALLCACHE_MNG *m = &TpAllCacheMng;
    return m->appendPagePtr && PageSize() - (m->appendOffset - m->appendPage) >= capacity + QN_LINE_HEAD_SIZE;
}

/* The program's one call site for new pages. */
static BYTE *RequestNewTmpCachePage(int kind)
{
#ifdef QN_TEST_BUILD
    g_testHooks.newPageRequests++;
    if (g_testHooks.failNewPageAt && g_testHooks.newPageRequests == g_testHooks.failNewPageAt)
        return NULL;
#endif
    AppData.newPageRequest = 1;
    BYTE *page = CreateNewTmpCachePage(kind);
    AppData.newPageRequest = 0;
    return page;
}

/* The next append page; the current one is retired only once the new one
   is had, so a failure leaves the store as it was. */
static int OpenNewAppendPage(const char *failure)
{
    BYTE *page = RequestNewTmpCachePage(2);
    if (!page) {
        ShowMessageBox(failure, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    return SetTmpCacheAppendPage(page);
}

static int IsLineLength(int length)
{
    return length >= 0 && length <= QN_MAX_LINE_LENGTH;
}

/* A read appends lines of a few dozen bytes by the million: copied here in
   eight-byte steps, as a library call for each would cost more than the
   copy itself. */
static inline void CopyLineBytes(BYTE *to, const BYTE *from, int length)
{
    for (; length >= 8; length -= 8, to += 8, from += 8)
        memcpy(to, from, 8);
    for (; length > 0; length--)
        *to++ = *from++;
}

int CreateOneLineTmpCache(const BYTE *text, int length, DWORD lineNo)
{
    TPALLCACHE_MNG *m = &TpAllCacheMng;
    if (!IsLineLength(length))
        return 0;
    WORD capacity = (WORD)GetLDataSpace(length);
    DWORD pin = m->pinnedPage;
    if (!HasAppendRoom(capacity)) {
        m->pinnedPage = m->appendPage;  /* the previous record's link is still to be written */
        if (!OpenNewAppendPage(kNoPageWhileReading)) {
            m->pinnedPage = pin;
            return 0;
        }
    }
    m->loadHead.nextOffset = 0;
    m->loadHead.prevOffset = m->loadPrevOffset;
    m->loadHead.length = (WORD)length;
    m->loadHead.capacity = capacity;
    m->loadHead.areaSelNo = 0;
    m->loadHead.flags = 0;
    m->loadHead.unused = 0;
    DWORD offset = m->appendOffset;
    BYTE *at = m->appendPagePtr + (offset - m->appendPage);
    memcpy(at, &m->loadHead, QN_LINE_HEAD_SIZE);
    CopyLineBytes(at + QN_LINE_HEAD_SIZE, text, length);
    m->appendFree -= capacity + QN_LINE_HEAD_SIZE;
    if (m->loadPrevRecord)
        m->loadPrevRecord->nextOffset = offset;
    else
        m->headOffset = offset;
    m->pinnedPage = pin;
    m->loadPrevRecord = (TMPCACHE_LINEHEAD *)at;
    m->tailOffset = m->loadPrevOffset = offset;
    m->appendOffset += capacity + QN_LINE_HEAD_SIZE;
    return AppendTmpOffset(lineNo, offset);
}

DWORD CreateOneLineTmpCache3(const BYTE *text, int length, BYTE flags, WORD areaSelNo,
                             DWORD prevOffset, DWORD nextOffset)
{
    TPALLCACHE_MNG *m = &TpAllCacheMng;
    if (length < -QN_MAX_LINE_LENGTH || length > QN_MAX_LINE_LENGTH)
        return 0;
    if ((prevOffset && !GetTmpCacheLine(prevOffset)) || (nextOffset && !GetTmpCacheLine(nextOffset)))
        return 0;
    DWORD pin = m->pinnedPage, pin2 = m->pinnedPage2;
    m->pinnedPage = prevOffset ? prevOffset : pin;
    m->pinnedPage2 = nextOffset ? nextOffset : pin2;
    DWORD offset = 0;
    if (HasAppendRoom((DWORD)GetLDataSpace(length < 0 ? -length : length)) || OpenNewAppendPage(kNoPageBetweenRecords))
        offset = WriteOneLineTmpCache(text, length, flags, areaSelNo, prevOffset, nextOffset);
    m->pinnedPage = pin;
    m->pinnedPage2 = pin2;
    return offset;
}

DWORD ResizeOneLineTmpCache(DWORD offset, const BYTE *text, int length)
{
    const TMPCACHE_LINEHEAD *record = GetTmpCacheLine(offset);
    if (!record || (record->flags & TMPLINE_DEAD))
        return 0;
    DWORD created = CreateOneLineTmpCache3(text, length, record->flags & ~TMPLINE_DEAD, record->areaSelNo,
                                           record->prevOffset, record->nextOffset);
    if (!created)
        return 0;
    FreeOneLineTmpCache(offset);
    CoordinationOffset(offset, created);
    return created;
}

int DeleteOneLineTmpCache(LINEDATA_STRC *node)
{
    /* the record's own links name the neighbours, loaded or not */
    const TMPCACHE_LINEHEAD *record = GetTmpCacheLine(node->cacheOffset);
    if (!record || (record->flags & TMPLINE_DEAD))
        return 0;
    DWORD prev = record->prevOffset, next = record->nextOffset;
    if ((prev && !GetTmpCacheLine(prev)) || (next && !GetTmpCacheLine(next)))
        return 0;
    DeleteLineTmpOffset(node->lineNo, node->cacheOffset);
    ClampSurroundCheckPoints(node->lineNo);
    if (!LinkTmpCacheLines(prev, next))
        return 0;
    FreeOneLineTmpCache(node->cacheOffset);
    return 1;
}

int InitFirstTmpCachePage(int newPageWanted)
{
    TPALLCACHE_MNG *m = &TpAllCacheMng;
    BYTE *page;
    for (;;) {
        if (newPageWanted) {
            page = RequestNewTmpCachePage(3);
        } else {
            AppData.newPageRequest = 1;
            page = GetTmpCachePage(2, 0, 0);
            AppData.newPageRequest = 0;
        }
        if (page)
            break;
        /* OK goes on only once there is a page to go on with */
        if (ShowMessageBox(kNoFirstPage, QN_CAPTION, MB_OKCANCEL | MB_TOPMOST | MB_ICONERROR) != IDOK)
            return 0;
    }
    const TMPCACHE_PAGEHEAD *head = (const TMPCACHE_PAGEHEAD *)page;
    m->appendFree = PageSize() - QN_PAGE_HEAD_SIZE;
    m->loadPrevOffset = 0;
    m->appendPage = head->baseOffset;
    m->appendPagePtr = page;
    m->headOffset = m->tailOffset = m->appendOffset = head->baseOffset + QN_PAGE_HEAD_SIZE;
    m->loadPrevRecord = NULL;
    return 1;
}

LINEDATA_STRC *CreateFirstLineData(void)
{
    LINEDATA_STRC *node = AllocLineData();
    if (!node)
        return NULL;
    BYTE *text = AllocLineStr(0);
    if (!text || !InitFirstTmpCachePage(0) || !CreateOneLineTmpCache(NULL, 0, 1)) {
        FreeLineStr(text);
        FreeLineData(node);
        return NULL;
    }
    SurroundSymbol.state = 0;
    AppData.lineCount = 1;
    memset(node, 0, sizeof(*node));
    node->lineNo = 1;
    node->str = text;
    node->cacheOffset = TpAllCacheMng.headOffset;
    node->flags = LINEDATA_PANE0;
    return node;
}

int InitEmptyPageData(void)
{
    EmptyPageData.emptyCount = 0;
    EmptyPageData.reuseCount = 0;
    for (int i = 0; i < QN_EMPTY_PAGE_SLOTS; i++)
        EmptyPageData.emptyPages[i] = QN_LIST_END;
    return 1;
}

int InitMargeData(void)
{
    MargeData.mergePending = 0;
    MargeData.mergeCount = 0;
    for (int i = 0; i < QN_MERGE_SLOTS; i++)
        MargeData.mergePages[i] = QN_LIST_END;
    MargeData.offsetCount = 0;
    return 1;
}

int DestroyTmpFile(void)
{
    if (!TmpFile.tmpFileOpen)
        return 1;
    int closed = CloseHandle(TmpFile.hTmpFile) != 0;
    TmpFile.tmpFileOpen = 0;
    TmpFile.hTmpFile = NULL;
    if (closed)
        return 1;
    ShowMessageBox(kTmpFileNotClosed, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
    return 0;
}

int ResetDocumentStore(void)
{
    ClearUndoBuffer();
    FreeAllLineData();  /* its write-backs go into the cache about to be dropped */
    DeleteTmpCacheAll();
    int ok = DestroyTmpFile();
    InitMargeData();
    InitEmptyPageData();
    if (!CreateTmpCache())
        ok = 0;
    EmptyTmpOffset();
    ResetSurroundSymbol();
    AppData.lineCount = 0;
    return ok;
}
