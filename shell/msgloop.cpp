/* The process's one message loop: the modeless dialogs and the help viewer
   see every message first, and every key message gets the modifier state
   that picks its row of the key table. There is no accelerator table: keys
   reach commands only through the panes' key dispatch. Writes g_keyState;
   never runs a command itself. */
#include "shell.h"
#include "settings.h"
#include <imm.h>

int g_keyState = QN_KEYSTATE_PLAIN;

/* The keys that may carry a Shift assignment carry their flag in the
   character flag table: with Shift and any other key the key types its
   character. */
static int IsShiftAssignableKey(WPARAM vk)
{
    return vk < QN_KEY_TABLE_COLUMNS && (CharFlagTable[vk] & QN_CF_SHIFT_KEY) != 0;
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

static int IsComposing(HWND window)
{
    HIMC imc = ImmGetContext(window);
    if (imc == NULL)
        return 0;
    LONG bytes = ImmGetCompositionStringA(imc, GCS_COMPSTR, NULL, 0);
    ImmReleaseContext(window, imc);
    return bytes > 0;
}

/* A key with a row types its character only with the IME open and
   either something being composed or no command assigned to it. */
static int MayTypeWithRow(const MSG *msg, int row)
{
    if (!AppData.imeOpen)
        return 0;
    if (IsComposing(msg->hwnd))
        return 1;
    return msg->wParam >= QN_KEY_TABLE_COLUMNS || KeyTable[row][msg->wParam] == 0;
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
        if (g_keyState != QN_KEYSTATE_PLAIN)
            translate = MayTypeWithRow(msg, g_keyState);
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
