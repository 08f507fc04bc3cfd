/* The process's one message loop: the modeless dialogs and the help viewer
   see every message first, and every key message gets the modifier state
   that picks its row of the key table. There is no accelerator table: keys
   reach commands only through the panes' key dispatch. Writes g_keyState;
   never runs a command itself. */
#include "shell.h"

int g_keyState = QN_KEYSTATE_PLAIN;

/* The keys that may carry a Shift assignment: with Shift and any other key
   the key types its character. */
static int IsShiftAssignableKey(WPARAM vk)
{
    static const BYTE kKeys[] = {VK_TAB,  VK_RETURN, VK_PRIOR,  VK_NEXT,   VK_END, VK_HOME, VK_LEFT, VK_UP,
                                 VK_RIGHT, VK_DOWN,  VK_INSERT, VK_DELETE, VK_F9,  VK_F10,  VK_F11,  VK_F12};
    for (BYTE key : kKeys) {
        if (vk == key)
            return 1;
    }
    return 0;
}

static int IsKeyDown(int vk)
{
    return GetKeyState(vk) < 0;
}

/* The row that Ctrl and Shift select for the key; QN_KEYSTATE_PLAIN when
   none applies. */
static int ChooseKeyRow(WPARAM vk)
{
    int ctrl = IsKeyDown(VK_CONTROL);
    int shift = IsKeyDown(VK_SHIFT);
    if (ctrl && shift)
        return QN_KEYSTATE_CTRL_SHIFT;
    if (shift)
        return IsShiftAssignableKey(vk) ? QN_KEYSTATE_SHIFT : QN_KEYSTATE_PLAIN;
    if (ctrl)
        return QN_KEYSTATE_CTRL;
    return QN_KEYSTATE_PLAIN;
}

/* The windows whose keys go through the key table: the edit panes (the
   rebar's font boxes join them with the rebar). */
static int IsKeyTableWindow(HWND window)
{
    return window != NULL && (window == AppData.hwndEdit1 || window == AppData.hwndEdit2);
}

int PrepareKeyMessage(const MSG *msg)
{
    int translate = 1;
    g_keyState = QN_KEYSTATE_PLAIN;
    int isSysKey = msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP;
    int isKey = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    if (isSysKey && IsKeyDown(VK_F10)) {
        /* F10 arrives as a system key; Ctrl+F10 and Shift+F10 still reach
           the pane's key dispatch with their row. */
        g_keyState = ChooseKeyRow(msg->wParam);
    } else if (isKey && !IsKeyDown(VK_MENU) && IsKeyTableWindow(msg->hwnd)) {
        g_keyState = ChooseKeyRow(msg->wParam);
        /* With the IME open a key is kept from translation only while
           nothing is composed and its row assigns it a command; no key has
           a command before the key table is read. */
        if (g_keyState != QN_KEYSTATE_PLAIN && !AppData.imeOpen)
            translate = 0;
    }
    return translate && AppData.busyFlags == 0;
}

/* 1 when one of the five modeless dialogs took the message. */
static int OfferToModelessDialogs(MSG *msg)
{
    HWND dialogs[] = {AppData.hwndSchDlg, AppData.hwndRepDlg, AppData.hwndMarkJumpDlg, AppData.hwndSetAreaSelDlg,
                      AppData.hwndEditAreaSelDlg};
    for (HWND dialog : dialogs) {
        if (dialog != NULL && IsWindow(dialog) && IsDialogMessageA(dialog, msg))
            return 1;
    }
    return 0;
}

int RunMessageLoop(void)
{
    MSG msg = {};
    int got;
    while ((got = GetMessageA(&msg, NULL, 0, 0)) > 0) {
        if (OfferToModelessDialogs(&msg) || PreTranslateHelpMessage(&msg))
            continue;
        if (PrepareKeyMessage(&msg))
            TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return got == 0 ? (int)msg.wParam : 0;
}
