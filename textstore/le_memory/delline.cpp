/* The deleted-line ring: the texts of lines removed with DELETELINE, kept as
   log references to their undo records so that INSDELLINE can put them back
   newest first. It owns MEMDATA's delLine fields and never holds a text of
   its own: an entry whose record is no longer in the live log is never
   handed out. No window calls here. */
#include "undo.h"
#include "shell.h"

static const char kRingAllocFailed[] =
    "「行削除」機能で削除した行の挿入（復活）用バッファメモリの確保に失敗しました。";
static const char kRingFreeFailed[] =
    "行削除」機能で削除した行の挿入（復活）用バッファメモリの解放に失敗しました。";
static const char kNoDeletedLine[] = "「行削除」されたﾃﾞｰﾀがありません。";

static DWORD s_ringSlots;  /* slots allocated; the setting is read once */

static DWORD *NextSlot(DWORD *slot)
{
    return slot + 1 == MemData.delLineRing + s_ringSlots ? MemData.delLineRing : slot + 1;
}

static DWORD *PrevSlot(DWORD *slot)
{
    return slot == MemData.delLineRing ? MemData.delLineRing + s_ringSlots - 1 : slot - 1;
}

void EmptyDelLineRing(void)
{
    MemData.delLineTop = MemData.delLineCursor = MemData.delLineRing;
    MemData.delLineCount = 0;
}

int CreateDelLineBuffer(void)
{
    if (MemData.delLineRing != NULL)
        return 1;
    DWORD slots = SettingData.delLineRingSize;
    DWORD *ring = NULL;
    if (slots != 0 && slots <= QN_MAX_DELLINE_RING)
        ring = (DWORD *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, slots * sizeof(DWORD));
    if (ring == NULL) {
        ShowMessageBox(kRingAllocFailed, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    MemData.delLineRing = ring;
    s_ringSlots = slots;
    EmptyDelLineRing();
    return 1;
}

int DestroyDelLineBuffer(void)
{
    if (MemData.delLineRing == NULL)
        return 0;
    if (!HeapFree(GetProcessHeap(), 0, MemData.delLineRing)) {
        ShowMessageBox(kRingFreeFailed, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    MemData.delLineRing = NULL;
    s_ringSlots = 0;
    EmptyDelLineRing();
    return 1;
}

/* After a re-insert has taken entries, the ring starts again with this line
   alone; otherwise a full ring forgets its oldest entry. */
void PushDeletedLine(DWORD ref)
{
    if (MemData.delLineRing == NULL)
        return;
    if (MemData.delLineTop != MemData.delLineCursor)
        MemData.delLineCount = 0;
    else if (MemData.delLineCount >= s_ringSlots)
        MemData.delLineCount = s_ringSlots - 1;
    *MemData.delLineTop = ref;
    MemData.delLineCount++;
    MemData.delLineTop = NextSlot(MemData.delLineTop);
    MemData.delLineCursor = MemData.delLineTop;
}

int GetDeletedLineText(DWORD ref, const BYTE **text, WORD *length)
{
    UNDO_RECORD rec;
    if (MemData.undoBase == NULL || ref < 11 || ref > (DWORD)(MemData.undoPos - MemData.undoBase))
        return 0;
    if (!ReadUndoRecordAt(MemData.undoBase + ref - 11, &rec) || rec.kind != UNDO_DELETELINE ||
        rec.reference != ref || rec.end > MemData.undoPos)
        return 0;
    *text = rec.text;
    *length = (WORD)rec.textLength;
    return 1;
}

int PeekDeletedLine(DWORD *ref)
{
    const BYTE *text;
    WORD length;
    if (MemData.delLineRing == NULL || MemData.delLineCount == 0)
        return 0;
    DWORD newest = *PrevSlot(MemData.delLineCursor);
    if (!GetDeletedLineText(newest, &text, &length)) {
        EmptyDelLineRing();
        return 0;
    }
    *ref = newest;
    return 1;
}

int CheckDeletedLine(void)
{
    DWORD ref;
    if (PeekDeletedLine(&ref))
        return 1;
    SetStatusText(kNoDeletedLine, 1);
    BeepRefusal();
    return 0;
}

int TakeDeletedLine(const BYTE **text, WORD *length, DWORD *ref)
{
    if (!PeekDeletedLine(ref))
        return 0;
    GetDeletedLineText(*ref, text, length);
    MemData.delLineCursor = PrevSlot(MemData.delLineCursor);
    MemData.delLineCount--;
    return 1;
}

/* The line's entry is the newest one only while no re-insert has taken
   entries since; otherwise nothing in the ring can be trusted to follow. */
void RetreatDelLineRing(DWORD ref)
{
    if (MemData.delLineRing == NULL)
        return;
    if (MemData.delLineTop != MemData.delLineCursor || MemData.delLineCount == 0 ||
        *PrevSlot(MemData.delLineTop) != ref) {
        EmptyDelLineRing();
        return;
    }
    MemData.delLineCount--;
    MemData.delLineTop = MemData.delLineCursor = PrevSlot(MemData.delLineTop);
}

/* The slot at the top still names the line when nothing was filed since its
   undo; otherwise the redone deletion is filed again as the newest line. */
void AdvanceDelLineRing(DWORD ref)
{
    if (MemData.delLineRing == NULL)
        return;
    if (MemData.delLineTop != MemData.delLineCursor || *MemData.delLineTop != ref) {
        PushDeletedLine(ref);
        return;
    }
    if (MemData.delLineCount < s_ringSlots)
        MemData.delLineCount++;
    MemData.delLineTop = MemData.delLineCursor = NextSlot(MemData.delLineTop);
}

#if defined(QN_TEST_BUILD) || !defined(NDEBUG)
int CheckDelLineRingInvariants(void)
{
    DWORD *ring = MemData.delLineRing;
    if (ring == NULL)
        return MemData.delLineCount == 0;
    if (MemData.delLineTop < ring || MemData.delLineTop >= ring + s_ringSlots ||
        MemData.delLineCursor < ring || MemData.delLineCursor >= ring + s_ringSlots ||
        MemData.delLineCount > s_ringSlots)
        return 0;
    DWORD *slot = MemData.delLineCursor;
    for (DWORD i = 0; i < MemData.delLineCount; i++) {
        const BYTE *text;
        WORD length;
        slot = PrevSlot(slot);
        if (!GetDeletedLineText(*slot, &text, &length))
            return 0;
    }
    return 1;
}
#endif
