/* What the selection files share and nobody else needs: reading one line's
   current text, walking the pieces of a selection through the line records,
   and the global blocks that carry selected text out. No window calls. */
#ifndef SELECT_LOCAL_H
#define SELECT_LOCAL_H

#include "select.h"

/* One line's part of a selection, pointing into its record (valid until the
   next few record lookups) or its node. */
typedef struct SELECTPIECE {
    DWORD line;
    DWORD cacheOffset;    /* the line's record */
    const BYTE *bytes;
    WORD  length;         /* bytes of the piece */
    WORD  lineLength;     /* bytes of the whole line */
} SELECTPIECE;

/* A walk over the lines of an ordered selection, record by record. */
typedef struct SELECTWALK {
    SELECTDATA ordered;
    DWORD line;           /* the line of the next piece */
    DWORD cacheOffset;    /* its record */
    int   wholeLines;     /* pieces are whole lines, not the selected bytes */
} SELECTWALK;

/* 1 when the selection is active with both columns valid. */
int CheckSelectActive(const SELECTDATA *selection);
/* The selected bytes of a line of the ordered selection. */
void CutSelectPiece(const SELECTDATA *ordered, DWORD line, const BYTE *text, WORD length, SELECTPIECE *out);
/* Writes modified nodes back and rebuilds the offset list so the records can
   be read in place. 1/0. */
int PrepareSelectRead(void);
/* 1 started, -1 nothing is selected, 0 the first line cannot be found. */
int BeginSelectWalk(SELECTWALK *walk, const SELECTDATA *selection, int wholeLines);
/* 1 a piece, 0 past the end line, -1 a record cannot be read. */
int NextSelectPiece(SELECTWALK *walk, SELECTPIECE *out);
/* A zero-filled movable global block; NULL when there is no memory. */
HGLOBAL AllocSelectBlock(SIZE_T size);

#endif
