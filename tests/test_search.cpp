// The search engine on real line stores: the plain searches and their
// Shift-JIS boundaries, the wildcard compiler and matcher, word edges, the
// whole fuzzy table, the histories, regular expressions over the cache,
// replacement templates, and find next and previous through the search
// commands with their messages.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "edit_fixture.h"
#include "pane_fixture.h"
#include "search.h"
#include "settings.h"
#include "select.h"

namespace {

// Takes ints rather than chars so that values from 0x80 up can stand in a braced list without a
// narrowing error. Each one is cut to a byte, and a zero byte is kept because the string counts
// its length.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += (char)c;
    return s;
}

// ---- Plain searches ----

TEST(PlainSearch, FindsOnlyWholeCharacters)
{
    // 0x5C and 0x5B are second bytes of ソ, 表, 能 and ゼ: never a match there
    const std::string traps = "ソ表能ゼソ";
    // The expected numbers are byte offsets, with -1 for no hit. The five characters of traps fill
    // bytes 0 to 9, so a real backslash added behind them is at 10. In "a[b]ソ[" the first bracket
    // is at 1 and ソ takes bytes 4 and 5, which puts the last bracket at 6.
    struct Case { std::string text, pattern; int forward, backward; } cases[] = {
        {traps, "\\", -1, -1},
        {traps, "[", -1, -1},
        {traps + "\\", "\\", 10, 10},
        {"a[b]ソ[", "[", 1, 6},
        {"abcabc", "bc", 1, 4},
        {"ソ\\ソ\\", "\\", 2, 5},
        {"xxx", "xxxx", -1, -1},
    };
    for (const Case &c : cases) {
        const char *f = BmStrSearch(c.pattern.data(), (int)c.pattern.size(), 0, c.text.data(), (int)c.text.size(), 0);
        // The backward search takes the index of the last byte it may use, not a length, hence
        // size - 1 for the whole text.
        const char *b = BmStrBackSearch(c.pattern.data(), (int)c.pattern.size(), (int)c.text.size() - 1, c.text.data(),
                                        (int)c.text.size(), 0);
        EXPECT_EQ(f ? (int)(f - c.text.data()) : -1, c.forward) << c.text << " / " << c.pattern;
        EXPECT_EQ(b ? (int)(b - c.text.data()) : -1, c.backward) << c.text << " / " << c.pattern;
    }
}

// "ab" stands at 0, 3 and 6. A forward search from 1 passes the first one and gives 3, and from 7
// only one byte is left, so there is no hit. Backward, limit 7 admits the one at 6 because its
// last byte is 7. Limit 6 cuts that one off and gives 3.
TEST(PlainSearch, HonoursStartAndLimit)
{
    const std::string t = "ab ab ab";
    auto fwd = [&](int from, int cont) {
        const char *p = BmStrSearch("ab", 2, from, t.data(), (int)t.size(), cont);
        return p ? (int)(p - t.data()) : -1;
    };
    auto back = [&](int limit) {
        const char *p = BmStrBackSearch("ab", 2, limit, t.data(), (int)t.size(), 0);
        return p ? (int)(p - t.data()) : -1;
    };
    EXPECT_EQ(fwd(0, 0), 0);
    EXPECT_EQ(fwd(1, 1), 3);
    EXPECT_EQ(fwd(7, 1), -1);
    EXPECT_EQ(back(7), 6);
    EXPECT_EQ(back(6), 3) << "an occurrence must end at or before the limit";
    EXPECT_EQ(back(0), -1);
    // Limit 5 is the space behind the second "ab", so the occurrence over bytes 3 and 4 is the
    // last whole one. The simple search must read the limit the same way as the Boyer-Moore one.
    const char *s = SimpleStrBackSearch("ab", 2, 5, t.data(), (int)t.size());
    EXPECT_EQ(s - t.data(), 3);
}

TEST(PlainSearch, ReversesByCharacters)
{
    // Two of the four characters take two bytes. Reversing the six bytes one by one would swap
    // lead and second bytes, so each pair has to keep its inner order. Upward wildcard searches
    // rely on patterns turned round this way.
    std::string t = "aソbカ";
    SwapMultiStr(&t[0], (int)t.size());
    EXPECT_EQ(t, "カbソa");
}

// ---- Wildcards ----

struct Compiled {
    // Owned by this struct and freed by its destructor, so pass a Compiled by reference: a copy
    // would free the same block twice. NULL after Compile means the pattern holds no live
    // wildcard.
    HGLOBAL block = NULL;
    char text[QN_SCH_RUNSTR_SIZE] = {};
    short length = 0;
    ~Compiled() { if (block) GlobalFree(block); }
    const WILDSTR_STRC *pieces() { return (const WILDSTR_STRC *)GlobalLock(block); }
};

// Adds the wildcard option itself, so callers pass just the other options. Text and length go in
// as the raw pattern and come back as the prepared one, which may hold NUL bytes; read them
// together and not as a C string. The pattern must fit the buffer, since the copy is not checked,
// and each call needs a fresh Compiled.
void Compile(Compiled &c, const std::string &pattern, int option, int reversed = 0)
{
    memcpy(c.text, pattern.data(), pattern.size());
    c.length = (short)pattern.size();
    PrepareSchPattern(c.text, &c.length, option | SCHOPT_WILDCARD, &c.block, reversed);
}

class Wildcards : public ::testing::Test {
protected:
    // The engine keeps its character tables and records in globals. Setting them anew before each
    // test keeps the word-edge and case results independent of the tests that ran earlier.
    void SetUp() override
    {
        ResetEngineRecords();
        SetBuiltInCharFlagTable();
        SetSchDelimiterCharClass(NULL);
    }
};

TEST_F(Wildcards, CompileIntoPieces)
{
    // A piece holds its byte length in the low bits, 0 for a '?', and 0x8000 is added when a star
    // follows it. A leading star becomes an empty piece, 0x8000. The text is the pieces joined by
    // NUL: "ab?d" gives lengths 2, 0, 1 and "ab", "", "d", which is ab, two NULs and d. "?*x" is
    // stored with the star ahead of the '?'. With the shortest match a trailing star is dropped,
    // so "ab*c*" ends in a plain 1.
    struct Case { std::string pattern; int shortest, reversed; std::vector<int> pieces; std::string text; } cases[] = {
        {"*", 0, 0, {0x8000}, "*"},
        {"a*c", 0, 0, {0x8001, 1}, std::string("a\0c", 3)},
        {"ab?d", 0, 0, {2, 0, 1}, std::string("ab\0\0d", 5)},
        {"?*x", 0, 0, {0x8000, 0, 1}, std::string("\0\0x", 3)},
        {"*ab*", 0, 0, {0x8000, 0x8002}, std::string("\0ab", 3)},
        {"ab*c*", 1, 0, {0x8002, 1}, std::string("ab\0c", 4)},
        {"c**\\a", 0, 1, {0x8001, 2}, std::string("c\0*a", 4)},  // "a\**c" reversed
        {"a\\*b*", 0, 0, {0x8003}, "a*b"},
    };
    for (const Case &c : cases) {
        char text[QN_SCH_RUNSTR_SIZE] = {};
        memcpy(text, c.pattern.data(), c.pattern.size());
        int length = (int)c.pattern.size();
        HGLOBAL block = CreateWildcardString(text, &length, c.shortest, c.reversed);
        ASSERT_NE(block, (HGLOBAL)NULL) << c.pattern;
        const WILDSTR_STRC *w = (const WILDSTR_STRC *)GlobalLock(block);
        EXPECT_EQ(std::vector<int>(w->piece, w->piece + w->count), c.pieces) << c.pattern;
        // Compared by length, because the NULs between the pieces would end a C string comparison
        // after the first piece.
        EXPECT_EQ(std::string(text, length), c.text) << c.pattern;
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

TEST_F(Wildcards, RefusedPatternsAreSearchedPlainly)
{
    // None of these has a wildcard that counts: one has none at all, one ends in a lone backslash,
    // and in two the mark is escaped. NULL is then a normal answer and tells the caller to search
    // for plain text.
    for (const char *p : {"abc", "ab\\", "a\\*b", "a\\?"}) {
        char text[QN_SCH_RUNSTR_SIZE] = {};
        lstrcpynA(text, p, sizeof(text));
        int length = (int)strlen(p);
        EXPECT_EQ(CreateWildcardString(text, &length, 0, 0), (HGLOBAL)NULL) << p;
        EXPECT_STREQ(text, p) << "a refused pattern is left as it was";
    }
    Compiled c;
    // CreateWildcardString leaves a refused pattern with its backslashes, while the full
    // preparation also takes them out. The plain search therefore looks for the three bytes a*b
    // and not for a backslash.
    Compile(c, "a\\*b", SCHOPT_DIST);
    EXPECT_EQ(c.block, (HGLOBAL)NULL);
    EXPECT_EQ(std::string(c.text, c.length), "a*b");
    // the escape scan steps over ソ, whose second byte is 0x5C
    std::string t = "ソ\\*ソ";
    // The length is passed in and out: six bytes become five once the backslash is gone. The
    // string object keeps its old size, so only the first n bytes count below.
    int n = (int)t.size();
    DeleteEscapeChar(&t[0], &n);
    EXPECT_EQ(t.substr(0, n), "ソ*ソ");
}

TEST_F(Wildcards, EscapesFullWidthMarksOnlyForWildcards)
{
    // Fuzzy normalisation folds ＊, ？ and ￥ to their one-byte forms, which would then act as
    // wildcard syntax, so each gets a backslash first. The result counts the added bytes, and -1
    // means the option is not a wildcard search and nothing was done. In "\＊￥" the star is already
    // escaped, so only ￥ gains one. In a reversed pattern the backslash goes behind its character.
    struct Case { std::string text; int option, reversed, added; std::string out; } cases[] = {
        {"a＊b？", SCHOPT_WILDCARD, 0, 2, "a\\＊b\\？"},
        {"a＊b？", SCHOPT_AIMAI, 0, -1, "a＊b？"},
        {"\\＊￥", SCHOPT_WILDCARD, 0, 1, "\\＊\\￥"},
        {"＊a", SCHOPT_WILDCARD, 1, 1, "＊\\a"},
        {"ソ＊", SCHOPT_WILDCARD, 0, 1, "ソ\\＊"},
    };
    for (const Case &c : cases) {
        char text[QN_SCH_RUNSTR_SIZE] = {};
        memcpy(text, c.text.data(), c.text.size());
        int length = (int)c.text.size();
        EXPECT_EQ(CnvWildProblemChar(text, &length, sizeof(text), c.option, c.reversed), c.added) << c.text;
        EXPECT_EQ(std::string(text, length), c.out) << c.text;
    }
    // fuzzy wildcard: the full-width star stays a literal star
    Compiled c;
    // Column and length tell the two readings apart. A literal star followed by a live one matches
    // "*yz" at 1 with length 3; if the full-width star had become a wildcard, the match would
    // start at 0 and cover all four bytes.
    Compile(c, "＊*", SCHOPT_AIMAI | SCHOPT_DIST);
    ASSERT_NE(c.block, (HGLOBAL)NULL);
    int col = 0, len = 0;
    EXPECT_EQ(WildStrMatch(c.text, c.pieces(), (const BYTE *)"x*yz", 4, 0, SCHOPT_AIMAI | SCHOPT_DIST | SCHOPT_WILDCARD,
                           &col, &len), 1);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(len, 3);
}

TEST_F(Wildcards, MatchLongestAndShortest)
{
    // Without D the case of letters is ignored, which is why "AB*" finds "aB" in one row and
    // nothing in the next. Without S every star reaches as far as the rest of the pattern allows.
    const int D = SCHOPT_DIST, S = SCHOPT_SHORTEST, L = SCHOPT_LEFTWORD, R = SCHOPT_RIGHTWORD, F = SCHOPT_AIMAI;
    // In "xa1b2b3c4c" the pattern a*b*c starts at 1. The longest match ends at the last c, byte 9,
    // length 9; the shortest ends at byte 7, length 7. A trailing star stops before the line
    // break, so "*" from 2 in "abcd" covers two bytes. With R, "b*r" first reaches the r in
    // "barx", fails the word edge there and falls back to "bar". A leading star is tried from the
    // start position alone, so "*r" from 4 finds nothing.
    struct Case { std::string pattern, line; int start, option, found, col, len; } cases[] = {
        {"ab*", "xxabyy\r\n", 0, D, 1, 2, 4},
        {"a*c", "abcabc", 0, D, 1, 0, 6},
        {"a*c", "abcabc", 0, D | S, 1, 0, 3},
        {"a*bc", "abxbcbd", 0, D, 1, 0, 5},
        {"a*bc", "abxbcbd", 0, D | S, 1, 0, 5},
        {"a?c", "xabcx", 0, D, 1, 1, 3},
        {"a?c", "aソc", 0, D, 1, 0, 4},
        {"*c", "abcd", 1, D, 1, 1, 2},
        {"*", "abcd\r\n", 2, D, 1, 2, 2},
        {"a*b*c", "xa1b2b3c4c", 0, D, 1, 1, 9},
        {"a*b*c", "xa1b2b3c4c", 0, D | S, 1, 1, 7},
        {"AB*", "xaBy", 0, 0, 1, 1, 3},
        {"AB*", "xaBy", 0, D, 0, 0, 0},
        {"ab*", "xxab", 4, D, 0, 0, 0},
        {"?", "", 0, D, 0, 0, 0},
        {"ガ?", "xがき", 0, D | F, 1, 1, 4},
        {"ｶﾞ*ｷ", "ガーキ", 0, D | F, 1, 0, 6},
        {"foo*", "barfoo foox", 0, D | L, 1, 7, 4},
        {"b?r", "barx bar", 0, D | R, 1, 5, 3},
        {"*r", "bar barx", 4, D | R | L, 0, 0, 0},
        {"b*r", "bar barx", 0, D | R, 1, 0, 3},
        {"a*a*a*a*b", std::string(15000, 'a'), 0, D, 0, 0, 0},
        {"a*a*a*a*b", std::string(15000, 'a'), 0, D | S, 0, 0, 0},
    };
    // The rows with 15,000 letters hold no b at all. Trying every placement of four a's would take
    // on the order of 15,000 to the fourth power steps, so the loop ends in reasonable time only
    // if the matcher gives up early.
    for (const Case &c : cases) {
        Compiled k;
        Compile(k, c.pattern, c.option);
        ASSERT_NE(k.block, (HGLOBAL)NULL) << c.pattern;
        int col = -1, len = -1;
        int found = WildStrMatch(k.text, k.pieces(), (const BYTE *)c.line.data(), (int)c.line.size(), c.start,
                                 c.option | SCHOPT_WILDCARD, &col, &len);
        EXPECT_EQ(found, c.found) << c.pattern << " in " << c.line.substr(0, 40);
        // On a miss the column and length in the table are mere fillers, so they are compared only
        // when a hit was both expected and found.
        if (found && c.found) {
            EXPECT_EQ(col, c.col) << c.pattern << " in " << c.line;
            EXPECT_EQ(len, c.len) << c.pattern << " in " << c.line;
        }
    }
}

// ---- Word edges ----

TEST_F(Wildcards, WordEdgesFollowTheCharacterKinds)
{
    const int L = SCHOPT_LEFTWORD, R = SCHOPT_RIGHTWORD;
    // Position and length are in bytes, so the foo in "あfoo" starts at 2. An edge lies where the
    // kind of character changes: katakana before hiragana is one, hiragana before hiragana is not.
    // The prolonged mark, full or half width, carries a katakana run on, so a match that stops
    // before it fails on the right. Half-width and full-width katakana count as one run, and a
    // line break, a full stop or a full-width space ends any word.
    struct Case { std::string line; int at, length, option, pass; } cases[] = {
        {"barfoo", 3, 3, L, 0},
        {"bar foo", 4, 3, L, 1},
        {"あfoo", 2, 3, L, 1},
        {"あいう", 2, 2, L, 0},
        {"アいう", 2, 2, L, 1},
        {"１２３", 2, 2, L, 0},
        {"abcd", 0, 3, R, 0},
        {"abcあ", 0, 3, R, 1},
        {"abc\r\n", 0, 3, R, 1},
        {"abc.", 0, 3, R, 1},
        {"カタカナー", 0, 8, R, 0},
        {"カタカナｰx", 0, 8, R, 0},
        {"カタカナ漢", 0, 8, R, 1},
        {"漢字漢字", 0, 4, R, 0},
        {"ａｂｃ", 0, 4, R, 0},
        {"ｶﾀｶﾅｰ", 0, 4, R, 0},
        {"ｶﾀｶﾅー", 0, 4, R, 0},
        {"ｶﾀｶﾅabc", 0, 4, R, 1},
        {"x漢", 0, 1, R, 1},
        {"漢x", 0, 2, R, 1},
        {"漢　字", 0, 2, R, 1},
    };
    for (const Case &c : cases) {
        const BYTE *line = (const BYTE *)c.line.data();
        EXPECT_EQ(CheckWordEdge(line, (int)c.line.size(), line + c.at, c.length, c.option), c.pass)
            << c.line << " at " << c.at;
    }
    EXPECT_EQ(GetDbCharKind((const BYTE *)"\r\n"), 0);
    EXPECT_EQ(GetSbCharKind((const BYTE *)"`"), 9);
    EXPECT_EQ(GetSbCharKind((const BYTE *)"\xA5"), 0) << "･ is no kana of a word";
}

// ---- Fuzzy normalisation ----

std::string Fuzzy(const std::string &text, std::string *map = NULL, int *result = NULL)
{
    // Both buffers are zeroed and must stay larger than the text. The zeros end the map, whose
    // entries are never 0, so it can be handed out as a C string.
    char buf[512] = {};
    BYTE m[512] = {};
    memcpy(buf, text.data(), text.size());
    int r = CnvFuzzyStr(buf, (int)text.size(), m);
    if (map)
        *map = (const char *)m;
    if (result)
        *result = r;
    // The conversion works in place and returns the number of bytes saved: 0 when something
    // changed but the length did not, -1 when nothing was convertible. Only a positive result
    // shortens the text.
    return std::string(buf, text.size() - (r > 0 ? r : 0));
}

TEST(FuzzyTable, NormalisesEveryConvertibleCharacter)
{
    // Digits and letters follow one another in the second byte, so a loop covers each run. Only
    // the width is folded: a full-width capital stays a capital, and ignoring case is left to the
    // search.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(Fuzzy(Bytes({0x82, 0x4F + i})), std::string(1, (char)('0' + i)));
    for (int i = 0; i < 26; i++) {
        EXPECT_EQ(Fuzzy(Bytes({0x82, 0x60 + i})), std::string(1, (char)('A' + i)));
        EXPECT_EQ(Fuzzy(Bytes({0x82, 0x81 + i})), std::string(1, (char)('a' + i)));
    }
    // Pairs of a two-byte code and the single byte it must become. The mapping is not one to one:
    // 0x8167 and 0x8168 both give 0x22, and 0x814B and 0x818B both give 0xDF. The folded text
    // alone therefore cannot lead back to the stored one, which is why a map is kept beside it.
    const int symbols[][2] = {
        {0x8140, 0x20}, {0x8141, 0xA4}, {0x8142, 0xA1}, {0x8143, 0x2C}, {0x8144, 0x2E}, {0x8145, 0xA5},
        {0x8146, 0x3A}, {0x8147, 0x3B}, {0x8148, 0x3F}, {0x8149, 0x21}, {0x814A, 0xDE}, {0x814B, 0xDF},
        {0x814F, 0x5E}, {0x8151, 0x5F}, {0x815B, 0xB0}, {0x815E, 0x2F}, {0x8160, 0x7E}, {0x8162, 0x7C},
        {0x8165, 0x60}, {0x8166, 0x27}, {0x8167, 0x22}, {0x8168, 0x22}, {0x8169, 0x28}, {0x816A, 0x29},
        {0x816D, 0x5B}, {0x816E, 0x5D}, {0x816F, 0x7B}, {0x8170, 0x7D}, {0x8175, 0xA2}, {0x8176, 0xA3},
        {0x817B, 0x2B}, {0x817C, 0x2D}, {0x8181, 0x3D}, {0x8183, 0x3C}, {0x8184, 0x3E}, {0x818B, 0xDF},
        {0x818F, 0x5C}, {0x8190, 0x24}, {0x8193, 0x25}, {0x8194, 0x23}, {0x8195, 0x26}, {0x8196, 0x2A},
        {0x8197, 0x40},
    };
    for (const auto &s : symbols)
        EXPECT_EQ(Fuzzy(Bytes({s[0] >> 8, s[0] & 0xFF})), Bytes({s[1]})) << std::hex << s[0];
    // Both kana runs must fold to this one string, which makes hiragana and katakana equal in a
    // fuzzy search. Voiced letters become a letter and a mark, two bytes. ヮ and ワ both read ﾜ, and
    // ヰ and ヱ read ｲ and ｴ. The katakana run has three more letters at its end, so its expected
    // text is longer by ｳﾞｶｹ.
    const std::string half = "ｧｱｨｲｩｳｪｴｫｵｶｶﾞｷｷﾞｸｸﾞｹｹﾞｺｺﾞｻｻﾞｼｼﾞｽｽﾞｾｾﾞｿｿﾞﾀﾀﾞﾁﾁﾞｯﾂﾂﾞﾃﾃﾞﾄﾄﾞﾅﾆﾇﾈﾉﾊﾊﾞﾊﾟﾋﾋﾞﾋﾟﾌﾌﾞﾌﾟ"
                             "ﾍﾍﾞﾍﾟﾎﾎﾞﾎﾟﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜﾜｲｴｦﾝ";
    EXPECT_EQ(Fuzzy("ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノハバパヒビピフブプ"
                    "ヘベペホボポマミムメモャヤュユョヨラリルレロヮワヰヱヲンヴヵヶ"),
              half + "ｳﾞｶｹ");
    EXPECT_EQ(Fuzzy("ぁあぃいぅうぇえぉおかがきぎくぐけげこごさざしじすずせぜそぞただちぢっつづてでとどなにぬねのはばぱひびぴふぶぷ"
                    "へべぺほぼぽまみむめもゃやゅゆょよらりるれろゎわゐゑをん"),
              half);
}

TEST(FuzzyTable, MapsBackToTheStoredText)
{
    std::string map;
    int r = 0;
    EXPECT_EQ(Fuzzy("ガa漢", &map, &r), "ｶﾞa漢");
    EXPECT_EQ(r, 0) << "the voiced letter keeps two bytes";
    // One entry stands for each character of the folded text: the high half is the bytes it takes
    // in the stored text, the low half its bytes here. ガ gives 0x21 for ｶ, two stored bytes and
    // one folded, and 0x01 for the mark, which adds no stored byte. The untouched 漢 is 0x22.
    EXPECT_EQ(map, Bytes({0x21, 0x01, 0x11, 0x22}));
    EXPECT_EQ(Fuzzy("漢字abc", &map, &r), "漢字abc");
    EXPECT_EQ(r, -1);
    EXPECT_EQ(map, Bytes({0x22, 0x22, 0x11, 0x11, 0x11})) << "nothing convertible: an identity map";
    // がガｶﾞ all read ｶﾞ; a match on the full-width GA is two stored bytes
    EXPECT_EQ(Fuzzy("が"), Fuzzy("ガ"));
    EXPECT_EQ(Fuzzy("ｶﾞ"), Fuzzy("ガ"));
    // Five stored bytes fold to the four of "xｶﾞA", with the map 0x11, 0x21, 0x01, 0x21. A hit at
    // folded byte 1 with length 2 is stored byte 1 with length 2, while the hit of length 3 takes
    // in Ａ as well and grows to 4. A hit that begins or ends between ｶ and its mark has no stored
    // counterpart and is refused.
    Fuzzy("xガＡ", &map, &r);
    const BYTE *m = (const BYTE *)map.c_str();
    int col = -1, end = -1;
    EXPECT_EQ(GetSchStrSize(m, "xｶﾞA", 4, 1, 2, &col, &end), 2);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(GetSchStrSize(m, "xｶﾞA", 4, 2, 1, &col, NULL), -1) << "the voiced mark alone is inside ガ";
    EXPECT_EQ(GetSchStrSize(m, "xｶﾞA", 4, 1, 1, &col, NULL), -1) << "ｶ without its mark ends inside ガ";
    EXPECT_EQ(GetSchStrSize(m, "xｶﾞA", 4, 1, 3, &col, &end), 4);
    // These positions count from 1. Stored column 6 is behind all five bytes of "xガＡ", which is
    // column 5 behind the four folded ones.
    EXPECT_EQ(GetSchCaretPos(m, 2), 2);
    EXPECT_EQ(GetSchCaretPos(m, 4), 4) << "behind ガ is behind its mark";
    EXPECT_EQ(GetSchCaretPos(m, 6), 5);
}

// ---- Histories ----

TEST(Histories, MoveToFrontAndDropTheOldest)
{
    // New texts go to the front, so after the loop h[k] holds t(19-k) and h[5] is t14. Entering
    // t14 again shifts only the five entries before it, which leaves t13 at 6. The old entry is
    // found by its text alone: it was stored with option 14, and the new option replaces that.
    SCHSTR_STRC h[QN_SCH_HISTORY] = {};
    for (int i = 0; i < QN_SCH_HISTORY; i++) {
        std::string t = "t" + std::to_string(i);
        ASSERT_EQ(SetReplaceRecStr(h, t.c_str(), (int)t.size(), i), 1);
    }
    EXPECT_STREQ(h[0].text, "t19");
    EXPECT_STREQ(h[5].text, "t14");
    SetReplaceRecStr(h, "t14", 3, SCHOPT_REGEXP);
    EXPECT_STREQ(h[0].text, "t14");
    EXPECT_EQ(h[0].option, SCHOPT_REGEXP);
    EXPECT_STREQ(h[1].text, "t19");
    EXPECT_STREQ(h[6].text, "t13") << "no duplicate, the ones after it stay";
    EXPECT_STREQ(h[19].text, "t0");
    SetReplaceRecStr(h, "new", 3, 0);
    EXPECT_STREQ(h[0].text, "new");
    EXPECT_STREQ(h[19].text, "t1") << "the 21st text drops the oldest";
    // An empty text and one a byte over the input limit are both turned down with 0.
    EXPECT_EQ(SetReplaceRecStr(h, "", 0, 0), 0);
    std::string big(QN_SCH_INPUT_MAX + 1, 'x');
    EXPECT_EQ(SetReplaceRecStr(h, big.c_str(), (int)big.size(), 0), 0);
}

// ---- A document to search ----

class DocSearch : public EditTest {
protected:
    // Takes the lines without their ends and adds CR LF to all but the last, so the document ends
    // without a line break. The global search state is cleared, so no history, mode or work text
    // carries over from another test. A test that needs another regular expression time-out must
    // set it after this call.
    void Open(const std::vector<std::string> &lines)
    {
        std::vector<std::string> stored;
        for (size_t i = 0; i < lines.size(); i++)
            stored.push_back(lines[i] + (i + 1 < lines.size() ? "\r\n" : ""));
        OpenEditDocument(stored);
        SetDefaultDelimiterCharClass();
        SetSchDelimiterCharClass(NULL);
        memset(&SearchStr, 0, sizeof(SearchStr));
        AppData.regexTimeout = 3;
    }
    DWORD Offset(DWORD line) { return GetLineTmpCacheOffset(line, NULL); }
};

// What one search gave back. ok is 0 for an error, with the reason in code, and stays 1 when the
// search ran but found nothing; flags is 0 then.
struct RegexResult {
    int ok, code, flags;
    DWORD startLine, endLine;
    int startCol, endCol, bytes, lines;
};

// Line and column count from 1, while the columns in the result count from 0 and the end column is
// the last byte matched. The compiled expression stays alive after the return, because the group
// data and the templates are read from it, so the tests free it themselves.
RegexResult Regex(const char *pattern, DWORD line, int column, int cont = 0, int caseFlag = -1, int range = 0)
{
    RegexResult r = {};
    int groups = 0;
    if (!InitAndCreateAutomaton(pattern, caseFlag, NULL, 0, 0, 1, &groups, &r.code, 1))
        return r;
    // The expression is matched against the cache, not the line list. The lines must be written
    // back before the offset is taken, or the search would run on older text and from a stale
    // position.
    WriteBackLineListToTmpCache();
    SELECTDATA s;
    r.ok = RegularExpression(column, line, GetLineTmpCacheOffset(line, NULL), cont, &r.bytes, &r.lines, range, &s,
                             &r.code);
    r.flags = (int)s.flags;
    r.startLine = s.startLine;
    r.endLine = s.endLine;
    r.startCol = s.startCol;
    r.endCol = s.endCol;
    return r;
}

const std::vector<std::string> kProgram = {
    "int main(void)",
    "{",
    "    return 0;",
    "}",
    "日本語のテキスト、カタカナとひらがな。",
    "ソ表能ゼ",
    "last",
};

TEST_F(DocSearch, RegularExpressionsSpanLinesAndKnowJapanese)
{
    Open(kProgram);
    const int M = REGEXP_MATCH | REGEXP_CONTINUE;
    struct Case { const char *pattern; DWORD line; int col, cont, flags; DWORD sl; int sc; DWORD el; int ec; } cases[] = {
        {"ma[a-z]n", 1, 1, 0, M, 1, 4, 1, 7},
        {"^\\}", 1, 1, 0, M, 4, 0, 4, 0},
        {"\\{\\n    return", 1, 1, 0, M, 2, 0, 3, 9},
        {"\\)\\n", 1, 1, 0, M, 1, 13, 1, 15},
        {"[ァ-ヶ]+", 1, 1, 0, M, 5, 8, 5, 15},
        {"\\p{Katakana}+", 1, 1, 0, M, 5, 8, 5, 15},
        {"[日本]+語", 1, 1, 0, M, 5, 0, 5, 5},
        {"[一-龠]+", 1, 1, 0, M, 5, 0, 5, 5},
        {"(?<=の)\\p{Katakana}{2}", 1, 1, 0, M, 5, 8, 5, 11},
        {"[^、]+、", 5, 1, 0, M, 5, 0, 5, 17},
        {"\\w+", 5, 1, 0, M, 5, 0, 5, 37},
        {"[ぁ-ん]{4}", 1, 1, 0, M, 5, 26, 5, 33},
        {"(?i)INT", 1, 1, 0, M, 1, 0, 1, 2},
        {"INT", 1, 1, 0, 0, 0, 0, 0, 0},
        {"\\\\", 1, 1, 0, 0, 0, 0, 0, 0},
        {"\\[", 1, 1, 0, 0, 0, 0, 0, 0},
        {"l.st$", 1, 1, 0, M, 7, 0, 7, 3},
        {"\\Alast", 1, 1, 0, 0, 0, 0, 0, 0},
        {"\\Aint", 1, 1, 0, M, 1, 0, 1, 2},
        {"t\\z", 6, 1, 0, M, 7, 3, 7, 3},
        {"main", 1, 6, 0, 0, 0, 0, 0, 0},
        {"x*", 1, 1, 0, REGEXP_EMPTY, 1, 0, 1, 0},
        {"x*", 1, 1, 1, REGEXP_EMPTY, 1, 1, 1, 1},
        {"^", 1, 1, 1, REGEXP_EMPTY, 2, 0, 2, 0},
        {"\\d;", 1, 1, 1, M, 3, 11, 3, 12},
    };
    for (const Case &c : cases) {
        RegexResult r = Regex(c.pattern, c.line, c.col, c.cont);
        // A pattern that finds nothing must still report success, so a time-out or a syntax error
        // cannot pass for a missing match.
        ASSERT_EQ(r.ok, 1) << c.pattern << " code " << r.code;
        EXPECT_EQ(r.flags, c.flags) << c.pattern;
        if (c.flags) {
            EXPECT_EQ(r.startLine, c.sl) << c.pattern;
            EXPECT_EQ(r.startCol, c.sc) << c.pattern;
            EXPECT_EQ(r.endLine, c.el) << c.pattern;
            EXPECT_EQ(r.endCol, c.ec) << c.pattern;
        }
    }
    // The size counts stored bytes: the brace and its CR LF make 3, and four blanks with "return"
    // make 10.
    RegexResult span = Regex("\\{\\n    return", 1, 1);
    EXPECT_EQ(span.lines, 2);
    EXPECT_EQ(span.bytes, 3 + 10);
    FreeAutomaton();
}

TEST_F(DocSearch, RegularExpressionGroupsAndErrors)
{
    Open({"k1=v1 k2=v2", "abcdefghij", "ab", "cd"});
    RegexResult r = Regex("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", 1, 1);
    ASSERT_EQ(r.flags & REGEXP_MATCH, REGEXP_MATCH);
    // Filled from the last match, with the whole match at 0 and the groups behind it. The texts
    // are read by their lengths, and each successful fetch is paired with a release.
    REGEXP_ENDATA d;
    ASSERT_EQ(GetRegExpEnData(&d), 1);
    EXPECT_EQ(std::string(d.text[0], d.length[0]), "abcdefghij");
    for (int g = 1; g <= 9; g++)
        EXPECT_EQ(std::string(d.text[g], d.length[g]), std::string(1, (char)('a' + g - 1)));
    ReleaseRegExpEnData(&d);
    Regex("b\\n(c)(x)?", 3, 1);
    ASSERT_EQ(GetRegExpEnData(&d), 1);
    EXPECT_EQ(std::string(d.text[0], d.length[0]), "b\r\nc") << "a line end comes back as CR LF";
    EXPECT_EQ(d.text[2], (char *)NULL) << "a group that took no part has no text";
    ReleaseRegExpEnData(&d);
    // a pattern that does not compile
    char message[QN_REGEXP_MESSAGE_SIZE];
    int groups = 0, code = 0;
    EXPECT_EQ(InitAndCreateAutomaton("(ab", -1, message, sizeof(message), 0, 0, &groups, &code, 1), 0);
    EXPECT_EQ(code, REGEXP_ERR_SYNTAX);
    EXPECT_NE(message[0], 0);
    SELECTDATA s;
    // After the failed compile there is no expression to run. The search then returns 0 with no
    // error code, and freeing reports -1 because nothing is held.
    EXPECT_EQ(RegularExpression(1, 1, Offset(1), 0, NULL, NULL, 0, &s, &code), 0);
    EXPECT_EQ(code, REGEXP_ERR_NONE);
    EXPECT_EQ(FreeAutomaton(), -1);
}

TEST_F(DocSearch, RegularExpressionMatchesRunPastTheWindow)
{
    // 20,000 lines of about 30 bytes: far more than the first window holds
    std::vector<std::string> lines = {"START here"};
    for (int i = 0; i < 20000; i++)
        lines.push_back("filler line number " + std::to_string(i));
    lines.push_back("the END");
    Open(lines);
    // (?m) lets the dot cross line ends, so a single match must cover the whole document. END
    // fills bytes 4 to 6 of the last line.
    RegexResult r = Regex("(?m)START.*END", 1, 1);
    EXPECT_EQ(r.ok, 1) << r.code;
    EXPECT_EQ(r.flags, REGEXP_MATCH | REGEXP_CONTINUE);
    EXPECT_EQ(r.startLine, 1u);
    EXPECT_EQ(r.endLine, 20002u);
    EXPECT_EQ(r.endCol, 6);
    EXPECT_EQ(r.lines, 20002);
    r = Regex("number 19999\nthe", 1, 1);
    EXPECT_EQ(r.startLine, 20001u) << "the last window is found by its required text";
    EXPECT_EQ(r.startCol, 12);
    r = Regex("number [0-9]*9{4}$", 1, 1);
    EXPECT_EQ(r.startLine, 10001u);
    FreeAutomaton();
}

TEST_F(DocSearch, CatastrophicRegularExpressionTimesOut)
{
    // The exclamation mark makes $ fail behind every a. Forty letters can be split into ones and
    // twos in about 165 million ways, and a backtracking engine tries them before it gives up, far
    // beyond the one second allowed here.
    Open({std::string(40, 'a') + "!", "x"});
    AppData.regexTimeout = 1;
    DWORD begun = GetTickCount();
    RegexResult r = Regex("(a|aa)+$", 1, 1);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.code, REGEXP_ERR_TIMEOUT);
    // The bound is loose, so a slow machine does not fail the test. The unsigned difference stays
    // right even if the tick count wraps round in between.
    EXPECT_LT(GetTickCount() - begun, 10000u) << "the time-out ends the search";
    FreeAutomaton();
}

// ---- Replacement templates ----

std::string Expand(const std::string &tmpl, const std::string &matched, int *breaks, int *column)
{
    // The template goes in through the global replace state, with its length beside it. The whole
    // match is passed in, but groups such as \1 come from the last Regex call, so a match must
    // have been made first.
    memset(ReplaceStr.repStr, 0, sizeof(ReplaceStr.repStr));
    memcpy(ReplaceStr.repStr, tmpl.data(), tmpl.size());
    ReplaceStr.repLen = (WORD)tmpl.size();
    HGLOBAL block = NULL;
    char *text = NULL;
    *breaks = ExpandRepTemplate(&block, &text, column, matched.data(), (int)matched.size());
    if (*breaks < 0)
        return "<failed>";
    // The text points into the locked block, so it is copied before the block is unlocked and
    // freed.
    std::string out(text);
    GlobalUnlock(block);
    GlobalFree(block);
    return out;
}

TEST_F(DocSearch, TemplatesExpandGroupsEscapesAndCase)
{
    Open({"hello world", "x"});
    ASSERT_EQ(Regex("(\\w+) (\\w+)", 1, 1).flags & REGEXP_MATCH, REGEXP_MATCH);
    struct Case { std::string tmpl, out; int breaks, column; } cases[] = {
        {"\\U\\1\\E\\2", "HELLOworld", 0, 10},
        {"\\18", "hello8", 0, 6},
        {"\\101", "A", 0, 1},
        {"$9", "", 0, 0},
        {"$1-$2", "hello-world", 0, 11},
        {"\\u\\2!", "World!", 0, 6},
        {"\\uあ\\1", "あhello", 0, 7},
        {"\\015\\012\\2", "\r\nworld", 1, 5},
        {"a\\r\\nb", "a\r\nb", 1, 1},
        {"\\E", "", 0, 0},
        {"\\q$a\\", "\\q$a\\", 0, 5},
        {"\\t\\$\\\\", "\t$\\", 0, 3},
        {"\\x41\\x4g", "A\x04g", 0, 3},
        {"[\\0]", "[hello world]", 0, 13},
        {"\\L\\U\\1\\l\\E\\2", "HELLOworld", 0, 10},
        {"ソ\\1", "ソhello", 0, 7},
    };
    for (const Case &c : cases) {
        int breaks = 0, column = 0;
        EXPECT_EQ(Expand(c.tmpl, "hello world", &breaks, &column), c.out) << c.tmpl;
        EXPECT_EQ(breaks, c.breaks) << c.tmpl;
        EXPECT_EQ(column, c.column) << c.tmpl;
    }
    FreeAutomaton();
}

TEST_F(DocSearch, TemplatesGrowAndCountInsertedLineBreaks)
{
    // The match is 15,000 letters, CR LF and one e, 15,003 bytes. Five copies make 75,015 bytes
    // with five line breaks, and one byte stands behind the last of them.
    Open({std::string(15000, 'q'), "end"});
    ASSERT_EQ(Regex("q+\\ne", 1, 1).flags & REGEXP_MATCH, REGEXP_MATCH);
    REGEXP_ENDATA d;
    ASSERT_EQ(GetRegExpEnData(&d), 1);
    std::string match(d.text[0], d.length[0]);
    ReleaseRegExpEnData(&d);
    int breaks = 0, column = 0;
    std::string out = Expand("\\0\\0\\0\\0\\0", match, &breaks, &column);
    EXPECT_EQ(out.size(), 5 * match.size()) << "past the first 61,440 bytes the result is whole";
    EXPECT_EQ(breaks, 5);
    EXPECT_EQ(column, 1);
    FreeAutomaton();
}

// ---- Find next and previous through the commands ----

// The finds run through the commands, whose caret guard wants real panes.
class Finds : public DocSearch {
protected:
    // The order matters: the panes show the document, so it comes first, and the caret can be
    // placed only once they exist. The hooks are reset last so that status texts and beeps from
    // the set-up do not count in the tests.
    void Open(const std::vector<std::string> &lines)
    {
        DocSearch::Open(lines);
        ASSERT_NE(OpenTestPanes(800, 600), (HWND)NULL);
        ASSERT_EQ(MoveCaretToPos(NULL, 1, 1, 0), 1);
        ResetTestHooks();
    }
    // The panes go before the document they show, the reverse of the order in Open.
    void TearDown() override
    {
        CloseTestPanes();
        DocSearch::TearDown();
    }
    // The find commands take their text and options from the front of the history, so entering the
    // text there is enough to choose the search. Dropping the selection keeps an earlier hit from
    // showing up in Selected().
    void Search(const char *text, int option)
    {
        SetReplaceRecStr(SearchStr.schHistory, text, (int)strlen(text), option);
        CancelSelectDeferred(0);
    }
    // Line first, then column, both from 1. MoveCaretToPos takes them the other way round.
    void Caret(int line, int column) { ASSERT_EQ(MoveCaretToPos(NULL, column, line, 0), 1); }
    // Written as line:column-line:column, with lines from 1 but columns from 0 and the end byte
    // included. CaretAt counts columns from 1, so a selection that starts at 1:0 goes with a caret
    // at 1:1.
    std::string Selected()
    {
        if (!(DrawColor.select.flags & SELECT_ACTIVE))
            return "<none>";
        const SELECTDATA &s = DrawColor.select;
        return std::to_string(s.startLine) + ":" + std::to_string(s.startCol) + "-" + std::to_string(s.endLine) + ":" +
               std::to_string(s.endCol);
    }
    std::string CaretAt() { return std::to_string(CaretLine()) + ":" + std::to_string(CaretColumn()); }
};

const std::vector<std::string> kFindText = {
    "foo bar foo",      // 1
    "barfoo FOO",       // 2
    "== range ==",      // 3, a range-set line
    "foo がぎ ガギ",     // 4
    "end foo",          // 5
};

TEST_F(Finds, NextAndPreviousInEveryMode)
{
    Open(kFindText);
    const int D = SCHOPT_DIST, W = SCHOPT_WILDCARD;
    struct Step { const char *text; int option, up, line, column; const char *selected, *caret; } steps[] = {
        {"foo", D, 0, 1, 1, "1:0-1:2", "1:1"},
        {"foo", D, 0, 1, 4, "1:8-1:10", "1:9"},
        {"foo", D, 0, 1, 12, "2:3-2:5", "2:4"},
        {"foo", D | SCHOPT_LEFTWORD, 0, 2, 1, "4:0-4:2", "4:1"},
        {"foo", 0, 1, 3, 1, "2:7-2:9", "2:11"},
        {"foo", SCHOPT_LEFTWORD, 0, 2, 1, "2:7-2:9", "2:8"},
        {"ｶﾞｷﾞ", SCHOPT_AIMAI | D, 0, 4, 1, "4:4-4:7", "4:5"},
        {"ｶﾞｷﾞ", SCHOPT_AIMAI | D, 0, 4, 8, "4:9-4:12", "4:10"},
        {"ｶﾞｷﾞ", SCHOPT_AIMAI | D, 1, 5, 1, "4:9-4:12", "4:14"},
        {"f?o", W | D, 1, 3, 1, "2:3-2:5", "2:7"},
        {"b*o", W | D, 1, 2, 1, "1:4-1:10", "1:12"},
        {"e?d", W | D, 0, 4, 1, "5:0-5:2", "5:1"},
        {"o+$", SCHOPT_REGEXP, 0, 1, 1, "1:9-1:10", "1:10"},
    };
    for (const Step &s : steps) {
        Search(s.text, s.option);
        Caret(s.line, s.column);
        if (s.up)
            CmdSchUp();
        else
            CmdSchDown();
        EXPECT_EQ(Selected(), s.selected) << s.text << (s.up ? " up from " : " down from ") << s.line << ":" << s.column;
        EXPECT_EQ(CaretAt(), s.caret) << s.text << (s.up ? " up" : " down");
    }
}

TEST_F(Finds, RepeatedDownMovesPastTheSelection)
{
    Open(kFindText);
    Search("foo", SCHOPT_DIST);
    Caret(1, 1);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; i++) {
        CmdSchDown();
        seen.push_back(Selected());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1:0-1:2", "1:8-1:10", "2:3-2:5", "4:0-4:2", "5:4-5:6"}));
    int beeps = g_testHooks.beepCount;
    CmdSchDown();
    EXPECT_STREQ(g_testHooks.lastStatus, "検索文字列が見つかりませんでした。");
    EXPECT_EQ(g_testHooks.beepCount, beeps + 1);
}

TEST_F(Finds, RangeModeStopsAtRangeSetLines)
{
    Open(kFindText);
    ASSERT_EQ(SetAreaSelTmpOffset(3, 1), 1);
    SearchStr.schMode = 1;
    Search("end", SCHOPT_DIST);
    Caret(2, 1);
    CmdSchDown();
    EXPECT_EQ(Selected(), "<none>") << "line 5 lies below the next range-set line";
    EXPECT_STREQ(g_testHooks.lastStatus, "検索文字列が見つかりませんでした。");
    Search("range", SCHOPT_DIST);
    Caret(5, 1);
    CmdSchUp();
    EXPECT_EQ(Selected(), "3:3-3:7") << "the range-set line that opens the range is searched";
    Search("bar", SCHOPT_DIST);
    Caret(5, 1);
    CmdSchUp();
    EXPECT_EQ(Selected(), "<none>") << "above it the range is over";
    Search("b.r", SCHOPT_REGEXP);
    Caret(1, 2);
    CmdSchDown();
    EXPECT_EQ(Selected(), "1:4-1:6");
    CmdSchDown();
    EXPECT_EQ(Selected(), "2:0-2:2");
    CmdSchDown();
    EXPECT_EQ(Selected(), "<none>");
    EXPECT_STREQ(g_testHooks.lastStatus, "マッチする文字列は見つかりませんでした。");
}

TEST_F(Finds, RefusalsAndEmptyMatches)
{
    Open(kFindText);
    Caret(1, 1);
    // Open cleared the history, so there is no text to search for yet.
    CmdSchDown();
    EXPECT_STREQ(g_testHooks.lastStatus, "検索文字列が設定されていません。");
    Search("o", SCHOPT_REGEXP);
    int beeps = g_testHooks.beepCount;
    CmdSchUp();
    EXPECT_STREQ(g_testHooks.lastStatus, "正規表現検索は上方向検索できません。");
    EXPECT_EQ(g_testHooks.beepCount, beeps + 1);
    Search("(", SCHOPT_REGEXP);
    CmdSchDown();
    EXPECT_STREQ(g_testHooks.lastStatus, "正規表現の書き方に誤りがあります。");
    // an empty match moves the caret and selects nothing; the next one moves on
    Search("^", SCHOPT_REGEXP);
    Caret(1, 3);
    std::vector<std::string> carets;
    for (int i = 0; i < 4; i++) {
        CmdSchDown();
        EXPECT_EQ(Selected(), "<none>");
        carets.push_back(CaretAt());
    }
    EXPECT_EQ(carets, (std::vector<std::string>{"2:1", "3:1", "4:1", "5:1"}));
}

TEST_F(Finds, SearchWordFromTheText)
{
    // In bytes, abc_def is 0 to 6, a blank is 7, かな is 8 to 11, カナー is 12 to 17, a blank is 18,
    // and 漢字 is 19 to 22. Each call adds the next run of one kind to the work text, and the
    // history stays untouched until a find uses the word.
    Open({"abc_def かなカナー 漢字", "x"});
    Caret(1, 1);
    CmdSchWordSet();
    EXPECT_STREQ(SearchStr.workStr.text, "abc_def");
    EXPECT_STREQ(g_testHooks.lastStatus, "検索文字列 = abc_def");
    CmdSchWordSet();
    EXPECT_STREQ(SearchStr.workStr.text, "abc_def ") << "a delimiter is taken alone";
    CmdSchWordSet();
    EXPECT_STREQ(SearchStr.workStr.text, "abc_def かな");
    CmdSchWordSet();
    EXPECT_STREQ(SearchStr.workStr.text, "abc_def かなカナー") << "the prolonged mark stays in the katakana run";
    CmdSchDown();
    EXPECT_STREQ(SearchStr.schHistory[0].text, "abc_def かなカナー") << "find next commits the word";
    EXPECT_EQ(SearchStr.wordFixed, 1u);
    Caret(1, 100);
    DrawColor.select.flags = 0;
    CmdSchWordSet();
    EXPECT_STREQ(g_testHooks.lastStatus, "検索文字列に設定できる文字列がありません。");
    // from the selection: its first line, without the line end
    DrawColor.select = Range(1, 8, 2, 0);
    CmdSchSelectSet();
    EXPECT_STREQ(SearchStr.workStr.text, "かなカナー 漢字");
    char text[QN_SCH_INPUT_SIZE];
    // Byte 18 is the blank and 19 and 20 are 漢, so three bytes come back.
    DrawColor.select = Range(1, 18, 1, 20);
    EXPECT_EQ(GetSelectSchStr(text), 3);
    EXPECT_STREQ(text, " 漢");
    DrawColor.select = Range(1, 23, 2, 0);
    EXPECT_EQ(GetSelectSchStr(text), 0) << "a line break alone is no search text";
}

TEST_F(Finds, DefaultSearchTextIsCutWholeCharacters)
{
    // byte 256 is the lead byte of 漢: the text stops before it
    Open({std::string(255, 'a') + "漢字", std::string(300, 'b')});
    char text[QN_SCH_INPUT_SIZE];
    DrawColor.select = Range(1, 0, 1, 258);
    EXPECT_EQ(GetSelectSchStr(text), 255);
    DrawColor.select = Range(2, 0, 2, 299);
    EXPECT_EQ(GetSelectSchStr(text), 256);
}

TEST_F(Finds, OptionTogglesFollowTheEnablingRules)
{
    Open({"x"});
    // The toggles change the options of the front history entry directly. A refused toggle changes
    // nothing and is not remembered, but switching wildcards off leaves the shortest bit set. That
    // bit therefore still shows up in the later values, although shortest cannot be switched on
    // without wildcards.
    SearchStr.schHistory[0].option = 0;
    CmdHaikeiEnjoyOnOff();
    EXPECT_EQ(SearchStr.schHistory[0].option, 0) << "shortest needs wildcards";
    CmdWildcardOnOff();
    CmdHaikeiEnjoyOnOff();
    EXPECT_EQ(SearchStr.schHistory[0].option, SCHOPT_WILDCARD | SCHOPT_SHORTEST);
    CmdRegExpOnOff();
    EXPECT_EQ(SearchStr.schHistory[0].option & SCHOPT_REGEXP, 0) << "no regular expression beside wildcards";
    CmdWildcardOnOff();
    CmdRegExpOnOff();
    CmdLeftWordOnOff();
    CmdAimaiOnOff();
    CmdDistOnOff();
    EXPECT_EQ(SearchStr.schHistory[0].option, SCHOPT_SHORTEST | SCHOPT_REGEXP | SCHOPT_DIST)
        << "word and fuzzy keep their state and stay off while regular expressions are on";
    CmdRegExpOnOff();
    CmdRightWordOnOff();
    EXPECT_EQ(SearchStr.schHistory[0].option, SCHOPT_SHORTEST | SCHOPT_DIST | SCHOPT_RIGHTWORD);
    CmdSchMode();
    EXPECT_EQ(SearchStr.schMode, 1u);
    EXPECT_STREQ(g_testHooks.lastStatus, "範内検索ﾓｰﾄﾞに変更しました");
    CmdSchMode();
    EXPECT_STREQ(g_testHooks.lastStatus, "ﾌｧｲﾙ内検索ﾓｰﾄﾞに変更しました");
}

TEST_F(Finds, UpwardFromAGivenLine)
{
    Open(kFindText);
    SCHSTR_STRC entry = {};
    lstrcpynA(entry.text, "foo", sizeof(entry.text));
    entry.length = 3;
    entry.option = SCHOPT_DIST;
    SELECTDATA out;
    ASSERT_EQ(BackSchRecStr(&entry, 4, &out), 1);
    EXPECT_EQ(out.startLine, 2u);
    EXPECT_EQ(out.startCol, 3);
    EXPECT_EQ(BackSchRecStr(&entry, 1, &out), 0);
    Compiled c;
    std::string reversed = "o?f";  // "f?o" reversed
    Compile(c, reversed, SCHOPT_DIST, 1);
    ASSERT_NE(c.block, (HGLOBAL)NULL);
    // Copied as bytes because the prepared text holds NULs: "o?f" becomes o, two NULs and f,
    // length 4. A string copy would stop after the first letter. The block still belongs to c and
    // is only lent to the search.
    memcpy(entry.text, c.text, sizeof(entry.text));
    entry.length = c.length;
    ASSERT_EQ(BackWildSchRecStr(&entry, c.block, 5, &out), 1);
    EXPECT_EQ(out.startLine, 4u);
    EXPECT_EQ(out.startCol, 0);
    EXPECT_EQ(out.endCol, 2);
}

}  // namespace

// ---- The wildcard matcher against its backtracking, by brute force ----

namespace {

// A pattern as segments between stars, each unit a character or "" for
// '?', matched over a line's characters the way the matcher's Part
// describes it: the first segment at the leftmost place from the start
// (or, after a leading star, the match from the start itself), every
// segment after a star at its last place that lets the rest fit (its
// first place with the shortest match), a trailing star to the line end.
struct WildModel {
    // One string for each character, so a two-byte character is a single unit and cannot be
    // matched by halves. Positions in the model count characters; Bytes() turns them into the
    // offsets the matcher reports.
    std::vector<std::string> chars;
    std::vector<std::vector<std::string>> segs;
    bool lead = false, trail = false, shortest = false;

    bool SegAt(const std::vector<std::string> &seg, int at) const
    {
        if (at + (int)seg.size() > (int)chars.size())
            return false;
        for (size_t i = 0; i < seg.size(); i++) {
            if (!seg[i].empty() && seg[i] != chars[at + i])
                return false;
        }
        return true;
    }
    // The end of the match once segments k on are placed behind from, -1.
    int Place(size_t k, int from) const
    {
        // With all segments placed, a trailing star stretches the match to the line end; otherwise
        // it ends where the last segment did.
        if (k == segs.size())
            return trail ? (int)chars.size() : from;
        const std::vector<std::string> &seg = segs[k];
        int last = (int)chars.size() - (int)seg.size();
        for (int i = 0; i <= last - from; i++) {
            // For a*b*c on "xa1b2b3c4c" the longest match takes b at 5 and c at 9, the shortest b
            // at 3 and c at 7. If the segment no longer fits behind from, the loop does not run at
            // all and the result is -1.
            int at = shortest ? from + i : last - i;
            if (!SegAt(seg, at))
                continue;
            int end = Place(k + 1, at + (int)seg.size());
            // The shortest match returns even on failure: a later place for this segment leaves
            // less room, so a rest that did not fit behind the first place cannot fit behind
            // another. The longest match starts from the right and must go on to the left until
            // the rest fits.
            if (end >= 0 || shortest)
                return end;
        }
        return -1;
    }
    // Without a leading star segs must not be empty, as segs[0] is read. A leading star can take
    // in whatever precedes the next segment, so only the start itself is tried. An empty line
    // gives no match, even for a pattern that could match nothing.
    bool Match(int start, int *first, int *end) const
    {
        for (int at = start; at < (int)chars.size(); at++) {
            *first = at;
            *end = lead ? Place(0, at) : SegAt(segs[0], at) ? Place(1, at + (int)segs[0].size()) : -1;
            if (*end >= 0 || lead)
                return *end >= 0;
        }
        return false;
    }
    int Bytes(int n) const
    {
        int bytes = 0;
        for (int i = 0; i < n; i++)
            bytes += (int)chars[i].size();
        return bytes;
    }
};

}  // namespace

// Random patterns of letters, double-byte characters (ソ ends in 0x5C, ア
// and ヂ differ only in a second byte that is a letter's), '?' and '*'
// over random lines, case kept and case folded, longest and shortest: the
// matcher finds what the model finds.
TEST_F(Wildcards, RandomPatternsMatchWhatTheBacktrackingFinds)
{
    const struct {
        int option;
        const char *units[4];
    } kinds[] = {
        {SCHOPT_DIST, {"a", "b", "\x83\x41", "\x83\x5C"}},
        {0, {"a", "A", "\x83\x41", "\x83\x61"}},
    };
    // A fixed seed gives the same patterns in every run, so a failure can be repeated. The low
    // bits of such a generator repeat after a few steps, so they are shifted out before the
    // remainder is taken.
    unsigned seed = 5;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int compared = 0;
    for (const auto &kind : kinds) {
        // Folds the whole unit "A" and nothing else. The two-byte units whose second bytes are
        // 0x41 and 0x61 must stay different even when case is ignored.
        auto modelChar = [&kind](const std::string &u) { return kind.option & SCHOPT_DIST || u != "A" ? u : "a"; };
        for (int round = 0; round < 10000; round++) {
            WildModel m;
            m.shortest = next(2);
            std::string line, pattern;
            for (int i = (int)next(9); i > 0; i--) {
                std::string u = kind.units[next(4)];
                line += u;
                m.chars.push_back(modelChar(u));
            }
            std::vector<std::string> seg;
            for (int i = 1 + (int)next(5); i > 0; i--) {
                // 0 is a star, 1 is '?' and the other four draw a character. A star behind a star
                // is skipped, since it would add an empty segment to the model. Looking at the
                // last byte alone is enough, because no unit here ends in the byte of a star.
                int token = (int)next(6);
                if (token == 0 && !pattern.empty() && pattern.back() == '*')
                    continue;
                if (token == 0) {
                    if (pattern.empty())
                        m.lead = true;
                    else
                        m.segs.push_back(seg);
                    seg.clear();
                    pattern += "*";
                } else {
                    std::string u = token == 1 ? "?" : kind.units[next(4)];
                    pattern += u;
                    seg.push_back(token == 1 ? "" : modelChar(u));
                }
            }
            // A star has already stored the segment before it, so the last segment is added only
            // when the pattern ends in something else.
            m.trail = !pattern.empty() && pattern.back() == '*';
            if (!m.trail)
                m.segs.push_back(seg);
            // no wildcard, a star alone, or a trailing star that the shortest match drops
            if (pattern.find_first_of("*?") == std::string::npos || pattern == "*" || (m.shortest && m.trail))
                continue;
            // Drawn as a character index and turned into bytes for the matcher, so the search
            // never starts inside a two-byte character. An empty line needs the guard, as a
            // remainder by 0 is not defined.
            int start = m.chars.empty() ? 0 : (int)next((unsigned)m.chars.size());
            int option = kind.option | (m.shortest ? SCHOPT_SHORTEST : 0);
            Compiled k;
            Compile(k, pattern, option);
            ASSERT_NE(k.block, (HGLOBAL)NULL) << pattern;
            int col = -1, len = -1, first = 0, end = 0;
            int found = WildStrMatch(k.text, k.pieces(), (const BYTE *)line.data(), (int)line.size(), m.Bytes(start),
                                     option | SCHOPT_WILDCARD, &col, &len);
            bool wanted = m.Match(start, &first, &end);
            // Printed only when a check in this scope fails; without it a failure would not show
            // which random pattern and line caused it.
            SCOPED_TRACE("pattern [" + pattern + "] line [" + line + "] from " + std::to_string(m.Bytes(start)) +
                         (m.shortest ? " shortest" : " longest"));
            ASSERT_EQ(found, wanted ? 1 : 0);
            if (wanted) {
                ASSERT_EQ(col, m.Bytes(first));
                ASSERT_EQ(len, m.Bytes(end) - m.Bytes(first));
            }
            compared++;
        }
    }
    // Many rounds are skipped above. This makes sure that enough of the 20,000 reach the
    // comparison, so a change to the generator or the filter cannot empty the test unnoticed.
    EXPECT_GT(compared, 8000);
}
