/* The line commands on the caret line: an empty line put above it, the
   line doubled, the line deleted (into the deleted-line ring, which the
   command's record fills) and a deleted line put back, and the text before
   or after the caret deleted. Undo and redo replay the first four through
   these same functions; the last two write their own block deletion.
   Writes the nodes through the line steps, the caret and APPDATA.modified;
   asks for repaints, never paints. */
#include <string.h>
#include "textstore.h"
#include "undo.h"
#include "select.h"
#include "qlntetc.h"
#include "settings.h"
#include "shell.h"
#include "view.h"

static const char kNewlineAdded[] = "改行ｺｰﾄﾞを強制的に追加しました。";
static const char kNewlineAddedCut[] = "改行ｺｰﾄﾞ強制追加、行末のﾃﾞｰﾀが一部切り詰められました。";

/* A deleted line without CR LF of this length or more is cut before one is
   added, so that the line stays within the limit. */
#define QN_DELLINE_CUT_FROM (QN_MAX_LINE_LENGTH - 1)

static PANECARET *ActiveCaret(void)
{
    return &g_paneCaret[ActivePane];
}

/* The caret on (column, line) of the active pane, the line's node. */
static LINEDATA_STRC *HoldCaretLine(int column, DWORD line)
{
    if (line < 1 || line > AppData.lineCount || !MoveCaretToPos(GetActiveEditPane(), column, (int)line, 0))
        return NULL;
    return g_curLine;
}

static int EndsWithCrLf(const BYTE *text, int length)
{
    return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n';
}

static int GetBodyLength(const LINEDATA_STRC *node)
{
    return EndsWithCrLf(node->str, node->length) ? node->length - 2 : node->length;
}

/* Lines from line down moved: they repaint with their numbers. When the
   state carried out of stateLine is no longer before, the saved states
   from line on are recomputed (recompute) or dropped. */
static void FinishLineChange(DWORD line, DWORD stateLine, WORD before, int recompute)
{
    LINEDATA_STRC *node = GetWindowLineData(ActivePane, stateLine);
    if (node == NULL || GetLineEndSurround(node) != before) {
        if (recompute)
            UpdateTmpOffsetSurround(line);
        else
            ClearTmpOffsetSurroundFrom(line);
    }
    InvalidateBothPanes(line, 1);
    MarkDocumentModified();
}

/* text (length bytes, with its CR LF) becomes line, whose old text with
   its marks moves to the line below. */
static int PutLineAbove(LINEDATA_STRC *node, const BYTE *text, int length)
{
    return InsertTextLineBefore(NULL, node, length, text, 1);
}

static int CountIndent(const LINEDATA_STRC *node)
{
    int n = 0;
    int body = GetBodyLength(node);
    while (n < body && (node->str[n] == ' ' || node->str[n] == '\t'))
        n++;
    return n;
}

int InsertOneLine(DWORD line)
{
    LINEDATA_STRC *node = HoldCaretLine(1, line);
    BYTE text[QN_MAX_LINE_LENGTH];
    if (node == NULL)
        return 0;
    int n = SettingData.autoIndent ? CountIndent(node) : 0;
    memcpy(text, node->str, (size_t)n);
    text[n] = '\r';
    text[n + 1] = '\n';
    if (!PutLineAbove(node, text, n + 2))
        return 0;
    InvalidateBothPanes(line, 1);
    MoveCaretToPos(GetActiveEditPane(), n + 1, (int)line, 0);
    MarkDocumentModified();
    return 1;
}

int CopyInsertOneLine(DWORD line, int noNewline)
{
    int column = ActiveCaret()->column;
    LINEDATA_STRC *node = HoldCaretLine(column, line);
    BYTE text[QN_MAX_LINE_LENGTH];
    if (node == NULL || node->length + (noNewline ? 2 : 0) > QN_MAX_LINE_LENGTH)
        return 0;
    WORD before = GetLineEndSurround(node);
    int length = node->length;
    memcpy(text, node->str, (size_t)length);
    if (noNewline) {
        text[length++] = '\r';
        text[length++] = '\n';
    }
    if (!PutLineAbove(node, text, length))
        return 0;
    /* the copy below that became the last line changes what is carried */
    if (noNewline)
        ClearTmpOffsetSurroundFrom(line);
    FinishLineChange(line, line + 1, before, 0);
    MoveCaretToPos(GetActiveEditPane(), column, (int)line, 0);
    return 1;
}

int DeleteOneLine(DWORD line)
{
    int column = ActiveCaret()->column;
    LINEDATA_STRC *node = HoldCaretLine(1, line);
    if (node == NULL)
        return 0;
    WORD before = GetLineEndSurround(node);
    if (!DeleteLineData(node, 0))
        return 0;
    DWORD at = line <= AppData.lineCount ? line : AppData.lineCount;
    MoveCaretToPos(GetActiveEditPane(), column, (int)at, 0);
    FinishLineChange(at, at, before, 1);
    return 1;
}

/* The length of a deleted line's text that still fits once a CR LF is
   added, never ending inside a double-byte character. */
static int GetDeletedLineFit(const BYTE *text, int length)
{
    if (length < QN_DELLINE_CUT_FROM)
        return length;
    int fit = QN_MAX_LINE_LENGTH - 2;
    return CheckSiftJisCode(text, fit) == 0 ? fit - 1 : fit;
}

int MakeDeletedLineText(const BYTE *text, int length, BYTE *out)
{
    if (EndsWithCrLf(text, length)) {
        memcpy(out, text, (size_t)length);
        return length;
    }
    int fit = GetDeletedLineFit(text, length);
    memcpy(out, text, (size_t)fit);
    out[fit] = '\r';
    out[fit + 1] = '\n';
    return fit + 2;
}

int InsertDeletedLine(DWORD line, const BYTE *text, WORD length)
{
    int column = ActiveCaret()->column;
    BYTE prepared[QN_MAX_LINE_LENGTH];
    DWORD ref;
    LINEDATA_STRC *node = HoldCaretLine(1, line);
    if (node == NULL || length > QN_MAX_LINE_LENGTH || (text == NULL && !TakeDeletedLine(&text, &length, &ref)))
        return 0;
    WORD before = GetLineEndSurround(node);
    int n = MakeDeletedLineText(text, length, prepared);
    if (!EndsWithCrLf(text, length))
        RefuseEdit(n - 2 < length ? kNewlineAddedCut : kNewlineAdded);
    if (!PutLineAbove(node, prepared, n))
        return 0;
    MoveCaretToPos(GetActiveEditPane(), column, (int)line, 0);
    FinishLineChange(line, line, before, 1);
    return 1;
}

/* The caret line's bytes from (0-based) from to before to, as a recorded
   block deletion through the selection. */
static int DeleteCaretLinePart(int from, int to)
{
    LINEDATA_STRC *node = g_curLine;
    if (!WriteBackLineListToTmpCache())
        return 0;
    SetSelectRange(node->lineNo, from, node->lineNo, to - 1, 1);
    EntryUndoSelectDelete();
    int done = DeleteSelectArea(1, 1);
    if (done == 1)
        MarkDocumentModified();
    return done;
}

int DeleteAfterCaretStr(void)
{
    LINEDATA_STRC *node = g_curLine;
    int at = ActiveCaret()->column - 1;
    if (node == NULL || node->length == 0 || at >= GetBodyLength(node))
        return -1;
    return DeleteCaretLinePart(at, GetBodyLength(node));
}

int DeleteBeforeCaretStr(void)
{
    LINEDATA_STRC *node = g_curLine;
    int at = ActiveCaret()->column - 1;
    if (node == NULL || node->length == 0 || at <= 0)
        return -1;
    return DeleteCaretLinePart(0, at);
}
