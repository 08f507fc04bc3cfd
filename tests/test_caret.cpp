// The caret over Shift-JIS text by the width tables: the pixel x of a
// column over ASCII, kanji, half-width kana and tabs of 2, 4 and 8
// half-width characters, proportional pair widths, the clamps at line ends
// and on the last line, never a second byte; the walk from a pixel x back
// to a column in both modes; the widths around the caret. The tables are
// set by hand (8-pixel half-width characters) so every expected x can be
// counted; the fonts' own measures are tested with the fonts.
#include <string>
#include <vector>
#include "edit_fixture.h"

namespace {

const int kHalf = 8;

// Fixed pitch: every byte 8 pixels, every pair 16.
void SetFixedWidths(void)
{
    AppData.halfCharWidth = kHalf;
    AppData.fullCharWidth = 2 * kHalf;
    for (WORD &w : CharWidthTable)
        w = kHalf;
}

class Caret : public EditTest {
protected:
    void Open(const std::vector<std::string> &lines, int tabSize)
    {
        OpenEditDocument(lines);
        SetFixedWidths();
        SettingData.tabSize = tabSize;
    }
};

struct ColumnCase {
    const char *text;  // the line; the document's last line when it has no CR LF
    int tabSize;
    int column;        // asked for
    int wantColumn;
    int wantX;
};

TEST_F(Caret, AColumnStandsAtThePixelsOfTheTextBeforeIt)
{
    const ColumnCase cases[] = {
        {"abc", 4, 1, 1, 0},
        {"abc", 4, 3, 3, 16},
        {"abc", 4, 4, 4, 24},
        {"あいう", 4, 3, 3, 16},
        {"あいう", 4, 2, 1, 0},       // a second byte goes back to its pair
        {"あいう", 4, 6, 5, 32},
        {"あいう", 4, 7, 7, 48},
        {"ｱｲｳ", 4, 3, 3, 16},         // half-width kana are single bytes
        {"漢ｱ字", 4, 4, 4, 24},
        {"\t", 4, 2, 2, 32},
        {"a\t", 4, 3, 3, 32},
        {"abc\t", 4, 5, 5, 32},       // one half-width character before the stop: that wide
        {"abcd\t", 4, 6, 6, 64},      // on a stop: a whole tab
        {"a\t", 2, 3, 3, 16},
        {"ab\t", 2, 4, 4, 32},
        {"\t\t", 2, 3, 3, 32},
        {"a\tb", 8, 4, 4, 72},
        {"漢\tｱ", 4, 5, 5, 40},
        {"ab\r\n", 4, 3, 3, 16},
        {"ab\r\n", 4, 4, 3, 16},      // the LF is never a caret column
    };
    for (const ColumnCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " col " + std::to_string(c.column) + " tab " + std::to_string(c.tabSize));
        Open({c.text}, c.tabSize);
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, 1, 0), 1);
        EXPECT_EQ(CaretColumn(), c.wantColumn);
        EXPECT_EQ(g_paneCaret[0].caretX, c.wantX);
        EXPECT_EQ(GetStrPixelWidth((const BYTE *)c.text, c.wantColumn - 1), c.wantX);
        CloseEditDocument();
    }
}

struct ClampCase {
    const char *what;
    std::vector<std::string> lines;
    int column, line;
    int wantColumn, wantLine, atLineEnd;
};

TEST_F(Caret, ColumnsBeyondALineLandOnItsEndOrLastCharacter)
{
    const std::string full(QN_MAX_LINE_LENGTH - 2, 'a');
    const ClampCase cases[] = {
        {"past a CR LF line: on the CR", {"abc\r\n", "d"}, 9, 1, 4, 1, 1},
        {"past the last line: on its last character", {"abc\r\n", "def"}, 9, 2, 3, 2, 0},
        {"just behind the last line is legal", {"abc\r\n", "def"}, 4, 2, 4, 2, 0},
        {"a last pair is not split", {"x\r\n", "aあ"}, 9, 2, 2, 2, 0},
        {"an empty last line keeps column 1", {"abc\r\n", ""}, 5, 2, 1, 2, 0},
        {"column 0 is column 1", {"abc"}, 0, 1, 1, 1, 0},
        {"line 0 is line 1", {"abc\r\n", "d"}, 2, 0, 2, 1, 0},
        {"past the last line number", {"abc\r\n", "d"}, 1, 9, 1, 2, 0},
        {"column 20000 goes to 15361, then the line end", {full + "\r\n", "d"}, 20000, 1, QN_MAX_LINE_LENGTH - 1, 1, 1},
    };
    for (const ClampCase &c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.lines, 4);
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, c.line, 0), 1);
        EXPECT_EQ(CaretColumn(), c.wantColumn);
        EXPECT_EQ(CaretLine(), c.wantLine);
        EXPECT_EQ(g_paneCaret[0].atLineEnd, c.atLineEnd);
        CloseEditDocument();
    }
}

TEST_F(Caret, ProportionalPairsTakeTheirOwnWidthAndUnmeasuredOnesCountByte)
{
    Open({"aあい\t"}, 4);
    AppData.fullCharWidth = 0;
    CharWidthTable['a'] = 27;
    CharWidthTable[0x82] = 5;
    CharWidthTable[0xA2] = 6;
    memset(AppData.pairWidthTable, 0, sizeof(AppData.pairWidthTable));
    AppData.pairWidthTable[0x82 * 256 + 0xA0] = 14;  // あ; い has no entry
    const BYTE *text = (const BYTE *)"aあい\t";
    EXPECT_EQ(GetStrPixelWidth(text, 1), 27);
    EXPECT_EQ(GetStrPixelWidth(text, 3), 27 + 14);
    EXPECT_EQ(GetStrPixelWidth(text, 5), 27 + 14 + 5 + 6);
    EXPECT_EQ(GetStrPixelWidth(text, 6), 64) << "the TAB from 52 to the stop at 64";
    EXPECT_EQ(GetTabEndX(27), 64) << "less than one half-width character before 32: on to 64";
    EXPECT_EQ(GetTabEndX(24), 32) << "exactly one before: that wide";
}

TEST_F(Caret, ACRCountsOneHalfWidthCharacterAndEndsTheMeasure)
{
    Open({"ab\r\n", "c"}, 4);
    EXPECT_EQ(GetStrPixelWidth((const BYTE *)"ab\r\nzz", 6), 24);
}

struct XCase {
    int x;
    int firstReaching;
    int wantColumn, wantX, pastEnd;
};

TEST_F(Caret, APixelXFindsTheCharacterItHitsOrTheNearestBoundary)
{
    // a [0,8)  あ [8,24)  TAB [24,32)  b [32,40), the document's last line
    const XCase cases[] = {
        {0, 1, 1, 0, 0},   {7, 1, 1, 0, 0},   {8, 1, 2, 8, 0},   {23, 1, 2, 8, 0},   {24, 1, 4, 24, 0},
        {39, 1, 5, 32, 0}, {40, 1, 6, 40, 0}, {100, 1, 6, 40, 1}, {3, 0, 1, 0, 0},   {4, 0, 1, 0, 0},
        {5, 0, 2, 8, 0},   {16, 0, 2, 8, 0},  {17, 0, 4, 24, 0}, {29, 0, 5, 32, 0},  {100, 0, 6, 40, 1},
    };
    Open({"aあ\tb"}, 4);
    for (const XCase &c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " mode " + std::to_string(c.firstReaching));
        PANECARET caret = g_paneCaret[0];
        int pastEnd = -1;
        EXPECT_EQ(SetCaretColumnFromX(c.x, c.firstReaching, &caret, &pastEnd), 0) << "nothing is selected";
        EXPECT_EQ(caret.column, c.wantColumn);
        EXPECT_EQ(caret.caretX, c.wantX);
        EXPECT_EQ(pastEnd, c.pastEnd);
        PANECARET inText = g_paneCaret[0];
        SetCaretColumnInText(c.x, c.firstReaching, &inText, (const BYTE *)"aあ\tb", 5);
        EXPECT_EQ(inText.column, c.wantColumn);
    }
}

TEST_F(Caret, AWalkStopsOnTheLineEndAndTellsASelectionHit)
{
    Open({"abcd\r\n", "e"}, 4);
    PANECARET caret = g_paneCaret[0];
    int pastEnd = 0;
    DrawColor.select = Range(1, 1, 1, 4);  // b, c, d and the CR
    EXPECT_EQ(SetCaretColumnFromX(100, 1, &caret, &pastEnd), 0) << "beyond the line end is outside";
    EXPECT_EQ(caret.column, 5);
    EXPECT_EQ(caret.atLineEnd, 1);
    EXPECT_EQ(pastEnd, 1);
    EXPECT_EQ(SetCaretColumnFromX(33, 1, &caret, &pastEnd), 1) << "on the line end itself";
    EXPECT_EQ(SetCaretColumnFromX(12, 1, &caret, &pastEnd), 1);
    EXPECT_EQ(caret.column, 2);
    EXPECT_EQ(SetCaretColumnFromX(3, 1, &caret, &pastEnd), 0);
    memset(&DrawColor, 0, sizeof(DrawColor));
}

TEST_F(Caret, TheWidthsAroundTheCaretAreThoseOfItsCharacters)
{
    const struct {
        int column, cur, prev;
    } cases[] = {{1, 8, 0}, {2, 16, 8}, {4, 8, 16}, {5, 8, 8}, {6, 0, 8}};
    Open({"aあ\tb"}, 4);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, 1, 0), 1);
        int cur = -1, prev = -1;
        GetCaretCharWidths(g_curLine, &g_paneCaret[0], &cur, &prev);
        EXPECT_EQ(cur, c.cur);
        EXPECT_EQ(prev, c.prev);
    }
}

TEST_F(Caret, WidthsRoundUpToAWholeCharacterAndNeverDivideByZero)
{
    Open({"a\tb"}, 4);
    const int cases[][2] = {{0, 8}, {7, 8}, {8, 16}, {15, 16}};
    for (const auto &c : cases)
        EXPECT_EQ(RoundUpCharWidth(c[0]), c[1]) << c[0];
    AppData.halfCharWidth = 0;  // no font measured yet
    EXPECT_EQ(RoundUpCharWidth(13), 13);
    EXPECT_EQ(GetTabEndX(13), 13);
    SettingData.tabSize = 0;
    AppData.halfCharWidth = kHalf;
    EXPECT_EQ(GetTabEndX(3), 16) << "a tab size below 1 counts as 1";
}

}  // namespace
