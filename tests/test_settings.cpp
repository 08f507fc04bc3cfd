// The shared store's tables, names and character classes inside one
// process. The tables live in unnamed mappings made here, guarded by an
// unnamed mutex, so nothing collides with the named objects that the
// multi-process tests of test_shared_store create at the same time.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include "support.h"
#include "settings.h"
#include "shell.h"
#include "qlntetc.h"
#include "qn_testhooks.h"

namespace {

// ---- Character classes ----

struct CharClassCase {
    unsigned code;   // a byte, or lead * 256 + trail
    BYTE bits;       // expected delimiter and search-edge bits
    const char *what;
};

class CharClasses : public ::testing::Test {
protected:
    // The class tables are global, so they are rebuilt for each test instead of being taken over
    // from the one before.
    void SetUp() override
    {
        ResetEngineRecords();
        // Needed because SetDefaultDelimiterCharClass keeps double-byte delimiters that a page has
        // set. Without the clearing, one test's page would show up in the next.
        memset(CharClassTable, 0, sizeof(CharClassTable));
        SetBuiltInCharFlagTable();
        SetDefaultDelimiterCharClass();
        // NULL means there is no settings block, so only the built-in search edges are set.
        SetSchDelimiterCharClass(NULL);
    }
    // Keeps the delimiter and search-edge bits and drops the rest, so that a case can compare the
    // whole result with its expected bits.
    static BYTE Bits(unsigned code) { return CharClassTable[code] & 0x37; }
};

TEST_F(CharClasses, BuiltInDelimitersAndSearchEdges)
{
    const BYTE half = QN_CC_HALF_DELIMITER | QN_CC_SCH_HALF_EDGE;
    const BYTE wide = QN_CC_WIDE_DELIMITER | QN_CC_SCH_WIDE_EDGE;
    // Editing and search are marked separately: 0x815C ends a word for search but is no delimiter
    // for editing. Neighbours such as 0xA4 and 0xA5, or 0x879C and 0x879D, stand on the two sides
    // of a limit, where an error of one in a range would show.
    const CharClassCase cases[] = {
        {'_', 0, "the underscore belongs to words"},
        {'#', half, "number sign"},
        {'~', half, "tilde"},
        {'a', 0, "letter"},
        {'Z', 0, "capital"},
        {'7', 0, "digit"},
        {' ', half, "space"},
        {'\t', half, "tab"},
        {0x1F, half, "control character"},
        {0xA1, half, "half-width full stop"},
        {0xA4, half, "half-width comma"},
        {0xA5, 0, "half-width middle dot is no delimiter"},
        {0xB1, 0, "half-width kana"},
        {0x8140, wide, "full-width space"},
        {0x8141, wide, "ideographic comma"},
        {0x819E, wide, "white diamond"},
        {0x818F, wide, "yen sign"},
        {0x8197, wide, "commercial at"},
        {0x815B, 0, "long vowel mark is a word character for search too"},
        {0x815C, QN_CC_SCH_WIDE_EDGE, "other lead-0x81 characters end a word for search"},
        {0x84A0, QN_CC_SCH_WIDE_EDGE, "box drawing"},
        {0x8740, QN_CC_SCH_WIDE_EDGE, "circled one"},
        {0x879C, QN_CC_SCH_WIDE_EDGE, "last of the special symbols"},
        {0x879D, 0, "behind them"},
        {0xF040, QN_CC_SCH_WIDE_EDGE, "user-defined area"},
        {0xFA56, QN_CC_SCH_WIDE_EDGE, "vendor symbols"},
        {0x8B4B, 0, "a kanji"},
        {0x82A0, 0, "a hiragana"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Bits(c.code), c.bits) << c.what << " 0x" << std::hex << c.code;
}

TEST_F(CharClasses, CharFlagTableMarksBytesAndShiftKeys)
{
    EXPECT_EQ(CharFlagTable[0x81] & QN_CF_LEAD, QN_CF_LEAD);
    // In code page 932 lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC, so 0xA0 may be a second byte
    // but not a first. Taken for a lead, it would swallow the byte behind it.
    EXPECT_EQ(CharFlagTable[0xA0] & (QN_CF_LEAD | QN_CF_TRAIL), QN_CF_TRAIL);
    // 'A' is 0x41 and can also be the second byte of a pair, as those begin at 0x40. '5' is 0x35,
    // below that range, and so has no trail flag.
    EXPECT_EQ(CharFlagTable['A'], QN_CF_TRAIL | QN_CF_DIGIT_UPPER | QN_CF_0080 | QN_CF_ALNUM | QN_CF_PRINTABLE);
    EXPECT_EQ(CharFlagTable['5'], QN_CF_DIGIT_UPPER | QN_CF_0080 | QN_CF_DIGIT | QN_CF_ALNUM | QN_CF_PRINTABLE);
    EXPECT_EQ(CharFlagTable[0xB1], QN_CF_TRAIL | QN_CF_PRINTABLE | QN_CF_KANA);
    // The table is indexed by virtual-key codes as well as by characters, and one entry can serve
    // both: 0x21 is '!' and also VK_PRIOR. The shift-key flag therefore says nothing about the
    // character with that code.
    const BYTE shiftKeys[] = {VK_TAB, VK_RETURN, VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP,
                              VK_RIGHT, VK_DOWN, VK_INSERT, VK_DELETE, VK_F9, VK_F10, VK_F11, VK_F12};
    int marked = 0;
    for (int c = 0; c < 256; c++)
        marked += (CharFlagTable[c] & QN_CF_SHIFT_KEY) != 0;
    // Sixteen marked entries, together with the loop below that finds the sixteen different keys
    // of the list among them, prove that no other code has the flag.
    EXPECT_EQ(marked, 16);
    for (BYTE vk : shiftKeys)
        EXPECT_TRUE(CharFlagTable[vk] & QN_CF_SHIFT_KEY) << (int)vk;
}

TEST_F(CharClasses, SearchListsAddEdgesAndAreReadWithinTheirFields)
{
    COMMONSETTINGDATA block;
    memset(&block, 0, sizeof(block));
    // Neither '_' nor 規 has a class of its own in the built-in set, so any bit they show below
    // comes from these two lists.
    lstrcpynA(block.schDelimiters, "_", sizeof(block.schDelimiters));
    lstrcpynA(block.schDelimiters2, "規", sizeof(block.schDelimiters2));
    SetSchDelimiterCharClass(&block);
    EXPECT_EQ(Bits('_'), QN_CC_SCH_HALF_EDGE) << "the settings' own list, no editing delimiter";
    EXPECT_EQ(Bits(0x8B4B), QN_CC_SCH_WIDE_EDGE);

    // A list that fills its field without a NUL ends there: the byte behind
    // it belongs to the double-byte list and is no single-byte edge.
    memset(block.schDelimiters, 'q', sizeof(block.schDelimiters));
    memset(block.schDelimiters2, 0, sizeof(block.schDelimiters2));
    block.schDelimiters2[0] = 'z';
    SetSchDelimiterCharClass(&block);
    EXPECT_EQ(Bits('q'), QN_CC_SCH_HALF_EDGE);
    // Nor does the double-byte list make an edge of it: 'z' is no lead byte, so it forms no pair.
    EXPECT_EQ(Bits('z'), 0);
    EXPECT_EQ(Bits('_'), 0) << "edges of the previous list are cleared";
    EXPECT_EQ(Bits(0x8B4B), 0);

    // A double-byte list of 202 pairs is read for its 200 characters only.
    auto pair = [](int k) { return (unsigned)((0x88 + k / 100) * 256 + 0x40 + k % 100); };
    for (int k = 0; k < QN_SCH_DELIMITERS2_SIZE / 2; k++) {
        block.schDelimiters2[2 * k] = (char)(pair(k) >> 8);
        block.schDelimiters2[2 * k + 1] = (char)(pair(k) & 0xFF);
    }
    SetSchDelimiterCharClass(&block);
    EXPECT_EQ(Bits(pair(0)), QN_CC_SCH_WIDE_EDGE);
    EXPECT_EQ(Bits(pair(199)), QN_CC_SCH_WIDE_EDGE);
    // No NUL stands behind pair 199, so it is the limit of 200 characters that ends the reading
    // here, not the end of the string.
    EXPECT_EQ(Bits(pair(200)), 0);
}

// Returns a zeroed page that the caller must free. The current character flags are copied in
// because TakeKeywordPage makes the page's flags the current ones; left at zero, they would wipe
// out the lead-byte marks.
KEYWORDPAGE *NewPage(void)
{
    KEYWORDPAGE *page = (KEYWORDPAGE *)calloc(1, sizeof(KEYWORDPAGE));
    page->kind = QN_AREA_KEYWORD;
    memcpy(page->charFlags, CharFlagTable, sizeof(page->charFlags));
    page->commentColumn = -1;
    return page;
}

TEST_F(CharClasses, PageDelimitersReplaceTheBuiltInOnesAndStayForDoubleBytes)
{
    KEYWORDPAGE *page = NewPage();
    lstrcpynA(page->halfDelimiters, "()", sizeof(page->halfDelimiters));
    lstrcpynA(page->wideDelimiters, "規", sizeof(page->wideDelimiters));
    lstrcpynA(page->specialDelimiters, "#", sizeof(page->specialDelimiters));
    // With a start and an end list given, blockComments and carryState are expected to be set
    // further down.
    page->commentStartList = 10;
    page->commentEndList = 20;
    // This has to come first. SetExtDelimiterCharClass is given no page and works from what
    // TakeKeywordPage has made current.
    TakeKeywordPage(page);
    SetExtDelimiterCharClass();
    // The mask 0x0F leaves the editing classes only, because the search edges set up by the
    // fixture are still in the same byte.
    EXPECT_EQ(CharClassTable['('] & 0x0F, QN_CC_HALF_DELIMITER);
    EXPECT_EQ(CharClassTable['#'] & 0x0F, QN_CC_SPECIAL_DELIMITER) << "special, not a delimiter run";
    EXPECT_EQ(CharClassTable['!'] & 0x0F, 0) << "not in this page's string";
    EXPECT_EQ(CharClassTable[0x8B4B] & 0x0F, QN_CC_WIDE_DELIMITER);
    EXPECT_EQ(CharClassTable[0x8141] & 0x0F, 0);
    // The full-width space remains a delimiter although the page's string does not name it,
    // whereas the ideographic comma 0x8141 has lost its mark.
    EXPECT_EQ(CharClassTable[0x8140] & 0x0F, QN_CC_WIDE_DELIMITER);
    EXPECT_EQ(CharClassTable[0x8141] & QN_CC_SCH_WIDE_EDGE, QN_CC_SCH_WIDE_EDGE) << "search bits untouched";
    EXPECT_TRUE(g_keywordPageState.blockComments);
    EXPECT_TRUE(g_keywordPageState.carryState);

    // Back to the built-in set for a file without a page: single bytes are
    // rebuilt, the page's double-byte delimiters stay.
    SetDefaultDelimiterCharClass();
    EXPECT_EQ(CharClassTable['#'] & 0x0F, QN_CC_HALF_DELIMITER);
    EXPECT_EQ(CharClassTable['!'] & 0x0F, QN_CC_HALF_DELIMITER);
    EXPECT_EQ(CharClassTable[0x8B4B] & 0x0F, QN_CC_WIDE_DELIMITER);
    // The double-byte result is the sum of both sets: the built-in comma is back, and the page's 規
    // is still there.
    EXPECT_EQ(CharClassTable[0x8141] & 0x0F, QN_CC_WIDE_DELIMITER);
    free(page);
}

TEST_F(CharClasses, PageStringsWithoutTheirNulAreCutToTheirFields)
{
    KEYWORDPAGE *page = NewPage();
    // Each field is filled to its last byte, so a copy that looks for a NUL would run on into the
    // field behind it.
    memset(page->halfDelimiters, '!', sizeof(page->halfDelimiters));
    memset(page->wideDelimiters, 0x88, sizeof(page->wideDelimiters));
    memset(page->specialDelimiters, '+', sizeof(page->specialDelimiters));
    // Neither byte of 0x1234 is zero. A copy that overran the special string would take them in
    // and give a longer result, instead of happening to stop at a zero.
    page->charFlags[0] = 0x1234;  // the first byte behind the special string
    TakeKeywordPage(page);
    EXPECT_EQ(strlen(g_halfDelimiters), sizeof(page->halfDelimiters) - 1);
    EXPECT_EQ(strlen(g_wideDelimiters), sizeof(page->wideDelimiters) - 1);
    // The special string may use its whole field, so its copy needs one byte more for the NUL,
    // while the other two give up their last byte for it.
    EXPECT_EQ(strlen(g_specialDelimiters), sizeof(page->specialDelimiters));
    EXPECT_EQ(CharFlagTable[0], 0x1234);
    SetExtDelimiterCharClass();
    // The run of 0x88 bytes, read in pairs, names the single character 0x8888.
    EXPECT_EQ(CharClassTable[0x8888] & 0x0F, QN_CC_WIDE_DELIMITER);
    free(page);
}

TEST(BuiltInDelimiters, DoubleByteStringIsTheCodePage932Text)
{
    // The bytes are written as numbers, since a literal would change together with the string if
    // the source were compiled for another character set, and the comparison would still pass.
    const BYTE expected[] = {0x81, 0x99, 0x81, 0x9A, 0x81, 0x9B, 0x81, 0x9C, 0x81, 0x9E, 0x81, 0x9E};
    EXPECT_EQ(memcmp(kBuiltInWideDelimiters, expected, sizeof(expected)), 0);
    // The last ten bytes are five characters; tail + 2 steps over the first of them and the
    // remaining four are compared.
    const char *tail = kBuiltInWideDelimiters + strlen(kBuiltInWideDelimiters) - 10;
    const BYTE expectedTail[] = {0x81, 0x93, 0x81, 0x95, 0x81, 0x8F, 0x81, 0x97};  // ％＆￥＠ (after ＄)
    EXPECT_EQ(memcmp(tail + 2, expectedTail, sizeof(expectedTail)), 0);
    EXPECT_EQ(strlen(kBuiltInWideDelimiters), 122u);
    // 122 bytes are 61 pairs. The same result at each even offset shows that no single byte has
    // slipped in and shifted the pairs behind it.
    for (size_t i = 0; i < 122; i += 2)
        EXPECT_EQ(CheckSiftJisCode((const BYTE *)kBuiltInWideDelimiters, (int)i), 2) << i;
}

// ---- Defaults ----

TEST(Defaults, ColourSchemesAndPalette)
{
    ResetEngineRecords();
    SetDefaultSettingData();
    MakeDefaultColorTables();
    // The first argument chooses the scheme, the second says whether the palette is reset as well.
    SetDefaultColorTable(1, 1);
    // The entries are laid out like the GetSysColor values they are compared with, blue in the
    // highest of three bytes: 0xFF7878 is blue 0xFF, green 0x78 and red 0x78.
    EXPECT_EQ(DrawColorTable[5], 0xFF7878u);
    EXPECT_EQ(DrawColorTable[4], GetSysColor(COLOR_HIGHLIGHTTEXT)) << "both schemes use the system's";
    EXPECT_EQ(DrawColorTable[35], 0x009696u);
    SetDefaultColorTable(0, 0);
    EXPECT_EQ(DrawColorTable[1], GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(DrawColorTable[17], 0xC0C0FFu);
    // A palette entry takes three bytes, here red, green and blue, so entry 9 begins at byte 27.
    const BYTE brown[] = {158, 90, 0};
    EXPECT_EQ(memcmp(&SettingData.palette[9 * 3], brown, 3), 0);
    // Both values are spoilt first, so that a call which resets them can be told from one which
    // leaves them alone. The colour index is reset even with a second argument of 0, the palette
    // is not.
    SettingData.colorIndex[3] = 5;
    SettingData.palette[0] = 1;
    SetDefaultColorTable(0, 0);
    EXPECT_EQ(SettingData.colorIndex[3], 0);
    EXPECT_EQ(SettingData.palette[0], 1) << "the palette stays unless asked";
    SetDefaultColorTable(0, 1);
    EXPECT_EQ(SettingData.palette[0], 0);
    EXPECT_EQ(SettingData.tabSize, 4);
    // This is still 1 after scheme 0 was loaded: SetDefaultColorTable changes the colours but not
    // the recorded choice of scheme.
    EXPECT_EQ(SettingData.colorScheme, 1);
    EXPECT_EQ(SettingData.undoBufferSize, 5120000u);
}

// ---- Names ----

std::string UserName(void)
{
    char user[QN_USER_NAME_SIZE];
    // The tests build their expected names from this, so they hold under any account whose name
    // can be read.
    EXPECT_GT(GetQnUserName(user, sizeof(user)), 0);
    return user;
}

std::string Lower(std::string s)
{
    // The conversion works in place on the by-value copy, so the caller's string keeps its case.
    StrCnvUpperToLower(&s[0]);
    return s;
}

TEST(ObjectNames, PerFileMutexNameIsLowerCaseWithDollarsOutsideDoubleBytes)
{
    char name[QN_OBJECT_NAME_SIZE];
    // ソ is 0x83 0x5C: its second byte is no backslash.
    ASSERT_EQ(MakeEditFileMutexName("C:\\Dir\\ソース.TXT", name, sizeof(name)), 1);
    // The backslash must go, since kernel object names give it a meaning of their own as the end
    // of a namespace prefix; the colon may stay. The user name is lower-cased here, unlike in the
    // two shared names checked next.
    EXPECT_EQ(std::string(name), "c:$dir$ソース.txt_" + Lower(UserName()) + "0171");
    ASSERT_EQ(MakeMMFileMutexName(), 1);
    EXPECT_EQ(std::string(g_mmFileMutexName), "$QLNT$mutex$V1.71$" + UserName() + "$");
    ASSERT_EQ(MakeMMFileName(), 1);
    EXPECT_EQ(std::string(g_mmFileName), "$QLNT$mMFile$V1.71$" + UserName() + "$");
    ASSERT_EQ(MakeKbdMacroMutexName(name, sizeof(name)), 1);
    EXPECT_EQ(std::string(name), Lower("KBDMACRO_V1.71_" + UserName() + "0171"));
}

TEST(ObjectNames, InputSupportNamesCarryTheLowerCasedKey)
{
    char map[QN_OBJECT_NAME_SIZE], mutex[QN_OBJECT_NAME_SIZE];
    // The user name keeps its case; only the key is lower-cased, double bytes untouched.
    ASSERT_EQ(MakeInputSupportNames(".CPP表", map, mutex, sizeof(map)), 1);
    EXPECT_EQ(std::string(map), "QuillnoteExtMMFile0171" + UserName() + ".cpp表");
    EXPECT_EQ(std::string(mutex), "QuillnoteExtMutex0171" + UserName() + ".cpp表");
    std::string longKey(QN_OBJECT_NAME_SIZE, 'k');
    // The key alone is as long as the buffer, so nothing can fit. The name is emptied as well as 0
    // returned, which keeps a caller from opening an object under a truncated name.
    EXPECT_EQ(MakeInputSupportNames(longKey.c_str(), map, mutex, sizeof(map)), 0);
    EXPECT_STREQ(map, "");
}

TEST(ObjectNames, PathTooLongForTheKernelIsHashedIntoTheName)
{
    // Both paths share their first 244 bytes. A name that was merely cut to length could lose the
    // part in which they differ, and two files would then share one mutex.
    std::string head = "C:\\" + std::string(240, 'd') + "\\";
    std::string a = head + "first.txt", b = head + "other.txt";
    char nameA[QN_OBJECT_NAME_SIZE], nameB[QN_OBJECT_NAME_SIZE], again[QN_OBJECT_NAME_SIZE];
    ASSERT_EQ(MakeEditFileMutexName(a.c_str(), nameA, sizeof(nameA)), 1);
    ASSERT_EQ(MakeEditFileMutexName(b.c_str(), nameB, sizeof(nameB)), 1);
    // Lower-casing has to come before hashing, or one file opened under two spellings would get
    // two different mutexes.
    ASSERT_EQ(MakeEditFileMutexName(Lower(a).c_str(), again, sizeof(again)), 1);
    EXPECT_LE(strlen(nameA), (size_t)QN_OBJECT_NAME_SIZE - 1);
    EXPECT_STRNE(nameA, nameB) << "paths that differ only behind the cut";
    EXPECT_STREQ(nameA, again) << "case does not matter";
    // The paths contain no '#', so finding one shows that the hashed form was used.
    EXPECT_NE(strchr(nameA, '#'), nullptr);
    // The kernel takes the name, and a second taker sees it exists.
    SetLastError(0);
    HANDLE first = CreateMutexA(NULL, FALSE, nameA);
    ASSERT_NE(first, nullptr) << GetLastError();
    HANDLE second = CreateMutexA(NULL, FALSE, nameA);
    // CreateMutexA returns a valid handle even when the object exists, so the last error is the
    // only sign of it. It is read before another call can change it, and while the first handle
    // still keeps the object alive.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
    CloseHandle(second);
    CloseHandle(first);
}

TEST(ObjectNames, ProjectMutexCarriesTheChecksum)
{
    char name[QN_OBJECT_NAME_SIZE];
    ASSERT_EQ(BuildProjectMutexName("u", "C:\\p.qnp", name, sizeof(name)), 1);
    // The 13 bytes sum to 1028 and the positions 0 to 12 to 78; 1106 x 26 is 28756. Only the file
    // name appears in clear, so the checksum is the part that reflects the folder.
    EXPECT_STREQ(name, "$QLNT$V1.71$up.qnp28756");  // sum of (b + i) x 26 over "u0171C:\p.qnp"
    std::string longUser(250, 'u');
    EXPECT_EQ(BuildProjectMutexName(longUser.c_str(), "C:\\p.qnp", name, sizeof(name)), 0) << "does not fit";
}

TEST(ObjectNames, MarkJumpNameIsCutAt259Bytes)
{
    char name[QN_OBJECT_NAME_SIZE];
    MakeMJDataMMFileName(name, sizeof(name), "C:\\a\\b.c");
    // Here the colon becomes '$' too, which is why two of them follow the drive letter.
    EXPECT_STREQ(name, "$QLNT$MJDATA$V1.71C$$a$b.c");
    std::string path = "C:\\" + std::string(300, 'x');
    MakeMJDataMMFileName(name, sizeof(name), path.c_str());
    EXPECT_EQ(strlen(name), 259u);
    // The prefix has 18 bytes and the path 240 before the first ソ, 258 in all. That character
    // would take bytes 259 and 260; cutting at 259 would leave half of it, so the name ends at
    // 258.
    path = "C:\\" + std::string(237, 'x') + "ソソソソソソソソソソ";  // a double-byte character across the cut
    MakeMJDataMMFileName(name, sizeof(name), path.c_str());
    EXPECT_EQ(strlen(name), 258u);
}

TEST(ObjectNames, MainPageSizeFollowsTheAllocationGranularity)
{
    // The result is the smallest multiple of the granularity that is at least 0x40000: 0x30000
    // needs two steps and gives 0x60000. MapViewOfFile accepts only offsets that are such
    // multiples, so any other page size would make pages impossible to map.
    const struct { DWORD granularity, size; } cases[] = {
        {0x10000, 0x40000}, {0x40000, 0x40000}, {0x50000, 0x50000}, {0x30000, 0x60000}, {0x100000, 0x100000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalcMMPageSize(c.granularity), c.size) << std::hex << c.granularity;
}

TEST(Hashes, KeywordBucketsAreStableAndInRange)
{
    EXPECT_EQ(CalcHacheCode("while"), CalcHacheCode("while"));
    EXPECT_NE(CalcHashCode32("abc", -1), CalcHashCode32("abd", -1));
    // A length of -1 means up to the NUL, and a positive one stops earlier: three bytes of
    // "abcdef" hash like "abc".
    EXPECT_EQ(CalcHashCode32("abcdef", 3), CalcHashCode32("abc", -1));
    // The empty word has to give a usable bucket too. The Japanese word has bytes above 0x7F,
    // which are negative where char is signed and could otherwise lead to a negative index.
    for (const char *w : {"", "a", "if", "return", "キーワード"}) {
        int bucket = CalcHacheCode(w);
        EXPECT_GE(bucket, 0);
        EXPECT_LT(bucket, QN_HASH_BUCKETS);
    }
}

// ---- Registry text helpers (on a key of their own) ----

TEST(RegistryText, ValuesAreReadWithinTheBuffer)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\fernbrook\\QuillnoteSettingsTest", 0, NULL, 0,
                              KEY_ALL_ACCESS, NULL, &key, NULL), ERROR_SUCCESS);
    char out[QN_REGISTRY_TEXT_SIZE];
    EXPECT_EQ(WriteRegistryKey(key, "text", "C:\\プログラム\\"), 1);
    EXPECT_EQ(ReadRegistryKey(key, "text", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "C:\\プログラム\\");
    // One character more than the limit, so nothing is written; 260 is the longest text taken.
    EXPECT_EQ(WriteRegistryKey(key, "long", std::string(261, 'x').c_str()), 0) << "over 260 characters";
    std::string raw(300, 'y');  // stored without NUL, longer than any buffer
    RegSetValueExA(key, "raw", 0, REG_SZ, (const BYTE *)raw.data(), (DWORD)raw.size());
    // The value is longer than the buffer, so the read fails and leaves an empty string, not the
    // first part of the text.
    EXPECT_EQ(ReadRegistryKey(key, "raw", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "");
    // The registry stores exactly the bytes given and does not add a NUL, so ReadRegistryKey has
    // to end the text itself.
    RegSetValueExA(key, "exact", 0, REG_SZ, (const BYTE *)raw.data(), 10);  // no NUL, but it fits
    EXPECT_EQ(ReadRegistryKey(key, "exact", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "yyyyyyyyyy");
    DWORD number = 5;
    RegSetValueExA(key, "number", 0, REG_DWORD, (const BYTE *)&number, sizeof(number));
    // A value of another type is refused even though its four bytes would fit.
    EXPECT_EQ(ReadRegistryKey(key, "number", out, sizeof(out)), 0);
    EXPECT_EQ(ReadRegistryKey(key, "missing", out, sizeof(out)), 0);
    // The handle is closed before the key is deleted; deleting the key takes its values with it,
    // so the next run begins with an empty one.
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CURRENT_USER, "SOFTWARE\\fernbrook\\QuillnoteSettingsTest");
}

// ---- Tables in a private store ----

class PrivateStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineRecords();
        SetBuiltInCharFlagTable();
        SetDefaultSettingData();
        // Set before the store is made, because the default folders in the shared settings are
        // built from it.
        lstrcpynA(AppData.exePath.folder, "C:\\Prog\\", sizeof(AppData.exePath.folder));
        ASSERT_EQ(CreatePrivateStore(), 1);
        // The tests look at the areas through whole views of their own, so they see the shared
        // memory itself, whichever page the engine has mapped at the moment.
        view = (BYTE *)MapViewOfFile(g_hMainMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        names = (FILENAMETABLE *)MapViewOfFile(g_hFileNameMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        setting = (BYTE *)MapViewOfFile(g_hSettingMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        ASSERT_TRUE(view && names && setting);
        // Enters this process as the first editor, so each test begins with record 1 in use, and
        // the main mutex has to be free again afterwards.
        ASSERT_EQ(InitMMFileHeader("C:\\Files\\First.TXT"), 1);
        ASSERT_EQ(g_mainMutexHeld, 0);
    }
    void TearDown() override
    {
        // A mapping lives on as long as a view of it does, so the views go before the store.
        UnmapViewOfFile(view);
        UnmapViewOfFile(names);
        UnmapViewOfFile(setting);
        DestroyPrivateStore();
    }
    MMFILEHEADER *Head() { return (MMFILEHEADER *)view; }
    void ExpectSound(void)
    {
        char why[128] = "";
        EXPECT_EQ(CheckSharedStoreInvariants(Head(), names, Projects(), why, sizeof(why)), 1) << why;
    }
    // The project table is page 2 of the main mapping. Its address depends on g_mmPageSize, which
    // follows the system's allocation granularity, so it is worked out on each call.
    PROJECTTABLE *Projects() { return (PROJECTTABLE *)(view + 2 * g_mmPageSize); }
    // Enters a path as a further editor would and returns its number, or 0 if refused. The number
    // is left in AppData.editorNo, so from then on the process acts as that editor until a test
    // sets the old number again.
    int Register(const char *path)
    {
        int took = WaitMMFileMutex();
        int ok = EntryFileNameMMFile(path);
        ReleaseMMFileMutexTaken(took);
        return ok ? AppData.editorNo : 0;
    }
    // Whether another thread could take the main mutex now.
    static int MutexIsFree(void)
    {
        // It takes a second thread to find out: a Windows mutex lets its owner in again, so a wait
        // on the test's own thread would succeed even while the mutex is held.
        HANDLE t = CreateThread(NULL, 0, TryTake, NULL, 0, NULL);
        WaitForSingleObject(t, INFINITE);
        DWORD code = 0;
        GetExitCodeThread(t, &code);
        CloseHandle(t);
        return code == 1;
    }
    static DWORD WINAPI TryTake(void *)
    {
        // A timeout of 0 asks without waiting. An abandoned mutex also passes into the caller's
        // ownership, so it counts as free and must be released just like a normal one.
        DWORD r = WaitForSingleObject(g_hMainMutex, 0);
        if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED)
            ReleaseMutex(g_hMainMutex);
        return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    }
    // Null until mapped: googletest calls TearDown even if an ASSERT ends SetUp early, and
    // UnmapViewOfFile then merely fails on a null address.
    BYTE *view = nullptr;
    FILENAMETABLE *names = nullptr;
    BYTE *setting = nullptr;
};

TEST_F(PrivateStore, FirstInstanceFillsEveryArea)
{
    EXPECT_STREQ(Head()->identStr, QN_MM_IDENT);
    EXPECT_EQ(Head()->pageCount, 4);
    EXPECT_EQ(Head()->slotCount, 1);
    // This holds where the allocation granularity divides 0x40000, as the usual 0x10000 does.
    EXPECT_EQ(Head()->pageSize, 0x40000u);
    EXPECT_EQ(names->kind, QN_AREA_FILENAME);
    // Paths are stored in lower case, which is what lets searches ignore case. The length beside
    // it does not count the NUL.
    EXPECT_STREQ(names->record[0].path, "c:\\files\\first.txt");
    EXPECT_EQ(names->record[0].pathLength, strlen("c:\\files\\first.txt"));
    EXPECT_EQ(AppData.editorNo, 1);
    EXPECT_EQ(Projects()->kind, QN_AREA_PROJECT);
    EXPECT_EQ(Projects()->count, 0);
    const COMMONSETTINGDATA *c = (const COMMONSETTINGDATA *)setting;
    EXPECT_EQ(c->kind, QN_AREA_SETTING);
    EXPECT_STREQ(c->identStr, QN_SETTING_IDENT);
    EXPECT_EQ(c->extCapacity, 87);
    EXPECT_STREQ(c->settingFolder, "C:\\Prog\\settingfile");
    EXPECT_STREQ(c->kbdMacroFolder, "C:\\Prog\\kbdmacrofile");
    EXPECT_STREQ(c->fontFace, "ＭＳ ゴシック");
    EXPECT_EQ(c->resultLineLimit, 30000u);
    EXPECT_EQ(c->frameCreateRect.right, 240);
    // The records for file extensions follow directly behind the common block, the default one
    // first.
    const EXTSETTINGDATA *def = (const EXTSETTINGDATA *)(setting + sizeof(COMMONSETTINGDATA));
    EXPECT_STREQ(def->key, ".???");
    EXPECT_EQ(def->tabSize, 4);
    EXPECT_EQ(def->showNewlineMark, 1);
    EXPECT_EQ(def->colorScheme, 1);
    ExpectSound();
}

TEST_F(PrivateStore, FreedRecordIsReusedAndTheHighWaterMarkStays)
{
    EXPECT_EQ(Register("C:\\b.txt"), 2);
    EXPECT_EQ(Register("C:\\c.txt"), 3);
    ExpectSound();
    // Freeing lowers the number in use to 2 but leaves the high-water mark at 3. A record behind
    // the gap can still be in use, so a search that went only as far as the count would miss
    // editor 3.
    EXPECT_EQ(FreeStaleFileNameMMFile(2), 1);
    EXPECT_EQ(Head()->slotCount, 2);
    EXPECT_EQ(Head()->slotHighWater, 3);
    ExpectSound();
    int number = 0;
    // Mind the result: 0 means found and 1 means not found.
    EXPECT_EQ(SearchFileNameMMFile("c:\\C.TXT", &number), 0) << "found behind the free record";
    EXPECT_EQ(number, 3);
    EXPECT_EQ(SearchFileNameMMFile("C:\\b.txt", &number), 1);
    // The gap is filled before the table grows, so this editor gets number 2 and the mark stays;
    // only the next one, number 4, raises it.
    EXPECT_EQ(Register("C:\\d.txt"), 2);
    EXPECT_EQ(Head()->slotHighWater, 3);
    EXPECT_EQ(Register("C:\\e.txt"), 4);
    ExpectSound();
}

TEST_F(PrivateStore, FullTableRefusesAndAFreeRecordAmongFullCountsIsTaken)
{
    // Only record 1 is really in use, so the refusal that follows rests on the count alone.
    Head()->slotCount = QN_FILENAME_SLOT_MAX;
    Head()->slotHighWater = QN_FILENAME_SLOT_MAX;
    EXPECT_EQ(Register("C:\\b.txt"), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "オープンできる最大数を超えてしまいました。エディタを強制終了します。");
    EXPECT_EQ(Head()->slotCount, QN_FILENAME_SLOT_MAX);

    // Counts that claim a free record where none is: no record beyond the table.
    Head()->slotCount = QN_FILENAME_SLOT_MAX - 1;
    for (int i = 0; i < QN_FILENAME_SLOT_MAX; i++)
        names->record[i].pathLength = 1;
    EXPECT_EQ(Register("C:\\b.txt"), 0);
    // Record index 4 belongs to editor 5, as the numbers start at 1.
    names->record[4].pathLength = 0;
    EXPECT_EQ(Register("C:\\b.txt"), 5);
}

TEST_F(PrivateStore, DamagedRecordsAndHeadersAreNotTrusted)
{
    // The length goes beyond the field and the path has no NUL, so a comparison that relied on
    // either would read outside the record. Such a record simply does not match.
    names->record[1].pathLength = 300;  // beyond its field
    names->record[1].instanceNo = 2;
    memset(names->record[1].path, 'x', sizeof(names->record[1].path));
    Head()->slotCount = 2;
    Head()->slotHighWater = 2;
    int number = 0;
    EXPECT_EQ(SearchFileNameMMFile("C:\\b.txt", &number), 1);

    Head()->slotCount = 60000;
    EXPECT_EQ(SearchFileNameMMFile("C:\\files\\first.txt", &number), 0) << "the count is bounded, not obeyed";

    // The copy is taken from the header with its damaged counts, so both are put right. Checking
    // the repaired copy first shows that each refusal below comes from the one field its case
    // spoils.
    MMFILEHEADER good = *Head();
    good.slotCount = 1;
    good.slotHighWater = 1;
    EXPECT_EQ(CheckMMFileHeader(&good), 1);
    struct { const char *what; void (*spoil)(MMFILEHEADER *); } cases[] = {
        {"page count below 4", [](MMFILEHEADER *h) { h->pageCount = 3; }},
        {"page count beyond the mapping", [](MMFILEHEADER *h) { h->pageCount = 125; }},
        {"more in use than ever used", [](MMFILEHEADER *h) { h->slotCount = 2; }},
        {"high-water mark beyond the table", [](MMFILEHEADER *h) { h->slotHighWater = 7701; }},
        {"another page size", [](MMFILEHEADER *h) { h->pageSize = 0x10000; }},
        {"another identification", [](MMFILEHEADER *h) { h->identStr[25] = '0'; }},
    };
    for (const auto &c : cases) {
        MMFILEHEADER bad = good;
        c.spoil(&bad);
        EXPECT_EQ(CheckMMFileHeader(&bad), 0) << c.what;
    }
    // One record in use but none used so far is impossible. Register has to notice this in the
    // live header before it writes anything, and reports the mapping as a foreign one.
    Head()->slotCount = 1;
    Head()->slotHighWater = 0;
    EXPECT_EQ(Register("C:\\b.txt"), 0);
    EXPECT_STREQ(g_testHooks.lastMessage,
                 "メモリマップドファイルをオープンできましたが異なるアプリケーションで作成したものの様です。\n"
                 "このまま処理を続けることは出来ませんので終了します。");
}

TEST_F(PrivateStore, ProjectEntriesAreHandedOutCountedAndFreed)
{
    AppData.projectNo = (WORD)GetFreeProjectIndex();
    EXPECT_EQ(AppData.projectNo, 0);
    // Ties editor 1 to entry 0. An entry counts as used for as long as a file record refers to it.
    names->record[0].projectIndex = 0;
    // The entry written is the one AppData.projectNo names. The path keeps its case, as the read
    // below shows, so the search has to ignore case by itself.
    EXPECT_EQ(SetProjectEntryMMFile("C:\\Work\\Tool.QNP", 1), 1);
    EXPECT_EQ(Projects()->count, 1) << "the count covers the entry set";
    EXPECT_EQ(GetFreeProjectIndex(), 1);
    EXPECT_EQ(SearchProjectMMFile("c:\\work\\tool.qnp"), 0);
    EXPECT_EQ(CheckProjectMode(), 1);
    char path[QN_PATH_SIZE];
    int flag = -1;
    EXPECT_EQ(GetProjectPathMMFile(path, sizeof(path), &flag), 1);
    EXPECT_STREQ(path, "C:\\Work\\Tool.QNP");
    EXPECT_EQ(flag, 1);
    // The path does not fit into 5 bytes, so the call fails and the buffer is emptied rather than
    // filled with a part of it.
    EXPECT_EQ(GetProjectPathMMFile(path, 5, NULL), 0);
    EXPECT_STREQ(path, "");

    // A second instance of the same project, then the first ends: the entry
    // stays while the second uses it, and is free after both ended.
    AppData.projectNo = 0;
    EXPECT_EQ(Register("C:\\Work\\a.c"), 2);
    // Going back to number 1 makes the next call end the first editor; the same is then done for
    // the second.
    AppData.editorNo = 1;
    DeleteFileNameMMFile(1);
    EXPECT_EQ(SearchProjectMMFile("C:\\Work\\Tool.qnp"), 0);
    AppData.editorNo = 2;
    DeleteFileNameMMFile(1);
    EXPECT_EQ(SearchProjectMMFile("C:\\Work\\Tool.qnp"), -1);
    EXPECT_EQ(GetFreeProjectIndex(), 0) << "handed out again";

    // Entries stop at the end of the page; a damaged count is bounded.
    int capacity = (int)QN_PROJECT_ENTRY_MAX(g_mmPageSize);
    // The indexes run from 0 to capacity - 1, so capacity itself is the first one beyond the page
    // and must be refused.
    AppData.projectNo = (WORD)capacity;
    EXPECT_EQ(SetProjectEntryMMFile("C:\\x.txt", 0), 0);
    AppData.projectNo = (WORD)(capacity - 1);
    EXPECT_EQ(SetProjectEntryMMFile("C:\\x.txt", 0), 1);
    // The count is the highest index set plus one, not the number of entries in use: the entries
    // before this last one may well be free.
    EXPECT_EQ(Projects()->count, capacity);
    Projects()->count = 60000;
    for (int i = 0; i < capacity; i++)
        Projects()->entry[i].pathLength = 1;
    // With nothing free the result is the capacity, an index that SetProjectEntryMMFile refuses,
    // so it has to be checked before it is used.
    EXPECT_EQ(GetFreeProjectIndex(), capacity);
    EXPECT_EQ(SearchProjectMMFile("C:\\none.qnp"), -1);
}

TEST_F(PrivateStore, HelpersLeaveAHeldMutexHeldAndReleaseWhatTheyTook)
{
    // The lambdas capture nothing, so they convert to plain function pointers and helpers with
    // different parameters fit into one table.
    struct { const char *what; void (*call)(void); } calls[] = {
        {"SearchFileNameMMFile", [] { int n; SearchFileNameMMFile("C:\\x", &n); }},
        {"GetFreeProjectIndex", [] { GetFreeProjectIndex(); }},
        {"SetProjectEntryMMFile", [] { SetProjectEntryMMFile("C:\\x", 0); }},
        {"GetProjectPathMMFile", [] { char p[QN_PATH_SIZE]; GetProjectPathMMFile(p, sizeof(p), NULL); }},
        {"CheckProjectMode", [] { CheckProjectMode(); }},
        {"SearchProjectMMFile", [] { SearchProjectMMFile("C:\\x"); }},
        {"SetModifyFlagMMFile", [] { SetModifyFlagMMFile(); }},
        {"FreeStaleFileNameMMFile", [] { FreeStaleFileNameMMFile(7); }},
    };
    for (const auto &c : calls) {
        ASSERT_EQ(WaitMMFileMutex(), 1);
        c.call();
        EXPECT_EQ(g_mainMutexHeld, 1) << c.what;
        // The flag above is the engine's own record. Asking from a second thread checks the mutex
        // itself, so the two cannot drift apart unnoticed.
        EXPECT_FALSE(MutexIsFree()) << c.what << " let go of the caller's mutex";
        ReleaseMMFileMutex();
        c.call();
        EXPECT_EQ(g_mainMutexHeld, 0) << c.what;
        EXPECT_TRUE(MutexIsFree()) << c.what << " kept what it took";
    }
    EXPECT_EQ(WaitMMFileMutex(), 1);
    // The result says what to do later: 1 was taken here and must be released, -1 was held before
    // and belongs to the caller. ReleaseMMFileMutexTaken gets that value back and lets go only for
    // 1, which is what allows helpers to be nested.
    EXPECT_EQ(WaitMMFileMutex(), -1) << "taking it again does not wait";
    ReleaseMMFileMutexTaken(-1);
    EXPECT_EQ(g_mainMutexHeld, 1);
    ReleaseMMFileMutexTaken(1);
    EXPECT_EQ(g_mainMutexHeld, 0);
}

TEST_F(PrivateStore, ReservedPagesAreRefusedAndTheViewStays)
{
    // Page 2 can be viewed, and this view is the one that the refused calls below must leave in
    // place.
    ASSERT_EQ(ChagenMMFileView(2 * g_mmPageSize, 0), 1);
    BYTE *before = g_pMainView;
    const struct { int page; const char *message; } cases[] = {
        {1, "ChagenMMFileView(offset)関数で「ファイル名ページ」が指定されました。\n誤りがありますので確認してください"},
        {3, "ChagenMMFileView(offset)関数で「設定データページ」が指定されました。\n誤りがありますので確認してください"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ChagenMMFileView(c.page * g_mmPageSize, 0), 0);
        EXPECT_STREQ(g_testHooks.lastMessage, c.message);
        EXPECT_EQ(g_pMainView, before);
        // g_mainViewPage holds a byte offset, not a page number, hence the comparison with 2 *
        // g_mmPageSize.
        EXPECT_EQ(g_mainViewPage, (int)(2 * g_mmPageSize));
    }
    // The pages are numbered from 0, so the total is the first number beyond the last page.
    EXPECT_EQ(ChagenMMFileView(QN_MM_PAGE_TOTAL * g_mmPageSize, 0), 0) << "beyond the mapping";
    EXPECT_EQ(ChagenMMFileView(0, 1), 0) << "page 0 is no keyword page";
}

DWORD WINAPI TakeAndEnd(void *)
{
    // The thread takes the mutex and ends without releasing it, which is how Windows comes to mark
    // a mutex as abandoned.
    return WaitForSingleObject(g_hProjectMutex, 0);
}

TEST_F(PrivateStore, ProjectMutexesAreTakenReleasedAndSurviveTheirOwnersDeath)
{
    AppData.projectNo = 0;
    // The project entry comes first, since CreateProjectMutex takes no path and works for the
    // current project.
    ASSERT_EQ(SetProjectEntryMMFile("C:\\qn_settings_test\\Mutex.qnp", 1), 1);
    ASSERT_EQ(CreateProjectMutex(), 1);
    EXPECT_EQ(g_projectMutexHeld, 0) << "made without an owner";
    EXPECT_EQ(WaitProjectMutex(0), 1);
    EXPECT_EQ(WaitProjectMutex(0), 1) << "held already";
    EXPECT_EQ(ReleaseProjectMutex(), 1);
    EXPECT_EQ(ReleaseProjectMutex(), 0) << "nothing held";

    // An owner that ends without releasing leaves the mutex abandoned: the
    // next taker owns it and must release it, or no editor could take it.
    HANDLE t = CreateThread(NULL, 0, TakeAndEnd, NULL, 0, NULL);
    // The thread has to be over before the next wait; until then it would still own the mutex.
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_EQ(WaitProjectMutex(1), 1);
    EXPECT_EQ(g_projectMutexHeld, 1);
    // Called while the mutex is held, so this has to release it as well as close the handle and
    // clear both globals.
    DestroyProjectMutex();
    EXPECT_EQ(g_projectMutexHeld, 0);
    EXPECT_EQ(g_hProjectMutex, nullptr);

    ASSERT_EQ(CreateProjectSchMutex(0), 1) << "made owned by the first taker";
    EXPECT_EQ(g_projectSchMutexHeld, 1);
    EXPECT_EQ(CreateProjectSchMutex(0), 1) << "this process holds it";
    // With schRepMode set a search run is still using the mutex, so the first call leaves it alone
    // and the second, with the mode cleared, removes it.
    AppData.schRepMode = 1;
    DestroyProjectSchMutex();
    EXPECT_NE(g_hProjectSchMutex, nullptr) << "kept while a run is active";
    AppData.schRepMode = 0;
    DestroyProjectSchMutex();
    EXPECT_EQ(g_hProjectSchMutex, nullptr);
    EXPECT_EQ(g_projectSchMutexHeld, 0);
}

TEST_F(PrivateStore, ModifiedFlagAndRenameReachTheOwnRecord)
{
    AppData.modified = 1;
    EXPECT_EQ(SetModifyFlagMMFile(), 1);
    // The flag goes to the record of AppData.editorNo, which is 1 here and therefore index 0.
    EXPECT_EQ(names->record[0].modified, 1);
    // ChangeFileNameMMFile takes no path; it reads the new name from TmpFile.fullPath, which must
    // be set first.
    lstrcpynA(TmpFile.fullPath, "C:\\Files\\Renamed.TXT", sizeof(TmpFile.fullPath));
    EXPECT_EQ(ChangeFileNameMMFile(), 1);
    EXPECT_STREQ(names->record[0].path, "c:\\files\\renamed.txt");
    EXPECT_EQ(names->record[0].pathLength, strlen("c:\\files\\renamed.txt"));
    EXPECT_NE(AppData.hEditFileMutex, nullptr) << "the per-file mutex follows the name";
    // The rename has created a mutex for the new name, which is closed here so that it does not
    // outlast the test.
    DestroyEditFileMutex();
}

}  // namespace
