/* The undo log's memory: one region reserved at start-up and committed in
   page steps as records are appended, the positions and counters of MEMDATA,
   the switch that stops recording when the log is full, and the saved
   position behind the modified mark. It knows nothing of record layouts
   beyond the kind byte at a record's ends, and never calls a window. */
#include <stdio.h>
#include "undo.h"
#include "shell.h"
#include "qn_testhooks.h"

#define QN_UNDO_PAGE 4096  /* commit granularity */

static const char kUndoOverflow[] =
    "アンドゥバッファオーバーフローによりアンドゥ・リドゥ機能が無効になりました。";
static const char kUndoCommitFailed[] = "アンドゥバッファのコミットに失敗しました。";
static const char kUndoDecommitFailed[] = "アンドゥバッファのコミット解除に失敗しました。";
static const char kUndoReleaseFailed[] = "アンドゥバッファの解放に失敗しました。";
static const char kUndoReserveFailed[] = "アンドゥバッファの確保に失敗しました。";
static const char kUndoFault[] = "アンドゥ情報の記録手順が不正です(%s関数)";
#define QN_DEBUG_CAPTION "Quillnote debug"

/* What the region really is, whatever the settings say later. */
typedef struct UNDOREGION {
    DWORD reserved;    /* bytes reserved at creation */
    DWORD committed;   /* bytes committed from undoBase, a multiple of QN_UNDO_PAGE */
} UNDOREGION;

static UNDOREGION s_region;

static DWORD LogOffset(const BYTE *p)
{
    return (DWORD)(p - MemData.undoBase);
}

void DropOpenUndoRecord(void)
{
    if (MemData.undoBase == NULL)
        return;
    MemData.undoWritePos = MemData.undoPos;
    MemData.undoCommitSize = LogOffset(MemData.undoPos);
}

static void SwitchUndoOff(void)
{
    AppData.undoFull = 1;
    DropOpenUndoRecord();
    RefreshToolBarButtons(4);
    SetStatusUndoRest(0);
}

/* An edit is about to go on without its record: from now on the log cannot
   lead back to the saved state. */
static void RefuseUndoRecord(void)
{
    AppData.savePosLost = 1;
    RefreshToolBarButtons(4);
}

void UndoOverflowOnCommit(int beep)
{
    SwitchUndoOff();
    SetStatusText(kUndoOverflow, 1);
    if (beep)
        BeepRefusal();
}

void StopUndoOnFault(const char *function)
{
    char text[256];
    int n = _snprintf(text, sizeof(text), kUndoFault, function);
    if (n < 0 || (size_t)n >= sizeof(text))
        lstrcpynA(text, function, sizeof(text));
    AppData.savePosLost = 1;
    SwitchUndoOff();
    ShowMessageBox(text, QN_DEBUG_CAPTION, MB_TOPMOST | MB_ICONERROR);
}

static int CommitUndoRegion(DWORD bytes)
{
#ifdef QN_TEST_BUILD
    g_testHooks.undoCommits++;
    if (g_testHooks.failUndoCommitAt == g_testHooks.undoCommits)
        return 0;
#endif
    DWORD want = (bytes + QN_UNDO_PAGE - 1) / QN_UNDO_PAGE * QN_UNDO_PAGE;
    if (want > s_region.reserved)
        want = s_region.reserved;
    if (VirtualAlloc(MemData.undoBase, want, MEM_COMMIT, PAGE_READWRITE) == NULL)
        return 0;
    s_region.committed = want;
    return 1;
}

int ReserveUndoSpace(DWORD n, int beep)
{
    if (n == 0 || MemData.undoBase == NULL)
        return -1;
    /* the region as reserved from SETTINGDATA.undoBufferSize, which the
       process does not change afterwards */
    ULONGLONG need = (ULONGLONG)MemData.undoCommitSize + n + QN_UNDO_HEADROOM;
    if (need >= s_region.reserved) {
        UndoOverflowOnCommit(beep);
        return 1;
    }
    if (need > s_region.committed && !CommitUndoRegion((DWORD)need)) {
        UndoOverflowOnCommit(0);
        ShowMessageBox(kUndoCommitFailed, QN_CAPTION, MB_TOPMOST);
        return -1;
    }
    MemData.undoCommitSize += n;
    if (MemData.undoCommitSize > MemData.undoHighWater)
        MemData.undoHighWater = MemData.undoCommitSize;
    SetStatusUndoRest(0);
    return 0;
}

int CheckUndoRecording(void)
{
    if (MemData.undoBase != NULL && !AppData.undoFull)
        return 1;
    RefuseUndoRecord();
    return 0;
}

BYTE *BeginUndoRecord(DWORD size, int beep)
{
    if (!CheckUndoRecording())
        return NULL;
    if (MemData.undoWritePos != MemData.undoPos) {
        StopUndoOnFault("BeginUndoRecord");
        return NULL;
    }
    if (ReserveUndoSpace(size, beep) != 0) {
        RefuseUndoRecord();
        return NULL;
    }
    /* The record goes over the redo tail; a saved position inside it names
       a state no undo can reach again. */
    MemData.redoCount = 0;
    if (MemData.undoSavePos != NULL && MemData.undoSavePos > MemData.undoPos)
        MemData.undoSavePos = NULL;
    return MemData.undoPos;
}

BYTE *ContinueUndoRecord(DWORD size)
{
    if (!CheckUndoRecording())
        return NULL;
    if (ReserveUndoSpace(size, 0) != 0) {
        RefuseUndoRecord();
        return NULL;
    }
    BYTE *at = MemData.undoWritePos;
    MemData.undoWritePos += size;
    return at;
}

void CompleteUndoRecord(BYTE *end, int counted)
{
    MemData.undoPos = end;
    MemData.undoWritePos = end;
    if (counted)
        MemData.undoCount++;
    RefreshToolBarButtons(4);
}

int CheckOpenUndoRecord(BYTE kind)
{
    return MemData.undoBase != NULL && MemData.undoWritePos != MemData.undoPos &&
           MemData.undoPos[0] == kind;
}

void SetUndoSavePos(void)
{
    MemData.undoSavePos = MemData.undoPos;
    AppData.savePosLost = 0;
}

int CheckUndoAtSavePos(void)
{
    return !AppData.savePosLost && MemData.undoPos == MemData.undoSavePos;
}

int CreateUndoBuffer(void)
{
    if (MemData.undoBase != NULL)
        return 1;
    BYTE *base = (BYTE *)VirtualAlloc(NULL, SettingData.undoBufferSize, MEM_RESERVE, PAGE_NOACCESS);
    if (base == NULL) {
        UndoOverflowOnCommit(0);
        ShowMessageBox(kUndoReserveFailed, QN_CAPTION, MB_TOPMOST);
        return 0;
    }
    s_region.reserved = SettingData.undoBufferSize;
    s_region.committed = 0;
    MemData.undoBase = base;
    MemData.undoPos = MemData.undoWritePos = MemData.undoSavePos = base;
    MemData.undoCount = MemData.redoCount = 0;
    MemData.undoCommitSize = MemData.undoHighWater = 0;
    AppData.undoFull = 0;
    SetStatusUndoRest(1);
    return 1;
}

/* Emptying forgets how to get back to the saved state; only a log that
   stands at it, and was never cut off from it, leaves the document as
   unmodified as it was read. */
static void SettleModifiedBeforeClear(void)
{
    if (!CheckUndoAtSavePos()) {
        AppData.modified = 1;
        AppData.savePosLost++;
    } else {
        AppData.modified = AppData.modifiedAtLoad;
        if (AppData.modifiedAtLoad)
            AppData.savePosLost = 1;
    }
    ShowModifiedState();
}

int ClearUndoBuffer(void)
{
    SettleModifiedBeforeClear();
    if (MemData.undoBase == NULL)
        return 0;
    if (s_region.committed != 0) {
        if (!VirtualFree(MemData.undoBase, s_region.committed, MEM_DECOMMIT)) {
            UndoOverflowOnCommit(0);
            ShowMessageBox(kUndoDecommitFailed, QN_CAPTION, MB_TOPMOST);
            return 0;
        }
        s_region.committed = 0;
    }
    BYTE *base = MemData.undoBase;
    MemData.undoPos = MemData.undoWritePos = MemData.undoSavePos = base;
    MemData.undoCommitSize = MemData.undoHighWater = 0;
    MemData.undoCount = MemData.redoCount = 0;
    AppData.undoFull = 0;
    RefreshToolBarButtons(4);
    SetStatusUndoRest(0);
    EmptyDelLineRing();
    return 1;
}

int DestroyUndoBuffer(void)
{
    if (MemData.undoBase == NULL)
        return 0;
    int cleared = ClearUndoBuffer();
    if (!VirtualFree(MemData.undoBase, 0, MEM_RELEASE)) {
        ShowMessageBox(kUndoReleaseFailed, QN_CAPTION, MB_TOPMOST);
        return 0;
    }
    s_region.reserved = s_region.committed = 0;
    MemData.undoBase = MemData.undoPos = MemData.undoWritePos = MemData.undoSavePos = NULL;
    return cleared;
}
