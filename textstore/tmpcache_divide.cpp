/* Splitting a loaded line into two: the new node behind the split one, the
   split line's new record, the renumbering of loaded nodes, the pane
   windows and the index. Everything that can fail (node, text buffer,
   record) is had before a node or the chain changes, so a failure leaves
   the document as it was. The existing record stays with the second line.
   No window calls here. */
#include <string.h>
#include "textstore.h"
#include "view.h"
#include "qlntetc.h"
#include "shell.h"

/* Links the caller's record given between prev and next; every page is had
   before any link is written. Returns given, or 0 with nothing linked. */
static DWORD LinkGivenRecord(DWORD given, DWORD prev, DWORD next)
{
    if (!GetTmpCacheLine(given) || (prev && !GetTmpCacheLine(prev)) || !GetTmpCacheLine(next))
        return 0;
    if (!LinkTmpCacheLines(prev, given) || !LinkTmpCacheLines(given, next))
        return 0;
    return given;
}

/* The texts change hands: with text the new node takes node's whole old
   text and node the buffer with text's head; without, the new node takes
   node's tail in buffer and node keeps its buffer. */
static void SplitNodeText(LINEDATA_STRC *node, LINEDATA_STRC *added, BYTE *buffer, const BYTE *text,
                          int headLength)
{
    if (text) {
        added->str = node->str;
        added->length = node->length;
        if (headLength)
            memcpy(buffer, text, (size_t)headLength);
        node->str = buffer;
    } else {
        added->str = buffer;
        added->length = (WORD)(node->length - headLength);
        if (added->length)
            memcpy(buffer, node->str + headLength, added->length);
    }
    node->length = (WORD)headLength;
}

/* The new node joins behind node; the loaded nodes below are renumbered.
   Returns 1 when that renumbering passed the other pane's first node. */
static int LinkNewNode(LINEDATA_STRC *node, LINEDATA_STRC *added, DWORD oldOffset, DWORD newOffset)
{
    added->lineNo = node->lineNo + 1;
    added->prev = node;
    added->next = node->next;
    added->cacheOffset = oldOffset;
    added->areaSelNo = 0;
    added->flags = LINEDATA_MODIFIED;
    if (node->next)
        node->next->prev = added;
    node->next = added;
    node->cacheOffset = newOffset;
    node->flags |= LINEDATA_MODIFIED;
    AppData.lineCount++;
    return added->next ? AddLineDataNo(added->next, 1) : 0;
}

/* The windows are filled again from their first nodes; every node's pane
   bits come from the windows as they are now. */
static void RefillWindows(LINEDATA_STRC *first, const LINEDATA_STRC *added, int passedOtherFirst)
{
    ClearLineWindowFlags();
    SetLineWindow(ActivePane, first, 1);
    if (!AppData.splitMode)
        return;
    int other = 1 - ActivePane;
    LINEDATA_STRC *otherFirst = MemData.lineWindow[other][0];
    if (otherFirst && !passedOtherFirst && otherFirst != added && otherFirst->lineNo >= added->lineNo)
        AddLineDataNo(otherFirst, 1);
    SetLineWindow(other, otherFirst, 1);
}

LINEDATA_STRC *DivideOneLineTmpCache(LINEDATA_STRC *node, int position, const BYTE *text,
                                     LINEDATA_STRC *first, DWORD givenOffset)
{
    int headLength = position - 1;
    if (!node || headLength < 0 || headLength > (text ? QN_MAX_LINE_LENGTH : node->length))
        return NULL;
    const TMPCACHE_LINEHEAD *record = GetTmpCacheLine(node->cacheOffset);
    if (!record)
        return NULL;
    DWORD oldOffset = node->cacheOffset, oldPrev = record->prevOffset;
    LINEDATA_STRC *added = AllocLineData();
    if (!added)
        return NULL;
    BYTE *buffer = AllocLineStr(text ? headLength : node->length - headLength);
    DWORD newOffset = 0;
    if (buffer) {
        newOffset = givenOffset ? LinkGivenRecord(givenOffset, oldPrev, oldOffset)
                                : CreateOneLineTmpCache3(text ? text : node->str, headLength,
                                                         node->flags & TMPLINE_NODEBITS, node->areaSelNo,
                                                         oldPrev, oldOffset);
    }
    if (!newOffset) {
        FreeLineStr(buffer);
        FreeLineData(added);
        return NULL;
    }
    SplitNodeText(node, added, buffer, text, headLength);
    int passed = LinkNewNode(node, added, oldOffset, newOffset);
    CoordinationOffset(oldOffset, newOffset);  /* the split line's index entry and list entry follow it */
    RefillWindows(first, added, passed);
    InsertLineTmpOffset(node->lineNo, newOffset);
    return added;
}

int InsertTextLineBefore(HDC hdc, LINEDATA_STRC *node, int length, const BYTE *text, int widen)
{
    (void)hdc;  /* widths come from the edit font's tables */
    if (DivideOneLine(node, length + 1, text, NULL, 0, 1) < 0)
        return 0;
    if (widen)
        CheckWidestLine(node->str, node->length);
    return 1;
}
