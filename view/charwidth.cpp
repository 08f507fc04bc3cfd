/* Pixel widths of a line's text by the edit font's width tables, and the
   walk from a pixel x to the caret column that stands there. One rule for
   every reader: a lead byte with its trail byte is one character, a CR is
   one half-width character, a TAB runs to the next tab stop at least one
   half-width character away, any other byte has its table width. Reads
   the tables and the tab size only; no window or GDI calls here. */
#include "view.h"
#include "select.h"
#include "settings.h"
#include "shell.h"

int GetHalfCharWidth(void)
{
    return AppData.halfCharWidth;
}

int RoundUpCharWidth(int w)
{
    int half = AppData.halfCharWidth;
    return half > 0 ? (w / half + 1) * half : w;
}

int GetTabEndX(int x)
{
    int half = AppData.halfCharWidth;
    int size = SettingData.tabSize;
    if (size < 1)
        size = 1;
    if (size > QN_TAB_SIZE_MAX)
        size = QN_TAB_SIZE_MAX;
    int unit = size * half;
    if (unit <= 0)
        return x + half;
    return (x + half + unit - 1) / unit * unit;
}

int GetCharPixelWidth(const BYTE *text, int i, int n, int x, int *bytes)
{
    BYTE b = text[i];
    *bytes = 1;
    if (b == '\t')
        return GetTabEndX(x) - x;
    if (b == '\r')
        return AppData.halfCharWidth;
    if ((CharFlagTable[b] & QN_CF_LEAD) && i + 1 < n && (CharFlagTable[text[i + 1]] & QN_CF_TRAIL)) {
        int w = AppData.fullCharWidth ? AppData.fullCharWidth : AppData.pairWidthTable[b * 256 + text[i + 1]];
        if (w != 0) {
            *bytes = 2;
            return w;
        }
    }
    return CharWidthTable[b];
}

int GetStrPixelWidth(const BYTE *text, int n)
{
    int x = 0;
    for (int i = 0; i < n;) {
        if (text[i] == '\r')
            return x + AppData.halfCharWidth;
        int bytes;
        x += GetCharPixelWidth(text, i, n, x, &bytes);
        i += bytes;
    }
    return x;
}

void GetCaretCharWidths(const LINEDATA_STRC *node, const PANECARET *caret, int *cur, int *prev)
{
    int at = caret->column - 1;
    int x = 0, before = 0;
    for (int i = 0; i < at && i < node->length;) {
        int bytes;
        before = GetCharPixelWidth(node->str, i, node->length, x, &bytes);
        x += before;
        i += bytes;
    }
    *prev = at > 0 ? before : 0;
    int bytes;
    *cur = at < node->length ? GetCharPixelWidth(node->str, at, node->length, x, &bytes) : 0;
}

/* Where the walk to pixel x stopped. */
typedef struct XWALK {
    int column;      /* 1-based column of the character it stopped before */
    int x;           /* that character's left edge */
    int charEnd;     /* its right edge (a line end is one half-width character) */
    int atLineEnd;   /* it stopped on the CR or LF */
    int pastEnd;     /* x lies beyond the line's end */
} XWALK;

/* firstReaching: the first character whose right edge passes x; else the
   first whose middle is at or beyond x, the nearest boundary. */
static void WalkToX(const BYTE *text, int length, int x, int firstReaching, XWALK *w)
{
    int i = 0, px = 0;
    w->atLineEnd = 0;
    w->charEnd = -1;
    while (i < length) {
        if (text[i] == '\r' || text[i] == '\n') {
            w->atLineEnd = 1;
            break;
        }
        int bytes;
        int cw = GetCharPixelWidth(text, i, length, px, &bytes);
        if (firstReaching ? px + cw > x : px + cw - cw / 2 >= x) {
            w->charEnd = px + cw;
            break;
        }
        px += cw;
        i += bytes;
    }
    w->column = i + 1;
    w->x = px;
    if (w->charEnd >= 0) {
        w->pastEnd = 0;
        return;
    }
    /* The line end is one half-width character wide; past the text there is nothing. */
    w->charEnd = w->atLineEnd ? px + AppData.halfCharWidth : px;
    w->pastEnd = x > w->charEnd;
}

static void TakeWalk(PANECARET *caret, const XWALK *w)
{
    caret->column = w->column;
    caret->caretX = w->x;
    caret->atLineEnd = w->atLineEnd;
}

int SetCaretColumnFromX(int x, int firstReaching, PANECARET *caret, int *pastEnd)
{
    if (pastEnd != NULL)
        *pastEnd = 0;
    if (g_curLine == NULL)
        return 0;
    XWALK w;
    WalkToX(g_curLine->str, g_curLine->length, x, firstReaching, &w);
    TakeWalk(caret, &w);
    if (pastEnd != NULL)
        *pastEnd = w.pastEnd;
    return CheckInSelectArea(x, w.charEnd, w.column, w.atLineEnd);
}

void SetCaretColumnInText(int x, int firstReaching, PANECARET *caret, const BYTE *text, int length)
{
    XWALK w;
    WalkToX(text, length, x, firstReaching, &w);
    TakeWalk(caret, &w);
}
