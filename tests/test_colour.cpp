// Syntax colouring on real keyword pages in a main mapping: the run words
// of lines under the page's comments, strings, tags, keywords and options,
// the carried state and its merge, visible blanks, the selection and the
// same-text marks, damaged pages, and the start state of any line found
// through the index and the checkpoints, also after edits.
#include "colour_fixture.h"

namespace {

// A C-like page: two string kinds with a backslash escape, line and block
// comments, keywords in two cases, one of two words.
const std::vector<std::string> kCPage = {
    "/SS \"\\\"\",1,\"\\\\\"",
    "/SS \"'\",2,\"\\\\\"",
    "/CL \"//\"",
    "/CS \"/*\"",
    "/CE \"*/\"",
    "/WN int,1",
    "/WN char,1",
    "/WN return,2",
    "/WD \"unsigned\\tint\",3",
    "/WD Foo,4",
    "/WN ア,1",
};

// Line comments with options, a prefix and a column; a whole-line
// comment; special delimiters; keyword options and the period rule.
const std::vector<std::string> kOptionPage = {
    "/SP \"#\"",
    "/CL \"|\"",
    "/CL \"REM\",,b",
    "/CL \";\",,t",
    "/CL \"*\",,7",
    "/CL \"!\",\"'\"",
    "/CL \"@\",\"\\\\\"",
    "/CA 1,\"C\"",
    "/WN \"#include\",1",
    "/WN \"#\",2",
    "/WN start,1,b",
    "/WN end,1,t",
    "/WN len,2",
    "/WN \"q1\\tq2\\tq3\\tq4\\tq5\\tq6\\tq7\",1",
    "/WN \"r1\\tr2\\tr3\\tr4\\tr5\\tr6\\tr7\\tr8\",1",
    "/EKP",
};

// Tags carried over lines, a comment of tag-like symbols, a string kept
// outside tags only, a keyword that stays coloured outside tags.
const std::vector<std::string> kTagPage = {
    "/TS \"<\",1",
    "/TE \">\",1",
    "/SS \"\\\"\",1",
    "/SS \"'\",2,,,r",
    "/CS \"<!--\"",
    "/CE \"-->\"",
    "/WN href,1",
    "/WN body,2,o",
    "/TGC",
};

// Double tags: a first layer, plain tags outside it and 'd' tags inside.
const std::vector<std::string> kDoubleTagPage = {
    "/1S \"<?\",1", "/1E \"?>\",1", "/TS \"<\",1", "/TE \">\",1",
    "/TS \"{\",2,d", "/TE \"}\",2,d", "/WN echo,1",
};

// Symbols that begin alike: a comment and a string at one column, a line
// comment and a string at one column.
const std::vector<std::string> kTiePage = {
    "/SS \"'\",1", "/CL \"'\"", "/CS \"'*\"", "/CE \"*'\"", "/WN int,1",
};

struct RunCase {
    const char *what;
    const std::vector<std::string> *page;
    WORD state;           // SURROUNDSYMBOL.state at the line's start
    std::string line;
    const char *runs;     // column:word of each run, words in hex
    WORD after;           // the state carried into the next line
};

// Colour words: 1083 text, 3187 comment, F79F string, E71D tag, A515 the cut
// character, B597 marks, 2105 selection, 118A3 same text; keywords 4209
// (colour 1), 428B (2), 430D (3), 438F (4), kept outside tags 1228B.
const RunCase kRunCases[] = {
    {"keyword", &kCPage, 0, "int x;", "0:4209 3:1083", 0},
    {"block comment opens", &kCPage, 0, "a /* b\r\n", "0:1083 2:3187", 0x1},
    {"middle line of a comment", &kCPage, 0x1, "c int\r\n", "0:3187", 0x1},
    {"comment closes and reopens", &kCPage, 0x1, "d */ e /* f\r\n", "0:3187 4:1083 7:3187", 0x1},
    {"comment closes", &kCPage, 0x1, "g */ int\r\n", "0:3187 4:1083 5:4209 8:1083", 0},
    {"only CR LF keeps the comment", &kCPage, 0x1, "\r\n", "0:3187", 0x1},
    {"escaped quote", &kCPage, 0, "\"a\\\"b\" c", "0:F79F 6:1083", 0},
    {"two escapes close", &kCPage, 0, "\"a\\\\\" b", "0:F79F 5:1083", 0},
    {"kanji ending in 5C closes", &kCPage, 0, "\"\x95\x5C\" x", "0:F79F 4:1083", 0},
    {"a quote in a character literal", &kCPage, 0, "'\"' int", "0:F79F 3:1083 4:4209", 0},
    {"line comment", &kCPage, 0, "x // y \"z", "0:1083 2:3187", 0},
    {"line comment inside a string", &kCPage, 0, "\"//\" x", "0:F79F 4:1083", 0},
    {"comment start inside a string", &kCPage, 0, "\"/*\" int", "0:F79F 4:1083 5:4209", 0},
    {"string open at the line end", &kCPage, 0, "\"abc\r\n", "0:F79F", 0},
    {"keyword of two words", &kCPage, 0, "unsigned int x", "0:430D 12:1083", 0},
    {"parts apart by two blanks", &kCPage, 0, "unsigned  int", "0:430D", 0},
    {"first part alone", &kCPage, 0, "unsigned x", "0:1083", 0},
    {"cases", &kCPage, 0, "INT Int Foo foo FOO", "0:4209 3:1083 4:4209 7:1083 8:438F 11:1083", 0},
    {"trail bytes keep their case", &kCPage, 0, "\x83\x41 \x83\x61", "0:4209 2:1083", 0},
    {"symbol at a trail byte", &kOptionPage, 0, "\x83\x7C|x", "0:1083 2:3187", 0},
    {"option b", &kOptionPage, 0, "REM x", "0:3187", 0},
    {"option b elsewhere", &kOptionPage, 0, "x REM", "0:1083", 0},
    {"option t", &kOptionPage, 0, "  ;x", "0:1083 2:3187", 0},
    {"option t after text", &kOptionPage, 0, "a ;x", "0:1083", 0},
    {"column", &kOptionPage, 0, "123456*x", "0:1083 6:3187", 0},
    {"exclusion prefix", &kOptionPage, 0, "'!x a", "0:1083", 0},
    {"no prefix", &kOptionPage, 0, "a !x", "0:1083 2:3187", 0},
    {"a backslash prefix", &kOptionPage, 0, "\\@x", "0:1083", 0},
    {"a kanji ending in 5C is no prefix", &kOptionPage, 0, "\x95\x5C@x", "0:1083 2:3187", 0},
    {"whole-line comment", &kOptionPage, 0, "Comment end", "0:3187", 0},
    {"special delimiter and its word", &kOptionPage, 0, "#include <a>", "0:4209 8:1083", 0},
    {"special delimiter alone", &kOptionPage, 0, "# x", "0:428B 1:1083", 0},
    {"keyword option b", &kOptionPage, 0, "start x start", "0:4209 5:1083", 0},
    {"keyword option t", &kOptionPage, 0, "  end x end", "0:1083 2:4209 5:1083", 0},
    {"a keyword of seven words", &kOptionPage, 0, "q1 q2 q3  q4 q5 q6 q7 x", "0:4209 21:1083", 0},
    {"six of its seven words", &kOptionPage, 0, "q1 q2 q3 q4 q5 q6 x", "0:1083", 0},
    {"a keyword of eight words", &kOptionPage, 0, "r1 r2 r3 r4 r5 r6 r7 r8 x", "0:4209 23:1083", 0},
    {"no keyword after a period", &kOptionPage, 0, "s.len len", "0:1083 6:428B", 0},
    {"a comment start wins over a string start", &kTiePage, 0, "'*x*' int", "0:3187 5:1083 6:4209", 0},
    {"a line comment must start before a string", &kTiePage, 0, "'x' int", "0:F79F 3:1083 4:4209", 0},
    {"tags", &kTagPage, 0, "<a href=\"x\">href body",
     "0:E71D 1:1083 3:4209 7:1083 8:F79F 11:E71D 12:1083 17:1228B", 0},
    {"tag carried out", &kTagPage, 0, "<a href=\r\n", "0:E71D 1:1083 3:4209 7:1083", 0x100},
    {"tag carried in", &kTagPage, 0x100, "\"x\">href", "0:F79F 3:E71D 4:1083", 0},
    {"comment start wins over a tag", &kTagPage, 0, "<!-- <a> -->x", "0:3187 12:1083", 0},
    {"string outside tags only", &kTagPage, 0, "'q' <a 'q'>", "0:F79F 3:1083 4:E71D 5:1083 10:E71D", 0},
    {"double tags", &kDoubleTagPage, 0, "<b>x<?{echo}?>{y}",
     "0:E71D 1:1083 2:E71D 3:1083 4:E71D 7:4209 11:E71D 14:1083", 0},
    {"first layer carried out", &kDoubleTagPage, 0, "<?{\r\n", "0:E71D 3:1083", 0x1000},
    {"first layer carried in", &kDoubleTagPage, 0x1000, "{echo}?>", "0:E71D 1:4209 5:E71D", 0},
};

class Colour : public EditTest {
protected:
    void SetUp() override { OpenEditDocument({"x"}); }
};

TEST_F(Colour, RunWordsOfLines)
{
    const std::vector<std::string> *page = NULL;
    for (const RunCase &c : kRunCases) {
        if (c.page != page) {
            MakeColourPage(*c.page);
            page = c.page;
        }
        WORD after = 0;
        EXPECT_EQ(ColourRow(c.line, c.state, NULL, &after), c.runs) << c.what;
        EXPECT_EQ(after, c.after) << c.what;
    }
}

// Strings run over lines only with "/STC": then the next line starts in
// the string and its end closes it.
TEST_F(Colour, StringsCarryOnlyWhenThePageSaysSo)
{
    std::vector<std::string> page = kCPage;
    page.push_back("/STC");
    MakeColourPage(page);
    WORD after;
    DWORD result;
    EXPECT_EQ(ColourRow("x \"abc\r\n", 0, &result, &after), "0:1083 2:F79F");
    EXPECT_EQ(result, 0x100u);
    EXPECT_EQ(after, 0x10);
    EXPECT_EQ(ColourRow("x\" int", 0x10, &result, &after), "0:F79F 2:1083 3:4209");
    EXPECT_EQ(result, 0x1000u);
    EXPECT_EQ(after, 0);
}

// The comment column: the line from it on is comment; on the second byte
// of a pair the pair gets the cut colour and the comment starts behind it.
TEST_F(Colour, TheCommentColumnCutsTheLine)
{
    const struct {
        const char *page, *line, *runs;
    } cases[] = {
        {"/CF 5", "abc int", "0:1083 4:3187"},
        {"/CF 4", "ab\x95\x5C" "cd", "0:1083 2:A515 4:3187"},
        {"/CF 1", "int", "0:3187"},
        {"/CF 9", "int", "0:4209"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> page = kCPage;
        page.push_back(c.page);
        MakeColourPage(page);
        EXPECT_EQ(ColourRow(c.line, 0), c.runs) << c.page << " " << c.line;
    }
}

// TABs, blanks, full-width blanks and the line end as marks, also inside
// comments; not in the selection.
TEST_F(Colour, BlanksTabsAndLineEndsAreMarked)
{
    MakeColourPage(kCPage);
    SettingData.showTabMark = SettingData.showSpaceMark = SettingData.showWideSpaceMark = 1;
    SettingData.showNewlineMark = 1;
    EXPECT_EQ(ColourRow("\tint  x\x81\x40\r\n", 0), "0:B597 1:4209 4:B597 6:1083 7:B597");
    EXPECT_EQ(ColourRow("/* */\r\n", 0), "0:3187 2:B597 3:3187 5:B597");
    DrawColor.select = Range(1, 1, 1, 3);
    EXPECT_EQ(ColourRow("a \t b\r\n", 0), "0:1083 1:2105 4:1083 5:B597");
    DrawColor.select = Range(1, 0, 2, 0);
    EXPECT_EQ(ColourRow("int \r\n", 0), "0:2105") << "a wholly selected line is one run";
    DrawColor.select.flags = 0;
    SettingData.showTabMark = SettingData.showSpaceMark = SettingData.showWideSpaceMark = 0;
    SettingData.showNewlineMark = 0;
    EXPECT_EQ(ColourRow("\tint \r\n", 0), "0:1083 1:4209 4:1083");
}

// Occurrences of the marked text, case and word edges by the settings,
// never over the selection; blank texts are skipped when the setting says so.
TEST_F(Colour, SameTextMarks)
{
    MakeColourPage(kCPage);
    const struct {
        const char *text;
        int matchCase, skipBlank, wholeWord;
        const char *runs;
    } cases[] = {
        {"ab", 0, 0, 0, "0:118A3 2:1083 4:118A3 6:1083 7:118A3"},
        {"ab", 1, 0, 0, "0:118A3 2:1083 4:118A3 6:1083"},
        {"ab", 0, 0, 1, "0:118A3 2:1083 7:118A3"},
        {"  ", 0, 1, 0, "0:1083"},
        {" ", 0, 0, 0, "0:1083 2:118A3 3:1083 6:118A3 7:1083"},
    };
    std::string line = "ab xab AB";
    for (const auto &c : cases) {
        SettingData.sameStrMatchCase = c.matchCase;
        SettingData.sameStrSkipBlank = c.skipBlank;
        SettingData.sameStrWholeWord = c.wholeWord;
        ColourRow(line, 0);
        LINEDATA_STRC node = {};
        node.str = (BYTE *)&line[0];
        node.length = (WORD)line.size();
        MarkSameStrInLine(0, &node, c.text, (int)strlen(c.text));
        EXPECT_EQ(RunText((int)line.size()), c.runs) << c.text;
    }
    DrawColor.select = Range(1, 3, 1, 4);
    SettingData.sameStrMatchCase = SettingData.sameStrWholeWord = 0;
    ColourRow(line, 0);
    LINEDATA_STRC node = {};
    node.str = (BYTE *)&line[0];
    node.length = (WORD)line.size();
    MarkSameStrInLine(0, &node, "ab", 2);
    EXPECT_EQ(RunText((int)line.size()), "0:118A3 2:1083 3:2105 5:118A3 6:1083 7:118A3");
    DrawColor.select.flags = 0;
}

// A page that another process damages while it is in use is read only
// within itself: a bucket link that points upward ends its chain, a bucket
// head outside the page is no chain. Taken again, a damaged page is refused
// and the file is drawn uncoloured.
TEST_F(Colour, DamagedPagesAreNeverFollowedOutOfBounds)
{
    MakeColourPage(kCPage);
    KEYWORDPAGE *page = (KEYWORDPAGE *)g_pMainView;
    // the head of int's bucket is the second part of "unsigned int"; the
    // one-word int lies behind it
    DWORD intBucket = page->hashBucket[CalcHacheCode("int")];
    ASSERT_NE(intBucket, 0u);
    *(DWORD *)((BYTE *)page + intBucket) = intBucket + 16;
    page->hashBucket[CalcHacheCode("char")] = 0x7FFFFFF0;
    EXPECT_EQ(ColourRow("int char return /* \"x // y", 0), "0:1083 9:428B 15:1083 16:3187")
        << "int and char are lost, return, the comment and the string still work";
    DrawColor.pageChecked = 0;
    EXPECT_EQ(SelectKeywordPage(NULL, 1), 0);
    EXPECT_EQ(DrawColor.colorOn, 0);
    EXPECT_EQ(ColourRow("return // x", 0), "0:1083");
}

// The page a file uses: its extension, or with an identifier the variant,
// or the chosen page name; "/NASI/" chooses the plain page.
TEST_F(Colour, TheKeyNamesThePage)
{
    const struct {
        const char *ext, *ident, *dummy, *key;
        int named;
    } cases[] = {
        {".c", "", "", ".c", 1},
        {".c", "win", "", ".c:win", 1},
        {".c", "/nasi/", "", ".c", 1},
        {".c", "win", ".h", ".h", 1},
        {"", "", "", "", 0},
        {".c", "a-long-identifier-too", "", "", 0},
    };
    for (const auto &c : cases) {
        lstrcpynA(TmpFile.filePath.ext, c.ext, sizeof(TmpFile.filePath.ext));
        lstrcpynA(AppData.extIdent, c.ident, sizeof(AppData.extIdent));
        lstrcpynA(AppData.dummyExt, c.dummy, sizeof(AppData.dummyExt));
        char key[QN_EXT_KEY_SIZE];
        EXPECT_EQ(GetKeywordPageKey(key), c.named) << c.ident;
        EXPECT_STREQ(key, c.key);
    }
    AppData.extIdent[0] = AppData.dummyExt[0] = 0;
}

// The repaint rule of typing now sees the page: a character that leaves
// the line's end state as it was repaints the line, one that opens a
// comment running on repaints everything below and brings the index's
// saved states up to date.
TEST_F(Colour, TypingRepaintsBelowOnlyWhenTheCarriedStateChanges)
{
    std::vector<std::string> lines(300, "int x;\r\n");
    OpenEditDocument(lines);
    MakeColourPage(kCPage);
    ASSERT_EQ(GetTmpOffsetSurround(SearchTmpOffsetLine(201)), 0);
    ASSERT_EQ(MoveCaretToPos(NULL, 1, 5, 0), 1);
    ResetTestHooks();
    TypeText("/");
    EXPECT_EQ(g_testHooks.bottomInvalidated, 0) << "a slash alone opens nothing";
    TypeText("*");
    EXPECT_EQ(g_testHooks.bottomInvalidated, 1);
    EXPECT_EQ(g_testHooks.lastInvalidLine, 5u);
    EXPECT_EQ(SearchTmpOffsetLine(201)->surroundValid, 1);
    EXPECT_EQ(SearchTmpOffsetLine(201)->surround, 1) << "the comment runs to the end";
    ResetTestHooks();
    TypeText("x");
    EXPECT_EQ(g_testHooks.bottomInvalidated, 0) << "inside the comment nothing changes below";
}

// Each run kind is drawn in the slots of the colour item the dialog shows
// for it; the window background and the caret-line underline offer one
// colour only.
TEST(ColourItems, RunKindsUseTheSlotsOfTheirItems)
{
    const struct {
        const char *item;
        DWORD word;   // the run word of that kind, as the table above writes it
    } cases[] = {
        {"テキスト", 0x1083}, {"選択", 0x2105},     {"コメント", 0x3187}, {"キーワード1", 0x4209},
        {"キーワード4", 0x438F}, {"異常ｺﾒﾝﾄ", 0xA515}, {"記号", 0xB597}, {"タグ", 0xE71D},
        {"文字列", 0xF79F},   {"検索文字列", 0x118A3},
    };
    for (const auto &c : cases) {
        int item = -1;
        for (int k = 0; k < QN_COLOR_ITEM_COUNT; k++) {
            if (strcmp(ColorItemTable[k + 1].name, c.item) == 0)
                item = k;
        }
        ASSERT_GE(item, 0) << c.item;
        EXPECT_EQ(GetColorSlotIndex(item, 0), (int)COLORRUN_TEXT(c.word)) << c.item;
        EXPECT_EQ(GetColorSlotIndex(item, 1), (int)COLORRUN_BACK(c.word)) << c.item;
        EXPECT_EQ(ColorItemTable[item + 1].flags, QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK) << c.item;
    }
    EXPECT_STREQ(ColorItemTable[0].name, "未定義");
    EXPECT_EQ(ColorItemTable[1].flags, QN_COLOR_ITEM_BACK) << "ウィンドウ背景";
    EXPECT_EQ(GetColorSlotIndex(0, 1), 1);
    EXPECT_EQ(ColorItemTable[16].flags, QN_COLOR_ITEM_TEXT) << "編集行の下線";
    EXPECT_EQ(GetColorSlotIndex(15, 0), 32);
    EXPECT_EQ(GetColorSlotIndex(QN_COLOR_ITEM_COUNT, 0), -1);
}

// ---- The start state of any line ----

// The state of every line by scanning the whole document from line 1.
std::vector<WORD> FullScanStates(void)
{
    std::vector<WORD> states(AppData.lineCount + 2, 0);
    SurroundSymbol.state = 0;
    for (DWORD line = 1; line <= AppData.lineCount; line++) {
        states[line] = SurroundSymbol.state;
        std::string text = LineText(line);
        UpdateSurroundState((const BYTE *)text.data(), (int)text.size());
    }
    return states;
}

// A block comment from line 40 to line 43 colours the lines between as
// comment, also when the start state comes through a checkpoint.
TEST_F(Colour, ACommentOverSeveralLinesHoldsWhereverPaintingStarts)
{
    std::vector<std::string> lines(200, "int x;\r\n");
    lines[39] = "a /* open\r\n";
    lines[42] = "close */ int\r\n";
    OpenEditDocument(lines);
    MakeColourPage(kCPage);
    for (DWORD top : {41u, 42u, 43u, 44u}) {
        SettingData.paneView[0].topLine = (int)top;
        EXPECT_GE(UpdateSurroundCheckPointPane(0), -1);
        SetSurroundStateOfLineNo(top);
        EXPECT_EQ(SurroundSymbol.state, top <= 43 ? 1 : 0) << top;
    }
    SetSurroundStateOfLineNo(41);
    std::string middle = LineText(41);
    EXPECT_EQ(ColourRow(middle, SurroundSymbol.state), "0:3187");
}

// Checkpoints: the pane's lies on a multiple of the wheel step before the
// top line (one line when the step is 0 or a page), the bracket one on a
// multiple of 33; an edit drops those at and below it; a write-back moves
// their record with the line.
TEST_F(Colour, CheckpointsFollowTheWheelStepAndEdits)
{
    std::vector<std::string> lines(500, "x\r\n");
    OpenEditDocument(lines);
    MakeColourPage(kCPage);
    UINT saved = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    const struct {
        UINT step;
        DWORD top, line;
    } cases[] = {{3, 101, 99}, {3, 2, 1}, {0, 101, 100}, {WHEEL_PAGESCROLL, 101, 100}, {7, 100, 98}};
    for (const auto &c : cases) {
        SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, c.step, NULL, 0);
        SettingData.paneView[0].topLine = (int)c.top;
        UpdateSurroundCheckPointPane(0);
        EXPECT_EQ(SurroundSymbol.checkPoint[0].line, c.line) << c.step << " " << c.top;
        EXPECT_EQ(SurroundSymbol.checkPoint[0].cacheOffset, LineOffset(c.line));
    }
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, saved, NULL, 0);
    UpdateSurroundCheckPoint33(70);
    EXPECT_EQ(SurroundSymbol.checkPoint33.line, 66u);
    UpdateSurroundCheckPoint33(20);
    EXPECT_EQ(SurroundSymbol.checkPoint33.line, 1u);
    EXPECT_EQ(UpdateSurroundCheckPoint33(600), 0) << "beyond the text";
    EXPECT_EQ(SurroundSymbol.checkPoint33.line, 0u);

    UpdateSurroundCheckPoint33(300);
    LINEDATA_STRC *node = LoadLineNode(297);
    SetNodeText(node, "a line longer than its record\r\n");
    ASSERT_EQ(OverWriteOneLineToTmpCache(node), 1);
    EXPECT_EQ(SurroundSymbol.checkPoint33.cacheOffset, LineOffset(297)) << "the line's new record";
    UpdateSurroundCheckPoint33(297 + 33);
    EXPECT_EQ(SurroundSymbol.checkPoint33.cacheOffset, LineOffset(330));
    ClampSurroundCheckPoints(331);
    EXPECT_EQ(SurroundSymbol.checkPoint33.line, 330u);
    ClampSurroundCheckPoints(330);
    EXPECT_EQ(SurroundSymbol.checkPoint33.line, 0u);

    UpdateSurroundCheckPoint33(99);
    DeleteLine(50);
    EXPECT_EQ(SurroundSymbol.checkPoint33.line, 0u) << "a deleted line above drops it";
    UpdateSurroundCheckPoint33(99);
    ASSERT_NE(InsertLine(150, "z\r\n"), 0u);
    EXPECT_EQ(SurroundSymbol.checkPoint33.line, 99u) << "a line inserted below keeps it";
}

// A generated C-like document of 100,000 lines takes random edits through
// the editing engine: text typed (comment and string symbols among it),
// characters and line breaks deleted, lines split. Each round first moves
// the pane's and the bracket checkpoint as a paint and a bracket search
// would, then edits around and above them. Every start state found through
// the index and a checkpoint equals the state a scan from line 1 gives.
TEST_F(Colour, StartStatesThroughCheckpointsEqualAFullScanAfterEdits)
{
    const char *kinds[] = {"int a = 1; /* note\r\n", " * more\r\n", " */ x = \"s\";\r\n", "// line\r\n",
                           "char *p = \"/*\"; q++;\r\n", "return '\\'';\r\n", "\r\n", "y = a * b / c;\r\n"};
    DWORD seed = 16;
    auto next = [&seed](DWORD n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // comments open and close on few lines, so that a changed state runs on far
    const int mix[16] = {0, 2, 1, 1, 1, 3, 4, 5, 6, 7, 7, 7, 1, 6, 7, 3};
    std::vector<std::string> lines;
    for (int i = 0; i < 100000; i++)
        lines.push_back(kinds[mix[next(16)]]);
    lines.back() = "end";
    OpenEditDocument(lines);
    MakeColourPage(kCPage);
    const char *typed[] = {"/*", "*/", "\"", "'", "x", "//", "\\", "\r\n"};
    int carried = 0;
    for (int round = 0; round < 40; round++) {
        SettingData.paneView[0].topLine = (int)(1 + next(AppData.lineCount));
        UpdateSurroundCheckPointPane(0);
        UpdateSurroundCheckPoint33(1 + next(AppData.lineCount));
        DWORD at[2] = {SurroundSymbol.checkPoint[0].line, SurroundSymbol.checkPoint33.line};
        for (int edit = 0; edit < 6; edit++) {
            DWORD base = at[edit & 1], reach = round % 2 ? 3 : 120;
            DWORD line = base > reach ? base - 1 - next(reach) : 1;
            ASSERT_EQ(MoveCaretToPos(NULL, 1 + (int)next(12), (int)line, 0), 1);
            // odd rounds change lines right above the checkpoints in place only, so
            // nothing but a changed end state tells them that they went stale
            switch (round % 2 ? 0 : next(4)) {
            case 0: TypeText(typed[next(round % 2 ? 7 : 8)]); break;
            case 1: DeleteCaretChar(NULL, 1, 0); break;
            case 2: DeleteBackChar(NULL, 0); break;
            default: TypeText("\r\n"); break;
            }
        }
        std::vector<WORD> full = FullScanStates();
        for (DWORD base : at) {
            for (DWORD line = base > 3 ? base - 3 : 1; line <= base + 60 && line <= AppData.lineCount; line += 3) {
                SetSurroundStateOfLineNo(line);
                ASSERT_EQ(SurroundSymbol.state, full[line]) << "pane checkpoint, round " << round << " line " << line;
                SetSurroundStateOfLineNo33(line);
                ASSERT_EQ(SurroundSymbol.state, full[line]) << "33-line checkpoint, round " << round << " line " << line;
                carried += full[line] != 0;
            }
        }
        for (DWORD i = 0; i < TmpOffsetMng.count; i += 97)
            ASSERT_EQ(GetTmpOffsetSurround(&TmpOffsetMng.array[i]), full[TmpOffsetMng.array[i].lineNo]) << i;
    }
    EXPECT_GT(carried, 200) << "the probes meet lines inside comments";
    EXPECT_STORE_SOUND();
}

}  // namespace
