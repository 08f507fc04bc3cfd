// Scrolling real edit panes under Wine: every scroll-bar code on documents
// of 1, 60, 400, 401 and 1,600,000 lines, read back from the pane's own
// scroll bar, its line window and the caret rectangle of the thread;
// dragging the thumb to the end of the longest document with the mouse;
// the caret centred near both ends, the partly shown last row, sideways
// scrolling over a long line, the rows a scroll or a line repaint leaves
// to be painted, the line-number pane's width and the start line.
#include <algorithm>
#include <string>
#include <vector>
#include "edit_fixture.h"
#include "pane_fixture.h"

namespace {

const int kPaneWidth = 640;
const int kPaneHeight = 600;  // 35 whole rows of 17 pixels and a partial one

std::vector<std::string> NumberedLines(DWORD count, size_t firstLength = 0)
{
    std::vector<std::string> lines;
    lines.reserve(count);
    for (DWORD i = 1; i <= count; i++) {
        std::string text = i == 1 && firstLength ? std::string(firstLength, 'a') : "line " + std::to_string(i);
        lines.push_back(text + (i < count ? "\r\n" : ""));
    }
    return lines;
}

SCROLLINFO ReadScrollBar(HWND pane, int bar)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(pane, bar, &si);
    return si;
}

class PaneScroll : public ::testing::Test {
protected:
    HWND pane = NULL;
    int row = 0;

    void Open(const std::vector<std::string> &lines)
    {
        OpenEditDocument(lines);
        pane = OpenTestPanes(kPaneWidth, kPaneHeight);
        ASSERT_NE(pane, nullptr);
        RECT client;
        GetClientRect(pane, &client);
        ASSERT_EQ(client.bottom, kPaneHeight);
        row = GetRowHeight();
        ASSERT_EQ(row, AppData.tmEdit.tmHeight + 1);
        ASSERT_EQ(GetPageLineCount(pane, 0), kPaneHeight / row);
        SetForegroundWindow(AppData.hFrame);
        SetFocus(pane);
        PumpPaneMessages();
    }
    void TearDown() override
    {
        CloseTestPanes();
        CloseEditDocument();
    }

    int Top() { return SettingData.paneView[0].topLine; }
    int HScroll() { return SettingData.paneView[0].hScroll; }
    int Rows() { return GetPageLineCount(pane, 0); }
    int Right()
    {
        RECT client;
        GetClientRect(pane, &client);
        return client.right;
    }
    void SetTop(int top)
    {
        SetPaneTopLine(pane, -1, top);
        ScrollPaneLines(pane, 0);
        UpdateCaretPos();
    }
    // The caret's rectangle as the thread shows it, in the pane's client area.
    RECT CaretRect()
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof(info);
        EXPECT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
        EXPECT_EQ(info.hwndCaret, pane);
        return info.rcCaret;
    }
    // The caret stays on its line and column while the view moves.
    void ExpectCaretOnItsLine(int line)
    {
        RECT caret = CaretRect();
        EXPECT_EQ(caret.top, (line - Top()) * row);
        EXPECT_EQ(caret.left, g_paneCaret[0].caretX + GetTextLeft(0) - HScroll());
        EXPECT_EQ(caret.bottom - caret.top, AppData.tmEdit.tmHeight);
    }
    // The window of 400 lines starts at least 65 lines above the top row
    // once the top line passes 131, and moves in steps of 66 lines.
    void ExpectWindowAnchored()
    {
        DWORD lines = AppData.lineCount;
        int first = Top() >= 132 && lines >= 400 ? (Top() - 66) / 66 * 66 - 1 : 1;
        if (lines >= 400 && first > (int)lines - 399)
            first = (int)lines - 399;
        ASSERT_NE(MemData.lineWindow[0][0], nullptr);
        EXPECT_EQ(MemData.lineWindow[0][0]->lineNo, (DWORD)first);
        EXPECT_NE(GetWindowLineData(0, (DWORD)Top()), nullptr) << "the top row is loaded";
    }
    // The update region left when painting is held back.
    RECT PendingUpdate()
    {
        RECT r = {};
        GetUpdateRect(pane, &r, FALSE);
        return r;
    }
};

// The top line a code leads to from top in a document of last lines with
// the scroll bar's page, as the pane's table has it.
int TopAfter(int code, int top, int last, int page)
{
    switch (code) {
    case SB_LINEUP:   return top > 1 ? top - 1 : top;
    case SB_LINEDOWN: return top < last ? top + 1 : top;
    case SB_PAGEUP:   return top < 2 ? top : std::max(1, top - page);
    case SB_PAGEDOWN: return top >= last ? top : std::min(last, top + page);
    case SB_TOP:      return 1;
    case SB_BOTTOM:   return last;
    default:          return top;  // SB_THUMBTRACK without a drag tracks the position it has
    }
}

TEST_F(PaneScroll, EveryCodeMovesTheTopLineWithinTheDocumentAndLeavesTheCaret)
{
    const int codes[] = {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBTRACK,
                         SB_THUMBPOSITION, SB_TOP, SB_BOTTOM, SB_ENDSCROLL};
    for (DWORD lines : {1u, 60u, 400u, 401u, 1600000u}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        Open(NumberedLines(lines));
        int caretLine = (int)(lines + 1) / 2;
        MoveCaretToPos(pane, 3, caretLine, 0);
        int page = (int)ReadScrollBar(pane, SB_VERT).nPage;
        ASSERT_EQ(page, (kPaneHeight + row - 1) / row - 1);
        SCROLLINFO bar = ReadScrollBar(pane, SB_VERT);
        EXPECT_EQ(bar.nMin, 1);
        EXPECT_EQ(bar.nMax, (int)lines - 1 + page) << "the last line can reach the top row";
        int last = (int)lines;
        std::vector<int> starts = {1, 2, last / 2, last - page, last - 1, last};
        for (int start : starts) {
            if (start < 1 || start > last)
                continue;
            for (int code : codes) {
                SCOPED_TRACE("from " + std::to_string(start) + " code " + std::to_string(code));
                SetTop(start);
                int want = TopAfter(code, start, last, page);
                EXPECT_EQ(OnPaneVScroll(pane, code), want - start);
                EXPECT_EQ(Top(), want);
                EXPECT_EQ(ReadScrollBar(pane, SB_VERT).nPos, want);
                ExpectWindowAnchored();
                EXPECT_EQ(CaretLine(), caretLine);
                EXPECT_EQ(CaretColumn(), 3);
                ExpectCaretOnItsLine(caretLine);
            }
        }
        CloseTestPanes();
        CloseEditDocument();
    }
}

// One mouse event at screen (x, y).
void SendMouse(DWORD flags, int x, int y)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &in, sizeof(in));
}

struct DRAG {
    int x, fromY, toY;
};

// The drag after the button went down, from another thread while the
// scroll bar's own loop runs in this one: each point is sent once the
// scroll bar holds the mouse, so none goes to another window.
DWORD WINAPI MoveAndRelease(LPVOID data)
{
    const DRAG *d = (const DRAG *)data;
    for (int step = 1; step <= 4; step++) {
        Sleep(100);
        SendMouse(0, d->x, d->fromY + (d->toY - d->fromY) * step / 4);
    }
    Sleep(100);
    SendMouse(MOUSEEVENTF_LEFTUP, d->x, d->toY);
    return 0;
}

// Drags the vertical scroll bar's thumb with the mouse onto the bar's lower
// arrow, the farthest the thumb can go.
void DragThumbToTheEnd(HWND pane)
{
    SCROLLBARINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetScrollBarInfo(pane, OBJID_VSCROLL, &info));
    DRAG drag = {(info.rcScrollBar.left + info.rcScrollBar.right) / 2,
                 info.rcScrollBar.top + (info.xyThumbTop + info.xyThumbBottom) / 2, info.rcScrollBar.bottom - 2};
    SetCursorPos(drag.x, drag.fromY);
    PumpPaneMessages();
    SendMouse(MOUSEEVENTF_LEFTDOWN, drag.x, drag.fromY);
    HANDLE mover = CreateThread(NULL, 0, MoveAndRelease, &drag, 0, NULL);
    ASSERT_NE(mover, nullptr);
    DWORD start = GetTickCount();
    while (WaitForSingleObject(mover, 10) == WAIT_TIMEOUT && GetTickCount() - start < 5000)
        PumpPaneMessages();
    CloseHandle(mover);
    for (int i = 0; i < 10; i++) {
        PumpPaneMessages();
        Sleep(10);
    }
}

TEST_F(PaneScroll, TheThumbDraggedToTheBottomReachesTheLastOfOneMillionSixHundredThousandLines)
{
    Open(NumberedLines(QN_MAX_LINE_COUNT));
    MoveCaretToPos(pane, 1, 10, 0);
    DragThumbToTheEnd(pane);
    EXPECT_EQ(Top(), QN_MAX_LINE_COUNT) << "past 65,535 lines the thumb's position comes whole";
    EXPECT_EQ(ReadScrollBar(pane, SB_VERT).nPos, QN_MAX_LINE_COUNT);
    ExpectWindowAnchored();
    EXPECT_EQ(CaretLine(), 10);
    EXPECT_EQ(g_curLine, nullptr) << "the caret line left the window";
    // The next edit brings the caret back into view.
    KeepCaretInView(NULL, 1);
    EXPECT_EQ(Top(), 1);
    EXPECT_NE(g_curLine, nullptr);
}

TEST_F(PaneScroll, ACaretOutOfViewIsCentredWithinTheDocument)
{
    Open(NumberedLines(QN_MAX_LINE_COUNT));
    const int half = Rows() / 2;
    const struct {
        const char *what;
        int top, line;
        int wantTop;
    } cases[] = {
        {"inside the whole rows nothing moves", 100, 134, 100},
        {"the partly shown last row is not in view", 100, 135, 135 - half},
        {"above the top row", 1000, 999, 999 - half},
        {"near the start the top stays at 1", 1000, 5, 1},
        {"far down", 1, 800000, 800000 - half},
        {"the last line: the top stays within the document", 1, QN_MAX_LINE_COUNT, QN_MAX_LINE_COUNT - half},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetTop(c.top);
        EXPECT_EQ(MoveCaretToPos(pane, 1, c.line, 0), 1);
        EXPECT_EQ(Top(), c.wantTop);
        EXPECT_EQ(ReadScrollBar(pane, SB_VERT).nPos, c.wantTop);
        ExpectWindowAnchored();
        ExpectCaretOnItsLine(c.line);
        int partial = -1;
        EXPECT_EQ(CheckCaretInScreen(&partial), 1);
        EXPECT_EQ(partial, 0);
    }
}

TEST_F(PaneScroll, ACaretOnThePartlyShownRowScrollsOneLineAfterAnEdit)
{
    Open(NumberedLines(200));
    MoveCaretToPos(pane, 1, 20, 0);
    g_paneCaret[0].line = 1 + Rows();  // as an edit leaves it, on the partial row
    UpdateCaretPos();
    int partial = 0;
    EXPECT_EQ(CheckCaretInScreen(&partial), 1);
    EXPECT_EQ(partial, 1);
    KeepCaretInView(pane, 1);
    EXPECT_EQ(Top(), 2);
    EXPECT_EQ(CheckCaretInScreen(&partial), 1);
    EXPECT_EQ(partial, 0);
}

TEST_F(PaneScroll, SidewaysTheCaretAndTheBarFollowALongLine)
{
    Open(NumberedLines(50, 2000));
    const int half = GetHalfCharWidth();
    const int left = GetTextLeft(0);
    const int avail = Right() - left;
    // Far right: both the caret and its extra width are out, it is centred.
    MoveCaretToPos(pane, 1500, 1, 0);
    int caretX = 1499 * half;
    EXPECT_EQ(g_paneCaret[0].caretX, caretX);
    EXPECT_EQ(HScroll(), caretX + left - avail / 2);
    EXPECT_EQ(ReadScrollBar(pane, SB_HORZ).nPos, HScroll());
    ExpectCaretOnItsLine(1);
    RECT caret = CaretRect();
    EXPECT_EQ(caret.left, caretX + left - HScroll());
    EXPECT_EQ(CheckCaretInScreen(NULL), 1);
    // Back to the start: scrolled back to 0, never below.
    MoveCaretToPos(pane, 1, 1, 0);
    EXPECT_EQ(HScroll(), 0);
    // The range keeps the widest line; the codes move within it.
    ResetWidestLine();
    const int widest = RoundUpCharWidth(2001 * half);  // the CR LF counts one half-width character
    EXPECT_EQ(AppData.widestLine, widest);
    SCROLLINFO bar = ReadScrollBar(pane, SB_HORZ);
    int hidden = GetLineNumWidth(0) / half + 1;
    EXPECT_EQ(bar.nMax, (int)bar.nPage + AppData.widestLine - hidden * half);
    int max = bar.nMax - (int)bar.nPage + half;
    const struct {
        int code, from, want;
    } cases[] = {
        {SB_LINERIGHT, 0, half},
        {SB_LINELEFT, 0, 0},
        {SB_LINELEFT, 5 * half, 4 * half},
        {SB_PAGERIGHT, 0, (int)bar.nPage},
        {SB_PAGELEFT, 3 * half, 0},
        {SB_RIGHT, 0, max},
        {SB_LINERIGHT, max, max},
        {SB_LEFT, max, 0},
        {SB_THUMBTRACK, 7 * half, 7 * half},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " from " + std::to_string(c.from));
        MoveCaretToPos(pane, 1, 1, 0);
        SettingData.paneView[0].hScroll = c.from;
        HScrollPaneWindow(pane, 0);
        EXPECT_EQ(OnPaneHScroll(pane, c.code), c.want - c.from);
        EXPECT_EQ(HScroll(), c.want);
        // The bar's own position stops one page before its maximum.
        EXPECT_EQ(ReadScrollBar(pane, SB_HORZ).nPos, std::min(c.want, bar.nMax - (int)bar.nPage + 1));
        EXPECT_EQ(CaretRect().left, left - c.want) << "the caret moves with the text";
    }
    SettingData.paneView[0].hScroll = 0;
    EXPECT_EQ(HScrollColumns(pane, 3), 3 * half);
    EXPECT_EQ(HScrollColumns(pane, -10), -3 * half);
    // A deleted or shorter line never narrows the range.
    CheckWidestLine((const BYTE *)"ab", 2);
    EXPECT_EQ(AppData.widestLine, widest);
}

TEST_F(PaneScroll, AScrollLeavesOnlyTheUncoveredRowsToPaint)
{
    Open(NumberedLines(500));
    int right = Right();
    int text = GetLineNumWidth(0);
    AppData.noUpdate = 1;
    ValidateRect(pane, NULL);
    OnPaneVScroll(pane, SB_LINEDOWN);
    RECT pending = PendingUpdate();
    EXPECT_EQ(pending.left, text);
    EXPECT_EQ(pending.right, right);
    EXPECT_EQ(pending.top, kPaneHeight - row) << "one row comes into view at the bottom";
    EXPECT_EQ(pending.bottom, kPaneHeight);
    ValidateRect(pane, NULL);
    OnPaneVScroll(pane, SB_LINEUP);
    pending = PendingUpdate();
    EXPECT_EQ(pending.top, 0);
    EXPECT_EQ(pending.bottom, row);

    // One line's row, the rows from a line down, a line above the top.
    SetTop(10);
    const struct {
        DWORD line;
        int toBottom, clipToTop;
        int top, bottom;  // -1: nothing to paint
    } cases[] = {
        {12, 0, 0, 2 * row, 3 * row}, {12, 1, 0, 2 * row, kPaneHeight}, {5, 0, 1, 0, row},
        {5, 0, 0, -1, -1},            {46, 0, 0, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        ValidateRect(pane, NULL);
        InvalidateEditLine(0, c.line, c.toBottom, c.clipToTop);
        pending = PendingUpdate();
        if (c.top < 0) {
            EXPECT_TRUE(IsRectEmpty(&pending));
            continue;
        }
        EXPECT_EQ(pending.left, text);
        EXPECT_EQ(pending.top, c.top);
        EXPECT_EQ(pending.bottom, c.bottom);
    }
    AppData.noUpdate = 0;
}

TEST_F(PaneScroll, TheLineNumberPaneWidensAsTheVisibleNumbersGainADigit)
{
    Open(NumberedLines(20000));
    const int digit = AppData.digitWidth;
    EXPECT_EQ(GetLineNumWidth(0), 3 * digit + 4) << "at least three digits";
    SetTop(9990 - Rows());
    EXPECT_EQ(GetLineNumWidth(0), 4 * digit + 4);
    // The widest number is the top line plus the rows, the partial one counted.
    int partial = GetPageLineCount(pane, 1);
    SetTop(9999 - partial);
    EXPECT_EQ(GetLineNumWidth(0), 4 * digit + 4);
    OnPaneVScroll(pane, SB_LINEDOWN);
    EXPECT_EQ(GetLineNumWidth(0), 5 * digit + 4) << "line 10,000 came near";
    RECT r;
    GetClientRect(AppData.hwndLineNum1, &r);
    EXPECT_EQ(r.right, 5 * digit + 4) << "the pane itself was widened";
    EXPECT_EQ(CaretRect().left, 5 * digit + 4 + 3) << "and the text moved right";
    SettingData.showLineNumbers = 0;
    OnPaneVScroll(pane, SB_LINEDOWN);
    EXPECT_EQ(GetLineNumWidth(0), 9) << "a narrow strip without line numbers";
}

TEST_F(PaneScroll, TheCaretIsABarInInsertModeAndABlockAsWideAsItsCharacterInOverwriteMode)
{
    Open({"aあ\tb\r\n", "c"});
    const int half = GetHalfCharWidth();
    const struct {
        const char *what;
        int insertMode, selected, column, line;
        int width;
    } cases[] = {
        {"insert mode", 1, 0, 2, 1, 2},         {"over a letter", 0, 0, 1, 1, half},
        {"over a pair", 0, 0, 2, 1, 2 * half},  {"over a TAB to its stop", 0, 0, 4, 1, half},
        {"over the line end", 0, 0, 6, 1, half}, {"past the text", 0, 0, 2, 2, 2},
        {"with a selection", 0, 1, 2, 1, 2},    {"back in insert mode", 1, 0, 2, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        g_insertMode = c.insertMode;
        DrawColor.select = c.selected ? Range(1, 0, 1, 2) : SELECTDATA();
        MoveCaretToPos(pane, c.column, c.line, 0);
        RECT caret = CaretRect();
        EXPECT_EQ(caret.right - caret.left, c.width);
        EXPECT_EQ(caret.bottom - caret.top, AppData.tmEdit.tmHeight);
        EXPECT_EQ(caret.left, g_paneCaret[0].caretX + GetTextLeft(0));
    }
    g_insertMode = 1;
    DrawColor.select = SELECTDATA();
}

// A pane smaller than one row and one character, and a pane without a
// measured font: nothing to divide by, so nothing moves and nothing breaks.
TEST_F(PaneScroll, APaneWithoutRoomForARowOrAFontDoesNothing)
{
    Open(NumberedLines(QN_MAX_LINE_COUNT, 3000));
    MoveWindow(pane, 0, 0, GetSystemMetrics(SM_CXVSCROLL) + 2, GetSystemMetrics(SM_CYHSCROLL) + 3, TRUE);
    PumpPaneMessages();
    EXPECT_EQ(GetPageLineCount(pane, 0), 0);
    EXPECT_EQ(ReadScrollBar(pane, SB_VERT).nPage, 0u);
    const int codes[] = {SB_LINEDOWN, SB_PAGEDOWN, SB_PAGEUP, SB_BOTTOM, SB_TOP};
    for (int code : codes) {
        OnPaneVScroll(pane, code);
        OnPaneHScroll(pane, code);
    }
    EXPECT_EQ(MoveCaretToPos(pane, 2500, 900000, 0), 1);
    EXPECT_EQ(Top(), 900000) << "no rows: the caret line goes to the top";
    KeepCaretInView(pane, 1);
    EXPECT_EQ(CheckCaretInScreen(NULL), 0);

    int *row = AppData.pLineHeight;
    int none = 0;
    AppData.pLineHeight = &none;
    AppData.halfCharWidth = 0;
    MoveWindow(pane, 0, 0, 400, 300, TRUE);
    PumpPaneMessages();
    SetPaneScrollInfo(pane, 1, 0, 1, 5);
    for (int code : codes) {
        OnPaneVScroll(pane, code);
        OnPaneHScroll(pane, code);
        EXPECT_GE(HScroll(), 0);
    }
    EXPECT_EQ(GetRowFromY(500), 1);
    EXPECT_EQ(MoveCaretToPos(pane, 2500, 800000, 0), 1);
    InvalidateEditLine(0, 800000, 1, 0);
    CheckWidestLines(0, 0, 0);
    AppData.pLineHeight = row;
}

TEST_F(PaneScroll, ANewFontSizeGivesThePaneNewRowsPagesAndCaret)
{
    Open(NumberedLines(500));
    MoveCaretToPos(pane, 3, 100, 0);
    ChangeEditFont(NULL, 20, 1);
    const int taller = GetRowHeight();
    EXPECT_GT(taller, row);
    EXPECT_STREQ(GetEditFontSizeStr(), "20");
    EXPECT_EQ(ReadScrollBar(pane, SB_VERT).nPage, (UINT)((kPaneHeight + taller - 1) / taller - 1));
    EXPECT_EQ(GetPageLineCount(pane, 0), kPaneHeight / taller);
    RECT caret = CaretRect();
    EXPECT_EQ(caret.bottom - caret.top, AppData.tmEdit.tmHeight);
    EXPECT_EQ(caret.top, (100 - Top()) * taller);
    EXPECT_EQ(caret.left, 2 * GetHalfCharWidth() + GetTextLeft(0));
    EXPECT_EQ(CheckCaretInScreen(NULL), 1);
}

TEST_F(PaneScroll, APaneDCCarriesItsKindsFontAndALineIsVisibleOnlyInASplitView)
{
    Open(NumberedLines(500));
    HWND panes[] = {pane, AppData.hwndLineNum1};
    HFONT fonts[] = {EditFont, LineNumFont};
    for (int i = 0; i < 2; i++) {
        HDC dc = GetPaneDC(panes[i]);
        ASSERT_NE(dc, nullptr);
        HGDIOBJ before = GetStockObject(SYSTEM_FONT);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), (HGDIOBJ)fonts[i]);
        ReleasePaneDC(panes[i], dc);
        HDC plain = GetDC(panes[i]);
        EXPECT_EQ(GetCurrentObject(plain, OBJ_FONT), before) << "given back as it was";
        ReleaseDC(panes[i], plain);
    }
    SetTop(10);
    const LINEDATA_STRC *line20 = GetWindowLineData(0, 20), *line5 = GetWindowLineData(0, 5);
    EXPECT_EQ(IsLineVisibleInPane(0, pane, line20, 0), 0) << "not split";
    AppData.splitMode = 1;
    EXPECT_EQ(IsLineVisibleInPane(0, pane, line20, 0), 1);
    EXPECT_EQ(IsLineVisibleInPane(0, pane, line20, 25), 1) << "line 45 is the partly shown row";
    EXPECT_EQ(IsLineVisibleInPane(0, pane, line20, 26), 0);
    EXPECT_EQ(IsLineVisibleInPane(0, pane, line5, 10), 0);
    AppData.splitMode = 0;
}

TEST_F(PaneScroll, TheStartLineIsClampedToTheDocument)
{
    Open(NumberedLines(50));
    const struct {
        int startLine, wantLine;
    } cases[] = {{200, 50}, {30, 30}, {0, 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.startLine);
        g_startLine = c.startLine;
        MoveCaretToStartLine();
        EXPECT_EQ(CaretLine(), c.wantLine);
        EXPECT_EQ(CaretColumn(), 1);
        ExpectCaretOnItsLine(c.wantLine);
    }
    g_startLine = 0;
}

}  // namespace
