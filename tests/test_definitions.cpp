// The definition files of the settings folder read into the shared store
// inside one process: real files in a folder of their own, compiled into
// keyword pages and the key table of a private store (unnamed mappings), the
// definition log read back as the user would. The log is made beside the
// ".kv1" file the registry names, so this program points that value at its
// own folder for its run and takes turns with the programs that use it.
#include <gtest/gtest.h>
#include <string.h>
#include <map>
#include <string>
#include <vector>
#include "support.h"
#include "settings.h"
#include "commands.h"
#include "shell.h"
#include "qlntetc.h"
#include "qn_testhooks.h"

namespace {

// A second process of this program holds a file open when its environment
// names one, until it is ended.
const char kHoldVariable[] = "QN_TEST_HOLD_FILE";
// Both processes use this name: the parent creates the event, and the child opens it and sets it
// once the file is open.
const char kHeldEvent[] = "QnTestDefinitionsFileHeld";
// Decides whether this process is the test program or the holder. Without the variable it returns
// 0 and the run goes on as usual; with it the function does not return, and the process ends
// inside it.
int HoldFileWhenAsked(void)
{
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA(kHoldVariable, path, sizeof(path)))
        return 0;
    // The handle lets others read and write, so an open with ordinary sharing would still succeed.
    // A refusal while it is held depends on how strictly the other side opens the file.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    // This succeeds only when the event exists already, so the parent has to create it before it
    // starts the child.
    HANDLE held = OpenEventA(EVENT_MODIFY_STATE, FALSE, kHeldEvent);
    // Set only when both handles are good. If either open failed the event stays unset, and the
    // parent's wait of 20 seconds runs out and fails the test there.
    if (h != INVALID_HANDLE_VALUE && held != NULL)
        SetEvent(held);
    // The parent normally ends this process long before the minute is over. The limit lets an
    // orphaned holder go away by itself, and it is longer than the parent's 20 second wait.
    Sleep(60000);
    // Ending here keeps the child from going on into main and running the whole set of tests a
    // second time.
    ExitProcess(0);
}
// Initialised before main, which is what lets a child started without arguments turn into the
// holder before the test framework begins.
const int g_holder = HoldFileWhenAsked();

// Makes one level of folder and returns its path with a backslash at the end, so that a file name
// can be added directly. The parent must exist; a folder left by an earlier run is used again,
// since the result of the call is not looked at.
std::string Folder(const std::string &path)
{
    CreateDirectoryA(path.c_str(), NULL);
    return path + "\\";
}

// Lines joined with CR LF, the last one too.
std::string Lines(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\r\n";
    return s;
}

// Appends four bytes, lowest first, as x86 Windows lays a DWORD out in memory: 0x0102 becomes 02
// 01 00 00. The nodes have no padding, so they are built bytewise and not from structs.
void PutDword(std::string &s, DWORD v)
{
    for (int i = 0; i < 4; i++)
        s += (char)(v >> (8 * i));
}

void PutWord(std::string &s, WORD v)
{
    s += (char)v;
    s += (char)(v >> 8);
}

// The node region of a page as the layouts say it must be, built node by
// node; each node goes to the head of its chain.
struct GoldenPage {
    // Starts right behind the page head, so a page offset is an index in here plus
    // QN_KEYWORD_PAGE_HEAD_SIZE. Here, SetNextPart and the final comparison depend on that.
    std::string bytes;
    // Bucket number to the page offset of its newest node. Looking up a missing bucket creates it
    // with 0, which is also the end mark of a chain.
    std::map<int, DWORD> buckets;
    std::map<std::string, DWORD> lists;
    DWORD Here() const { return QN_KEYWORD_PAGE_HEAD_SIZE + (DWORD)bytes.size(); }
    // Returns the old head, to be written as the new node's link, and makes the current end of the
    // bytes the new head. It must therefore run before the first byte of the node is added; later,
    // the head would point into the middle of the node.
    DWORD Link(std::map<int, DWORD>::mapped_type &head)
    {
        DWORD next = head;
        head = Here();
        return next;
    }
    DWORD ListLink(const std::string &list) { return Link(lists[list]); }
    // One word, or one part of several (part 1-8, nextPart filled later).
    DWORD Keyword(const std::string &stored, const std::string &written, WORD attributes, BYTE flags, BYTE kind)
    {
        // Taken before anything is appended, because callers hand this offset to SetNextPart once
        // the following part has its place.
        DWORD at = Here();
        // The bucket comes from the stored text, not from the written one: RETURN from a /WN line
        // is filed under the hash of "return".
        PutDword(bytes, Link(buckets[CalcHacheCode(stored.c_str())]));
        PutWord(bytes, attributes);
        bytes += (char)flags;
        bytes += (char)kind;
        // Nodes of single words are four bytes shorter: their text begins at offset 8, that of a
        // part at offset 12.
        if (kind & QN_KWK_PART_MASK)
            PutDword(bytes, 0);
        bytes += stored + '\0' + written + '\0';
        return at;
    }
    // Fills in the field that Keyword left at 0. Both arguments are node offsets, and part must be
    // a node with a part number; in a plain word, offset 8 is already text.
    void SetNextPart(DWORD part, DWORD next)
    {
        std::string v;
        // The link leads to the next part's text and not to its node: 8 bytes of common head and 4
        // of its own nextPart field are skipped.
        PutDword(v, next + 12);
        bytes.replace(part - QN_KEYWORD_PAGE_HEAD_SIZE + 8, 4, v);
    }
    // The bytes between link and symbol differ from list to list, so the caller passes them ready
    // made. They may hold zero bytes, hence a std::string with its own length.
    void Symbol(const std::string &list, const std::string &fields, const std::string &symbol)
    {
        PutDword(bytes, ListLink(list));
        bytes += fields + symbol + '\0';
    }
    // Unlike the other nodes this one has a fixed size: 4 bytes of link, 1 of id and four fields
    // of 13 bytes, 57 in all. A text may have at most 12 bytes, or the padding count would wrap
    // below zero.
    void StringDef(BYTE id, const char *start, const char *escape, const char *end, const char *option)
    {
        PutDword(bytes, ListLink("string"));
        bytes += (char)id;
        for (const char *f : {start, escape, end, option})
            bytes += std::string(f) + std::string(12 - strlen(f), '\0') + '\0';
    }
};

// Gives every test a store, a settings folder and a log of its own. A test writes definition
// files, calls ReadKeywords or ReadKeys, then looks at the pages through its own view and at the
// log through LogEntries.
class Definitions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables are global to the process and one test may leave them changed, so they go
        // back to the built-in state before the store is made.
        ResetEngineRecords();
        SetBuiltInCharFlagTable();
        SetDefaultSettingData();
        SetDefaultDelimiterCharClass();
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        root = Folder(std::string(temp) + "qn_definitions");
        settings = Folder(root + "settingfile");
        logFolder = Folder(root + "kv1");
        // The reader takes every .kwd file it finds in the folder, so one left by an earlier test
        // would add its pages and log entries to this one.
        ClearFolder(settings);
        char user[QN_USER_NAME_SIZE];
        ASSERT_GT(GetQnUserName(user, sizeof(user)), 0);
        logPath = logFolder + user + "_0171.log";
        DeleteFileA(logPath.c_str());
        char old[QN_PATH_SIZE] = "";
        GetKv1FileNameRegistry(old, sizeof(old), 0);
        // Kept before the value is overwritten in the next step, since TearDown has to write it
        // back.
        savedKv1 = old;
        ASSERT_EQ(SetKv1FileNameRegistry((logFolder + user + "_0171.kv1").c_str()), 1);

        ASSERT_EQ(CreatePrivateStore(), 1);
        // The test's own views cover the whole mappings, as size 0 asks for. They stay valid
        // whichever page the engine looks at, so page pointers can be kept across calls.
        view = (BYTE *)MapViewOfFile(g_hMainMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        setting = (BYTE *)MapViewOfFile(g_hSettingMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        ASSERT_TRUE(view && setting);
        lstrcpynA(AppData.exePath.folder, root.c_str(), sizeof(AppData.exePath.folder));
        // After this the store has four pages in use, and the first extension defined gets page 4.
        // Tests that want a store without keyword pages call it again.
        ASSERT_EQ(InitMMFileHeader("C:\\Files\\First.TXT"), 1);
        // Comes last because the folder is written into the mapped settings, which do not exist
        // before the store and its view.
        SetSettingFolder(settings);
    }
    // The framework calls this also when an assertion in SetUp failed. The views go before the
    // store, and the log is closed in case a test stopped half way.
    void TearDown() override
    {
        CloseKeywordLog();
        SetKv1FileNameRegistry(savedKv1.c_str());
        UnmapViewOfFile(view);
        UnmapViewOfFile(setting);
        DestroyPrivateStore();
    }
    // Deletes the plain files and leaves subfolders alone. When the search finds nothing there is
    // no handle to close, hence the early return.
    static void ClearFolder(const std::string &folder)
    {
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA((folder + "*").c_str(), &fd);
        if (find == INVALID_HANDLE_VALUE)
            return;
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((folder + fd.cFileName).c_str());
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    void SetSettingFolder(const std::string &folder)
    {
        COMMONSETTINGDATA *c = (COMMONSETTINGDATA *)setting;
        // The paths of this class end in a backslash, while the shared setting holds the folder
        // without one, so the last character is cut off: "...\settingfile\" is stored as
        // "...\settingfile".
        lstrcpynA(c->settingFolder, folder.substr(0, folder.size() - 1).c_str(), sizeof(c->settingFolder));
    }
    // The assertion leaves only this helper. A failed write marks the test as failed, but the test
    // itself goes on to its next line.
    void Write(const char *name, const std::string &bytes) { ASSERT_TRUE(WriteWholeFile((settings + name).c_str(), bytes)); }
    // Runs a reader as the first instance does, main mutex held, and closes
    // the log.
    static int Read(int (*reader)(void))
    {
        // The mutex is held over both the reading and the closing of the log, so another process
        // that takes it finds neither half-filled pages nor an open log.
        WaitMMFileMutex();
        int rc = reader();
        CloseKeywordLog();
        ReleaseMMFileMutex();
        return rc;
    }
    int ReadKeywords() { return Read(ReadKeywordDefinitionFiles); }
    int ReadKeys() { return Read(ReadKeyDefinitionFile); }
    // The log's entries, without its header; "<none>" when no log was made.
    std::string LogEntries()
    {
        std::string log = ReadWholeFile(logPath.c_str());
        if (log.empty())
            return "<none>";
        // The first blank line ends the log's header. Text without any blank line is returned
        // whole, so that an odd log shows up in the comparison and is not hidden.
        size_t end = log.find("\r\n\r\n");
        return end == std::string::npos ? log : log.substr(end + 4);
    }
    // The log's entries one by one, so that a difference names its entry.
    static void ExpectEntries(const std::string &entries, const std::string &expected)
    {
        // Both texts share one position. It cannot run past the end of entries, because each
        // earlier entry was compared in full and the assertion leaves on the first difference.
        size_t at = 0;
        for (int n = 1; at < expected.size(); n++) {
            // A message may contain line ends of its own, so entries are parted at the blank line
            // that Entry puts behind each of them. The 4 takes that blank line in.
            size_t end = expected.find("\r\n\r\n", at) + 4;
            ASSERT_EQ(entries.substr(at, end - at), expected.substr(at, end - at)) << "entry " << n;
            at = end;
        }
        // The loop ends with the expected text; whatever the log has beyond it would otherwise
        // pass unseen.
        EXPECT_EQ(entries.substr(at), "") << "entries beyond those expected";
    }
    std::string Entry(const std::string &message, const char *file, int line)
    {
        // Messages bring their own CR LF, so the file and line stand on a new line after four
        // spaces. The number counts from 1.
        return message + "    " + settings + file + " (" + std::to_string(line) + ")\r\n\r\n";
    }
    MMFILEHEADER *Head() { return (MMFILEHEADER *)view; }
    // Pages are counted in units of g_mmPageSize from the start of the view; page 0 is the header
    // that Head returns.
    KEYWORDPAGE *Page(int n) { return (KEYWORDPAGE *)(view + n * g_mmPageSize); }
    // The page named name, NULL when none.
    KEYWORDPAGE *PageNamed(const char *name)
    {
        // Only pages in use are searched. The comparison is exact, and names are stored in small
        // letters: a page made by "/EXT .C" is found as ".c" alone.
        for (int n = QN_MM_FIRST_KEYWORD_PAGE; n < Head()->pageCount; n++) {
            if (strcmp(Page(n)->name, name) == 0)
                return Page(n);
        }
        return NULL;
    }
    // The keyword node of stored text in page (of any kind), or 0.
    DWORD FindKeyword(const KEYWORDPAGE *page, const char *stored)
    {
        // The walk uses the same bounded functions as the engine, so a broken link ends the search
        // and does not lead out of the page.
        DWORD limit = GetKeywordPageLimit(page, g_mmPageSize);
        // Pass the text as it is stored: a word from a /WN line has to be given in small letters,
        // or the wrong bucket is searched.
        for (DWORD at = page->hashBucket[CalcHacheCode(stored)]; at; at = GetKeywordPageNext(page, limit, at)) {
            int n;
            const char *text = GetKeywordNodeText(page, limit, at, &n);
            if (text && strcmp(text, stored) == 0)
                return at;
        }
        return 0;
    }

    // The folder paths end in a backslash.
    std::string root, settings, logFolder, logPath, savedKv1;
    BYTE *view = NULL, *setting = NULL;
};

// ---- Keyword pages ----

TEST_F(Definitions, SmallFilesGiveTheGoldenPageBytes)
{
    // The first /EXT line opens two pages, and /DH and /SP apply to both; the second opens one
    // page, and /DZ applies to that one. A delimiter set that a page is not given stays built-in
    // or, for the special ones, empty.
    Write("firstread.kwd", Lines({
                               "// the extensions and their delimiters",
                               "/EXT .C.h",
                               "/DH \"#+-*/(){}\"",
                               "/SP .",
                               "/EXT .txt",
                               "/DZ \"、。\"",
                           }));
    // The order of these lines fixes the offset of each node and the order in each chain, so the
    // golden page below has to be changed in step with them.
    Write("c.kwd", Lines({
                       "/EXT .c",
                       "/WD int,2",
                       "/WN RETURN",
                       "/WD #define,3,t   // a trailing comment",
                       "/WD else\\tif,1,c",
                       "/WD a.b",
                       "/CD TODO",
                       "/SS \"\\\"\",1,\\\\,,O",
                       "/CL \"//\",\\\\,b",
                       "/CL \\t--",
                       "/CS /*",
                       "/CE */",
                       "/TS <,1,D",
                       "/TE >,1",
                       "/CA 1,*",
                       "/CF 73",
                       "/STC",
                       "/EKP",
                   }));
    ASSERT_EQ(ReadKeywords(), 1);
    EXPECT_EQ(LogEntries(), "<none>") << "a start-up without a problem makes no log";
    EXPECT_EQ(g_testHooks.messageCount, 0);
    EXPECT_EQ(Head()->pageCount, 7) << "four pages and .c, .h, .txt";
    ASSERT_STREQ(Page(4)->name, ".c");
    ASSERT_STREQ(Page(5)->name, ".h");
    ASSERT_STREQ(Page(6)->name, ".txt");

    // Built in the order of the lines in c.kwd. One node too many or of the wrong length shifts
    // all later offsets and links.
    GoldenPage g;
    // The kind stands in the upper four bits of its byte; the part number and the last-part mark
    // use the lower ones.
    const BYTE word = QN_KEYWORD_KIND_WORD << 4;
    // The colour is stored less one in the high byte: "int,2" gives 0x0100, and "#define,3,t"
    // gives 0x0200 with the letter t in the low byte.
    g.Keyword("int", "int", 0x0100, 0, word);
    g.Keyword("return", "RETURN", 0, 0, QN_KEYWORD_KIND_WORD_LOWER << 4);
    g.Keyword("#define", "#define", 0x0200 | 't', 0, word);
    // "else\tif" becomes two linked parts, the first marked as followed by a blank. The option c
    // adds "elseif" as a word of its own behind them.
    DWORD elsePart = g.Keyword("else", "else", 0, QN_KWF_MULTI_PART | QN_KWF_BLANK_NEXT, word | 1);
    // At this moment Here is the place where the next part is about to go, so the link has to be
    // set before that part is added.
    g.SetNextPart(elsePart, g.Here());
    g.Keyword("if", "if", 0, QN_KWF_MULTI_PART, word | QN_KWK_LAST_PART | 2);
    g.Keyword("elseif", "elseif", 0, 0, word);
    // The dot is a special delimiter of this page, so "a.b" is split in front of it into "a" and
    // ".b". There is no blank between them, and so no blank mark either.
    DWORD aPart = g.Keyword("a", "a", 0, QN_KWF_MULTI_PART, word | 1);
    g.SetNextPart(aPart, g.Here());
    g.Keyword(".b", ".b", 0, QN_KWF_MULTI_PART, word | QN_KWK_LAST_PART | 2);
    g.Keyword("TODO", "TODO", 0, 0, QN_KEYWORD_KIND_COMMENT << 4);
    g.StringDef(1, "\"", "\\", "", "o");
    // The length is given because the fields contain zero bytes, at which a plain literal would
    // end.
    g.Symbol("line", std::string("\x02\x62\x00\\\0\0", 6), "//");
    // One line "\t--" makes two nodes, one for a blank and one for a tab before the dashes. The
    // tab node is the later one and so heads the list.
    g.Symbol("line", std::string(6, '\0'), " --");
    g.Symbol("line", std::string(6, '\0'), "\t--");
    g.Symbol("start", "", "/*");
    g.Symbol("end", "", "*/");
    // The literal is in two pieces because "\x01d" would be read as a single hexadecimal escape.
    // The option D of the file is stored as a small d.
    g.Symbol("tag start", "\x01" "d", "<");
    g.Symbol("tag end", std::string("\x01\x00", 2), ">");
    g.Symbol("whole line", std::string("\x01\x00\x01", 3), "*");

    const KEYWORDPAGE *c = Page(4);
    EXPECT_EQ(c->kind, QN_AREA_KEYWORD);
    EXPECT_EQ(c->nameLength, 2);
    EXPECT_STREQ(c->halfDelimiters, "+-*/(){}") << "the keyword took the number sign out";
    EXPECT_STREQ(c->specialDelimiters, ".");
    EXPECT_STREQ(c->wideDelimiters, kBuiltInWideDelimiters);
    EXPECT_EQ(memcmp(c->charFlags, CharFlagTable, sizeof(c->charFlags)), 0);
    // Asserted before the bytes are compared, as the comparison copies exactly as many bytes as
    // the golden page has.
    ASSERT_EQ(c->freeOffset, g.Here());
    EXPECT_EQ(std::string((const char *)c + QN_KEYWORD_PAGE_HEAD_SIZE, g.bytes.size()), g.bytes);
    // Goes through the empty buckets too, so a node filed under a wrong hash shows up twice:
    // missing in one bucket, extra in another. Asking count first keeps the map from growing.
    for (int b = 0; b < QN_KEYWORD_BUCKETS; b++)
        EXPECT_EQ(c->hashBucket[b], g.buckets.count(b) ? g.buckets[b] : 0u) << "bucket " << b;
    EXPECT_EQ(c->stringList, g.lists["string"]);
    EXPECT_EQ(c->lineCommentList, g.lists["line"]);
    EXPECT_EQ(c->commentStartList, g.lists["start"]);
    EXPECT_EQ(c->commentEndList, g.lists["end"]);
    EXPECT_EQ(c->tagStartList, g.lists["tag start"]);
    EXPECT_EQ(c->tagEndList, g.lists["tag end"]);
    EXPECT_EQ(c->commentLineList, g.lists["whole line"]);
    // No /1S or /1E line was read, so both heads must still be 0; joining them with OR tests both
    // at once.
    EXPECT_EQ(c->outerTagStartList | c->outerTagEndList, 0u);
    EXPECT_EQ(c->commentColumn, 73);
    EXPECT_EQ(c->stringCarry, 1);
    EXPECT_EQ(c->tagCarry, 0);
    EXPECT_EQ(c->noKeywordAfterDot, 1);
    EXPECT_EQ(CheckKeywordPage(c, g_mmPageSize), 1);

    const KEYWORDPAGE *h = Page(5);
    EXPECT_STREQ(h->halfDelimiters, "#+-*/(){}") << "the other page of the list keeps its delimiters";
    EXPECT_EQ(h->freeOffset, (DWORD)QN_KEYWORD_PAGE_HEAD_SIZE);
    // A page without a /CF line has -1 as its comment column.
    EXPECT_EQ(h->commentColumn, -1);
    const KEYWORDPAGE *txt = Page(6);
    EXPECT_STREQ(txt->halfDelimiters, kBuiltInHalfDelimiters);
    EXPECT_STREQ(txt->wideDelimiters, "、。");
    EXPECT_STREQ(txt->specialDelimiters, "");
}

TEST_F(Definitions, BadLinesAreLoggedWithTheirLineNumbersAndPassedOver)
{
    // One line of a definition file together with what it should leave in the log.
    struct BadLine {
        const char *line;
        const char *message;   // the entry it logs, NULL for none
    };
    // Row i becomes line i + 1 of firstread.kwd, so a row put in shifts the numbers by itself. The
    // order matters: the first /WD has to stand before any /EXT line to be refused for that
    // reason.
    const BadLine firstCases[] = {
        {"/WD early", "エラー：登録する拡張子が定義されていません｡\r\n"},
        {"/EXT .c", NULL},
        {"/DH", "エラー：定義に誤りがあります。\r\n"},
        {"/DH ,x", "警告：区切り記号が定義されていません。\r\n"},
        {"/DH abc", "エラー：半角区切り記号登録行に半角文字が含まれています。\r\n"},
        {"/DH あ", "エラー：半角区切り記号登録行に全角文字が含まれています。\r\n"},
        {"/DZ a", "エラー：全角区切り記号登録行に半角文字が含まれています。\r\n"},
        {"/SP a", "エラー：特殊区切り記号登録行にアルファベットまたは数値の半角文字が含まれています。\r\n"},
        {"/SP あ", "エラー：特殊区切り記号登録行に全角文字が含まれています。\r\n"},
        {"/SP ,x", "警告：特殊区切り記号が定義されていません。\r\n"},
        {"/DH !# x",
         "警告：区切り記号登録行に複数の不明なデータが定義されています。\r\n　　　不明なデータを無視します。\r\n"},
        {"/SP .. x",
         "警告：特殊区切り記号登録行に複数の不明なデータが定義されています。\r\n　　　不明なデータを無視します。\r\n"},
    };
    // Three lines that are too long for their delimiter set. They come after the rows that store
    // something, and the checks at the end show that they replaced nothing.
    std::string longHalf(171, '!');
    std::string longWide;
    for (int i = 0; i < 201; i++)
        longWide += "。";
    // One byte more than the 30 that the message allows.
    std::string longSpecial(31, '.');
    const BadLine cases[] = {
        {"/EXT .c", NULL},
        {" /WD x", "エラー：定義に誤りがあります。\r\n"},
        {"/XX a", "エラー：定義に誤りがあります。\r\n"},
        {"/WD", "エラー：定義に誤りがあります。\r\n"},
        {"/WD a\\q", "エラー：'\\'記号に続く文字が異常です。この後に続けることの出来る文字は['\"\\t]だけです。\r\n"},
        {"/WD a\\", "エラー：''記号が単独で存在します。\r\n"},
        {"/WD \"a", "エラー：ダブルクォーテーションの数が異常です。\r\n"},
        {"/WD \"\"", "エラー：ダブルクォーテーションが２つ並んでいます。\r\n"},
        {"/WD a,", "エラー：カンマ(,)の後に続く定義がありません。\r\n"},
        {"/WD a\\\"b",
         "エラー：解釈不能な文字列(\\\")が存在します｡\r\n'\\' に続く文字は (\\ or t, ﾀﾞﾌﾞﾙｺｰﾃｰｼｮﾝ内にのみ \" or ' "
         "も可) のみです｡\r\n"},
        {"/WD kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
         "エラー：キーワードの文字数が 100 を超えています。\r\n"},
        {"/WD five,5", "警告：キーワードカラー値の最大値は 4 です。\r\n"},
        {"/WD a,1,x", "エラー:キーワード定義行のオプション２は'C'と'O'と【'B'または'T'】（小文字可）だけです。\r\n"},
        {"/WD twice,1,bB", "警告：キーワード定義行に重複したオプションが定義されています。\r\n"},
        {"/WD a,1,bt", "エラー：キーワード定義行のオプション２に'b'と't'を同時に指定することはできません。\r\n"},
        {"/CD note,o", "警告：コメントキーワードに'o'オプションを指定することはできません。\r\n"},
        {"/WD a,1,bcot", "エラー：定義に誤りがあります。\r\n"},
        {"/WD a b", "エラー：定義に誤りがあります。\r\n"},
        {"/WD \\t", "エラー：キーワードには'\\t'記号しかありません。\r\n"},
        {"/WD a\\t\\tb", "エラー：'\\t'記号先頭にあるか、または連続しています。\r\n"},
        {"/WD a\\tb\\tc\\td\\te\\tf\\tg\\th\\ti", "エラー：定義に誤りがあります。\r\n"},
        {"/DH !", "警告：区切り記号はfirstread.kwdファイル内で定義して下さい。\r\n"},
        {"/SP .", "警告：特殊区切り記号はfirstread.kwdファイル内で定義して下さい。\r\n"},
        {"/SS a\\tb,1", "エラー：文字列定義記号に'\\t'記号を含めることは出来ません。\r\n"},
        {"/SS abcdefghijklm,1", "エラー：文字列定義記号の長さは12バイト以下でなければなりません。\r\n"},
        {"/SS x", "エラー：文字列定義記号に識別番号が定義されていません。\r\n"},
        {"/SS x,5", "エラー：文字列定義記号の識別番号が異常です。範囲は(1～4)です。\r\n"},
        {"/SS x,1,ab", "エラー：文字列定義記号のエスケープ文字が異常です。\r\n"},
        {"/SS x,1,abc", "エラー:文字列定義記号定義行で[ｵﾌﾟｼｮﾝ1]文字は２バイト以下でなければなりません。\r\n"},
        {"/SS x,1,\\t", "エラー：文字列定義記号の[ｵﾌﾟｼｮﾝ]に'\\t'記号を含めることは出来ません。\r\n"},
        {"/SS x,1,\"a\"b", "エラー：文字列定義記号定義行の[ｵﾌﾟｼｮﾝ1]に誤りがあります。\r\n"},
        {"/SS x,1,,a\\tb", "エラー：文字列定義記号の[ｵﾌﾟｼｮﾝ2]に'\\t'記号を含めることは出来ません。\r\n"},
        {"/SS x,1,,abcdefghijklm",
         "エラー:文字列定義記号定義行で文字列定義終了記号[ｵﾌﾟｼｮﾝ2]は12バイト以下でなければなりません。\r\n"},
        {"/SS x,1,,\"a\"b", "エラー：文字列定義記号定義行の[ｵﾌﾟｼｮﾝ2]に誤りがあります。\r\n"},
        {"/SS x,1,,,q", "エラー:文字列定義記号定義行で[ｵﾌﾟｼｮﾝ3]は o または r ｵﾌﾟｼｮﾝのみ指定できます。\r\n"},
        {"/SS x,1,,,or", "エラー：文字列定義記号定義行の[ｵﾌﾟｼｮﾝ3]に誤りがあります。\r\n"},
        {"/CL ,x", "エラー：区切り記号が定義されていません。\r\n"},
        {"/CL 0123456789abcdef", "警告：定義されている記号が長すぎます。半角文字で 15 文字以内で定義してください。\r\n"},
        {"/CL a\\tb\\tc", "エラー：コメント行記号に'\\t'記号は２回以上含めることは出来ません。\r\n"},
        {"/CL a,\\t", "エラー：エスケープ文字オプションに'\\t'記号を含めることはできません。\r\n"},
        {"/CL a,abc", "エラー：登録可能なエスケープ文字数は１文字（2ﾊﾞｲﾄ）です。\r\n"},
        {"/CL a,,x", "エラー：行コメント定義行の[ｵﾌﾟｼｮﾝ]に誤りがあります。\r\n"},
        {"/CL a,,0", "エラー:カラム指定が範囲外です。1 ≦ [カラム] ≦ 15360 の範囲で定義してください。\r\n"},
        {"/CF x", "エラー：カラム数が数値として認識できません。\r\n"},
        {"/CF 15361", "エラー:カラム指定が範囲外です。1 ≦ [カラム] ≦ 15360 の範囲で定義してください。\r\n"},
        {"/CS *", "エラー：定義可能な記号の文字数は半角文字で 2文字以上です。\r\n"},
        {"/CE */", NULL},
        {"/CS */", "エラー：囲みコメント記号に開始記号と終了記号が重複するものがあります。\r\n"},
        {"/CA ,x", "エラー：全行コメント定義行に誤りがあります。\r\n"},
        {"/CA x", "エラー：カラム数が数値として認識できません。\r\n"},
        {"/TS <", "エラー：タグ記号の識別番号が定義されていません。\r\n"},
        {"/TS <,9", "エラー：タグ記号の識別番号が異常です。範囲は(1～8)です。\r\n"},
        {"/TS <,1,x", "エラー：２重タグオプションは'd'または'D'です。\r\n"},
        {"/TS a\\tb,1", "エラー：タグ記号に'\\t'記号を含めることは出来ません。\r\n"},
        {"/TE >,1", NULL},
        {"/TS >,1", "エラー：タグ記号に開始記号と終了記号が重複するものがあります。\r\n"},
        {"/1S {,0", "エラー：２重タグの１重目タグ記号の識別番号が異常です。範囲は(1～8)です。\r\n"},
        {"/1E x", "エラー：２重タグの１重目タグ記号の識別番号が定義されていません。\r\n"},
        {"/1S a\\tb,1", "エラー：２重タグの１重目タグ記号に'\\t'記号を含めることは出来ません。\r\n"},
        {"/1E },1", NULL},
        {"/1S },1", "エラー：２重タグの１重目タグ記号に開始記号と終了記号が重複するものがあります。\r\n"},
        {"/STC x", "エラー：/STC（文字列定義行を複数行に渡って有効にする）定義行に認識できない文字があります。\r\n"},
        {"/TGC x", "エラー：/TGC（タグ定義記号を複数行に渡って有効にする）定義行に認識できない文字があります。\r\n"},
        {"/EKP x", "エラー：/TGC（タグ定義記号を複数行に渡って有効にする）定義行に認識できない文字があります。\r\n"},
        {"/EXT c", "エラー：拡張子定義行の先頭がピリオドではありません。\r\n"},
        {"/WD skipped", NULL},
        {" nonsense", NULL},
        {"/EXT .c..h", "エラー：拡張子定義行でピリオドが連続して定義されているところがあります。\r\n"},
        {"/EXT .c .h", "エラー：拡張子定義行に誤りがあります。\r\n"},
        {"/EXT .:x", "エラー：定義されている拡張子名の長さが０バイトです。\r\n"},
        {"/EXT .abcde", "エラー：定義されている拡張子名が長すぎます｡\r\n"},
        {"/EXT .c:abcdefghijklmnopq", "エラー：定義されている拡張子名の識別子（16バイト以内）が長すぎます｡\r\n"},
        {"/EXT .c|", "エラー：拡張子定義行でファイル名に使用できない文字が含まれています。\r\n"},
        {"/EXT .c.", "エラー：拡張子定義行でピリオドが単独で存在しています。\r\n"},
        {"/EXT .zz", "エラー：firstread.kwdファイルで未定義の拡張子が含まれているか、または定義に誤りがあります。\r\n"},
        {"/WD skipped", NULL},
        {"/EXT .c", NULL},
        {"/WD kept", NULL},
    };
    std::vector<std::string> firstLines, lines;
    std::string expected;
    for (size_t i = 0; i < sizeof(firstCases) / sizeof(firstCases[0]); i++) {
        firstLines.push_back(firstCases[i].line);
        if (firstCases[i].message)
            expected += Entry(firstCases[i].message, "firstread.kwd", (int)i + 1);
    }
    // The second letter tells /SP from /DH and /DZ, which share one message. The line has been
    // added by then, so the size of the list is its line number.
    for (const std::string &l : {"/DH " + longHalf, "/DZ " + longWide, "/SP " + longSpecial}) {
        firstLines.push_back(l);
        expected += Entry(l[1] == 'S' ? "エラー：特殊区切り記号の登録文字数が多すぎます。\r\n30 ﾊﾞｲﾄ以下にして下さい。\r\n"
                                      : "エラー：定義文字数が多すぎます。\r\n",
                          "firstread.kwd", (int)firstLines.size());
    }
    // The entries of c.kwd follow those of firstread.kwd because that file is read first, whatever
    // the order of names in the folder.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        lines.push_back(cases[i].line);
        if (cases[i].message)
            expected += Entry(cases[i].message, "c.kwd", (int)i + 1);
    }
    // Tokens longer than their buffer are refused whole, never cut.
    const std::pair<std::string, const char *> longTokens[] = {
        {"/WD " + std::string(600, 'k'), "エラー：キーワードの文字数が 100 を超えています。\r\n"},
        {"/CF " + std::string(600, '7'), "エラー：カラム数が数値として認識できません。\r\n"},
        {"/SS \"" + std::string(600, 's') + "\",1", "エラー：文字列定義記号の長さは12バイト以下でなければなりません。\r\n"},
    };
    // These come after the good "/EXT .c" near the end of the table, so they are really parsed and
    // not passed over.
    for (const auto &t : longTokens) {
        lines.push_back(t.first);
        expected += Entry(t.second, "c.kwd", (int)lines.size());
    }
    Write("firstread.kwd", Lines(firstLines));
    Write("c.kwd", Lines(lines));
    ASSERT_EQ(ReadKeywords(), 1);
    EXPECT_EQ(g_testHooks.lastMessage, "ログファイルが作成されました。何らかの異常があると思われますのでご確認ください。\n"
                                       "ファイル名は '" + logPath + "' です。");
    EXPECT_EQ(g_testHooks.lastType, (UINT)MB_TOPMOST);
    ExpectEntries(LogEntries(), expected);

    const KEYWORDPAGE *c = PageNamed(".c");
    ASSERT_NE(c, nullptr);
    // "/DH !# x" gets a warning but its delimiters count. The later refused lines, among them /DH
    // in c.kwd, must leave them as they are.
    EXPECT_STREQ(c->halfDelimiters, "!#") << "stored although text followed it";
    EXPECT_STREQ(c->specialDelimiters, "..");
    EXPECT_NE(FindKeyword(c, "five"), 0u) << "a warning keeps the line";
    // Five is above the highest colour but is only warned of; it is stored like the others, less
    // one, as 4 in the high byte.
    EXPECT_EQ(((const KEYWORDNODE *)((const BYTE *)c + FindKeyword(c, "five")))->attributes, 4 << 8);
    // Colour 1 leaves the high byte 0, and the letter given twice as "bB" is stored once and
    // small.
    EXPECT_EQ(((const KEYWORDNODE *)((const BYTE *)c + FindKeyword(c, "twice")))->attributes, 'b');
    EXPECT_EQ(((const KEYWORDNODE *)((const BYTE *)c + FindKeyword(c, "note")))->attributes, 0) << "'o' dropped";
    EXPECT_NE(FindKeyword(c, "kept"), 0u) << "a good extension list ends the skipping";
    EXPECT_EQ(FindKeyword(c, "skipped"), 0u) << "lines after a bad extension list are passed over";
    EXPECT_EQ(FindKeyword(c, "early"), 0u);
    // Many of the refused lines begin with the word a. One with nine parts is among them, so a
    // keyword with too many parts must not leave its first parts behind.
    EXPECT_EQ(FindKeyword(c, "a"), 0u);
    EXPECT_EQ(c->commentStartList, 0u);
    EXPECT_EQ(CheckKeywordPage(c, g_mmPageSize), 1);
}

TEST_F(Definitions, FileSizeLimitMissingFolderAndEmptyFile)
{
    const char tooLarge[] = "キーワードファイルが大きすぎます｡分割するなどして６４ＫＢ以下にして下さい｡";
    std::string head = "/EXT .c\r\n";
    std::string tail = "/WD last";
    // 262,143 bytes is the largest size that is read; one byte more and the file is refused. The
    // page of the first pass is still there in the second, which therefore looks only at the
    // message.
    for (size_t size : {(size_t)262143, (size_t)262144}) {
        SCOPED_TRACE(size);
        ResetTestHooks();
        // The 4 stands for the two slashes and the line end of the padding. For 262,143 bytes that
        // gives 262,122 dashes: 262,143 less 9 for the head, 8 for the tail and 4.
        std::string padding = "//" + std::string(size - head.size() - tail.size() - 4, '-') + "\r\n";
        // The keyword has no line end and its last letter is the last byte of the file, so it is
        // found only if the file is read to the very end.
        Write("firstread.kwd", head + padding + tail);
        // A file that is too large is reported but does not make the whole reading fail; 1 comes
        // back for both sizes.
        EXPECT_EQ(ReadKeywords(), 1);
        const KEYWORDPAGE *c = PageNamed(".c");
        if (size == 262143) {
            ASSERT_NE(c, nullptr);
            EXPECT_NE(FindKeyword(c, "last"), 0u);
            EXPECT_EQ(g_testHooks.messageCount, 0);
        } else {
            EXPECT_EQ(g_testHooks.messageCount, 1);
            EXPECT_STREQ(g_testHooks.lastMessage, tooLarge);
            EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONERROR));
        }
    }
    // The size is reported in a message box alone and makes no log.
    EXPECT_EQ(LogEntries(), "<none>");

    // A final end-of-file mark is no part of the last line.
    InitMMFileHeader("C:\\Files\\First.TXT");
    Write("firstread.kwd", "/EXT .c\r\n/WD z\x1A");
    EXPECT_EQ(ReadKeywords(), 1);
    EXPECT_NE(FindKeyword(Page(4), "z"), 0u);
    EXPECT_EQ(LogEntries(), "<none>");

    // An empty file makes nothing and says nothing.
    InitMMFileHeader("C:\\Files\\First.TXT");
    ResetTestHooks();
    Write("firstread.kwd", "");
    Write("Quillnote.kdf", "");
    EXPECT_EQ(ReadKeywords(), 1);
    EXPECT_EQ(ReadKeys(), 1);
    // Just the four pages that the header starts with.
    EXPECT_EQ(Head()->pageCount, 4);
    EXPECT_EQ(g_testHooks.messageCount, 0);
    EXPECT_EQ(LogEntries(), "<none>");

    // A settings folder that is gone: each reader says so once, with the
    // error icon, and start-up goes on with the built-in tables.
    SetSettingFolder(root + "gone\\");
    ResetTestHooks();
    EXPECT_EQ(ReadKeywords(), 0);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage, "キーワードファイルのオープンに失敗しました｡");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONERROR));
    // Wiped so that the value checked below can come only from the failed read, and not from an
    // earlier one.
    memset(SymbolKeyVkTable, 0, sizeof(SymbolKeyVkTable));
    EXPECT_EQ(ReadKeys(), 0);
    EXPECT_EQ(g_testHooks.messageCount, 2);
    EXPECT_STREQ(g_testHooks.lastMessage, "キー定義ファイルが見つかりません。デフォルト設定で起動します。");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONERROR));
    EXPECT_EQ(SymbolKeyVkTable[0], 0xE2) << "the process copies come from page 0 all the same";
    EXPECT_EQ(Head()->pageCount, 4);
    EXPECT_EQ(LogEntries(), "<none>");
}

TEST_F(Definitions, PagesRunOutAtOneHundredAndTwenty)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 121; i++)
        lines.push_back("/EXT .e" + std::to_string(i));
    lines.push_back("/WD lost");
    Write("firstread.kwd", Lines(lines));
    ASSERT_EQ(ReadKeywords(), 1);
    EXPECT_EQ(Head()->pageCount, QN_MM_PAGE_TOTAL);
    EXPECT_STREQ(Page(QN_MM_PAGE_TOTAL - 1)->name, ".e119");
    ExpectEntries(LogEntries(),
                  Entry("エラー：定義可能な拡張子の上限を超えてしまいました｡\r\n　　　　定義可能な数は 120 個までです｡\r\n"
                        "　　　　以下の行に定義されている新しい拡張子へのキーワードは登録されません｡\r\n",
                        "firstread.kwd", 121));
}

// A full page leaves the list; the room asked for covers every node of a
// keyword of several parts, so nothing is ever written past the page.
TEST_F(Definitions, FullPageLeavesTheListAndNothingPassesItsEnd)
{
    std::vector<std::string> lines = {"/EXT .c"};
    // The words have the full 100 letters allowed and differ in their number, and there are more
    // of them than the page can take.
    for (int i = 0; i < 1300; i++) {
        std::string word = "k" + std::to_string(10000 + i);
        lines.push_back("/WD " + word + std::string(100 - word.size(), 'x'));
    }
    Write("firstread.kwd", Lines(lines));
    ASSERT_EQ(ReadKeywords(), 1);
    // A head of 8 bytes and the text twice, stored and written, each with its NUL: 8 + 101 + 101 =
    // 210.
    const DWORD node = 2 * 100 + 10;
    // The room asked for before a word is stored is 216 bytes, a little more than the 210 it uses,
    // so the page closes while a few bytes may still be free.
    const DWORD asked = 2 * (100 + 8);
    // A word goes in while the used part plus 216 stays below the page size. The division counts
    // the words that can lie in front of the last one accepted, and the 1 adds that one.
    DWORD stored = (QN_MM_PAGE_SIZE_MIN - 1 - asked - QN_KEYWORD_PAGE_HEAD_SIZE) / node + 1;
    const KEYWORDPAGE *c = Page(4);
    EXPECT_EQ(c->freeOffset, QN_KEYWORD_PAGE_HEAD_SIZE + stored * node);
    EXPECT_EQ(CheckKeywordPage(c, g_mmPageSize), 1);
    int failing = (int)stored + 2;
    ExpectEntries(LogEntries(),
                  Entry("エラー：格納領域が不足しています｡この拡張子に対するキーワード＆コメント記号はこれ以上登録できません｡\r\n"
                        "　　　　拡張子名 = .c\r\n",
                        "firstread.kwd", failing) +
                      Entry("エラー：拡張子 .c のデータページが一杯になりました。一部のキーワードが登録できません。\r\n",
                            "firstread.kwd", failing));

    // Eight parts of one byte need 128 bytes, more than twice the length
    // as written and eight.
    InitMMFileHeader("C:\\Files\\First.TXT");
    Write("firstread.kwd", "/EXT .c\r\n");
    ASSERT_EQ(ReadKeywords(), 1);
    KEYWORDPAGE *page = Page(4);
    // Leaves 100 bytes. Each part takes 12 bytes of head and two texts of 2 bytes, so eight parts
    // need 8 * 16 = 128 and none of them may be written.
    page->freeOffset = QN_MM_PAGE_SIZE_MIN - 100;
    Write("c.kwd", "/EXT .c\r\n/WD a\\tb\\tc\\td\\te\\tf\\tg\\th\r\n");
    ASSERT_EQ(ReadKeywords(), 1);
    EXPECT_EQ(page->freeOffset, QN_MM_PAGE_SIZE_MIN - 100);
    EXPECT_EQ(Page(5)->kind, 0) << "the next page is untouched";
    EXPECT_NE(LogEntries().find("エラー：拡張子 .c のデータページが一杯になりました。"), std::string::npos);
}

TEST_F(Definitions, LaterFilesOnlyAddToPagesThatTheFirstFileMade)
{
    // The number sign is given to both .c and .h, so that "/WD #x" in the next file can be seen to
    // take it out of both pages.
    Write("firstread.kwd", Lines({"/EXT .c.h", "/DH \"#(\"", "/EXT .txt"}));
    Write("c.kwd", Lines({"/EXT .c.h", "/WD both", "/WD #x", "/EXT .txt", "/WD text"}));
    Write("other.KWD", Lines({"/EXT .h", "/WN ONLYH"}));
    // On Windows a search for "*.kwd" may also return this name through its short 8.3 form, so the
    // reader has to check the long name itself.
    Write("notes.kwdx", Lines({"/EXT .c", "/WD never"}));
    ASSERT_EQ(ReadKeywords(), 1);
    const KEYWORDPAGE *c = PageNamed(".c"), *h = PageNamed(".h"), *txt = PageNamed(".txt");
    ASSERT_TRUE(c && h && txt);
    EXPECT_NE(FindKeyword(c, "both"), 0u);
    EXPECT_NE(FindKeyword(h, "both"), 0u) << "a list of two pages fills both";
    EXPECT_STREQ(c->halfDelimiters, "(");
    EXPECT_STREQ(h->halfDelimiters, "(");
    EXPECT_NE(FindKeyword(txt, "text"), 0u);
    EXPECT_EQ(FindKeyword(c, "text"), 0u);
    EXPECT_NE(FindKeyword(h, "onlyh"), 0u) << "any case of the extension .kwd";
    EXPECT_EQ(FindKeyword(c, "never"), 0u) << "a name that only its short form makes a match";
    EXPECT_EQ(LogEntries(), "<none>");
}

// Eight parts are the most a keyword may have; the eighth has no room in
// the part number's three bits, and the page stays sound all the same.
TEST_F(Definitions, AKeywordOfEightPartsKeepsItsPageSound)
{
    Write("firstread.kwd", Lines({"/EXT .c", "/WD a\\tb\\tc\\td\\te\\tf\\tg\\th"}));
    ASSERT_EQ(ReadKeywords(), 1);
    const KEYWORDPAGE *c = PageNamed(".c");
    ASSERT_TRUE(c);
    EXPECT_EQ(CheckKeywordPage(c, g_mmPageSize), 1);
    // Only the first part is looked up by its text; the others are reached through the part links.
    DWORD at = FindKeyword(c, "a");
    ASSERT_NE(at, 0u);
    int parts = 1;
    while ((at = GetKeywordNextPart(c, g_mmPageSize, at)) != 0)
        parts++;
    EXPECT_EQ(parts, 8);
    // Eight cut to three bits is 0, so the number cannot be read straight from those bits and has
    // to be worked out.
    EXPECT_EQ(GetKeywordPartNumber((const KEYWORDNODE *)((const BYTE *)c + FindKeyword(c, "h"))), 8);
    EXPECT_EQ(LogEntries(), "<none>");
}

TEST_F(Definitions, PageOfAKeyIsFoundAndADamagedPageCountsAsNone)
{
    // Makes pages 4 to 7 in this order: .c, .c:tool, .h:x and .h. The identifier is put into small
    // letters like the extension. c.kwd then adds to page 4 alone.
    Write("firstread.kwd", Lines({"/EXT .c.c:Tool.h:x.h", "/DH \"#(\"", "/SP @"}));
    Write("c.kwd", Lines({"/EXT .c", "/CS /*", "/CE */", "/SS \"\\\"\",1", "/STC", "/WD if", "/WD a\\tb",
                          "/CL ;", "/CS {", "/CE }", "/TS <,1", "/TE >,1", "/CA 1,*"}));
    ASSERT_EQ(ReadKeywords(), 1);
    ASSERT_EQ(SearchKeywordPageView(".C", 0), 1);
    // The engine keeps the view's place as a byte offset, not as a page number.
    EXPECT_EQ(g_mainViewPage, (int)(4 * g_mmPageSize));
    EXPECT_TRUE(g_keywordPageState.blockComments);
    EXPECT_TRUE(g_keywordPageState.stringCarry);
    EXPECT_TRUE(g_keywordPageState.carryState);
    // The delimiter class is in the low four bits of an entry, so the upper ones are masked off.
    EXPECT_EQ(CharClassTable['#'] & 0x0F, QN_CC_HALF_DELIMITER);
    EXPECT_EQ(CharClassTable['@'] & 0x0F, QN_CC_SPECIAL_DELIMITER);
    EXPECT_EQ(CharClassTable['!'] & 0x0F, 0) << "the page's own delimiters";
    // This page has no symbols, so nothing of the state of .c may remain after the switch.
    EXPECT_EQ(SearchKeywordPageView(".c:tool", 0), 1);
    EXPECT_FALSE(g_keywordPageState.blockComments);
    // A key without a page also changes the tables: they return to the built-in delimiters and
    // there is no comment column.
    EXPECT_EQ(SearchKeywordPageView(".zz", 1), 0);
    EXPECT_EQ(g_keywordPageState.commentColumn, -1);
    EXPECT_EQ(CharClassTable['!'] & 0x0F, QN_CC_HALF_DELIMITER) << "built-in delimiters again";

    // Names of the pages and of the identifier variants of an extension.
    char out[256];
    // Without an extension the names of all pages are joined in page order, with no separator but
    // their own dots.
    EXPECT_EQ(GetExtNameListMMFile(NULL, out, sizeof(out), 0), 4);
    EXPECT_STREQ(out, ".c.c:tool.h:x.h");
    // With an extension each of its pages gives a colon and its identifier; the plain page, which
    // has none, gives the character 2.
    EXPECT_EQ(GetExtNameListMMFile(".C", out, sizeof(out), 0), 2);
    EXPECT_STREQ(out, ":\x02:tool");
    EXPECT_EQ(GetExtNameListMMFile(".h", out, sizeof(out), 0), 2);
    EXPECT_STREQ(out, ":x:\x02");
    EXPECT_EQ(GetExtNameListMMFile(".txt", out, sizeof(out), 0), 0);
    // ".c" and its NUL fit into 6 bytes, but with ".c:tool" the list would need 10. Names are left
    // out whole, not cut.
    EXPECT_EQ(GetExtNameListMMFile(NULL, out, 6, 0), 1) << "what fits";
    EXPECT_STREQ(out, ".c");
    // The mark stays for the rest of the test. The sorted list below still holds the page, so that
    // function does not leave disabled pages out.
    Page(5)->disabled = 1;
    EXPECT_EQ(GetExtNameListMMFile(".c", out, sizeof(out), 1), 0) << "only the plain page is left";
    EXPECT_STREQ(out, "");
    char sorted[QN_MM_KEYWORD_PAGE_MAX][QN_EXT_KEY_SIZE];
    ASSERT_EQ(GetSortExtNameListMMFile(sorted), 4);
    EXPECT_STREQ(sorted[0], ".c");
    EXPECT_STREQ(sorted[1], ".c:tool");
    EXPECT_STREQ(sorted[2], ".h");
    EXPECT_STREQ(sorted[3], ".h:x");

    // Damage that another program may do to a shared page: each makes the
    // page count as none, and no walk leaves the page or runs in a circle.
    KEYWORDPAGE *c = Page(4);
    // The offsets are taken while the page is sound; the table of damages is built from them and
    // from the list heads once, before anything is changed.
    DWORD ifNode = FindKeyword(c, "if");
    DWORD aNode = FindKeyword(c, "a");
    ASSERT_TRUE(ifNode && aNode);
    BYTE *bytes = (BYTE *)c;
    // One change of four bytes. New nodes go to the head of a chain and lie higher in the page, so
    // sound links run downward and the links between parts run upward. Several cases break just
    // these rules.
    struct Damage {
        const char *what;
        DWORD at;      // page offset of the four bytes changed
        DWORD value;
    } damages[] = {
        {"free offset beyond the page", offsetof(KEYWORDPAGE, freeOffset), QN_MM_PAGE_SIZE_MIN + 1},
        {"free offset inside the head", offsetof(KEYWORDPAGE, freeOffset), 100},
        {"bucket beyond the used part", (DWORD)(offsetof(KEYWORDPAGE, hashBucket) + 4 * CalcHacheCode("if")),
         c->freeOffset},
        {"link to itself", ifNode, ifNode},
        {"link upward", aNode, c->freeOffset - 4},
        {"keyword without its NUL", ifNode + 8, 0x78787878},
        {"next part below its part", aNode + 8, aNode},
        {"string definition with id 9", c->stringList + 4, 9},
        {"list head inside the head", offsetof(KEYWORDPAGE, tagEndList), 20},
        {"block comment symbol without its NUL", c->commentEndList + 4, 0x7D7D7D7D},
        {"name without its NUL", offsetof(KEYWORDPAGE, nameLength), 22},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.what);
        DWORD saved;
        // Copied as bytes, because the nodes have no padding and the offsets need not be multiples
        // of four.
        memcpy(&saved, bytes + d.at, 4);
        memcpy(bytes + d.at, &d.value, 4);
        // Four bytes cannot damage the name enough, so this case also fills all that follows the
        // two letters of ".c".
        if (d.at == offsetof(KEYWORDPAGE, nameLength))
            memset(c->name + 2, 'x', sizeof(c->name) - 2);
        EXPECT_EQ(CheckKeywordPage(c, g_mmPageSize), 0);
        EXPECT_EQ(SearchKeywordPageView(".c", 1), 0);
        // Read again for each case, since the damage may have changed the very field that the
        // limit comes from.
        DWORD limit = GetKeywordPageLimit(c, g_mmPageSize);
        int steps = 0;
        // The count only keeps a circular chain from hanging the test; a sound walk ends far below
        // 100 steps.
        for (DWORD at = c->hashBucket[CalcHacheCode("if")]; at && steps < 100; at = GetKeywordPageNext(c, limit, at))
            steps++;
        EXPECT_LT(steps, 100);
        // Each damage is taken back before the next one, so that every case is judged alone. The
        // check at the end of the loop proves it.
        memcpy(bytes + d.at, &saved, 4);
        if (d.at == offsetof(KEYWORDPAGE, nameLength))
            memset(c->name + 2, 0, sizeof(c->name) - 2);
        EXPECT_EQ(SearchKeywordPageView(".c", 1), 1) << "sound again";
    }
}

// ---- The key table ----

// Page 0's entry of a row and key.
#define KEY(row, vk) (Head()->keyTable[row][vk])

// The prefix picks the row: ^ is row 0, S^ is 1, S- is 2 and a bare function key is 3. Within the
// row the entry stands at the virtual key code, so ^c is at row 0, 'C'.
TEST_F(Definitions, KeyLinesLandAtTheirRowAndKey)
{
    // A row of -1 means that the line itself leaves nothing to look for: it was refused or is
    // empty, or a later line gives its key a new value.
    struct KeyLine {
        const char *line;
        int row, vk, code;     // the entry the line leaves, row -1 for none
        const char *message;   // the entry it logs, NULL for none
    };
    // The last line for a key wins: ^C with CUT replaces ^c with COPY and is warned of. An unknown
    // name, or text behind the command, leaves the key with 0. Of the two late /C lines only the
    // first is logged.
    const KeyLine cases[] = {
        {"// comment", -1, 0, 0, NULL},
        {"^c\t\tCOPY", -1, 0, 0, NULL},
        {"^C  CUT  // capital and lower case meet", 0, 'C', CMD_CUT, "警告：同じキーに２つ以上割り当てされています。\r\n"},
        {"S^z REDO", 1, 'Z', CMD_REDO, NULL},
        {"S-Insert\tPASTE", 2, VK_INSERT, CMD_PASTE, NULL},
        {"F5\t\tFILEOPEN", 3, VK_F5, CMD_FILEOPEN, NULL},
        {"^F12 PRINT", 0, VK_F12, CMD_PRINT, NULL},
        {"^BackSlash UNDO", 0, 0xE2, CMD_UNDO, NULL},
        {"^\\ JUMP", 0, 0xDC, CMD_JUMP, NULL},
        {"^- SCHUP", 0, 0xBD, CMD_SCHUP, NULL},
        {"^up SCROLLUPLINE", 0, VK_UP, CMD_SCROLLUPLINE, NULL},
        {"^Space SELECTALL", 0, VK_SPACE, CMD_SELECTALL, NULL},
        {"^7 AREAEDIT", 0, '7', CMD_AREAEDIT, NULL},
        {"^x", -1, 0, 0, NULL},
        {"^q NOSUCH", 0, 'Q', 0, "警告：一致するキーワードが見つかりませんでした。\r\n"},
        {"^a COPY", -1, 0, 0, NULL},
        {"^a copy", 0, 'A', 0, NULL},
        {"^w COPY extra", 0, 'W', 0, "エラー：定義に誤りがあります。\r\n"},
        {"^? COPY", -1, 0, 0, "エラー：識別記号（キャラクタ）に誤りがあります。\r\n"},
        {"F13 COPY", -1, 0, 0, "エラー：識別記号（キャラクタ）に誤りがあります。\r\n"},
        {"FA COPY", -1, 0, 0, "エラー：識別記号（キャラクタ）に誤りがあります。\r\n"},
        {"X COPY", -1, 0, 0, "エラー：定義に誤りがあります。\r\n"},
        {"/C - 0x20", -1, 0, 0, "エラー：キー定義行の後に仮想キーコード登録行が存在します。\r\n"},
        {"/C ^ 0x21", -1, 0, 0, NULL},
    };
    std::vector<std::string> lines;
    std::string expected;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        lines.push_back(cases[i].line);
        if (cases[i].message)
            expected += Entry(cases[i].message, "Quillnote.kdf", (int)i + 1);
    }
    // "^a copy": the earlier COPY stays counted as an assignment, the
    // unknown name unassigns it.
    expected.insert(expected.find("Quillnote.kdf (18)") - 4 - settings.size() - strlen("エラー：定義に誤りがあります。\r\n"),
                    Entry("警告：同じキーに２つ以上割り当てされています。\r\n", "Quillnote.kdf", 17) +
                        Entry("警告：一致するキーワードが見つかりませんでした。\r\n", "Quillnote.kdf", 17));
    Write("Quillnote.kdf", Lines(lines));
    ASSERT_EQ(ReadKeys(), 1);
    ExpectEntries(LogEntries(), expected);
    int assigned = 0;
    for (const KeyLine &k : cases) {
        if (k.row >= 0) {
            EXPECT_EQ(KEY(k.row, k.vk), k.code) << k.line;
        }
    }
    // Counts the whole table, to catch a line that set a second key or a wrong row as well. The
    // eleven are the rows above with a command that is not 0.
    for (int row = 0; row < 4; row++) {
        for (int vk = 0; vk < 256; vk++)
            assigned += KEY(row, vk) != 0;
    }
    EXPECT_EQ(assigned, 11) << "nothing else is set";
    EXPECT_EQ(memcmp(KeyTable, Head()->keyTable, sizeof(KeyTable)), 0) << "the process copy";
    EXPECT_EQ(Head()->symbolKeyVk[1], 0xBD) << "a late /C line changes nothing";
}

TEST_F(Definitions, SymbolKeyCodesComeBeforeTheKeyLines)
{
    // The codes 0 and 255 are refused, as are "12x" and a bare "0x", so the minus sign keeps its
    // built-in code. Decimal 227 equals 0xE3, and the capital X of 0X30 is accepted.
    Write("Quillnote.kdf", Lines({
                               "/C BackSlash 0xE3",
                               "/C b 227",
                               "/C - 0",
                               "/C - 255",
                               "/C - 12x",
                               "/C - 0x",
                               "/C q 1",
                               "/C -",
                               "/C . 0X30",
                               "^BackSlash COPY",
                               "^. CUT",
                           }));
    ASSERT_EQ(ReadKeys(), 1);
    const char *notNumber = "エラー：仮想キーコードを数値として認識できません。\r\n";
    ExpectEntries(LogEntries(), Entry(notNumber, "Quillnote.kdf", 3) + Entry(notNumber, "Quillnote.kdf", 4) +
                                    Entry(notNumber, "Quillnote.kdf", 5) + Entry(notNumber, "Quillnote.kdf", 6) +
                                    Entry("エラー：識別記号（キャラクタ）に誤りがあります。\r\n", "Quillnote.kdf", 7) +
                                    Entry("エラー：定義に誤りがあります。\r\n", "Quillnote.kdf", 8));
    EXPECT_EQ(Head()->symbolKeyVk[0], 0xE3);
    EXPECT_EQ(Head()->symbolKeyVk[1], 0xBD);
    EXPECT_EQ(Head()->symbolKeyVk[10], 0x30);
    // The key lines are placed by the new codes: BackSlash goes to 0xE3 and no longer to 0xE2.
    EXPECT_EQ(KEY(0, 0xE3), CMD_COPY);
    EXPECT_EQ(KEY(0, 0x30), CMD_CUT);
    EXPECT_EQ(SymbolKeyVkTable[0], 0xE3);
}

TEST_F(Definitions, KeyTableWrittenAndReadAgainIsTheSame)
{
    // Takes at least one key from each of the four rows and one changed symbol code.
    Write("Quillnote.kdf", Lines({"/C . 0xE5", "^c COPY", "^. CUT", "^BackSpace UNDO", "S^Right NEXTWORD",
                                  "S-F12 PRINT", "F1 FILEOPEN", "^F10 REDO"}));
    ASSERT_EQ(ReadKeys(), 1);
    BYTE table[sizeof(KeyTable)];
    memcpy(table, Head()->keyTable, sizeof(table));
    ASSERT_EQ(WriteKeyDefinitionFile(0), 1);
    std::string file = ReadWholeFile((settings + "Quillnote.kdf").c_str());
    // Only the symbol code that differs from the built-in one is written, in front of the keys. A
    // key without a command gets a line with its name alone.
    const std::string start = "/C . 0xE5\r\n\r\n// FUNCTIONキー\r\nF1\t\tFILEOPEN\r\nF2\r\n";
    EXPECT_EQ(file.substr(0, start.size()), start);
    for (const char *line : {"\r\n// Ctrl + ? キー\r\n^0\r\n", "\r\n^c\t\tCOPY\r\n", "\r\n^.\t\tCUT\r\n",
                             "\r\n^BackSpace\tUNDO\r\n", "\r\n// Ctrl + Shift + ? キー\r\nS^0\r\n",
                             "\r\nS^Right\t\tNEXTWORD\r\n", "\r\n// Shift + ? キー\r\nS-Up\r\n", "\r\nS-F12\t\tPRINT\r\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line;
    // Adding 7 to the literal skips "S-F12" and two tabs and leaves "PRINT" with its line end,
    // just 7 characters. The file thus ends with the last function key of the Shift section.
    EXPECT_EQ(file.substr(file.size() - 7), "S-F12\t\tPRINT\r\n" + 7);
    EXPECT_EQ(file.find("S-BackSlash"), std::string::npos) << "the Shift section starts at Up";

    // The keys and the symbol codes are both reset, so what the second read finds can come only
    // from the written file. Without the saved 0xE5, the CUT of ^. would land at another code.
    memset(Head()->keyTable, 0, sizeof(Head()->keyTable));
    SetBuiltInSymbolKeyVk(Head()->symbolKeyVk);
    ASSERT_EQ(ReadKeys(), 1);
    EXPECT_EQ(memcmp(Head()->keyTable, table, sizeof(table)), 0) << "the same 1,024 bytes";
    EXPECT_EQ(LogEntries(), "<none>");
}

TEST_F(Definitions, TestModeRefusesAFileThatAnotherProcessHolds)
{
    std::string path = settings + "Quillnote.kdf";
    // The folder was cleared in SetUp, so there is no such file yet.
    EXPECT_EQ(WriteKeyDefinitionFile(1), 0) << "the file must exist";
    Write("Quillnote.kdf", "^c COPY\r\n");
    EXPECT_EQ(WriteKeyDefinitionFile(1), 1);
    // Made before the child starts, which can only open it. It is reset by hand and stays set, so
    // it does not matter whether the child or the wait comes first.
    HANDLE held = CreateEventA(NULL, TRUE, FALSE, kHeldEvent);
    // The child gets a copy of this process's environment; that is how it learns the path, as it
    // is started without arguments.
    SetEnvironmentVariableA(kHoldVariable, path.c_str());
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, sizeof(self));
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessA(self, NULL, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    // Taken out at once, whether the start worked or not, so that no later child becomes a holder.
    // The running child has its own copy already.
    SetEnvironmentVariableA(kHoldVariable, NULL);
    ASSERT_TRUE(started);
    // Without the wait the next check might run before the child has opened the file.
    EXPECT_EQ(WaitForSingleObject(held, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(WriteKeyDefinitionFile(1), 0) << "held by the other process";
    TerminateProcess(pi.hProcess, 0);
    // TerminateProcess returns before the process is gone. Its file handle is surely closed only
    // after this wait, and the last check needs the file free.
    WaitForSingleObject(pi.hProcess, 20000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(held);
    EXPECT_EQ(WriteKeyDefinitionFile(1), 1);
    EXPECT_EQ(ReadWholeFile(path.c_str()), "^c COPY\r\n") << "the test writes nothing";
}

TEST_F(Definitions, TooLargeKeyFileAndCommandsOutOfRangeInPageZero)
{
    // Put straight into page 0, so that the check below can tell a table that was kept from one
    // that was emptied.
    KEY(0, 'C') = CMD_COPY;
    // The first line has 10 bytes, so the file has exactly 262,144 and is refused although that
    // line is good.
    Write("Quillnote.kdf", "^v PASTE\r\n" + std::string(262144 - 10, '/'));
    EXPECT_EQ(ReadKeys(), 0);
    EXPECT_EQ(g_testHooks.messageCount, 2);
    EXPECT_STREQ(g_testHooks.lastMessage, "キー定義ファイルの読み込みに失敗しました。");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONERROR));
    EXPECT_EQ(KEY(0, 'V'), 0) << "the table stays as it was";
    // The process copy is filled from page 0 even when the file cannot be read.
    EXPECT_EQ(KeyTable[0]['C'], CMD_COPY);

    // Another program's numbers that name no command are never taken.
    KEY(1, 'A') = QN_COMMAND_COUNT;
    KEY(1, 'B') = QN_COMMAND_COUNT + 1;
    KEY(2, VK_UP) = 255;
    ASSERT_EQ(ChagenMMFileView(0, 0), 1);
    CopyKeyTableFromMMFile();
    EXPECT_EQ(KeyTable[1]['A'], QN_COMMAND_COUNT);
    EXPECT_EQ(KeyTable[1]['B'], 0);
    EXPECT_EQ(KeyTable[2][VK_UP], 0);
    ASSERT_EQ(WriteKeyDefinitionFile(0), 1);
    std::string file = ReadWholeFile((settings + "Quillnote.kdf").c_str());
    EXPECT_NE(file.find("\r\nS^a\t\tAREAEDIT\r\nS^b\r\n"), std::string::npos);
}

}  // namespace

namespace {

// A small generator of definition lines: a command or key prefix, then
// pieces of tokens, quotes, escapes, commas, double-byte characters, key
// and command names and over-long runs.
struct LineMaker {
    // The whole state of the generator: the same seed gives the same lines, so a failing round can
    // be repeated.
    unsigned seed;
    unsigned Next(unsigned n)
    {
        // Unsigned arithmetic wraps around at 32 bits by definition. The low eight bits are
        // dropped in the next step, since in such a generator they repeat after a few calls. The
        // result is 0 to n - 1, and n must not be 0.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    }
    std::string Line()
    {
        static const char *const heads[] = {"/EXT", "/DH", "/DZ", "/SP", "/SS", "/CL", "/CF", "/CS", "/CE",
                                            "/CA",  "/WD", "/WN", "/CD", "/CN", "/TS", "/TE", "/1S", "/1E",
                                            "/STC", "/TGC", "/EKP", "//", "/C", "^A", "S^", "F1", "S-Up",
                                            "/WD int", "/WN Word", "/CS <", "^a\tUNDO", "S^Z COPY", "F3 SCHDOWN"};
        // In Shift JIS the second byte of 表 and ソ is that of a backslash, and "\x81" is a first
        // byte without its second. The long number does not fit into 32 bits, and "\x1A" puts an
        // end-of-file mark inside a line.
        static const char *const pieces[] = {" ", ",", "\"", "\\", "\\t", "\\\"", "\\\\", ".", ":", "a", "Z",
                                             "1", "99999999999", "-1", "表", "ソ", "\x81", "ｱ", "//", "\t", "#",
                                             "o", "b", "t", "c", "d", "r", ".c", ".txt", ":id", "0x", "0x1F",
                                             "COPY", "\x1A", "/*", "*/", "<", ">", "'", "x1", "UNDO"};
        std::string line = heads[Next(sizeof(heads) / sizeof(heads[0]))];
        if (Next(2))
            line += " ";
        for (int i = (int)Next(12); i > 0; i--)
            line += pieces[Next(sizeof(pieces) / sizeof(pieces[0]))];
        // About one line in twenty gets a run of up to 299 letters, often longer than the 100 a
        // keyword may have.
        if (Next(20) == 0)
            line += std::string(Next(300), 'k');
        return line;
    }
};

}  // namespace

// Whatever lines the files hold, the reading ends, every page it made
// passes the check that readers apply, and the key table holds only
// command numbers.
TEST_F(Definitions, RandomLinesNeverDamageAPageOrTheKeyTable)
{
    // Made outside the loop with a fixed seed: every round gets new lines, and every run of the
    // test gets the same ones.
    LineMaker maker{15};
    for (int round = 0; round < 100; round++) {
        SCOPED_TRACE(round);
        ASSERT_EQ(InitMMFileHeader("C:\\Files\\First.TXT"), 1);
        // A good extension list comes first in both files, so the random lines meet real pages and
        // are not all passed over.
        std::vector<std::string> first = {"/EXT .c.h.txt"}, second = {"/EXT .c"}, keys;
        for (int i = 0; i < 200; i++) {
            first.push_back(maker.Line());
            second.push_back(maker.Line());
            keys.push_back(maker.Line());
        }
        Write("firstread.kwd", Lines(first));
        Write("c.kwd", Lines(second));
        Write("Quillnote.kdf", Lines(keys));
        ASSERT_EQ(ReadKeywords(), 1);
        ReadKeys();
        // Goes over all pages in use, as random /EXT lines may have made more than the three of
        // the first line.
        for (int n = QN_MM_FIRST_KEYWORD_PAGE; n < Head()->pageCount; n++)
            ASSERT_EQ(CheckKeywordPage(Page(n), g_mmPageSize), 1) << "page " << n;
        // The length is given because the table is full of zero bytes. Taking each char as a BYTE
        // keeps values from 0x80 on positive for the check.
        for (BYTE code : std::string((const char *)Head()->keyTable, sizeof(Head()->keyTable)))
            ASSERT_TRUE(code == 0 || IsCommandCode(code)) << (int)code;
    }
}
