// Scrolling a real edit pane line by line: a file of 1,600,000 lines read
// into the store as the editor reads it, edit pane 1 with its line-number
// pane in this process, and 10,000 WM_VSCROLL SB_LINEDOWN through the
// pane's window procedure from line 1, each scrolling the pane by one row,
// repainting the row that comes into view and moving the line window every
// 66 lines. Best of three runs.
//   bench_scroll <file>
// Prints "phase scroll <seconds> <microseconds per step>", the same for
// "phase hidden" with the pane hidden (no blit, no paint), then one line
// "block <first> <last>" for each run of lines the line window loaded while
// it moved, for bench_view.sh to have sed extract the same lines.
#include <stdio.h>
#include "shell.h"
#include "textstore.h"
#include "undo.h"
#include "view.h"
#include "qn_testhooks.h"
#include "pane_fixture.h"
#include "bench_store.h"

namespace {

const int kSteps = 10000;
const int kRounds = 3;

int LoadDocument(const char *path)
{
    SettingData.undoBufferSize = QN_DEFAULT_UNDO_SIZE;
    if (!OpenBenchStore() || !CreateLineDataHeap() || !CreateLineStrHeap() || !CreateUndoBuffer() ||
        !CreateFileWorkArea())
        return 0;
    SetBuiltInCharFlagTable();
    DWORD size = 0;
    int readOnly = 0;
    MemData.openCharCode = QN_CODE_SJIS;
    lstrcpynA(TmpFile.fullPath, path, sizeof(TmpFile.fullPath));
    return OpenEditFileForRead(path, &size, &readOnly) && ReadEditFileToStore(size, readOnly, 0);
}

void ScrollToTop(HWND pane)
{
    SendMessageA(pane, WM_VSCROLL, SB_TOP, 0);
    PumpPaneMessages();
}

// One run; with blocks, prints the lines each window move loaded.
double RunSteps(HWND pane, int blocks)
{
    ScrollToTop(pane);
    DWORD first = MemData.lineWindow[0][0]->lineNo;
    double start = Now();
    for (int step = 0; step < kSteps; step++) {
        SendMessageA(pane, WM_VSCROLL, SB_LINEDOWN, 0);
        DWORD now = MemData.lineWindow[0][0]->lineNo;
        if (blocks && now != first)
            printf("block %lu %lu\n", (unsigned long)(first + QN_LINE_WINDOW_SIZE),
                   (unsigned long)(now + QN_LINE_WINDOW_SIZE - 1));
        first = now;
    }
    DWORD_PTR answer;
    SendMessageTimeoutA(pane, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    return Now() - start;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_scroll <file>\n");
        return 2;
    }
    if (!LoadDocument(argv[1]) || AppData.lineCount < (DWORD)kSteps + QN_LINE_WINDOW_SIZE) {
        fprintf(stderr, "the document could not be read: %s\n", g_testHooks.lastMessage);
        return 1;
    }
    HWND pane = OpenTestPanes(800, 1000);
    if (pane == NULL) {
        fprintf(stderr, "no pane\n");
        return 1;
    }
    // Shown, every step blits and paints; hidden, the platform has nothing
    // to draw and what is left is the editor's own work.
    const char *phases[] = {"scroll", "hidden"};
    for (const char *phase : phases) {
        double best = 1e9;
        for (int round = 0; round < kRounds; round++) {
            double took = RunSteps(pane, 0);
            best = took < best ? took : best;
        }
        if (SettingData.paneView[0].topLine != kSteps + 1) {
            fprintf(stderr, "the pane stopped at line %d\n", SettingData.paneView[0].topLine);
            return 1;
        }
        printf("phase %s %.3f %.1f\n", phase, best, best * 1e6 / kSteps);
        ShowWindow(AppData.hFrame, SW_HIDE);
    }
    RunSteps(pane, 1);
    CloseTestPanes();
    return 0;
}
