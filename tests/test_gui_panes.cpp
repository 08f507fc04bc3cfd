// The frame's panes in a real editor in this process: the rectangles of
// the split kinds, the splitter dragged and the frame resized within the
// 50-pixel minimum, the DIVIDEWINDOW cycle and unsplitting, the wheel with
// its carried remainder, the watch on the file changed on disk, and the
// line-number pane's width and its whole-line selection by click and drag.
#include <string>
#include <vector>
#include "editor_fixture.h"
#include "select.h"
#include "timers.h"
#include "messaging.h"
#include "qn_testhooks.h"

namespace {

// Position and size, not the corners a RECT holds, in the order x, y, width, height that the int
// arrays in AppData use. An empty {} is four zeros.
struct PLACE {
    int x, y, w, h;
};

// p must point at four ints in PLACE order; this checks the calculated layout, while WindowAt
// checks where a window really stands.
bool SamePlace(const int *p, PLACE e)
{
    return p[0] == e.x && p[1] == e.y && p[2] == e.w && p[3] == e.h;
}

// The frame-relative rectangle comes back as corners, so width and height are differences: {0, 49,
// 600, 3} matches the corners 0, 49, 600, 52.
bool WindowAt(HWND window, PLACE e)
{
    RECT r;
    GetChildRectInParent(AppData.hFrame, window, &r);
    return r.left == e.x && r.top == e.y && r.right - r.left == e.w && r.bottom - r.top == e.h;
}

// First and Second pick the element along the split, height (3) when stacked and width (2)
// otherwise, so the same drag and resize checks serve both directions.
class Panes : public InProcessEditor {
protected:
    // Pane 1's size and pane 2's in the split direction.
    int First() { return AppData.splitMode == QN_SPLIT_STACKED ? AppData.edit1Pos[3] : AppData.edit1Pos[2]; }
    // Means something only while the frame is split; the tests read it after a successful split.
    int Second() { return AppData.splitMode == QN_SPLIT_STACKED ? AppData.edit2Pos[3] : AppData.edit2Pos[2]; }

    // A press on the splitter, a move of it by (dx, dy) in its client
    // coordinates, and the release.
    void DragSplitter(int dx, int dy)
    {
        // The press at (1, 1) lies inside the 3-pixel bar, and the move ends at (1 + dx, 1 + dy),
        // so the bar is asked to travel exactly (dx, dy). A drag by -2000 sends -1999, which fits
        // the signed 16 bits of a mouse coordinate.
        HWND bar = AppData.hwndSplitter;
        SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1 + dx, 1 + dy));
        SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(1 + dx, 1 + dy));
    }
};

TEST_F(Panes, SplitRectanglesFollowTheTextArea)
{
    Start(NumberedLines(30), 600, 400);
    // Stacked, pane 1 gets half of what the 3-pixel bar leaves, truncated: (100 - 3) / 2 = 48, and
    // pane 2 gets 49. Side by side it gets half the full width: 601 / 2 = 300, and pane 2 gets 601
    // - 300 - 3 = 298. The odd and even sizes pin down who receives the spare pixel.
    const struct {
        int kind, width, height;
        PLACE p1, bar, p2;
    } cases[] = {
        // pane 2 takes the rest: the panes and the bar cover the area exactly
        {QN_SPLIT_STACKED, 600, 101, {0, 0, 600, 49}, {0, 49, 600, 3}, {0, 52, 600, 49}},
        {QN_SPLIT_STACKED, 600, 100, {0, 0, 600, 48}, {0, 48, 600, 3}, {0, 51, 600, 49}},
        {QN_SPLIT_STACKED, 600, 400, {0, 0, 600, 198}, {0, 198, 600, 3}, {0, 201, 600, 199}},
        {QN_SPLIT_SIDE, 601, 300, {0, 0, 300, 300}, {300, 0, 3, 300}, {303, 0, 298, 300}},
        {QN_SPLIT_SIDE, 600, 300, {0, 0, 300, 300}, {300, 0, 3, 300}, {303, 0, 297, 300}},
        {QN_SPLIT_NONE, 500, 300, {0, 0, 500, 300}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        // The size has to be set first, because the calculation below is given nothing but the
        // split kind.
        SetTextArea(c.width, c.height);
        CalcSplitWindowRect(c.kind);
        EXPECT_EQ(AppData.textArea[0], c.width);
        EXPECT_EQ(AppData.textArea[1], c.height);
        EXPECT_TRUE(SamePlace(AppData.edit1Pos, c.p1));
        // Without a split the bar and pane 2 have no expected place, so whatever their arrays hold
        // is not compared.
        if (c.kind != QN_SPLIT_NONE) {
            EXPECT_TRUE(SamePlace(AppData.splitterPos, c.bar));
            EXPECT_TRUE(SamePlace(AppData.edit2Pos, c.p2));
        }
    }

    // The first split makes the second pane set where the rectangles say.
    SetTextArea(600, 101);
    // This call stacks the panes one above the other, despite the "Vert" in its name; 1 reports a
    // change and -1 that the layout was already there. The expected places are those of the
    // table's first row.
    ASSERT_EQ(SplitWindowVert(), 1);
    EXPECT_EQ(AppData.splitMode, QN_SPLIT_STACKED);
    EXPECT_TRUE(WindowAt(AppData.hwndEdit1, {0, 0, 600, 49}));
    EXPECT_TRUE(WindowAt(AppData.hwndSplitter, {0, 49, 600, 3}));
    EXPECT_TRUE(WindowAt(AppData.hwndEdit2, {0, 52, 600, 49}));
    EXPECT_TRUE(IsWindowVisible(AppData.hwndEdit2));
    EXPECT_TRUE(IsWindowVisible(AppData.hwndLineNum2));
    // Searching below a given parent by class and title also proves the parentage: pane 2 and the
    // splitter are children of the frame, the line-number pane is a child of pane 2.
    EXPECT_EQ(AppData.hwndEdit2, FindWindowExA(AppData.hFrame, NULL, "QNChild", "QNChildWindow2"));
    EXPECT_EQ(GetDlgCtrlID(AppData.hwndEdit2), 1);
    EXPECT_EQ(AppData.hwndLineNum2, FindWindowExA(AppData.hwndEdit2, NULL, "QNLineNum", "QNLineNumWindow2"));
    EXPECT_EQ(GetDlgCtrlID(AppData.hwndLineNum2), 5);
    EXPECT_EQ(AppData.hwndSplitter, FindWindowExA(AppData.hFrame, NULL, "SeparateWindowClass", "SeparateWindow"));
    EXPECT_EQ(GetDlgCtrlID(AppData.hwndSplitter), 3);
    EXPECT_EQ(SplitWindowVert(), -1) << "already stacked";
    RECT bar = InFrame(AppData.hwndSplitter);
    EXPECT_TRUE(EqualRect(&AppData.splitterRect, &bar)) << "the splitter's place is kept for the file's state";
}

TEST_F(Panes, DraggedSplitterLeavesBothPanesFiftyPixels)
{
    Start(NumberedLines(30), 600, 400);
    ASSERT_EQ(SplitWindowVert(), 1);
    // The bar is not part of this sum: 400 - 3 = 397, which a drag may share out differently but
    // must not change.
    int total = First() + Second();
    DragSplitter(0, 40);
    // Pane 1 starts at (400 - 3) / 2 = 198.
    EXPECT_EQ(First(), 198 + 40);
    EXPECT_EQ(First() + Second(), total);
    DragSplitter(0, -2000);
    EXPECT_EQ(First(), 50) << "dragged to the top edge";
    EXPECT_TRUE(WindowAt(AppData.hwndSplitter, {0, 50, 600, 3}));
    DragSplitter(0, 2000);
    // The 53 pixels are the bar's 3 and the 50 that pane 2 keeps, so pane 1 stops at 347.
    EXPECT_EQ(First(), 400 - 53) << "dragged to the bottom edge";
    EXPECT_EQ(Second(), 50);
    EXPECT_EQ(First() + Second(), total);
    EXPECT_EQ(AppData.splitDrag, 0);

    // Goes straight from stacked to side by side without unsplitting; from here First reads a
    // width.
    ASSERT_EQ(SplitWindowHorz(), 1);
    DragSplitter(-5000, 0);
    EXPECT_EQ(First(), 50);
    DragSplitter(5000, 0);
    EXPECT_EQ(First(), 600 - 53);
    EXPECT_TRUE(WindowAt(AppData.hwndEdit2, {600 - 50, 0, AppData.edit2Pos[2], 400}));

    // A text area of 100 pixels in the split direction takes no drag; 101 does.
    ASSERT_EQ(SplitWindowVert(), 1);
    const struct {
        int height, drags;
    } limits[] = {{100, 0}, {101, 1}};
    for (const auto &l : limits) {
        SetTextArea(600, l.height);
        // A press without a move is enough to see whether a drag begins, and it leaves the split
        // where it is.
        SendMessageA(AppData.hwndSplitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        EXPECT_EQ(AppData.splitDrag, l.drags) << l.height;
        // Ends the drag the second row starts, so no drag state outlives the loop.
        SendMessageA(AppData.hwndSplitter, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    }
}

TEST_F(Panes, ResizeSharesTheChangeWithinTheMinimum)
{
    Start(NumberedLines(30), 600, 400);
    ASSERT_EQ(SplitWindowVert(), 1);
    int p1 = First(), p2 = Second();
    // The height shrinks by 11, and -11 / 2 truncates to -5: pane 1 goes from 198 to 193, pane 2
    // from 199 to 193, and 193 + 3 + 193 is 389.
    SetTextArea(600, 389);
    EXPECT_EQ(First(), p1 - 5) << "pane 1 gives half the change, truncated";
    EXPECT_EQ(Second(), p2 - 6);
    DragSplitter(0, -2000);
    // Pane 1 stands at 50 here, so giving up half of the 189 lost pixels would take it below zero;
    // the minimum has to win and pane 2 bears the loss.
    SetTextArea(600, 200);
    EXPECT_GE(First(), 50);
    EXPECT_EQ(First() + QN_SPLITTER_SIZE + Second(), 200);
    DragSplitter(0, 2000);
    // Before this pane 1 has 147 pixels and pane 2 has 50. Half of the 80 lost would leave pane 1
    // with 107 and pane 2 with 10, so pane 1 is held to 120 - 53 = 67.
    SetTextArea(600, 120);
    EXPECT_EQ(First(), 120 - 53) << "pane 1 ends 53 pixels before the end";
    EXPECT_EQ(Second(), 50);

    ASSERT_EQ(SplitWindowHorz(), 1);
    SetTextArea(611, 300);
    // Read again because widening to 611 has itself moved the split; the step to 600 is then
    // another change of -11.
    p1 = First();
    SetTextArea(600, 300);
    EXPECT_EQ(First(), p1 - 5);
    // Across the split direction nothing is shared: pane 2 has the full height, and the bar begins
    // where pane 1 ends.
    EXPECT_EQ(AppData.edit2Pos[3], 300);
    EXPECT_EQ(AppData.splitterPos[0], First());
}

TEST_F(Panes, DivideWindowCyclesBackToPaneOneWithTheCaret)
{
    Start(NumberedLines(300), 600, 400);
    SettingData.paneView[0].topLine = 50;
    SetPaneTopLine(AppData.hwndEdit1, -1, 50);
    MoveCaretToPos(AppData.hwndEdit1, 3, 60, 0);
    // The cycle runs from unsplit to stacked to side by side and back to unsplit, one step a call.
    ASSERT_EQ(CycleSplitWindow(), 1);
    EXPECT_EQ(AppData.splitMode, QN_SPLIT_STACKED);
    EXPECT_EQ(SettingData.paneView[1].topLine, 50) << "pane 2 opens on pane 1's top line";
    ASSERT_EQ(CycleSplitWindow(), 1);
    EXPECT_EQ(AppData.splitMode, QN_SPLIT_SIDE);
    EXPECT_TRUE(IsWindowVisible(AppData.hwndEdit2));

    // Pane 2 takes the caret with a click and scrolls away.
    SendMessageA(AppData.hwndEdit2, WM_VSCROLL, SB_PAGEDOWN, 0);
    // Makes pane 2 the active one, so that the next step has to hand activity, focus and caret
    // back to pane 1 instead of finding them there.
    ASSERT_EQ(SetCaretByClick(AppData.hwndEdit2, 0, MAKELPARAM(60, 5), 2, 1), 0);
    EXPECT_EQ(ActivePane, 1);
    ASSERT_EQ(CycleSplitWindow(), 1);
    EXPECT_EQ(AppData.splitMode, QN_SPLIT_NONE);
    EXPECT_EQ(ActivePane, 0);
    EXPECT_EQ(GetFocus(), AppData.hwndEdit1);
    EXPECT_FALSE(IsWindowVisible(AppData.hwndEdit2));
    EXPECT_FALSE(IsWindowVisible(AppData.hwndSplitter));
    EXPECT_EQ(SettingData.paneView[0].topLine, 50);
    // Pane 1's own caret from before the splits, not the place clicked in pane 2.
    EXPECT_EQ(g_paneCaret[0].line, 60);
    EXPECT_EQ(g_paneCaret[0].column, 3);
    EXPECT_EQ(MemData.lineWindow[1][0], nullptr) << "pane 2's line window is released";
    EXPECT_TRUE(WindowAt(AppData.hwndEdit1, {0, 0, 600, 400}));
    EXPECT_EQ(UnsplitWindow(), -1);

    // Unsplitting from pane 1 keeps its top line and caret.
    ASSERT_EQ(SplitWindowHorz(), 1);
    // Scrolls pane 2 without clicking in it, so pane 1 stays active and its view must not follow.
    SendMessageA(AppData.hwndEdit2, WM_VSCROLL, SB_BOTTOM, 0);
    ASSERT_EQ(UnsplitWindow(), 1);
    EXPECT_EQ(SettingData.paneView[0].topLine, 50);
    EXPECT_EQ(g_paneCaret[0].line, 60);
    // An assertion, since the next line reads through the pointer.
    ASSERT_NE(g_curLine, nullptr);
    EXPECT_EQ(g_curLine->lineNo, 60u);
}

TEST_F(Panes, WheelCarriesItsRemainderAndStopsAtTheEnds)
{
    Start(NumberedLines(300), 600, 400);
    UINT perNotch = 3;
    // Takes the user's own setting, so the expected tops are built from perNotch; the 3 remains if
    // the call fails.
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    HWND frame = AppData.hFrame;
    // The turn travels in the high word of wParam; the cast through short keeps the bits of a
    // negative one, so -40 is sent as 0xFFD8.
    auto wheel = [frame](int delta, int times = 1) {
        for (int i = 0; i < times; i++)
            SendMessageA(frame, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)delta), 0);
    };
    wheel(120);
    EXPECT_EQ(SettingData.paneView[0].topLine, 1) << "turned away from the user at the top";
    // Three turns of -40 make one notch of -120, so the view moves on the third and sixth: with 3
    // lines a notch the tops are 1, 1, 4, 4, 4, 7.
    const int tops[] = {1, 1, 1 + (int)perNotch, 1 + (int)perNotch, 1 + (int)perNotch, 1 + 2 * (int)perNotch};
    for (int i = 0; i < 6; i++) {
        wheel(-40);
        EXPECT_EQ(SettingData.paneView[0].topLine, tops[i]) << "step " << i;
    }
    EXPECT_EQ(g_wheelCarry, 0);
    // At 3 lines a notch this asks for 600 lines in a document of 300, so the end must hold it.
    wheel(-120, 200);
    EXPECT_EQ(SettingData.paneView[0].topLine, 300) << "the last line is as far as it goes";
    wheel(-120);
    EXPECT_EQ(SettingData.paneView[0].topLine, 300);
    wheel(120, 200);
    EXPECT_EQ(SettingData.paneView[0].topLine, 1);
}

TEST_F(Panes, FileChangedOnDiskIsAskedAboutOnceAndTheClickConsumed)
{
    Start(NumberedLines(10), 600, 300);
    EXPECT_EQ(StartFileTimeCheck(0), -1) << "the open started the watch";
    // Stopping first lets the next start return 1; a watch already running answers -1.
    StopFileTimeCheck();
    ASSERT_EQ(StartFileTimeCheck(0), 1);
    EXPECT_EQ(StartFileTimeCheck(0), -1) << "already watching";
    HWND pane = AppData.hwndEdit1;
    // Later checks compare with this count, so boxes shown earlier do not matter.
    int boxes = g_testHooks.messageCount;
    EXPECT_EQ(CheckFileChangedOutside(WM_LBUTTONDOWN, 0), 0) << "nothing changed";

    // Another program writes the file.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME later = g_fileTime;
    // One step of the high half is 2^32 units of 100 nanoseconds, about seven minutes, so the time
    // surely differs from the remembered one.
    later.dwHighDateTime += 1;
    ASSERT_TRUE(SetFileTime(file, NULL, NULL, &later));
    CloseHandle(file);

    // The file has already changed here, yet these messages must pass without a question.
    const UINT untouched[] = {WM_MOUSEMOVE, WM_KEYDOWN, WM_PAINT};
    for (UINT m : untouched)
        EXPECT_EQ(CheckFileChangedOutside(m, 0), 0) << m;
    // A wParam of 0 is WA_INACTIVE.
    EXPECT_EQ(CheckFileChangedOutside(WM_ACTIVATE, 0), 0) << "a deactivation asks nothing";

    // A search run holds the question back until it is over.
    AppData.schRepMode = 1;
    // The change is noted in fileChanged, but the click passes (0) and no box appears.
    EXPECT_EQ(CheckFileChangedOutside(WM_LBUTTONDOWN, 0), 0);
    EXPECT_EQ(AppData.fileChanged, 1);
    EXPECT_EQ(g_testHooks.messageCount, boxes);
    AppData.schRepMode = 0;

    // Set before the click, because the box is answered while the click is still being handled.
    g_testHooks.messageAnswer = IDNO;
    LRESULT result = 1;
    result = SendMessageA(pane, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 5));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_testHooks.messageCount, boxes + 1);
    EXPECT_STREQ(g_testHooks.lastMessage, "ファイルが変更されています。読み込みますか?");
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_YESNO));
    EXPECT_EQ(AppData.fileChanged, 0);
    // Taking over the new time is what keeps the messages below from asking again.
    EXPECT_EQ(CompareFileTime(&g_fileTime, &later), 0) << "after No the new time is the reference";
    const UINT again[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MOUSEWHEEL};
    for (UINT m : again)
        EXPECT_EQ(CheckFileChangedOutside(m, 0), 0) << m;
    EXPECT_EQ(g_testHooks.messageCount, boxes + 1) << "the same change is not asked about again";

    // While the question is on screen every click is swallowed.
    AppData.fileChanged = -1;
    // Returning 1 tells the caller to drop the message, 0 to handle it as usual. The state is set
    // by hand because no box is really open.
    EXPECT_EQ(CheckFileChangedOutside(WM_RBUTTONDOWN, 0), 1);
    AppData.fileChanged = 0;
    StopFileTimeCheck();
    EXPECT_EQ(g_watchWnd, nullptr);
}

// What the information window heard since the last call, in order.
std::vector<std::string> Heard(HANDLE slot)
{
    // Gives the editor's message loop time to run before the slot is read.
    PumpMessagesFor(60);
    std::vector<std::string> heard;
    DWORD next = 0, got = 0;
    char text[QN_MAILSLOT_TEXT_SIZE];
    // The size of the next message is asked for before reading, so ReadFile gets exactly one that
    // fits. An empty slot ends the loop, and so does a message as long as the buffer or longer,
    // which stays queued. A closing NUL is cut off.
    while (GetMailslotInfo(slot, NULL, &next, NULL, NULL) && next != MAILSLOT_NO_MESSAGE && next < sizeof(text) &&
           ReadFile(slot, text, next, &got, NULL))
        heard.push_back(std::string(text, got > 0 && text[got - 1] == 0 ? got - 1 : got));
    return heard;
}

TEST_F(Panes, DockedInformationWindowFollowsTheFrame)
{
    Start(NumberedLines(10), 600, 300);
    char name[QN_MAILSLOT_NAME_SIZE];
    ASSERT_TRUE(MakeInfoWinMailslotName(name, sizeof(name), AppData.projectNo));
    // The test takes the information window's part by owning the slot that is named after the
    // project number.
    HANDLE slot = CreateMailslotA(name, 0, 0, NULL);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);
    // Drains what was sent before, so the following checks see the moves alone.
    Heard(slot);
    int screen = GetSystemMetrics(SM_CXSCREEN);
    RECT moved = {100, 100, 600, 500};
    EXPECT_EQ(SendMessageA(AppData.hFrame, WM_MOVING, WMSZ_LEFT, (LPARAM)&moved), 0) << "not docked: the default";
    EXPECT_TRUE(Heard(slot).empty());

    AppData.dockModeSeen = 1;
    // The window keeps its width, takes the frame's top and bottom and touches its side: 300 wide
    // beside a frame ending at 600 gives 600 to 900. With the frame 5 pixels from the right screen
    // edge it goes left, from screen - 675 to screen - 375.
    const struct {
        RECT info, frame;
        int side;
        RECT follows;
    } cases[] = {
        // it stays on its side while the screen leaves it room there
        {{700, 50, 1000, 300}, {100, 100, 600, 500}, QN_DOCK_RIGHT, {600, 100, 900, 500}},
        {{0, 50, 90, 300}, {100, 100, 600, 500}, QN_DOCK_LEFT, {10, 100, 100, 500}},
        // and changes sides at the screen's edges
        {{0, 0, 300, 400}, {screen - 375, 0, screen - 5, 400}, QN_DOCK_LEFT, {screen - 675, 0, screen - 375, 400}},
        {{-400, 0, 0, 300}, {5, 10, 500, 310}, QN_DOCK_RIGHT, {500, 10, 900, 310}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame.left);
        AppData.infoWinRect = c.info;
        // A copy, since WM_MOVING passes a rectangle the receiver may change, while the table is
        // constant.
        RECT proposed = c.frame;
        EXPECT_EQ(SendMessageA(AppData.hFrame, WM_MOVING, WMSZ_LEFT, (LPARAM)&proposed), 1);
        EXPECT_EQ(AppData.dockSide, c.side);
        EXPECT_TRUE(EqualRect(&AppData.infoWinRect, &c.follows));
        char said[128];
        _snprintf(said, sizeof(said), "@MOVEWINDOW@ %ld %ld %ld %ld %d", c.frame.left, c.frame.top, c.frame.right,
                  c.frame.bottom, c.side);
        std::vector<std::string> heard = Heard(slot);
        ASSERT_FALSE(heard.empty());
        // Just the last message counts; the move may have caused others before it.
        EXPECT_EQ(heard.back(), said);
    }
    // a size being dragged tells the new place on the side it has
    RECT sized = {10, 20, 700, 420};
    EXPECT_EQ(SendMessageA(AppData.hFrame, WM_SIZING, WMSZ_RIGHT, (LPARAM)&sized), 0);
    std::vector<std::string> heard = Heard(slot);
    ASSERT_FALSE(heard.empty());
    // The closing 1 is the right side, where the last row of the table left the window, so the
    // order of the rows matters.
    EXPECT_EQ(heard.back(), "@MOVEWINDOW@ 10 20 700 420 1");
    CloseHandle(slot);
}

TEST_F(Panes, TopmostIsForcedOrToggled)
{
    Start(NumberedLines(3), 400, 200);
    AppData.topMost = 0;
    // A force of 0 flips the state and 1 switches it on whatever it was. The rows build on each
    // other from 0: on, off, on, still on, off.
    const struct {
        int force, topMost;
    } steps[] = {{0, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}};
    for (const auto &s : steps) {
        SetTopMostWindow(s.force);
        EXPECT_EQ(AppData.topMost, s.topMost);
    }
}

// ---- The line-number pane ----

TEST_F(Panes, LineNumberWidthFollowsTheLargestVisibleNumber)
{
    // The largest number in view decides, with room for at least three digits. From 99990 the rows
    // would run past 99999, but a document ending there needs 5 digits; one more line makes it 6.
    // The last row shows that the document's length alone does not widen the pane.
    const struct {
        int lines, top, digits;
    } cases[] = {{9, 1, 3}, {10, 1, 3}, {99999, 99990, 5}, {100000, 99990, 6}, {100000, 1, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines from " + std::to_string(c.top));
        Start(NumberedLines(c.lines), 600, 300);
        SendMessageA(AppData.hwndEdit1, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
        SetPaneTopLine(AppData.hwndEdit1, -1, c.top);
        ScrollPaneLines(AppData.hwndEdit1, 0);
        // With digits 8 pixels wide, three take 3 * 8 + 4 = 28, and the text starts 3 pixels
        // further, at 31.
        int width = c.digits * AppData.digitWidth + 4;
        EXPECT_EQ(GetLineNumWidth(0), width);
        RECT r = InFrame(AppData.hwndLineNum1);
        RECT edit = InFrame(AppData.hwndEdit1);
        EXPECT_EQ(r.right - r.left, width);
        EXPECT_EQ(r.left, edit.left);
        EXPECT_EQ(GetTextLeft(0), width + 3);
        // Closes this round's editor before the next Start. The framework calls TearDown once more
        // after the test body, so it has to bear being called on a closed editor.
        TearDown();
    }
}

TEST_F(Panes, ClickAndDragInTheLineNumbersSelectWholeLines)
{
    std::vector<std::string> lines = {"alpha\r\n", "beta\r\n", "\r\n", "gamma delta\r\n", "epsilon"};
    Start(lines, 600, 300);
    HWND numbers = AppData.hwndLineNum1;
    int row = GetRowHeight();
    ASSERT_GT(row, 0);
    auto at = [row](int line) { return POINT{2, (line - 1) * row + row / 2}; };
    // Yields the selection with its start before its end, so drags upwards and downwards compare
    // alike.
    auto selection = []() {
        SELECTDATA s;
        GetOrderSelectData(&s, &DrawColor.select);
        return s;
    };
    // endCol is the zero-based index of the last selected byte, line end included: "beta" with CR
    // LF has six bytes and ends at 5, while "epsilon" without a line end finishes at 6.
    const struct {
        int from, to;
        DWORD startLine, endLine;
        int endCol;
    } drags[] = {
        {2, 2, 2, 2, 5},    // a click: the line with its line end
        {2, 4, 2, 4, 12},   // downwards: from the anchor's start to the target's end
        {4, 1, 1, 4, 12},   // upwards: from the target's start to the anchor's end
        {3, 3, 3, 3, 1},    // an empty-looking line still has its line end
        {1, 5, 1, 5, 6},    // the last line has no line end
    };
    for (const auto &d : drags) {
        SCOPED_TRACE(std::to_string(d.from) + " to " + std::to_string(d.to));
        // Passes through a line halfway, so the selection has to follow the mouse; for a click the
        // three points are the same.
        POINT path[] = {at(d.from), at((d.from + d.to) / 2), at(d.to)};
        DragMouse(numbers, path, 3);
        EXPECT_EQ(SelectWork.mouseSelect, 0);
        EXPECT_EQ(GetCapture(), nullptr);
        SELECTDATA s = selection();
        EXPECT_TRUE(DrawColor.select.flags & SELECT_ACTIVE);
        EXPECT_EQ(s.startLine, d.startLine);
        EXPECT_EQ(s.startCol, 0);
        EXPECT_EQ(s.endLine, d.endLine);
        EXPECT_EQ(s.endCol, d.endCol);
        // The caret goes with the target, not the anchor, also when dragging upwards.
        EXPECT_EQ(g_paneCaret[0].line, d.to);
        EXPECT_EQ(ActivePane, 0);
    }
    // A right click puts the caret on its line and keeps the selection.
    SendMessageA(numbers, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, row + row / 2));
    EXPECT_EQ(g_paneCaret[0].line, 2);
    EXPECT_TRUE(DrawColor.select.flags & SELECT_ACTIVE);

    // Dragging below the pane scrolls it and goes on by timer while the
    // mouse stays there.
    Start(NumberedLines(100), 600, 10 * row);
    // Start has opened the document anew, so the handle is fetched again.
    numbers = AppData.hwndLineNum1;
    // The pane is ten rows high, which puts this point 12 pixels beneath its lower edge.
    POINT down = at(3), below = {2, 10 * row + 12};
    ClientToScreen(numbers, &down);
    SetCursorPos(down.x, down.y);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    // mouse_event merely queues input; without pumping, the pane would not have seen the press
    // yet.
    PumpMessagesFor(50);
    EXPECT_EQ(SelectWork.mouseSelect, 1);
    // Without the capture the moves outside the pane would not reach it.
    EXPECT_EQ(GetCapture(), numbers);
    POINT screen = below;
    ClientToScreen(numbers, &screen);
    SetCursorPos(screen.x, screen.y);
    PumpMessagesFor(50);
    EXPECT_TRUE(IsTimerArmed(QN_TIMER_LINENUMSELSCROLL));
    int top = SettingData.paneView[0].topLine;
    EXPECT_GE(top, 2);
    // The mouse rests during this wait, so further scrolling has to come from the timer.
    PumpMessagesFor(400);
    EXPECT_GT(SettingData.paneView[0].topLine, top) << "the timer scrolls on";
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    PumpMessagesFor(50);
    EXPECT_FALSE(IsTimerArmed(QN_TIMER_LINENUMSELSCROLL));
    EXPECT_EQ(SelectWork.mouseSelect, 0);
    SELECTDATA s = selection();
    EXPECT_EQ(s.startLine, 3u);
    EXPECT_EQ(s.endLine, (DWORD)g_paneCaret[0].line);
    EXPECT_EQ(s.endLine, (DWORD)(SettingData.paneView[0].topLine + GetPageLineCount(AppData.hwndEdit1, 0) - 1));
}

}  // namespace
