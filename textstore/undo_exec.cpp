/* UNDO and REDO: the step driver over the log. A step is one record, or a
   whole group (keyboard-macro playback, compound edit, conversion), or an
   Enter with the indent chained to it; the kind byte at the position picks
   what is replayed. Both directions run the same driver over a STEPWAY
   that says how to read, pass and replay the records that way. The
   position and the counters move only over records that were replayed,
   and after each step the modified state follows the saved position.
   Writes MEMDATA's position and counters through StepUndoPosBack/Forward;
   never writes a record. */
#include "undo_replay.h"
#include "textstore.h"
#include "select.h"
#include "shell.h"
#include "view.h"

#define QN_CRLF_CHAR   0x0A0D
#define QN_GROUP_KINDS 3
#define QN_CNV_GROUP   2   /* the conversion group's place in STEPWAY's group bytes */

typedef struct STEPWAY {
    int (*read)(UNDO_RECORD *rec);               /* the record the next step meets */
    int (*pass)(const UNDO_RECORD *rec);         /* the position over it, counters with it */
    int (*replay)(const UNDO_RECORD *rec);       /* its change reversed or repeated */
    int (*chained)(const UNDO_RECORD *done, const UNDO_RECORD *next);  /* next belongs to the same step */
    DWORD *left;                                 /* counted records left that way */
    BYTE opens[QN_GROUP_KINDS];                  /* group bounds met first: macro, compound, conversion */
    BYTE closes[QN_GROUP_KINDS];                 /* their partners, met last */
} STEPWAY;

static int ReadRecordBefore(UNDO_RECORD *rec)
{
    return MemData.undoPos > MemData.undoBase && ReadUndoRecordBefore(MemData.undoPos, rec);
}

static int ReadRecordAt(UNDO_RECORD *rec)
{
    return ReadUndoRecordAt(MemData.undoPos, rec);
}

/* The indent after Enter is undone with that Enter, and redone with it. */
static int ChainsBack(const UNDO_RECORD *done, const UNDO_RECORD *next)
{
    return done->kind == UNDO_AUTOINDENT && done->mode && next->kind == UNDO_CHARINPUT && next->char1 == QN_CRLF_CHAR;
}

static int ChainsOn(const UNDO_RECORD *done, const UNDO_RECORD *next)
{
    return ChainsBack(next, done);
}

static const STEPWAY kUndoWay = {
    ReadRecordBefore, StepUndoPosBack, ReplayUndoRecord, ChainsBack, &MemData.undoCount,
    {UNDO_MACROEND, UNDO_GROUPEND, UNDO_CNVEND}, {UNDO_MACROSTART, UNDO_GROUPSTART, UNDO_CNVSTART},
};
static const STEPWAY kRedoWay = {
    ReadRecordAt, StepUndoPosForward, ReplayRedoRecord, ChainsOn, &MemData.redoCount,
    {UNDO_MACROSTART, UNDO_GROUPSTART, UNDO_CNVSTART}, {UNDO_MACROEND, UNDO_GROUPEND, UNDO_CNVEND},
};

static int Step(const STEPWAY *way);

static int FindGroupKind(const BYTE *kinds, BYTE kind)
{
    for (int i = 0; i < QN_GROUP_KINDS; i++) {
        if (kinds[i] == kind)
            return i;
    }
    return -1;
}

/* Every step but the conversions' starts from no selection. */
static void CancelSelectionFor(BYTE kind)
{
    if (kind < UNDO_CASECNV || kind > UNDO_CNVEND)
        CancelSelectDeferred(ActivePane);
}

static int StepRecord(const STEPWAY *way, const UNDO_RECORD *rec)
{
    CancelSelectionFor(rec->kind);
    if (!way->replay(rec) || !way->pass(rec))
        return 0;
    UNDO_RECORD next;
    if (*way->left > 0 && way->read(&next) && way->chained(rec, &next))
        return StepRecord(way, &next);
    return 1;
}

/* The group's steps repaint once, at its end. */
static void RepaintAfterGroup(int held)
{
    UpdateCaretPos();
    InvalidateBothPanes(1, 1);
    AppData.noUpdate = held;
    if (!held)
        UpdateEditAndLineNum();
}

/* A conversion group's bounds are records of their own: the far one
   restores the selection of that side. The conversions reach lines
   through the index, not through the last lookup. */
static int StepGroup(const STEPWAY *way, const UNDO_RECORD *first, int group)
{
    way->pass(first);
    if (group == QN_CNV_GROUP)
        AppData.lastLookupLine = AppData.lastLookupOffset = 0;
    int running = AppData.undoGroupRunning, held = AppData.noUpdate;
    AppData.undoGroupRunning = AppData.noUpdate = 1;
    BYTE close = way->closes[group];
    int done = 1;
    UNDO_RECORD rec;
    while (done == 1 && *way->left > 0 && way->read(&rec) && rec.kind != close)
        done = Step(way);
    if (done == 1 && way->read(&rec) && rec.kind == close)
        done = group == QN_CNV_GROUP ? StepRecord(way, &rec) : way->pass(&rec);
    AppData.undoGroupRunning = running;
    if (!running)
        RepaintAfterGroup(held);
    return done;
}

static int Step(const STEPWAY *way)
{
    UNDO_RECORD rec;
    while (way->read(&rec)) {
        int group = FindGroupKind(way->opens, rec.kind);
        if (group >= 0)
            return StepGroup(way, &rec, group);
        int stray = FindGroupKind(way->closes, rec.kind);
        if (stray < 0 || stray == QN_CNV_GROUP)
            return StepRecord(way, &rec);
        /* the far bound of a group that was never closed */
        way->pass(&rec);
        if (*way->left == 0)
            return 1;
    }
    return 0;
}

/* The modified state after a step: unmodified exactly at the saved
   position, unless the log was emptied since the save. */
static int ExecStep(const STEPWAY *way)
{
    if (MemData.undoBase == NULL || *way->left == 0 || AppData.undoFull)
        return -1;
    int done = Step(way);
    RefreshToolBarButtons(1);
    AppData.modified = CheckUndoAtSavePos() ? AppData.modifiedAtLoad : 1;
    ShowModifiedState();
    return done;
}

int ExecUndo(void)
{
    return ExecStep(&kUndoWay);
}

int ExecRedo(void)
{
    return ExecStep(&kRedoWay);
}
