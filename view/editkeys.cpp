/* The keyboard of an edit pane: which key messages it takes and when, keys
   with a modifier and function keys run commands through the key table,
   plain keys move the caret or edit, typed characters go to the character
   road, the IME's result string is inserted whole, dropped files are
   opened, and the background-only view takes only the background-image
   keys. Writes the goal x of vertical moves, the insert mode and the
   background-only view's state; the text is the character road's and the
   commands'. */
#include <stdio.h>
#include "view.h"
#include <shellapi.h>
#include <imm.h>
#include "textstore.h"
#include "select.h"
#include "settings.h"
#include "shell.h"
#include "commands.h"
#include "search.h"

static const char kDroppedFolder[] = "ドロップされたアイテムはフォルダです。";
static const char kSomethingBusy[] = "何らかの処理中です。";
static const char kDroppedNameTooLong[] = "ドロップされたファイル名の長さが %d バイトを超えています。\n開くことができません。";

#define QN_MESSAGE_SIZE 256

/* The background-image commands, the only ones the background-only view runs. */
#define QN_BG_COMMAND_FIRST CMD_BGIMAGE_DEFAULT
#define QN_BG_COMMAND_LAST  CMD_BGIMAGE_SETDEFAULT

/* The keys whose release is awaited before the background-only view ends. */
static const BYTE kWatchedKeys[][2] = {
    {8, 9}, {12, 13}, {16, 21}, {27, 29}, {32, 40}, {44, 57}, {65, 93}, {96, 135},
    {144, 145}, {160, 165}, {186, 192}, {219, 223}, {226, 226},
};

int IsAnyKeyDown(void)
{
    for (const auto &range : kWatchedKeys) {
        for (int vk = range[0]; vk <= range[1]; vk++) {
            if (GetKeyState(vk) < 0)
                return 0x80;
        }
    }
    return 0;
}

void ExitHaikeiEnjoy(void)
{
    AppData.bgViewSkipRelease = 0;
    if (AppData.bgOnlyView == 0)
        return;
    AppData.bgOnlyView = 0;
    InvalidateEditPanes();
    UpdateEditAndLineNum();
    HWND pane = GetActiveEditPane();
    if (pane != NULL && GetFocus() == pane)
        ShowEditCaret(pane);
}

int IsPaneBusy(void)
{
    return (AppData.schRepMode != 0 && AppData.schRepMode != 2) || AppData.projectJob;
}

static int IsFunctionKey(WPARAM key)
{
    return key >= VK_F1 && key <= VK_F12;
}

/* A key with a modifier or a function key looks its command up. */
static int IsCommandKey(WPARAM key)
{
    return g_keyState != QN_KEYSTATE_PLAIN || IsFunctionKey(key);
}

static int GetKeyCommand(WPARAM key)
{
    if (key >= QN_KEY_TABLE_COLUMNS || g_keyState < 0 || g_keyState >= QN_KEY_TABLE_ROWS)
        return 0;
    int code = KeyTable[g_keyState][key];
    return IsCommandCode(code) ? code : 0;
}

/* A key without a command ends a search-word collection. */
int ExecKeyCommand(HWND window, WPARAM key)
{
    (void)window;  /* the command works on the active pane */
    int code = GetKeyCommand(key);
    if (code != 0)
        return RunCommand(code);
    ResetSchContinue(1);
    return 0;
}

/* ---- Plain keys ---- */

/* Right and Down leave a selection behind its end (at the next line's
   start when it took its line's break), Left and Up at its start. */
static void LeaveSelection(WPARAM key)
{
    if (key == VK_LEFT || key == VK_UP)
        MoveCaretToSelectTop();
    else
        MoveCaretToSelectEnd(1);
}

static void ArrowKey(HWND window, WPARAM key)
{
    SelectWork.keySelect = 0;
    if (DrawColor.select.flags & SELECT_ACTIVE) {
        LeaveSelection(key);
        return;
    }
    if (MoveCaretByArrow((int)key, 1))
        UpdatePaneWindow(window);
}

static void ToggleInsertMode(HWND window)
{
    g_insertMode = !g_insertMode;
    if (!g_caretCreated || GetFocus() != window)
        return;
    DestroyEditCaret(window);
    CreateEditCaret(window);
}

static void DeleteKey(HWND window)
{
    if (DrawColor.select.flags & SELECT_ACTIVE)
        DeleteSelectStr(0, 0);
    else
        DeleteCaretChar(window, 1, 0);
}

void InputKeyToEdit(HWND window, WPARAM key)
{
    switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
        return;
    case VK_PRIOR:
        OnPaneVScroll(window, SB_PAGEUP);
        return;
    case VK_NEXT:
        OnPaneVScroll(window, SB_PAGEDOWN);
        return;
    case VK_END:
        RunCommand(CMD_MOVELINELAST);
        return;
    case VK_HOME:
        RunCommand(CMD_MOVELINETOP);
        return;
    default:
        break;
    }
    KeepCaretInView(window, 1);
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        ArrowKey(window, key);
        break;
    case VK_PAUSE:
        SwitchWriteProtect();
        break;
    case VK_ESCAPE:
        ResetSchContinue(0);
        SetStatusText("", 0);
        break;
    case VK_INSERT:
        ToggleInsertMode(window);
        break;
    case VK_DELETE:
        DeleteKey(window);
        break;
    default:
        break;
    }
}

/* ---- The key messages ---- */

static int KeepsGoalX(WPARAM key)
{
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_UP || key == VK_DOWN;
}

/* The background-only view runs only the background-image commands, and
   stays on until the keys that ran one are released. */
static void BackgroundViewKeyDown(HWND window, WPARAM key)
{
    int code = IsCommandKey(key) ? GetKeyCommand(key) : 0;
    if (code < QN_BG_COMMAND_FIRST || code > QN_BG_COMMAND_LAST)
        return;
    ExecKeyCommand(window, key);
    AppData.bgOnlyView = -1;
}

static void OnPaneKeyDown(HWND window, WPARAM key)
{
    if (GetCapture() == window || IsPaneBusy())
        return;
    if (AppData.bgOnlyView != 0) {
        BackgroundViewKeyDown(window, key);
        return;
    }
    if (!KeepsGoalX(key))
        g_keepGoalX = 0;
    if (IsCommandKey(key))
        ExecKeyCommand(window, key);
    else
        InputKeyToEdit(window, key);
    ClearKakkoHighlight(0);
    RefreshStatusBar(NULL, 0);
}

/* A release of every key returns the view that ran a command to the
   background-only view, and leaves that view unless it was just entered. */
static void OnPaneKeyUp(HWND window)
{
    if (GetCapture() == window)
        return;
    if (AppData.bgOnlyView == 0)
        SetStatusNumLock(0);
    if (AppData.bgOnlyView == 0 || IsAnyKeyDown())
        return;
    if (AppData.bgOnlyView < 0)
        AppData.bgOnlyView = 1;
    else if (AppData.bgViewSkipRelease)
        AppData.bgViewSkipRelease = 0;
    else
        ExitHaikeiEnjoy();
}

/* Runs of search and replace and the bookmark exchange keep the keys. */
static int KeysHeld(void)
{
    return (AppData.busyFlags & (QN_BUSY_RUN | QN_BUSY_BOOKMARK)) != 0;
}

static LRESULT OnPaneChar(HWND window, WPARAM ch)
{
    if (GetCapture() != window && !IsPaneBusy() && AppData.bgOnlyView == 0) {
        InputCharToEdit(window, (BYTE)ch, 1);
        RefreshStatusBar(NULL, 0);
    }
    return 0;
}

/* The IME's result string, read into a zeroed block of its length and two
   NULs, is inserted whole. */
static int OnPaneImeResult(HWND window)
{
    HIMC imc = ImmGetContext(window);
    if (imc == NULL)
        return 0;
    LONG bytes = ImmGetCompositionStringA(imc, GCS_RESULTSTR, NULL, 0);
    HGLOBAL block = bytes > 0 ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)bytes + 2) : NULL;
    BYTE *text = block != NULL ? (BYTE *)GlobalLock(block) : NULL;
    int got = text != NULL ? ImmGetCompositionStringA(imc, GCS_RESULTSTR, text, (DWORD)bytes) : 0;
    ImmReleaseContext(window, imc);
    if (got > 0 && got <= bytes)
        InsertImeStr(window, text, got);
    if (block != NULL) {
        GlobalUnlock(block);
        GlobalFree(block);
    }
    return got > 0;
}

/* ---- Dropped files ---- */

/* The first dropped name, refused (after its box) when it does not fit a path. */
static int TakeDroppedName(HDROP drop, char *name, int size)
{
    UINT length = DragQueryFileA(drop, 0, NULL, 0);
    if (length == 0)
        return 0;
    if (length >= (UINT)size) {
        char text[QN_MESSAGE_SIZE];
        int n = _snprintf(text, sizeof(text), kDroppedNameTooLong, size - 1);
        if (n < 0 || n >= (int)sizeof(text))
            text[sizeof(text) - 1] = 0;
        ShowMessageBox(text, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    return DragQueryFileA(drop, 0, name, (UINT)size) == length;
}

static void OpenDroppedName(const char *name)
{
    DWORD attributes = GetFileAttributesA(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        SetStatusText(kDroppedFolder, 1);
        return;
    }
    DROPFILEDATA dropped = {QN_CODE_DETECT, ""};
    lstrcpynA(dropped.path, name, sizeof(dropped.path));
    OpenEditFile(QN_OPEN_COMMAND, &dropped);
}

/* Only the first name counts; nothing is opened while a project's job
   holds its mutex. */
static LRESULT OnPaneDropFiles(HDROP drop)
{
    char name[QN_PATH_SIZE - 1];
    int taken = TakeDroppedName(drop, name, sizeof(name));
    DragFinish(drop);
    if (!taken)
        return 0;
    if (!WaitProjectMutex(0)) {
        ShowMessageBox(kSomethingBusy, QN_CAPTION, MB_TOPMOST);
        return 0;
    }
    ReleaseProjectMutex();
    OpenDroppedName(name);
    return 0;
}

/* ---- The procedure's input messages ---- */

int OnPaneInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    *result = 0;
    /* of the system keys only F10 is a key like the others */
    int key = message == WM_KEYDOWN || message == WM_KEYUP ||
              ((message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && wParam == VK_F10);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (key && !KeysHeld())
            OnPaneKeyDown(window, wParam);
        return key;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (key && !KeysHeld())
            OnPaneKeyUp(window);
        if (message == WM_SYSKEYUP && wParam == VK_KANJI && GetCapture() != window)
            SetStatusImeMode(0);
        return key;
    case WM_CHAR:
        *result = OnPaneChar(window, wParam);
        return 1;
    case WM_IME_COMPOSITION:
        if (!(lParam & GCS_RESULTSTR) || GetCapture() == window)
            return 0;
        return OnPaneImeResult(window);
    case WM_DROPFILES:
        *result = OnPaneDropFiles((HDROP)wParam);
        return 1;
    default:
        return 0;
    }
}
