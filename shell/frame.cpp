/* The program's window classes, the frame with its first children, and the
   frame's window procedure. Writes the window handles, the frame's size
   state and the ready flag of AppData; the settings and the shared store
   are set up from here, between the status bar and the menus. No file
   access and no message text here; the frame's end is the shutdown's. */
#include <string.h>
#include "shell.h"
#include "view.h"
#include "settings.h"
#include "qlntetc.h"
#include "messaging.h"
#include <commctrl.h>
#include <objbase.h>
#include <imm.h>

#define QN_CLASS_BRUSH_NONE  0
#define QN_CLASS_BRUSH_WHITE (-1)   /* the white stock brush; other values are a system colour + 1 */

/* The eleven classes in the order they are registered. Those whose windows
   have no behaviour of their own yet run on the default procedure. */
static const struct {
    const char *name;
    WNDPROC proc;
    UINT style;
    int programCursor;   /* 1: cursor is a resource of the program, 0: a system cursor */
    LPCSTR cursor;       /* NULL: none */
    int brush;
    LPCSTR icon;         /* a resource of the program, NULL: none */
} kClasses[] = {
    {QN_CLASS_FRAME, FrameWndProc, 0, 0, NULL, COLOR_BTNFACE + 1, MAKEINTRESOURCEA(IDI_QUILLNOTE)},
    {QN_CLASS_EDIT, ChildWndProc, CS_DBLCLKS, 0, IDC_IBEAM, QN_CLASS_BRUSH_NONE, NULL},
    {QN_CLASS_LINENUM, LineNumWndProc, CS_DBLCLKS, 1, MAKEINTRESOURCEA(IDC_LINENUM_CURSOR), COLOR_WINDOW + 1, NULL},
    {"QNPreview", DefWindowProcA, CS_DBLCLKS, 0, IDC_ARROW, COLOR_BTNFACE + 1, NULL},
    {"QNPreChild", DefWindowProcA, CS_DBLCLKS, 0, IDC_ARROW, COLOR_BTNFACE + 1, NULL},
    {"QNKeyCustom", DefWindowProcA, CS_DBLCLKS, 0, IDC_ARROW, COLOR_BTNFACE + 1, NULL},
    {"QNSelectExt", DefWindowProcA, CS_DBLCLKS, 0, IDC_ARROW, COLOR_BTNFACE + 1, NULL},
    {"QNDeleteExt", DefWindowProcA, CS_DBLCLKS, 0, IDC_ARROW, COLOR_BTNFACE + 1, NULL},
    {"QNAddKeyword", DefWindowProcA, CS_DBLCLKS, 0, IDC_ARROW, COLOR_BTNFACE + 1, NULL},
    {QN_CLASS_SPLITTER, SeparateWndProc, 0, 0, NULL, COLOR_BTNFACE + 1, NULL},
    {"ToolWindowClass", DefWindowProcA, 0, 0, IDC_ARROW, QN_CLASS_BRUSH_WHITE, NULL},
};

static HBRUSH ClassBrush(int brush)
{
    if (brush == QN_CLASS_BRUSH_WHITE)
        return (HBRUSH)GetStockObject(WHITE_BRUSH);
    return (HBRUSH)(INT_PTR)brush;
}

int RegisterMainWindowClass(HINSTANCE instance)
{
    for (const auto &c : kClasses) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = c.style;
        wc.lpfnWndProc = c.proc;
        wc.hInstance = instance;
        wc.hIcon = c.icon ? LoadIconA(instance, c.icon) : NULL;
        wc.hCursor = c.cursor ? LoadCursorA(c.programCursor ? instance : NULL, c.cursor) : NULL;
        wc.hbrBackground = ClassBrush(c.brush);
        wc.lpszClassName = c.name;
        if (RegisterClassExA(&wc) == 0)
            return 0;
    }
    return 1;
}

static int ReadImeOpenStatus(HWND window)
{
    HIMC imc = ImmGetContext(window);
    if (imc == NULL)
        return 0;
    int open = ImmGetOpenStatus(imc) ? 1 : 0;
    ImmReleaseContext(window, imc);
    return open;
}

/* The frame, edit pane 1 and its line-number pane; 0 when one cannot be made. */
static int CreateFrameAndPanes(HINSTANCE instance)
{
    AppData.hFrame = CreateWindowExA(WS_EX_NOPARENTNOTIFY, QN_CLASS_FRAME, "新規ファイル",
                                     WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, instance, NULL);
    if (AppData.hFrame == NULL)
        return 0;
    RECT client;
    GetClientRect(AppData.hFrame, &client);
    AppData.imeOpen = ReadImeOpenStatus(AppData.hFrame);
    int place[4] = {0, 0, client.right, client.bottom};
    memcpy(AppData.edit1Pos, place, sizeof(place));
    memset(AppData.edit2Pos, 0, sizeof(AppData.edit2Pos));
    AppData.hwndEdit1 = CreateWindowExA(WS_EX_ACCEPTFILES | WS_EX_NOPARENTNOTIFY, QN_CLASS_EDIT, "QNChildWindow1",
                                        WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL,
                                        place[0], place[1], place[2], place[3], AppData.hFrame,
                                        (HMENU)(INT_PTR)QN_ID_EDIT1, instance, NULL);
    if (AppData.hwndEdit1 == NULL)
        return 0;
    AppData.hwndLineNum1 = CreateWindowExA(0, QN_CLASS_LINENUM, "QNLineNumWindow1", WS_CHILD | WS_CLIPSIBLINGS, 0, 0,
                                           0, 0, AppData.hwndEdit1, (HMENU)(INT_PTR)QN_ID_LINENUM1, instance, NULL);
    return AppData.hwndLineNum1 != NULL;
}

static int CreateMainStatusBar(void)
{
    AppData.hwndStatus = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                                 SBARS_SIZEGRIP | SBARS_TOOLTIPS,
                                             "", AppData.hFrame, QN_ID_STATUS);
    return AppData.hwndStatus != NULL;
}

int CreateMainWindow(HINSTANCE instance, STARTUP_ARGS *args)
{
    AppData.ready = 0;
    AppData.hInstance = instance;
    if (!CreateFrameAndPanes(instance))
        return 0;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&icc);
    CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    CreateEditFonts();
    /* The rebar with the toolbar, search bar and font boxes goes here. */
    if (!CreateMainStatusBar())
        return 0;
    if (!InitAllSettingData(args))
        return 0;
    /* The toolbar takes its states and the frame its menu bar here. */
    AppData.ready = 1;
    InitStatusBar();
    SetStatusBarParts();
    ResizeMainWindow(AppData.hFrame);
    RECT lineNum = {0, 0, AppData.rcLineNum1.right, AppData.edit1Pos[3]};
    AppData.rcLineNum1 = lineNum;
    SetLineNumWidth(AppData.hwndLineNum1);
    MoveChildWindows();
    SetPaneScrollInfo(AppData.hwndEdit1, 0, 0, 0, 0);
    AppData.hwndEdit2 = NULL;
    return 1;
}

/* Layout runs unless the frame is minimised or a saved placement is being
   applied; the frame's rectangle is taken at every restored size. */
static LRESULT OnFrameSize(HWND frame, WPARAM kind)
{
    /* An open completion list is closed here once words are completed. */
    int applying = AppData.minimized == 2 || AppData.maximized == 2;
    switch (kind) {
    case SIZE_MINIMIZED:
        AppData.minimized = 1;
        AppData.maximized = 0;
        return 0;
    case SIZE_MAXIMIZED:
        AppData.minimized = 0;
        AppData.maximized = 1;
        break;
    case SIZE_RESTORED:
        if (applying)
            return 0;
        GetWindowRect(frame, &AppData.frameRect);
        AppData.minimized = 0;
        AppData.maximized = 0;
        /* A place beside the information window that came while the frame
           was minimised or maximised. */
        ApplyMoveWindowRect(NULL, 0);
        break;
    default:
        if (applying)
            return 0;
        break;
    }
    ResizeMainWindow(frame);
    if (AppData.hwndStatus != NULL)
        SendMessageA(AppData.hwndStatus, WM_SIZE, 0, 0);
    SetStatusBarParts();
    return 0;
}

/* An activated frame hands the keyboard to the pane that has the caret. */
static LRESULT OnFrameActivate(WPARAM state)
{
    if (LOWORD(state) != WA_ACTIVE && LOWORD(state) != WA_CLICKACTIVE)
        return 0;
    if (AppData.ready == 1)
        SetFocus(GetActiveEditPane());
    return 0;
}

static LRESULT OnFrameDestroy(void)
{
    DestroyMainWindowData(1);
    PostQuitMessage(0);
    return 0;
}

int g_wheelCarry;


/* The wheel scrolls the active pane by the system's lines per notch; what
   is left of a notch is kept for the next turn. */
static LRESULT OnFrameWheel(WPARAM wParam)
{
    int sum = (short)HIWORD(wParam) + g_wheelCarry;
    g_wheelCarry = sum % WHEEL_DELTA;
    long long n = (long long)GetNumScrollLines() * (sum / -WHEEL_DELTA);
    HWND pane = GetActiveEditPane();
    PANEVIEW *view = &SettingData.paneView[ActivePane];
    long long top = view->topLine;
    if (n < 0 ? top <= 1 : top >= (long long)AppData.lineCount)
        return 0;
    long long to = top + n;
    if (to < 1)
        to = 1;
    if (to > (long long)AppData.lineCount)
        to = AppData.lineCount;
    view->topLine = (int)to;
    /* An open completion list closes here. */
    AfterScrollLines(pane, ActivePane, (int)(to - top));
    return 0;
}

void GetChildRectInParent(HWND parent, HWND child, RECT *out)
{
    if (!GetWindowRect(child, out)) {
        SetRectEmpty(out);
        return;
    }
    MapWindowPoints(NULL, parent, (POINT *)out, 2);
}

void SetTopMostWindow(int force)
{
    AppData.topMost = force ? 1 : !AppData.topMost;
    SetWindowPos(AppData.hFrame, AppData.topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE);
    /* Toolbar button 1020 shows the state pressed here once the toolbar exists. */
}

/* The information window follows the frame once it has told its place. */
static int IsInfoWinDocked(void)
{
    return AppData.dockModeSeen != 0;
}

/* A size being dragged: the information window is told the new place. */
static LRESULT OnFrameSizing(const RECT *proposed)
{
    /* An open completion list closes here. */
    if (IsInfoWinDocked())
        SendMoveWindowInfoWin(proposed, AppData.dockSide);
    return 0;
}

#define QN_DOCK_MARGIN 20   /* the information window needs this much room beside the screen's edge */

/* The side the information window takes at the frame's proposed place: the
   one it stands on, unless the screen's edge leaves it no room there and
   the other side has some. */
static int ChooseDockSide(const RECT *proposed)
{
    int screen = GetSystemMetrics(SM_CXSCREEN);
    int leftRoom = proposed->left - QN_DOCK_MARGIN >= 0, rightRoom = proposed->right + QN_DOCK_MARGIN <= screen;
    if (AppData.infoWinRect.left < proposed->left)
        return !leftRoom && rightRoom ? QN_DOCK_RIGHT : QN_DOCK_LEFT;
    return !rightRoom && leftRoom ? QN_DOCK_LEFT : QN_DOCK_RIGHT;
}

/* The frame being moved: the information window follows it on the side
   chosen, keeping its width and taking the frame's top and bottom. */
static LRESULT OnFrameMoving(HWND frame, WPARAM wParam, LPARAM lParam)
{
    /* An open completion list closes here. */
    if (!IsInfoWinDocked())
        return DefWindowProcA(frame, WM_MOVING, wParam, lParam);
    const RECT *proposed = (const RECT *)lParam;
    int side = ChooseDockSide(proposed);
    SendMoveWindowInfoWin(proposed, side);
    AppData.dockSide = side;
    RECT *info = &AppData.infoWinRect;
    int width = info->right - info->left;
    info->left = side == QN_DOCK_RIGHT ? proposed->right : proposed->left - width;
    info->right = info->left + width;
    info->top = proposed->top;
    info->bottom = proposed->bottom;
    return 1;
}

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CheckFileChangedOutside(message, wParam))
        return 0;
    if (message == g_wheelMsg && g_wheelMsg != 0)
        return 0;
    switch (message) {
    case WM_CREATE:
    case WM_KILLFOCUS:
        return 0;
    case WM_SIZE:
        return OnFrameSize(window, wParam);
    case WM_ACTIVATE:
        return OnFrameActivate(wParam);
    case WM_CLOSE:
        CloseMainWindow(window);
        return 0;
    case WM_DESTROY:
        return OnFrameDestroy();
    case WM_MOUSEWHEEL:
        return OnFrameWheel(wParam);
    case WM_SIZING:
        return OnFrameSizing((const RECT *)lParam);
    case WM_MOVING:
        return OnFrameMoving(window, wParam, lParam);
    /* The rebar's notices, the commands and the menu pop-ups join this
       switch as they are built. */
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
