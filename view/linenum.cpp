/* The line-number pane of each edit pane: its window procedure, its
   painting (the numbers right-aligned, bookmarked lines on a rounded
   band, all bounded by the pane's width) and the selection of whole lines
   by clicking and dragging in it. Writes APPDATA.rcLineNumWnd1/2, the
   selection and the caret of its edit pane; never changes the text. */
#include <stdio.h>
#include "view.h"
#include "select.h"
#include "settings.h"
#include "shell.h"
#include "textstore.h"
#include "timers.h"

#define QN_LINENUM_RIGHT_GAP 3   /* the numbers end this far left of the pane's right edge */

static int g_bufferWarnedLineNum;

static int GetOwnPane(HWND lineNum)
{
    return lineNum != NULL && lineNum == AppData.hwndLineNum2 ? 1 : 0;
}

static HWND GetOwnEditPane(HWND lineNum)
{
    return GetParent(lineNum);
}

/* ---- Painting ---- */

/* The rounded band of a bookmarked row, as wide as the pane, its corners as
   wide and high as a row of the edit pane; a plain rectangle when no
   region can be made. */
static void FillBookmarkBand(HDC dc, const RECT *row, int imageBehind)
{
    if (!imageBehind)
        FillSlotRect(dc, row, QN_SLOT_BACKGROUND);
    HBRUSH brush = CreateSolidBrush(DrawColorTable[QN_SLOT_BOOKMARK_BAND]);
    HRGN region = CreateRoundRectRgn(row->left, row->top, row->right + 1, row->bottom + 1, AppData.editRowHeight,
                                     AppData.editRowHeight);
    if (region != NULL && brush != NULL)
        FillRgn(dc, region, brush);
    else
        FillSlotRect(dc, row, QN_SLOT_BOOKMARK_BAND);
    if (region != NULL)
        DeleteObject(region);
    if (brush != NULL)
        DeleteObject(brush);
}

/* The number of line right-aligned in row, cut at the pane's left edge
   rather than drawn over the edit pane. */
static void DrawLineNumber(HDC dc, DWORD line, const RECT *row, int width, int slot)
{
    char text[16];
    int n = _snprintf(text, sizeof(text), "%lu", (unsigned long)line);
    if (n <= 0 || n >= (int)sizeof(text))
        return;
    SIZE size;
    if (!GetTextExtentPoint32A(dc, text, n, &size))
        return;
    SetTextColor(dc, DimColorForProjectJob(DrawColorTable[slot]));
    RECT clip = {0, row->top, width, row->bottom};
    ExtTextOutA(dc, width - size.cx - QN_LINENUM_RIGHT_GAP, row->top + AppData.lineNumTextOffset, ETO_CLIPPED, &clip,
                text, (UINT)n, NULL);
}

/* The index entry after entry that carries a bookmark, NULL at the end. */
static TMPOFFSET *GetNextBookmarkEntry(TMPOFFSET *entry)
{
    do
        entry++;
    while (entry->lineNo != 0 && entry->bookmarkNo == 0);
    return entry->lineNo != 0 ? entry : NULL;
}

/* The rows of the update region, from the top line of the edit pane,
   while the pane's window holds lines: never past its first empty slot or
   the document's last line. */
static void DrawLineNumRows(HDC dc, int pane, int width, const RECT *update, int imageBehind)
{
    int rowHeight = GetRowHeight();
    if (rowHeight == 0)
        return;
    DWORD top = (DWORD)SettingData.paneView[pane].topLine;
    int firstRow = (update->top > 0 ? update->top : 0) / rowHeight;
    int lastRow = (update->bottom > 0 ? update->bottom : 0) / rowHeight;
    DWORD last = top + (DWORD)lastRow;
    TMPOFFSET *mark = SearchBookmarkTmpOffset(top + (DWORD)firstRow, last);
    int row = firstRow;
    for (; row <= lastRow; row++) {
        LINEDATA_STRC *node = GetWindowLineData(pane, top + (DWORD)row);
        if (node == NULL || node->length > QN_MAX_LINE_LENGTH)
            break;
        RECT box = {0, row * rowHeight, width, (row + 1) * rowHeight};
        while (mark != NULL && mark->lineNo < node->lineNo)
            mark = GetNextBookmarkEntry(mark);
        int marked = mark != NULL && mark->lineNo == node->lineNo;
        if (marked)
            FillBookmarkBand(dc, &box, imageBehind);
        if (SettingData.showLineNumbers)
            DrawLineNumber(dc, node->lineNo, &box, width, marked ? QN_SLOT_BOOKMARK_TEXT : QN_SLOT_LINENUM_TEXT);
        if (node->lineNo >= AppData.lineCount) {
            row++;
            break;
        }
    }
    if (!imageBehind && row * rowHeight < update->bottom) {
        RECT rest = {0, row * rowHeight, width, update->bottom};
        FillSlotRect(dc, &rest, QN_SLOT_BACKGROUND);
    }
}

void PaintLineNumPane(HWND lineNum)
{
    PANETARGET target;
    if (!BeginPanePaint(lineNum, &target, &g_bufferWarnedLineNum))
        return;
    int pane = GetOwnPane(lineNum);
    int width = GetLineNumWidth(pane);
    const RECT *update = &target.ps.rcPaint;
    int imageBehind = PaintPaneBackground(lineNum, target.dc, update, GetOwnEditPane(lineNum));
    HGDIOBJ oldFont = LineNumFont != NULL ? SelectObject(target.dc, LineNumFont) : NULL;
    SetBkMode(target.dc, TRANSPARENT);
    DrawLineNumRows(target.dc, pane, width, update, imageBehind);
    if (oldFont != NULL)
        SelectObject(target.dc, oldFont);
    EndPanePaint(&target);
}

/* ---- Selecting whole lines ---- */

static void TakeLineAsAnchor(const LINEDATA_STRC *node)
{
    SelectWork.anchorCol = -1;
    SelectWork.anchorLine = node->lineNo;
    SelectWork.anchorOffset = node->cacheOffset;
    SelectWork.anchorLen = node->length;
    SelectWork.anchorPrevLen = node->prev != NULL ? node->prev->length : 0;
    SelectWork.anchorPrevOffset = node->prev != NULL ? node->prev->cacheOffset : 0;
}

/* The active selection in whole lines: from column 0 of startLine to
   endCol of endLine, in text order. */
static void SetWholeLineSelect(DWORD startLine, DWORD endLine, int endCol)
{
    SetSelectRange(startLine, 0, endLine, endCol, 0);
    SetSelectFlag();
}

/* The client x of the caret in its pane, so that a click on a line number
   keeps the caret's place in the line. */
static int GetCaretClientX(int pane)
{
    return g_paneCaret[pane].caretX + GetLineNumWidth(pane) + 3 - SettingData.paneView[pane].hScroll + 1;
}

int LineNumClickSelectLine(HWND lineNum, WPARAM wParam, LPARAM point)
{
    /* A click in the background-only view only leaves that view here, once
       background images are shown. */
    int pane = GetOwnPane(lineNum);
    HWND edit = GetOwnEditPane(lineNum);
    int held = AppData.noUpdate;
    AppData.noUpdate = 1;
    int y = (short)HIWORD(point);
    SetCaretByClick(edit, wParam, MAKELPARAM(GetCaretClientX(pane), y), 1, 1);
    LINEDATA_STRC *node = g_curLine;
    if (node != NULL && node->length > 0) {
        SetWholeLineSelect(node->lineNo, node->lineNo, node->length - 1);
        g_paneCaret[pane].column = 1;
        UpdateCaretPos();
    } else {
        CancelSelectDeferred(pane);
    }
    AppData.noUpdate = held;
    RefreshCaretShape();
    RepaintPaneWindows(pane);
    if (node != NULL && (GetKeyState(VK_LBUTTON) & 0x8000) && !SelectWork.mouseSelect) {
        SetCapture(lineNum);
        SelectWork.mouseSelect = 1;
        SelectWork.clickSelect = 0;
        TakeLineAsAnchor(node);
    }
    return 1;
}

/* The line a drag in the line-number pane points at: above the pane the
   edit pane scrolls up a line and its top line is taken, below it down a
   line (while more than three lines lie below the last row) and its last
   whole row taken, else the line under y (the last line below the text). */
static DWORD GetDragTargetLine(HWND edit, int pane, int y, int *outside)
{
    RECT rect;
    GetClientRect(edit, &rect);
    const PANEVIEW *view = &SettingData.paneView[pane];
    int rows = GetPageLineCount(edit, 0);
    *outside = 1;
    if (y < 0) {
        OnPaneVScroll(edit, SB_LINEUP);
        return (DWORD)view->topLine;
    }
    if (y >= rect.bottom) {
        if ((long long)view->topLine + rows - 3 < (long long)AppData.lineCount)
            OnPaneVScroll(edit, SB_LINEDOWN);
        long long last = (long long)view->topLine + (rows > 0 ? rows - 1 : 0);
        return (DWORD)(last < (long long)AppData.lineCount ? last : AppData.lineCount);
    }
    *outside = 0;
    long long line = (long long)view->topLine + y / (GetRowHeight() ? GetRowHeight() : 1);
    return (DWORD)(line < (long long)AppData.lineCount ? line : AppData.lineCount);
}

/* The selection in whole lines between the anchor line and target (its
   node given); 0 when it comes out empty and the old one was put back and
   cancelled. */
static int SelectLinesToTarget(int pane, const LINEDATA_STRC *target, const SELECTDATA *old)
{
    const SELECTWORK *w = &SelectWork;
    if (target->lineNo == w->anchorLine) {
        if (target->length == 0) {
            CancelSelectDeferred(pane);
            return 0;
        }
        SetWholeLineSelect(target->lineNo, target->lineNo, target->length - 1);
        return 1;
    }
    if (target->lineNo > w->anchorLine) {
        const LINEDATA_STRC *end = target;
        if (end->length == 0 && end->prev != NULL)
            end = end->prev;
        SetWholeLineSelect(w->anchorLine, end->lineNo, end->length - 1);
        return 1;
    }
    if (w->anchorLen > 0) {
        SetWholeLineSelect(target->lineNo, w->anchorLine, w->anchorLen - 1);
        return 1;
    }
    /* an empty anchor line (the last one): the selection ends with the line before it */
    if (w->anchorLine <= 1) {
        DrawColor.select = *old;
        CancelSelectDeferred(pane);
        return 0;
    }
    SetWholeLineSelect(target->lineNo, w->anchorLine - 1, w->anchorPrevLen - 1);
    return 1;
}

void CALLBACK LineNumSelScrollTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)message;
    (void)id;
    (void)time;
    DisarmTimer(QN_TIMER_LINENUMSELSCROLL);
    LineNumDragSelect(window, 0, 1);
}

void LineNumDragSelect(HWND lineNum, LPARAM point, int fromTimer)
{
    KillLineNumSelScrollTimer();
    if (!fromTimer) {
        SelectWork.lastMouseX = 0;
        SelectWork.lastMouseY = (short)HIWORD(point);
    }
    int pane = GetOwnPane(lineNum);
    HWND edit = GetOwnEditPane(lineNum);
    PANECARET *caret = &g_paneCaret[pane];
    int outside = 0;
    DWORD line = GetDragTargetLine(edit, pane, SelectWork.lastMouseY, &outside);
    LINEDATA_STRC *target = GetWindowLineData(pane, line);
    if (target != NULL) {
        int oldLine = caret->line;
        caret->line = (int)line;
        g_curLine = target;
        SetCaretColumnFromX(caret->caretX + 1, 0, caret, NULL);
        UpdateCaretPos();
        int active = (DrawColor.select.flags & SELECT_ACTIVE) != 0;
        if (!active || oldLine != caret->line) {
            SELECTDATA old = DrawColor.select;
            int held = AppData.noUpdate;
            AppData.noUpdate = 1;
            int selected = SelectLinesToTarget(pane, target, &old);
            AppData.noUpdate = held;
            SELECTDATA before, after;
            GetOrderSelectData(&before, &old);
            GetOrderSelectData(&after, &DrawColor.select);
            if (SettingData.markSameStr || !selected || !active ||
                before.endLine - before.startLine == after.endLine - after.startLine) {
                InvalidateEditPanes();
                UpdateEditAndLineNum();
            } else {
                RedrawChangedSelectLine(pane, &old, &DrawColor.select, 0);
            }
        }
    }
    if (outside)
        SetLineNumSelScrollTimer(lineNum);
}

/* The end of a drag of whole lines. */
static LRESULT OnLineNumButtonUp(void)
{
    if (!SelectWork.mouseSelect)
        return 0;
    ReleaseCapture();
    KillLineNumSelScrollTimer();
    SelectWork.mouseSelect = 0;
    SelectWork.clickSelect = 0;
    RefreshCaretShape();
    return 0;
}

/* A right click puts the caret on the clicked line at its x, keeping the
   selection. */
static LRESULT OnLineNumRightDown(HWND lineNum, LPARAM point)
{
    if (GetCapture() != NULL)
        return 0;
    int pane = GetOwnPane(lineNum);
    HWND edit = GetOwnEditPane(lineNum);
    SetCaretByClick(edit, 0, MAKELPARAM(GetCaretClientX(pane), (short)HIWORD(point)), 0, 0);
    InvalidateRect(edit, NULL, FALSE);
    UpdateWindow(edit);
    return 0;
}

static LRESULT OnLineNumSize(HWND lineNum)
{
    if (AppData.minimized || AppData.maximized || AppData.hFrame == NULL)
        return 0;
    GetChildRectInParent(AppData.hFrame, lineNum, GetOwnPane(lineNum) ? &AppData.rcLineNumWnd2 : &AppData.rcLineNumWnd1);
    return 0;
}

static int IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK;
}

LRESULT CALLBACK LineNumWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CheckFileChangedOutside(message, wParam))
        return 0;
    /* A button closes the completion list here once words are completed. */
    if (IsMouseMessage(message) && (IsPaneBusy() || IsMacroRecordedHere() || IsMacroPlayedHere()))
        return 0;
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        return OnLineNumSize(window);
    case WM_PAINT:
        PaintLineNumPane(window);
        return 0;
    case WM_MOUSEMOVE:
        if (SelectWork.mouseSelect)
            LineNumDragSelect(window, lParam, 0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (AppData.busyFlags == 0)
            LineNumClickSelectLine(window, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        return AppData.busyFlags == 0 ? OnLineNumButtonUp() : 0;
    case WM_RBUTTONDOWN:
        return AppData.busyFlags == 0 ? OnLineNumRightDown(window, lParam) : 0;
    /* The right button's release opens the line-number menu here once the
       menus are built. */
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
