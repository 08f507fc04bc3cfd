/* Painting an edit pane: the rows of the update region from the pane's
   top line, each line's colour runs (background first, then the text with
   its visible marks for TABs, blanks, full-width blanks and line ends), the
   highlighted bracket pair in bold on its cell, range-set bands, the caret
   line's underline and "[EOF]". One walk per line gives every byte its x
   by the width rules every caret move uses; plain characters of a run go
   out in one call with their widths, so a glyph stands exactly where the
   caret counts it. Changes no document state. */
#include "view.h"
#include "settings.h"
#include "shell.h"
#include "timers.h"

#define QN_EOF_TEXT "[EOF]"

static int g_bufferWarned;

/* The x of every byte of the line being drawn, from its start (text
   pixels): a character's first byte holds where it starts, the byte after
   the last one walked where it ends. */
static int s_byteX[QN_MAX_LINE_LENGTH + 2];
/* The bytes of the character each byte starts: 1 or 2, 0 on a pair's
   second byte. */
static BYTE s_charBytes[QN_MAX_LINE_LENGTH + 2];

/* Plain characters waiting to be drawn in one call. */
#define QN_GLYPH_BATCH 512
typedef struct GLYPHBATCH {
    int  x;                      /* client x of the first character */
    int  count;                  /* bytes waiting */
    char text[QN_GLYPH_BATCH];
    int  dx[QN_GLYPH_BATCH];     /* per byte the advance: a pair's width on its first byte, 0 on its second */
} GLYPHBATCH;

static void FlushGlyphs(HDC dc, int y, GLYPHBATCH *b)
{
    if (b->count > 0)
        ExtTextOutA(dc, b->x, y, 0, NULL, b->text, (UINT)b->count, b->dx);
    b->count = 0;
}

static void AddGlyph(HDC dc, int y, GLYPHBATCH *b, int x, const BYTE *bytes, int n, int width)
{
    if (b->count + n > QN_GLYPH_BATCH)
        FlushGlyphs(dc, y, b);
    if (b->count == 0)
        b->x = x;
    for (int i = 0; i < n; i++) {
        b->text[b->count] = (char)bytes[i];
        b->dx[b->count++] = i == 0 ? width : 0;
    }
}

/* The strokes of a mark, drawn in the pen's colour in one call: count
   polylines of the points in turn, each as long as its entry of lengths. */
static void DrawStrokes(HDC dc, const POINT *points, const DWORD *lengths, int count)
{
    PolyPolyline(dc, points, lengths, (DWORD)count);
}

void FillRunBackground(HDC dc, int x, int y, int width, int height, int slot, int underline)
{
    /* Over a background image only the selection is filled, once images
       are shown (translucent bands join here). */
    if (!IsBGImageLoaded() || slot == QN_SLOT_SELECT_BACK) {
        RECT r = {x, y, x + width, y + height};
        FillSlotRect(dc, &r, slot);
    }
    if (underline) {
        RECT line = {x, y + height - 1, x + width, y + height};
        FillSlotRect(dc, &line, QN_SLOT_CARET_LINE);
    }
}

void DrawEofMark(HDC dc, int x, int y, int rowHeight, int underline)
{
    if (!SettingData.showEofMark)
        return;
    SIZE size;
    if (!GetTextExtentPoint32A(dc, QN_EOF_TEXT, sizeof(QN_EOF_TEXT) - 1, &size))
        return;
    RECT box = {x, y, x + size.cx, y + AppData.tmEdit.tmHeight};
    FillSlotRect(dc, &box, QN_SLOT_EOF_BACK);
    if (underline) {
        RECT line = {x, y + rowHeight - 1, x + size.cx, y + rowHeight};
        FillSlotRect(dc, &line, QN_SLOT_CARET_LINE);
    }
    SetTextColor(dc, DimColorForProjectJob(DrawColorTable[QN_SLOT_EOF_TEXT]));
    TextOutA(dc, x, y, QN_EOF_TEXT, sizeof(QN_EOF_TEXT) - 1);
}

/* A TAB's arrow pointing right from x. */
static void DrawTabMark(HDC dc, int x, int y, int tm, int half)
{
    int length = (tm - 2) * 2 / 3;
    if (length > half - 1)
        length = half - 1;
    int shaft = y + 1 + (tm - 2) / 2, tip = x + length - 1, back = x + length / 2;
    const POINT p[] = {{x, shaft}, {x + length, shaft}, {back, shaft - length / 3}, {tip, shaft},
                       {back, shaft + length / 3}};
    const DWORD n[] = {2, 3};
    DrawStrokes(dc, p, n, 2);
}

/* A blank's open box, shaped like a U, in a cell width pixels wide. */
static void DrawSpaceMark(HDC dc, int x, int y, int tm, int width)
{
    int h = tm - 2;
    const POINT p[] = {{x + 1, y + h - h * 2 / 10}, {x + 1, y + h}, {x + width - 1, y + h},
                       {x + width - 1, y + h - h * 2 / 10 - 1}};
    const DWORD n[] = {4};
    DrawStrokes(dc, p, n, 1);
}

/* A full-width blank's square outline, centred in its cell. */
static void DrawWideSpaceMark(HDC dc, int x, int y, int tm, int width)
{
    int side = width < tm ? width * 6 / 10 : tm * 6 / 10;
    int left = x + (width - side) / 2, top = y + (tm - side) / 2;
    int right = left + side - 1, bottom = top + side - 1;
    const POINT p[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    const DWORD n[] = {5};
    DrawStrokes(dc, p, n, 1);
}

/* A line end's arrow pointing down in a half-width cell. */
static void DrawNewlineMark(HDC dc, int x, int y, int tm, int half)
{
    int top = y + tm / 10 + ((tm / 5) % 2 == 1 ? 1 : 0);
    int length = tm - tm / 5;
    int width = half - half / 5;
    int shaft = x + half / 10 + width / 2 + (AppData.tmEdit.tmItalic ? width / 4 : 0);
    int bottom = top + length, barb = top + length * 3 / 5;
    const POINT p[] = {{shaft, top}, {shaft, bottom}, {shaft - width / 5, barb}, {shaft, bottom},
                       {shaft + width / 5, barb}};
    const DWORD n[] = {2, 3};
    DrawStrokes(dc, p, n, 2);
}

/* The columns (0-based, -1 none) of the highlighted bracket pair on line. */
static void GetKakkoColumns(DWORD line, int *first, int *second)
{
    *first = *second = -1;
    if (!g_kakkoMark.on)
        return;
    if ((DWORD)g_kakkoMark.line == line)
        *first = g_kakkoMark.col - 1;
    if ((DWORD)g_kakkoMark.partnerLine == line)
        *second = g_kakkoMark.partnerCol - 1;
}

/* A highlighted bracket: bold on its cell, in the built-in scheme's bracket
   colour; the run's font and colour come back after it. */
static void DrawKakkoChar(HDC dc, int x, int y, BYTE ch, int width, COLORREF runColor)
{
    FillRunBackground(dc, x, y, width, AppData.tmEdit.tmHeight, QN_SLOT_KAKKO_BACK, 0);
    HGDIOBJ font = EditBoldFont != NULL ? SelectObject(dc, EditBoldFont) : NULL;
    SetTextColor(dc, DimColorForProjectJob(DefaultColorTable[SettingData.colorScheme ? 1 : 0][QN_SLOT_KAKKO_TEXT]));
    char c = (char)ch;
    TextOutA(dc, x, y, &c, 1);
    if (font != NULL)
        SelectObject(dc, font);
    SetTextColor(dc, runColor);
}

/* Walks the line's bytes up to where its x passes right (client x, the
   line drawn from x0): s_byteX gets every byte's start and *walked the
   bytes reached, the CR of a line end counting as one half-width
   character. Returns the bytes of the line before its line end. */
static int WalkLineX(const LINEDATA_STRC *node, int x0, int right, int *walked)
{
    const BYTE *s = node->str;
    int n = node->length;
    int body = n >= 2 && s[n - 2] == '\r' && s[n - 1] == '\n' ? n - 2 : n;
    int x = 0, i = 0;
    while (i < body && x0 + x <= right) {
        int bytes;
        int w = GetCharPixelWidth(s, i, n, x, &bytes);
        s_byteX[i] = x;
        s_charBytes[i] = (BYTE)bytes;
        if (bytes == 2) {
            s_byteX[i + 1] = x;
            s_charBytes[i + 1] = 0;
        }
        x += w;
        i += bytes;
    }
    s_byteX[i] = x;
    if (i == body && body < n && x0 + x <= right) {
        x += AppData.halfCharWidth;
        s_byteX[++i] = x;
    }
    *walked = i;
    return body;
}

/* The run words' bounds: run k covers columns [start, end) of the walk. */
static void GetRunBounds(DWORD k, int walked, int *start, int *end)
{
    *start = (int)COLORRUN_COLUMN(DrawColor.colorRun[k]);
    *end = (int)COLORRUN_COLUMN(DrawColor.colorRun[k + 1]);
    if (*end > walked)
        *end = walked;
}

/* Every run's background over the columns walked. A fill that would give
   the colour already behind the run (the pane's background, or the band of
   a range-set line) is left out, and neighbouring runs of one colour are
   filled at once: over the common schemes most rows then need no fill. */
static void DrawRunBackgrounds(HDC dc, int x0, int boxTop, int boxHeight, int walked, int behindSlot)
{
    int from = 0, slot = -1;
    COLORREF behind = DrawColorTable[behindSlot];
    for (DWORD k = 0; k <= DrawColor.colorRunCount; k++) {
        int a = walked, b = walked, next = -1;
        if (k < DrawColor.colorRunCount) {
            GetRunBounds(k, walked, &a, &b);
            next = (int)COLORRUN_BACK(DrawColor.colorRun[k]);
        }
        if (next >= 0 && a < walked && slot >= 0 && DrawColorTable[next] == DrawColorTable[slot])
            continue;
        if (slot >= 0 && from < a && slot != QN_SLOT_AREASEL_BACK &&
            (IsBGImageLoaded() || DrawColorTable[slot] != behind))
            FillRunBackground(dc, x0 + s_byteX[from], boxTop, s_byteX[a] - s_byteX[from], boxHeight, slot, 0);
        if (a >= walked)
            break;
        from = a;
        slot = next;
    }
}

/* The text of one run, columns a..b of the body; characters ending left of
   clipLeft are skipped. */
static void DrawRunText(HDC dc, const LINEDATA_STRC *node, int x0, int y, int clipLeft, int a, int b, int body,
                        const int kakko[2], COLORREF color)
{
    const BYTE *s = node->str;
    int tm = AppData.tmEdit.tmHeight, half = AppData.halfCharWidth;
    GLYPHBATCH batch;
    batch.count = 0;
    for (int i = a; i < b && i < body;) {
        int bytes = s_charBytes[i] ? s_charBytes[i] : 1;
        int x = x0 + s_byteX[i], width = s_byteX[i + bytes] - s_byteX[i];
        if (x + width < clipLeft) {
            i += bytes;
            continue;
        }
        BYTE c = s[i];
        if (c == '\t') {
            FlushGlyphs(dc, y, &batch);
            if (SettingData.showTabMark && tm >= 3 && half >= 2)
                DrawTabMark(dc, x, y, tm, half);
        } else if (c == ' ' && SettingData.showSpaceMark) {
            FlushGlyphs(dc, y, &batch);
            if (tm >= 3 && width > 2)
                DrawSpaceMark(dc, x, y, tm, width);
        } else if (bytes == 2 && c == 0x81 && s[i + 1] == 0x40 && SettingData.showWideSpaceMark) {
            FlushGlyphs(dc, y, &batch);
            DrawWideSpaceMark(dc, x, y, tm, width);
        } else if (bytes == 1 && (i == kakko[0] || i == kakko[1])) {
            FlushGlyphs(dc, y, &batch);
            DrawKakkoChar(dc, x, y, c, width, color);
        } else {
            AddGlyph(dc, y, &batch, x, s + i, bytes, width);
        }
        i += bytes;
    }
    FlushGlyphs(dc, y, &batch);
}

int DrawOneLine(int pane, HDC dc, const LINEDATA_STRC *node, int x0, int y, int clipLeft, int right,
                int rangeSetLine, const char *markText, int markLength)
{
    MakeColorRunOfPaneLine(pane, node);
    if (rangeSetLine) {
        /* the band shows through every run but the selection, the marked
           text, the cut character, the bookmark and "[EOF]" backgrounds */
        static const BYTE kBanded[] = {3, 7, 9, 11, 13, 15, 23, 29, 31, 33};
        for (DWORD k = 0; k < DrawColor.colorRunCount; k++) {
            DWORD w = DrawColor.colorRun[k];
            for (BYTE slot : kBanded) {
                if (COLORRUN_BACK(w) == slot) {
                    DrawColor.colorRun[k] = (w & ~0x3Fu) | QN_SLOT_AREASEL_BACK;
                    break;
                }
            }
        }
    }
    if (markText != NULL && markLength > 0)
        MarkSameStrInLine(pane, node, markText, markLength);
    int walked = 0;
    int body = WalkLineX(node, x0, right, &walked);
    int boxOffset = (SettingData.lineSpacing >> 1) + AppData.editTextOffset;
    DrawRunBackgrounds(dc, x0, y - boxOffset, GetRowHeight(), walked,
                       rangeSetLine ? QN_SLOT_AREASEL_BACK : QN_SLOT_BACKGROUND);

    int kakko[2];
    GetKakkoColumns(node->lineNo, &kakko[0], &kakko[1]);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    COLORREF color = 0;
    for (DWORD k = 0; k < DrawColor.colorRunCount; k++) {
        int a, b;
        GetRunBounds(k, walked, &a, &b);
        if (a >= walked)
            break;
        color = DimColorForProjectJob(DrawColorTable[COLORRUN_TEXT(DrawColor.colorRun[k])]);
        SetTextColor(dc, color);
        SetDCPenColor(dc, color);
        DrawRunText(dc, node, x0, y, clipLeft, a, b, body, kakko, color);
    }
    int hasEnd = body < node->length;
    if (hasEnd && walked > body && SettingData.showNewlineMark)
        DrawNewlineMark(dc, x0 + s_byteX[body], y, AppData.tmEdit.tmHeight, AppData.halfCharWidth);
    if (!hasEnd && x0 + s_byteX[walked] <= right)
        DrawEofMark(dc, x0 + s_byteX[walked], y, GetRowHeight(), 0);
    SelectObject(dc, oldPen);
    return hasEnd ? 0 : 1;
}

/* What one paint of a pane needs for its rows. */
typedef struct PANEPAINT {
    HDC  dc;
    int  pane;
    int  active;             /* the pane has the caret */
    int  lineNumWidth;
    int  paneRight;          /* the client area's right edge */
    int  x0;                 /* client x of column 1 */
    int  rowHeight;
    const RECT *update;
    int  imageBehind;
    const char *markText;    /* the confirmed same-text, NULL none */
    int  markLength;
} PANEPAINT;

static int RowTextTop(int row)
{
    return (SettingData.lineSpacing >> 1) + row * GetRowHeight() + AppData.editTextOffset;
}

/* One row: the range-set band, the line, the caret line's underline. */
static int DrawPaneRow(const PANEPAINT *p, const LINEDATA_STRC *node, int row)
{
    int y = RowTextTop(row);
    RECT box = {p->lineNumWidth, row * p->rowHeight, p->paneRight, (row + 1) * p->rowHeight};
    int banded = node->areaSelNo != 0;
    /* Over an image the band is translucent here once images are shown. */
    if (banded && !p->imageBehind)
        FillSlotRect(p->dc, &box, QN_SLOT_AREASEL_BACK);
    int right = p->update->right < p->paneRight ? p->update->right : p->paneRight;
    int noEnd = DrawOneLine(p->pane, p->dc, node, p->x0, y, p->update->left, right, banded, p->markText,
                            p->markLength);
    if (SettingData.caretLineMark && p->active && node == g_curLine && !(DrawColor.select.flags & SELECT_ACTIVE)) {
        RECT line = {p->lineNumWidth, y + AppData.tmEdit.tmHeight, p->paneRight, y + AppData.tmEdit.tmHeight + 1};
        FillSlotRect(p->dc, &line, QN_SLOT_CARET_LINE);
    }
    return noEnd;
}

/* The rows of the update region while the pane's window holds lines: never
   past its first empty slot or the document's last line. A last line that
   ends with a line end gets "[EOF]" on the row after it. */
static void DrawPaneRows(const PANEPAINT *p)
{
    LINEDATA_STRC **window = MemData.lineWindow[p->pane];
    if (window[0] == NULL || p->rowHeight == 0)
        return;
    long long first = (long long)SettingData.paneView[p->pane].topLine - window[0]->lineNo;
    int r0 = (p->update->top > 0 ? p->update->top : 0) / p->rowHeight;
    int rEnd = (p->update->bottom > 0 ? p->update->bottom : 0) / p->rowHeight + 1;
    long long limit = AppData.lineCount < QN_LINE_WINDOW_SIZE ? AppData.lineCount : QN_LINE_WINDOW_SIZE;
    if (DrawColor.colorOn && first + r0 >= 0 && first + r0 < limit && window[first + r0] != NULL)
        SetSurroundStateOfLineData(p->pane, window[first + r0]);
    for (int row = r0; row < rEnd; row++) {
        long long index = first + row;
        if (index < 0 || index >= limit || window[index] == NULL)
            break;
        const LINEDATA_STRC *node = window[index];
        if (node->length > QN_MAX_LINE_LENGTH)
            break;
        int noEnd = DrawPaneRow(p, node, row);
        if (node->lineNo < AppData.lineCount)
            continue;
        if (!noEnd && row + 1 < rEnd)
            DrawEofMark(p->dc, p->x0, RowTextTop(row + 1), p->rowHeight, 1);
        break;
    }
}

void PaintEditPane(HWND window)
{
    int pane = GetPaneIndex(window);
    if (IsPaintHeld()) {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return;
    }
    PANEPAINT p = {};
    int restart = 0;
    p.markText = GetSameStrOfPaint(pane, &p.markLength, &restart);
    if (restart)
        SetSameWordTimer(QN_SAMEWORD_WAIT_MS);
    if (SelectKeywordPage(NULL, 0))
        UpdateSurroundCheckPointPane(pane);
    HideEditCaret(window);
    PANETARGET target;
    if (!BeginPanePaint(window, &target, &g_bufferWarned)) {
        ShowEditCaret(window);
        return;
    }
    PANEVIEW *view = &SettingData.paneView[pane];
    if (view->hScroll < 0)
        view->hScroll = 0;
    RECT client;
    GetClientRect(window, &client);
    p.dc = target.dc;
    p.pane = pane;
    p.active = pane == ActivePane;
    p.lineNumWidth = GetLineNumWidth(pane);
    p.paneRight = client.right;
    p.x0 = GetTextLeft(pane) - view->hScroll;
    p.rowHeight = GetRowHeight();
    p.update = &target.ps.rcPaint;
    p.imageBehind = PaintPaneBackground(window, p.dc, p.update, NULL);
    if (AppData.bgOnlyView == 0) {
        SelectPaneFont(window, p.dc);
        SetBkMode(p.dc, TRANSPARENT);
        if (p.update->left < GetTextLeft(pane))
            IntersectClipRect(p.dc, GetTextLeft(pane), p.update->top, p.update->right, p.update->bottom);
        DrawPaneRows(&p);
        RestorePaneFont(window, p.dc);
    }
    EndPanePaint(&target);
    ShowEditCaret(window);
}
