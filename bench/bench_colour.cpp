// Syntax colouring as painting asks for it: every line of a file coloured
// as a visible row (keyword pass, comments, strings, the state carried from
// the line before), and a worst case of 60 keyword-dense lines of 15,360
// bytes beside a memcpy of the same bytes. The C page comes from
// definition files compiled the way a first instance compiles them.
//   bench_colour <file> <settings folder>
// Prints, best of three runs each:
//   phase colour <seconds> <MB/s> lines=<n> carried=<lines starting inside a construct>
//   phase dense <seconds>
//   phase memcpy <seconds>
// bench_colour.sh generates the file and the definitions and sets the
// colour phase beside grep over the same file in the same run.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "view.h"
#include "bench_store.h"

namespace {

const int kRounds = 3;
const int kDenseLines = 60;
const int kDenseRepeats = 20;

struct LINE {
    const BYTE *text;
    WORD length;
};

// The file's lines, each with its CR LF.
int SplitLines(const BYTE *data, size_t size, std::vector<LINE> *lines)
{
    for (size_t at = 0; at < size;) {
        const BYTE *lf = (const BYTE *)memchr(data + at, '\n', size - at);
        size_t end = lf ? (size_t)(lf - data) + 1 : size;
        if (end - at > QN_MAX_LINE_LENGTH)
            return 0;
        lines->push_back(LINE{data + at, (WORD)(end - at)});
        at = end;
    }
    return 1;
}

// Every line coloured as a row, the state running from line to line; the
// lines that start inside a construct are counted into *carried.
double ColourLines(const std::vector<LINE> &lines, int *carried)
{
    LINEDATA_STRC node = {};
    SurroundSymbol.state = 0;
    *carried = 0;
    double start = Now();
    for (const LINE &l : lines) {
        *carried += SurroundSymbol.state != 0;
        node.str = (BYTE *)l.text;
        node.length = l.length;
        MakeColorRunOfPaneLine(0, &node);
    }
    return Now() - start;
}

template <typename F>
double Best(F run)
{
    double best = 0;
    for (int round = 0; round < kRounds; round++) {
        double took = run();
        if (round == 0 || took < best)
            best = took;
    }
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: bench_colour <file> <settings folder>\n");
        return 2;
    }
    if (!MakeBenchColourPage(argv[2], ".c")) {
        fprintf(stderr, "the definitions could not be made into a page\n");
        return 1;
    }
    FILE *f = fopen(argv[1], "rb");
    if (f == NULL)
        return 1;
    fseek(f, 0, SEEK_END);
    size_t size = (size_t)ftell(f);
    fseek(f, 0, SEEK_SET);
    std::vector<BYTE> data(size);
    size_t got = fread(data.data(), 1, size, f);
    fclose(f);
    std::vector<LINE> lines;
    if (got != size || !SplitLines(data.data(), size, &lines))
        return 1;
    int carried = 0;
    double colour = Best([&] { return ColourLines(lines, &carried); });
    printf("phase colour %.4f %.1f lines=%u carried=%d\n", colour, size / colour / 1e6, (unsigned)lines.size(), carried);

    // 60 lines of keywords, each 15,360 bytes with its CR LF
    std::vector<BYTE> dense((size_t)kDenseLines * QN_MAX_LINE_LENGTH);
    const char words[] = "int char return unsigned int while ";
    for (size_t i = 0; i < dense.size(); i++)
        dense[i] = (BYTE)words[i % (sizeof(words) - 1)];
    std::vector<LINE> denseLines;
    for (int n = 0; n < kDenseLines; n++) {
        BYTE *line = &dense[(size_t)n * QN_MAX_LINE_LENGTH];
        line[QN_MAX_LINE_LENGTH - 2] = '\r';
        line[QN_MAX_LINE_LENGTH - 1] = '\n';
        denseLines.push_back(LINE{line, (WORD)QN_MAX_LINE_LENGTH});
    }
    double denseTime = Best([&] {
        double took = 0;
        for (int r = 0; r < kDenseRepeats; r++)
            took += ColourLines(denseLines, &carried);
        return took;
    });
    std::vector<BYTE> copy(dense.size());
    volatile BYTE sink = 0;
    double copyTime = Best([&] {
        double start = Now();
        for (int r = 0; r < kDenseRepeats; r++) {
            memcpy(copy.data(), dense.data(), dense.size());
            sink = sink + copy[(size_t)r * 977 % copy.size()];
        }
        return Now() - start;
    });
    printf("phase dense %.6f\nphase memcpy %.6f\n", denseTime, copyTime);
    return 0;
}
