/* Replaying an insert-file record: the inserted lines taken out again, and
   put back from the pieces the record holds. The lines the record implies
   are checked against the text before anything changes, and a redo puts
   back the bytes that were inserted, never the file as it is now. Writes
   the lines, the caret and the selection; no undo records. */
#include "undo_replay.h"
#include "textstore.h"
#include "shell.h"
#include "view.h"
#include "select.h"

/* The record's pieces as lines of their own, and whether its first piece
   went into the front of the caret line (its length, then, the bytes to
   take out of that line again). */
static DWORD GetOwnLines(const UNDO_RECORD *rec, int *joined)
{
    *joined = rec->mode == 0;
    return rec->lines - (*joined && rec->lines > 0 ? 1 : 0);
}

int UndoInsertFile(const UNDO_RECORD *rec)
{
    int joined;
    DWORD own = GetOwnLines(rec, &joined);
    DWORD start = rec->line;
    if (start < 1 || start + own > AppData.lineCount || (joined && GetLineLength(start + own) < rec->column))
        return 0;
    ClearTmpOffsetSurroundFrom(start);
    CancelSelectDeferred(ActivePane);
    int done = own == 0 || DeleteLineRun(start, start + own - 1);
    if (done && joined && rec->column > 0 && PlaceReplayCaret(1, start))
        DeleteLineStr(g_curLine, 0, rec->column - 1);
    PlaceReplayCaret(1, start);
    ResetPaneScrollBars();
    InvalidateBothPanes(start, 1);
    return done;
}

int RedoInsertFile(const UNDO_RECORD *rec)
{
    int joined;
    DWORD own = GetOwnLines(rec, &joined);
    DWORD start = rec->line;
    if (!PlaceReplayCaret(1, start) || (joined && g_curLine->length + rec->column > QN_MAX_LINE_LENGTH))
        return 0;
    ClearTmpOffsetSurroundFrom(start);
    LINEDATA_STRC *anchor = g_curLine;
    const BYTE *cursor = NULL;
    UNDO_PIECE piece;
    int done = 1;
    BeginTmpOffsetBlock();
    for (int first = 1; done && ReadUndoInsertFilePiece(rec, &cursor, &piece); first = 0)
        done = InsertFilePiece(anchor, piece.bytes, piece.length, first && joined);
    EndTmpOffsetBlock();
    PlaceReplayCaret(1, start);
    ResetPaneScrollBars();
    SelectInsertedText(start, own, joined, rec->column);
    InvalidateBothPanes(start, 1);
    return done;
}
