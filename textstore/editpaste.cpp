/* Text put in at the caret or in place of the selection: the clipboard's
   PASTE, the IME's strings, the replace path, and the plain insertion that
   undo and redo replay. A text is measured once before anything changes;
   every refusal (a line too long, the line count, a NUL in the clipboard's
   text) leaves the document as it was. Writes the nodes, records and index
   through the line steps, the undo record of the text, the caret, the
   active selection and APPDATA.modified; asks for repaints, never paints. */
#include <string.h>
#include "textstore.h"
#include "undo.h"
#include "select.h"
#include "qlntetc.h"
#include "shell.h"
#include "view.h"

PASTEMEASURE PasteMeasure;
int g_otherPaneRepaint;

static const char kPasteLineTooLong[] = "１行の文字列長が長すぎてペーストできません。";
static const char kPasteLineOverfull[] = "１行のデータサイズが大きくなりすぎてペーストできません。";
static const char kPasteTooManyLines[] = "編集可能行数(160万行)を超えてしまいますのでペーストできません。";

/* How a text goes in: its record, its messages and whether it ends selected. */
typedef enum PUTROAD {
    PUT_PASTE,    /* the clipboard: boxes, kind 6, selected afterwards */
    PUT_IME,      /* an IME string: quiet about line lengths, kind 6 variant 1 */
    PUT_REPLACE,  /* the replace path: status texts, kind 23 */
} PUTROAD;

/* Where a text goes in and what stays around it. */
typedef struct PUTPLAN {
    DWORD line;       /* the selection's start, or the caret line */
    int   column;     /* 0-based */
    int   head;       /* bytes that stay before the text on its first line */
    int   tail;       /* bytes that stay behind it on its last line */
    DWORD removed;    /* lines a replaced selection takes away */
    int   selected;   /* an active selection is replaced */
} PUTPLAN;

/* ---- Measuring ---- */

void MeasureTextLines(const char *text, PASTEMEASURE *m)
{
    const BYTE *t = (const BYTE *)text;
    DWORD i = 0, sum = 0, lineStart = 0;
    memset(m, 0, sizeof(*m));
    for (; t[i] != 0; i++) {
        sum += t[i];
        if (t[i] != '\r' || t[i + 1] != '\n')
            continue;
        sum += t[++i];
        m->lastComplete = i + 1 - lineStart;
        if (m->breaks++ == 0)
            m->firstLine = i + 1;
        lineStart = i + 1;
    }
    m->length = i;
    m->byteSum = sum;
    m->lastPart = i - lineStart;
    if (m->breaks == 0)
        m->firstLine = i;
}

void GetTextEndPos(const PASTEMEASURE *m, DWORD startLine, int startCol, DWORD *endLine, int *endCol)
{
    if (m->lastPart != 0) {
        *endLine = startLine + m->breaks;
        *endCol = m->breaks ? (int)m->lastPart - 1 : startCol + (int)m->length - 1;
        return;
    }
    *endLine = startLine + m->breaks - 1;
    *endCol = m->breaks == 1 ? startCol + (int)m->length - 1 : (int)m->lastComplete - 1;
}

/* The longest line before its CR LF, and the longest run without one. */
static int CheckMeasuredLines(const char *text)
{
    DWORD run = 0;
    for (const BYTE *t = (const BYTE *)text; *t != 0; t++) {
        if (t[0] == '\r' && t[1] == '\n') {
            if (run > QN_MAX_LINE_LENGTH - 2)
                return 0;
            run = 0;
            t++;
        } else if (++run > QN_MAX_LINE_LENGTH) {
            return 0;
        }
    }
    return 1;
}

int MeasurePasteStr(const char *text)
{
    memset(&PasteMeasure, 0, sizeof(PasteMeasure));
    if (text == NULL || !CheckMeasuredLines(text))
        return 0;
    MeasureTextLines(text, &PasteMeasure);
    return 1;
}

/* ---- The plan ---- */

static int MakePutPlan(PUTPLAN *plan)
{
    SELECTSPAN span;
    memset(plan, 0, sizeof(*plan));
    if ((DrawColor.select.flags & SELECT_ACTIVE) && TidySelectEnds()) {
        int found = GetSelectSpan(&span);
        if (found == 0)
            return 0;
        if (found == 1) {
            plan->line = span.startLine;
            plan->column = span.startCol;
            plan->head = span.head;
            plan->tail = span.tail;
            plan->removed = span.endLine - span.startLine;
            plan->selected = 1;
            return 1;
        }
        DrawColor.select.flags &= ~(DWORD)SELECT_ACTIVE;
    }
    if (g_curLine == NULL)
        return 0;
    plan->line = (DWORD)g_paneCaret[ActivePane].line;
    plan->column = g_paneCaret[ActivePane].column - 1;
    plan->head = plan->column;
    plan->tail = g_curLine->length - plan->column;
    return 1;
}

/* The lines the text makes stay within the limit: one line when it has
   no line break, else its first and last line with what stays beside
   them. */
int CheckTextFitsBeside(int head, int tail, const PASTEMEASURE *m)
{
    if (m->breaks == 0)
        return head + (int)m->length + tail <= QN_MAX_LINE_LENGTH;
    return head + (int)m->firstLine <= QN_MAX_LINE_LENGTH && (int)m->lastPart + tail <= QN_MAX_LINE_LENGTH;
}

static int CheckPlanLineCount(const PUTPLAN *plan, const PASTEMEASURE *m)
{
    return m->breaks == 0 || (ULONGLONG)AppData.lineCount + m->breaks - plan->removed <= QN_MAX_LINE_COUNT;
}

/* Whether the text may go in, with the road's messages when not. */
static int CheckPutText(const char *text, PUTROAD road, PUTPLAN *plan)
{
    if (!MeasurePasteStr(text) || PasteMeasure.length == 0) {
        if (road != PUT_IME)
            RefuseEdit(kPasteLineTooLong);
        return 0;
    }
    if (!MakePutPlan(plan))
        return 0;
    if (!CheckTextFitsBeside(plan->head, plan->tail, &PasteMeasure)) {
        if (road == PUT_PASTE)
            ShowMessageBox(kPasteLineOverfull, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    if (!CheckPlanLineCount(plan, &PasteMeasure)) {
        if (road == PUT_REPLACE)
            RefuseEdit(kPasteTooManyLines);
        else
            ShowMessageBox(kPasteTooManyLines, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    return 1;
}

/* ---- Putting the text in ---- */

/* The middle lines of the text, each with its CR LF, go in as lines of
   their own above tail, last first; the index renumbers once. */
static void InsertMiddleLines(LINEDATA_STRC *tail, const BYTE *from, const BYTE *to)
{
    BeginTmpOffsetBlock();
    for (const BYTE *end = to; end > from;) {
        const BYTE *start = end - 2;
        while (start > from && !(start[-2] == '\r' && start[-1] == '\n'))
            start--;
        if (!InsertTextLineBefore(NULL, tail, (int)(end - start), start, 1))
            break;
        end = start;
    }
    EndTmpOffsetBlock();
    MakeOffsetList();
}

/* A text with line breaks into node at the 0-based position: node's line
   becomes its head and the text's first line, the line behind takes the
   text's last part and the rest of node's text, and the lines between go
   in above that one. The split is made first with the new first line
   given, so the line never holds more than it will keep; a replaced
   selection's join may have left it longer than the limit. */
static int InsertStrToLineData(LINEDATA_STRC *node, const BYTE *text, int length, int position)
{
    BYTE head[QN_MAX_LINE_LENGTH];
    int first = (int)PasteMeasure.firstLine, last = (int)PasteMeasure.lastPart;
    if (position + first > QN_MAX_LINE_LENGTH)
        return 0;
    memcpy(head, node->str, (size_t)position);
    memcpy(head + position, text, (size_t)first);
    if (DivideOneLine(node, position + first + 1, head, NULL, 0, 0) < 0)
        return 0;
    LINEDATA_STRC *tail = node->next;
    if (position > 0)
        DeleteLineStr(tail, 0, position - 1);
    if (last > 0 && !InsertLineStr(tail, text + length - last, last, 0))
        return 0;
    InsertMiddleLines(tail, text + first, text + length - last);
    return 1;
}

int InsertStrAtPos(const char *text, int length, int column, DWORD line)
{
    HWND pane = GetActiveEditPane();
    if (line < 1 || line > AppData.lineCount || !MoveCaretToPos(pane, column, (int)line, 0) || g_curLine == NULL)
        return -1;
    LINEDATA_STRC *node = g_curLine;
    int at = column - 1 < node->length ? column - 1 : node->length;
    const BYTE *bytes = (const BYTE *)text;
    if (PasteMeasure.breaks == 0) {
        WORD before = GetLineEndSurround(node);
        int n = InsertLineStr(node, bytes, length, at);
        if (n == 0)
            return -1;
        g_otherPaneRepaint |= AppData.splitMode;
        RepaintEditedLine(node, before);
        MoveCaretToPos(pane, at + 1, (int)line, 0);
        return n;
    }
    ClearTmpOffsetSurroundFrom(line);
    g_otherPaneRepaint = 1;
    if (!InsertStrToLineData(node, bytes, length, at))
        return -1;
    InvalidateBothPanes(line, 1);
    MoveCaretToPos(pane, at + 1, (int)line, 0);
    return GetLineLength(line + PasteMeasure.breaks);
}

/* The record of a text put in, with the selection it replaces embedded. */
static void RecordPutText(const char *text, PUTROAD road, const PUTPLAN *plan)
{
    DWORD lines, bytes;
    MeasureSelectBlock(&lines, &bytes);
    int written = road == PUT_REPLACE
                      ? EntryUndoReplaceSelect(text, plan->line, (WORD)plan->column, lines, bytes)
                      : EntryUndoPaste(text, road == PUT_IME, plan->line, (WORD)plan->column, lines, bytes);
    if (written && lines)
        FinishSelectBlock();
}

void MoveCaretBehindText(DWORD line, int column, const PASTEMEASURE *m)
{
    int behind = m->breaks ? (int)m->lastPart + 1 : column + (int)m->length + 1;
    MoveCaretToPos(GetActiveEditPane(), behind, (int)(line + m->breaks), 0);
}

void SelectInsertedText(DWORD line, int column, const PASTEMEASURE *m)
{
    DWORD endLine;
    int endCol;
    GetTextEndPos(m, line, column, &endLine, &endCol);
    SetSelectRange(line, column, endLine, endCol, 1);
    SetSelectFlag();
}

static int PutText(const char *text, PUTROAD road)
{
    PUTPLAN plan;
    if (AppData.readOnly || !CheckPutText(text, road, &plan) || !WriteBackLineListToTmpCache())
        return 0;
    int held = AppData.noUpdate;
    AppData.noUpdate = 1;
    RecordPutText(text, road, &plan);
    if (plan.selected)
        DeleteSelectArea(0, 1);
    int done = InsertStrAtPos(text, (int)PasteMeasure.length, plan.column + 1, plan.line) >= 0;
    if (done) {
        MarkDocumentModified();
        if (road == PUT_PASTE)
            SelectInsertedText(plan.line, plan.column, &PasteMeasure);
    }
    AppData.noUpdate = held;
    RefreshCaretShape();
    RefreshToolBarButtons(2);
    if (!held)
        UpdateEditAndLineNum();
    return done;
}

int PasteStr(const char *text, int fromIme)
{
    return PutText(text, fromIme ? PUT_IME : PUT_PASTE);
}

int ReplacePasteStr(const char *text)
{
    return PutText(text, PUT_REPLACE);
}

int ReplaceSelectStr(const char *text, const SELECTDATA *selection)
{
    g_otherPaneRepaint = 0;
    GetOrderSelectData(&DrawColor.select, selection);
    DrawColor.select.flags |= SELECT_ACTIVE;
    int done = text == NULL || text[0] == 0 ? DeleteSelectStr(0, 0) == 0 : ReplacePasteStr(text);
    if (!done)
        return 0;
    WriteBackLineListToTmpCache();
    UpdateCaretPos();
    MarkDocumentModified();
    return 1;
}

int PasteClipboardStr(void)
{
    DWORD length;
    int heldNul = 0;
    if (AppData.readOnly || !IsClipboardFormatAvailable(CF_TEXT))
        return -1;
    char *text = CopyClipboardText(&length, &heldNul);
    if (text == NULL)
        return -1;
    int result = -1;
    if (heldNul) {
        RefuseEdit(kPasteLineTooLong);
        result = 0;
    } else if (WriteBackLineListToTmpCache() && CompareSelectStr(text, &DrawColor.select) != 0) {
        g_otherPaneRepaint = 0;
        result = PasteStr(text, 0);
    }
    FreeClipboardText(text);
    return result;
}
