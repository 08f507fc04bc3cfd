// Speed of the character-code library on 8 MB of mixed Japanese text in
// 80-byte lines: each line converter both ways, detection over read chunks,
// and a chunk reader on a real file. Each figure is printed beside memcpy of
// the same bytes (and, for the reader, a plain ReadFile of the same file),
// measured in this run, as a ratio.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include "qlntchar.h"
#include "qn_records.h"
#include "bench_clock.h"

namespace {

// A lower bound: the generator adds whole lines until the text reaches this size, so it ends up
// slightly larger.
const size_t kTextBytes = 8u << 20;
const int kRounds = 5;

// Half ASCII, the rest kanji of JIS level 1 and a few half-width katakana.
std::string MakeShiftJisText()
{
    // The fixed seed makes runs built on the same C library convert the same text, so their
    // figures can be compared. Half refers to characters: of 20 picks, 10 are ASCII, 9 kanji and 1
    // katakana, about 29 bytes, so ASCII is only a third of the bytes.
    std::string text;
    srand(932);
    while (text.size() < kTextBytes) {
        std::string line;
        // A kanji added at 77 bytes takes the line to 79, so with CR LF a line is 80 or 81 bytes.
        while (line.size() < 78) {
            int pick = rand() % 20;
            if (pick < 10) {
                line += (char)('a' + rand() % 26);
            } else if (pick < 19) {
                // 0x7F is not a valid trail byte, so values from there up move by one: offset 62
                // gives 0x7E, 63 gives 0x80 and 187 gives 0xFC.
                int trail = 0x40 + rand() % 188;
                // Leads 0x89 to 0x97 are rows that level 1 fills completely, so every pair is an
                // assigned character and can survive the round trip.
                line += (char)(0x89 + rand() % 15);
                line += (char)(trail >= 0x7F ? trail + 1 : trail);
            } else {
                line += (char)(0xB1 + rand() % 40);
            }
        }
        text += line + "\r\n";
    }
    return text;
}

// Cuts after each newline and keeps it in the line. Stepping by whole units and testing both bytes
// matters in UTF-16LE: U+4E0A is stored as 0A 4E and must not end a line. Text after the last
// newline would be dropped.
std::vector<std::string> SplitLines(const std::string &text, int unitBytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i + unitBytes <= text.size(); i += unitBytes) {
        int lf = unitBytes == 1 ? text[i] == '\n' : text[i] == '\n' && text[i + 1] == 0;
        if (lf) {
            lines.push_back(text.substr(start, i + unitBytes - start));
            start = i + unitBytes;
        }
    }
    return lines;
}

// Returns the number of bytes written to dest, which must hold QN_SAVE_LINE_BUFFER bytes.
// TimeLines appends exactly that many.
typedef int (*LINE_CONVERTER)(const std::string &line, BYTE *dest);

int ToUtf8(const std::string &l, BYTE *d) { return SJistoUTF8(d, QN_SAVE_LINE_BUFFER, (const BYTE *)l.data(), (int)l.size(), NULL); }
int ToUtf16(const std::string &l, BYTE *d) { return SJistoUTF16LE(d, QN_SAVE_LINE_BUFFER, (const BYTE *)l.data(), (int)l.size(), NULL); }
int ToEuc(const std::string &l, BYTE *d) { return ShiftJis2EUC((const BYTE *)l.data(), (int)l.size(), d, QN_SAVE_LINE_BUFFER, NULL); }
// abs is needed because append takes an unsigned count, and a negative result would turn into a
// huge length.
int FromUtf8(const std::string &l, BYTE *d) { return abs(UTF8toSJis(d, QN_SAVE_LINE_BUFFER, (const BYTE *)l.data(), (int)l.size())); }
int FromUtf16(const std::string &l, BYTE *d) { return abs(UTF16LEtoSJis(d, QN_SAVE_LINE_BUFFER, (const BYTE *)l.data(), (int)l.size())); }
int FromEuc(const std::string &l, BYTE *d) { return abs(EUC2ShiftJis((const BYTE *)l.data(), (int)l.size(), d, QN_SAVE_LINE_BUFFER, NULL)); }

// Best of kRounds, in seconds; out receives the converted text.
double TimeLines(const std::vector<std::string> &lines, LINE_CONVERTER convert, std::string *out)
{
    static BYTE dest[QN_SAVE_LINE_BUFFER];
    double best = 1e9;
    for (int round = 0; round < kRounds; round++) {
        // Emptied before the clock starts, so out holds one round's output at the end, not five.
        // The append itself is part of the measured time.
        out->clear();
        double start = Now();
        for (const std::string &line : lines)
            out->append((char *)dest, convert(line, dest));
        double took = Now() - start;
        best = took < best ? took : best;
    }
    return best;
}

double TimeMemcpy(const std::string &text)
{
    static std::vector<char> copy;
    // resize also writes zeros, so the pages are already touched when the first copy is timed.
    copy.resize(text.size());
    double best = 1e9;
    for (int round = 0; round < kRounds; round++) {
        double start = Now();
        memcpy(copy.data(), text.data(), text.size());
        double took = Now() - start;
        best = took < best ? took : best;
    }
    return best;
}

void Report(const char *name, size_t bytes, double seconds, double anchorSeconds, const char *anchor)
{
    // The byte count cancels out of the ratio, which is seconds / anchorSeconds: 0.020 s against
    // 0.001 s gives 20, meaning twenty times slower than the anchor.
    double mbs = bytes / seconds / 1e6, anchorMbs = bytes / anchorSeconds / 1e6;
    printf("%-28s %8.1f MB/s   %s %8.1f MB/s   ratio %6.1f\n", name, mbs, anchor, anchorMbs,
           anchorMbs / mbs);
}

double TimeDetection(const std::string &text)
{
    double best = 1e9;
    BYTE newline[QN_CRLF_BYTES];
    for (int round = 0; round < kRounds; round++) {
        double start = Now();
        // Only whole chunks are judged; main rounds the reported byte count down to match. A chunk
        // may begin in the middle of a character.
        for (size_t at = 0; at + QN_READ_CHUNK_SIZE <= text.size(); at += QN_READ_CHUNK_SIZE)
            JudgmentCode((const BYTE *)text.data() + at, QN_READ_CHUNK_SIZE, newline);
        double took = Now() - start;
        best = took < best ? took : best;
    }
    return best;
}

// One pass over the file in the program's chunks: the reader, or ReadFile
// alone as the anchor.
double TimeFileRead(const char *path, int convert)
{
    static BYTE dest[QN_READ_CHUNK_SIZE];
    double best = 1e9;
    for (int round = 0; round < kRounds; round++) {
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, NULL);
        DWORD size = GetFileSize(file, NULL), pos = 0;
        double start = Now();
        while (pos < size) {
            DWORD n = size - pos < QN_READ_CHUNK_SIZE ? size - pos : QN_READ_CHUNK_SIZE;
            DWORD length = 0, consumed = 0;
            if (convert)
                ReadFileToWorkUTF8(file, dest, n, &length, &consumed, size - pos <= QN_READ_CHUNK_SIZE);
            else
                ReadFile(file, dest, n, &consumed, NULL);
            // Without this, a call that consumes nothing would leave pos unchanged and the loop
            // would never end.
            if (!consumed)
                break;
            pos += consumed;
        }
        double took = Now() - start;
        CloseHandle(file);
        best = took < best ? took : best;
    }
    return best;
}

}  // namespace

int main()
{
    std::string sjis = MakeShiftJisText();
    std::vector<std::string> sjisLines = SplitLines(sjis, 1);
    double copy = TimeMemcpy(sjis);
    printf("%zu bytes of Shift-JIS in %zu lines, best of %d\n", sjis.size(), sjisLines.size(), kRounds);

    struct {
        const char *outName, *inName;
        LINE_CONVERTER out, in;
        int unitBytes;
    } pairs[] = {
        {"Shift-JIS -> UTF-8", "UTF-8 -> Shift-JIS", ToUtf8, FromUtf8, 1},
        {"Shift-JIS -> UTF-16LE", "UTF-16LE -> Shift-JIS", ToUtf16, FromUtf16, 2},
        {"Shift-JIS -> EUC-JP", "EUC-JP -> Shift-JIS", ToEuc, FromEuc, 1},
    };
    std::string utf8;
    for (auto &p : pairs) {
        std::string coded, back;
        Report(p.outName, sjis.size(), TimeLines(sjisLines, p.out, &coded), copy, "memcpy");
        // Splitting happens while the arguments are evaluated, outside the timed rounds. The rate
        // counts Shift-JIS bytes in both directions, not the size of the coded input.
        Report(p.inName, sjis.size(), TimeLines(SplitLines(coded, p.unitBytes), p.in, &back), copy, "memcpy");
        if (back != sjis)
            printf("  (round trip differs!)\n");
        // Keeps the first single-byte-unit result, so the UTF-8 pair must stay ahead of EUC-JP in
        // the table.
        if (p.unitBytes == 1 && utf8.empty())
            utf8 = coded;
    }
    Report("JudgmentCode", sjis.size() / QN_READ_CHUNK_SIZE * QN_READ_CHUNK_SIZE, TimeDetection(sjis), copy, "memcpy");

    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof(folder), folder);
    _snprintf(path, sizeof(path), "%sqn_bench_qlntchar_%lu.txt", folder, GetCurrentProcessId());
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD wrote = 0;
    WriteFile(file, utf8.data(), (DWORD)utf8.size(), &wrote, NULL);
    CloseHandle(file);
    Report("ReadFileToWorkUTF8", utf8.size(), TimeFileRead(path, 1), TimeFileRead(path, 0), "ReadFile");
    DeleteFileA(path);
    return 0;
}
