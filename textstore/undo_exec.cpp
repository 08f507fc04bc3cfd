/* UNDO and REDO: the step driver over the log. A step is one record, or a
   whole group (keyboard-macro playback, compound edit), or an Enter with
   the indent chained to it; the record's kind byte at the position picks
   what is replayed. The position and the counters move only over records
   that were replayed, and after each step the document's modified state
   follows the saved position. Writes MEMDATA's position and counters
   through StepUndoPosBack/Forward; never writes a record. */
#include "undo_replay.h"
#include "textstore.h"
#include "shell.h"
#include "view.h"

#define QN_CRLF_CHAR 0x0A0D

static int UndoStep(void);
static int RedoStep(void);

/* Every step but the conversions' starts from no selection. */
static void CancelSelectionFor(BYTE kind)
{
    if (kind < UNDO_CASECNV || kind > UNDO_CNVEND)
        DrawColor.select.flags &= ~(DWORD)SELECT_ACTIVE;
}

static int ReadRecordBefore(UNDO_RECORD *rec)
{
    return MemData.undoPos > MemData.undoBase && ReadUndoRecordBefore(MemData.undoPos, rec);
}

static int ReadRecordAt(UNDO_RECORD *rec)
{
    return ReadUndoRecordAt(MemData.undoPos, rec);
}

/* The modified state after a step: unmodified exactly at the saved
   position, unless the log was emptied since the save. */
static void FinishStep(void)
{
    RefreshToolBarButtons(1);
    AppData.modified = CheckUndoAtSavePos() ? AppData.modifiedAtLoad : 1;
    ShowModifiedState();
}

/* ---- One record ---- */

/* An indent chained to the Enter before it goes with that Enter. */
static int UndoChainedEnter(const UNDO_RECORD *indent)
{
    UNDO_RECORD enter;
    if (indent->mode && MemData.undoCount > 0 && ReadRecordBefore(&enter) && enter.kind == UNDO_CHARINPUT &&
        enter.char1 == QN_CRLF_CHAR)
        return UndoStep();
    InvalidateSurroundFrom(indent->line);
    if (!indent->mode)
        MoveCaretByArrow(VK_LEFT, 0);
    return 1;
}

static int UndoRecord(const UNDO_RECORD *rec)
{
    CancelSelectionFor(rec->kind);
    if (!ReplayUndoRecord(rec) || !StepUndoPosBack(rec))
        return 0;
    return rec->kind == UNDO_AUTOINDENT ? UndoChainedEnter(rec) : 1;
}

static int RedoChainedIndent(const UNDO_RECORD *enter)
{
    UNDO_RECORD indent;
    if (enter->char1 != QN_CRLF_CHAR || MemData.redoCount == 0 || !ReadRecordAt(&indent) ||
        indent.kind != UNDO_AUTOINDENT || !indent.mode)
        return 1;
    return RedoStep();
}

static int RedoRecord(const UNDO_RECORD *rec)
{
    CancelSelectionFor(rec->kind);
    if (!ReplayRedoRecord(rec) || !StepUndoPosForward(rec))
        return 0;
    return rec->kind == UNDO_CHARINPUT ? RedoChainedIndent(rec) : 1;
}

/* ---- Groups ---- */

/* The group's steps repaint once, at its end. */
static void RepaintAfterGroup(int held)
{
    UpdateCaretPos();
    InvalidateBothPanes(1, 1);
    AppData.noUpdate = held;
    if (!held)
        UpdateEditAndLineNum(GetActiveEditPane());
}

/* A conversion group's bounds are records of their own: undoing reaches
   back to the selection before the conversion, redoing to the one after.
   The conversions reach lines through the index, not the last lookup. */
static int CloseUndoGroup(UNDO_RECORD *start)
{
    if (start->kind == UNDO_CNVSTART)
        return UndoRecord(start);
    StepUndoPosBack(start);
    return 1;
}

static int CloseRedoGroup(UNDO_RECORD *end)
{
    if (end->kind == UNDO_CNVEND)
        return RedoRecord(end);
    StepUndoPosForward(end);
    return 1;
}

static void ForgetLookupFor(BYTE kind)
{
    if (kind == UNDO_CNVSTART || kind == UNDO_CNVEND)
        AppData.lastLookupLine = AppData.lastLookupOffset = 0;
}

static int UndoGroup(const UNDO_RECORD *end, BYTE startKind)
{
    StepUndoPosBack(end);
    ForgetLookupFor(startKind);
    int running = AppData.undoGroupRunning, held = AppData.noUpdate;
    AppData.undoGroupRunning = AppData.noUpdate = 1;
    int done = 1;
    UNDO_RECORD rec;
    while (done == 1 && MemData.undoPos > MemData.undoBase && MemData.undoPos[-1] != startKind &&
           MemData.undoCount > 0)
        done = UndoStep();
    if (done == 1 && ReadRecordBefore(&rec) && rec.kind == startKind)
        done = CloseUndoGroup(&rec);
    AppData.undoGroupRunning = running;
    if (!running)
        RepaintAfterGroup(held);
    return done;
}

static int RedoGroup(const UNDO_RECORD *start, BYTE endKind)
{
    StepUndoPosForward(start);
    ForgetLookupFor(endKind);
    int running = AppData.undoGroupRunning, held = AppData.noUpdate;
    AppData.undoGroupRunning = AppData.noUpdate = 1;
    int done = 1;
    UNDO_RECORD rec;
    while (done == 1 && MemData.redoCount > 0 && ReadRecordAt(&rec) && rec.kind != endKind)
        done = RedoStep();
    if (done == 1 && ReadRecordAt(&rec) && rec.kind == endKind)
        done = CloseRedoGroup(&rec);
    AppData.undoGroupRunning = running;
    if (!running)
        RepaintAfterGroup(held);
    return done;
}

/* ---- Steps ---- */

static int UndoStep(void)
{
    UNDO_RECORD rec;
    while (ReadRecordBefore(&rec)) {
        switch (rec.kind) {
        case UNDO_MACROSTART:
        case UNDO_GROUPSTART:
            /* a start whose group was undone already, or never closed */
            StepUndoPosBack(&rec);
            if (MemData.undoCount == 0)
                return 1;
            continue;
        case UNDO_MACROEND:
            return UndoGroup(&rec, UNDO_MACROSTART);
        case UNDO_GROUPEND:
            return UndoGroup(&rec, UNDO_GROUPSTART);
        case UNDO_CNVEND:
            return UndoGroup(&rec, UNDO_CNVSTART);
        default:
            return UndoRecord(&rec);
        }
    }
    return 0;
}

static int RedoStep(void)
{
    UNDO_RECORD rec;
    while (ReadRecordAt(&rec)) {
        switch (rec.kind) {
        case UNDO_MACROEND:
        case UNDO_GROUPEND:
            StepUndoPosForward(&rec);
            if (MemData.redoCount == 0)
                return 1;
            continue;
        case UNDO_MACROSTART:
            return RedoGroup(&rec, UNDO_MACROEND);
        case UNDO_GROUPSTART:
            return RedoGroup(&rec, UNDO_GROUPEND);
        case UNDO_CNVSTART:
            return RedoGroup(&rec, UNDO_CNVEND);
        default:
            return RedoRecord(&rec);
        }
    }
    return 0;
}

int ExecUndo(void)
{
    if (MemData.undoBase == NULL || MemData.undoCount == 0 || AppData.undoFull)
        return -1;
    int done = UndoStep();
    FinishStep();
    return done;
}

int ExecRedo(void)
{
    if (MemData.undoBase == NULL || MemData.redoCount == 0 || AppData.undoFull)
        return -1;
    int done = RedoStep();
    FinishStep();
    return done;
}
