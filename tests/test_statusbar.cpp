// The status bar of a frame made as start-up makes it, read back from the
// bar itself: the caret's line and column counted in the file's own code,
// the code of the character at the caret, the mode pane, the message pane
// with its bounds and default text, the undo pane, the widths of the panes
// and the padding that covers an older, longer text.
#include "editor_frame_fixture.h"
#include <commctrl.h>
#include "timers.h"

namespace {

// "あa<TAB>ｱ" CR LF "b" in each code.
struct CODEDFILE {
    int code;
    const char *name;
    std::string bytes;
};

// The literal is split after \xA0 because a hex escape takes in every hex digit that follows it,
// and the letter a is one.
const std::string kSjisText = "\x82\xA0" "a\t\xB1\r\nb";

// The row order is the index for everything listed per file below: shown, codes and tips. The
// UTF-16 texts hold zero bytes, so their length is given: seven characters of two bytes make 14.
const CODEDFILE kFiles[] = {
    {QN_CODE_SJIS, "Shift-JIS", kSjisText},
    {QN_CODE_EUC, "EUC-JP", "\xA4\xA2" "a\t\x8E\xB1\r\nb"},
    {QN_CODE_UTF8, "UTF-8", "\xE3\x81\x82" "a\t\xEF\xBD\xB1\r\nb"},
    {QN_CODE_UTF16BE, "UTF-16BE", Utf16(std::string("\x30\x42\0a\0\t\xFF\x71\0\r\0\n\0b", 14), 0)},
    {QN_CODE_UTF16LE, "UTF-16LE", Utf16(std::string("\x30\x42\0a\0\t\xFF\x71\0\r\0\n\0b", 14), 1)},
};

class StatusBar : public EditorFrame {};

// Each caret place on "あa<TAB>ｱ" and the line break: the column shown in
// the file's code and the character's code in it.
TEST_F(StatusBar, CaretPositionAndCharacterCodeAreShownInTheFilesCode)
{
    // column counts bytes of the Shift-JIS text in memory, where あ takes two, so a stands at 3. In
    // UTF-8 both あ and ｱ take three bytes, which gives 1, 4, 5, 6 and 9; UTF-16 takes two for each
    // character, which gives 1, 3, 5, 7 and 9.
    const struct {
        int column;
        int shown[5];           // by kFiles
        const char *codes[5];
    } cases[] = {
        {1, {1, 1, 1, 1, 1}, {"82A0", "A4A2", "E38182", "3042", "3042"}},
        {3, {3, 3, 4, 3, 3}, {"61", "61", "61", "0061", "0061"}},
        {4, {4, 4, 5, 5, 5}, {"09", "09", "09", "0009", "0009"}},
        {5, {5, 5, 6, 7, 7}, {"B1", "8EB1", "EFBDB1", "FF71", "FF71"}},
        {6, {6, 6, 9, 9, 9}, {"0D0A", "0D0A", "0D0A", "000D000A", "000D000A"}},
    };
    const char *tips[] = {"文字ｺｰﾄﾞ(ｼﾌﾄJIS)", "文字ｺｰﾄﾞ(EUC)", "文字ｺｰﾄﾞ(UTF8)", "文字ｺｰﾄﾞ(UTF16BE)", "文字ｺｰﾄﾞ(UTF16LE)"};
    for (int f = 0; f < 5; f++) {
        SCOPED_TRACE(kFiles[f].name);
        ASSERT_EQ(OpenAtStart(Write("a.txt", kFiles[f].bytes), kFiles[f].code), 1);
        // Whatever the file's code, the loaded line is the same Shift-JIS text, so one list of
        // caret columns serves all five files.
        ASSERT_EQ(LineText(1), "\x82\xA0" "a\t\xB1\r\n");
        for (const auto &c : cases) {
            SCOPED_TRACE(c.column);
            MoveCaret(c.column, 1);
            EXPECT_EQ(Pane(1), "1 行, " + std::to_string(c.shown[f]) + " ﾊﾞｲﾄ");
            EXPECT_EQ(Pane(2), c.codes[f]);
        }
        MoveCaret(2, 2);
        // The b before the caret takes two bytes in UTF-16 and one elsewhere. The comparison needs
        // both UTF-16 codes to be numbered from QN_CODE_UTF16BE up and the other three below it.
        EXPECT_EQ(Pane(1), std::string("2 行, ") + (kFiles[f].code >= QN_CODE_UTF16BE ? "3" : "2") + " ﾊﾞｲﾄ");
        EXPECT_EQ(Pane(2), "") << "past the last byte there is no character";
        char tip[64] = "";
        ASSERT_TRUE(ReadStatusBarTip(AppData.hwndStatus, 2, tip, sizeof(tip)));
        EXPECT_STREQ(tip, tips[f]);
    }
}

TEST_F(StatusBar, LineBreakIsShownInTheFilesOwnNewline)
{
    const struct { const char *name; std::string bytes; int code; const char *shown; } cases[] = {
        {"UTF-8 LF", "x\ny", QN_CODE_DETECT, "0A"},
        {"Shift-JIS CR", "x\ry", QN_CODE_SJIS, "0D"},
        {"UTF-16LE LF", std::string("x\0\n\0y\0", 6), QN_CODE_UTF16LE, "000A"},
        {"UTF-16BE CR LF", std::string("\0x\0\r\0\n\0y", 8), QN_CODE_UTF16BE, "000D000A"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(OpenAtStart(Write("n.txt", c.bytes), c.code), 1);
        MoveCaret(2, 1);
        EXPECT_EQ(Pane(2), c.shown);
    }
}

// The longest line of half-width kana is three times as long in UTF-8
// as the line limit: its column is counted all the same.
TEST_F(StatusBar, ColumnOfTheLongestHalfWidthKanaLineInUtf8)
{
    std::string kana;
    // A kana is one byte in memory and three in the file. With CR LF the line has exactly the
    // length limit L, so its break is at column L - 1 in memory and at 1 + 3 * (L - 2) in UTF-8.
    for (int i = 0; i < QN_MAX_LINE_LENGTH - 2; i++)
        kana += "\xEF\xBD\xB1";
    ASSERT_EQ(OpenAtStart(Write("k.txt", kana + "\r\nx"), QN_CODE_UTF8), 1);
    ASSERT_EQ(GetLineLength(1), QN_MAX_LINE_LENGTH);
    MoveCaret(QN_MAX_LINE_LENGTH - 1, 1);
    EXPECT_EQ(Pane(1), "1 行, " + std::to_string(1 + 3 * (QN_MAX_LINE_LENGTH - 2)) + " ﾊﾞｲﾄ");
    EXPECT_EQ(Pane(2), "0D0A");
    MoveCaret(QN_MAX_LINE_LENGTH - 2, 1);
    EXPECT_EQ(Pane(2), "EFBDB1");
}

TEST_F(StatusBar, ModePaneShowsInsertOverwriteAndReadOnly)
{
    EXPECT_EQ(Pane(3), "挿入") << "insert mode from the start";
    g_insertMode = 0;
    RefreshStatusBar(NULL, 0);
    EXPECT_EQ(Pane(3), "上書");
    std::string path = Write("ro.txt", "x");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(OpenAtStart(path), 1);
    RefreshStatusBar(NULL, 0);
    // g_insertMode is still 0 here, so this also shows that read-only takes precedence over
    // overwrite.
    EXPECT_EQ(Pane(3), "書禁");
    g_insertMode = 1;
    const char *fixed[][2] = {{"ﾌｧｲﾙ内", "ｷｰﾎﾞｰﾄﾞ検索ﾓｰﾄﾞ"}, {"", "ｱﾝﾄﾞｩﾊﾞｯﾌｧ残りｻｲｽﾞ"}};
    EXPECT_EQ(Pane(7), fixed[0][0]);
    SearchStr.schMode = 1;
    RefreshStatusBar(NULL, 0);
    EXPECT_EQ(Pane(7), "範囲内") << "the search bar's scope follows when it changes";
    SearchStr.schMode = 0;
    RefreshStatusBar(NULL, 0);
    char tip[64] = "";
    ASSERT_TRUE(ReadStatusBarTip(AppData.hwndStatus, 7, tip, sizeof(tip)));
    EXPECT_STREQ(tip, fixed[0][1]);
    ASSERT_TRUE(ReadStatusBarTip(AppData.hwndStatus, 8, tip, sizeof(tip)));
    EXPECT_STREQ(tip, fixed[1][1]);
    // The low bit of GetKeyState is the toggle state. Caps Lock may be on where the test runs, so
    // the expected text follows it.
    EXPECT_EQ(Pane(4), (GetKeyState(VK_CAPITAL) & 1) ? "大文字" : "小文字");
    EXPECT_EQ(Pane(6), "半角") << "the IME is closed";
}

TEST_F(StatusBar, MessagePaneTakesTextsBelow256BytesAndShowsTheDefaultForNone)
{
    // 255 bytes is the longest text taken. One of 256 is refused whole, not cut.
    std::string longest(255, 'm');
    SetStatusText(longest.c_str(), 0);
    EXPECT_EQ(Pane(0), longest);
    std::string tooLong(256, 'x');
    SetStatusText(tooLong.c_str(), 0);
    EXPECT_EQ(Pane(0), longest) << "a text of 256 bytes leaves the pane as it was";
    SetStatusDefaultMsg("ｺﾝﾊﾟｲﾙ中...");
    SetStatusText("", 0);
    EXPECT_EQ(Pane(0), "ｺﾝﾊﾟｲﾙ中...");
    // Dropping the default empties the pane at once, with no SetStatusText in between.
    SetStatusDefaultMsg("");
    EXPECT_EQ(Pane(0), "");
    SetStatusText("一時的", 1);
    EXPECT_EQ(Pane(0), "一時的");
    EXPECT_EQ(GetTimerOwner(QN_TIMER_STATUSMSG), AppData.hFrame) << "a timed text arms the clearing on the frame";
    DisarmTimer(QN_TIMER_STATUSMSG);
}

TEST_F(StatusBar, UndoPaneShowsTheRestRoundedToWholePercent)
{
    const struct { DWORD committed; int full; const char *shown; } cases[] = {
        {0, 0, "100%"},
        {QN_DEFAULT_UNDO_SIZE / 2, 0, "50%"},
        {QN_DEFAULT_UNDO_SIZE - 1, 0, "0%"},
        {0, 1, "***%"},
    };
    // The committed size is put back after the loop. The loop uses EXPECT, so a mismatch does not
    // skip the restoring.
    DWORD kept = MemData.undoCommitSize;
    for (const auto &c : cases) {
        MemData.undoCommitSize = c.committed;
        AppData.undoFull = c.full;
        SetStatusUndoRest(0);
        EXPECT_EQ(Pane(8), c.shown) << c.committed;
    }
    MemData.undoCommitSize = kept;
    AppData.undoFull = 0;
}

// SB_GETPARTS gives the right edge of each part, so a width is the difference of two edges and
// pane 0 starts at 0. The last edge must be a real coordinate, not the -1 that stands for the rest
// of the bar.
int PaneWidth(int pane)
{
    int edges[9] = {};
    SendMessageA(AppData.hwndStatus, SB_GETPARTS, 9, (LPARAM)edges);
    return pane == 0 ? edges[0] : edges[pane] - edges[pane - 1];
}

TEST_F(StatusBar, LineNumberOfMoreDigitsWidensItsPaneAndThePanesFillTheBar)
{
    std::string text;
    for (int i = 1; i <= 10; i++)
        text += "line\r\n";
    ASSERT_EQ(OpenAtStart(Write("l.txt", text)), 1);
    EXPECT_EQ(SendMessageA(AppData.hwndStatus, SB_GETPARTS, 0, 0), 9);
    MoveCaret(1, 9);
    int narrow = PaneWidth(1);
    MoveCaret(1, 10);
    EXPECT_GT(PaneWidth(1), narrow) << "the bar is partitioned again for the longer text";
    RECT client;
    GetClientRect(AppData.hFrame, &client);
    int sum = 0;
    for (int pane = 0; pane < 9; pane++)
        sum += PaneWidth(pane);
    EXPECT_EQ(sum, client.right - GetSystemMetrics(SM_CXVSCROLL) - 50);
    SetWindowPos(AppData.hFrame, NULL, 0, 0, 900, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    int wide = PaneWidth(0);
    SetWindowPos(AppData.hFrame, NULL, 0, 0, 700, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The panes add up to the frame's width less a constant, so pane 0 losing all 200 means that
    // the other eight together keep their width.
    EXPECT_EQ(PaneWidth(0), wide - 200) << "pane 0 takes what the frame's width leaves";
}

// A text is padded with full-width blanks past its pane's width, so it
// covers whatever longer text stood there; the padding stops at its buffer.
TEST_F(StatusBar, PaddingCoversThePaneAndStaysWithinItsBuffer)
{
    SetStatusText("短い", 0);
    char raw[2048] = "";
    LRESULT length = SendMessageA(AppData.hwndStatus, SB_GETTEXTLENGTHA, 0, 0);
    // SB_GETTEXT takes no buffer size, so the length is checked first. It is the low word; the
    // high word holds the drawing type.
    ASSERT_LT(LOWORD(length), sizeof(raw));
    SendMessageA(AppData.hwndStatus, SB_GETTEXTA, 0, (LPARAM)raw);
    ASSERT_EQ(std::string(raw).substr(0, 4), "短い");
    // 81 40 is the full-width blank in Shift-JIS; the text itself takes the first 4 bytes.
    EXPECT_EQ(std::string(raw).substr(4).find_first_not_of("\x81\x40"), std::string::npos);
    HDC dc = GetDC(AppData.hwndStatus);
    // A DC does not come with the bar's font. Without selecting it the measured width would not
    // match what the bar draws.
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(AppData.hwndStatus, WM_GETFONT, 0, 0));
    SIZE size;
    GetTextExtentPoint32A(dc, raw, (int)strlen(raw), &size);
    SelectObject(dc, old);
    ReleaseDC(AppData.hwndStatus, dc);
    EXPECT_GT(size.cx, PaneWidth(0)) << "the padded text is wider than its pane";

    // A pane this wide cannot be filled from a 64-byte buffer, so the buffer is what ends the
    // padding.
    SetWindowPos(AppData.hFrame, NULL, 0, 0, 30000, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    char out[64];
    ASSERT_EQ(MakeStatusBarText(out, sizeof(out), "x", 0), 1);
    EXPECT_LT(strlen(out), sizeof(out));
    // One byte of x and blanks of two bytes give an odd length, at most 1 + 31 * 2 = 63 before the
    // terminator. An even length would mean half a blank.
    EXPECT_EQ(strlen(out) % 2, 1u) << "whole blanks only";
    std::string longest(255, 'm');
    SetStatusText(longest.c_str(), 0);
    EXPECT_EQ(Pane(0), longest);
}

}  // namespace
