// Painting a real edit pane of 60 rows: every row coloured from the C
// keyword page and drawn into the off-screen bitmap, then copied to the
// window, as a WM_PAINT of the whole pane does it.
//   bench_paint <settings folder>
// Two documents, each painted whole many times, best of three runs:
// - dense: 60 keyword-dense lines of 15,360 bytes, the worst case (each row
//   is coloured whole, though only what fits the pane is drawn), beside a
//   memcpy of the same bytes;
// - typical: 60 rows of ordinary C code.
// Prints per paint, in milliseconds:
//   phase dense <wall> <cpu>
//   phase memcpy <wall>
//   phase typical <wall> <cpu>
// where cpu is the time this thread spent, the editor's own work. The
// settings folder holds the definition files the C page is compiled from
// (the program folder's settingfile/); bench_paint.sh runs it on a private
// display and sets the figures side by side.
#include <stdio.h>
#include <string>
#include <vector>
#include "view.h"
#include "pane_fixture.h"
#include "bench_store.h"

namespace {

const int kRows = 60;
const int kRounds = 3;
const int kDensePaints = 20;
const int kTypicalPaints = 200;

// The thread's own time in seconds.
double ThreadTime()
{
    FILETIME created, ended, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user))
        return 0;
    ULONGLONG k = ((ULONGLONG)kernel.dwHighDateTime << 32) | kernel.dwLowDateTime;
    ULONGLONG u = ((ULONGLONG)user.dwHighDateTime << 32) | user.dwLowDateTime;
    return (double)(k + u) / 1e7;
}

struct TIMING {
    double wall, cpu;   // seconds per paint
};

// paints whole repaints of the pane, the best of the rounds.
TIMING PaintPane(HWND pane, int paints)
{
    TIMING best = {1e9, 1e9};
    for (int round = 0; round < kRounds; round++) {
        double wall = Now(), cpu = ThreadTime();
        for (int i = 0; i < paints; i++) {
            InvalidateRect(pane, NULL, FALSE);
            UpdateWindow(pane);
        }
        TIMING t = {(Now() - wall) / paints, (ThreadTime() - cpu) / paints};
        if (t.wall < best.wall)
            best = t;
    }
    return best;
}

// kRows lines of 15,360 bytes with their CR LF, keywords back to back.
std::vector<std::string> DenseLines()
{
    const std::string words = "int char return unsigned int while ";
    std::vector<std::string> lines;
    for (int n = 0; n < kRows; n++) {
        std::string line;
        while (line.size() < QN_MAX_LINE_LENGTH - 2)
            line += words;
        line.resize(QN_MAX_LINE_LENGTH - 2);
        lines.push_back(line + "\r\n");
    }
    return lines;
}

// C as it is written: declarations, calls with strings, comments of both
// kinds, loops, indented by TABs.
std::vector<std::string> TypicalLines()
{
    static const char *const pool[] = {
        "/* Reads the next record of the table into out. */",
        "static int ReadRecord(const TABLE *table, int index, RECORD *out)",
        "{",
        "\tif (index < 0 || index >= table->count)",
        "\t\treturn 0;",
        "\tconst RECORD *r = &table->records[index];",
        "\tmemcpy(out, r, sizeof(*out));  // the caller owns the copy",
        "\tfor (int i = 0; i < out->length; i++) {",
        "\t\tif (out->text[i] == '\\\\')",
        "\t\t\tout->text[i] = '/';",
        "\t}",
        "\tprintf(\"record %d: %s\\n\", index, out->text);",
        "\treturn 1;",
        "}",
        "",
        "#define TABLE_SIZE 1024",
        "unsigned long total = 0;",
        "while (next != NULL && next->count > 0) { total += next->count; next = next->link; }",
    };
    std::vector<std::string> lines;
    for (int n = 0; n < kRows + 10; n++)
        lines.push_back(std::string(pool[n % (sizeof(pool) / sizeof(pool[0]))]) + "\r\n");
    lines.back().resize(lines.back().size() - 2);
    return lines;
}

// A pane of kRows rows on the document of lines, colouring by the C page.
HWND OpenPane(const std::vector<std::string> &lines)
{
    if (!LoadBenchLines(lines))
        return NULL;
    HWND pane = OpenTestPanes(1200, kRows * 17);
    if (pane == NULL)
        return NULL;
    // the frame may be kept to the screen's height; the pane, a child, is not
    RECT now, outer;
    GetClientRect(pane, &now);
    GetWindowRect(pane, &outer);
    int w = outer.right - outer.left, h = outer.bottom - outer.top + kRows * GetRowHeight() - now.bottom;
    MoveWindow(pane, 0, 0, w, h, FALSE);
    PumpPaneMessages();
    return GetPageLineCount(pane, 0) == kRows ? pane : NULL;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: bench_paint <settings folder>\n");
        return 2;
    }
    if (!MakeBenchColourPage(argv[1], ".c")) {
        fprintf(stderr, "the definitions could not be made into a page\n");
        return 1;
    }
    SetDefaultSettingData();
    std::vector<std::string> dense = DenseLines();
    HWND pane = OpenPane(dense);
    if (pane == NULL) {
        fprintf(stderr, "no pane of %d rows\n", kRows);
        return 1;
    }
    TIMING d = PaintPane(pane, kDensePaints);
    printf("phase dense %.3f %.3f\n", d.wall * 1e3, d.cpu * 1e3);

    std::vector<char> from((size_t)kRows * QN_MAX_LINE_LENGTH, 'a'), to(from.size());
    volatile char sink = 0;
    double copy = 1e9;
    for (int round = 0; round < kRounds; round++) {
        double start = Now();
        for (int i = 0; i < kDensePaints; i++) {
            memcpy(to.data(), from.data(), from.size());
            sink = sink + to[(size_t)i * 4099 % to.size()];
        }
        double took = (Now() - start) / kDensePaints;
        copy = took < copy ? took : copy;
    }
    printf("phase memcpy %.4f\n", copy * 1e3);
    CloseTestPanes();

    pane = OpenPane(TypicalLines());
    if (pane == NULL)
        return 1;
    TIMING t = PaintPane(pane, kTypicalPaints);
    printf("phase typical %.3f %.3f\n", t.wall * 1e3, t.cpu * 1e3);
    CloseTestPanes();
    return 0;
}
