/* Views of the shared mappings: the one mapped page of the main mapping,
   the whole file-name table and settings data, the mark-jump data, and the
   checks that a sub-mapping really is ours before anything reads it. Views
   are mapped for one operation and unmapped again; no view is kept across
   operations except where a caller says so. */
#include <stdio.h>
#include <string.h>
#include "settings_local.h"
#include "shell.h"
#include "qlntetc.h"

// Maps views of mappings whose handles are already in the globals below, and checks
// foreign-looking ones before use. The functions that replace a view clear its global first, let
// ReplaceView unmap the old view and map the new one, and store the pointer only on success, so a
// failure leaves no stale address. The main view covers one page at a time, the others their whole
// area. No function here waits for a mutex, so guarding the shared data is up to the callers.
HANDLE g_hMainMapping;
BYTE  *g_pMainView;
// Holds the byte offset of the mapped page, not its index: with pages of 65536 bytes the third
// page is 131072.
int    g_mainViewPage = QN_NO_VIEW;
DWORD  g_mmPageSize = QN_MM_PAGE_SIZE_MIN;
HANDLE g_hFileNameMapping;
FILENAMETABLE *g_pFileNameView;
HANDLE g_hSettingMapping;
BYTE  *g_pSettingView;
// A second pointer to the view in g_pSettingView, not a mapping of its own. It is never unmapped
// itself and must be cleared whenever that view goes.
BYTE  *g_pSettingViewKept;
HANDLE g_hKbdMacroMapping;
BYTE  *g_pKbdMacroView;
HANDLE g_hMJDataMapping;
BYTE  *g_pMJDataView;

const char kForeignMappingMessage[] =
    "メモリマップドファイルをオープンできましたが異なるアプリケーションで作成したものの様です。\n"
    "このまま処理を続けることは出来ませんので終了します。";

int ShowLastErrorBox(const char *caption)
{
    char text[QN_ERROR_TEXT_SIZE];
    // Fetched before the box is shown, since showing a window can change the last error code.
    CreateLastErrorMessage(text, sizeof(text));
    ShowMessageBox(text, caption, MB_TOPMOST | MB_ICONERROR);
    return 0;
}

int ShowFailure(const char *text, UINT style)
{
    ShowMessageBox(text, QN_CAPTION, style);
    return 0;
}

/* Maps bytes of mapping at offset in place of *view; 0 after the system's
   error text under the caption naming function. */
static int ReplaceView(void **view, HANDLE mapping, DWORD offset, SIZE_T bytes, const char *function)
{
    // The old view goes first, so it is lost even when the new mapping fails; *view is then NULL.
    DestroyAnyMMFileView(*view);
    *view = mapping ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, offset, bytes) : NULL;
    if (*view != NULL)
        return 1;
    char caption[64];
    _snprintf(caption, sizeof(caption), QN_CAPTION " 初期化エラー(%s)", function);
    // _snprintf leaves no terminator when the caption fills the buffer.
    caption[sizeof(caption) - 1] = 0;
    return ShowLastErrorBox(caption);
}

// The offset must be a multiple of the allocation granularity, which multiples of a page size from
// CalcMMPageSize are.
int CreateMMFileView(DWORD offset)
{
    void *view = g_pMainView;
    g_pMainView = NULL;
    g_mainViewPage = QN_NO_VIEW;
    if (!ReplaceView(&view, g_hMainMapping, offset, g_mmPageSize, "CreateMMFileView"))
        return 0;
    g_pMainView = (BYTE *)view;
    g_mainViewPage = (int)offset;
    return 1;
}

void DestroyMMFileView(void)
{
    DestroyAnyMMFileView(g_pMainView);
    g_pMainView = NULL;
    g_mainViewPage = QN_NO_VIEW;
}

void DestroyAnyMMFileView(void *view)
{
    if (view != NULL)
        UnmapViewOfFile(view);
}

// The offset must leave QN_SUB_MAPPING_SIZE bytes before the end of the mapping; in one of exactly
// that size, only 0 works.
int CreateFileNameMMFileView(DWORD offset)
{
    void *view = g_pFileNameView;
    g_pFileNameView = NULL;
    if (!ReplaceView(&view, g_hFileNameMapping, offset, QN_SUB_MAPPING_SIZE, "CreateFileNameMMFileView"))
        return 0;
    g_pFileNameView = (FILENAMETABLE *)view;
    return 1;
}

void DestroyFileNameMMFileView(void)
{
    DestroyAnyMMFileView(g_pFileNameView);
    g_pFileNameView = NULL;
}

int CreateSettingDataMMFileView(DWORD offset)
{
    void *view = g_pSettingView;
    g_pSettingView = NULL;
    // ReplaceView is about to unmap this address, so the kept pointer must not go on holding it.
    if (g_pSettingViewKept == view)
        g_pSettingViewKept = NULL;
    if (!ReplaceView(&view, g_hSettingMapping, offset, QN_SUB_MAPPING_SIZE, "CreateSettingDataMMFileView"))
        return 0;
    g_pSettingView = (BYTE *)view;
    return 1;
}

// Any settings view mapped before, kept or not, is unmapped here, so pointers into it become
// invalid.
int CreateSettingDataMMFileView2(void)
{
    if (!CreateSettingDataMMFileView(0))
        return 0;
    g_pSettingViewKept = g_pSettingView;
    return 1;
}

void DestroySettingDataMMFileView(void)
{
    DestroyAnyMMFileView(g_pSettingView);
    // Must be compared before g_pSettingView is cleared, or the kept pointer would no longer match
    // and would outlive its view.
    if (g_pSettingViewKept == g_pSettingView)
        g_pSettingViewKept = NULL;
    g_pSettingView = NULL;
}

void DestroySettingDataMMFileView2(void)
{
    DestroySettingDataMMFileView();
    g_pSettingViewKept = NULL;
}

SIZE_T GetMappingSize(HANDLE mapping)
{
    // A length of 0 maps up to the end of the mapping, and the region size of that view then
    // stands for the mapping's size. It is rounded up to whole memory pages: 5000 bytes count as
    // 8192 with pages of 4096. A NULL handle gives 0.
    void *view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : NULL;
    if (view == NULL)
        return 0;
    MEMORY_BASIC_INFORMATION info;
    SIZE_T size = VirtualQuery(view, &info, sizeof(info)) ? info.RegionSize : 0;
    UnmapViewOfFile(view);
    return size;
}

/* 1 when an area starts with kind and the identification text ident; the
   field is compared within its 48 bytes only. */
static int HasIdent(const BYTE *area, WORD kind, const char *ident)
{
    // The kind fills bytes 0 and 1, so the text starts at byte 2.
    return *(const WORD *)area == kind && strncmp((const char *)area + 2, ident, QN_IDENT_SIZE) == 0;
}

/* Maps a whole sub-mapping for reading and checks what it carries. */
static int CheckSubMappingIdent(HANDLE mapping, WORD kind, const char *ident)
{
    // A mapping of the same name made by another program may be smaller than ours; it is refused
    // before the full-size view is tried. The check uses its own temporary view and leaves the
    // global ones alone.
    if (GetMappingSize(mapping) < QN_SUB_MAPPING_SIZE)
        return 0;
    BYTE *view = (BYTE *)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, QN_SUB_MAPPING_SIZE);
    if (view == NULL)
        return 0;
    int same = HasIdent(view, kind, ident);
    UnmapViewOfFile(view);
    return same;
}

int CheckFileNameMMFileIdent(void)
{
    return CheckSubMappingIdent(g_hFileNameMapping, QN_AREA_FILENAME, QN_FILENAME_IDENT);
}

int CheckSettingDataMMFileIdent(void)
{
    return CheckSubMappingIdent(g_hSettingMapping, QN_AREA_SETTING, QN_SETTING_IDENT);
}

int CreateMJDataMMFileView(void)
{
    // Unlike the other create functions this one keeps a view that exists. Before g_hMJDataMapping
    // is changed, the old view must be destroyed, or it would go on being used.
    if (g_pMJDataView != NULL)
        return 1;
    void *view = NULL;
    if (!ReplaceView(&view, g_hMJDataMapping, 0, 2 * (SIZE_T)g_mmPageSize, "CreateMJDataMMFileView"))
        return 0;
    g_pMJDataView = (BYTE *)view;
    return 1;
}

void DestroyMJDataMMFileView(void)
{
    DestroyAnyMMFileView(g_pMJDataView);
    g_pMJDataView = NULL;
}

#ifdef QN_TEST_BUILD
// The objects have no names, so running editors cannot see them. On a result of 0 those already
// created remain until DestroyPrivateStore.
int CreatePrivateStore(void)
{
    g_mmPageSize = QN_MM_PAGE_SIZE_MIN;
    g_hMainMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0,
                                       QN_MM_PAGE_TOTAL * g_mmPageSize, NULL);
    g_hFileNameMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, QN_SUB_MAPPING_SIZE, NULL);
    g_hSettingMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, QN_SUB_MAPPING_SIZE, NULL);
    g_hMainMutex = CreateMutexA(NULL, FALSE, NULL);
    g_mainMutexHeld = 0;
    return g_hMainMapping && g_hFileNameMapping && g_hSettingMapping && g_hMainMutex;
}

// Unmaps the views before closing the handles, because a view keeps its mapping alive after the
// handle is closed. NULL handles are skipped, so it also clears up after a partly failed
// CreatePrivateStore.
void DestroyPrivateStore(void)
{
    DestroyMMFileView();
    DestroyFileNameMMFileView();
    DestroySettingDataMMFileView2();
    HANDLE *handles[] = {&g_hMainMapping, &g_hFileNameMapping, &g_hSettingMapping, &g_hMainMutex};
    for (HANDLE *h : handles) {
        if (*h != NULL)
            CloseHandle(*h);
        *h = NULL;
    }
    g_mainMutexHeld = 0;
}
#endif
