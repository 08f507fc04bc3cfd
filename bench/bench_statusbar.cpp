// Speed of the status bar after caret moves: 10,000 refreshes of a real
// frame's status bar (RefreshStatusBar, timed, each after a MoveCaretToPos,
// timed apart) with the caret at character starts spread over a
// 15,360-byte line of a UTF-8 file, so every refresh counts the caret's
// column in UTF-8. The file's
// Windows path is the argument; bench_status.sh times iconv on the same
// line in the same run and prints the ratio.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <commctrl.h>
#include <vector>
#include "shell.h"
#include "settings.h"
#include "textstore.h"
#include "view.h"
#include "qlntetc.h"
#include "bench_clock.h"

namespace {

const int kRefreshes = 10000;
const int kRounds = 3;

int StartFrame(void)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    HandRecordsToLibrary();
    SetStartDefaults();
    static STARTUP_ARGS args;
    if (!ParseStartArgs("", &args) || !RegisterMainWindowClass(instance))
        return 0;
    lstrcpynA(args.longPath, "NO FolderName\\bench", sizeof(args.longPath));
    lstrcpynA(TmpFile.fullPath, args.longPath, sizeof(TmpFile.fullPath));
    CreateEditFileMutex(args.longPath);
    if (!CreateMainWindow(instance, &args))
        return 0;
    TakeStartArgs(&args);
    return 1;
}

// The columns where a character starts on the caret line, in an order that
// jumps about the line.
std::vector<int> CharacterColumns(const LINEDATA_STRC *node)
{
    std::vector<int> starts;
    for (int i = 0; i < node->length - 2; i += CheckSiftJisCode(node->str, i) == 2 ? 2 : 1)
        starts.push_back(i + 1);
    std::vector<int> order;
    for (size_t k = 0; k < starts.size(); k++)
        order.push_back(starts[(k * 7919) % starts.size()]);
    return order;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || !StartFrame()) {
        fprintf(stderr, "usage: bench_statusbar FILE (the frame must be made)\n");
        return 2;
    }
    lstrcpynA(TmpFile.fullPath, argv[1], sizeof(TmpFile.fullPath));
    DivFullPath(TmpFile.fullPath, &TmpFile.filePath);
    if (!OpenEditFile(QN_OPEN_STARTUP) || MemData.charCode != QN_CODE_UTF8 || g_curLine == NULL ||
        g_curLine->length != QN_MAX_LINE_LENGTH) {
        fprintf(stderr, "the file must be UTF-8 with a first line of %d bytes in Shift-JIS\n", QN_MAX_LINE_LENGTH);
        return 1;
    }
    std::vector<int> columns = CharacterColumns(g_curLine);
    HWND pane = GetActiveEditPane();
    double best = 1e9, moves = 0;
    for (int round = 0; round < kRounds; round++) {
        double took = 0;
        for (int i = 0; i < kRefreshes; i++) {
            double moved = Now();
            MoveCaretToPos(pane, columns[(size_t)i % columns.size()], 1, 0);
            double start = Now();
            RefreshStatusBar(NULL, 0);
            took += Now() - start;
            moves += start - moved;
        }
        best = took < best ? took : best;
    }
    char shown[64] = "";
    SendMessageA(AppData.hwndStatus, SB_GETTEXTA, 1, (LPARAM)shown);
    printf("shown %s\n", shown);
    printf("phase refresh %.6f %d\n", best, kRefreshes);
    printf("phase moves %.6f %d\n", moves / kRounds, kRefreshes);
    DestroyWindow(AppData.hFrame);
    return 0;
}
