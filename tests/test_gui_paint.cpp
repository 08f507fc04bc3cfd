// What the panes of a real editor show, read back from the screen of the
// test display: on small fixtures every scene is checked by its solid
// fills at cells computed from the fonts' metrics (glyph pixels are only
// counted, never placed), in one pane and in both split orientations. The
// scenes: the background and the rows below the text, a selection across
// lines, the caret line's underline and its absence under a selection, a
// range-set band keeping the selection, the bookmark band, the bold
// bracket cell, the dimmed text of a project job and "[EOF]" on the empty
// last row; edits in one pane showing in the other; the row loop at the
// document's end; the failed off-screen bitmap and the GDI objects over
// 10,000 paints; and the real editor program showing its file.
#include <string>
#include <vector>
#include "editor_fixture.h"
#include "gui_driver.h"
#include "select.h"
#include "textstore.h"
#include "qn_testhooks.h"

namespace {

// Colours no slot has by default, so that every fill is told apart.
const struct {
    int slot;
    COLORREF color;
} kTestColors[] = {
    {QN_SLOT_BACKGROUND, RGB(10, 20, 30)},    {QN_SLOT_LINENUM_TEXT, RGB(0, 0, 96)},
    {QN_SLOT_EOF_BACK, RGB(40, 50, 60)},      {QN_SLOT_SELECT_BACK, RGB(200, 60, 60)},
    {4, RGB(255, 255, 0)},                    {QN_SLOT_AREASEL_BACK, RGB(60, 200, 60)},
    {QN_SLOT_AREASEL_TEXT, RGB(0, 64, 0)},    {QN_SLOT_KAKKO_BACK, RGB(90, 90, 220)},
    {QN_SLOT_BOOKMARK_TEXT, RGB(0, 0, 0)},    {QN_SLOT_BOOKMARK_BAND, RGB(230, 200, 120)},
    {QN_SLOT_EOF_TEXT, RGB(250, 120, 10)},    {QN_SLOT_CARET_LINE, RGB(255, 0, 255)},
};

COLORREF Slot(int slot)
{
    return DrawColorTable[slot];
}

// The fixture: two blanks in front of each text, so that blank cells (no
// glyph) stand in every line; a bracket pair on line 4; the last line empty.
const std::vector<std::string> kLines = {"  alpha beta\r\n", "  gamma\r\n", "  delta\r\n", "  f(x)\r\n", ""};

class Paint : public InProcessEditor {
protected:
    int row = 0, half = 0, tm = 0;

    void StartScene(int width = 480, int rows = 12)
    {
        Start(kLines, width, 0);
        for (const auto &c : kTestColors)
            DrawColorTable[c.slot] = c.color;
        SettingData.showEofMark = 1;
        SettingData.showNewlineMark = 0;
        SettingData.showSpaceMark = 0;
        SettingData.caretLineMark = 1;
        SettingData.markSameStr = 0;
        row = GetRowHeight();
        half = AppData.halfCharWidth;
        tm = AppData.tmEdit.tmHeight;
        SetTextArea(width, rows * row + GetSystemMetrics(SM_CYHSCROLL) + 4);
        Repaint();
    }

    static void Repaint()
    {
        AppData.repaintAll = 1;
        UpdatePaneWindow(AppData.hwndEdit1);
        PumpMessagesFor(20);
    }

    // The client rectangle, in pane's client coordinates, of columns
    // [from, to) of line (text x by half-width cells: the fixture is
    // single-byte), the row box's full height.
    RECT Cells(int pane, int line, int from, int to)
    {
        int top = (line - SettingData.paneView[pane].topLine) * row;
        int x0 = GetTextLeft(pane) - SettingData.paneView[pane].hScroll;
        return RECT{x0 + from * half, top, x0 + to * half, top + row};
    }
    // The row of line from x to the pane's right edge.
    RECT RowFrom(HWND pane, int line, int x)
    {
        RECT client;
        GetClientRect(pane, &client);
        int top = (line - SettingData.paneView[GetPaneIndex(pane)].topLine) * row;
        return RECT{x, top, client.right, top + row};
    }
    int TextTop(int pane, int line)
    {
        return (SettingData.lineSpacing >> 1) + (line - SettingData.paneView[pane].topLine) * row +
               AppData.editTextOffset;
    }
};

#define EXPECT_SOLID(shot, rect, color)                                                        \
    EXPECT_EQ(CountOtherPixels(shot, rect, color), 0) << #rect ": " << DescribeOtherPixel(shot, rect, color)

// Every pixel of rect is one of two colours (a fill with glyphs of one
// colour over it), and both are there.
#define EXPECT_FILL_WITH_GLYPHS(shot, rect, fill, ink)                                                   \
    do {                                                                                                 \
        int fills_ = CountColorPixels(shot, rect, fill), inks_ = CountColorPixels(shot, rect, ink);      \
        RECT r_ = rect;                                                                                  \
        EXPECT_EQ(fills_ + inks_, (r_.right - r_.left) * (r_.bottom - r_.top)) << #rect;                 \
        EXPECT_GT(fills_, 0) << #rect;                                                                   \
        EXPECT_GT(inks_, 0) << #rect;                                                                    \
    } while (0)

enum { SINGLE, STACKED, SIDE };

// The scenes, each prepared in the one pane or in both split orientations
// and checked in every pane shown.
class Scenes : public Paint, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        StartScene();
        if (GetParam() != SINGLE) {
            ASSERT_EQ(GetParam() == STACKED ? SplitWindowVert() : SplitWindowHorz(), 1);
        }
        // the blinking caret has no place in a shot: the panes give up the focus
        SetFocus(AppData.hFrame);
        Repaint();
    }
    int Panes() { return GetParam() == SINGLE ? 1 : 2; }
    SCREENSHOT Shot(int pane)
    {
        SCREENSHOT shot;
        EXPECT_TRUE(CaptureClientArea(GetEditPaneWindow(pane), &shot));
        return shot;
    }
    SCREENSHOT NumbersShot(int pane)
    {
        SCREENSHOT shot;
        EXPECT_TRUE(CaptureClientArea(GetLineNumWindow(pane), &shot));
        return shot;
    }
    // The text's end on line: after its bytes and the cell of its line end.
    int TextEnd(int pane, int line)
    {
        std::string text = kLines[line - 1];
        return Cells(pane, line, 0, (int)text.size() - 1).right;
    }
    int Right(int pane)
    {
        RECT client;
        GetClientRect(GetEditPaneWindow(pane), &client);
        return client.right;
    }
};

TEST_P(Scenes, BackgroundCaretLineAndEofMark)
{
    for (int pane = 0; pane < Panes(); pane++) {
        SCOPED_TRACE(pane);
        SCREENSHOT shot = Shot(pane);
        int w = GetLineNumWidth(pane), right = Right(pane);
        // the rows below the text and the gap before the text
        RECT below = {w, 5 * row, right, shot.height};
        EXPECT_SOLID(shot, below, Slot(QN_SLOT_BACKGROUND));
        RECT gap = {w, row, w + 3, 5 * row};
        EXPECT_SOLID(shot, gap, Slot(QN_SLOT_BACKGROUND));
        // the text's own background on blank cells and the line end's cell
        RECT blanks = Cells(pane, 2, 0, 2);
        EXPECT_SOLID(shot, blanks, Slot(QN_SLOT_EOF_BACK));
        RECT lineEnd = Cells(pane, 2, 7, 8);
        EXPECT_SOLID(shot, lineEnd, Slot(QN_SLOT_EOF_BACK));
        RECT after = {TextEnd(pane, 2), row, right, 2 * row};
        EXPECT_SOLID(shot, after, Slot(QN_SLOT_BACKGROUND));
        // the caret line's underline on its last pixel row, in the active pane only
        int underline = TextTop(pane, 1) + tm;
        RECT line = {TextEnd(pane, 1), underline, right, underline + 1};
        EXPECT_SOLID(shot, line, Slot(pane == ActivePane ? QN_SLOT_CARET_LINE : QN_SLOT_BACKGROUND));
        RECT above = {TextEnd(pane, 1), 0, right, underline};
        EXPECT_SOLID(shot, above, Slot(QN_SLOT_BACKGROUND));
        // "[EOF]" at the start of the empty last row, on its box
        SIZE eof = {};
        HDC dc = GetPaneDC(GetEditPaneWindow(pane));
        GetTextExtentPoint32A(dc, "[EOF]", 5, &eof);
        ReleasePaneDC(GetEditPaneWindow(pane), dc);
        int x0 = GetTextLeft(pane), top = TextTop(pane, 5);
        RECT box = {x0, top, x0 + eof.cx, top + tm};
        EXPECT_FILL_WITH_GLYPHS(shot, box, Slot(QN_SLOT_EOF_BACK), Slot(QN_SLOT_EOF_TEXT));
        RECT behind = {x0 + eof.cx, 4 * row, right, 5 * row};
        EXPECT_SOLID(shot, behind, Slot(QN_SLOT_BACKGROUND));
    }
}

TEST_P(Scenes, SelectionAcrossLinesHidesTheCaretLine)
{
    SetSelectRange(2, 0, 3, 8, 0);
    SetSelectFlag();
    Repaint();
    for (int pane = 0; pane < Panes(); pane++) {
        SCOPED_TRACE(pane);
        SCREENSHOT shot = Shot(pane);
        // the selection shows in the pane that has it
        COLORREF selected = Slot(pane == ActivePane ? QN_SLOT_SELECT_BACK : QN_SLOT_EOF_BACK);
        const RECT cells[] = {Cells(pane, 2, 0, 2), Cells(pane, 2, 7, 8), Cells(pane, 3, 0, 2), Cells(pane, 3, 7, 8)};
        for (const RECT &c : cells) {
            EXPECT_SOLID(shot, c, selected);
        }
        RECT unselected = Cells(pane, 1, 0, 2);
        EXPECT_SOLID(shot, unselected, Slot(QN_SLOT_EOF_BACK));
        RECT caretRow = {TextEnd(pane, 1), 0, Right(pane), row};
        EXPECT_SOLID(shot, caretRow, Slot(QN_SLOT_BACKGROUND)) << "no underline under a selection";
    }
}

TEST_P(Scenes, RangeSetBandKeepsTheSelection)
{
    ASSERT_EQ(SetAreaSelTmpOffset(2, 1), 1);
    SetSelectRange(2, 0, 2, 0, 0);
    SetSelectFlag();
    Repaint();
    for (int pane = 0; pane < Panes(); pane++) {
        SCOPED_TRACE(pane);
        SCREENSHOT shot = Shot(pane);
        RECT kept = Cells(pane, 2, 0, 1);
        EXPECT_SOLID(shot, kept, Slot(pane == ActivePane ? QN_SLOT_SELECT_BACK : QN_SLOT_AREASEL_BACK));
        RECT banded = Cells(pane, 2, 1, 2);
        EXPECT_SOLID(shot, banded, Slot(QN_SLOT_AREASEL_BACK));
        RECT rest = {TextEnd(pane, 2) - half, row, Right(pane), 2 * row};
        EXPECT_SOLID(shot, rest, Slot(QN_SLOT_AREASEL_BACK)) << "the band runs to the pane's edge";
        RECT gap = {GetLineNumWidth(pane), row, GetTextLeft(pane), 2 * row};
        EXPECT_SOLID(shot, gap, Slot(QN_SLOT_BACKGROUND)) << "the gap before the text stays clear";
        RECT other = Cells(pane, 3, 0, 2);
        EXPECT_SOLID(shot, other, Slot(QN_SLOT_EOF_BACK));
    }
}

TEST_P(Scenes, BookmarkBandInTheLineNumbers)
{
    ASSERT_EQ(SetBookmarkTmpOffset(3, 1), 1);
    Repaint();
    for (int pane = 0; pane < Panes(); pane++) {
        SCOPED_TRACE(pane);
        SCREENSHOT shot = NumbersShot(pane);
        int w = GetLineNumWidth(pane);
        int digitsLeft = w - 2 * AppData.digitWidth - 3;
        ASSERT_GT(digitsLeft, 3);
        int middle = 2 * row + row / 2;
        RECT band = {1, middle - 1, digitsLeft, middle + 1};
        EXPECT_SOLID(shot, band, Slot(QN_SLOT_BOOKMARK_BAND));
        RECT plain = {1, row + row / 2 - 1, digitsLeft, row + row / 2 + 1};
        EXPECT_SOLID(shot, plain, Slot(QN_SLOT_BACKGROUND));
        RECT number = {digitsLeft, 2 * row, w, 3 * row};
        EXPECT_GT(CountColorPixels(shot, number, Slot(QN_SLOT_BOOKMARK_TEXT)), 0) << "the number in its colour";
        RECT right = {w - 3, 0, w, 4 * row};
        EXPECT_EQ(CountColorPixels(shot, right, Slot(QN_SLOT_LINENUM_TEXT)), 0) << "numbers end 3 pixels short";
        RECT client;
        GetClientRect(GetEditPaneWindow(pane), &client);
        RECT below = {0, 5 * row, w, client.bottom};
        EXPECT_SOLID(shot, below, Slot(QN_SLOT_BACKGROUND));
    }
}

TEST_P(Scenes, BracketPairOnItsCells)
{
    g_kakkoMark = {4, 4, 6, 4, 4, 4, 1, 0};
    Repaint();
    COLORREF ink = DefaultColorTable[SettingData.colorScheme ? 1 : 0][QN_SLOT_KAKKO_TEXT];
    for (int pane = 0; pane < Panes(); pane++) {
        SCOPED_TRACE(pane);
        SCREENSHOT shot = Shot(pane);
        int top = TextTop(pane, 4);
        for (int column : {3, 5}) {
            // the bold glyph is smoothed at its edges: most of the cell is
            // the fill, its core the ink; the cell ends at the font's height
            RECT c = Cells(pane, 4, column, column + 1);
            RECT cell = {c.left, top, c.right, top + tm};
            EXPECT_GT(CountColorPixels(shot, cell, Slot(QN_SLOT_KAKKO_BACK)), half * tm / 2);
            EXPECT_GT(CountColorPixels(shot, cell, ink), 0);
            RECT under = {cell.left, cell.bottom, cell.right, c.bottom};
            EXPECT_SOLID(shot, under, Slot(QN_SLOT_EOF_BACK));
        }
        for (int column : {2, 4}) {
            RECT neighbour = Cells(pane, 4, column, column + 1);
            EXPECT_EQ(CountColorPixels(shot, neighbour, Slot(QN_SLOT_KAKKO_BACK)), 0) << "only the pair";
        }
    }
}

TEST_P(Scenes, ProjectJobDimsTheTextButNotTheFills)
{
    const COLORREF text = RGB(0, 0, 96), dimmed = RGB(80, 80, 176);
    DrawColorTable[2] = text;
    AppData.projectJob = 1;
    Repaint();
    for (int pane = 0; pane < Panes(); pane++) {
        SCOPED_TRACE(pane);
        SCREENSHOT shot = Shot(pane);
        RECT words = Cells(pane, 1, 2, 12);
        EXPECT_GT(CountColorPixels(shot, words, dimmed), 0);
        EXPECT_EQ(CountColorPixels(shot, words, text), 0);
        RECT blanks = Cells(pane, 2, 0, 2);
        EXPECT_SOLID(shot, blanks, Slot(QN_SLOT_EOF_BACK));
    }
    AppData.projectJob = 0;
    EXPECT_EQ(DimColorForProjectJob(RGB(250, 30, 10)), RGB(250, 30, 10));
    AppData.projectJob = 1;
    const struct {
        COLORREF in, out;
    } colors[] = {{RGB(112, 0, 0), RGB(192, 80, 80)},  {RGB(113, 0, 0), RGB(63, 0, 0)},
                  {RGB(200, 250, 30), RGB(150, 200, 0)}, {RGB(0, 0, 0), RGB(80, 80, 80)},
                  {RGB(96, 16, 64), RGB(176, 96, 144)}, {RGB(100, 16, 96), RGB(50, 0, 46)}, {RGB(255, 255, 255), RGB(205, 205, 205)}};
    for (const auto &c : colors)
        EXPECT_EQ(DimColorForProjectJob(c.in), c.out) << std::hex << c.in;
    AppData.projectJob = 0;
}

class SplitScenes : public Scenes {};

TEST_P(SplitScenes, AnEditInOnePaneShowsInTheOther)
{
    int other = 1 - ActivePane;
    RECT cell = Cells(other, 1, 0, 1);
    EXPECT_SOLID(Shot(other), cell, Slot(QN_SLOT_EOF_BACK));
    ASSERT_EQ(MoveCaretToPos(GetActiveEditPane(), 1, 1, 0), 1);
    ASSERT_EQ(InputCharToEdit(GetActiveEditPane(), 'W', 1), 1);
    PumpMessagesFor(20);
    SCREENSHOT shot = Shot(other);
    EXPECT_GT(CountColorPixels(shot, cell, Slot(2)), 0) << "the typed letter";
    EXPECT_EQ(CountOtherPixels(shot, cell, Slot(2)) + CountColorPixels(shot, cell, Slot(2)),
              CountColorPixels(shot, cell, Slot(QN_SLOT_EOF_BACK)) + CountColorPixels(shot, cell, Slot(2)));
}

std::string ViewName(const ::testing::TestParamInfo<int> &info)
{
    return info.param == SINGLE ? "OnePane" : info.param == STACKED ? "Stacked" : "SideBySide";
}
INSTANTIATE_TEST_SUITE_P(Views, Scenes, ::testing::Values(SINGLE, STACKED, SIDE), ViewName);
INSTANTIATE_TEST_SUITE_P(Split, SplitScenes, ::testing::Values(STACKED, SIDE), ViewName);

// ---- The mends ----

TEST_F(Paint, RowsStopAtTheDocumentsEnd)
{
    Start(NumberedLines(500), 480, 0);
    for (const auto &c : kTestColors)
        DrawColorTable[c.slot] = c.color;
    row = GetRowHeight();
    half = AppData.halfCharWidth;
    SetTextArea(480, 12 * row + GetSystemMetrics(SM_CYHSCROLL) + 4);
    MoveCaretToPos(AppData.hwndEdit1, 1, 500, 0);
    SendMessageA(AppData.hwndEdit1, WM_VSCROLL, SB_BOTTOM, 0);
    SetPaneTopLine(AppData.hwndEdit1, -1, 495);
    ScrollPaneLines(AppData.hwndEdit1, 0);
    ASSERT_EQ(MemData.lineWindow[0][QN_LINE_WINDOW_SIZE - 1]->lineNo, 500u) << "the window ends with the text";
    Repaint();
    SCREENSHOT shot;
    ASSERT_TRUE(CaptureClientArea(AppData.hwndEdit1, &shot));
    RECT client;
    GetClientRect(AppData.hwndEdit1, &client);
    RECT below = {GetLineNumWidth(0), 6 * row, client.right, client.bottom};
    EXPECT_SOLID(shot, below, Slot(QN_SLOT_BACKGROUND));
    SCREENSHOT numbers;
    ASSERT_TRUE(CaptureClientArea(AppData.hwndLineNum1, &numbers));
    RECT noNumbers = {0, 6 * row, numbers.width, client.bottom};
    EXPECT_SOLID(numbers, noNumbers, Slot(QN_SLOT_BACKGROUND));
}

TEST_F(Paint, FailedOffScreenBitmapPaintsDirectlyAndLeaksNothing)
{
    StartScene();
    SetFocus(AppData.hFrame);
    HWND pane = AppData.hwndEdit1;
    int boxes = g_testHooks.messageCount;
    // every other paint of both pane kinds loses its bitmap
    auto paints = [pane](int n) {
        for (int i = 0; i < n; i++) {
            g_testHooks.failPaintBuffer = i % 2;
            HWND w = i % 4 < 2 ? pane : AppData.hwndLineNum1;
            InvalidateRect(w, NULL, FALSE);
            UpdateWindow(w);
        }
    };
    paints(4);
    int objects = CountGdiObjects();
    paints(10000);
    EXPECT_EQ(CountGdiObjects(), objects) << "over 10,000 paints";
    g_testHooks.failPaintBuffer = 1;
    EXPECT_EQ(g_testHooks.messageCount, boxes + 2) << "told once by each pane kind";
    EXPECT_STREQ(g_testHooks.lastMessage,
                 "ﾒﾓﾘ確保に失敗しました。\nこの後、正常に表示されないときはｴﾃﾞｨﾀを終了して下さい。\n"
                 "※頻繁にこのﾒｯｾｰｼﾞが表示される場合には、\n　「環境設定-その他-ちらつき防止」をOFFにしてご利用下さい。");
    EXPECT_EQ(g_testHooks.lastType, (UINT)MB_ICONWARNING);
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    // drawn straight onto the window, the same pixels
    SCREENSHOT shot;
    ASSERT_TRUE(CaptureClientArea(pane, &shot));
    RECT blanks = Cells(0, 2, 0, 2);
    EXPECT_SOLID(shot, blanks, Slot(QN_SLOT_EOF_BACK));
    RECT client;
    GetClientRect(pane, &client);
    RECT below = {GetLineNumWidth(0), 5 * row, client.right, client.bottom};
    EXPECT_SOLID(shot, below, Slot(QN_SLOT_BACKGROUND));
    g_testHooks.failPaintBuffer = 0;
}

TEST_F(Paint, LineNumbersWiderThanTheirPaneAreCut)
{
    Start(NumberedLines(200), 480, 0);
    for (const auto &c : kTestColors)
        DrawColorTable[c.slot] = c.color;
    row = GetRowHeight();
    SetTextArea(480, 12 * row);
    SetPaneTopLine(AppData.hwndEdit1, -1, 100);
    ScrollPaneLines(AppData.hwndEdit1, 0);
    // a pane left two digits wide shows three-digit numbers
    int narrow = 2 * AppData.digitWidth;
    AppData.rcLineNum1.right = narrow;
    MoveWindow(AppData.hwndLineNum1, 0, 0, narrow, 12 * row, FALSE);
    InvalidateRect(AppData.hwndEdit1, NULL, FALSE);
    InvalidateRect(AppData.hwndLineNum1, NULL, FALSE);
    PumpMessagesFor(20);
    SCREENSHOT shot;
    ASSERT_TRUE(CaptureClientArea(AppData.hwndEdit1, &shot));
    RECT gap = {narrow, 0, narrow + 3, 10 * row};
    EXPECT_SOLID(shot, gap, Slot(QN_SLOT_BACKGROUND)) << "no digit beyond the pane";
    RECT digits = {0, 0, narrow - 3, 10 * row};
    EXPECT_GT(CountColorPixels(shot, digits, Slot(QN_SLOT_LINENUM_TEXT)), 0);
}

// ---- The real program ----

TEST(RealEditor, ShowsItsFileOnThePaneBackgroundWithTheCaretLine)
{
    char folder[MAX_PATH];
    ASSERT_TRUE(MakeProgramFolderCopy(NULL, folder, sizeof(folder)));
    std::string file = std::string(folder) + "shown.txt";
    ASSERT_TRUE(WriteWholeFile(file.c_str(), "short\r\nlines\r\nonly"));
    PROCESS_INFORMATION pi;
    std::string args = "\"" + file + "\"";
    HWND frame = StartEditorWithoutInfoWindow(folder, args.c_str(), &pi, 20000);
    ASSERT_NE(frame, nullptr);
    HWND pane = FindChildWindow(frame, "QNChild", "QNChildWindow1");
    HWND numbers = FindChildWindow(frame, "QNLineNum", "QNLineNumWindow1");
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(numbers, nullptr);
    SetForegroundWindow(frame);
    SCREENSHOT shot;
    ASSERT_TRUE(CaptureClientArea(pane, &shot));
    // A file without saved settings takes the default record's, and with
    // them the built-in colour scheme the display settings name.
    MakeDefaultColorTables();
    SetDefaultDisplaySettingData();
    const COLORREF *colors = DefaultColorTable[SettingData.colorScheme ? 1 : 0];
    RECT r = ChildRectInParent(numbers);
    int w = r.right - r.left;
    EXPECT_GT(w, 9);
    // rows of 17 pixels or more: everything below the third row is background
    RECT below = {w, 3 * 24, shot.width, shot.height};
    EXPECT_SOLID(shot, below, colors[QN_SLOT_BACKGROUND]);
    RECT gap = {w, 24, w + 3, shot.height};
    EXPECT_SOLID(shot, gap, colors[QN_SLOT_BACKGROUND]);
    // the caret line's underline runs from the line numbers to the edge
    RECT firstRow = {w + 3 + 100, 0, shot.width, 24};
    EXPECT_GE(CountColorPixels(shot, firstRow, colors[QN_SLOT_CARET_LINE]), shot.width - w - 3 - 100);
    DWORD code = 0;
    EXPECT_TRUE(CloseEditor(frame, &pi, 10000, &code));
    RemoveFolderTree(folder);
}

}  // namespace
