/* Colouring whole lines: a visible row with its keywords, constructs,
   selection and visible blanks; a line for the bracket search with its
   constructs only; the carried state advanced over a line without runs;
   the scanner's result merged into SURROUNDSYMBOL.state; the occurrences
   of the marked text laid over a coloured row. Writes DRAWCOLOR.colorRun
   and SURROUNDSYMBOL.state; never paints. */
#include <string.h>
#include "view.h"
#include "select.h"
#include "search.h"
#include "settings.h"
#include "shell.h"
#include "qlntetc.h"
#include "qn_testhooks.h"
#include "colour_local.h"

#define QN_FULL_WIDTH_SPACE_LEAD  0x81
#define QN_FULL_WIDTH_SPACE_TRAIL 0x40

/* Per construct: its field of the state and its two fields of the result
   (masks and the shifts of the two fields that hold an id). */
static const struct {
    WORD  state;
    int   stateShift;
    DWORD open;
    int   openShift;
    DWORD closed;
} kCarriedFields[] = {
    {QN_SURROUND_COMMENT, 0, QN_RES_COMMENT_OPEN, 24, QN_RES_COMMENT_CLOSED},
    {QN_SURROUND_STRING, 4, QN_RES_STRING_OPEN, 8, QN_RES_STRING_CLOSED},
    {QN_SURROUND_TAG, 8, QN_RES_TAG_OPEN, 16, QN_RES_TAG_CLOSED},
    {QN_SURROUND_OUTER, 12, QN_RES_OUTER_OPEN, 0, QN_RES_OUTER_CLOSED},
};

/* A field takes what is open at the line's end when it was empty at its
   start or the line closed it; a construct open at the start and not
   closed stays as it was. */
static void MergeSurroundResult(DWORD result)
{
    WORD state = SurroundSymbol.state;
    for (const auto &f : kCarriedFields) {
        if ((state & f.state) && !(result & f.closed))
            continue;
        DWORD open = (result & f.open) >> f.openShift;
        state = (WORD)((state & ~f.state) | ((open << f.stateShift) & f.state));
    }
    SurroundSymbol.state = state;
}

/* 1 when colouring may read the page now: it is on and its page is the
   mapped main view, selected again when another page took the view. */
static int PrepareColorPage(void)
{
    return DrawColor.colorOn && (IsColorPageMapped() || SelectKeywordPage(NULL, 0));
}

/* The line's constructs scanned from the carried state, which then holds
   the state at the next line's start. */
static DWORD ScanAndMerge(void)
{
    DWORD result = ScanColorLine();
    MergeSurroundResult(result);
    return result;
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
    if (length <= 0 || !DrawColor.colorOn || (DrawColor.pageChecked && !DrawColor.multiLineSyntax))
        return 0;
    if (length == 2 && text[0] == '\r' && text[1] == '\n')
        return 0;
    if (!PrepareColorPage() || !DrawColor.multiLineSyntax)
        return 0;
    BeginColorLine(text, length, 0);
    return ScanAndMerge();
}

DWORD MakeColorRunOfStr(const BYTE *text, int length)
{
    BeginColorLine(text, length, 1);
    DWORD result = PrepareColorPage() ? ScanAndMerge() : 0;
    PackColorLine();
    return result;
}

DWORD MakeColorRunOfLineData(const LINEDATA_STRC *node)
{
    return MakeColorRunOfStr(node->str, node->length);
}

/* How the active selection covers node in pane: 2 wholly, 1 from..to - 1, 0 not. */
static int GetLineSelection(int pane, const LINEDATA_STRC *node, int *from, int *to)
{
    if (!(DrawColor.select.flags & SELECT_ACTIVE) || pane != ActivePane)
        return 0;
    SELECTDATA s;
    GetOrderSelectData(&s, &DrawColor.select);
    DWORD line = node->lineNo;
    int last = node->length - 1;
    if (line < s.startLine || line > s.endLine)
        return 0;
    if (line > s.startLine && line < s.endLine)
        return 2;
    if (line == s.startLine && line == s.endLine) {
        *from = s.startCol;
        *to = s.endCol + 1;
        return s.startCol == 0 && s.endCol >= last ? 2 : 1;
    }
    if (line == s.startLine) {
        *from = s.startCol;
        *to = node->length;
        return s.startCol == 0 ? 2 : s.startCol < last ? 1 : 0;
    }
    *from = 0;
    *to = s.endCol + 1;
    return s.endCol >= last ? 2 : 1;
}

static int IsMarkedOver(int column)
{
    int kind = GetColorLineKind(column);
    return kind == QN_RUN_SELECT || kind == QN_RUN_CUT_CHAR;
}

/* TABs, blanks and full-width blanks outside the selection and the cut
   character, and the closing CR LF unless its CR is there, become kind 11
   as the settings show them. */
static void MarkBlanksOfLine(void)
{
    const COLORLINE *l = &g_colorLine;
    const SETTINGDATA *s = &SettingData;
    DWORD mark = MakeRunWord(QN_RUN_MARK, QN_RUN_MARK);
    for (int i = 0; (s->showTabMark || s->showSpaceMark) && i < l->length; i++) {
        BYTE c = l->text[i];
        if (((c == '\t' && s->showTabMark) || (c == ' ' && s->showSpaceMark)) && !IsMarkedOver(i))
            SetColorLineWord(mark, i, i + 1, -1);
    }
    for (const BYTE *p = l->text; s->showWideSpaceMark && l->length > 0;) {
        const BYTE *end = l->text + l->length;
        p = (const BYTE *)memchr(p, QN_FULL_WIDTH_SPACE_LEAD, (size_t)(end - p));
        if (p == NULL)
            break;
        int i = (int)(p++ - l->text);
        if (l->trail[i + 1] && l->text[i + 1] == QN_FULL_WIDTH_SPACE_TRAIL && !IsMarkedOver(i))
            SetColorLineWord(mark, i, i + 2, -1);
    }
    int n = l->length;
    if (s->showNewlineMark && n >= 2 && l->text[n - 2] == '\r' && l->text[n - 1] == '\n' && !IsMarkedOver(n - 2))
        SetColorLineWord(mark, n - 2, n, -1);
}

DWORD MakeColorRunOfPaneLine(int pane, const LINEDATA_STRC *node)
{
    int from = 0, to = 0;
    int selected = GetLineSelection(pane, node, &from, &to);
    BeginColorLine(node->str, node->length, 1);
    int colour = PrepareColorPage();
    if (colour && selected != 2 && !IsLineWhollyCarried())
        ColorKeywordsOfLine();
    DWORD result = colour ? ScanAndMerge() : 0;
    if (selected == 2) {
        SetColorRunRange(QN_RUN_SELECT, 0, node->length, node->length, -1);
    } else {
        if (selected == 1)
            SetColorRunRange(QN_RUN_SELECT, from, to, node->length, -1);
        MarkBlanksOfLine();
    }
    PackColorLine();
    return result;
}

/* 1 when text holds only blanks and full-width blanks. */
static int IsBlankText(const char *text, int length)
{
    for (int i = 0; i < length; i++) {
        BYTE c = (BYTE)text[i];
        if (c == QN_FULL_WIDTH_SPACE_LEAD && i + 1 < length && (BYTE)text[i + 1] == QN_FULL_WIDTH_SPACE_TRAIL)
            i++;
        else if (c != ' ' && c != '\t')
            return 0;
    }
    return 1;
}

void MarkSameStrInLine(int pane, const LINEDATA_STRC *node, const char *text, int length)
{
    static char pattern[QN_MAX_LINE_LENGTH + 1];
    (void)pane;  /* the runs are those of the row just coloured for pane */
    if (text == NULL || length <= 0 || length > QN_MAX_LINE_LENGTH ||
        (SettingData.sameStrSkipBlank && IsBlankText(text, length)))
        return;
    ExpandColorRuns(node->str, node->length);
    const char *line = (const char *)node->str;
    memcpy(pattern, text, (size_t)length);
    pattern[length] = 0;
    if (!SettingData.sameStrMatchCase) {
        line = (const char *)GetLowerColorLine(node->length);
        StrCnvUpperToLower2(pattern, length);
    }
    DWORD mark = MakeRunWord(QN_RUN_SAME_STR, QN_RUN_SAME_STR);
    for (int from = 0; from < node->length && from < QN_MAX_LINE_LENGTH;) {
        const char *hit = SimpleStrSearch(pattern, length, from, line, node->length);
        if (hit == NULL)
            break;
        int at = (int)(hit - line);
        if (SettingData.sameStrWholeWord &&
            !CheckWordEdge(node->str, node->length, node->str + at, length, SCHOPT_LEFTWORD | SCHOPT_RIGHTWORD)) {
            from = at + 1;
            continue;
        }
        SetColorLineWord(mark, at, at + length, QN_RUN_SELECT);
        from = at + length;
    }
    PackColorLine();
}
