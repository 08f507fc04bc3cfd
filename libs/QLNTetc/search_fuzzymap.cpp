/* Positions between a stored line and its fuzzy-normalised copy, read from
   the position map that the editor's fuzzy normalisation writes: one entry
   per normalised character, its high nibble the stored bytes, its low
   nibble the normalised ones, 0 at the end. A voiced mark split off a
   letter (an entry of no stored bytes) belongs to the letter before it, so
   no position between the two is a stored position. Reads only. */
#include "qlntetc.h"

/* Walks the map to the normalised position target: the stored position
   there, or -1 when target lies inside a stored character (or past the
   end). */
static int StoredPosition(const BYTE *map, int target)
{
    int norm = 0, stored = 0;
    for (const BYTE *e = map; *e != 0; e++) {
        if (norm == target)
            return (*e >> 4) == 0 ? -1 : stored;
        norm += *e & 0x0F;
        stored += *e >> 4;
        if (norm > target)
            return -1;
    }
    return norm == target ? stored : -1;
}

int GetSchStrSize(const BYTE *map, const char *text, int length, int column, int matchLength, int *realColumn,
                  int *realEnd)
{
    if (map == NULL || text == NULL || column < 0 || matchLength <= 0 || column + matchLength > length)
        return -1;
    int start = StoredPosition(map, column);
    int end = start < 0 ? -1 : StoredPosition(map, column + matchLength);
    if (end < 0)
        return -1;
    if (realColumn)
        *realColumn = start;
    if (realEnd)
        *realEnd = end;
    return end - start;
}

int GetSchCaretPos(const BYTE *map, int position)
{
    int norm = 0, stored = 0;
    /* a voiced mark after the letter reached belongs to it */
    for (const BYTE *e = map; *e != 0 && (stored < position - 1 || (*e >> 4) == 0); e++) {
        norm += *e & 0x0F;
        stored += *e >> 4;
    }
    return norm + 1;
}
