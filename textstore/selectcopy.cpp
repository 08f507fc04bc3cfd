/* Measuring, copying and comparing the selected text, the whole lines of a
   selection in a global block, and the block-deletion record of a
   selection. Everything reads the line records in place after the modified
   nodes were written back, walking the chain from the start line's record,
   so a selection over lines that have no node loads none. Writes only the
   caller's buffers, new global blocks and the undo log; never changes the
   text. */
#include <string.h>
#include <stdio.h>
#include "select_local.h"
#include "shell.h"
#include "textstore.h"
#include "qlntetc.h"
#include "undo.h"
#include "qn_testhooks.h"

#define QN_MAX_SELECT_BYTES 0x7FFFFFFEu  /* a selection's text and its NUL stay below 2 GB */
#define QN_MEGABYTE         1048576u
#define QN_SELECT_MESSAGE_SIZE 256

static const char kLineBlockAllocFailed[] =
    "正規表現検索結果のメモリ確保に失敗しました。\r\nメモリサイズ = %d MB";
static const char kLineBlockLockFailed[] =
    "正規表現検索結果のメモリロックに失敗しました。\r\nメモリサイズ = %d MB";

int PrepareSelectRead(void)
{
    if (!WriteBackLineListToTmpCache())
        return 0;
    MakeOffsetList();
    return 1;
}

int BeginSelectWalk(SELECTWALK *walk, const SELECTDATA *selection, int wholeLines)
{
    if (!CheckSelectActive(selection))
        return -1;
    GetOrderSelectData(&walk->ordered, selection);
    if (walk->ordered.startLine == 0 || walk->ordered.endLine > AppData.lineCount)
        return 0;
    walk->line = walk->ordered.startLine;
    walk->wholeLines = wholeLines;
    walk->cacheOffset = GetLineTmpCacheOffset(walk->line, NULL);
    return walk->cacheOffset != 0;
}

/* The piece of line from its record at offset; the record, or NULL when it
   cannot be read. */
static const TMPCACHE_LINEHEAD *ReadWalkPiece(const SELECTWALK *walk, DWORD line, DWORD offset,
                                              SELECTPIECE *out)
{
    const TMPCACHE_LINEHEAD *record = offset ? GetTmpCacheLine(offset) : NULL;
    if (record == NULL || record->length > QN_MAX_LINE_LENGTH)
        return NULL;
    const BYTE *text = (const BYTE *)(record + 1);
    CutSelectPiece(&walk->ordered, line, text, record->length, out);
    if (walk->wholeLines) {
        out->bytes = text;
        out->length = record->length;
    }
    out->cacheOffset = offset;
    return record;
}

int NextSelectPiece(SELECTWALK *walk, SELECTPIECE *out)
{
    if (walk->line > walk->ordered.endLine)
        return 0;
    const TMPCACHE_LINEHEAD *record = ReadWalkPiece(walk, walk->line, walk->cacheOffset, out);
    if (record == NULL)
        return -1;
    walk->line++;
    walk->cacheOffset = record->nextOffset;
    return 1;
}

HGLOBAL AllocSelectBlock(SIZE_T size)
{
#ifdef QN_TEST_BUILD
    g_testHooks.globalAllocs++;
    if (g_testHooks.failGlobalAllocAt == g_testHooks.globalAllocs)
        return NULL;
#endif
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
}

/* The bytes of the selection's pieces; *last the end line's piece. 1, -1
   nothing selected, 0 a record cannot be read or the text is too large. */
static int MeasureSelect(const SELECTDATA *selection, int wholeLines, DWORD *bytes, SELECTPIECE *last)
{
    SELECTWALK walk;
    SELECTPIECE piece;
    ULONGLONG sum = 0;
    int r;
    *bytes = 0;
    if ((r = BeginSelectWalk(&walk, selection, wholeLines)) != 1)
        return r;
    while ((r = NextSelectPiece(&walk, &piece)) == 1) {
        sum += piece.length;
        *last = piece;
    }
    if (r < 0 || sum > QN_MAX_SELECT_BYTES)
        return 0;
    *bytes = (DWORD)sum;
    return 1;
}

/* The pieces in text order into buffer (size bytes, NUL added); 0 with an
   empty buffer when they do not fit or a record cannot be read. */
static int CopyWalkText(const SELECTDATA *selection, int wholeLines, char *buffer, DWORD size)
{
    SELECTWALK walk;
    SELECTPIECE piece;
    DWORD used = 0;
    int r;
    buffer[0] = 0;
    if (BeginSelectWalk(&walk, selection, wholeLines) != 1)
        return 0;
    while ((r = NextSelectPiece(&walk, &piece)) == 1) {
        if (piece.length >= size - used) {
            buffer[0] = 0;
            return 0;
        }
        memcpy(buffer + used, piece.bytes, piece.length);
        used += piece.length;
    }
    buffer[r < 0 ? 0 : used] = 0;
    return r == 0;
}

/* The log wants the first line's piece last: undo reads the pieces back to
   front and rebuilds the first line before the others go in below it. */
static int RecordSelectPieces(const SELECTDATA *selection)
{
    SELECTWALK walk;
    SELECTPIECE first, piece;
    int r;
    if (BeginSelectWalk(&walk, selection, 0) != 1 || NextSelectPiece(&walk, &first) != 1)
        return 0;
    DWORD firstLine = first.line, firstOffset = first.cacheOffset;
    while ((r = NextSelectPiece(&walk, &piece)) == 1) {
        if (!EntryUndoSelectPiece(piece.cacheOffset, piece.length, piece.bytes))
            return 0;
    }
    if (r < 0 || ReadWalkPiece(&walk, firstLine, firstOffset, &first) == NULL)
        return 0;
    return EntryUndoSelectPiece(firstOffset, first.length, first.bytes);
}

static int CheckUndoOff(void)
{
    return MemData.undoBase == NULL || AppData.undoFull;
}

DWORD GetSelectStrSize(const SELECTDATA *selection)
{
    SELECTPIECE last;
    DWORD n;
    if (!CheckSelectActive(selection) || !PrepareSelectRead())
        return 0;
    return MeasureSelect(selection, 0, &n, &last) == 1 ? n : 0;
}

int CopySelectStr(const SELECTDATA *selection, char *buffer, DWORD size, int record)
{
    if (buffer != NULL && size == 0)
        return 0;
    if (buffer != NULL)
        buffer[0] = 0;
    record = record && !CheckUndoOff();
    if (!CheckSelectActive(selection) || (buffer == NULL && !record))
        return 1;
    if (!PrepareSelectRead())
        return 0;
    if (buffer != NULL && !CopyWalkText(selection, 0, buffer, size))
        return 0;
    return !record || RecordSelectPieces(selection);
}

int CompareSelectStr(const char *text, const SELECTDATA *selection)
{
    SELECTWALK walk;
    SELECTPIECE piece;
    int r;
    if (text == NULL || text[0] == 0)
        return 0;
    if (!CheckSelectActive(selection) || !PrepareSelectRead() || BeginSelectWalk(&walk, selection, 0) != 1)
        return 1;
    size_t left = strlen(text);
    while ((r = NextSelectPiece(&walk, &piece)) == 1) {
        if (piece.length > left || memcmp(text, piece.bytes, piece.length) != 0)
            return 1;
        text += piece.length;
        left -= piece.length;
    }
    return r < 0 || left != 0;
}

static void ShowLineBlockFailure(const char *format, DWORD bytes)
{
    char text[QN_SELECT_MESSAGE_SIZE];
    int n = _snprintf(text, sizeof(text), format, (int)(((ULONGLONG)bytes + 1) / QN_MEGABYTE));
    if (n < 0 || (size_t)n >= sizeof(text))
        text[sizeof(text) - 1] = 0;
    ShowMessageBox(text, QN_CAPTION, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

static int EndsOnCrLf(const SELECTDATA *ordered, const SELECTPIECE *endLine)
{
    WORD n = endLine->lineLength;
    return n >= 2 && endLine->bytes[n - 2] == '\r' && endLine->bytes[n - 1] == '\n' &&
           (DWORD)ordered->endCol + 1 >= n;
}

HGLOBAL CopySelectLineToGlobalMem(const SELECTDATA *selection, DWORD *bytes, DWORD *lines)
{
    SELECTDATA ordered;
    SELECTPIECE last;
    DWORD n;
    *bytes = 0;
    *lines = 0;
    if (!CheckSelectActive(selection) || !PrepareSelectRead() || MeasureSelect(selection, 1, &n, &last) != 1)
        return NULL;
    GetOrderSelectData(&ordered, selection);
    DWORD count = ordered.endLine - ordered.startLine + (EndsOnCrLf(&ordered, &last) ? 1 : 0);
    HGLOBAL block = AllocSelectBlock((SIZE_T)n + 1);
    if (block == NULL) {
        ShowLineBlockFailure(kLineBlockAllocFailed, n);
        return NULL;
    }
    char *p = (char *)GlobalLock(block);
    if (p == NULL) {
        GlobalFree(block);
        ShowLineBlockFailure(kLineBlockLockFailed, n);
        return NULL;
    }
    int copied = CopyWalkText(selection, 1, p, n + 1);
    GlobalUnlock(block);
    if (!copied) {
        GlobalFree(block);
        return NULL;
    }
    *bytes = n;
    *lines = count;
    return block;
}

int EntryUndoSelectDelete(void)
{
    SELECTDATA ordered;
    SELECTPIECE last;
    DWORD n;
    if (!CheckSelectActive(&DrawColor.select) || !PrepareSelectRead() ||
        MeasureSelect(&DrawColor.select, 0, &n, &last) != 1)
        return 0;
    GetOrderSelectData(&ordered, &DrawColor.select);
    if (EntryUndoBlockDelete(ordered.endLine - ordered.startLine + 1, n) != 1)
        return 0;
    CopySelectStr(&DrawColor.select, NULL, 0, 1);
    return EntryUndoBlockDeleteEnd(&ordered);
}
