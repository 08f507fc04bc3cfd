// Find next and previous through the search commands in a real document of
// 1,600,000 lines, read from a file the way the open command reads it:
// every mode finds the one match on the last line from line 1 (and the one
// on line 1 from the end), range mode stops at a range-set line half-way,
// and the not-found messages come when nothing is left.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include "tmpcache_fixture.h"
#include "pane_fixture.h"
#include "search.h"
#include "select.h"
#include "settings.h"
#include "undo.h"

namespace {

const DWORD kLines = QN_MAX_LINE_COUNT;

class BigDocument : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        path_ = std::string(temp) + "qn_search_big_" + std::to_string(GetCurrentProcessId()) + ".txt";
        FILE *f = fopen(path_.c_str(), "wb");
        ASSERT_TRUE(f != NULL);
        // a first and a last line of their own, every other line alike but for its number
        fputs("FIRST_line 先頭\r\n", f);
        char line[64];
        for (DWORD i = 2; i < kLines; i++) {
            int n = _snprintf(line, sizeof(line), "%07lu 漢字かなカナ text_body\r\n", (unsigned long)i);
            fwrite(line, 1, (size_t)n, f);
        }
        fputs("tail ZEBRA_end がぎぐ", f);
        fclose(f);
        OpenLineStore(QN_DEFAULT_PAGE_SIZE, 0);
        ASSERT_EQ(CreateUndoBuffer(), 1);
        ASSERT_EQ(CreateFileWorkArea(), 1);
        SetBuiltInCharFlagTable();
        SetDefaultDelimiterCharClass();
        MemData.openCharCode = QN_CODE_SJIS;
        DWORD size = 0;
        int readOnly = 0;
        ASSERT_EQ(OpenEditFileForRead(path_.c_str(), &size, &readOnly), 1);
        ASSERT_EQ(ReadEditFileToStore(size, readOnly, 0), 1);
        ASSERT_EQ(AppData.lineCount, kLines);
        // the commands' caret guard wants real panes
        ASSERT_NE(OpenTestPanes(800, 600), (HWND)NULL);
    }
    static void TearDownTestSuite()
    {
        CloseTestPanes();
        DestroyUndoBuffer();
        CloseLineStore();
        DeleteFileA(path_.c_str());
    }
    void SetUp() override
    {
        memset(&SearchStr, 0, sizeof(SearchStr));
        ResetTestHooks();
    }
    void Search(const char *text, int option, int line, int column)
    {
        SetReplaceRecStr(SearchStr.schHistory, text, (int)strlen(text), option);
        CancelSelectDeferred(0);
        ASSERT_EQ(MoveCaretToPos(NULL, column, line, 0), 1);
    }
    std::string Selected()
    {
        const SELECTDATA &s = DrawColor.select;
        if (!(s.flags & SELECT_ACTIVE))
            return "<none>";
        return std::to_string(s.startLine) + ":" + std::to_string(s.startCol) + "-" + std::to_string(s.endLine) + ":" +
               std::to_string(s.endCol);
    }
    static std::string path_;
};
std::string BigDocument::path_;

TEST_F(BigDocument, FindsTheLastLineFromTheFirstInEveryMode)
{
    const std::string last = std::to_string(kLines);
    struct Case { const char *text; int option; std::string selected; } cases[] = {
        {"ZEBRA_end", SCHOPT_DIST, last + ":5-" + last + ":13"},
        {"zebra_END", 0, last + ":5-" + last + ":13"},
        {"ｶﾞｷﾞｸﾞ", SCHOPT_AIMAI, last + ":15-" + last + ":20"},
        {"ZEB*end", SCHOPT_WILDCARD | SCHOPT_DIST, last + ":5-" + last + ":13"},
        {"Z?B?A", SCHOPT_WILDCARD | SCHOPT_DIST | SCHOPT_SHORTEST, last + ":5-" + last + ":9"},
        {"ZEB[A-Z]+_e.d", SCHOPT_REGEXP | SCHOPT_DIST, last + ":5-" + last + ":13"},
        {"body\\ntail", SCHOPT_REGEXP, std::to_string(kLines - 1) + ":26-" + last + ":3"},
    };
    for (const Case &c : cases) {
        Search(c.text, c.option, 1, 1);
        CmdSchDown();
        EXPECT_EQ(Selected(), c.selected) << c.text;
        EXPECT_EQ(g_paneCaret[0].line, (int)DrawColor.select.startLine) << c.text;
    }
}

TEST_F(BigDocument, FindsTheFirstLineFromTheLast)
{
    struct Case { const char *text; int option; } cases[] = {
        {"FIRST_line", SCHOPT_DIST},
        {"first_LINE", 0},
        {"F*ine", SCHOPT_WILDCARD | SCHOPT_DIST},
    };
    for (const Case &c : cases) {
        Search(c.text, c.option, (int)kLines, 24);
        CmdSchUp();
        EXPECT_EQ(Selected(), "1:0-1:9") << c.text;
        EXPECT_EQ(g_paneCaret[0].line, 1) << c.text;
        EXPECT_EQ(g_paneCaret[0].column, 11) << c.text;
    }
}

TEST_F(BigDocument, RangeModeAndNotFound)
{
    ASSERT_EQ(SetAreaSelTmpOffset(kLines / 2, 1), 1);
    SearchStr.schMode = 1;
    const char *notFound = "検索文字列が見つかりませんでした。";
    struct Case { const char *text; int option; const char *message; } cases[] = {
        {"ZEBRA_end", SCHOPT_DIST, notFound},
        {"ZEB*", SCHOPT_WILDCARD | SCHOPT_DIST, notFound},
        {"ZEBRA", SCHOPT_REGEXP, "マッチする文字列は見つかりませんでした。"},
    };
    for (const Case &c : cases) {
        Search(c.text, c.option, 1, 1);
        int beeps = g_testHooks.beepCount;
        CmdSchDown();
        EXPECT_EQ(Selected(), "<none>") << c.text;
        EXPECT_STREQ(g_testHooks.lastStatus, c.message) << c.text;
        EXPECT_EQ(g_testHooks.beepCount, beeps + 1) << c.text;
    }
    // from beyond the range-set line the rest of the file is the range
    Search("ZEBRA_end", SCHOPT_DIST, (int)(kLines / 2), 1);
    CmdSchDown();
    EXPECT_EQ(Selected(), std::to_string(kLines) + ":5-" + std::to_string(kLines) + ":13");
    SearchStr.schMode = 0;
    Search("nowhere", SCHOPT_DIST, 1, 1);
    CmdSchDown();
    EXPECT_STREQ(g_testHooks.lastStatus, notFound);
    Search("ZEBRA", SCHOPT_REGEXP, 1, 1);
    CmdSchUp();
    EXPECT_STREQ(g_testHooks.lastStatus, "正規表現検索は上方向検索できません。");
    EXPECT_EQ(Selected(), "<none>");
}

}  // namespace
