/* The saved comment and string states of the line-number index: each entry
   keeps the state at the start of its line, so colouring starts a scan at
   the nearest entry instead of at line 1. States are brought up to date by
   scanning forward from the nearest entry that still holds; line 1's entry
   always does. Reads lines (loaded nodes first, they may be newer than
   their records), writes only the entries' surround fields and
   SURROUNDSYMBOL.state. */
#include "textstore.h"
#include "qlntetc.h"
#include "view.h"
#include "shell.h"
#include "tmpoffset_local.h"

/* The lines of entry at, from its own line up to the next entry's line;
   SURROUNDSYMBOL.state then holds the state at the next entry's line.
   0 when a record cannot be had. */
static int ScanEntryLines(DWORD at)
{
    TMPOFFSET *entries = TmpOffsetMng.array;
    DWORD end = at + 1 < TmpOffsetMng.count ? entries[at + 1].lineNo : AppData.lineCount + 1;
    DWORD offset = entries[at].cacheOffset;
    return WalkSurroundLines(&offset, end - entries[at].lineNo);
}

/* Nearest entry at or before at whose state holds; line 1's always does. */
static DWORD FindValidEntryBefore(DWORD at)
{
    TMPOFFSET *entries = TmpOffsetMng.array;
    while (at > 0 && !entries[at].surroundValid)
        at--;
    return at;
}

/* Scans forward from entry from (valid), giving every entry passed the
   running state, until entry last is set or, with stopWhenSame, an entry
   already holds the running state. Returns 1, 0 when a record is lost (the
   entries not reached keep their old validity). */
static int RescanEntries(DWORD from, DWORD last, int stopWhenSame)
{
    TMPOFFSET *entries = TmpOffsetMng.array;
    SurroundSymbol.state = entries[from].surround;
    MakeOffsetList();
    for (DWORD at = from; at < last; at++) {
        if (!ScanEntryLines(at))
            return 0;
        TMPOFFSET *next = &entries[at + 1];
        if (stopWhenSame && next->surroundValid && next->surround == SurroundSymbol.state)
            return 1;
        next->surround = SurroundSymbol.state;
        next->surroundValid = 1;
    }
    return 1;
}

int UpdateTmpOffsetSurround(DWORD line)
{
    ClampSurroundCheckPoints(line);
    if (!DrawColor.multiLineSyntax || TmpOffsetMng.count == 0)
        return -1;
    SettleTmpOffset();
    long at = FindEntryAtOrBefore(line, NULL);
    DWORD from = FindValidEntryBefore(at < 0 ? 0 : (DWORD)at);
    return RescanEntries(from, TmpOffsetMng.count - 1, 1);
}

WORD GetTmpOffsetSurround(TMPOFFSET *entry)
{
    TMPOFFSET *entries = TmpOffsetMng.array;
    if (entry == NULL || entries == NULL || entry < entries || entry >= entries + TmpOffsetMng.count)
        return 0;
    if (entry->surroundValid)
        return entry->surround;
    SettleTmpOffset();
    DWORD at = (DWORD)(entry - entries);
    if (!RescanEntries(FindValidEntryBefore(at), at, 0))
        return 0;
    return entry->surround;
}

WORD GetTmpOffsetSurroundOfLine(DWORD line)
{
    if (!DrawColor.multiLineSyntax || TmpOffsetMng.count == 0)
        return 0;
    SettleTmpOffset();
    long at = FindEntryAtOrBefore(line, NULL);
    return at < 0 ? 0 : GetTmpOffsetSurround(&TmpOffsetMng.array[at]);
}
