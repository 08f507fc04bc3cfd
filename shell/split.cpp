/* The split view: making, showing and hiding the second pane set (edit
   pane 2, its line-number pane and the splitter), the three split kinds
   and their cycle, and dragging the splitter. Both panes show the one
   document through their own views; the second pane's line window is the
   text store's. Writes APPDATA.splitMode, the split's handles and drag
   state and ActivePane; the layout itself is layout.cpp's. */
#include "shell.h"
#include "view.h"
#include "select.h"
#include "textstore.h"
#include "cmd_local.h"

/* The splitter can be dragged only in a text area longer than this in the
   split direction. */
#define QN_SPLIT_DRAG_MIN_EXTENT 100

/* The second pane set, made on the first split; 0 when a window cannot be
   made (what was made stays, hidden, for the next try). */
static int CreateSecondPaneWindows(void)
{
    const int *p = AppData.edit2Pos;
    if (AppData.hwndEdit2 == NULL)
        AppData.hwndEdit2 = CreateWindowExA(WS_EX_ACCEPTFILES | WS_EX_NOPARENTNOTIFY, QN_CLASS_EDIT, "QNChildWindow2",
                                            WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                                            p[0], p[1], p[2], p[3], AppData.hFrame, (HMENU)(INT_PTR)QN_ID_EDIT2,
                                            AppData.hInstance, NULL);
    if (AppData.hwndEdit2 == NULL)
        return 0;
    if (AppData.hwndLineNum2 == NULL)
        AppData.hwndLineNum2 = CreateWindowExA(0, QN_CLASS_LINENUM, "QNLineNumWindow2", WS_CHILD | WS_CLIPSIBLINGS, 0,
                                               0, 0, 0, AppData.hwndEdit2, (HMENU)(INT_PTR)QN_ID_LINENUM2,
                                               AppData.hInstance, NULL);
    if (AppData.hwndLineNum2 == NULL)
        return 0;
    if (AppData.hwndSplitter == NULL)
        AppData.hwndSplitter = CreateWindowExA(0, QN_CLASS_SPLITTER, "SeparateWindow",
                                               WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                               AppData.hFrame, (HMENU)(INT_PTR)QN_ID_SPLITTER, AppData.hInstance,
                                               NULL);
    return AppData.hwndSplitter != NULL;
}

static void RepaintLineNumPane(int pane)
{
    HWND lineNum = GetLineNumWindow(pane);
    if (lineNum == NULL)
        return;
    InvalidateRect(lineNum, NULL, FALSE);
    UpdateWindow(lineNum);
}

int CreateSplitWindow(int kind)
{
    int existed = AppData.hwndEdit2 != NULL && AppData.hwndLineNum2 != NULL && AppData.hwndSplitter != NULL;
    CalcSplitWindowRect(kind);
    MoveFirstPane(1);
    if (existed) {
        AppData.splitX = AppData.splitY = 0;
        ResizeSplitWindow(kind);
        MoveSecondPane(1);
        PlaceSplitter();
        ShowWindow(AppData.hwndEdit2, SW_SHOWNA);
        ShowWindow(AppData.hwndSplitter, SW_SHOWNA);
        return 1;
    }
    if (!CreateSecondPaneWindows())
        return 0;
    RECT lineNum = {0, 0, AppData.rcLineNum2.right, AppData.edit2Pos[3]};
    AppData.rcLineNum2 = lineNum;
    SetLineNumWidth(AppData.hwndLineNum2);
    MoveChildWindows();
    HWND shown[] = {AppData.hwndEdit2, AppData.hwndLineNum2, AppData.hwndSplitter};
    for (HWND w : shown)
        ShowWindow(w, SW_SHOWNA);
    UpdatePaneWindow(AppData.hwndEdit2);
    return 1;
}

/* Pane 2 opens on pane 1's lines: its window a copy of pane 1's, its top
   line pane 1's. 0 when the old window of pane 2 could not be released. */
static int OpenSecondView(int kind)
{
    AppData.splitMode = kind;
    if (!CopyLineWindowToSecond()) {
        AppData.splitMode = QN_SPLIT_NONE;
        return 0;
    }
    SettingData.paneView[1].topLine = SettingData.paneView[0].topLine;
    return 1;
}

/* A split that failed to make its windows leaves one pane, as before. */
static int SplitOrFallBack(int kind)
{
    if (CreateSplitWindow(kind))
        return 1;
    ReleaseSecondLineWindow();
    AppData.splitMode = QN_SPLIT_NONE;
    return 0;
}

static void ShowSecondScrollPos(void)
{
    SetPaneScrollInfo(AppData.hwndEdit2, 0, 0, 1, SettingData.paneView[1].topLine);
}

static int SplitAs(int kind)
{
    if (AppData.splitMode == kind)
        return -1;
    if (AppData.splitMode != QN_SPLIT_NONE) {
        AppData.splitMode = kind;
        AppData.splitX = AppData.splitY = 0;
        CalcSplitWindowRect(kind);
        MoveChildWindows();
    } else if (!OpenSecondView(kind) || !SplitOrFallBack(kind)) {
        return 0;
    }
    ShowSecondScrollPos();
    RepaintLineNumPane(0);
    RepaintLineNumPane(1);
    return 1;
}

int SplitWindowVert(void)
{
    return SplitAs(QN_SPLIT_STACKED);
}

int SplitWindowHorz(void)
{
    return SplitAs(QN_SPLIT_SIDE);
}

/* The second pane set goes out of sight and pane 1 takes the caret: a
   selection of pane 2 ends, and the caret line of pane 1 is marked again. */
static void HideSecondPane(void)
{
    ShowWindow(AppData.hwndEdit2, SW_HIDE);
    ShowWindow(AppData.hwndSplitter, SW_HIDE);
    if (ActivePane != 1)
        return;
    CancelSelect(1);
    ActivePane = 0;
    SetFocus(AppData.hwndEdit1);
    UpdateCaretPos();
    if (SettingData.caretLineMark)
        InvalidateEditLine(0, (DWORD)g_paneCaret[0].line, 0, 0);
}

/* The split ends. Pane 2's own lines are written back first: when one
   cannot be, the view stays split and nothing is lost. */
int UnsplitWindow(void)
{
    if (AppData.splitMode == QN_SPLIT_NONE)
        return -1;
    if (!ReleaseSecondLineWindow())
        return 0;
    HideSecondPane();
    AppData.splitMode = QN_SPLIT_NONE;
    AppData.splitX = AppData.splitY = 0;
    ResizeSplitWindow(QN_SPLIT_NONE);
    MoveChildWindows();
    RepaintLineNumPane(0);
    return 1;
}

int CycleSplitWindow(void)
{
    switch (AppData.splitMode) {
    case QN_SPLIT_NONE:
        return SplitWindowVert();
    case QN_SPLIT_STACKED:
        return SplitWindowHorz();
    default:
        return UnsplitWindow();
    }
}

void CmdDivideWindow(void)
{
    if (PassCommandGuards(CMDGUARD_X | CMDGUARD_P, NULL))
        CycleSplitWindow();
}

/* The extent of the text area in the split direction. */
static int SplitExtent(void)
{
    RECT client;
    if (AppData.splitMode == QN_SPLIT_STACKED)
        return AppData.textArea[1];
    if (!GetClientRect(AppData.hFrame, &client))
        return 0;
    return client.right;
}

void MoveSplitBar(HWND splitter, LPARAM position)
{
    if (!AppData.splitMode || SplitExtent() <= QN_SPLIT_DRAG_MIN_EXTENT)
        return;
    int stacked = AppData.splitMode == QN_SPLIT_STACKED;
    SetCursor(LoadCursorA(NULL, stacked ? IDC_SIZENS : IDC_SIZEWE));
    if (!AppData.splitDrag)
        return;
    POINT at = {(short)LOWORD(position), (short)HIWORD(position)};
    ClientToScreen(splitter, &at);
    int delta = stacked ? at.y - AppData.dragPoint.y : at.x - AppData.dragPoint.x;
    AppData.dragPoint = at;
    RECT client;
    GetClientRect(AppData.hFrame, &client);
    int top = AppData.edit1Pos[1];
    int size = stacked ? AppData.edit1Pos[3] : AppData.edit1Pos[2];
    int extent = stacked ? AppData.textArea[1] : client.right;
    int start = stacked ? top : 0;
    int move = delta;
    POINT edge = {0, 0};
    int atEdge = 0;
    if (size + delta > extent - QN_SPLIT_END_GAP) {
        move = extent - QN_SPLIT_END_GAP - size;
        atEdge = start + extent - QN_SPLIT_END_GAP;
    } else if (size + delta < QN_MIN_PANE_SIZE) {
        move = QN_MIN_PANE_SIZE - size;
        atEdge = start + QN_MIN_PANE_SIZE;
    }
    if (move != delta) {
        /* the drag point stays at the bar's last possible place */
        if (stacked)
            edge.y = atEdge;
        else
            edge.x = atEdge;
        ClientToScreen(AppData.hFrame, &edge);
        if (stacked)
            AppData.dragPoint.y = edge.y;
        else
            AppData.dragPoint.x = edge.x;
    }
    if (stacked)
        AppData.splitY = move;
    else
        AppData.splitX = move;
    if (move != 0)
        ResizeSplitWindow(AppData.splitMode);
    MoveChildWindows();
}

static LRESULT OnSplitterButtonDown(HWND splitter, LPARAM position)
{
    if (!AppData.splitMode || SplitExtent() <= QN_SPLIT_DRAG_MIN_EXTENT || AppData.splitDrag)
        return 0;
    AppData.splitDrag = 1;
    SetCapture(splitter);
    POINT at = {(short)LOWORD(position), (short)HIWORD(position)};
    ClientToScreen(splitter, &at);
    AppData.dragPoint = at;
    return 0;
}

static LRESULT OnSplitterButtonUp(void)
{
    if (!AppData.splitDrag)
        return 0;
    AppData.splitDrag = 0;
    ReleaseCapture();
    MoveChildWindows();
    return 0;
}

static LRESULT OnSplitterSize(HWND splitter)
{
    if (!AppData.minimized && !AppData.maximized)
        GetChildRectInParent(AppData.hFrame, splitter, &AppData.splitterRect);
    return 0;
}

LRESULT CALLBACK SeparateWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CheckFileChangedOutside(message, wParam))
        return 0;
    /* An open completion list closes here on every button. */
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        return OnSplitterSize(window);
    case WM_MOUSEMOVE:
        MoveSplitBar(window, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        return OnSplitterButtonDown(window, lParam);
    case WM_LBUTTONUP:
        return OnSplitterButtonUp();
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
