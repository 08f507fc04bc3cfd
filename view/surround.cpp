/* The comment and string state that colouring carries from line to line,
   as far as editing needs it. Until keyword colouring is read, no line
   opens a comment or a string: every line ends in the state "none". Reads
   nothing and writes nothing; the saved states of the line-number index
   are the index's own (ClearTmpOffsetSurroundFrom). */
#include "view.h"

WORD GetLineEndSurround(const LINEDATA_STRC *node)
{
    (void)node;
    return 0;
}
