/* NEXTWORD and PREVWORD: the caret moves over one run of characters of a
   kind (blanks, one repeated single-byte delimiter, single-byte word
   characters, one repeated double-byte delimiter, double-byte word
   characters) as CharClassTable classes them, a pair always as a whole;
   at a line end it goes to the next line's text, at a line start onto the
   end of the line before. Reads the caret line's node; moves the caret
   only through the caret functions. */
#include "textstore.h"
#include "view.h"
#include "settings.h"
#include "shell.h"

enum { RUN_BLANK, RUN_DELIMITER, RUN_WORD, RUN_WIDE_DELIMITER, RUN_WIDE_WORD };

typedef struct WORDCHAR {
    int  length;                 /* 1, or 2 for a pair */
    int  kind;                   /* RUN_... */
    WORD code;                   /* the byte, or lead * 256 + trail */
} WORDCHAR;

static int IsBlank(BYTE c)
{
    return c == ' ' || c == '\t';
}

static WORDCHAR GetWordChar(const LINEDATA_STRC *node, int at)
{
    const BYTE *t = node->str;
    WORDCHAR c;
    if ((CharFlagTable[t[at]] & QN_CF_LEAD) && at + 1 < node->length && (CharFlagTable[t[at + 1]] & QN_CF_TRAIL)) {
        c.length = 2;
        c.code = (WORD)(t[at] * 256 + t[at + 1]);
        c.kind = (CharClassTable[c.code] & QN_CC_WIDE_DELIMITER) ? RUN_WIDE_DELIMITER : RUN_WIDE_WORD;
        return c;
    }
    c.length = 1;
    c.code = t[at];
    c.kind = IsBlank(t[at]) ? RUN_BLANK
             : (CharClassTable[t[at]] & (QN_CC_HALF_DELIMITER | QN_CC_SPECIAL_DELIMITER)) ? RUN_DELIMITER
                                                                                       : RUN_WORD;
    return c;
}

/* 1 when b goes on with the run a belongs to: a delimiter only repeats itself. */
static int ContinuesRun(const WORDCHAR *a, const WORDCHAR *b)
{
    if (a->kind != b->kind)
        return 0;
    return (a->kind != RUN_DELIMITER && a->kind != RUN_WIDE_DELIMITER) || a->code == b->code;
}

/* Bytes of the line before its final CR LF, LF or CR. */
static int GetTextLength(const LINEDATA_STRC *node)
{
    int n = node->length;
    if (n > 0 && node->str[n - 1] == '\n')
        n--;
    if (n > 0 && node->str[n - 1] == '\r')
        n--;
    return n;
}

static int CountLeadingBlanks(const LINEDATA_STRC *node)
{
    int n = 0;
    while (n < node->length && IsBlank(node->str[n]))
        n++;
    return n;
}

int MoveNextWord(void)
{
    LINEDATA_STRC *node = g_curLine;
    const PANECARET *caret = &g_paneCaret[ActivePane];
    if (node == NULL)
        return 0;
    int at = caret->column - 1, text = GetTextLength(node);
    if (at >= node->length)
        return -1;
    if (at >= text) {
        if ((DWORD)caret->line >= AppData.lineCount || !MoveCaretToPos(GetActiveEditPane(), 1, caret->line + 1, 0))
            return -1;
        return MoveCaretToPos(GetActiveEditPane(), 1 + CountLeadingBlanks(g_curLine), caret->line, 0);
    }
    WORDCHAR first = GetWordChar(node, at);
    int p = at + first.length;
    while (p < text) {
        WORDCHAR c = GetWordChar(node, p);
        if (!ContinuesRun(&first, &c))
            break;
        p += c.length;
    }
    return MoveCaretToPos(GetActiveEditPane(), p + 1, caret->line, 0);
}

int MovePrevWord(void)
{
    LINEDATA_STRC *node = g_curLine;
    const PANECARET *caret = &g_paneCaret[ActivePane];
    if (node == NULL)
        return 0;
    int at = caret->column - 1;
    if (at == 0) {
        if (caret->line <= 1)
            return -1;
        MoveCaretByArrow(VK_LEFT, 0);
        if (g_curLine == NULL)
            return 0;
        int start = caret->column - 1;
        while (start > 0 && IsBlank(g_curLine->str[start - 1]))
            start--;
        return start == caret->column - 1 ? 1 : MoveCaretToPos(GetActiveEditPane(), start + 1, caret->line, 0);
    }
    /* the run holding the character before the caret starts where the
       characters from the line's start last changed run */
    int runStart = 0;
    WORDCHAR last = {0, -1, 0};
    for (int p = 0; p < at && p < node->length;) {
        WORDCHAR c = GetWordChar(node, p);
        if (!ContinuesRun(&last, &c))
            runStart = p;
        last = c;
        p += c.length;
    }
    return MoveCaretToPos(GetActiveEditPane(), runStart + 1, caret->line, 0);
}
