/* The text side of undo and redo, shared by the step driver and the
   replay of each record kind: a record is replayed through the no-record
   forms of the editing operations, after its lengths have been checked
   against the text it is replayed on. */
#ifndef UNDO_REPLAY_H
#define UNDO_REPLAY_H

#include "undo.h"
#include "textstore.h"

/* Reverses (undo) or repeats (redo) the change one record describes. The
   position and the counters are the caller's. Returns 1, 0 when the record
   does not fit the text (nothing changed, after the message when a line
   would pass the limit). */
int ReplayUndoRecord(const UNDO_RECORD *rec);
int ReplayRedoRecord(const UNDO_RECORD *rec);

/* The line commands' kinds (2, 3, 4, 22) and the texts put in (6, 23),
   as ReplayUndoRecord and ReplayRedoRecord; 0 for any other kind. */
int ReplayUndoLines(const UNDO_RECORD *rec);
int ReplayRedoLines(const UNDO_RECORD *rec);

/* The caret on the record's place: 1 when the document has that line and
   column exactly. */
int PlaceReplayCaret(int column, DWORD line);

/* The status text of a line that would pass the limit; returns 0. */
int RefuseReplay(void);

/* A block deletion (the kind-5 record at at, on its own or embedded) put
   back, selected when reselect is set, or deleted again. 1/0 as above. */
int UndoBlockDelete(const BYTE *at, int reselect);
int RedoBlockDelete(const BYTE *at);
/* Whether a block deletion can be replayed when the text next to it changes
   too: its pieces put back into a start line of startLength bytes (-1: as
   it is now), or the line it leaves taking a text of measures put (NULL:
   none) where it was. 1, or 0 (after the message when a line would pass
   the limit). RedoBlockDelete checks no length: its caller has. */
int CheckBlockUndo(const BYTE *at, int startLength);
int CheckBlockRedo(const BYTE *at, const PASTEMEASURE *put);
/* Kinds 24 and 25: the character put in (insert) or taken from the start
   of every line of the record's range, which is selected afterwards. */
int ReplayLineRange(const UNDO_RECORD *rec, int insert);
/* Kinds 20 and 21: the selection the record holds becomes the active one. */
int RestoreStoredSelection(const UNDO_RECORD *rec);

#endif
