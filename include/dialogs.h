/* The dialogs subsystem as the others see it. */
#ifndef DIALOGS_H
#define DIALOGS_H

#include <windows.h>
#include "qn_limits.h"
#include "qn_records.h"

/* The dialog template library, loaded from g_qnresPath on first use; NULL
   when it cannot be loaded (the next call tries again). */
HMODULE GetQnresModule(void);
/* Frees the library once, if it was loaded. */
void FreeQnresModule(void);

/* ---- Conventions every dialog follows ----
   A dialog procedure calls its initialisation handler on WM_INITDIALOG and
   then centres itself over the window its opener names; WM_COMMAND goes to
   its command handler (IDOK, IDCANCEL, IDHELP = 9 opens its help topic).
   Each case ends with SetDialogResult, which stores the value as the
   dialog's message result and returns it. */
INT_PTR SetDialogResult(HWND dialog, INT_PTR result);

/* Where a dialog of the size of the dialog rectangle goes when centred over
   reference (integer halves), moved back inside work when it would pass its
   right or bottom edge and then raised to at least its left and top. */
void ComputeCenteredPos(const RECT *dialog, const RECT *reference, const RECT *work, POINT *pos);
/* Moves dialog, keeping its size and Z order, centred over reference (NULL:
   the work area) and clamped to the work area. 1, or 0 when a rectangle
   could not be read or the move failed. */
int CenterDialog(HWND dialog, HWND reference);

/* ---- Help topics of "Quillnote.chm" ----
   String-table entries of the program: "Quillnote.chm::/4.エディタ", the
   dialog's topic and ".htm>wintype01". */
#define IDS_HELP_SELECTKV1FOLDER 629

/* HtmlHelpA of the HTML help control, loaded on first use (the registered
   "hhctrl.ocx" server, else "hhctrl.ocx" by name); NULL while it is missing,
   and the next call tries again. */
typedef HWND (WINAPI *HTMLHELPPROC)(HWND owner, LPCSTR path, UINT command, DWORD_PTR data);
HTMLHELPPROC GetHtmlHelpProc(void);
/* The program folder followed by string topicId of module strings into path
   (size bytes). 1, or 0 with path empty when the entry is missing or the
   path does not fit. */
int MakeHelpTopicPath(HMODULE strings, UINT topicId, char *path, int size);
/* Shows topic topicId of the program's string table, owned by owner. 1 when
   the viewer was asked; 0, and nothing happens, without the control or the
   topic. */
int ShowHelpTopic(HWND owner, UINT topicId);

/* ---- Folders ---- */
/* The system's folder browser (file-system folders only, with its edit box)
   titled title, preselecting the folder in path; the selected folder's full
   path is kept in the browser's edit, and a typed name that is no folder is
   refused there. path holds size bytes. Returns 1 with the chosen path in
   path; 0, path unchanged, when nothing was chosen or it does not fit. */
int ChooseFolder(HWND owner, char *path, int size, const char *title);
/* Creates the folder path with every missing folder above it, from the
   deepest one that can be made downwards. Returns 1 when the whole path was
   created; 0 when no level could be created, a deeper one failed, the path
   does not fit a path buffer, or the whole path already existed (call it
   for a missing folder only). */
int CreateFolderPath(const char *path);

/* ---- "SELECTKV1FOLDER": the folder of the settings file ---- */
/* The chosen folder as a full path (with or without a trailing backslash),
   left here for the opener's caller; empty unless the dialog ended with 1. */
extern char g_kv1ChosenFolder[QN_PATH_SIZE - 1];
/* Opens the dialog without owner, its edit preset with presetFolder (NULL
   or "" for none; the folder of the registered settings file). Returns 1
   when an existing or newly created folder was chosen, 0 when cancelled,
   -1 when the template could not be found. */
int OpenSelectKv1FolderDialog(const char *presetFolder);

/* ---- "NSAVEFILE": the save-as dialog ---- */
#define IDS_HELP_NSAVEFILE 625

/* The system's save dialog with the code and newline controls of
   "NSAVEFILE", owned by owner, titled "名前を付けて保存"; it asks nothing
   about overwriting. The name starts as the document's path when that file
   exists, else empty. option (not NULL) presets the code and receives the
   choice when the dialog closes; projectAllowed offers the project box.
   Returns 1 with the chosen path in TMPFILE.fullPath and TMPFILE.filePath,
   0 when cancelled (TMPFILE.fullPath may then be emptied; the caller puts
   its path back). */
int GetSaveEditFileName(HWND owner, int projectAllowed, SAVEOPTION *option);
UINT_PTR CALLBACK SaveFileHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);

/* ---- The file dialogs' shared parts (filedlg.cpp) ---- */
#define IDS_HELP_RDFILE  622
#define IDS_HELP_INSFILE 623

/* What the open and insert dialogs choose besides the path. */
typedef struct FILEDLGCHOICE {
    int projectFlag;   /* open: 1 the file is opened alone, 0 it is registered with the project */
    int charCode;      /* CHARCODE to read, QN_CODE_DETECT to detect */
} FILEDLGCHOICE;

/* The file-type list and each type's default extension into TMPFILE; both
   type indexes start at 1. */
void SetFileDialogFilter(void);
/* A 1-based type index, 1 for one outside the list. */
int GetFileFilterIndex(WORD index);
/* The default extension of a type index, NULL for none. */
const char *GetFileFilterDefExt(int index);
/* The initial folder of a file dialog into buf (QN_PATH_SIZE bytes) or
   NULL to let the platform choose. Save-as (forOpen 0) starts in the
   edited file's folder when the file exists and keeps its path as the
   name; otherwise, and for open unless TMPFILE.fullPath names a folder,
   TMPFILE.fullPath is emptied and the common settings choose: the edited
   file's folder, the project's folder or the fixed folder. The main mutex
   is taken only when not held. */
char *GetFileDialogFolder(char *buf, int forOpen);

/* ---- "RDFILE" and "INSFILE": choosing a file to read ---- */
/* The open dialog, owned by the frame, titled "ファイルを開く": the chosen
   path in TMPFILE.fullPath, the type index in TMPFILE.openFilterIndex,
   the code in choice and MEMDATA.openCharCode, the read-only box in
   *readOnly. choice presets the code and the project box. 1, 0 when
   cancelled (TMPFILE.fullPath may then be emptied; the caller puts its
   path back). */
int GetOpenEditFileName(FILEDLGCHOICE *choice, int *readOnly);
UINT_PTR CALLBACK OpenFileHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
/* The insert dialog, titled "ファイル挿入", without the read-only box: the
   path into path (size bytes, starting empty), the code into choice. 1,
   0 when cancelled. */
int GetInsertFileName(char *path, int size, FILEDLGCHOICE *choice);
UINT_PTR CALLBACK InsertFileHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);

#endif
