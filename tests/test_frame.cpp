// The frame in this test process, on the real Xvfb screen: the window
// classes, the frame with its panes and status bar, the layout by size
// state, the title, the close and what it releases, the message loop's key
// state and translation, the point size by screen height, and the
// program's own resources.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "support.h"
#include "shell.h"
#include "dialogs.h"
#include "view.h"
#include "settings.h"
#include "messaging.h"

namespace {

// Each limit belongs to the lower size: 600 still gives 9 and 601 gives 10. The table checks both
// sides of each step and an extreme at either end.
TEST(DefaultPointSize, FollowsTheScreenHeight)
{
    const struct {
        int height, points;
    } cases[] = {{0, 9}, {600, 9}, {601, 10}, {800, 10}, {801, 11}, {1024, 11}, {1025, 12}, {4320, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(GetDefaultPointSize(c.height), c.points) << c.height;
}

TEST(DefaultPointSize, IsTakenFromThisScreenAtStart)
{
    ResetEngineRecords();
    // Filled with a visible character so that the comparison below shows the zero bytes after the
    // line end being written too, not just left over.
    memset(MemData.crlfChars, 'x', sizeof(MemData.crlfChars));
    SetStartDefaults();
    // A precondition of the next check: 1024 is the last height that gives 11 points, so another
    // display size would change the result.
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024) << "the test display is 1280x1024";
    EXPECT_EQ(AppData.defaultPointSize, 11);
    EXPECT_EQ(AppData.loading, 1);
    EXPECT_EQ(AppData.frameShown, 0);
    EXPECT_EQ(AppData.fadeStepMs, 40);
    EXPECT_EQ(memcmp(MemData.crlfChars, "\r\n\0\0\0\0", QN_CRLF_BYTES), 0);
}

TEST(ProgramResources, NameTheUntitledFileAndCarryIconAndCursor)
{
    std::string exe = std::string(ProgramFolder()) + "Quillnote_0171.exe";
    // The resources are in the program's file, not in this test process. Loading it as a data file
    // allows reading them without running any of its code.
    HMODULE module = LoadLibraryExA(exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(106), (LPCSTR)RT_GROUP_ICON), nullptr);
    EXPECT_NE(FindResourceA(module, MAKEINTRESOURCEA(103), (LPCSTR)RT_GROUP_CURSOR), nullptr);
    ResetEngineRecords();
    memset(&TmpFile, 0, sizeof(TmpFile));
    STARTUP_ARGS args;
    // An empty command line names no file, the case in which an untitled name is needed.
    ASSERT_EQ(ParseStartArgs("", &args), 1);
    // The module is passed in for its resources, so it stays loaded until the name has been made
    // and checked.
    EXPECT_EQ(SetNewFileName(module, &args), 1);
    EXPECT_STREQ(TmpFile.fullPath, "NO FolderName\\新規ﾌｧｲﾙ1");
    FreeLibrary(module);
}

// A frame made by CreateMainWindow for every test, destroyed after it.
class Frame : public ::testing::Test {
protected:
    // Done once for the suite, because registering the same classes again in one process fails, as
    // the class test below checks.
    static void SetUpTestSuite() { ASSERT_EQ(RegisterMainWindowClass(GetModuleHandleA(NULL)), 1); }

    void SetUp() override
    {
        ResetEngineRecords();
        memset(&TmpFile, 0, sizeof(TmpFile));
        // Must come before the frame is made: it sets the default point size, from which the pane
        // fonts are created with the frame.
        SetStartDefaults();
        ASSERT_EQ(ParseStartArgs("", &args), 1);
        // The untitled name is put in by hand, in the start arguments and in the document record,
        // so creating the frame does not depend on the program's resources.
        lstrcpynA(args.longPath, kUntitled, sizeof(args.longPath));
        lstrcpynA(TmpFile.fullPath, kUntitled, sizeof(TmpFile.fullPath));
        ASSERT_EQ(CreateMainWindow(GetModuleHandleA(NULL), &args), 1);
    }

    static constexpr const char *kUntitled = "NO FolderName\\新規ﾌｧｲﾙ1";
    STARTUP_ARGS args;

    void TearDown() override
    {
        // Some tests close or destroy the frame themselves, so the handle is checked first.
        if (IsWindow(AppData.hFrame))
            DestroyWindow(AppData.hFrame);
        MSG msg;
        // Empties the thread's queue. Closing a frame leaves a WM_QUIT behind, which would end the
        // next test's message loop too early.
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            ;
    }

    // Gives the rectangle in the client coordinates of the child's own parent. For the line-number
    // pane that parent is the edit pane, not the frame.
    static RECT RectInFrame(HWND child)
    {
        RECT r;
        GetWindowRect(child, &r);
        // Passing two points converts both corners of the rectangle in one call.
        MapWindowPoints(NULL, GetParent(child), (POINT *)&r, 2);
        return r;
    }

    // The width and height are those of the whole window with its borders. SetWindowPos sends
    // WM_SIZE before it returns, so the layout can be checked straight away.
    static void Resize(int width, int height)
    {
        SetWindowPos(AppData.hFrame, NULL, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Edit pane 1 fills the client area above the status bar.
    static bool PaneFitsClient()
    {
        // Both windows are children of the frame, so their rectangles share its client coordinates
        // and can be compared directly.
        RECT client, pane = RectInFrame(AppData.hwndEdit1), bar = RectInFrame(AppData.hwndStatus);
        GetClientRect(AppData.hFrame, &client);
        return pane.left == 0 && pane.top == 0 && pane.right == client.right && pane.bottom == bar.top;
    }
};

TEST_F(Frame, ElevenClassesAreRegisteredOnce)
{
    // A system colour used as a class background is given as its index plus one, cast to a brush,
    // so these values can be compared without creating brushes.
    const struct {
        const char *name;
        UINT style;
        HBRUSH brush;
        bool cursor;  // a system cursor; the program's own comes from the editor's resources
    } classes[] = {
        {"Quillnote", 0, (HBRUSH)(COLOR_BTNFACE + 1), false},
        {"QNChild", CS_DBLCLKS, NULL, true},
        {"QNLineNum", CS_DBLCLKS, (HBRUSH)(COLOR_WINDOW + 1), false},
        {"QNPreview", CS_DBLCLKS, (HBRUSH)(COLOR_BTNFACE + 1), true},
        {"QNPreChild", CS_DBLCLKS, (HBRUSH)(COLOR_BTNFACE + 1), true},
        {"QNKeyCustom", CS_DBLCLKS, (HBRUSH)(COLOR_BTNFACE + 1), true},
        {"QNSelectExt", CS_DBLCLKS, (HBRUSH)(COLOR_BTNFACE + 1), true},
        {"QNDeleteExt", CS_DBLCLKS, (HBRUSH)(COLOR_BTNFACE + 1), true},
        {"QNAddKeyword", CS_DBLCLKS, (HBRUSH)(COLOR_BTNFACE + 1), true},
        {"SeparateWindowClass", 0, (HBRUSH)(COLOR_BTNFACE + 1), false},
        {"ToolWindowClass", 0, (HBRUSH)GetStockObject(WHITE_BRUSH), true},
    };
    for (const auto &c : classes) {
        WNDCLASSEXA wc = {};
        // GetClassInfoExA needs the structure size set beforehand.
        wc.cbSize = sizeof(wc);
        ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(NULL), c.name, &wc)) << c.name;
        EXPECT_EQ(wc.style, c.style) << c.name;
        EXPECT_EQ(wc.hbrBackground, c.brush) << c.name;
        EXPECT_EQ(wc.hCursor != NULL, c.cursor) << c.name;
        EXPECT_EQ(wc.cbClsExtra, 0) << c.name;
        EXPECT_EQ(wc.cbWndExtra, 0) << c.name;
    }
    EXPECT_EQ(RegisterMainWindowClass(GetModuleHandleA(NULL)), 0) << "a class registered twice must fail";
}

TEST_F(Frame, IsCreatedHiddenWithItsPanesAndStatusBar)
{
    HWND frame = AppData.hFrame;
    char text[64];
    GetClassNameA(frame, text, sizeof(text));
    EXPECT_STREQ(text, "Quillnote");
    GetWindowTextA(frame, text, sizeof(text));
    // The title is written in full-width kana without a number, unlike the half-width untitled
    // file name, so it does not come from the path set in SetUp.
    EXPECT_STREQ(text, "新規ファイル");
    EXPECT_FALSE(IsWindowVisible(frame));
    DWORD style = (DWORD)GetWindowLongA(frame, GWL_STYLE);
    // Masked, so that other style bits may vary while all of these must be present.
    EXPECT_EQ(style & (WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS),
              (DWORD)(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
    EXPECT_TRUE(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ(GetWindow(frame, GW_OWNER), nullptr);

    HWND edit = AppData.hwndEdit1;
    // Finding it by class and title among the frame's direct children confirms the parent as well
    // as the handle.
    EXPECT_EQ(edit, FindWindowExA(frame, NULL, "QNChild", "QNChildWindow1"));
    EXPECT_EQ(GetDlgCtrlID(edit), 0);
    EXPECT_FALSE(IsWindowVisible(edit));
    EXPECT_EQ(GetWindowLongA(edit, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL | WS_HSCROLL);
    EXPECT_TRUE(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // The line-number pane sits inside the edit pane, so moving or hiding the edit pane takes it
    // along.
    EXPECT_EQ(AppData.hwndLineNum1, FindWindowExA(edit, NULL, "QNLineNum", "QNLineNumWindow1"));
    EXPECT_EQ(GetDlgCtrlID(AppData.hwndLineNum1), 4);
    EXPECT_EQ(GetParent(AppData.hwndStatus), frame);
    EXPECT_EQ(GetDlgCtrlID(AppData.hwndStatus), 6);
    GetClassNameA(AppData.hwndStatus, text, sizeof(text));
    EXPECT_STREQ(text, "msctls_statusbar32");

    EXPECT_EQ(AppData.hInstance, GetModuleHandleA(NULL));
    EXPECT_EQ(AppData.ready, 1);
    // The second edit pane is not made together with the frame, so code must expect a null handle
    // here.
    EXPECT_EQ(AppData.hwndEdit2, nullptr);
    // The layout already holds while the frame is hidden; showing it is not what triggers it.
    EXPECT_TRUE(PaneFitsClient());
}

TEST_F(Frame, PaneFontsFollowTheDefaultPointSizeAndShareOneRowHeight)
{
    HDC dc = GetDC(AppData.hFrame);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(AppData.hFrame, dc);
    ASSERT_NE(EditFont, nullptr);
    ASSERT_NE(EditBoldFont, nullptr);
    ASSERT_NE(LineNumFont, nullptr);
    // At 96 dpi and 11 points this is -MulDiv(11, 96, 72) = -15, since MulDiv rounds 14.67 to the
    // nearest whole number.
    EXPECT_EQ(EditLogFont.lfHeight, -MulDiv(AppData.defaultPointSize, dpi, 72));
    EXPECT_EQ(LineNumLogFont.lfHeight, -MulDiv(8, dpi, 72));
    EXPECT_EQ(EditLogFont.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(EditLogFont.lfPitchAndFamily, FIXED_PITCH);
    LOGFONTA bold;
    ASSERT_TRUE(GetObjectA(EditBoldFont, sizeof(bold), &bold));
    EXPECT_EQ(bold.lfWeight, 900);
    EXPECT_EQ(AppData.editRowHeight, AppData.tmEdit.tmHeight + SettingData.lineSpacing);
    ASSERT_NE(AppData.pLineHeight, nullptr);
    int taller = AppData.editRowHeight > AppData.lineNumFontHeight ? AppData.editRowHeight : AppData.lineNumFontHeight;
    EXPECT_EQ(*AppData.pLineHeight, taller);
    // The inner bracket yields the smaller height, as the sum less the taller. With 16 and 11 it
    // is (16 - 11) / 2 = 2. The taller font has offset 0, so the sum is the other font's offset.
    EXPECT_EQ(AppData.editTextOffset + AppData.lineNumTextOffset,
              (taller - (AppData.editRowHeight + AppData.lineNumFontHeight - taller)) / 2);
    EXPECT_GT(AppData.digitWidth, 0);
    DestroyWindow(AppData.hFrame);
    EXPECT_EQ(EditFont, nullptr) << "the fonts go with the frame";
}

TEST_F(Frame, SizeLaysOutUnlessMinimisedOrPlacing)
{
    Resize(640, 480);
    EXPECT_TRUE(PaneFitsClient());
    RECT client;
    GetClientRect(AppData.hFrame, &client);
    RECT pane = RectInFrame(AppData.hwndEdit1);
    // The pane starts at 0, 0, so its right and bottom edges equal the width and height stored at
    // indexes 2 and 3.
    EXPECT_EQ(AppData.edit1Pos[2], client.right);
    EXPECT_EQ(AppData.edit1Pos[3], pane.bottom);
    EXPECT_EQ(AppData.textArea[0], client.right);
    EXPECT_EQ(AppData.textArea[1], pane.bottom);
    RECT lineNum = RectInFrame(AppData.hwndLineNum1);
    EXPECT_EQ(lineNum.bottom - lineNum.top, pane.bottom) << "the line-number pane takes the pane's height";
    RECT frameRect;
    GetWindowRect(AppData.hFrame, &frameRect);
    // The remembered rectangle is that of the outer window in screen coordinates, not the client
    // area.
    EXPECT_TRUE(EqualRect(&AppData.frameRect, &frameRect));

    // While a saved placement is applied nothing is laid out or remembered.
    AppData.minimized = 2;
    // The window really changes size here while the pane keeps its old one, so the mismatch shows
    // that the layout was skipped.
    Resize(520, 400);
    EXPECT_FALSE(PaneFitsClient());
    EXPECT_TRUE(EqualRect(&AppData.frameRect, &frameRect));

    // Minimised: the flags change, the layout stays.
    AppData.minimized = 0;
    // Sent by hand, so the window is not really minimised. The pane still has the size from the
    // first resize and therefore does not fit yet.
    SendMessageA(AppData.hFrame, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_EQ(AppData.minimized, 1);
    EXPECT_EQ(AppData.maximized, 0);
    EXPECT_FALSE(PaneFitsClient());

    // The message carries a size of 0 in lParam, yet the pane must fit afterwards, so the layout
    // has to use the real client area.
    SendMessageA(AppData.hFrame, WM_SIZE, SIZE_MAXIMIZED, 0);
    EXPECT_EQ(AppData.minimized, 0);
    EXPECT_EQ(AppData.maximized, 1);
    EXPECT_TRUE(PaneFitsClient());

    // Restored: both flags clear and the rectangle is taken again.
    Resize(600, 420);
    EXPECT_EQ(AppData.maximized, 0);
    EXPECT_TRUE(PaneFitsClient());
    GetWindowRect(AppData.hFrame, &frameRect);
    EXPECT_TRUE(EqualRect(&AppData.frameRect, &frameRect));
}

TEST_F(Frame, ShownFrameGivesTheKeyboardToTheEditPane)
{
    ShowMainWindow();
    EXPECT_TRUE(IsWindowVisible(AppData.hFrame));
    EXPECT_TRUE(IsWindowVisible(AppData.hwndEdit1));
    EXPECT_TRUE(IsWindowVisible(AppData.hwndLineNum1));
    EXPECT_EQ(AppData.frameShown, 1);
    EXPECT_EQ(AppData.loading, 0);
    // The focus is first put on the frame so that its move to the pane can only come from the
    // activation message.
    SetFocus(AppData.hFrame);
    SendMessageA(AppData.hFrame, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), AppData.hwndEdit1);

    // Not before the windows and document are usable.
    AppData.ready = 0;
    SetFocus(AppData.hFrame);
    SendMessageA(AppData.hFrame, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), AppData.hFrame);
}

TEST_F(Frame, CloseWaitsForTheLoadThenReleasesAndQuits)
{
    // Set by hand to stand for a file still being read; WM_CLOSE is then ignored, not put off, so
    // it has to be sent again below.
    AppData.loading = 1;
    SendMessageA(AppData.hFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(AppData.hFrame)) << "a frame still loading its file stays";

    AppData.loading = 0;
    // The paths have to be known before the resource module can be loaded. Module and help viewer
    // are brought up here so that the close has something to release.
    ASSERT_TRUE(SetExeFilePath() && SetQnresPath());
    ASSERT_NE(GetQnresModule(), nullptr);
    ASSERT_EQ(InitHelpViewer(), 1) << "the help viewer is part of the platform here";
    MSG msg = {};
    // A message that is nothing to do with help must come back as not handled, with 0.
    msg.message = WM_NULL;
    EXPECT_EQ(PreTranslateHelpMessage(&msg), 0);
    char slotName[QN_MAILSLOT_NAME_SIZE];
    // The name is built while the editor still has its number, as it is needed again after the
    // frame is gone.
    ASSERT_TRUE(MakeEditorMailslotName(slotName, sizeof(slotName), AppData.editorNo));
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, g_mmFileName);
    ASSERT_NE(mapping, nullptr) << "the frame's start made the shared store";
    // This handle must be closed before the frame is. A named mapping lives as long as one handle
    // to it is open, so the check after the close would otherwise still find it.
    CloseHandle(mapping);
    SendMessageA(AppData.hFrame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(AppData.hFrame));
    // The store, the mutexes and the mailslot are given back with the frame.
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, g_mmFileName), nullptr);
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, g_mmFileMutexName), nullptr);
    // A mailslot name can be created only while no one else holds it, so success shows that the
    // frame closed its own.
    HANDLE slot = CreateMailslotA(slotName, 0, 0, NULL);
    EXPECT_NE(slot, INVALID_HANDLE_VALUE) << "the frame's mailslot is still open";
    CloseHandle(slot);
    EXPECT_EQ(AppData.hQnres, nullptr);
    EXPECT_EQ(g_helpInitialised, 0);
    // The close has already shut the help viewer down, so a second call finds nothing to do and
    // reports -1.
    EXPECT_EQ(UninitHelpViewer(), -1);
    // The filter picks the quit message alone, past other messages still in the queue; its wParam
    // is the exit code.
    ASSERT_TRUE(PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

// The farewell goes to the information window of an editor that ran, never
// from a start that failed before it had a record.
TEST(Shutdown, OnlyAnEditorThatRanSaysFarewellToItsInformationWindow)
{
    ResetEngineRecords();
    // The project number matches the 0 in the mailslot name made below, and the file id is the 1
    // that appears in the closing message.
    AppData.projectNo = 0;
    AppData.fileId = 1;
    char name[QN_MAILSLOT_NAME_SIZE];
    ASSERT_TRUE(MakeInfoWinMailslotName(name, sizeof(name), 0));
    // A read timeout of 0 keeps the test from blocking on an empty slot.
    HANDLE slot = CreateMailslotA(name, 0, 0, NULL);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);
    // The silent case runs first, so messages from the other case cannot be taken for its own. The
    // texts are compared in order.
    const struct {
        int releaseEntry;
        std::vector<std::string> heard;
    } cases[] = {{0, {}}, {1, {"@TEST@", "@CLOSED@ 1"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.releaseEntry);
        DestroyMainWindowData(c.releaseEntry);
        std::vector<std::string> heard;
        DWORD next = 0;
        char text[256];
        DWORD got = 0;
        // Reads until the slot is empty. The size of the next message is checked against the
        // buffer before it is read, and a terminating zero sent with the text is dropped.
        while (GetMailslotInfo(slot, NULL, &next, NULL, NULL) && next != MAILSLOT_NO_MESSAGE && next < sizeof(text) &&
               ReadFile(slot, text, next, &got, NULL))
            heard.push_back(std::string(text, got > 0 && text[got - 1] == 0 ? got - 1 : got));
        EXPECT_EQ(heard, c.heard);
    }
    CloseHandle(slot);
}

TEST_F(Frame, WheelMessageIsSwallowed)
{
    ASSERT_EQ(RegisterWheelMessage(), 1);
    // Message number 0 is WM_NULL, which also returns 0, so without this check the next one could
    // pass on an unregistered message.
    EXPECT_NE(g_wheelMsg, 0u);
    EXPECT_EQ(SendMessageA(AppData.hFrame, g_wheelMsg, 120, 0), 0);
}

// ---- The title ----

FILEPATH MakePath(const char *folder, const char *name, const char *ext)
{
    // Zeroed first so that whatever is not filled below is empty; lstrcpynA cuts an overlong part
    // and still terminates it.
    FILEPATH p = {};
    lstrcpynA(p.folder, folder, sizeof(p.folder));
    lstrcpynA(p.name, name, sizeof(p.name));
    lstrcpynA(p.ext, ext, sizeof(p.ext));
    return p;
}

TEST(MainWindowTitle, NamesFileFolderAndModifiedMark)
{
    // In Shift-JIS the second byte of ソ and 表 is 0x5C, the same as a backslash, so these names
    // fail if the text is handled byte by byte. Without a folder the name stands alone, even when
    // modified.
    const struct {
        const char *folder, *name, *ext;
        int modified;
        const char *title;  // NULL: no title
    } cases[] = {
        {"C:\\src\\", "a", ".c", 0, "a.c [ C:\\src\\ ]"},
        {"C:\\src\\", "a", ".c", 1, "a.c [ C:\\src\\ ] *"},
        {"C:\\表\\", "ソース", ".txt", 1, "ソース.txt [ C:\\表\\ ] *"},
        {"C:\\", "Makefile", "", 0, "Makefile [ C:\\ ]"},
        {"", "新規ﾌｧｲﾙ1", "", 1, "新規ﾌｧｲﾙ1"},
        {"", "", "", 0, NULL},
    };
    for (const auto &c : cases) {
        FILEPATH path = MakePath(c.folder, c.name, c.ext);
        // Starts non-empty so that the last case shows a refused title being cleared.
        char title[QN_TITLE_SIZE] = "x";
        EXPECT_EQ(MakeMainWindowTitle(title, sizeof(title), &path, c.modified), c.title ? 1 : 0) << c.name;
        EXPECT_STREQ(title, c.title ? c.title : "") << c.name;
    }
}

TEST(MainWindowTitle, LongestPathFitsAndAShortBufferIsRefused)
{
    // A long path of 259 bytes: folder, name and extension.
    std::string folder = "C:\\" + std::string(240, 'f') + "\\";
    // The folder is 3 + 240 + 1 = 244 bytes and the extension 2, which leaves 13 for the name to
    // reach 259.
    std::string name(259 - folder.size() - 2, 'n');
    FILEPATH path = MakePath(folder.c_str(), name.c_str(), ".c");
    std::string expected = name + ".c [ " + folder + " ] *";
    char title[QN_TITLE_SIZE];
    ASSERT_EQ(MakeMainWindowTitle(title, sizeof(title), &path, 1), 1);
    EXPECT_EQ(std::string(title), expected);
    // The title is 13 + 5 + 244 + 4 = 266 bytes. A buffer of exactly that size has no room for the
    // terminator, so the call fails and leaves an empty string, not a shortened title.
    EXPECT_EQ(MakeMainWindowTitle(title, (int)expected.size(), &path, 1), 0);
    EXPECT_STREQ(title, "");
}

TEST_F(Frame, TitleIsSetOnlyWhenItChanges)
{
    char shown[QN_TITLE_SIZE];
    EXPECT_EQ(SetMainWindowTitle(), 0) << "a document without a file keeps the untitled frame's title";
    GetWindowTextA(AppData.hFrame, shown, sizeof(shown));
    EXPECT_STREQ(shown, "新規ファイル");

    std::string folder = "C:\\" + std::string(240, 'f') + "\\";
    std::string name(259 - folder.size() - 2, 'n');
    TmpFile.filePath = MakePath(folder.c_str(), name.c_str(), ".c");
    EXPECT_EQ(SetMainWindowTitle(), 1);
    // Nothing changed since the call before, so the window text is not set again.
    EXPECT_EQ(SetMainWindowTitle(), 0);
    // The mark alone is a change: it adds " *" to an otherwise equal title.
    AppData.modified = 1;
    EXPECT_EQ(SetMainWindowTitle(), 1);
    GetWindowTextA(AppData.hFrame, shown, sizeof(shown));
    EXPECT_EQ(std::string(shown), name + ".c [ " + folder + " ] *");
}

// ---- The message loop ----

struct SEEN {
    HWND window;
    UINT message;
    // The value of g_keyState at the moment of dispatch, which shows that the loop sets it before
    // the window gets the key.
    int keyState;
};
std::vector<SEEN> g_seen;
// The procedures replaced by RecordKeys, needed for forwarding and for putting them back.
WNDPROC g_editProc, g_frameProc;

// Records key and character messages and swallows them, so no editor command runs during the test.
// Other messages go on to the procedure that belonged to that window.
LRESULT CALLBACK RecordKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR) {
        g_seen.push_back({window, message, g_keyState});
        return 0;
    }
    WNDPROC old = window == AppData.hwndEdit1 ? g_editProc : g_frameProc;
    return CallWindowProcA(old, window, message, wParam, lParam);
}

enum { HELD_CTRL = 1, HELD_SHIFT = 2, HELD_ALT = 4, HELD_F10 = 8 };

// Sets the calling thread's key table to exactly the keys given, so 0 releases them all. Modifiers
// are set as the general and the left key alike, since code may ask for either.
void HoldKeys(int held)
{
    BYTE state[256] = {};
    const struct {
        int flag;
        BYTE keys[3];
    } holds[] = {
        {HELD_CTRL, {VK_CONTROL, VK_LCONTROL, 0}},
        {HELD_SHIFT, {VK_SHIFT, VK_LSHIFT, 0}},
        {HELD_ALT, {VK_MENU, VK_LMENU, 0}},
        {HELD_F10, {VK_F10, 0, 0}},
    };
    for (const auto &h : holds) {
        for (BYTE key : h.keys) {
            // The high bit marks a key as down. Zeros only pad the key lists and are skipped.
            if ((held & h.flag) && key)
                state[key] = 0x80;
        }
    }
    SetKeyboardState(state);
}

TEST_F(Frame, LoopPicksTheKeyRowAndKeepsAssignableKeysFromTyping)
{
    // The expected keyState is the KeyTable row: 0 for Ctrl, 1 for Ctrl+Shift, 2 for Shift, 3 for
    // no row. Shift with a letter stays 3 because it types, and so do keys sent to the frame. With
    // the IME open, a Ctrl key without a command is still translated.
    const struct {
        const char *what;
        bool toFrame;
        UINT message;
        WPARAM vk;
        int held;
        int imeOpen, busy;
        int assigned;  // the key's entry in its row of the key table
        int keyState;
        int typed;  // a WM_CHAR followed; -1: either
    } cases[] = {
        {"A", false, WM_KEYDOWN, 'A', 0, 0, 0, 0, 3, 1},
        {"Tab", false, WM_KEYDOWN, VK_TAB, 0, 0, 0, 0, 3, 1},
        {"Shift+A types its letter", false, WM_KEYDOWN, 'A', HELD_SHIFT, 0, 0, 0, 3, 1},
        {"Shift+Tab has the Shift row", false, WM_KEYDOWN, VK_TAB, HELD_SHIFT, 0, 0, 0, 2, 0},
        {"Ctrl+A", false, WM_KEYDOWN, 'A', HELD_CTRL, 0, 0, 0, 0, 0},
        {"Ctrl+Shift+A", false, WM_KEYDOWN, 'A', HELD_CTRL | HELD_SHIFT, 0, 0, 0, 1, 0},
        {"Ctrl+A with the IME open and no command", false, WM_KEYDOWN, 'A', HELD_CTRL, 1, 0, 0, 0, 1},
        {"Ctrl+A with the IME open and a command", false, WM_KEYDOWN, 'A', HELD_CTRL, 1, 0, 7, 0, 0},
        {"Ctrl+A at the frame", true, WM_KEYDOWN, 'A', HELD_CTRL, 0, 0, 0, 3, 1},
        {"Alt+Ctrl+A", false, WM_KEYDOWN, 'A', HELD_ALT | HELD_CTRL, 0, 0, 0, 3, -1},
        {"Ctrl+F10", false, WM_SYSKEYDOWN, VK_F10, HELD_F10 | HELD_CTRL, 0, 0, 0, 0, 0},
        {"Shift+F10", false, WM_SYSKEYDOWN, VK_F10, HELD_F10 | HELD_SHIFT, 0, 0, 0, 2, 0},
        {"Alt+Ctrl+A as a system key", false, WM_SYSKEYDOWN, 'A', HELD_ALT | HELD_CTRL, 0, 0, 0, 3, 0},
        {"A during a search run", false, WM_KEYDOWN, 'A', 0, 0, 1, 0, 3, 0},
    };
    g_editProc = (WNDPROC)SetWindowLongPtrA(AppData.hwndEdit1, GWLP_WNDPROC, (LONG_PTR)RecordKeys);
    g_frameProc = (WNDPROC)SetWindowLongPtrA(AppData.hFrame, GWLP_WNDPROC, (LONG_PTR)RecordKeys);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HWND target = c.toFrame ? AppData.hFrame : AppData.hwndEdit1;
        AppData.imeOpen = c.imeOpen;
        AppData.busyFlags = c.busy;
        // State 3 stands for no row of the table, so there is no entry to assign.
        if (c.keyState != 3)
            KeyTable[c.keyState][c.vk] = (BYTE)c.assigned;
        g_seen.clear();
        HoldKeys(c.held);
        // Bit 0 gives a repeat count of 1 and the scan code goes in from bit 16, as in a real key
        // message that is to be translated into a character.
        LPARAM lParam = 1 | (LPARAM)(MapVirtualKeyA((UINT)c.vk, MAPVK_VK_TO_VSC) << 16);
        ASSERT_TRUE(PostMessageA(target, c.message, c.vk, lParam));
        // WM_QUIT is delivered only once the posted messages are used up, so the key and any
        // WM_CHAR made from it are seen before the loop returns 5.
        PostQuitMessage(5);
        EXPECT_EQ(RunMessageLoop(), 5);
        // Released before the checks, so that a failing assertion does not leave keys held for
        // later tests.
        HoldKeys(0);
        ASSERT_FALSE(g_seen.empty());
        EXPECT_EQ(g_seen[0].window, target);
        EXPECT_EQ(g_seen[0].message, c.message) << "the key itself is always dispatched";
        EXPECT_EQ(g_seen[0].keyState, c.keyState);
        bool typed = false;
        for (const SEEN &s : g_seen)
            typed = typed || s.message == WM_CHAR;
        // Alt+Ctrl+A has -1 here, and whether a character follows is left open for it.
        if (c.typed >= 0) {
            EXPECT_EQ(typed, c.typed == 1);
        }
    }
    // Put back before TearDown destroys the windows, so that they are taken down by their own
    // procedures.
    SetWindowLongPtrA(AppData.hwndEdit1, GWLP_WNDPROC, (LONG_PTR)g_editProc);
    SetWindowLongPtrA(AppData.hFrame, GWLP_WNDPROC, (LONG_PTR)g_frameProc);
}

}  // namespace
