// Real files through the real read and the real save: what a file becomes
// when it is opened and saved again (unchanged, byte for byte), saved in
// every other code, saved after it had no newline to keep, read in a
// chosen code, saved as UTF-16 without a mark and opened again, the IBM
// extension characters through every code, and what an emptied document
// or a failed read leaves for the next save.
#include "save_fixture.h"
#include "undo.h"

namespace {

class RoundTrip : public SaveFixture {
protected:
    std::string target;
    void SetUp() override
    {
        SaveFixture::SetUp();
        ASSERT_EQ(CreateUndoBuffer(), 1);
        ASSERT_EQ(CreateFileWorkArea(), 1);
        target = root + "doc.txt";
    }
    void TearDown() override
    {
        DestroyUndoBuffer();
        SaveFixture::TearDown();
    }
    // Writes bytes as the document's file and opens it as the open command
    // does, the code detected or the one given; the read's result, -2 when
    // it cannot open.
    int Open(const std::string &bytes, int code = QN_CODE_DETECT)
    {
        if (!WriteWholeFile(target, bytes))
            return -2;
        return Reopen(code);
    }
    int Reopen(int code)
    {
        BindTo(target);
        MemData.openCharCode = code;  // a save leaves its code for the next read
        DWORD size = 0;
        int readOnly = 0;
        if (!OpenEditFileForRead(target.c_str(), &size, &readOnly))
            return -2;
        return ReadEditFileToStore(size, readOnly, 0);
    }
    static int Save(int code, int crlfKind)
    {
        SAVEOPTION option = {0, code, crlfKind, 0};
        return SaveEditFile(0, 0, &option);
    }
    static void SetSaveMarks(int writeBom, int eofMark)
    {
        SettingData.writeBom = writeBom;
        SettingData.eofMarkOnSave = eofMark;
    }
};

std::string Why(const CODEFORM &from, const CODEFORM &to, int kind, int marks)
{
    return std::string(from.name) + " to " + to.name + " newline " + std::to_string(kind) + " marks " +
           std::to_string(marks);
}

// Bit 0 of marks: the file starts with its code's byte-order mark; bit 1:
// it ends with its end-of-file mark. Codes without a mark are not tried
// with one.
bool HasMarks(const CODEFORM &f, int marks) { return !(marks & 1) || !f.bom.empty(); }

std::string Marked(const CODEFORM &f, int marks, const std::string &text)
{
    return ((marks & 1) ? f.bom : "") + text + ((marks & 2) ? f.eof : "");
}

// A plain save of an opened file writes the file it read: its code, its
// newline, its byte-order mark and, with the setting, its end-of-file mark.
// A file of only a mark is an empty document that keeps the mark.
TEST_F(RoundTrip, OpenThenSaveGivesTheFileBack)
{
    for (const CODEFORM &f : kForms) {
        for (int kind = QN_CRLF_CRLF; kind <= QN_CRLF_LF; kind++) {
            const std::string &nl = f.crlf[kind];
            const std::string texts[] = {f.a + nl + f.latin + nl + f.a, f.a + nl + f.latin + nl, ""};
            for (const std::string &text : texts) {
                for (int marks = 0; marks < 4; marks++) {
                    if (!HasMarks(f, marks) || (text.empty() && !(marks & 1)))
                        continue;
                    std::string why = Why(f, f, kind, marks) + " bytes " + std::to_string(text.size());
                    std::string file = Marked(f, marks, text);
                    SetSaveMarks(0, (marks & 2) != 0);
                    ASSERT_EQ(Open(file), 1) << why;
                    EXPECT_EQ(MemData.charCode, f.code) << why;
                    ASSERT_EQ(SaveEditFile(0, 0, NULL), 1) << why;
                    EXPECT_EQ(ReadWholeFile(target), file) << why;
                }
            }
        }
    }
    EXPECT_EQ(g_testHooks.messageCount, 0) << g_testHooks.lastMessage;
}

// Saving in another code writes the same text with the read newline in the
// new code; the mark of a read file or of the setting is the new code's,
// and the end-of-file mark too.
TEST_F(RoundTrip, SaveIntoEveryOtherCode)
{
    for (const CODEFORM &from : kForms) {
        for (const CODEFORM &to : kForms) {
            if (&from == &to)
                continue;
            for (int kind = QN_CRLF_CRLF; kind <= QN_CRLF_LF; kind++) {
                for (int marks = 0; marks < 8; marks++) {
                    if (!HasMarks(from, marks))
                        continue;
                    std::string why = Why(from, to, kind, marks);
                    int writeBom = (marks & 4) != 0;
                    ASSERT_EQ(Open(Marked(from, marks & 1, from.a + from.crlf[kind] + from.latin)), 1) << why;
                    SetSaveMarks(writeBom, (marks & 2) != 0);
                    ASSERT_EQ(Save(to.code, QN_CRLF_KEEP), 1) << why;
                    int bom = writeBom || (marks & 1);
                    EXPECT_EQ(ReadWholeFile(target), Marked(to, bom | (marks & 2), to.a + to.crlf[kind] + to.latin))
                        << why;
                }
            }
        }
    }
    EXPECT_EQ(g_testHooks.messageCount, 0) << g_testHooks.lastMessage;
}

TEST_F(RoundTrip, ExamplesSpelledOut)
{
    ASSERT_EQ(Open("\x82\xA0\r\na"), 1);
    ASSERT_EQ(Save(QN_CODE_UTF16LE, QN_CRLF_KEEP), 1);
    EXPECT_EQ(ReadWholeFile(target), B("\x42\x30\x0D\x00\x0A\x00\x61\x00", 8));
    ASSERT_EQ(Open("\x82\xA0\r\na"), 1);
    SetSaveMarks(1, 1);
    ASSERT_EQ(Save(QN_CODE_UTF16BE, QN_CRLF_KEEP), 1);
    EXPECT_EQ(ReadWholeFile(target), B("\xFE\xFF\x30\x42\x00\x0D\x00\x0A\x00\x61\x00\x1A", 12));
}

// A file without any newline has none to keep: once the text has one, a
// save in any code writes CR LF in that code.
TEST_F(RoundTrip, FileWithoutNewlineIsSavedWithCrLf)
{
    for (const CODEFORM &from : kForms) {
        for (const CODEFORM &to : kForms) {
            SCOPED_TRACE(Why(from, to, 0, 0));
            ASSERT_EQ(Open(from.a), 1);
            ASSERT_TRUE(LoadLines({"\x82\xA0\r\n", "a"}));  // the user breaks the line
            ASSERT_EQ(Save(to.code, QN_CRLF_KEEP), 1);
            EXPECT_EQ(ReadWholeFile(target), to.a + to.crlf[QN_CRLF_CRLF] + to.latin);
        }
    }
}

// However the document became empty, it has CR LF and no mark, so the
// next save writes neither the old newline nor the old mark.
TEST_F(RoundTrip, EmptiedDocumentRecordsCrLfAndNoMark)
{
    const CODEFORM &le = kForms[4];
    const struct {
        const char *name;
        std::string file;   // opened after the marked LF file; none: a new document
    } kCases[] = {{"new document", "<new>"}, {"empty file", ""}, {"end-of-file mark only", "\x1A"}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Open(le.bom + le.a + le.crlf[QN_CRLF_LF] + le.latin), 1);
        ASSERT_EQ(MemData.hadBom, 1);
        if (c.file == "<new>") {
            ASSERT_EQ(InitializeEditData(0), 1);
        } else {
            ASSERT_EQ(Open(c.file), 1);
        }
        EXPECT_EQ(MemData.hadBom, 0);
        EXPECT_EQ(std::string((const char *)MemData.crlfChars, QN_CRLF_BYTES), B("\r\n\0\0\0\0", 6));
        ASSERT_TRUE(LoadLines({"\x82\xA0\r\n", "a"}));
        ASSERT_EQ(Save(QN_CODE_UTF16LE, QN_CRLF_KEEP), 1);
        EXPECT_EQ(ReadWholeFile(target), le.a + le.crlf[QN_CRLF_CRLF] + le.latin);
    }
}

// A code chosen because detection failed keeps the file's newline: a plain
// save writes the file it read.
TEST_F(RoundTrip, ForcedCodeKeepsTheFilesNewline)
{
    const struct {
        const char *name;
        std::string file;
        int code;
    } kCases[] = {
        {"euc taken for shift-jis, LF", "\xE0\xA1\xE0\xA2\nabc\n\xE0\xA3", QN_CODE_EUC},
        {"euc taken for shift-jis, CR", "\xE0\xA1\rabc\r", QN_CODE_EUC},
        {"shift-jis katakana taken for euc, LF", "\xB1\xB2\n\xB3\xB4\n", QN_CODE_SJIS},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Open(c.file), 1);
        EXPECT_NE(MemData.charCode, c.code);
        ASSERT_EQ(Open(c.file, c.code), 1);
        ASSERT_EQ(SaveEditFile(0, 0, NULL), 1);
        EXPECT_EQ(ReadWholeFile(target), c.file);
    }
}

// A UTF-16 save without a mark opens again as UTF-16, however little of
// the text is ASCII.
TEST_F(RoundTrip, OwnUtf16SavesWithoutAMarkOpenAgain)
{
    const std::string prose = "吾輩は猫である。名前はまだ無い。\r\nどこで生れたかとんと見当がつかぬ。\r\n"
                              "　何でも薄暗いじめじめした所でニャーニャー泣いていた。";
    for (int code : {QN_CODE_UTF16LE, QN_CODE_UTF16BE}) {
        for (int kind : {QN_CRLF_CRLF, QN_CRLF_LF}) {
            SCOPED_TRACE(std::to_string(code) + " newline " + std::to_string(kind));
            ASSERT_EQ(Open(prose), 1);
            ASSERT_EQ(Save(code, kind), 1);
            ASSERT_EQ(ReadWholeFile(target).compare(0, 2, RecodeShiftJis("吾", code)), 0) << "no mark";
            ASSERT_EQ(Reopen(QN_CODE_DETECT), 1);
            EXPECT_EQ(MemData.charCode, code);
            ASSERT_EQ(Save(QN_CODE_SJIS, QN_CRLF_CRLF), 1);
            EXPECT_EQ(ReadWholeFile(target), prose);
        }
    }
}

// The IBM extension characters, in the codes code page 932 writes for
// them, come back byte for byte from every code, and each code reads them
// as those codes.
TEST_F(RoundTrip, IbmExtensionsThroughEveryCode)
{
    std::vector<std::string> lines;
    std::string text, line;
    for (int code = 0xFA40; code <= 0xFC4B; code++) {
        char bytes[2] = {(char)(code >> 8), (char)code}, preferred[2];
        WCHAR wide;
        if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, 2, &wide, 1) != 1 ||
            WideCharToMultiByte(932, 0, &wide, 1, preferred, 2, NULL, NULL) != 2)
            continue;
        line += std::string(preferred, 2);
        if (line.size() >= 64) {
            lines.push_back(line + "\r\n");
            line.clear();
        }
    }
    lines.push_back(line);
    for (const std::string &l : lines)
        text += l;
    ASSERT_GT(text.size(), 700u);
    for (const CODEFORM &f : kForms) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(Open(text), 1);
        ASSERT_EQ(Save(f.code, QN_CRLF_KEEP), 1);
        ASSERT_EQ(Reopen(f.code), 1);
        EXPECT_EQ(ChainTexts(), lines);
        EXPECT_EQ(AppData.modified, 0);
        ASSERT_EQ(Save(QN_CODE_SJIS, QN_CRLF_KEEP), 1);
        EXPECT_TRUE(ReadWholeFile(target) == text);
    }
    EXPECT_EQ(g_testHooks.messageCount, 0) << g_testHooks.lastMessage;
}

// A read that failed half-way leaves an empty read-only document under the
// file's name: no save, plain or in another code, writes it over the file.
TEST_F(RoundTrip, FailedReadIsNeverSavedOverTheFile)
{
    std::string big;
    while (big.size() < 3 * QN_DEFAULT_PAGE_SIZE)
        big += "a line of the file that must survive\r\n";
    g_testHooks.failNewPageAt = 1;
    EXPECT_EQ(Open(big), 0);
    g_testHooks.failNewPageAt = 0;
    EXPECT_EQ(AppData.readOnly, 1);
    EXPECT_EQ(SaveEditFile(1, 0, NULL), 0);
    SAVEOPTION option = {0, QN_CODE_UTF8, QN_CRLF_LF, 0};
    EXPECT_EQ(SaveEditFile(1, 0, &option), 0);
    EXPECT_EQ(ReadWholeFile(target), big);
    EXPECT_EQ(ListFolder(root), std::vector<std::string>{"doc.txt"}) << "no temporary file is left";
}

}  // namespace
