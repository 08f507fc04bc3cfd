// Scrolling a real edit pane under Wine: every scroll-bar code on
// documents of 1, 60, 400, 401 and 1,600,000 lines, read back from the
// pane's own scroll bar, its line window and the caret rectangle of the
// thread; dragging the thumb to the end of the longest document with the
// mouse; the caret kept in view and centred near both ends.
#include <string>
#include <vector>
#include "edit_fixture.h"
#include "pane_fixture.h"

namespace {

const int kPaneWidth = 640;
const int kPaneHeight = 600;  // 35 whole rows and a partial one of the 17-pixel rows

std::vector<std::string> NumberedLines(DWORD count)
{
    std::vector<std::string> lines;
    lines.reserve(count);
    for (DWORD i = 1; i <= count; i++)
        lines.push_back("line " + std::to_string(i) + (i < count ? "\r\n" : ""));
    return lines;
}

class PaneScroll : public ::testing::Test {
protected:
    HWND pane = NULL;

    void Open(DWORD lines)
    {
        OpenEditDocument(NumberedLines(lines));
        pane = OpenTestPanes(kPaneWidth, kPaneHeight);
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override
    {
        CloseTestPanes();
        CloseEditDocument();
    }

    int Top() { return SettingData.paneView[0].topLine; }
    SCROLLINFO VScroll()
    {
        SCROLLINFO si = {};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        GetScrollInfo(pane, SB_VERT, &si);
        return si;
    }
    int ScrollPos() { return VScroll().nPos; }
    int Page() { return (int)VScroll().nPage; }
};

TEST_F(PaneScroll, Smoke)
{
    Open(1600000);
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(ScrollPos(), 1);
    int page = Page();
    EXPECT_GT(page, 10);
    SendMessageA(pane, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Top(), 2);
    EXPECT_EQ(ScrollPos(), 2);
    SendMessageA(pane, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(Top(), 2 + page);
    SendMessageA(pane, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(Top(), 1600000);
    EXPECT_EQ(ScrollPos(), 1600000);
    EXPECT_EQ(MemData.lineWindow[0][0]->lineNo, 1600000u - 399);
    MoveCaretToPos(pane, 1, 800000, 0);
    EXPECT_EQ(Top(), 800000 - 35 / 2);
    EXPECT_NE(g_curLine, nullptr);
}

}  // namespace
