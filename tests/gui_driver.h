/* Driving the real editor from a test: start it in a program folder, wait
   for its frame, find its windows, read and answer its message boxes, send
   it messages, close it and wait for its end. */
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
/* The editor's frame (class "Quillnote") once it is shown, waited for up to
   timeoutMs; NULL when none came. */
HWND WaitEditorFrame(DWORD pid, DWORD timeoutMs);
/* A window anywhere below parent with the class and window name (NULL any);
   NULL when there is none. */
HWND FindChildWindow(HWND parent, const char *className, const char *name);
/* A window's title (a message box's caption) into text (size bytes); 1/0. */
int ReadWindowTitle(HWND window, char *text, int size);
/* The icon a message box shows, as its MB_ICON... style (MB_ICONERROR,
   MB_ICONWARNING, MB_ICONQUESTION, MB_ICONINFORMATION); 0 when it shows
   none or none of them could be recognised on the screen. */
UINT ReadMessageBoxIcon(HWND box);
/* Sends a message to a window of the editor and waits up to 5 s for the
   answer; 1 with the result, 0 when the editor did not answer. */
int SendEditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
/* Asks the editor to close through its frame and waits for its end, as
   WaitEditorExit does. */
int CloseEditor(HWND frame, PROCESS_INFORMATION *pi, DWORD timeoutMs, DWORD *exitCode);
/* The text of one pane of a status bar in another process (read through
   memory of that process) into text (size bytes), with the padding of
   full-width blanks the editor adds taken off; 1, 0 when it cannot be read
   or does not fit. The tip text of a pane likewise. */
int ReadStatusBarText(HWND bar, int pane, char *text, int size);
int ReadStatusBarTip(HWND bar, int pane, char *text, int size);
/* The editor's status bar, a child of its frame; NULL when there is none. */
HWND FindStatusBar(HWND frame);
/* The question the editor's close asks about a modified document. */
#define QN_CLOSE_QUESTION "ファイルが編集されています。\n保存しますか？"
/* Asks the editor to close, waits for the save question of its modified
   document and presses button (IDYES, IDNO, IDCANCEL): 1 when the question
   came and was answered, 0 when another box or none came. */
int AnswerCloseQuestion(HWND frame, DWORD pid, int button, DWORD timeoutMs);
/* The rectangle of a child window in its parent's client coordinates. */
RECT ChildRectInParent(HWND child);

/* The warning of an editor whose information window cannot be started or
   reached. */
#define QN_INFOWIN_WARNING \
    "情報ウィンドウのオープンに失敗しました。\n情報ウィンドウを利用する機能を利用することができません。"
/* The notes of a first editor whose folder has no definition files. */
extern const char *const kDefinitionWarnings[];
/* The next message box of process pid, waited for up to timeoutMs; boxes
   whose text is in answered (a NULL-ended list) are answered with OK on the
   way. NULL when no other box came. */
HWND WaitMessageBox(DWORD pid, const char *const *answered, DWORD timeoutMs);
/* The frame once it is shown with no box open, answering the definition
   notes meanwhile; NULL on time-out or when another box came. */
HWND WaitEditorFramePastNotes(DWORD pid, DWORD timeoutMs);
/* Answers the definition notes, then waits for a box whose text is text
   and presses its OK: 1, or 0 when another box or none came (that box is
   left as it is). */
int AnswerMessageBox(DWORD pid, const char *text, DWORD timeoutMs);
/* 1 once window is gone, 0 when it still exists after timeoutMs. */
int WaitWindowGone(HWND window, DWORD timeoutMs);
/* Starts the editor in a folder without the information window, answers
   the notes and the warning about it and waits for the frame; NULL when
   either did not come in time, and the editor is then ended. */
HWND StartEditorWithoutInfoWindow(const char *folder, const char *args, PROCESS_INFORMATION *pi, DWORD timeoutMs);

#endif
