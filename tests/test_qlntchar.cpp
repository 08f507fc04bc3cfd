// The character-code library through its exports: detection of each code
// and the newline recorded, the line converters both ways byte for byte
// (broken and unmappable characters, surrogate pairs, SS2 and SS3, the
// two-code characters of code page 932), and the chunk readers on real
// files with characters, CR LF pairs and UTF-16 units cut by chunk ends,
// the Shift-JIS reader against a reading by hand of every byte pair.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "qlntchar.h"
#include "qn_records.h"

using namespace std::string_literals;

namespace {

std::string Hex(const std::string &bytes)
{
    std::string text;
    char two[4];
    for (unsigned char c : bytes) {
        _snprintf(two, sizeof(two), "%02X ", c);
        text += two;
    }
    return text;
}

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Hex(actual), Hex(expected))

// ---- Detection ----

struct DetectCase {
    const char *name;
    std::string bytes;
    long code;
    std::string newline;  // as SetCrlfChar writes it, before the zero padding
};

const DetectCase kDetect[] = {
    {"utf-8 mark", "\xEF\xBB\xBF" "a\r\nb"s, -4, "\r\n"},
    {"utf-16be mark", "\xFE\xFF\x00" "a\x00\n"s, -5, "\x00\n"s},
    {"utf-16le mark", "\xFF\xFE" "a\x00\r\x00\n\x00"s, -6, "\r\x00\n\x00"s},
    {"mark only", "\xEF\xBB\xBF"s, -4, ""},
    {"utf-16le lanes", "a\x00" "b\x00\r\x00"s, QN_CODE_UTF16LE, "\r\x00"s},
    {"utf-16be lanes", "\x00" "a\x00" "b\x00\n"s, QN_CODE_UTF16BE, "\x00\n"s},
    {"utf-16le japanese among ascii", "\x42\x30" "a\x00 \x00" "b\x00"s, QN_CODE_UTF16LE, ""},
    {"zeros in both lanes", "\x00\x00\x00\x00"s, QN_CODE_SJIS, ""},
    {"empty", "", QN_CODE_SJIS, ""},
    {"ascii", "abc\ndef\r\n", QN_CODE_SJIS, "\n"},
    {"shift-jis", "\x82\xA0\x82\xA2\r\n", QN_CODE_SJIS, "\r\n"},
    {"utf-8", "\xE3\x81\x82\r\n", QN_CODE_UTF8, "\r\n"},
    {"utf-8 cut by the chunk end", "\xE3\x81\x82\xE3\x81", QN_CODE_UTF8, ""},
    {"utf-8 before euc", "\xCE\xB1\r", QN_CODE_UTF8, "\r"},
    {"half-width kana valid as utf-8", "\xCB\xB0\xDB\xB0\r\n", QN_CODE_SJIS, "\r\n"},
    {"another half-width kana word valid as utf-8", "\xCF\xB0\xD2\xB0\n", QN_CODE_SJIS, "\n"},
    {"utf-8 accents that code page 932 lacks", "caf\xC3\xA9 na\xC3\xAFve Stra\xC3\x9F" "e\n", QN_CODE_UTF8, "\n"},
    {"utf-8 copyright sign", "Copyright \xC2\xA9 2024\r\n", QN_CODE_UTF8, "\r\n"},
    {"utf-8 euro and trade mark", "5\xE2\x82\xAC \xE2\x84\xA2\n", QN_CODE_UTF8, "\n"},
    {"utf-8 that code page 932 cannot hold, shift-jis broken", "\xC3\xA9\xE3\x81\x80", QN_CODE_UTF8, ""},
    {"utf-8 emoji, user-defined in shift-jis", "a\xF0\x9F\x98\x80\n", QN_CODE_UTF8, "\n"},
    {"utf-16le lf units among japanese", "\x42\x30\x44\x30\n\x00\x46\x30\x48\x30\x4A\x30"s, QN_CODE_UTF16LE,
     "\n\x00"s},
    {"utf-16be cr lf units among japanese", "\x30\x42\x30\x44\x00\r\x00\n\x30\x46\x30\x48"s, QN_CODE_UTF16BE,
     "\x00\r\x00\n"s},
    {"utf-16le, nul only in the high lane", "\x42\x30\x44\x30" "1\x00\x46\x30\x48\x30\x4A\x30"s, QN_CODE_UTF16LE, ""},
    {"odd length decides no utf-16 by units", "\x42\x30\n\x00\x46"s, QN_CODE_SJIS, "\n"},
    {"shift-jis with one nul", "a\x82\xA0\x82\xA2\x00\x82\xA4\r\n"s, QN_CODE_SJIS, "\r\n"},
    {"lf units whose reading code page 932 cannot hold", "\x00\xAC\x01\xAC\n\x00\x02\xAC"s, QN_CODE_SJIS, "\n"},
    {"utf-8 surrogate is no utf-8", "\xED\xA0\x80\xE3\x81\x82", QN_CODE_SJIS, ""},
    {"euc that shift-jis reads as kana", "\xA4\xA2\xA4\xA4\n", QN_CODE_EUC, "\n"},
    {"euc pair with ss2", "\xA4\xA2\x8E\xB1", QN_CODE_EUC, ""},
    {"euc that shift-jis reads as a kanji", "\xE0\xA1\xE0\xA2", QN_CODE_SJIS, ""},
    {"ss2 alone stays shift-jis", "\x8E\xB1\x8E\xB2", QN_CODE_SJIS, ""},
    {"only euc parses", "\xA4\xA2\xFD\xFE", QN_CODE_EUC, ""},
    {"odd half-width kana", "\xB1\xB2\xB3\r\n", QN_CODE_SJIS, "\r\n"},
    {"even half-width kana read as euc", "\xB1\xB2", QN_CODE_EUC, ""},
    {"neither parses", "\x82\n\xFF", QN_CODE_SJIS, "\n"},
    {"first newline cr", "a\rb\r\nc\n", QN_CODE_SJIS, "\r"},
    {"first newline lf", "a\nb\r\n", QN_CODE_SJIS, "\n"},
    {"cr as the last byte", "abc\r", QN_CODE_SJIS, "\r"},
    {"utf-16be cr lf", "\x00" "a\x00\r\x00\n"s, QN_CODE_UTF16BE, "\x00\r\x00\n"s},
    {"utf-16le cr then a unit that is no lf", "a\x00\r\x00\n\x30"s, QN_CODE_UTF16LE, "\r\x00"s},
};

TEST(Detection, EachRuleAndTheNewline)
{
    for (const DetectCase &c : kDetect) {
        SCOPED_TRACE(c.name);
        BYTE newline[QN_CRLF_BYTES];
        memset(newline, 0x55, sizeof(newline));
        EXPECT_EQ(JudgmentCode((const BYTE *)c.bytes.data(), (DWORD)c.bytes.size(), newline), c.code);
        std::string padded = c.newline + std::string(QN_CRLF_BYTES - c.newline.size(), '\0');
        EXPECT_BYTES(std::string((char *)newline, QN_CRLF_BYTES), padded);
    }
}

TEST(Detection, WithoutANewlineField)
{
    EXPECT_EQ(JudgmentCode((const BYTE *)"\xE3\x81\x82", 3, NULL), QN_CODE_UTF8);
    EXPECT_EQ(JudgmentCode(NULL, 10, NULL), QN_CODE_SJIS);
}

TEST(Newline, EachKindInEachCode)
{
    struct {
        int code, kind;
        std::string bytes;
    } cases[] = {
        {QN_CODE_SJIS, QN_CRLF_CRLF, "\r\n"},         {QN_CODE_EUC, QN_CRLF_LF, "\n"},
        {QN_CODE_UTF8, QN_CRLF_CR, "\r"},             {QN_CODE_UTF16LE, QN_CRLF_CRLF, "\r\x00\n\x00"s},
        {QN_CODE_UTF16BE, QN_CRLF_LF, "\x00\n"s},     {QN_CODE_UTF16BE, QN_CRLF_CR, "\x00\r"s},
    };
    for (auto &c : cases) {
        BYTE out[QN_CRLF_BYTES];
        memset(out, 0x55, sizeof(out));
        EXPECT_EQ(SetCrlfChar(c.code, c.kind, out), (int)c.bytes.size());
        EXPECT_BYTES(std::string((char *)out, sizeof(out)),
                     c.bytes + std::string(QN_CRLF_BYTES - c.bytes.size(), '\0'));
    }
    BYTE untouched[QN_CRLF_BYTES] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(SetCrlfChar(QN_CODE_SJIS, QN_CRLF_KEEP, untouched), 0);
    EXPECT_EQ(untouched[0], 9);
}

// ---- Line converters out of Shift-JIS ----

enum { TO_EUC, TO_SJIS, TO_UTF8, TO_UTF16BE, TO_UTF16LE };

int ConvertOut(int to, BYTE *dest, int size, const std::string &line, const BYTE *newline)
{
    const BYTE *text = (const BYTE *)line.data();
    int length = (int)line.size();
    switch (to) {
    case TO_EUC: return ShiftJis2EUC(text, length, dest, size, newline);
    case TO_SJIS: return ShiftJis2ShiftJis(text, length, dest, size, newline);
    case TO_UTF8: return SJistoUTF8(dest, size, text, length, newline);
    case TO_UTF16BE: return SJistoUTF16BE(dest, size, text, length, newline);
    default: return SJistoUTF16LE(dest, size, text, length, newline);
    }
}

struct OutCase {
    int to;
    std::string line;
    const char *newline;  // QN_CRLF_BYTES bytes, or NULL for none
    std::string expected;
};

const char kNoNewline[QN_CRLF_BYTES] = {0};
const char kLf[QN_CRLF_BYTES] = {'\n'};
const char kCr[QN_CRLF_BYTES] = {'\r'};
const char kLfLe[QN_CRLF_BYTES] = {'\n', 0};
const char kCrLfBe[QN_CRLF_BYTES] = {0, '\r', 0, '\n'};

const OutCase kOut[] = {
    {TO_UTF16LE, "あ\r\na", NULL, "\x42\x30\r\x00\n\x00" "a\x00"s},
    {TO_UTF16BE, "あ\r\na", NULL, "\x30\x42\x00\r\x00\n\x00" "a"s},
    {TO_UTF16LE, "a\r\n", kLfLe, "a\x00\n\x00"s},
    {TO_UTF16BE, "a\r\n", kCrLfBe, "\x00" "a\x00\r\x00\n"s},
    {TO_UTF16BE, "\xF0\x40", NULL, "\xE0\x00"s},                  // user-defined to private use
    {TO_UTF8, "あ\r\n", kLf, "\xE3\x81\x82\n"},
    {TO_UTF8, "ｱ\\~", NULL, "\xEF\xBD\xB1\\~"},
    {TO_UTF8, "a", kLf, "a"},                                     // the last line has no newline
    {TO_UTF8, "a\r\n", kNoNewline, "a\r\n"},                      // an empty field keeps CR LF
    {TO_UTF8, "a\n", kCr, "a\n"},                                 // only a closing CR LF is replaced
    {TO_UTF8, "", kLf, ""},
    {TO_UTF8, "\xFA\x40\xEE\xEF", NULL, "\xE2\x85\xB0\xE2\x85\xB0"},  // ⅰ in its IBM and NEC forms
    {TO_UTF8, "\x85\x40" "a\x82", NULL, "?a?"},                   // unassigned, a cut lead
    {TO_UTF8, "\x82\x0A", NULL, "?\n"},                           // a lead without a trail byte
    {TO_EUC, "あｱ\r\n", kLf, "\xA4\xA2\x8E\xB1\n"},
    {TO_EUC, "\x87\x40", NULL, "\xAD\xA1"},                       // NEC row 13
    {TO_EUC, "\xED\x40", NULL, "\xF9\xA1"},                       // NEC-selected IBM, row 89
    {TO_EUC, "\xFA\x40", NULL, "\xFC\xF1"},                       // IBM ⅰ as its NEC-selected form
    {TO_EUC, "\xFA\x4A", NULL, "\xAD\xB5"},                       // IBM Ⅰ as NEC row 13
    {TO_EUC, "\xFA\x54", NULL, "\xA2\xCC"},                       // IBM ￢ as JIS
    {TO_EUC, "\xF0\x40\x80\xA0", NULL, "???"},                    // user-defined, odd single bytes
    {TO_SJIS, "a\x81\r\n", kCr, "a\x81\r"},                       // every byte kept
    {TO_SJIS, "a\r\n", NULL, "a\r\n"},
};

TEST(ConvertOut, ByteExact)
{
    for (const OutCase &c : kOut) {
        SCOPED_TRACE(Hex(c.line));
        BYTE dest[QN_SAVE_LINE_BUFFER];
        int written = ConvertOut(c.to, dest, sizeof(dest), c.line, (const BYTE *)c.newline);
        ASSERT_GE(written, 0);
        EXPECT_BYTES(std::string((char *)dest, written), c.expected);
    }
}

// The destination is measured against the worst case before any write.
TEST(ConvertOut, RefusesASmallDestinationUntouched)
{
    struct {
        int to, fits;
    } cases[] = {{TO_UTF8, 3 * 4 + 1}, {TO_UTF16LE, 2 * 4 + 2}, {TO_EUC, 2 * 4 + 1}, {TO_SJIS, 4 + 1}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.to);
        BYTE dest[64];
        memset(dest, 0x55, sizeof(dest));
        const BYTE *newline = (const BYTE *)(c.to == TO_UTF16LE ? kLfLe : kLf);
        EXPECT_EQ(ConvertOut(c.to, dest, c.fits - 1, "abcd\r\n", newline), -1);
        EXPECT_EQ(dest[0], 0x55);
        EXPECT_GT(ConvertOut(c.to, dest, c.fits, "abcd\r\n", newline), 0);
    }
    BYTE dest[8];
    EXPECT_EQ(SJistoUTF8(NULL, 8, (const BYTE *)"a", 1, NULL), -1);
    EXPECT_EQ(SJistoUTF8(dest, 8, NULL, 1, NULL), -1);
    EXPECT_EQ(ShiftJis2EUC((const BYTE *)"a", -1, dest, 8, NULL), -1);
}

TEST(ConvertOut, LongestLineFitsTheSaveBuffer)
{
    std::string line(QN_MAX_LINE_LENGTH - 2, '\xB1');  // half-width kana: three UTF-8 bytes each
    line += "\r\n";
    static BYTE dest[QN_SAVE_LINE_BUFFER];
    EXPECT_EQ(SJistoUTF8(dest, sizeof(dest), (const BYTE *)line.data(), (int)line.size(),
                         (const BYTE *)kCr),
              3 * (QN_MAX_LINE_LENGTH - 2) + 1);
}

// ---- Line converters into Shift-JIS ----

enum { FROM_EUC, FROM_UTF8, FROM_UTF16BE, FROM_UTF16LE };

int ConvertIn(int from, BYTE *dest, int size, const std::string &line, const BYTE *eucTable)
{
    const BYTE *text = (const BYTE *)line.data();
    int length = (int)line.size();
    switch (from) {
    case FROM_EUC: return EUC2ShiftJis(text, length, dest, size, eucTable);
    case FROM_UTF8: return UTF8toSJis(dest, size, text, length);
    case FROM_UTF16BE: return UTF16BEtoSJis(dest, size, text, length);
    default: return UTF16LEtoSJis(dest, size, text, length);
    }
}

struct InCase {
    int from;
    std::string line;
    std::string expected;
    int replaced;
};

const InCase kIn[] = {
    {FROM_EUC, "\xA4\xA2\r\n", "あ\r\n", 0},
    {FROM_EUC, "\x8E\xB1", "ｱ", 0},                               // SS2 katakana
    {FROM_EUC, "a\x8F\xB0\xA1" "b", "a?b", 1},                    // SS3: JIS X 0212
    {FROM_EUC, "\x8E\x41", "?A", 1},                              // SS2 without katakana
    {FROM_EUC, "\xA9\xA1", "?", 1},                               // an unassigned row
    {FROM_EUC, "\xAD\xA1\xF9\xA1", "\x87\x40\xFA\x5C", 0},        // rows 13 and 89, each as code page 932 writes it
    {FROM_EUC, "\xAD\xF0\xFC\xF1", "\x81\xE0\xFA\x40", 0},        // row 13's ≒ as JIS, row 92's ⅰ as IBM
    {FROM_EUC, "\xA4\xA2\x8F\xA1", "あ?", 1},                     // SS3 cut by the line's end
    {FROM_EUC, "\xA4\r", "?\r", 1},
    {FROM_UTF8, "\xE3\x81\x82\r\n", "あ\r\n", 0},
    {FROM_UTF8, "\xEF\xBD\xB1", "ｱ", 0},
    {FROM_UTF8, "\xE2\x85\xB0\xE2\x88\xB5", "\xFA\x40\x81\xE6", 0},  // the platform's choice of code
    {FROM_UTF8, "\xC0\xAF", "??", 1},                             // overlong
    {FROM_UTF8, "\xE0\x80\xAF", "???", 1},                        // overlong
    {FROM_UTF8, "\xED\xA0\x80", "???", 1},                        // surrogate
    {FROM_UTF8, "\xF4\x90\x80\x80", "????", 1},                   // above U+10FFFF
    {FROM_UTF8, "\xF0\x9F\x98\x80" "a", "?a", 1},                 // no Shift-JIS form
    {FROM_UTF8, "\xC2\xA5", "?", 1},                              // ¥: no best fit
    {FROM_UTF8, "a\xE3\x81", "a?", 1},                            // cut by the line's end
    {FROM_UTF8, "\xE3\x81" "a", "?a", 1},
    {FROM_UTF16LE, "\x42\x30\r\x00\n\x00"s, "あ\r\n", 0},
    {FROM_UTF16LE, "\x3D\xD8\x00\xDE"s, "?", 1},                  // a surrogate pair
    {FROM_UTF16LE, "\x3D\xD8" "a\x00"s, "?a", 1},                 // a lone high surrogate
    {FROM_UTF16LE, "\x00\xDC" "a\x00"s, "?a", 1},                 // a lone low surrogate
    {FROM_UTF16LE, "a\x00" "b"s, "a?", 1},                        // an odd byte at the end
    {FROM_UTF16LE, "\r\x00"s, "\r", 0},                           // a newline alone stays as it is
    {FROM_UTF16BE, "\x00\r\x00\n"s, "\r\n", 0},
    {FROM_UTF16BE, "\xE0\x00\xFF\x71"s, "\xF0\x40\xB1", 0},
};

TEST(ConvertIn, ByteExactAndReplacedReported)
{
    for (const InCase &c : kIn) {
        SCOPED_TRACE(Hex(c.line));
        BYTE dest[64];
        int result = ConvertIn(c.from, dest, sizeof(dest), c.line, NULL);
        int written = result < 0 ? -result : result;
        EXPECT_EQ(result < 0, c.replaced != 0);
        EXPECT_BYTES(std::string((char *)dest, written), c.expected);
    }
}

// The program's own byte-class table gives the same results as none.
TEST(ConvertIn, EucWithTheProgramsClassTable)
{
    BYTE table[256] = {0};
    table[0x8E] = 0x04;
    table[0x8F] = 0x08;
    memset(table + 0x90, 0x40, 0x10);
    memset(table + 0xA1, 0x83, 0xDF - 0xA1 + 1);
    memset(table + 0xE0, 0x03, 0x10);
    memset(table + 0xF0, 0x83, 0xFE - 0xF0 + 1);
    for (const InCase &c : kIn) {
        if (c.from != FROM_EUC)
            continue;
        BYTE dest[64];
        int result = ConvertIn(FROM_EUC, dest, sizeof(dest), c.line, table);
        EXPECT_EQ(result, ConvertIn(FROM_EUC, dest + 32, 32, c.line, NULL)) << Hex(c.line);
    }
}

TEST(ConvertIn, EmptyOrSmallDestinationGivesNothing)
{
    BYTE dest[8];
    memset(dest, 0x55, sizeof(dest));
    EXPECT_EQ(UTF8toSJis(dest, 2, (const BYTE *)"abc", 3), 0);
    EXPECT_EQ(dest[0], 0x55);
    EXPECT_EQ(UTF8toSJis(dest, 3, (const BYTE *)"abc", 3), 3);
    EXPECT_EQ(UTF16LEtoSJis(dest, 8, (const BYTE *)"", 0), 0);
    EXPECT_EQ(EUC2ShiftJis(NULL, 2, dest, 8, NULL), 0);
    // The writer's use on a UTF-16 newline alone: 6-byte destinations.
    EXPECT_EQ(UTF16BEtoSJis(dest, 6, (const BYTE *)"\x00\r\x00\n", 4), 2);
    EXPECT_EQ(SJistoUTF16LE(dest, 6, (const BYTE *)"\r\n", 2, NULL), 4);
}

// ---- The chunk readers on real files ----

enum { READ_SJIS, READ_EUC, READ_UTF8, READ_UTF16BE, READ_UTF16LE };

class Readers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char folder[MAX_PATH];
        GetTempPathA(sizeof(folder), folder);
        _snprintf(s_path, sizeof(s_path), "%sqn_qlntchar_%lu.txt", folder, GetCurrentProcessId());
    }
    static void TearDownTestSuite() { DeleteFileA(s_path); }
    void TearDown() override { Close(); }

    void Open(const std::string &bytes)
    {
        Close();
        HANDLE h = CreateFileA(s_path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD wrote = 0;
        ASSERT_TRUE(WriteFile(h, bytes.data(), (DWORD)bytes.size(), &wrote, NULL));
        CloseHandle(h);
        file = CreateFileA(s_path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, NULL);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
    }

    void Close()
    {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }

    DWORD Position()
    {
        return SetFilePointer(file, 0, NULL, FILE_CURRENT);
    }

    // One reader call; out gets the Shift-JIS bytes.
    int Read(int code, DWORD n, int isLast, std::string *out, DWORD *consumed)
    {
        static BYTE dest[QN_READ_CHUNK_SIZE + 1];
        dest[QN_READ_CHUNK_SIZE] = 0x55;
        DWORD length = 0;
        int result;
        switch (code) {
        case READ_SJIS: result = ReadFileToWorkSJIS(file, dest, n, &length, consumed, isLast); break;
        case READ_EUC: result = ReadFileToWorkEUC(file, dest, n, &length, consumed, isLast, NULL); break;
        case READ_UTF8: result = ReadFileToWorkUTF8(file, dest, n, &length, consumed, isLast); break;
        case READ_UTF16BE: result = ReadFileToWorkUTF16BE(file, dest, n, &length, consumed, isLast); break;
        default: result = ReadFileToWorkUTF16LE(file, dest, n, &length, consumed, isLast); break;
        }
        EXPECT_EQ(dest[QN_READ_CHUNK_SIZE], 0x55) << "written behind the destination";
        out->assign((char *)dest, length);
        return result;
    }

    // Reads the whole file the way the program does: chunks of at most
    // `chunk` bytes, each starting where the last one's consumed bytes end.
    std::string ReadAll(int code, DWORD chunk, int *replaced, std::vector<DWORD> *consumedList = NULL)
    {
        DWORD size = GetFileSize(file, NULL), pos = 0;
        std::string all;
        *replaced = 0;
        while (pos < size) {
            DWORD n = size - pos < chunk ? size - pos : chunk, consumed = 0;
            std::string out;
            int result = Read(code, n, size - pos <= chunk, &out, &consumed);
            EXPECT_NE(result, 0);
            if (result == 0 || (consumed == 0 && out.empty()))
                break;
            *replaced |= result < 0;
            pos += consumed;
            EXPECT_EQ(Position(), pos);
            all += out;
            if (consumedList)
                consumedList->push_back(consumed);
        }
        return all;
    }

    static char s_path[MAX_PATH];
    HANDLE file = INVALID_HANDLE_VALUE;
};
char Readers::s_path[MAX_PATH];

struct ReadCase {
    const char *name;
    int code;
    std::string file;
    DWORD n;
    int isLast;
    std::string out;
    DWORD consumed;
    int result;
};

const ReadCase kRead[] = {
    {"every newline as cr lf", READ_SJIS, "a\r\nb\nc\rd", 8, 1, "a\r\nb\r\nc\r\nd", 8, 1},
    {"a lead cut by the chunk", READ_SJIS, "ab\x82\xA0", 3, 0, "ab", 2, 1},
    {"a lead cut by the file", READ_SJIS, "ab\x82", 3, 1, "ab?", 3, -1},
    {"a cr whose lf may follow", READ_SJIS, "a\r\n", 2, 0, "a", 1, 1},
    {"a cr at the file's end", READ_SJIS, "a\r", 2, 1, "a\r\n", 2, 1},
    {"a lead before an lf", READ_SJIS, "\x82\n", 2, 1, "?\r\n", 2, -1},
    {"odd single bytes kept", READ_SJIS, "\x80\xA0\xFD\x85\x40", 5, 1, "\x80\xA0\xFD\x85\x40", 5, 1},
    {"a lone lf in a one-byte chunk", READ_SJIS, "\n", 1, 1, "\r\n", 1, 1},
    {"a short read is the end", READ_SJIS, "a\x82", 10, 0, "a?", 2, -1},
    {"euc", READ_EUC, "\xA4\xA2\x8E\xB1\x8F\xB0\xA1\n", 8, 1, "あｱ?\r\n", 8, -1},
    {"euc ss3 cut by the chunk", READ_EUC, "\x8F\xB0\xA1", 2, 0, "", 0, 1},
    {"euc ss2 cut by the chunk", READ_EUC, "a\x8E\xB1", 2, 0, "a", 1, 1},
    {"utf-8", READ_UTF8, "\xE3\x81\x82\r\r\n", 6, 1, "あ\r\n\r\n", 6, 1},
    {"utf-8 cut by the chunk", READ_UTF8, "a\xE3\x81\x82", 3, 0, "a", 1, 1},
    {"utf-8 broken before the chunk end", READ_UTF8, "a\xE3\x41", 3, 0, "a?A", 3, -1},
    {"utf-16le odd-sized chunk", READ_UTF16LE, "a\x00" "b\x00"s, 3, 0, "a", 2, 1},
    {"utf-16le odd-sized file", READ_UTF16LE, "a\x00" "b"s, 3, 1, "a?", 3, -1},
    {"utf-16le pair cut by the chunk", READ_UTF16LE, "\x3D\xD8\x00\xDE"s, 2, 0, "", 0, 1},
    {"utf-16le pair whole", READ_UTF16LE, "\x3D\xD8\x00\xDE"s, 4, 1, "?", 4, -1},
    {"utf-16le lone lf and cr", READ_UTF16LE, "\n\x00\r\x00" "a\x00"s, 6, 1, "\r\n\r\na", 6, 1},
    {"utf-16be cr lf cut by the chunk", READ_UTF16BE, "\x00\r\x00\n"s, 2, 0, "", 0, 1},
    {"utf-16be cr lf", READ_UTF16BE, "\x00\r\x00\n\x30\x42"s, 6, 1, "\r\nあ", 6, 1},
};

TEST_F(Readers, OneChunk)
{
    for (const ReadCase &c : kRead) {
        SCOPED_TRACE(c.name);
        Open(c.file);
        std::string out;
        DWORD consumed = 99;
        EXPECT_EQ(Read(c.code, c.n, c.isLast, &out, &consumed), c.result);
        EXPECT_BYTES(out, c.out);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(Position(), c.consumed);
    }
}

// Lone newlines double: the destination fills before the chunk is used up,
// and the rest comes with the next call.
TEST_F(Readers, FullDestinationLeavesTheRest)
{
    Open(std::string(QN_READ_CHUNK_SIZE, '\n'));
    std::string out;
    DWORD consumed;
    EXPECT_EQ(Read(READ_SJIS, QN_READ_CHUNK_SIZE, 1, &out, &consumed), 1);
    EXPECT_EQ(consumed, (DWORD)QN_READ_CHUNK_SIZE / 2);
    EXPECT_EQ(out.size(), (size_t)QN_READ_CHUNK_SIZE);
    EXPECT_EQ(Position(), consumed);
    EXPECT_EQ(Read(READ_SJIS, QN_READ_CHUNK_SIZE - consumed, 1, &out, &consumed), 1);
    EXPECT_EQ(consumed, (DWORD)QN_READ_CHUNK_SIZE / 2);
}

TEST_F(Readers, RefusesWhatCannotBeRead)
{
    Open("abc");
    std::string out;
    DWORD consumed;
    EXPECT_EQ(Read(READ_SJIS, QN_READ_CHUNK_SIZE + 1, 1, &out, &consumed), 0);
    SetFilePointer(file, 0, NULL, FILE_END);
    EXPECT_EQ(Read(READ_UTF8, 3, 1, &out, &consumed), 0);  // the file ended before the chunk
    BYTE dest[4];
    DWORD length;
    EXPECT_EQ(ReadFileToWorkSJIS(file, dest, 4, NULL, &consumed, 1), 0);
    Close();
    EXPECT_EQ(ReadFileToWorkSJIS(INVALID_HANDLE_VALUE, dest, 4, &length, &consumed, 1), 0);
}

// Whatever the chunk size, reading in chunks gives what one chunk gives:
// every character, CR LF and surrogate pair cut somewhere.
TEST_F(Readers, SmallChunksMatchOneChunk)
{
    struct {
        int code;
        std::string text;
    } cases[] = {
        {READ_SJIS, "あa\r\nｱ\x82\n\r\r\nい\x81\x40z\r"},
        {READ_EUC, "\xA4\xA2" "a\r\n\x8E\xB1\x8F\xB0\xA1\n\r\r\n\xA4\xA4\x8E" "b\r"},
        {READ_UTF8, "\xE3\x81\x82" "a\r\n\xF0\x9F\x98\x80\n\r\xE3\x81\r\n\xEF\xBD\xB1\xC0z\r"},
        {READ_UTF16LE, "\x42\x30" "a\x00\r\x00\n\x00\x3D\xD8\x00\xDE\n\x00\r\x00\x00\xDC\r\x00\n\x00z\x00\r\x00"s},
        {READ_UTF16BE, "\x30\x42\x00" "a\x00\r\x00\n\xD8\x3D\xDE\x00\x00\n\x00\r\xDC\x00\x00\r\x00\n\x00z\x00\r"s},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(Hex(c.text));
        Open(c.text);
        int wholeReplaced;
        std::string whole = ReadAll(c.code, QN_READ_CHUNK_SIZE, &wholeReplaced);
        for (DWORD chunk = 4; chunk <= 13; chunk++) {
            SCOPED_TRACE(chunk);
            SetFilePointer(file, 0, NULL, FILE_BEGIN);
            int replaced;
            EXPECT_BYTES(ReadAll(c.code, chunk, &replaced), whole);
            EXPECT_EQ(replaced, wholeReplaced);
        }
    }
}

// What the Shift-JIS reader must give, one character at a time: every
// byte kept but a lead byte without its second byte, which becomes "?",
// and every newline as CR LF.
std::string ReadShiftJisByHand(const std::string &in, int *replaced)
{
    std::string out;
    *replaced = 0;
    for (size_t i = 0; i < in.size();) {
        BYTE c = (BYTE)in[i];
        BYTE next = i + 1 < in.size() ? (BYTE)in[i + 1] : 0;
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            i += c == '\r' && next == '\n' ? 2 : 1;
        } else if (!IsDBCSLeadByteEx(932, c)) {
            out += (char)c;
            i++;
        } else if (i + 1 < in.size() && ((next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFC))) {
            out += in.substr(i, 2);
            i += 2;
        } else {
            out += '?';
            *replaced = 1;
            i++;
        }
    }
    return out;
}

// Every byte pair, each with a blank behind it, then seeded random bytes
// drawn mostly from lead bytes, second bytes and newlines, so that runs of
// lead bytes of every length end in every kind of byte; read in the
// program's chunks and in small ones.
TEST_F(Readers, ShiftJisKeepsEveryWholeCharacter)
{
    std::string text;
    for (int pair = 0; pair < 65536; pair++)
        text += std::string{(char)(pair >> 8), (char)pair, ' '};
    const BYTE kPicks[] = {0x81, 0x9F, 0xE0, 0xFC, 0x40, 0x7E, 0x7F, 0x80, 0xA0, 0xB1, 0xFD, '\r', '\n', 'a', 0};
    srand(932);
    while (text.size() < (2u << 20))
        text += (char)(rand() % 4 ? kPicks[rand() % sizeof(kPicks)] : rand() % 256);
    Open(text);
    int expectedReplaced;
    std::string expected = ReadShiftJisByHand(text, &expectedReplaced);
    for (DWORD chunk : {(DWORD)QN_READ_CHUNK_SIZE, (DWORD)1001}) {
        SCOPED_TRACE(chunk);
        SetFilePointer(file, 0, NULL, FILE_BEGIN);
        int replaced;
        EXPECT_TRUE(ReadAll(READ_SJIS, chunk, &replaced) == expected);
        EXPECT_EQ(replaced, expectedReplaced);
    }
}

// The program's chunk: a double-byte character across the first chunk's end
// and a CR LF across the second's.
TEST_F(Readers, FullChunksCarryCharactersAndNewlines)
{
    std::string text(QN_READ_CHUNK_SIZE - 1, 'a');
    text += "あ";                                               // bytes 262,143 and 262,144
    text += std::string(QN_READ_CHUNK_SIZE - 3, 'b') + "\r\n";  // CR is the second chunk's last byte
    text += "end";
    Open(text);
    int replaced;
    std::vector<DWORD> consumed;
    EXPECT_TRUE(ReadAll(READ_SJIS, QN_READ_CHUNK_SIZE, &replaced, &consumed) == text);
    EXPECT_EQ(replaced, 0);
    ASSERT_EQ(consumed.size(), 3u);
    EXPECT_EQ(consumed[0], (DWORD)QN_READ_CHUNK_SIZE - 1);
    EXPECT_EQ(consumed[1], (DWORD)QN_READ_CHUNK_SIZE - 1);

    std::string wide;
    for (DWORD i = 0; i < QN_READ_CHUNK_SIZE / 2 - 1; i++)
        wide += "a\x00"s;
    wide += "\x3D\xD8\x00\xDE" "b\x00"s;                           // a pair across the chunk end
    Open(wide);
    std::string expected(QN_READ_CHUNK_SIZE / 2 - 1, 'a');
    EXPECT_TRUE(ReadAll(READ_UTF16LE, QN_READ_CHUNK_SIZE, &replaced) == expected + "?b");
    EXPECT_EQ(replaced, 1);
}

}  // namespace
