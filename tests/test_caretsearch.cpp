// The caret's searches on real line stores: NEXTWORD and PREVWORD over the
// character classes, the partner of a bracket both ways with comments,
// strings, the line limit and a document of 1,600,000 lines, the life of
// the bracket highlight, and the same-text confirmation.
#include "colour_fixture.h"
#include "commands.h"

namespace {

const std::vector<std::string> kCPage = {
    "/SS \"\\\"\",1,\"\\\\\"", "/SS \"'\",2,\"\\\\\"", "/CL \"//\"", "/CS \"/*\"", "/CE \"*/\"",
};

struct WordCase {
    const char *what;
    std::vector<std::string> lines;
    int line, column;      // the caret before
    int nextLine, nextColumn;
    int prevLine, prevColumn;
};

// 漢字かな, 「」 and the full-width blank are double-byte; ﾎﾟ half-width kana;
// ポ ends in 0x7C, which as a single byte would be a delimiter.
const WordCase kWordCases[] = {
    {"letters and blanks", {"abc  def"}, 1, 1, 1, 4, 1, 1},
    {"from a blank", {"abc  def"}, 1, 4, 1, 6, 1, 1},
    {"from inside a word", {"abc  def"}, 1, 7, 1, 9, 1, 6},
    {"at the end of the last line", {"abc"}, 1, 4, 1, 4, 1, 1},
    {"kanji and kana are one run", {"漢字かなabc"}, 1, 1, 1, 9, 1, 1},
    {"then the letters", {"漢字かなabc"}, 1, 9, 1, 12, 1, 1},
    {"half-width kana go with letters", {"ﾎﾟｲﾝﾄab cd"}, 1, 1, 1, 8, 1, 1},
    {"a delimiter repeats itself", {"a((b"}, 1, 2, 1, 4, 1, 1},
    {"another delimiter ends the run", {"a(.b"}, 1, 2, 1, 3, 1, 1},
    {"double-byte delimiters", {"「「x」"}, 1, 1, 1, 5, 1, 1},
    {"behind them", {"「「x」"}, 1, 6, 1, 8, 1, 5},
    {"full-width blanks", {"あ　　い"}, 1, 3, 1, 7, 1, 1},
    {"a second byte is no delimiter", {"ポポa b"}, 1, 1, 1, 5, 1, 1},
    {"at the line end", {"ab\r\n", "  cd"}, 1, 3, 2, 3, 1, 1},
    {"onto the end of the line above", {"xy\r\n", "cd"}, 2, 1, 2, 3, 1, 3},
    {"over trailing blanks above", {"x \t\r\n", "cd"}, 2, 1, 2, 3, 1, 2},
    {"at the very start", {"cd"}, 1, 1, 1, 3, 1, 1},
};

using CaretSearch = EditTest;

TEST_F(CaretSearch, WordMotions)
{
    for (const WordCase &c : kWordCases) {
        OpenEditDocument(c.lines);
        SetDefaultDelimiterCharClass();
        for (int back = 0; back < 2; back++) {
            ASSERT_EQ(MoveCaretToPos(NULL, c.column, c.line, 0), 1) << c.what;
            if (back)
                MovePrevWord();
            else
                MoveNextWord();
            EXPECT_EQ(CaretLine(), back ? c.prevLine : c.nextLine) << c.what << (back ? " PREVWORD" : " NEXTWORD");
            EXPECT_EQ(CaretColumn(), back ? c.prevColumn : c.nextColumn) << c.what << (back ? " PREVWORD" : " NEXTWORD");
        }
        CloseEditDocument();
    }
}

struct BracketCase {
    const char *what;
    std::vector<std::string> lines;
    int line, column, beforeCaret, limit;
    char bracket;          // the one the timer saw at the caret
    int result;
    int partnerLine, partnerColumn;
};

// マ is 0x83 0x7D: its second byte is the value of '}'.
const BracketCase kBracketCases[] = {
    {"forward over lines", {"f(a,\r\n", "  b(c)\r\n", ")\r\n"}, 1, 2, 0, 0, '(', 1, 3, 1},
    {"backward over lines", {"f(a,\r\n", "  b(c)\r\n", ")\r\n"}, 3, 1, 0, 0, ')', 1, 1, 2},
    {"just typed", {"x[1]"}, 1, 5, 1, 0, ']', 1, 1, 2},
    {"braces nest", {"{{}{}}"}, 1, 1, 0, 0, '{', 1, 1, 6},
    {"comments and strings do not count", {"f( /* ) */ \")\" ')' // )\r\n", ")"}, 1, 2, 0, 0, '(', 1, 2, 1},
    {"backward past them", {"f( /* ( */ \"(\" '('\r\n", ")"}, 2, 1, 0, 0, ')', 1, 1, 2},
    {"a comment's bracket is not searched", {"/* ( */ )"}, 1, 4, 0, 0, '(', -1, 0, 0},
    {"a second byte is no bracket", {"{\x83\x7Dx"}, 1, 1, 0, 0, '{', 0, 0, 0},
    {"no partner", {"((", "x"}, 1, 1, 0, 0, '(', 0, 0, 0},
    {"limit 3 reaches two lines above", {"(\r\n", "a\r\n", ")"}, 3, 1, 0, 3, ')', 1, 1, 1},
    {"but not three", {"(\r\n", "a\r\n", "b\r\n", ")"}, 4, 1, 0, 3, ')', 0, 0, 0},
    {"the bracket is no longer at the caret", {"x)"}, 1, 1, 0, 0, ')', -1, 0, 0},
    {"nothing before column 1", {")"}, 1, 1, 1, 0, ')', -1, 0, 0},
};

TEST_F(CaretSearch, BracketPartners)
{
    for (const BracketCase &c : kBracketCases) {
        OpenEditDocument(c.lines);
        MakeColourPage(kCPage);
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, c.line, 0), 1) << c.what;
        memset(&g_kakkoMark, 0, sizeof(g_kakkoMark));
        const char *open = "([{", *close = ")]}";
        const char *o = strchr(open, c.bracket);
        int result = o ? SearchKakkoPair((BYTE)c.bracket, (BYTE)close[o - open], c.beforeCaret, c.limit)
                       : SearchKakkoPairBack((BYTE)c.bracket, (BYTE)open[strchr(close, c.bracket) - close],
                                             c.beforeCaret, c.limit);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(g_kakkoMark.on, c.result == 1) << c.what;
        if (c.result == 1) {
            EXPECT_EQ(g_kakkoMark.partnerLine, c.partnerLine) << c.what;
            EXPECT_EQ(g_kakkoMark.partnerCol, c.partnerColumn) << c.what;
            EXPECT_EQ(g_kakkoMark.line, c.line) << c.what;
            EXPECT_EQ(g_kakkoMark.col, c.column - c.beforeCaret) << c.what;
            EXPECT_EQ(g_kakkoMark.searchCol, g_kakkoMark.col) << c.what;
            EXPECT_EQ(g_kakkoMark.beforeCaret, c.beforeCaret) << c.what;
        }
        CloseEditDocument();
    }
}

// KAKKO_JUMP goes to the partner of the highlighted bracket and back.
TEST_F(CaretSearch, TheBracketJumpGoesToThePartnerAndBack)
{
    OpenEditDocument({"f(abc  def)\r\n", "x"});
    ASSERT_EQ(MoveCaretToPos(NULL, 2, 1, 0), 1);
    ASSERT_EQ(MarkKakkoPair('(', 0), 1);
    ASSERT_EQ(RunCommand(CMD_KAKKO_JUMP), 1);
    EXPECT_EQ(CaretColumn(), 11);
    EXPECT_EQ(ClearKakkoHighlight(0), 0) << "the caret stands on the pair's bracket";
    ASSERT_EQ(RunCommand(CMD_KAKKO_JUMP), 1);
    EXPECT_EQ(CaretColumn(), 2) << "and back";
    ClearKakkoHighlight(1);
    ASSERT_EQ(RunCommand(CMD_KAKKO_JUMP), 1);
    EXPECT_EQ(CaretColumn(), 2) << "nothing highlighted: nothing moves";
}

// A partner 1,600,000 lines away is found without a limit; with one the
// search ends at the limit.
TEST_F(CaretSearch, ABracketOfTheLastOfMillionsOfLines)
{
    std::vector<std::string> lines(QN_MAX_LINE_COUNT, "x = a[1];\r\n");
    lines[0] = "f(\r\n";
    lines.back() = ")";
    OpenEditDocument(lines);
    MakeColourPage(kCPage);
    ASSERT_EQ(MoveCaretToPos(NULL, 2, 1, 0), 1);
    EXPECT_EQ(SearchKakkoPair('(', ')', 0, 1000), 0);
    EXPECT_EQ(g_kakkoMark.on, 0);
    EXPECT_EQ(SearchKakkoPair('(', ')', 0, 0), 1);
    EXPECT_EQ(g_kakkoMark.partnerLine, (int)QN_MAX_LINE_COUNT);
    EXPECT_EQ(g_kakkoMark.partnerCol, 1);
}

// The highlight stays while the caret stays on its bracket; a caret move
// off it, a forced clear or another character ends it.
TEST_F(CaretSearch, TheHighlightLivesWhileTheCaretIsOnItsBracket)
{
    OpenEditDocument({"(a)\r\n", "b"});
    ASSERT_EQ(MarkKakkoPair('(', 0), 1);
    EXPECT_EQ(g_kakkoMark.partnerCol, 3);
    EXPECT_EQ(ClearKakkoHighlight(0), 0) << "the caret is still on the bracket";
    MoveCaretByArrow(VK_RIGHT, 0);
    int invalidated = g_testHooks.linesInvalidated;
    EXPECT_EQ(ClearKakkoHighlight(0), 1);
    EXPECT_EQ(g_kakkoMark.on, 0);
    EXPECT_GT(g_testHooks.linesInvalidated, invalidated) << "both bracket lines repainted";
    EXPECT_EQ(ClearKakkoHighlight(1), -1) << "nothing highlighted";
    ASSERT_EQ(MoveCaretToPos(NULL, 4, 1, 0), 1);
    ASSERT_EQ(MarkKakkoPair(')', 1), 1);
    EXPECT_EQ(g_kakkoMark.partnerCol, 1);
    EXPECT_EQ(MarkKakkoPair('a', 0), 0);
    EXPECT_EQ(g_kakkoMark.on, 0) << "no bracket: the highlight goes";
    // deleting moves the pair's columns: the highlight goes at once
    ASSERT_EQ(MoveCaretToPos(NULL, 1, 1, 0), 1);
    for (int back = 0; back < 2; back++) {
        ASSERT_EQ(MarkKakkoPair('(', 0), 1);
        ASSERT_EQ(MoveCaretToPos(NULL, 2, 1, 0), 1);
        EXPECT_EQ(back ? DeleteBackChar(NULL, 0) : DeleteCaretChar(NULL, 1, 0), 1);
        EXPECT_EQ(g_kakkoMark.on, 0) << (back ? "Backspace" : "Delete");
        EXPECT_EQ(ExecUndo(), 1);
        ASSERT_EQ(MoveCaretToPos(NULL, 1, 1, 0), 1);
    }
}

// A selection's text is confirmed by the timer before its occurrences are
// marked; another selection waits anew; without a one-line selection the
// confirmed text is forgotten.
TEST_F(CaretSearch, SameTextIsMarkedOnceConfirmed)
{
    OpenEditDocument({"ab ab\r\n", "ab"});
    SettingData.markSameStr = 1;
    DrawColor.select = Range(1, 0, 1, 1);
    int length = -1, restart = 0;
    EXPECT_EQ(GetSameStrOfPaint(0, &length, &restart), nullptr);
    EXPECT_EQ(restart, 1);
    EXPECT_EQ(GetSameStrOfPaint(1, &length, &restart), nullptr);
    EXPECT_EQ(restart, 0) << "only the active pane's paint restarts the wait";
    EXPECT_EQ(ConfirmSameStr(), 1);
    const char *text = GetSameStrOfPaint(0, &length, &restart);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, (size_t)length), "ab");
    EXPECT_EQ(restart, 0);
    DrawColor.select = Range(1, 0, 1, 2);
    EXPECT_EQ(GetSameStrOfPaint(0, &length, &restart), nullptr) << "a new text waits";
    DrawColor.select = Range(1, 0, 1, 1);
    EXPECT_EQ(ConfirmSameStr(), 0) << "the timer saw another text pending";
    DrawColor.select = Range(1, 0, 2, 1);
    EXPECT_EQ(GetSameStrOfPaint(0, &length, &restart), nullptr);
    DrawColor.select = Range(1, 0, 1, 1);
    EXPECT_EQ(GetSameStrOfPaint(0, &length, &restart), nullptr) << "the confirmed text was forgotten";
    SettingData.markSameStr = 0;
}

}  // namespace
