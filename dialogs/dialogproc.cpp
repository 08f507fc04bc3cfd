/* The dialog procedures and their openers: one procedure per template, a
   switchboard that hands each message to its handler and stores the
   handler's answer as the message result. No file, registry or message-box
   work happens in a case. */
#include <windows.h>
#include "dialogs.h"
#include "dlghandlers.h"

char g_kv1ChosenFolder[QN_PATH_SIZE - 1];

/* Centred over its owner; start-up opens it before the frame exists,
   without one, and it then stands in the middle of the work area. */
static INT_PTR CALLBACK SelectKv1FolderDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitSelectKv1FolderDlg(dialog, (const char *)lParam);
        CenterDialog(dialog, GetParent(dialog));
        return SetDialogResult(dialog, TRUE);
    case WM_COMMAND:
        return SetDialogResult(dialog, OnSelectKv1FolderCommand(dialog, LOWORD(wParam)));
    }
    return FALSE;
}

int OpenSelectKv1FolderDialog(const char *presetFolder)
{
    g_kv1ChosenFolder[0] = 0;
    return (int)DialogBoxParamA(GetQnresModule(), "SELECTKV1FOLDER", NULL, SelectKv1FolderDlgProc,
                                (LPARAM)presetFolder);
}
