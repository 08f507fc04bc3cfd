/* The line-number index's own entry primitives, shared by its two files
   (tmpoffset.cpp: upkeep and lookups; tmpoffset_marks.cpp: bookmarks and
   range-set lines). Nothing outside the index edits entries; never include
   this from another subsystem. */
#ifndef QN_TMPOFFSET_LOCAL_H
#define QN_TMPOFFSET_LOCAL_H

#include "qn_records.h"

/* While a block of lines changes, the entries from entry index pos on still
   lack shift on their line numbers: the renumbering behind the block is
   paid once when the block ends, not once per line. */
typedef struct TMPOFFSET_BLOCK {
    int   open;    /* 1 between BeginTmpOffsetBlock and EndTmpOffsetBlock */
    DWORD pos;     /* first entry whose line number lacks shift */
    int   shift;   /* lines still to add from pos to the last entry; 0 none */
} TMPOFFSET_BLOCK;

/* Pending renumbering applied to every entry. */
void SettleTmpOffset(void);
/* Opens a place at index pos (0..count): the entries from pos on, the end
   entry included, move up one. The place is zeroed. NULL after the box
   when it cannot be committed. */
TMPOFFSET *OpenEntryAt(DWORD pos);
/* Index of the entry with the greatest line <= line, -1 when none; *last
   (when given) 1 when no entry follows it. Honours a pending block. */
long FindEntryAtOrBefore(DWORD line, int *last);
/* A deleted line's marks (e is its own entry, still naming its record): the
   bookmark announced deleted and dropped, the range-set line removed. */
void DropEntryMarks(TMPOFFSET *e);

#endif
