// Typing into a real edit pane: a document of 1,600,000 lines is built in
// the store the way a file read builds it, edit pane 1 is made with the
// program's fonts, and 10,000 characters (letters, blanks, a double-byte
// character now and then) are sent to the pane as WM_CHAR into a line in
// the middle of the document (a document that full takes no new line
// without its warning box); the clock stops when a WM_NULL sent after them
// returns. Prints the seconds of the best of three runs
// and the microseconds per key; bench_typing.sh sets them beside iconv.
// Built on the shipped engine, so every repaint request reaches the pane.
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

double TypeRun(HWND pane, DWORD line)
{
    MoveCaretToPos(pane, 1, (int)line, 0);
    int pairHalf = 0;
    double start = Now();
    for (int i = 0; i < kKeys; i++)
        SendMessageA(pane, WM_CHAR, KeyByte(i, &pairHalf), 0);
    DWORD_PTR ignored;
    SendMessageTimeoutA(pane, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
    return Now() - start;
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
        double took = TypeRun(pane, kLines / 2 + (DWORD)round * 1000);
        best = took < best ? took : best;
        PumpPaneMessages();
    }
    printf("lines %lu\n", (unsigned long)AppData.lineCount);
    printf("typing %.4f %.2f\n", best, best * 1e6 / kKeys);
    CloseTestPanes();
    return 0;
}
