// The command line the editor starts with, read against real files and
// folders in a private temporary folder: the forms that start an editor, each
// refusal with its exact box, the code options, "/PA", the bounds of the
// line, and the untitled name taken from a real string table.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include "support.h"
#include "shell.h"
#include "qn_testhooks.h"
#include "qlntetc.h"

namespace {

const char kNoFile[] = "ファイルが見つからないかファイル名が異常です。\nファイル名 = \"%s\"\n\nインスタンスを終了します。";
const char kLongName[] = "引数のファイル名の長さが 260 バイトを超えています。\n処理できませんのでインスタンスを終了します。";
const char kFolder[] = "指定された名前はフォルダ名です。\n起動できません。";
const char kRelative[] = "指定されたファイル名は絶対パスで指定されていません。\n新規ファイルとして起動します。";
const char kBadMailslot[] = "引数の情報ウィンドウメールスロット番号に誤りがあります。\n　引数 = %s\nインスタンスを終了します。";

std::string g_dir;  // the test folder's long path, with its trailing backslash

// Every "%D" in pattern becomes the test folder.
std::string Expand(const char *pattern)
{
    std::string s = pattern;
    for (size_t at; (at = s.find("%D")) != std::string::npos;)
        s.replace(at, 2, g_dir);
    return s;
}

std::string Format(const char *format, const std::string &text)
{
    std::string s = format;
    s.replace(s.find("%s"), 2, text);
    return s;
}

void MakeFile(const std::string &path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    CloseHandle(h);
}

const char *const kFiles[] = {"a.txt", "with blank\\b c.txt", "proj.qnp", "Upper.QNP", "sub\\r.txt",
                              "表\\ソース.txt"};
const char *const kFolders[] = {"with blank", "sub", "表"};

class StartArgs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        std::string made = std::string(temp) + "qn_startargs_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(made.c_str(), NULL);
        char longDir[MAX_PATH];
        GetLongPathNameA(made.c_str(), longDir, sizeof(longDir));
        g_dir = std::string(longDir) + "\\";
        for (const char *folder : kFolders)
            CreateDirectoryA((g_dir + folder).c_str(), NULL);
        for (const char *file : kFiles)
            MakeFile(g_dir + file);
        SetCurrentDirectoryA(g_dir.c_str());
    }

    static void TearDownTestSuite()
    {
        SetCurrentDirectoryA(ProgramFolder());
        for (const char *file : kFiles)
            DeleteFileA((g_dir + file).c_str());
        for (const char *folder : kFolders)
            RemoveDirectoryA((g_dir + folder).c_str());
        RemoveDirectoryA(g_dir.c_str());
    }

    void SetUp() override
    {
        ResetEngineRecords();
        // Leftovers that a parse must clear or, without a code option, keep.
        MemData.charCode = MemData.openCharCode = 3;
        memcpy(MemData.crlfChars, "\r\n\0\0\0\0", QN_CRLF_BYTES);
        g_startLine = -1;
    }

    STARTUP_ARGS args;
};

// Lines that start an editor: what the record, the "/MS" number and the
// start line say, and the one warning some of them give.
struct AcceptCase {
    const char *line;
    int newFile, editorNo, fromInfoWin, projectFile, plainOpen;
    const char *longPath;  // "%D" is the test folder
    int startLine;
    int projectNo;
    const char *warning;   // NULL: no box
};

const AcceptCase kAccepted[] = {
    {"", 1, 1, 0, 0, 0, "", 0, 0, NULL},
    {"  \t ", 1, 1, 0, 0, 0, "", 0, 0, NULL},
    {"%Da.txt", 0, 1, 0, 0, 0, "%Da.txt", 0, 0, NULL},
    {"  %Da.txt  ", 0, 1, 0, 0, 0, "%Da.txt", 0, 0, NULL},
    {"\"%Dwith blank\\b c.txt\"", 0, 1, 0, 0, 0, "%Dwith blank\\b c.txt", 0, 0, NULL},
    {"%Dwith blank\\b c.txt", 0, 1, 0, 0, 0, "%Dwith blank\\b c.txt", 0, 0, NULL},
    {"%D表\\ソース.txt", 0, 1, 0, 0, 0, "%D表\\ソース.txt", 0, 0, NULL},
    {"\"%Da.txt", 1, 1, 0, 0, 0, "", 0, 0, NULL},  // a stray quote empties the line
    {"/j25 %Da.txt", 0, 1, 0, 0, 0, "%Da.txt", 25, 0, NULL},
    {"/J7\t%Da.txt", 0, 1, 0, 0, 0, "%Da.txt", 7, 0, NULL},
    {"/j99999999999 %Da.txt", 0, 1, 0, 0, 0, "%Da.txt", QN_MAX_LINE_COUNT, 0, NULL},
    {"/j", 1, 1, 0, 0, 0, "", 0, 0, NULL},
    {"/x %Da.txt", 0, 1, 0, 0, 0, "%Da.txt", 0, 0, NULL},
    {"%Da.txt /MS 3 /FN 7", 0, 7, 1, 0, 0, "%Da.txt", 0, 3, NULL},
    {"\"%Da.txt\"\t/FN 7   /MS 3", 0, 7, 1, 0, 0, "%Da.txt", 0, 3, NULL},
    {"%Da.txt /FN 9", 0, 9, 0, 0, 0, "%Da.txt", 0, 0, NULL},
    {"%Da.txt /FN 0", 0, 1, 0, 0, 0, "%Da.txt", 0, 0, NULL},
    {"%Da.txt /MS 65535", 0, 1, 1, 0, 0, "%Da.txt", 0, 65535, NULL},
    {"/MS 3", 1, 1, 0, 0, 0, "", 0, 0, NULL},  // "/MS" without a name is dropped
    {"%Dproj.qnp", 0, 0, 0, 1, 0, "%Dproj.qnp", 0, 0, NULL},
    {"%DUpper.QNP", 0, 0, 0, 1, 0, "%DUpper.QNP", 0, 0, NULL},
    {"%Dproj.qnp /FN 4", 0, 4, 0, 1, 0, "%Dproj.qnp", 0, 0, NULL},
    {"/p %Dproj.qnp", 0, 1, 0, 0, 1, "%Dproj.qnp", 0, 0, NULL},
    {"/P %Dproj.qnp", 0, 1, 0, 0, 1, "%Dproj.qnp", 0, 0, NULL},
    {"%Dproj.qnp /MS 2", 0, 1, 1, 0, 0, "%Dproj.qnp", 0, 2, NULL},
    {"%Dproj.qnp /PA 0 /p", 0, 1, 0, 0, 1, "%Dproj.qnp", 0, 0, NULL},
    {"a.txt", 1, 1, 0, 0, 0, "", 0, 0, kRelative},
    {"sub\\r.txt", 1, 1, 0, 0, 0, "", 0, 0, kRelative},
    {"a.txt /MS 3", 1, 1, 0, 0, 0, "", 0, 0, kRelative},
    {"/FN 7 %Da.txt", 1, 1, 0, 0, 0, "", 0, 0, NULL},  // a keyword in front leaves no name
};

TEST_F(StartArgs, AcceptedLinesFillTheRecord)
{
    for (const AcceptCase &c : kAccepted) {
        SetUp();
        std::string line = Expand(c.line);
        SCOPED_TRACE(line);
        ASSERT_EQ(ParseStartArgs(line.c_str(), &args), 1);
        EXPECT_EQ(args.newFile, c.newFile);
        EXPECT_EQ(args.editorNo, c.editorNo);
        EXPECT_EQ(args.fromInfoWin, c.fromInfoWin);
        EXPECT_EQ(args.projectFile, c.projectFile);
        EXPECT_EQ(args.plainOpen, c.plainOpen);
        EXPECT_STREQ(args.longPath, Expand(c.longPath).c_str());
        EXPECT_EQ(g_startLine, c.startLine);
        EXPECT_EQ(AppData.projectNo, c.projectNo);
        EXPECT_EQ(g_testHooks.messageCount, c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_STREQ(g_testHooks.lastMessage, c.warning);
            EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONWARNING));
        }
        if (!c.newFile) {
            std::string joined = std::string(args.filePath.folder) + args.filePath.name + args.filePath.ext;
            EXPECT_EQ(joined, args.longPath);
            EXPECT_EQ(args.filePath.folder[0], g_dir[0]);
        }
    }
}

// 表 and ソ end in the byte of a backslash: only real separators split.
TEST_F(StartArgs, DoubleByteNamesSplitAtRealSeparators)
{
    std::string line = Expand("%D表\\ソース.txt /FN 3");
    ASSERT_EQ(ParseStartArgs(line.c_str(), &args), 1);
    EXPECT_EQ(std::string(args.filePath.folder), Expand("%D表\\"));
    EXPECT_STREQ(args.filePath.name, "ソース");
    EXPECT_STREQ(args.filePath.ext, ".txt");
    EXPECT_EQ(args.editorNo, 3);
}

TEST_F(StartArgs, InfoWinTextsStartAtTheirNumbers)
{
    std::string line = Expand("%Da.txt /MS  3 /FN 7");
    ASSERT_EQ(ParseStartArgs(line.c_str(), &args), 1);
    EXPECT_STREQ(args.msText, "3 /FN 7");
    EXPECT_STREQ(args.fnText, "7");
    EXPECT_EQ(args.paText, nullptr);
}

// Lines that end the start: the exact box, or none for a bad "/FN".
struct RefuseCase {
    const char *line;
    const char *format;   // NULL: refused without a box
    const char *quoted;   // what the box quotes; "%L" is the line as passed
    UINT icon;
};

const RefuseCase kRefused[] = {
    {"%Dmissing.txt", kNoFile, "%Dmissing.txt", MB_ICONWARNING},
    {"\"%Dmissing file.txt\"", kNoFile, "%Dmissing file.txt", MB_ICONWARNING},
    {"%Da.txt /e", kNoFile, "%Da.txt /e", MB_ICONWARNING},     // options after the name join it
    {"%Da.txt /j25", kNoFile, "%Da.txt /j25", MB_ICONWARNING},
    {"%Da.txt /MS3", kNoFile, "%Da.txt /MS3", MB_ICONWARNING}, // a keyword stands alone
    {"missing.txt", kNoFile, "missing.txt", MB_ICONWARNING},
    {"%Dsub", kFolder, NULL, MB_ICONWARNING},
    {"\"%Dsub\\\"", kFolder, NULL, MB_ICONWARNING},
    {"sub", kFolder, NULL, MB_ICONWARNING},
    {"%Da.txt /MS x", kBadMailslot, "%L", MB_ICONERROR},
    {"%Da.txt /MS", kBadMailslot, "%L", MB_ICONERROR},
    {"\"%Da.txt\" /MS 70000", kBadMailslot, "%L", MB_ICONERROR},
    {"%Da.txt /MS -1", kBadMailslot, "%L", MB_ICONERROR},
    {"%Da.txt /MS 3x /FN 7", kBadMailslot, "%L", MB_ICONERROR},
    {"%Da.txt /FN x", NULL, NULL, 0},
    {"%Da.txt /FN", NULL, NULL, 0},
    {"%Da.txt /FN 99999999999", NULL, NULL, 0},
    {"%Da.txt /MS 3 /FN 7.5", NULL, NULL, 0},
};

TEST_F(StartArgs, RefusedLinesShowTheirOwnBox)
{
    for (const RefuseCase &c : kRefused) {
        SetUp();
        std::string line = Expand(c.line);
        SCOPED_TRACE(line);
        EXPECT_EQ(ParseStartArgs(line.c_str(), &args), 0);
        if (c.format == NULL) {
            EXPECT_EQ(g_testHooks.messageCount, 0);
            continue;
        }
        ASSERT_EQ(g_testHooks.messageCount, 1);
        std::string quoted = c.quoted == NULL ? "" : std::string(c.quoted) == "%L" ? line : Expand(c.quoted);
        std::string expected = c.quoted ? Format(c.format, quoted) : c.format;
        EXPECT_STREQ(g_testHooks.lastMessage, expected.c_str());
        EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
        EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | c.icon));
    }
}

// A code option read in any case sets both code fields and the newline of
// that code; a later option of the table's order wins.
struct CodeCase {
    const char *line;
    int charCode;
    const char *crlf;  // QN_CRLF_BYTES bytes
};

const CodeCase kCodes[] = {
    {"/e %Da.txt", QN_CODE_EUC, "\n\0\0\0\0\0"},
    {"/E %Da.txt", QN_CODE_EUC, "\n\0\0\0\0\0"},
    {"/S %Da.txt", QN_CODE_SJIS, "\r\n\0\0\0\0"},
    {"/U8 %Da.txt", QN_CODE_UTF8, "\n\0\0\0\0\0"},
    {"/uB %Da.txt", QN_CODE_UTF16BE, "\0\r\0\n\0\0"},
    {"/Ul %Da.txt", QN_CODE_UTF16LE, "\r\0\n\0\0\0"},
    {"/u8 /ul %Da.txt", QN_CODE_UTF16LE, "\r\0\n\0\0\0"},
    {"/s /e %Da.txt", QN_CODE_SJIS, "\r\n\0\0\0\0"},
    {"%Da.txt /MS 3 /E", QN_CODE_EUC, "\n\0\0\0\0\0"},
    {"%Da.txt /PA 12 /u8", QN_CODE_UTF8, "\n\0\0\0\0\0"},
    {"/u9 %Da.txt", QN_CODE_DETECT, "\r\n\0\0\0\0"},
    {"/u %Da.txt", QN_CODE_DETECT, "\r\n\0\0\0\0"},
    {"/ee %Da.txt", QN_CODE_DETECT, "\r\n\0\0\0\0"},
    {"%Da.txt", QN_CODE_DETECT, "\r\n\0\0\0\0"},
};

TEST_F(StartArgs, CodeOptionsSetCodeAndNewline)
{
    for (const CodeCase &c : kCodes) {
        SetUp();
        std::string line = Expand(c.line);
        SCOPED_TRACE(line);
        ASSERT_EQ(ParseStartArgs(line.c_str(), &args), 1);
        EXPECT_EQ(MemData.charCode, c.charCode);
        EXPECT_EQ(MemData.openCharCode, c.charCode);
        EXPECT_EQ(memcmp(MemData.crlfChars, c.crlf, QN_CRLF_BYTES), 0);
        EXPECT_STREQ(args.longPath, Expand("%Da.txt").c_str());
    }
}

// "/PA" ends the name like "/MS" and keeps only a handle that names a window.
TEST_F(StartArgs, ParentWindowIsKeptOnlyWhenItIsOne)
{
    HWND live = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    HWND gone = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    ASSERT_TRUE(live && gone);
    DestroyWindow(gone);
    auto hex = [](const char *format, HWND h) {
        char text[32];
        _snprintf(text, sizeof(text), format, (unsigned long)(ULONG_PTR)h);
        return std::string(text);
    };
    struct { std::string tail; HWND expected; } cases[] = {
        {hex("%lx", live), live},
        {hex("%lX", live), live},
        {hex("%08lx", live), live},
        {hex("%lx", gone), NULL},
        {"0", NULL},
        {"zz", NULL},
        {"123456789", NULL},
        {"", NULL},
    };
    for (const auto &c : cases) {
        SetUp();
        std::string line = Expand("%Da.txt  /PA ") + c.tail;
        SCOPED_TRACE(line);
        ASSERT_EQ(ParseStartArgs(line.c_str(), &args), 1);
        EXPECT_EQ(args.hParentWnd, c.expected);
        EXPECT_STREQ(args.longPath, Expand("%Da.txt").c_str());
        EXPECT_EQ(args.fromInfoWin, 0);
    }
    SetUp();
    ASSERT_EQ(ParseStartArgs(hex("/PA %lx", live).c_str(), &args), 1);
    EXPECT_EQ(args.newFile, 1);
    EXPECT_EQ(args.hParentWnd, live);
    DestroyWindow(live);
}

// The work copy holds 519 bytes: one more is refused with the name box,
// which quotes what fits without cutting a double-byte character in half.
TEST_F(StartArgs, LineBeyondTheWorkCopyIsRefused)
{
    std::string fits = Expand("%Da.txt /FN 7");
    fits.resize(QN_ARGS_LINE_SIZE - 1, ' ');
    ASSERT_EQ(ParseStartArgs(fits.c_str(), &args), 1);
    EXPECT_EQ(args.editorNo, 7);
    EXPECT_EQ(g_testHooks.messageCount, 0);

    std::string over = fits + " ";
    SetUp();
    EXPECT_EQ(ParseStartArgs(over.c_str(), &args), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, Format(kNoFile, fits).c_str());

    std::string straddling = std::string(QN_ARGS_LINE_SIZE - 2, 'x') + "あ";  // its lead byte is the 519th
    SetUp();
    EXPECT_EQ(ParseStartArgs(straddling.c_str(), &args), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, Format(kNoFile, std::string(QN_ARGS_LINE_SIZE - 2, 'x')).c_str());
}

// A file whose long path passes 259 bytes, named by its short path.
TEST_F(StartArgs, LongPathBeyondTheBufferIsRefused)
{
    wchar_t wideDir[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, g_dir.c_str(), -1, wideDir, MAX_PATH);
    std::vector<std::wstring> made;
    std::wstring path = std::wstring(L"\\\\?\\") + wideDir + L"deep";
    made.push_back(path);
    for (int i = 0; i < 3; i++)
        made.push_back(made.back() + L"\\" + std::wstring(90, (wchar_t)(L'a' + i)));
    for (const std::wstring &d : made)
        ASSERT_TRUE(CreateDirectoryW(d.c_str(), NULL));
    std::wstring file = made.back() + L"\\x.txt";
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    wchar_t shortWide[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(file.c_str(), shortWide, MAX_PATH), 0u);
    const wchar_t *plain = wcsncmp(shortWide, L"\\\\?\\", 4) == 0 ? shortWide + 4 : shortWide;
    char shortPath[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, plain, -1, shortPath, MAX_PATH, NULL, NULL);
    ASSERT_LT(strlen(shortPath), (size_t)MAX_PATH - 1);

    EXPECT_EQ(ParseStartArgs(shortPath, &args), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, kLongName);
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONWARNING));

    DeleteFileW(file.c_str());
    for (size_t i = made.size(); i-- > 0;)
        RemoveDirectoryW(made[i].c_str());
}

TEST(DeleteQuoteChar, DropsQuotesOrEmptiesOnAnOddCount)
{
    struct { const char *text, *expected; } cases[] = {
        {"\"C:\\a b\\c.txt\" /MS 1", "C:\\a b\\c.txt /MS 1"},
        {"C:\\a.txt", "C:\\a.txt"},
        {"\"C:\\a.txt", ""},
        {"a\"\"\"b", ""},
        {"", ""},
    };
    char out[QN_ARGS_LINE_SIZE];
    for (const auto &c : cases) {
        EXPECT_EQ(DeleteQuoteChar(out, sizeof(out), c.text), 1) << c.text;
        EXPECT_STREQ(out, c.expected) << c.text;
    }
    char small[4];
    EXPECT_EQ(DeleteQuoteChar(small, sizeof(small), "\"abc\""), 1);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(DeleteQuoteChar(small, sizeof(small), "abcd"), 0);
    EXPECT_STREQ(small, "");
}

// The library scans the line is split with: matches start on character
// boundaries only, and counted scans stop at their length.
TEST(TextScans, StepOverDoubleByteCharactersAndStopAtTheirBounds)
{
    const char text[] = "表\\x 12 ";  // 表 is 0x95 0x5C: its second byte looks like a backslash
    EXPECT_EQ(SimpleStrSearch("\\", 1, 0, text, 5), text + 2);
    EXPECT_EQ(SimpleStrSearch("\\", 1, 1, text, 5), text + 2);
    EXPECT_EQ(SimpleStrSearch("x", 1, 4, text, 5), nullptr);
    EXPECT_EQ(SimpleStrSearch("", 0, 0, text, 5), nullptr);
    EXPECT_EQ(SearchBlankChar(text, 0), text + 4);
    EXPECT_EQ(SearchBlankChar(text, 4), nullptr);
    EXPECT_EQ(SkipBlankChar(text + 4), text + 5);
    EXPECT_EQ(SkipNumberChar(text + 5, 0), text + 7);
    EXPECT_EQ(SkipNumberChar(text + 5, 1), text + 6);
    EXPECT_EQ(SkipNumberChar(text + 4, 0), nullptr);
    EXPECT_EQ(SearchUpNotBlankChar(text + 8, text), text + 6);
    EXPECT_EQ(SearchUpNotBlankChar(text + 5, text + 4), nullptr);
}

// The untitled name comes from the program's string table. The test gives a
// copy of a shipped DLL a real string table holding entries 122 and 123.
class UntitledName : public ::testing::Test {
protected:
    static void AddStrings(HANDLE update, const std::vector<std::pair<int, const char *>> &strings)
    {
        // One string block holds entries 16 * (block - 1) to 16 * block - 1,
        // each a length and that many UTF-16 units.
        std::vector<WORD> block;
        for (int slot = 0; slot < 16; slot++) {
            const char *text = NULL;
            for (const auto &s : strings) {
                if (s.first == 112 + slot)
                    text = s.second;
            }
            wchar_t wide[QN_PATH_SIZE] = {};
            int n = text ? MultiByteToWideChar(CP_ACP, 0, text, -1, wide, QN_PATH_SIZE) - 1 : 0;
            block.push_back((WORD)n);
            block.insert(block.end(), wide, wide + n);
        }
        ASSERT_TRUE(UpdateResourceA(update, (LPCSTR)RT_STRING, MAKEINTRESOURCEA(122 / 16 + 1),
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), block.data(),
                                    (DWORD)(block.size() * sizeof(WORD))));
    }

    // A module holding strings, loaded as data; NULL on failure.
    static HMODULE MakeStringModule(const char *fileName, const std::vector<std::pair<int, const char *>> &strings)
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        std::string path = std::string(temp) + fileName;
        if (!CopyFileA((std::string(ProgramFolder()) + "QLNTimage.dll").c_str(), path.c_str(), FALSE))
            return NULL;
        HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
        if (update == NULL)
            return NULL;
        AddStrings(update, strings);
        if (!EndUpdateResourceA(update, FALSE))
            return NULL;
        return LoadLibraryExA(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    }

    static void FreeStringModule(HMODULE module, const char *fileName)
    {
        FreeLibrary(module);
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        DeleteFileA((std::string(temp) + fileName).c_str());
    }

    void SetUp() override { ResetEngineRecords(); memset(&TmpFile, 0, sizeof(TmpFile)); }
};

TEST_F(UntitledName, ComesFromTheStringTable)
{
    HMODULE module = MakeStringModule("qn_strings_full.dll", {{122, "NO FolderName\\"}, {123, "新規ﾌｧｲﾙ1"}});
    ASSERT_NE(module, nullptr);
    STARTUP_ARGS args;
    ASSERT_EQ(ParseStartArgs("", &args), 1);
    EXPECT_EQ(SetNewFileName(module, &args), 1);
    EXPECT_STREQ(TmpFile.fullPath, "NO FolderName\\新規ﾌｧｲﾙ1");
    EXPECT_STREQ(args.longPath, "NO FolderName\\新規ﾌｧｲﾙ1");

    // A named file keeps its path; only the document's name is prepared.
    args.newFile = 0;
    lstrcpynA(args.longPath, "C:\\x.txt", sizeof(args.longPath));
    EXPECT_EQ(SetNewFileName(module, &args), 1);
    EXPECT_STREQ(args.longPath, "C:\\x.txt");
    FreeStringModule(module, "qn_strings_full.dll");
}

TEST_F(UntitledName, MissingEntryLeavesBothNamesAlone)
{
    HMODULE module = MakeStringModule("qn_strings_half.dll", {{122, "NO FolderName\\"}});
    ASSERT_NE(module, nullptr);
    STARTUP_ARGS args;
    ASSERT_EQ(ParseStartArgs("", &args), 1);
    lstrcpynA(TmpFile.fullPath, "before", sizeof(TmpFile.fullPath));
    EXPECT_EQ(SetNewFileName(module, &args), 0);
    EXPECT_STREQ(TmpFile.fullPath, "before");
    EXPECT_STREQ(args.longPath, "");
    FreeStringModule(module, "qn_strings_half.dll");
}

TEST_F(UntitledName, TooLongForThePathIsRefused)
{
    std::string folder(200, 'f');
    folder += "\\";
    std::string name(100, 'n');
    HMODULE module = MakeStringModule("qn_strings_long.dll", {{122, folder.c_str()}, {123, name.c_str()}});
    ASSERT_NE(module, nullptr);
    STARTUP_ARGS args;
    ASSERT_EQ(ParseStartArgs("", &args), 1);
    EXPECT_EQ(SetNewFileName(module, &args), 0);
    EXPECT_STREQ(TmpFile.fullPath, "");
    FreeStringModule(module, "qn_strings_long.dll");
}

}  // namespace
