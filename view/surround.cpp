/* The comment and string state that colouring carries from line to line,
   as far as editing needs it. Until keyword colouring is read, no line
   opens a comment or a string: every line ends in the state "none". The
   saved states of the line-number index are the index's own. */
#include "view.h"
#include "shell.h"

WORD GetLineEndSurround(const LINEDATA_STRC *node)
{
    (void)node;
    return 0;
}
