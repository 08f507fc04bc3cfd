/* The handlers of the editing commands: the line commands, the text before
   or after the caret, the clipboard's CUT, COPY and PASTE, UNDO and REDO.
   Each applies its guards, writes the undo record the text store leaves to
   its command, and calls the operation; the document's modified mark is
   the operation's. */
#include "cmd_local.h"
#include "textstore.h"
#include "undo.h"
#include "select.h"
#include "view.h"

static const char kNoSelection[] = "選択範囲がありません。";

/* The caret guard's words of each command. */
static const char kInsertLineText[] = "空行挿入";
static const char kCopyLineText[] = "行複写";
static const char kDeleteLineText[] = "行削除";
static const char kInsDelLineText[] = "削除した行を挿入";
static const char kPasteText[] = "ペースト";
static const char kBeforeDeleteText[] = "ｷｬﾚｯﾄより前の文字を削除";
static const char kAfterDeleteText[] = "ｷｬﾚｯﾄ以降の文字を削除";

#define LINE_GUARDS (CMDGUARD_X | CMDGUARD_C | CMDGUARD_W | CMDGUARD_O | CMDGUARD_S | CMDGUARD_V)

static PANECARET *ActiveCaret(void)
{
    return &g_paneCaret[ActivePane];
}

void CmdInsertLine(void)
{
    if (!PassCommandGuards(LINE_GUARDS, kInsertLineText) || g_curLine == NULL)
        return;
    PANECARET *caret = ActiveCaret();
    EntryUndoInsertLine((WORD)caret->column, (DWORD)caret->line);
    InsertOneLine((DWORD)caret->line);
}

/* A last line that is doubled gets a CR LF: it must still fit the line. */
void CmdCopyInsertLine(void)
{
    if (!PassCommandGuards(LINE_GUARDS & ~CMDGUARD_C, kCopyLineText))
        return;
    LINEDATA_STRC *node = g_curLine;
    if (node == NULL) {
        BeepRefusal();
        return;
    }
    int noNewline = node->lineNo == AppData.lineCount;
    if (noNewline && node->length + 2 > QN_MAX_LINE_LENGTH) {
        RefuseLineLength();
        return;
    }
    PANECARET *caret = ActiveCaret();
    EntryUndoCopyInsertLine(noNewline, (WORD)caret->column, node->lineNo);
    CopyInsertOneLine(node->lineNo, noNewline);
}

void CmdDeleteLine(void)
{
    if (!PassCommandGuards(LINE_GUARDS, kDeleteLineText) || g_curLine == NULL || g_curLine->length == 0)
        return;
    PANECARET *caret = ActiveCaret();
    EntryUndoDeleteLine((WORD)caret->column, g_curLine);
    DeleteOneLine((DWORD)caret->line);
}

void CmdInsDelLine(void)
{
    if (!PassCommandGuards(LINE_GUARDS, kInsDelLineText) || g_curLine == NULL || !CheckDeletedLine())
        return;
    DWORD line = (DWORD)ActiveCaret()->line;
    EntryUndoInsDelLine(line);
    InsertDeletedLine(line, NULL, 0);
}

void CmdBeforeDelete(void)
{
    if (PassCommandGuards(LINE_GUARDS, kBeforeDeleteText))
        DeleteBeforeCaretStr();
}

void CmdAfterDelete(void)
{
    if (PassCommandGuards(LINE_GUARDS, kAfterDeleteText))
        DeleteAfterCaretStr();
}

void CmdCut(void)
{
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_C | CMDGUARD_W | CMDGUARD_O, NULL))
        return;
    if (!(DrawColor.select.flags & SELECT_ACTIVE)) {
        SetStatusText(kNoSelection, 1);
        return;
    }
    HCURSOR cursor = BeginWaitCursor();
    DeleteSelectStr(1, 0);
    EndWaitCursor(cursor);
}

/* Without a selection COPY empties the clipboard. */
void CmdCopy(void)
{
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_C | CMDGUARD_W, NULL))
        return;
    if (DrawColor.select.flags & SELECT_ACTIVE) {
        HCURSOR cursor = BeginWaitCursor();
        CopySelectToClipboard(0);
        EndWaitCursor(cursor);
        return;
    }
    if (OpenClipboard(AppData.hFrame)) {
        EmptyClipboard();
        CloseClipboard();
    }
    RefreshToolBarButtons(2);
}

void CmdPaste(void)
{
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_C | CMDGUARD_W | CMDGUARD_O | CMDGUARD_V, kPasteText))
        return;
    HCURSOR cursor = BeginWaitCursor();
    PasteClipboardStr();
    EndWaitCursor(cursor);
}

static void RunUndoStep(int (*step)(void))
{
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_R | CMDGUARD_C | CMDGUARD_W | CMDGUARD_O, NULL))
        return;
    HCURSOR cursor = BeginWaitCursor();
    step();
    EndWaitCursor(cursor);
}

void CmdUndo(void)
{
    RunUndoStep(ExecUndo);
}

void CmdRedo(void)
{
    RunUndoStep(ExecRedo);
}
