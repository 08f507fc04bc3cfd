/* The line-level steps of editing: bytes into and out of a node's text,
   a line split in two behind a line break, two lines joined into one, and
   the pane windows kept whole around them. Writes the nodes, their
   records through the cache functions, APPDATA.lineCount and the windows.
   No undo records and no repaint requests here: the callers own both. */
#include <string.h>
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"
#include "view.h"

int g_lineCountWarning = 1;

static const char kLineMemoryFailed[] = "ラインデータメモリの確保に失敗しました。";
static const char kLineCountBox[] =
    "編集可能行数を超えました。\nプログラムが異常終了する可能性がありますので編集を中止して下さい。";
static const char kLineCountStatus[] = "編集可能行数を超えました。編集を中止して下さい。";

/* A text buffer for length bytes, quietly; the caller says what failed. */
static BYTE *TakeLineBuffer(int length)
{
    if (length < 0 || length > QN_LINE_TEXT_CLASS_MAX)
        return NULL;
    return (BYTE *)HeapAlloc(MemData.hLineStrHeap, HEAP_ZERO_MEMORY, (SIZE_T)GetLineStrSizeClass(length));
}

/* node's buffer made large enough for length bytes, its text kept. */
static int GrowLineText(LINEDATA_STRC *node, int length)
{
    if (GetLineStrSizeClass(length) <= GetLineStrSizeClass(node->length))
        return 1;
    BYTE *buffer = TakeLineBuffer(length);
    if (buffer == NULL) {
        ShowMessageBox(kLineMemoryFailed, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    memcpy(buffer, node->str, node->length);
    FreeLineStr(node->str);
    node->str = buffer;
    return 1;
}

int InsertLineStr(LINEDATA_STRC *node, const BYTE *bytes, int length, int position)
{
    int newLength = node->length + length;
    if (length < 0 || position < 0 || position > node->length || newLength > QN_LINE_TEXT_CLASS_MAX ||
        !GrowLineText(node, newLength))
        return 0;
    memmove(node->str + position + length, node->str + position, (size_t)(node->length - position));
    memcpy(node->str + position, bytes, (size_t)length);
    node->length = (WORD)newLength;
    node->flags |= LINEDATA_MODIFIED;
    return newLength;
}

void DeleteLineStr(LINEDATA_STRC *node, int from, int to)
{
    if (from < 0 || to < from || to >= node->length)
        return;
    memmove(node->str + from, node->str + to + 1, (size_t)(node->length - to - 1));
    node->length = (WORD)(node->length - (to - from + 1));
    node->flags |= LINEDATA_MODIFIED;
}

/* The warning never refuses: the line is split after it. */
static void WarnLineCount(void)
{
    if (AppData.lineCount < QN_MAX_LINE_COUNT)
        return;
    if (g_lineCountWarning) {
        g_lineCountWarning = 0;
        ShowMessageBox(kLineCountBox, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return;
    }
    SetStatusText(kLineCountStatus, 0);
    BeepRefusal();
}

int DivideOneLine(LINEDATA_STRC *node, int position, const BYTE *text, LINEDATA_STRC **newNode, int lastLineTest,
                  int moveMarks)
{
    if (newNode)
        *newNode = NULL;
    WarnLineCount();
    LINEDATA_STRC *first = MakeLineWindowRoom(ActivePane, node, lastLineTest);
    LINEDATA_STRC *added = first ? DivideOneLineTmpCache(node, position, text, first, 0) : NULL;
    if (added == NULL)
        return -1;
    MakeOffsetList();
    /* a mark that cannot have an entry on the new line stays on the old one */
    if (moveMarks)
        MoveMarksToNextLine(node->lineNo);
    if (newNode)
        *newNode = added;
    return AppData.splitMode && (DWORD)SettingData.paneView[1 - ActivePane].topLine > node->lineNo;
}

/* A window left one line short by a join takes the line below its end,
   or above its start at the document's end. */
static void TopUpWindowAfterJoin(int pane)
{
    LINEDATA_STRC *first = MemData.lineWindow[pane][0];
    DWORD span = AppData.lineCount < QN_LINE_WINDOW_SIZE ? AppData.lineCount : QN_LINE_WINDOW_SIZE;
    LINEDATA_STRC *last = GetLastWindowNode(pane);
    if (first == NULL || last->lineNo - first->lineNo + 1 >= span)
        return;
    MakeOffsetList();
    if (last->lineNo < AppData.lineCount)
        LoadLineDataList(pane, last->lineNo + 1, last, 1, 1, 0, NULL);
    else if (first->lineNo > 1)
        first = LoadLineDataList(pane, first->lineNo - 1, first, -1, 1, 0, NULL);
    SetLineWindow(pane, first, 0);
}

/* The window's first node once node has gone: its successor when node led
   the window. */
static LINEDATA_STRC *FirstAfterRemoval(int pane, const LINEDATA_STRC *node)
{
    LINEDATA_STRC *first = MemData.lineWindow[pane][0];
    return first == node ? node->next : first;
}

/* node and its record leave the document and the windows close up
   around it. The node's text goes to *text when asked for (the caller
   frees it), else it is freed. Returns 1, 0 with nothing changed. */
static int RemoveLineNode(LINEDATA_STRC *node, BYTE **text)
{
    LINEDATA_STRC *prev = node->prev;
    LINEDATA_STRC *firsts[QN_PANE_COUNT] = {FirstAfterRemoval(0, node), FirstAfterRemoval(1, node)};
    if (!DeleteOneLineTmpCache(node))
        return 0;
    ClearLineWindowFlags();  /* the windows below set them again */
    if (prev)
        prev->next = node->next;
    int passed = 0;
    if (node->next) {
        node->next->prev = prev;
        passed = AddLineDataNo(node->next, -1);
    }
    /* the other pane's window below the removed line is not linked to this one */
    LINEDATA_STRC *otherFirst = firsts[1 - ActivePane];
    if (AppData.splitMode && !passed && otherFirst && otherFirst->lineNo > node->lineNo)
        AddLineDataNo(otherFirst, -1);
    node->prev = node->next = NULL;
    if (text)
        *text = node->str;
    else
        FreeLineStr(node->str);
    FreeLineData(node);
    AppData.lineCount--;
    /* every window forgets node before any is topped up from the offset
       list or has its ends linked to the other one */
    int panes = AppData.splitMode ? QN_PANE_COUNT : 1;
    for (int pane = 0; pane < panes; pane++)
        SetLineWindow(pane, firsts[pane], 0);
    for (int pane = 0; pane < panes; pane++)
        TopUpWindowAfterJoin(pane);
    SetLineWindow(0, MemData.lineWindow[0][0], 1);
    MakeOffsetList();
    return 1;
}

LINEDATA_STRC *JoinPrevLine(LINEDATA_STRC *node)
{
    LINEDATA_STRC *prev = node->prev;
    if (prev == NULL || prev->length < 2)
        return NULL;
    int joined = prev->length - 2 + node->length;
    WORD length = node->length;
    BYTE *text;
    if (joined > QN_LINE_TEXT_CLASS_MAX || !GrowLineText(prev, joined) || !RemoveLineNode(node, &text))
        return NULL;
    memcpy(prev->str + prev->length - 2, text, length);
    FreeLineStr(text);
    prev->length = (WORD)joined;
    prev->flags |= LINEDATA_MODIFIED;
    return prev;
}

static int EndsWithLineFeed(const LINEDATA_STRC *node)
{
    return node->length > 0 && node->str[node->length - 1] == '\n';
}

int DeleteLineData(LINEDATA_STRC *node, int force)
{
    if (AppData.lineCount > 1 && (force || EndsWithLineFeed(node)))
        return RemoveLineNode(node, NULL);
    node->length = 0;
    node->flags |= LINEDATA_MODIFIED;
    return 1;
}

int GetLineLength(DWORD line)
{
    LINEDATA_STRC *node = NULL;
    DWORD offset = GetLineTmpCacheOffset(line, &node);
    if (node != NULL)
        return node->length;
    const TMPCACHE_LINEHEAD *record = offset ? GetTmpCacheLine(offset) : NULL;
    return record ? record->length : -1;
}
