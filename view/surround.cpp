/* The comment and string state that colouring carries from line to line,
   as far as editing needs it. Until keyword colouring is read, no line
   opens a comment or a string: every line ends in the state "none". The
   saved states of the line-number index are the index's own. */
#include "view.h"
#include "shell.h"
#include "qn_testhooks.h"

WORD GetLineEndSurround(const LINEDATA_STRC *node)
{
    (void)node;
    return 0;
}

DWORD UpdateSurroundState(const BYTE *text, int length)
{
#ifdef QN_TEST_BUILD
    g_testHooks.surroundLinesScanned++;
    if (g_testHooks.scanSurround) {
        SurroundSymbol.state = g_testHooks.scanSurround(text, length, SurroundSymbol.state);
        return SurroundSymbol.state;
    }
#endif
    /* no keyword page is read yet, so colouring is off and nothing carries */
    (void)text;
    (void)length;
    return 0;
}
