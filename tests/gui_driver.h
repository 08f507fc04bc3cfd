/* Driving the real editor from a test: start it in a program folder, find
   its windows, read and answer its message boxes, wait for its end. */
#ifndef QN_GUI_DRIVER_H
#define QN_GUI_DRIVER_H

#include <windows.h>

/* Copies the shipped program folder into a fresh folder under the temp
   folder (without the files named in skip, a NULL-ended list); the new
   folder, with its trailing backslash, goes to out (size bytes). */
int MakeProgramFolderCopy(const char *const *skip, char *out, int size);
/* Removes such a copy with everything in it. */
int RemoveFolderTree(const char *folder);
/* Starts folder\Quillnote_0171.exe with args (may be ""); 1/0. */
int StartEditor(const char *folder, const char *args, PROCESS_INFORMATION *pi);
/* A top-level window of process pid with the class (NULL any) and title
   (NULL any), waited for up to timeoutMs; NULL when none came. */
HWND WaitProcessWindow(DWORD pid, const char *className, const char *title, DWORD timeoutMs);
/* The text of a message box (its static text) into text (size bytes). */
int ReadMessageBoxText(HWND box, char *text, int size);
/* Presses a button of a dialog or message box by its identifier. */
int PressDialogButton(HWND dialog, int id);
/* Waits for the process to end and gives its exit code; 0 on time-out (the
   process is then killed). Closes both handles either way. */
int WaitEditorExit(PROCESS_INFORMATION *pi, DWORD timeoutMs, DWORD *exitCode);

#endif
