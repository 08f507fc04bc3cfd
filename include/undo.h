/* The undo log as the rest of the editor sees it: the record kinds and their
   byte layouts, the reserved buffer they live in, the deleted-line ring that
   points into them, the writers every editing operation calls before it
   changes the text, and the readers undo and redo walk the log with.

   A record is [kind][fields][kind]: little-endian, unaligned, no padding.
   Columns are 16-bit and 1-based unless said 0-based, lines 32-bit. A
   character is a 16-bit value: one byte in the low half, a Shift-JIS pair as
   lead byte low and trail byte high, CR LF as 0x0A0D. A log reference is a
   32-bit byte offset from MEMDATA.undoBase; the region never moves. */
#ifndef UNDO_H
#define UNDO_H

#include "qn_records.h"

/* Record kinds; the fields between the two kind bytes, in order. */
typedef enum UNDO_OP {
    UNDO_CHARINPUT = 0,      /* delete mode 1, typed char 2, overwritten char 2 (0 none), column 2, line 4,
                                then a 0 byte or an embedded block deletion: 14 bytes, or 13 + the block */
    UNDO_CHARDELETE = 1,     /* key 1 (46 Delete, 8 Backspace), deleted char 2, column 2, line 4: 11 */
    UNDO_INSERTLINE = 2,     /* caret column 2, caret line 4: 8 */
    UNDO_COPYINSERTLINE = 3, /* no-newline flag 1, caret column 2, caret line 4: 9 */
    UNDO_DELETELINE = 4,     /* caret column 2, caret line 4, cache offset 4, length 2, bytes, length 2: 16 + length */
    UNDO_BLOCKDELETE = 5,    /* lines 4, bytes 4, per line {cache offset 4, length 2, bytes, length 2},
                                start line 4, start column 2 (0-based), end line 4, end column 2 (0-based,
                                inclusive), lines 4: 26 + 8 x lines + bytes */
    UNDO_PASTE = 6,          /* variant 1, length 4, byte sum 4, 0 byte or block, text and NUL, start line 4,
                                start column 2, end line 4, end column 2 (0-based), length 4, variant 1:
                                30 + length, or 29 + length + the block */
    UNDO_CONFIRMREP = 7,     /* first replacement of a confirm-replace run (see EntryUndoConfirmReplace) */
    UNDO_CONFIRMREPNEXT = 8, /* a further replacement of that run: 15, or 19 + match length */
    UNDO_REPLACEALL = 9,     /* replace-all: header, one entry per changed line, end */
    UNDO_INSERTFILE = 10,    /* insert file: start, one entry per piece, end */
    UNDO_MOVESTR = 11,       /* source line 4, source column 2, target line 4, target column 2 (0-based), length 2: 16 */
    UNDO_MOVELINES = 12,     /* start line 4, start column 2, end line 4, end column 2, target line 4,
                                target column 2 (0-based), span 2, mode 1: 23 */
    UNDO_AUTOINDENT = 13,    /* chained 1, line 4, indent length 2, removed length 2, indent bytes, removed bytes,
                                reference to the byte after the leading kind 4: 15 + both lengths */
    UNDO_MACROSTART = 14,    /* single bytes: keyboard-macro playback group */
    UNDO_MACROEND = 15,
    UNDO_GROUPSTART = 16,    /* single bytes: compound edit group */
    UNDO_GROUPEND = 17,
    UNDO_CASECNV = 18,       /* column 2, line 4, length 2, direction 1 (0 to lower, 1 to upper): 11 */
    UNDO_WIDTHCNV = 19,      /* column 2, line 4, old length 2, new length 2, old bytes, new bytes,
                                reference to the byte after the leading kind 4: 16 + both lengths */
    UNDO_CNVSTART = 20,      /* the selection as stored: start column 2, start line 4, start line length 2,
                                end column 2, end line 4, end line length 2: 18 */
    UNDO_CNVEND = 21,
    UNDO_INSDELLINE = 22,    /* caret line 4, reference to the deleted-line text inserted 4: 10 */
    UNDO_REPLACESELECT = 23, /* as UNDO_PASTE without the two variant bytes: 28 + length, or 27 + length + block */
    UNDO_TABINSERT = 24,     /* start column 2, end column 2 (0-based), start line 4, end line 4: 14 */
    UNDO_BLANKDELETE = 25,   /* removed char 1 (blank or TAB), start column 2, end column 2, start line 4,
                                end line 4: 15 */
    UNDO_OP_COUNT = 26
} UNDO_OP;

/* A replace run as its undo records need it: the caller fills it from the
   run's record and keeps the two fields the writers update with the run. */
typedef struct UNDO_REPRUN {
    const char *search;      /* the search text as entered, searchLength bytes */
    WORD  searchLength;
    const char *replace;     /* the replacement, replaceLength bytes */
    WORD  replaceLength;
    DWORD flags;             /* UNDO_RUN_... */
    DWORD storageRef;        /* confirm-replace: set by the first record, read by the others */
} UNDO_REPRUN;
#define UNDO_RUN_VARIABLE 0x01  /* a match may differ from the search text (case, fuzzy) */
#define UNDO_RUN_WILDCARD 0x02  /* matches come from a wildcard pattern */

/* ---- The buffer (textstore/le_memory) ---- */

/* Reserves SETTINGDATA.undoBufferSize bytes, none committed. 1, or 0 after
   the message (recording is then off). A region that exists is kept: 1. */
int CreateUndoBuffer(void);
/* Empties the log for a new or reloaded document: the modified state is
   settled first, everything committed is given back, the ring is emptied.
   1; 0 without a region or after the message when decommitting failed. */
int ClearUndoBuffer(void);
/* ClearUndoBuffer, then releases the region. 1; 0 without a region or after
   the message. */
int DestroyUndoBuffer(void);
/* Makes room for n more bytes at the end of what is committed, keeping
   QN_UNDO_HEADROOM bytes beyond them. 0 room made; 1 the log is full
   (recording is switched off, with a beep when asked); -1 n is 0, there is no
   region, or the commit failed (after its message). */
int ReserveUndoSpace(DWORD n, int beep);
/* The log is full: recording stops until it is emptied, the status bar says
   so (with a beep when asked). */
void UndoOverflowOnCommit(int beep);
/* The document now equals the file: the current position is the saved one. */
void SetUndoSavePos(void);
/* 1 when the log is at the saved position and can still be trusted there. */
int CheckUndoAtSavePos(void);

/* Record mechanics for the writers. BeginUndoRecord starts a record of size
   bytes at undoPos and returns where it goes, or NULL when nothing may be
   recorded (recording off, no room, or a record left open): the edit that
   follows is then not recorded, so the saved position is lost. A begun
   record discards the redo tail. */
BYTE *BeginUndoRecord(DWORD size, int beep);
/* Reserves size more bytes for the open record at undoWritePos; NULL when
   the log is full. */
BYTE *ContinueUndoRecord(DWORD size);
/* Leaves the log at the record boundary undoPos: an open record is
   dropped and its bytes given back. */
void DropOpenUndoRecord(void);
/* The record from undoPos to end is complete: both positions move to end;
   a counted record adds one to undoCount. */
void CompleteUndoRecord(BYTE *end, int counted);
/* 1 while recording is on; otherwise 0, and the edit that follows goes
   unrecorded (the saved position is lost). */
int CheckUndoRecording(void);
/* 1 when a record of this kind is open at undoPos. */
int CheckOpenUndoRecord(BYTE kind);
/* A writer was called out of order: recording is switched off with the
   debug box naming the function, so the log never disagrees with the text. */
void StopUndoOnFault(const char *function);

/* ---- The deleted-line ring (textstore/le_memory) ---- */

/* Allocates SETTINGDATA.delLineRingSize slots and empties the ring. 1, or 0
   after the error box (also for a size of 0 or above QN_MAX_DELLINE_RING). */
int CreateDelLineBuffer(void);
/* Releases the ring. 1; 0 without one or after the error box. */
int DestroyDelLineBuffer(void);
void EmptyDelLineRing(void);
/* Files the text of a line just recorded as deleted (a log reference to the
   {length, bytes} part of its record) as the newest entry. */
void PushDeletedLine(DWORD ref);
/* 1 when the ring holds a line to re-insert; otherwise 0 after the status
   text and the refusal beep (an entry whose record is gone empties the ring). */
int CheckDeletedLine(void);
/* The newest entry's reference without taking it; 1/0. */
int PeekDeletedLine(DWORD *ref);
/* Takes the newest entry: its text (length bytes in the log, no NUL) and
   reference. 1, or 0 when there is none. */
int TakeDeletedLine(const BYTE **text, WORD *length, DWORD *ref);
/* The deleted-line text a reference names, checked against the live log. 1/0. */
int GetDeletedLineText(DWORD ref, const BYTE **text, WORD *length);
/* Undo and redo of a deleted line (ref: its record's reference) take its
   entry out of the ring and put it back; a ring that cannot follow (a
   re-insert took entries since) is emptied or restarted with the line. */
void RetreatDelLineRing(DWORD ref);
void AdvanceDelLineRing(DWORD ref);

/* ---- Writers (textstore). Each returns 1 when its record was written, 0 when
   not (recording off or no room); the edit goes on either way. ---- */

/* The 16-bit form of the character at the 0-based index of a line of length
   bytes: CR LF, a Shift-JIS pair, or one byte. Returns the bytes it takes (1
   or 2), 0 beyond the end. */
int GetUndoCharAt(const BYTE *text, DWORD length, DWORD index, WORD *value);

/* Kinds 0, 6 and 23 embed the selection they replace. With blockLines 0
   there is none and the record is complete; otherwise the record stays open
   for the selection's pieces: one EntryUndoSelectPiece per line (middle lines
   in order, then the last line's, then the first line's), then
   EntryUndoBlockDeleteEnd completes the whole record. blockBytes is the sum
   of the pieces' lengths. */
int EntryUndoCharInput(WORD typed, WORD overwritten, BYTE deleteMode, WORD column, DWORD line,
                       DWORD blockLines, DWORD blockBytes);
/* -1 without a record when the caret (1-based column) is beyond the line. */
int EntryUndoCharDelete(BYTE key, WORD column, const LINEDATA_STRC *caretNode);
int EntryUndoInsertLine(WORD column, DWORD line);
int EntryUndoCopyInsertLine(int noNewline, WORD column, DWORD line);
/* Records the caret line and files its text in the deleted-line ring; when
   it cannot be recorded the ring is emptied, so a re-insert never brings back
   an older line in its place. */
int EntryUndoDeleteLine(WORD column, const LINEDATA_STRC *caretNode);
/* Refers to the ring's newest entry, which the re-insert is about to take. */
int EntryUndoInsDelLine(DWORD line);
/* A block deletion of its own: 1 opened, 0 no room, -1 recording is off. */
int EntryUndoBlockDelete(DWORD lines, DWORD bytes);
/* One line's part of the open block; 1/0. */
int EntryUndoSelectPiece(DWORD cacheOffset, WORD length, const BYTE *bytes);
/* Closes the open block with the selection in text order and completes the
   record it belongs to; 1/0. */
int EntryUndoBlockDeleteEnd(const SELECTDATA *ordered);
/* text is NUL-terminated; the start is where it goes in (0-based column). */
int EntryUndoPaste(const char *text, BYTE variant, DWORD startLine, WORD startCol,
                   DWORD blockLines, DWORD blockBytes);
int EntryUndoReplaceSelect(const char *text, DWORD startLine, WORD startCol,
                           DWORD blockLines, DWORD blockBytes);
/* The move's source is the ordered selection, its target the caret. */
int EntryUndoMoveStr(const SELECTDATA *ordered, WORD caretColumn, DWORD caretLine);
int EntryUndoMoveLines(const SELECTDATA *ordered, BYTE mode, WORD caretColumn, DWORD caretLine,
                       WORD caretLineLength);
/* The removed bytes are the first removedLength bytes of the caret line. */
int EntryUndoAutoIndent(const BYTE *indent, WORD indentLength, WORD removedLength, int chained,
                        const LINEDATA_STRC *caretNode);
/* Group bytes are not counted; an end right after its start removes the start. */
int EntryUndoMacroStart(void);
int EntryUndoMacroEnd(void);
int EntryUndoGroupStart(void);
int EntryUndoGroupEnd(void);
/* A full log stops the conversion records without a beep. */
int EntryUndoCaseCnv(WORD column, DWORD line, WORD length, BYTE direction);
int EntryUndoWidthCnv(WORD column, DWORD line, const BYTE *oldText, WORD oldLength,
                      const BYTE *newText, WORD newLength);
int EntryUndoCnvStart(const SELECTDATA *selection);
int EntryUndoCnvEnd(const SELECTDATA *selection);
int EntryUndoTabInsert(const SELECTDATA *selection);
int EntryUndoBlankDelete(const SELECTDATA *selection, BYTE removed);

/* Confirm-replace: the match is matchLength bytes of the caret line from the
   1-based column. The first record of a run sets run->storageRef. */
int EntryUndoConfirmReplace(WORD column, const LINEDATA_STRC *caretNode, WORD matchLength,
                            UNDO_REPRUN *run);
int EntryUndoConfirmReplaceNext(WORD column, const LINEDATA_STRC *caretNode, WORD matchLength,
                                const UNDO_REPRUN *run);
/* Replace-all: one call per changed line with the matches' 0-based columns
   in the line before replacement and, for a variable or wildcard run, their
   lengths (NULL otherwise). The first call of a run also writes the record's
   header. The end counts the record; -1 when the run changed no line. */
int EntryUndoReplaceAllLine(const UNDO_REPRUN *run, DWORD line, const BYTE *lineText, WORD lineLength,
                            WORD matchCount, const WORD *columns, const WORD *lengths);
int EntryUndoReplaceAllEnd(void);
/* Insert file: the start, each piece in the order of insertion, the end
   (joined: the first piece went into the front of the caret line). */
int EntryUndoInsertFileStart(DWORD caretLine);
int EntryUndoInsertFileLine(const BYTE *text, DWORD cacheOffset, WORD length);
int EntryUndoInsertFileEnd(DWORD lines, WORD endColumn, int joined, DWORD caretLineAfter);

/* ---- Readers (textstore) ---- */

/* One line's part of a block deletion, or one piece of an inserted file. */
typedef struct UNDO_PIECE {
    DWORD cacheOffset;       /* the line's record */
    WORD  length;            /* bytes */
    const BYTE *bytes;       /* in the log */
} UNDO_PIECE;

/* One changed line of a replace-all; the arrays are unaligned 16-bit words in
   the log (read them with GetUndoWord). */
typedef struct UNDO_REPLINE {
    DWORD line;
    WORD  matchCount;
    const BYTE *columns;     /* matchCount 0-based columns before replacement */
    const BYTE *lengths;     /* variable run: matchCount lengths, else NULL */
    const BYTE *tableBytes;  /* variable run: matchCount bytes, 1-3 table entry or 4 verbatim, else NULL */
    const BYTE *verbatim;    /* variable run: the verbatim texts, each with its NUL, in order */
} UNDO_REPLINE;

/* One record read back. Which fields a kind fills:
   mode: 0 delete mode, 1 key, 3 no-newline flag, 6 variant, 7 and 8 storage
   byte, 9 variable flag, 10 joined flag as stored (0 = joined), 12 move mode,
   13 chained, 18 direction, 25 removed character.
   column, line: 0-4, 7, 8, 13 (line), 18, 19, 22 (line); 10 the caret line
   before (line) and after (lineAfter) and the end column.
   char1, char2: 0 typed and overwritten, 1 deleted.
   text: 4 the line, 6 and 23 the text, 7 and 8 a verbatim match, 13 the
   indent, 19 the old run; text2: 13 the removed blanks, 19 the new run.
   search, replace: 7 and 9.  table: 7 and 9 when present.
   length: 6 and 23 the text, 7 and 8 the match, 11 the moved bytes, 18 the run.
   range: 5, 6, 23 (start and end), 11 (source start), 12, 20, 21 (with the
   line lengths), 24, 25.  target, targetCol, span: 11 and 12.
   lines, bytes, first: 5 (first piece), 9 (first line entry), 10 (lines and
   first piece).  block: 0, 6, 23 the embedded block deletion, NULL none.
   byteSum: 6, 23.  cacheOffset: 4.
   reference: 4 its deleted-line reference, 7 its storage byte, 8 the first
   record's storage byte, 22 the deleted line inserted. */
typedef struct UNDO_RECORD {
    BYTE  kind;
    BYTE  mode;
    BYTE *start;             /* the leading kind byte */
    BYTE *end;               /* one past the trailing kind byte */
    WORD  column;
    DWORD line;
    DWORD lineAfter;
    WORD  char1, char2;
    DWORD cacheOffset;
    const BYTE *text;
    DWORD textLength;
    const BYTE *text2;
    DWORD text2Length;
    const BYTE *search;
    WORD  searchLength;
    const BYTE *replace;
    WORD  replaceLength;
    const BYTE *table;       /* count 1, then QN_UNDO_TABLE_TEXTS texts of QN_UNDO_TABLE_TEXT_SIZE */
    DWORD length;
    SELECTDATA range;        /* offsets and flags 0 */
    DWORD target;
    WORD  targetCol;
    WORD  span;
    DWORD lines, bytes;
    const BYTE *first;
    BYTE *block;
    DWORD byteSum;
    DWORD reference;
} UNDO_RECORD;

/* The record ending at pos (never reading before undoBase) or starting at
   pos (never reading past what was committed). 1, or 0 when there is none or
   it is malformed. */
int ReadUndoRecordBefore(const BYTE *pos, UNDO_RECORD *out);
int ReadUndoRecordAt(const BYTE *pos, UNDO_RECORD *out);
/* Block pieces of a kind-5 record: forwards from rec->first, or backwards
   from the end of the last piece (*cursor = NULL starts there). 1, 0 when
   there are no more. */
int ReadUndoPiece(const UNDO_RECORD *rec, const BYTE **cursor, UNDO_PIECE *out);
int ReadUndoPieceBack(const UNDO_RECORD *rec, const BYTE **cursor, UNDO_PIECE *out);
/* Pieces of an insert-file record and line entries of a replace-all, from
   rec->first on; 0 at the end mark. */
int ReadUndoInsertFilePiece(const UNDO_RECORD *rec, const BYTE **cursor, UNDO_PIECE *out);
int ReadUndoReplaceLine(const UNDO_RECORD *rec, const BYTE **cursor, UNDO_REPLINE *out);
/* Table text 1-3 of a replace record; 1, 0 when the table has no such text. */
int GetUndoTableText(const BYTE *table, int index, const BYTE **text, WORD *length);
WORD  GetUndoWord(const BYTE *p);
DWORD GetUndoDword(const BYTE *p);
/* Moves undoPos over a record just undone (to its start) or redone (to its
   end), changing the counters by one for a counted record. 1, or 0 when the
   record does not meet undoPos. */
int StepUndoPosBack(const UNDO_RECORD *rec);
int StepUndoPosForward(const UNDO_RECORD *rec);

#if defined(QN_TEST_BUILD) || !defined(NDEBUG)
/* The counters match the records on both sides of undoPos, the positions lie
   in order inside what was committed, and every ring entry names a deleted
   line of the live log. 1/0. */
int CheckUndoInvariants(void);
/* The slots lie in the ring and every entry that can be re-inserted names a
   deleted line before undoPos. 1/0. */
int CheckDelLineRingInvariants(void);
#endif

#endif
