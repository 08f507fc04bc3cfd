// The character-code library against the host's iconv: a corpus of every
// code page 932 character (a few megabytes of CR LF lines, written by
// qlntchar_corpus.py) and iconv's UTF-8, UTF-16BE, UTF-16LE and EUC-JP-MS
// forms of it, made at build time into the test folder. Each direction goes
// through the writer's line converters, the insert reader's line converters
// and the chunk readers on the real files.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "qlntchar.h"
#include "qn_records.h"

namespace {

// The corpus files lie beside the test program.
std::string CorpusPath(const char *suffix)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof(path));
    // Cutting after the last backslash keeps the backslash itself, so a file name can be appended
    // directly. If the module name cannot be read, length is 0 and the path becomes relative to
    // the current folder.
    while (length && path[length - 1] != '\\')
        length--;
    path[length] = 0;
    return std::string(path) + "qlntchar_corpus" + suffix;
}

// A missing file is recorded as a failure of the running test, but an empty string still comes
// back and the caller carries on.
std::string ReadTestFile(const char *suffix)
{
    std::string full = CorpusPath(suffix);
    std::string bytes;
    HANDLE h = CreateFileA(full.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "missing corpus file " << full;
        return bytes;
    }
    bytes.resize(GetFileSize(h, NULL));
    DWORD got = 0;
    if (!bytes.empty())
        ReadFile(h, &bytes[0], (DWORD)bytes.size(), &got, NULL);
    CloseHandle(h);
    // Trim to what was really read, so a short or failed read shows up as a size difference
    // instead of trailing zero bytes.
    bytes.resize(got);
    return bytes;
}

// Both in full, or the first difference with the bytes around it.
void ExpectSame(const std::string &actual, const std::string &expected, const char *what)
{
    // The strings run to megabytes, so they are compared here and not with EXPECT_EQ, which would
    // print both of them.
    if (actual == expected)
        return;
    // If one string is a prefix of the other, at ends up as the shorter length.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        at++;
    std::string around;
    char hex[40];
    // The window is eight bytes before the difference and eight from it on: at 20 it covers 12 to
    // 27, at 3 it covers 0 to 10. A position past the end of a string prints as 00, so the sizes
    // in the message tell a missing byte from a real zero.
    for (size_t i = at < 8 ? 0 : at - 8; i < at + 8; i++) {
        _snprintf(hex, sizeof(hex), "%s%02X/%02X", i == at ? " [" : " ",
                  i < actual.size() ? (unsigned char)actual[i] : 0,
                  i < expected.size() ? (unsigned char)expected[i] : 0);
        around += hex;
    }
    ADD_FAILURE() << what << ": sizes " << actual.size() << " and " << expected.size()
                  << ", first difference at byte " << at << " (ours/iconv's):" << around;
}

// The EUC text is paired with a Shift-JIS source of its own, eucSjis; the three Unicode forms
// share sjis.
struct Corpus {
    std::string sjis, eucSjis, utf8, utf16be, utf16le, euc;
};

const Corpus &TheCorpus()
{
    static Corpus corpus;
    // An empty sjis doubles as the "not loaded yet" flag: the first test to ask pays for the
    // reading, and if that file is missing every later call tries again and reports again.
    if (corpus.sjis.empty()) {
        corpus.sjis = ReadTestFile(".sjis");
        corpus.eucSjis = ReadTestFile("_euc.sjis");
        corpus.utf8 = ReadTestFile(".UTF-8");
        corpus.utf16be = ReadTestFile(".UTF-16BE");
        corpus.utf16le = ReadTestFile(".UTF-16LE");
        corpus.euc = ReadTestFile(".EUC-JP");
    }
    return corpus;
}

// The EUC converter takes the source first and the others the destination first. Any code without
// a case of its own falls to UTF-16LE.
int ConvertLineOut(int code, const std::string &line, BYTE *dest, const BYTE *newline)
{
    const BYTE *text = (const BYTE *)line.data();
    int length = (int)line.size();
    switch (code) {
    case QN_CODE_EUC: return ShiftJis2EUC(text, length, dest, QN_SAVE_LINE_BUFFER, newline);
    case QN_CODE_UTF8: return SJistoUTF8(dest, QN_SAVE_LINE_BUFFER, text, length, newline);
    case QN_CODE_UTF16BE: return SJistoUTF16BE(dest, QN_SAVE_LINE_BUFFER, text, length, newline);
    default: return SJistoUTF16LE(dest, QN_SAVE_LINE_BUFFER, text, length, newline);
    }
}

int ConvertLineIn(int code, const std::string &line, BYTE *dest)
{
    const BYTE *text = (const BYTE *)line.data();
    int length = (int)line.size();
    switch (code) {
    case QN_CODE_EUC: return EUC2ShiftJis(text, length, dest, QN_INSERT_LINE_BUFFER, NULL);
    case QN_CODE_UTF8: return UTF8toSJis(dest, QN_INSERT_LINE_BUFFER, text, length);
    case QN_CODE_UTF16BE: return UTF16BEtoSJis(dest, QN_INSERT_LINE_BUFFER, text, length);
    default: return UTF16LEtoSJis(dest, QN_INSERT_LINE_BUFFER, text, length);
    }
}

// Lines up to and including each newline: an LF byte, or for UTF-16 an LF
// unit in the code's byte order.
size_t NextLineEnd(const std::string &text, size_t start, int code)
{
    // In these codes the byte 0A is never part of a longer character, so a plain byte search is
    // enough.
    if (code != QN_CODE_UTF16BE && code != QN_CODE_UTF16LE) {
        size_t lf = text.find('\n', start);
        return lf == std::string::npos ? text.size() : lf + 1;
    }
    // Offset of the low byte in a unit; 1 - low is then the high byte. In UTF-16BE the unit 00 0A
    // at offset 2 matches and gives 4.
    int low = code == QN_CODE_UTF16BE ? 1 : 0;
    // Stepping by whole units from an even start and testing both bytes keeps a character such as
    // U+300A, whose low byte is also 0A, from ending a line.
    for (size_t i = start; i + 1 < text.size(); i += 2)
        if (text[i + low] == '\n' && text[i + 1 - low] == 0)
            return i + 2;
    return text.size();
}

// The member pointers pick the two texts to compare without loading them. The name is also used as
// a file suffix by the reader test, so it must match the corpus file names.
struct CodeCase {
    int code;
    const char *name;
    std::string Corpus::*sjis;
    std::string Corpus::*coded;
};

const CodeCase kCodes[] = {
    {QN_CODE_UTF8, "UTF-8", &Corpus::sjis, &Corpus::utf8},
    {QN_CODE_UTF16BE, "UTF-16BE", &Corpus::sjis, &Corpus::utf16be},
    {QN_CODE_UTF16LE, "UTF-16LE", &Corpus::sjis, &Corpus::utf16le},
    {QN_CODE_EUC, "EUC-JP", &Corpus::eucSjis, &Corpus::euc},
};

TEST(Iconv, CorpusIsThere)
{
    // With empty texts the conversion loops would not run and the comparisons would pass, so the
    // sizes are checked here.
    const Corpus &corpus = TheCorpus();
    EXPECT_GT(corpus.sjis.size(), 2u * 1024 * 1024);
    EXPECT_GT(corpus.utf8.size(), corpus.sjis.size());
    EXPECT_GT(corpus.euc.size(), 2u * 1024 * 1024);
}

TEST(Iconv, WriterMatchesIconv)
{
    static BYTE dest[QN_SAVE_LINE_BUFFER];
    for (const CodeCase &c : kCodes) {
        SCOPED_TRACE(c.name);
        const std::string &sjis = TheCorpus().*c.sjis;
        BYTE newline[QN_CRLF_BYTES];
        SetCrlfChar(c.code, QN_CRLF_CRLF, newline);
        std::string out;
        for (size_t start = 0, end; start < sjis.size(); start = end) {
            end = NextLineEnd(sjis, start, QN_CODE_SJIS);
            int written = ConvertLineOut(c.code, sjis.substr(start, end - start), dest, newline);
            // A negative count must stop the test here, since append would take it as a huge size.
            ASSERT_GE(written, 0);
            out.append((char *)dest, written);
        }
        ExpectSame(out, TheCorpus().*c.coded, c.name);
    }
}

TEST(Iconv, InsertConvertersMatchIconv)
{
    static BYTE dest[QN_INSERT_LINE_BUFFER];
    for (const CodeCase &c : kCodes) {
        SCOPED_TRACE(c.name);
        const std::string &coded = TheCorpus().*c.coded;
        std::string out;
        int replaced = 0;
        for (size_t start = 0, end; start < coded.size(); start = end) {
            end = NextLineEnd(coded, start, c.code);
            int result = ConvertLineIn(c.code, coded.substr(start, end - start), dest);
            // A negative result is a length with its sign turned: -12 still appends 12 bytes but
            // sets replaced for good. Carrying on lets ExpectSame show where the text differs.
            replaced |= result < 0;
            out.append((char *)dest, result < 0 ? -result : result);
        }
        EXPECT_EQ(replaced, 0);
        ExpectSame(out, TheCorpus().*c.sjis, c.name);
    }
}

int ReadChunk(int code, HANDLE file, BYTE *dest, DWORD n, DWORD *length, DWORD *consumed, int isLast)
{
    switch (code) {
    case QN_CODE_EUC: return ReadFileToWorkEUC(file, dest, n, length, consumed, isLast, NULL);
    case QN_CODE_UTF8: return ReadFileToWorkUTF8(file, dest, n, length, consumed, isLast);
    case QN_CODE_UTF16BE: return ReadFileToWorkUTF16BE(file, dest, n, length, consumed, isLast);
    default: return ReadFileToWorkUTF16LE(file, dest, n, length, consumed, isLast);
    }
}

// The program's loop: chunks of QN_READ_CHUNK_SIZE from the real file.
TEST(Iconv, ReadersMatchIconv)
{
    static BYTE dest[QN_READ_CHUNK_SIZE];
    for (const CodeCase &c : kCodes) {
        SCOPED_TRACE(c.name);
        HANDLE file = CreateFileA(CorpusPath((std::string(".") + c.name).c_str()).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD size = GetFileSize(file, NULL), pos = 0;
        std::string out;
        while (pos < size) {
            DWORD n = size - pos < QN_READ_CHUNK_SIZE ? size - pos : QN_READ_CHUNK_SIZE;
            DWORD length = 0, consumed = 0;
            // The last-chunk flag is also set when exactly one full chunk remains.
            int result = ReadChunk(c.code, file, dest, n, &length, &consumed, size - pos <= QN_READ_CHUNK_SIZE);
            EXPECT_EQ(result, 1);
            // Without progress the loop would never end. Leaving by break still closes the file
            // and reports the text that is missing.
            if (result == 0 || consumed == 0)
                break;
            out.append((char *)dest, length);
            // Advance by what the reader used, not by n, so bytes it left over are counted in the
            // next chunk. Nothing here moves the file pointer; that is left to the readers.
            pos += consumed;
        }
        CloseHandle(file);
        ExpectSame(out, TheCorpus().*c.sjis, c.name);
    }
}

// iconv writes UTF-16 without a mark, and the corpus is nearly all
// Japanese: few of its units hold a NUL.
TEST(Iconv, DetectsTheCorpora)
{
    struct {
        const std::string *text;
        long code;
    } cases[] = {{&TheCorpus().sjis, QN_CODE_SJIS},       {&TheCorpus().utf8, QN_CODE_UTF8},
                 {&TheCorpus().euc, QN_CODE_EUC},         {&TheCorpus().utf16le, QN_CODE_UTF16LE},
                 {&TheCorpus().utf16be, QN_CODE_UTF16BE}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Detection sees at most one read chunk from the start of each text.
        DWORD length = c.text->size() < QN_READ_CHUNK_SIZE ? (DWORD)c.text->size() : QN_READ_CHUNK_SIZE;
        BYTE newline[QN_CRLF_BYTES], crlf[QN_CRLF_BYTES];
        EXPECT_EQ(JudgmentCode((const BYTE *)c.text->data(), length, newline), c.code);
        SetCrlfChar((int)c.code, QN_CRLF_CRLF, crlf);
        // The newline found must equal the whole array SetCrlfChar fills, including the bytes
        // after the newline itself.
        EXPECT_EQ(memcmp(newline, crlf, QN_CRLF_BYTES), 0);
    }
}

}  // namespace
