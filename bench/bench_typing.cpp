// Typing into a real edit pane: a document of 1,600,000 lines is built in
// the store the way a file read builds it, edit pane 1 is made with the
// program's fonts, and 10,000 characters (letters, blanks, a double-byte
// character now and then) are sent to the pane as WM_CHAR into lines in
// the middle of the document; the clock stops when a WM_NULL sent after
// them returns. A document that full takes no new line without its
// warning box, so the typing goes on at the start of the next line after
// every 50 characters (the caret set there, inside the clock). The same
// 10,000 characters typed into one line, where the caret stays at the
// pane's right edge and every other key scrolls the pane sideways and
// repaints it whole, show the worst case. Prints the seconds of the best
// of three runs (one run for the one line) and the microseconds per key;
// bench_typing.sh sets them beside iconv.
// Built on the shipped engine, so every repaint request reaches the pane.
// The same keys sent to a bare window that does per key only what the
// display needs (one row invalidated and painted, the caret set) measure
// the display's own floor in the same run; the editor's own time is the
// pane's time less that floor.
#include <stdio.h>
#include <string.h>
#include "bench_clock.h"
#include "pane_fixture.h"
#include "qlntetc.h"
#include "textstore.h"
#include "undo.h"

namespace {

const DWORD kLines = QN_MAX_LINE_COUNT;
const int kKeys = 10000;
const int kRounds = 3;
const int kRowKeys = 50;

int OpenDocument(void)
{
    SettingData.cachePageSize = QN_DEFAULT_PAGE_SIZE;
    SettingData.undoBufferSize = QN_DEFAULT_UNDO_SIZE;
    SettingData.delLineRingSize = QN_DEFAULT_DELLINE_RING;
    HandRecordsToLibrary();
    InitMargeData();
    InitEmptyPageData();
    TmpCacheInit();
    SetBuiltInCharFlagTable();
    if (!CreateTmpOffsetArray() || !CreateTmpCache() || !CreateLineDataHeap() || !CreateLineStrHeap() ||
        !ResetDocumentStore() || !InitFirstTmpCachePage(0))
        return 0;
    char text[64];
    for (DWORD line = 1; line <= kLines; line++) {
        int n = _snprintf(text, sizeof(text), line < kLines ? "line %lu of the document\r\n" : "line %lu",
                          (unsigned long)line);
        if (!CreateOneLineTmpCache((const BYTE *)text, n, line))
            return 0;
        AppData.lineCount = line;
    }
    return MoveLineWindow(0, 1) != 0 && CreateUndoBuffer() && CreateDelLineBuffer();
}

// The bytes typed: key i of the run.
BYTE KeyByte(int i, int *pairHalf)
{
    static const BYTE pair[2] = {0x8A, 0xBF};  // 漢
    if (*pairHalf) {
        *pairHalf = 0;
        return pair[1];
    }
    if (i % 17 == 16) {
        *pairHalf = 1;
        return pair[0];
    }
    return i % 7 == 6 ? ' ' : (BYTE)('a' + i % 26);
}

// rowKeys characters to a line (0: all on one line).
double TypeRun(HWND pane, DWORD line, int rowKeys)
{
    MoveCaretToPos(pane, 1, (int)line, 0);
    int pairHalf = 0;
    double start = Now();
    for (int i = 0; i < kKeys; i++) {
        if (rowKeys && i > 0 && i % rowKeys == 0 && !pairHalf)
            MoveCaretToPos(pane, 1, (int)++line, 0);
        SendMessageA(pane, WM_CHAR, KeyByte(i, &pairHalf), 0);
    }
    DWORD_PTR ignored;
    SendMessageTimeoutA(pane, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
    return Now() - start;
}

// The display floor: a bare window of the pane's size that paints a row
// and sets its caret for every character it gets.
LRESULT CALLBACK FloorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static int x;
    switch (message) {
    case WM_CHAR: {
        int row = GetRowHeight();
        RECT rect = {0, 5 * row, 640, 6 * row};
        InvalidateRect(window, &rect, FALSE);
        UpdateWindow(window);
        x = (x + 8) % 600;
        SetCaretPos(x, 5 * row);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
        EndPaint(window, &ps);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

double FloorRun(void)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FloorWndProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "QnBenchFloor";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "floor", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 600,
                                  NULL, NULL, wc.hInstance, NULL);
    if (window == NULL)
        return 0;
    SetFocus(window);
    CreateCaret(window, NULL, 2, GetRowHeight());
    ShowCaret(window);
    PumpPaneMessages();
    double best = 1e9;
    for (int round = 0; round < kRounds; round++) {
        double start = Now();
        for (int i = 0; i < kKeys; i++)
            SendMessageA(window, WM_CHAR, 'a', 0);
        DWORD_PTR ignored;
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
        double took = Now() - start;
        best = took < best ? took : best;
        PumpPaneMessages();
    }
    DestroyCaret();
    DestroyWindow(window);
    return best;
}

}  // namespace

int main()
{
    if (!OpenDocument()) {
        fprintf(stderr, "the document could not be made\n");
        return 1;
    }
    HWND pane = OpenTestPanes(640, 600);
    if (pane == NULL) {
        fprintf(stderr, "the pane could not be made\n");
        return 1;
    }
    SetFocus(pane);
    PumpPaneMessages();
    double best = 1e9;
    for (int round = 0; round < kRounds; round++) {
        double took = TypeRun(pane, kLines / 2 + (DWORD)round * 1000, kRowKeys);
        best = took < best ? took : best;
        PumpPaneMessages();
    }
    double oneLine = TypeRun(pane, kLines / 4, 0);
    CloseTestPanes();
    double floor = FloorRun();
    printf("lines %lu\n", (unsigned long)AppData.lineCount);
    printf("typing %.4f %.2f\n", best, best * 1e6 / kKeys);
    printf("oneline %.4f %.2f\n", oneLine, oneLine * 1e6 / kKeys);
    printf("floor %.4f %.2f\n", floor, floor * 1e6 / kKeys);
    return 0;
}
