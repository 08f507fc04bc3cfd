/* The handlers the dialog procedures call, private to the dialogs: each
   returns 1 when it handled its message, 0 to leave it to the system. */
#ifndef QN_DLGHANDLERS_H
#define QN_DLGHANDLERS_H

#include <windows.h>

/* "SELECTKV1FOLDER" */
int InitSelectKv1FolderDlg(HWND dialog, const char *presetFolder);
int OnSelectKv1FolderCommand(HWND dialog, int id);

#endif
