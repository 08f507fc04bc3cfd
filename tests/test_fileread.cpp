// Reading real files into the store: every code with every newline, with
// and without byte-order and end-of-file marks, gives the exact Shift-JIS
// lines and the recorded code, newline and mark; odd-sized UTF-16, cut
// lines, chunk boundaries, lone LFs that outgrow a chunk, unmappable
// characters, the newline a chosen code finds, files that detection must
// read right (UTF-16 without a mark, katakana that pass for UTF-8, long
// ASCII prefixes), open failures, and failed reads and files of too many
// lines that must leave the document read-only.
#include <stdio.h>
#include "tmpcache_fixture.h"
#include "qlntchar.h"
#include "undo.h"

namespace {

const char kOddUtf16[] =
    "UTF16ﾌｧｲﾙとして指定(認識)されていますがﾌｧｲﾙｻｲｽﾞが偶数ではありません。\n\n最後の１バイトを破棄して読み込みます。";
const char kLinesCut[] =
    "このファイルにはカラム数制限値を超えている行がありました。\n制限値を超えた行は範囲内に収まるように切り詰められました。";
const char kCharsReplaced[] =
    "シフトＪＩＳコードに変換できなかった文字があります。\n変換できなかった文字は ? に置き換えられました。";
const char kOpenFailed[] = "ファイルのオープンに失敗しました。";
const char kReadFailed[] = "何らかの理由でファイルの読み込みに失敗しました。";
const char kTooManyLines[] = "このファイルは編集可能行数(160万行)を超えています。\n読み込み処理を中断します。";

const DWORD kChunk = QN_READ_CHUNK_SIZE;
const DWORD kLimit = QN_MAX_LINE_LENGTH;

typedef std::vector<std::string> Lines;

class FileRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpenLineStore(QN_DEFAULT_PAGE_SIZE, 0);
        ASSERT_EQ(CreateUndoBuffer(), 1);
        ASSERT_EQ(CreateFileWorkArea(), 1);
        MemData.openCharCode = QN_CODE_DETECT;
        MemData.charCode = QN_CODE_DETECT;
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        folder_ = std::string(temp) + "qn_fileread_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(folder_.c_str(), NULL);
    }
    void TearDown() override
    {
        for (const std::string &path : files_) {
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
        RemoveDirectoryA(folder_.c_str());
        DestroyUndoBuffer();
        CloseLineStore();
    }

    std::string WriteFile(const std::string &bytes)
    {
        std::string path = folder_ + "f" + std::to_string(files_.size()) + ".txt";
        FILE *f = fopen(path.c_str(), "wb");
        EXPECT_TRUE(f != NULL);
        if (f) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        files_.push_back(path);
        return path;
    }

    // Opens and reads path as the open command does; the result of the read.
    int Read(const std::string &path)
    {
        DWORD size = 0;
        int readOnly = 0;
        if (!OpenEditFileForRead(path.c_str(), &size, &readOnly))
            return -2;
        return ReadEditFileToStore(size, readOnly, 0);
    }
    int ReadBytes(const std::string &bytes) { return Read(WriteFile(bytes)); }

    std::string folder_;
    std::vector<std::string> files_;
};

std::string Newline(int code, int kind)
{
    BYTE bytes[QN_CRLF_BYTES];
    int n = SetCrlfChar(code, kind, bytes);
    return std::string((const char *)bytes, (size_t)n);
}

std::string Recorded(int code, int kind)
{
    BYTE bytes[QN_CRLF_BYTES] = {};
    SetCrlfChar(code, kind, bytes);
    return std::string((const char *)bytes, QN_CRLF_BYTES);
}

std::string RecordedNewline(void)
{
    return std::string((const char *)MemData.crlfChars, QN_CRLF_BYTES);
}

// The store read back through the chain, and the window nodes checked
// against it: lines 1-400 loaded in pane 0's window, linked, nothing more.
void ExpectDocument(const Lines &expected)
{
    EXPECT_EQ(AppData.lineCount, (DWORD)expected.size());
    Lines chain = ChainTexts();
    ASSERT_EQ(chain.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        ASSERT_EQ(chain[i], expected[i]) << "line " << i + 1;
    size_t loaded = expected.size() < QN_LINE_WINDOW_SIZE ? expected.size() : QN_LINE_WINDOW_SIZE;
    for (size_t i = 0; i < QN_LINE_WINDOW_SIZE; i++) {
        const LINEDATA_STRC *node = MemData.lineWindow[0][i];
        if (i >= loaded) {
            ASSERT_TRUE(node == NULL) << "slot " << i;
            continue;
        }
        ASSERT_TRUE(node != NULL) << "slot " << i;
        EXPECT_EQ(node->lineNo, (DWORD)i + 1);
        EXPECT_EQ(std::string((const char *)node->str, node->length), expected[i]);
        EXPECT_TRUE(node->prev == (i ? MemData.lineWindow[0][i - 1] : NULL));
    }
    EXPECT_EQ(AppData.lineNodeCount, (DWORD)loaded);
    EXPECT_STORE_SOUND();
}

// ---- Every code, newline, mark and end-of-file mark ----

// The characters of the sample text in each code: "あ", "漢", "ｱ" and a
// single byte as given.
struct CODEFORM {
    int code;
    const char *name;
    std::string a, kan, kana;
    std::string bom;
};

const CODEFORM kForms[] = {
    {QN_CODE_SJIS, "sjis", std::string("\x82\xA0"), std::string("\x8A\xBF"), std::string("\xB1"), ""},
    {QN_CODE_EUC, "euc", std::string("\xA4\xA2"), std::string("\xB4\xC1"), std::string("\x8E\xB1"), ""},
    {QN_CODE_UTF8, "utf8", std::string("\xE3\x81\x82"), std::string("\xE6\xBC\xA2"), std::string("\xEF\xBD\xB1"),
     std::string("\xEF\xBB\xBF")},
    {QN_CODE_UTF16BE, "utf16be", std::string("\x30\x42"), std::string("\x6F\x22"), std::string("\xFF\x71"),
     std::string("\xFE\xFF")},
    {QN_CODE_UTF16LE, "utf16le", std::string("\x42\x30"), std::string("\x22\x6F"), std::string("\x71\xFF"),
     std::string("\xFF\xFE")},
};

std::string Ascii(const CODEFORM &form, const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (form.code == QN_CODE_UTF16BE)
            out += std::string(1, '\0') + c;
        else if (form.code == QN_CODE_UTF16LE)
            out += std::string(1, c) + '\0';
        else
            out += c;
    }
    return out;
}

TEST_F(FileRead, EveryCodeNewlineAndMarkGivesTheShiftJisLines)
{
    const std::string sjisLine1 = "\x82\xA0 plain text\r\n", sjisLine2 = "\x8A\xBF\xB1 more text\r\n";
    for (const CODEFORM &form : kForms) {
        for (int kind = QN_CRLF_CRLF; kind <= QN_CRLF_LF; kind++) {
            for (int bom = 0; bom <= (form.bom.empty() ? 0 : 1); bom++) {
                for (int eof = 0; eof <= 1; eof++) {
                    for (int lastNewline = 0; lastNewline <= 1; lastNewline++) {
                        SCOPED_TRACE(std::string(form.name) + " newline " + std::to_string(kind) + " bom " +
                                     std::to_string(bom) + " eof " + std::to_string(eof) + " last newline " +
                                     std::to_string(lastNewline));
                        std::string nl = Newline(form.code, kind);
                        std::string file = (bom ? form.bom : "") + form.a + Ascii(form, " plain text") + nl +
                                           form.kan + form.kana + Ascii(form, " more text") + nl + nl +
                                           Ascii(form, "end") + (lastNewline ? nl : "") +
                                           (eof ? Ascii(form, "\x1A") : "");
                        ResetTestHooks();
                        ASSERT_EQ(ReadBytes(file), 1);
                        Lines expected = {sjisLine1, sjisLine2, "\r\n", lastNewline ? "end\r\n" : "end"};
                        if (lastNewline)
                            expected.push_back("");
                        ExpectDocument(expected);
                        EXPECT_EQ(MemData.charCode, form.code);
                        EXPECT_EQ(RecordedNewline(), Recorded(form.code, kind));
                        EXPECT_EQ(MemData.hadBom, bom);
                        EXPECT_EQ(AppData.modified, 0);
                        EXPECT_EQ(AppData.modifiedAtLoad, 0);
                        EXPECT_EQ(AppData.readOnly, 0);
                        EXPECT_EQ(g_testHooks.messageCount, 0) << g_testHooks.lastMessage;
                        EXPECT_TRUE(TmpFile.hEditFile == NULL);
                    }
                }
            }
        }
    }
}

// ---- Marks alone, odd UTF-16, end-of-file marks ----

TEST_F(FileRead, MarksAloneGiveOneEmptyLineInTheirCode)
{
    const struct {
        const char *name;
        std::string bytes;
        int code, hadBom;
    } kCases[] = {
        {"utf8 mark", std::string("\xEF\xBB\xBF"), QN_CODE_UTF8, 1},
        {"utf16le mark", std::string("\xFF\xFE"), QN_CODE_UTF16LE, 1},
        {"utf16be mark", std::string("\xFE\xFF"), QN_CODE_UTF16BE, 1},
        {"end-of-file mark", std::string("\x1A"), QN_CODE_DETECT, 0},
        {"utf16le end-of-file mark", std::string("\x1A\0", 2), QN_CODE_DETECT, 0},
        {"utf16be end-of-file mark", std::string("\0\x1A", 2), QN_CODE_DETECT, 0},
        {"utf8 mark and end-of-file mark", std::string("\xEF\xBB\xBF\x1A"), QN_CODE_UTF8, 1},
        {"empty file", std::string(), QN_CODE_DETECT, 0},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ResetTestHooks();
        MemData.hadBom = 1 - c.hadBom;
        memset(MemData.crlfChars, 'x', QN_CRLF_BYTES);
        ASSERT_EQ(ReadBytes(c.bytes), 1);
        ExpectDocument({""});
        EXPECT_EQ(MemData.charCode, c.code);
        EXPECT_EQ(MemData.hadBom, c.hadBom);
        EXPECT_EQ(RecordedNewline(), Recorded(c.code ? c.code : QN_CODE_SJIS, QN_CRLF_CRLF));
        EXPECT_EQ(AppData.readOnly, 0);
        EXPECT_EQ(AppData.modified, 0);
        EXPECT_EQ(g_testHooks.messageCount, 0) << g_testHooks.lastMessage;
    }
}

TEST_F(FileRead, OddSizedUtf16LosesItsLastByteAfterTheBox)
{
    const struct {
        const char *name;
        std::string bytes;
        Lines lines;
    } kCases[] = {
        {"le with mark", std::string("\xFF\xFE" "a\0b\0" "X", 7), {"ab"}},
        {"be with mark and newline", std::string("\xFE\xFF" "\0a\0\n" "\0", 7), {"a\r\n", ""}},
        {"mark and one byte", std::string("\xFF\xFE" "a", 3), {""}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ResetTestHooks();
        ASSERT_EQ(ReadBytes(c.bytes), 1);
        ExpectDocument(c.lines);
        EXPECT_EQ(g_testHooks.messageCount, 1);
        EXPECT_STREQ(g_testHooks.lastMessage, kOddUtf16);
        EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONERROR | MB_TOPMOST));
    }
}

// An end-of-file mark is dropped only as the very last converted byte, and
// a partial line in front of it, carried over from the chunk before, stays.
TEST_F(FileRead, EndOfFileMarkIsDroppedOnlyAtTheEnd)
{
    std::string head;
    Lines expected;
    while (head.size() < kChunk - 100) {
        std::string line = "line " + std::to_string(expected.size()) + " of the first chunk\r\n";
        head += line;
        expected.push_back(line);
    }
    std::string tail(kChunk - head.size(), 't');
    expected.push_back(tail);
    ASSERT_EQ(ReadBytes(head + tail + "\x1A"), 1);
    ExpectDocument(expected);

    ASSERT_EQ(ReadBytes("a\x1A" "b\r\n\x1A"), 1);
    ExpectDocument({"a\x1A" "b\r\n", ""});
}

// ---- Cut lines ----

TEST_F(FileRead, LongLinesAreCutWithoutSplittingACharacter)
{
    const std::string lead = "\x88\x9F";  // one double-byte character
    const struct {
        const char *name;
        std::string line;   // before its newline
        std::string kept;   // as stored, CR LF included
        bool cut;
    } kCases[] = {
        {"15,358 bytes stay", std::string(kLimit - 2, 'a'), std::string(kLimit - 2, 'a') + "\r\n", false},
        {"15,359 bytes", std::string(kLimit - 1, 'a'), std::string(kLimit - 2, 'a') + "\r\n", true},
        {"double-byte at 15,357", std::string(kLimit - 3, 'a') + lead + "bb",
         std::string(kLimit - 3, 'a') + "\r\n", true},
        {"double-byte at 15,356", std::string(kLimit - 4, 'a') + lead + "bb",
         std::string(kLimit - 4, 'a') + lead + "\r\n", true},
        {"three chunks long", std::string(3 * kChunk + 5, 'z'), std::string(kLimit - 2, 'z') + "\r\n", true},
    };
    for (const auto &c : kCases) {
        for (int lfOnly = 0; lfOnly <= 1; lfOnly++) {
            SCOPED_TRACE(std::string(c.name) + (lfOnly ? " LF" : " CR LF"));
            ResetTestHooks();
            std::string nl = lfOnly ? "\n" : "\r\n";
            ASSERT_EQ(ReadBytes("first" + nl + c.line + nl + "after" + nl + c.line), 1);
            // without a newline at the end of the file the line may take one byte more
            bool lastCut = c.line.size() >= kLimit;
            Lines expected = {"first\r\n", c.kept, "after\r\n", lastCut ? c.kept : c.line};
            if (lastCut)
                expected.push_back("");
            ExpectDocument(expected);
            EXPECT_EQ(AppData.modified, c.cut ? 1 : 0);
            EXPECT_EQ(AppData.modifiedAtLoad, c.cut ? 1 : 0);
            EXPECT_EQ(g_testHooks.messageCount, c.cut ? 1 : 0);
            if (c.cut) {
                EXPECT_STREQ(g_testHooks.lastMessage, kLinesCut);
            }
        }
    }
}

// ---- Chunk boundaries ----

// Lines around the boundary of the first chunk: a line across it, a CR LF
// split by it, a newline right before it.
TEST_F(FileRead, LinesAcrossTheChunkBoundaryStayWhole)
{
    for (DWORD crAt : {kChunk - 1, kChunk - 2, kChunk - 3, kChunk, kChunk + 1}) {
        SCOPED_TRACE("CR at " + std::to_string(crAt));
        std::string file;
        Lines expected;
        while (file.size() + 200 < crAt) {
            std::string line = "line " + std::to_string(expected.size()) + std::string(90, '-') + "\r\n";
            file += line;
            expected.push_back(line);
        }
        std::string across = "\x82\xA0" + std::string(crAt - file.size() - 2, 'x') + "\r\n";
        file += across;
        expected.push_back(across);
        file += "last";
        expected.push_back("last");
        ASSERT_EQ(ReadBytes(file), 1);
        ExpectDocument(expected);
    }
}

// Lone LFs double when they become CR LF, so a chunk of them fills the
// work area before its end; nothing may be lost or doubled.
TEST_F(FileRead, LoneNewlinesGrowingPastAChunk)
{
    const struct {
        const char *name;
        std::string unit;
        size_t count;
    } kCases[] = {
        {"LF only", "\n", 2 * kChunk + 7},
        {"CR only", "\r", kChunk + 3},
        {"a LF", "a\n", kChunk / 2 + 1000},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        std::string file;
        for (size_t i = 0; i < c.count; i++)
            file += c.unit;
        ASSERT_EQ(ReadBytes(file), 1);
        std::string line = c.unit.substr(0, c.unit.size() - 1) + "\r\n";
        Lines expected(c.count, line);
        expected.push_back("");
        ExpectDocument(expected);
    }
}

// ---- Characters without a Shift-JIS form ----

TEST_F(FileRead, UnmappableCharactersBecomeQuestionMarksAfterTheBox)
{
    const struct {
        const char *name;
        std::string bytes;
        int code;
        Lines lines;
    } kCases[] = {
        {"utf8 emoji", std::string("\xEF\xBB\xBF" "a\xF0\x9F\x98\x80" "b\r\n"), QN_CODE_UTF8, {"a?b\r\n", ""}},
        {"utf16le surrogate pair", std::string("\xFF\xFE" "a\0\x3D\xD8\x00\xDE" "b\0", 10), QN_CODE_UTF16LE,
         {"a?b"}},
        {"euc jis x 0212", std::string("\xA4\xA2\x8F\xB0\xA1\xA4\xA2\n"), QN_CODE_EUC,
         {"\x82\xA0?\x82\xA0\r\n", ""}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ResetTestHooks();
        if (c.code == QN_CODE_EUC)
            MemData.openCharCode = QN_CODE_EUC;
        ASSERT_EQ(ReadBytes(c.bytes), 1);
        MemData.openCharCode = QN_CODE_DETECT;
        ExpectDocument(c.lines);
        EXPECT_EQ(MemData.charCode, c.code);
        EXPECT_EQ(AppData.modified, 1);
        EXPECT_EQ(AppData.modifiedAtLoad, 1);
        EXPECT_EQ(g_testHooks.messageCount, 1);
        EXPECT_STREQ(g_testHooks.lastMessage, kCharsReplaced);
        EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote確認");
        EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONWARNING | MB_TOPMOST));
    }
}

// A code asked for replaces the detected one and finds the newline again
// in its own reading: the byte codes write newlines with the same bytes,
// so the file's newline stays; CR LF is recorded only when the code read
// holds none, or when UTF-16 text is read in a byte code. A mark of
// another code is text, not a mark.
TEST_F(FileRead, ForcedCodeFindsTheNewlineInTheCodeRead)
{
    const struct {
        const char *name;
        std::string bytes;
        int forced, kind;
    } kCases[] = {
        {"euc that is taken for shift-jis, LF", "\xE0\xA1\xE0\xA2\nabc\n", QN_CODE_EUC, QN_CRLF_LF},
        {"shift-jis read as euc, CR", "\x82\xA0\rb\r", QN_CODE_EUC, QN_CRLF_CR},
        {"utf-8 read as shift-jis, LF", "\xE3\x81\x82\nb\r\n", QN_CODE_SJIS, QN_CRLF_LF},
        {"euc read as utf-8, CR LF", "\xA4\xA2\r\nb\n", QN_CODE_UTF8, QN_CRLF_CRLF},
        {"byte text read as utf-16le", "ab\ncd\n", QN_CODE_UTF16LE, QN_CRLF_CRLF},
        {"byte text read as utf-16be", "\x82\xA0\r\n\x82\xA0\r\n", QN_CODE_UTF16BE, QN_CRLF_CRLF},
        {"utf-16le read as utf-16be", std::string("\x42\x30\n\0\x42\x30\n\0", 8), QN_CODE_UTF16BE, QN_CRLF_CRLF},
        {"utf-16 with LF units read as utf-16le", std::string("\x00\xAC\n\0\x01\xAC\n\0", 8), QN_CODE_UTF16LE,
         QN_CRLF_LF},
        // CR, NUL, LF, NUL say nothing of a byte code's newline
        {"utf-16le with mark read as utf-8", std::string("\xFF\xFE" "a\0\r\0\n\0", 8), QN_CODE_UTF8, QN_CRLF_CRLF},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        MemData.openCharCode = c.forced;
        ASSERT_EQ(ReadBytes(c.bytes), 1);
        EXPECT_EQ(MemData.charCode, c.forced);
        EXPECT_EQ(MemData.hadBom, 0);
        EXPECT_EQ(RecordedNewline(), Recorded(c.forced, c.kind));
    }
}

// ---- Detection that real files need ----

// Japanese prose, in Shift-JIS, its lines joined by newline.
std::string Prose(const std::string &newline)
{
    const char *const lines[] = {"吾輩は猫である。名前はまだ無い。", "どこで生れたかとんと見当がつかぬ。",
                                 "　何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。"};
    std::string text;
    for (const char *line : lines)
        text += line + newline;
    return text;
}

// Shift-JIS text as the store holds it: split after each LF, every lone
// LF with its CR.
Lines StoredLines(const std::string &text)
{
    Lines lines;
    size_t start = 0;
    for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) {
        std::string line = text.substr(start, lf - start);
        lines.push_back(line + (line.empty() || line.back() != '\r' ? "\r\n" : "\n"));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// ASCII lines of 64 bytes with CR LF up to byte at, then Japanese text.
std::string AsciiUpTo(size_t at)
{
    std::string text;
    while (text.size() + 64 <= at)
        text += std::string(62, (char)('a' + text.size() / 64 % 26)) + "\r\n";
    return text + std::string(at - text.size(), '.');
}

// Each file is detected as its code and read into the Shift-JIS lines,
// without a box: UTF-16 without a mark, of Japanese that leaves few NULs;
// half-width katakana that happen to be valid UTF-8; text whose first
// character beyond ASCII comes after the first chunk, in the middle of a
// later one or cut by its end.
TEST_F(FileRead, DetectionThatRealFilesNeed)
{
    const std::string kanji = "日本語のテキスト\r\n", aiSjis = "\x82\xA0\x82\xA2", aiEuc = "\xA4\xA2\xA4\xA4";
    const struct {
        const char *name;
        std::string sjis;   // the text as it is read
        int code;           // the code of the file
        std::string file;   // its bytes, when they are not the text recoded
    } kCases[] = {
        {"utf-16le prose, CR LF", Prose("\r\n"), QN_CODE_UTF16LE, ""},
        {"utf-16le prose, LF", Prose("\n"), QN_CODE_UTF16LE, ""},
        {"utf-16be prose, CR LF", Prose("\r\n"), QN_CODE_UTF16BE, ""},
        {"utf-16be prose, LF", Prose("\n"), QN_CODE_UTF16BE, ""},
        {"half-width kana", "\xCB\xB0\xDB\xB0\r\n\xCB\xB0\xDB\xB0", QN_CODE_SJIS, ""},
        {"utf-8 after 256 KB", AsciiUpTo(kChunk + 1000) + kanji, QN_CODE_UTF8, ""},
        {"utf-8 after 1 MB", AsciiUpTo(4 * kChunk + 77) + kanji + "end", QN_CODE_UTF8, ""},
        {"utf-8 cut by the second chunk's end", AsciiUpTo(2 * kChunk - 1) + kanji, QN_CODE_UTF8, ""},
        {"utf-8 two bytes before the second chunk's end", AsciiUpTo(2 * kChunk - 2) + kanji, QN_CODE_UTF8, ""},
        {"shift-jis after 256 KB", AsciiUpTo(kChunk + 5) + aiSjis + kanji, QN_CODE_SJIS, ""},
        {"euc after 1 MB", AsciiUpTo(4 * kChunk) + aiSjis, QN_CODE_EUC, AsciiUpTo(4 * kChunk) + aiEuc},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ResetTestHooks();
        std::string file = !c.file.empty() ? c.file : c.code == QN_CODE_SJIS ? c.sjis : RecodeShiftJis(c.sjis, c.code);
        ASSERT_EQ(ReadBytes(file), 1);
        EXPECT_EQ(MemData.charCode, c.code);
        ExpectDocument(StoredLines(c.sjis));
        EXPECT_EQ(g_testHooks.messageCount, 0) << g_testHooks.lastMessage;
        EXPECT_EQ(AppData.modified, 0);
    }
}

// The line-number index holds the lines of a document: a file with more
// stops with the box that names the limit, and leaves the empty read-only
// document of a failed read.
TEST_F(FileRead, FileWithMoreLinesThanADocumentHolds)
{
    const struct {
        DWORD lines;
        int read;
    } kCases[] = {{QN_MAX_LINE_COUNT, 1}, {QN_MAX_LINE_COUNT + 1, 0}, {3400000, 0}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.lines);
        ResetTestHooks();
        EXPECT_EQ(ReadBytes(std::string(c.lines, '\n')), c.read);
        EXPECT_EQ(AppData.readOnly, 1 - c.read);
        if (c.read) {
            EXPECT_EQ(AppData.lineCount, c.lines + 1);
            EXPECT_EQ(g_testHooks.messageCount, 0) << g_testHooks.lastMessage;
            continue;
        }
        ExpectDocument({""});
        EXPECT_EQ(g_testHooks.messageCount, 1);
        EXPECT_STREQ(g_testHooks.lastMessage, kTooManyLines);
        EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONWARNING | MB_TOPMOST));
    }
}

// ---- The first 400 lines get nodes, in both windows of a split view ----

TEST_F(FileRead, FirstLinesGetNodesInBothWindowsOfASplitView)
{
    // the final empty line is line 400 (a node), line 401 (none), or far below
    for (int lines : {399, 400, 1000}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        std::string file;
        Lines expected;
        for (int i = 1; i <= lines; i++) {
            std::string line = "line " + std::to_string(i) + "\r\n";
            file += line;
            expected.push_back(line);
        }
        expected.push_back("");
        AppData.splitMode = 1;
        ASSERT_EQ(ReadBytes(file), 1);
        ExpectDocument(expected);
        for (int i = 0; i < QN_LINE_WINDOW_SIZE; i++) {
            ASSERT_EQ(MemData.lineWindow[1][i], MemData.lineWindow[0][i]);
            EXPECT_EQ(MemData.lineWindow[0][i]->flags, LINEDATA_PANE0 | LINEDATA_PANE1);
        }
        AppData.splitMode = 0;
    }
}

// ---- Open failures and failed reads ----

TEST_F(FileRead, FilesThatCannotBeOpenedKeepTheDocument)
{
    ASSERT_EQ(ReadBytes("kept\r\n"), 1);
    std::string locked = WriteFile("locked");
    HANDLE lock = CreateFileA(locked.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_TRUE(lock != INVALID_HANDLE_VALUE);
    const std::string kPaths[] = {folder_ + "missing.txt", folder_, folder_ + "nofolder\\a.txt", locked};
    for (const std::string &path : kPaths) {
        SCOPED_TRACE(path);
        ResetTestHooks();
        EXPECT_EQ(Read(path), -2);
        EXPECT_EQ(g_testHooks.messageCount, 1);
        EXPECT_STREQ(g_testHooks.lastMessage, kOpenFailed);
        EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONERROR | MB_TOPMOST));
        EXPECT_TRUE(TmpFile.hEditFile == NULL);
        ExpectDocument({"kept\r\n", ""});
    }
    CloseHandle(lock);
}

// A file with the read-only attribute, and one that another program holds
// open against writing, are read for reading only and the document is
// read-only; a writable one is not.
TEST_F(FileRead, FilesThatCannotBeWrittenOpenReadOnly)
{
    std::string readOnlyFile = WriteFile("text");
    SetFileAttributesA(readOnlyFile.c_str(), FILE_ATTRIBUTE_READONLY);
    std::string heldFile = WriteFile("text");
    HANDLE hold = CreateFileA(heldFile.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_TRUE(hold != INVALID_HANDLE_VALUE);
    const struct {
        std::string path;
        int readOnly;
        const char *status;
    } kCases[] = {
        {readOnlyFile, 1, "読み取り専用ﾌｧｲﾙです。"},
        {heldFile, 1, "書き込みが許可されていないファイルです。"},
        {WriteFile("text"), 0, ""},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.path);
        ResetTestHooks();
        DWORD size = 0;
        int readOnly = -1;
        ASSERT_EQ(OpenEditFileForRead(c.path.c_str(), &size, &readOnly), 1);
        EXPECT_EQ(readOnly, c.readOnly);
        EXPECT_EQ(size, 4u);
        EXPECT_STREQ(g_testHooks.lastStatus, c.status);
        ASSERT_EQ(ReadEditFileToStore(size, readOnly, 0), 1);
        ExpectDocument({"text"});
        EXPECT_EQ(AppData.readOnly, c.readOnly);
    }
    CloseHandle(hold);
}

// A read that fails half-way leaves one empty line that may not be saved
// over the file, whatever stopped it.
TEST_F(FileRead, FailedReadLeavesAnEmptyReadOnlyDocument)
{
    std::string big;
    while (big.size() < 3 * QN_DEFAULT_PAGE_SIZE)
        big += "some text to fill several cache pages\r\n";
    const struct {
        const char *name;
        int failPage;       // the N-th new cache page fails
        DWORD sizeExtra;    // the file is said to be longer than it is
    } kCases[] = {
        {"no new page", 1, 0},
        {"file shorter than its size", 0, 5 * kChunk},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ReadBytes("old\r\n"), 1);
        MemData.hadBom = 1;
        std::string path = WriteFile(big);
        DWORD size = 0;
        int readOnly = 0;
        ASSERT_EQ(OpenEditFileForRead(path.c_str(), &size, &readOnly), 1);
        ResetTestHooks();
        g_testHooks.failNewPageAt = c.failPage;
        EXPECT_EQ(ReadEditFileToStore(size + c.sizeExtra, readOnly, 0), 0);
        g_testHooks.failNewPageAt = 0;
        ExpectDocument({""});
        EXPECT_EQ(AppData.readOnly, 1);
        EXPECT_EQ(AppData.modified, 0);
        EXPECT_EQ(MemData.hadBom, 0);
        EXPECT_EQ(RecordedNewline(), Recorded(QN_CODE_SJIS, QN_CRLF_CRLF));
        EXPECT_STREQ(g_testHooks.lastMessage, kReadFailed);
        EXPECT_TRUE(TmpFile.hEditFile == NULL);
    }
}

TEST_F(FileRead, EditFileExistsOnlyAsANamedFile)
{
    std::string file = WriteFile("x");
    const struct {
        std::string path;
        int exists;
    } kCases[] = {{file, 1}, {folder_.substr(0, folder_.size() - 1), 0}, {folder_ + "missing.txt", 0}, {"", 0}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.path);
        lstrcpynA(TmpFile.fullPath, c.path.c_str(), sizeof(TmpFile.fullPath));
        memset(&TmpFile.filePath, 0, sizeof(TmpFile.filePath));
        if (!c.path.empty()) {
            ASSERT_EQ(DivFullPath(c.path.c_str(), &TmpFile.filePath), 1);
        }
        EXPECT_EQ(CheckEditFileExist(), c.exists);
    }
}

// A handle that will not close gives the close box and is forgotten.
TEST_F(FileRead, CloseEditFileReportsAFailedClose)
{
    EXPECT_EQ(CloseEditFile(), 1);
    EXPECT_EQ(g_testHooks.messageCount, 0);
    HANDLE stale = CreateEventA(NULL, FALSE, FALSE, NULL);
    ASSERT_TRUE(stale != NULL);
    CloseHandle(stale);
    TmpFile.hEditFile = stale;
    EXPECT_EQ(CloseEditFile(), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "編集中のファイルのクローズに失敗しました。");
    EXPECT_TRUE(TmpFile.hEditFile == NULL);
}

TEST_F(FileRead, FileErrorMessagesByCode)
{
    const struct {
        int code;
        const char *text;
    } kCases[] = {
        {0, "ファイルのオープンに失敗しました。"},
        {1, "編集中のファイルのクローズに失敗しました。"},
        {2, "ファイルの保存に失敗しました。ディスク容量が不足しているものと思われます。"},
        {3, "キーワードファイルのオープンに失敗しました｡"},
        {4, "キーワードファイルのクローズに失敗しました｡"},
        {5, "キーワードファイルが大きすぎます｡分割するなどして６４ＫＢ以下にして下さい｡"},
        {6, "キー定義ファイルが見つかりません。デフォルト設定で起動します。"},
        {7, "キー定義ファイルのクローズに失敗しました。"},
        {8, "キー定義ファイルが大きすぎます。余計な文字を削除して６４ＫＢ以下にして下さい。"},
        {9, "バックアップファイルの作成に失敗しました。"},
    };
    for (const auto &c : kCases) {
        ResetTestHooks();
        ShowFileErrorMessage(c.code);
        EXPECT_EQ(g_testHooks.messageCount, 1);
        EXPECT_STREQ(g_testHooks.lastMessage, c.text) << c.code;
        EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
        EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONERROR | MB_TOPMOST));
    }
}

}  // namespace
