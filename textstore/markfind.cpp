/* Finding the lines that carry a mark: the nearest range-set line or
   bookmark before or after a line, read from the line-number index, whose
   entries hold every mark. Reads the index only. */
#include "textstore.h"
#include "tmpoffset_local.h"
#include "shell.h"

static int CarriesMark(const TMPOFFSET *e, int mark)
{
    return mark == QN_MARK_BOOKMARK ? e->bookmarkNo != 0 : e->areaSelNo != 0;
}

DWORD FindMarkedLine(DWORD line, int direction, int atLine, int mark)
{
    SettleTmpOffset();
    long at = FindEntryAtOrBefore(line, NULL);
    long count = (long)TmpOffsetMng.count;
    long i = at;
    if (direction > 0)
        i = at < 0 ? 0 : TmpOffsetMng.array[at].lineNo == line && atLine ? at : at + 1;
    else if (at >= 0 && TmpOffsetMng.array[at].lineNo == line && !atLine)
        i = at - 1;
    for (; i >= 0 && i < count; i += direction > 0 ? 1 : -1) {
        const TMPOFFSET *e = &TmpOffsetMng.array[i];
        if (CarriesMark(e, mark))
            return e->lineNo;
    }
    return 0;
}
