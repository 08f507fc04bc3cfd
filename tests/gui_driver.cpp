/* The GUI test driver: everything a test needs to run the real editor as a
   second process under Wine and look at what it shows. */
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "gui_driver.h"
#include "support.h"
#include <commctrl.h>

// Runs the editor as a separate process from a scratch copy of the program folder and works it
// from outside through window messages. A run goes from MakeProgramFolderCopy to StartEditor, then
// to a wait for a frame or message box found by process id, and ends in WaitEditorExit, which
// closes the process handles. Waits poll until a timeout in milliseconds, and titles and status
// bar texts are read with a send that gives up on a hung window. Lists of names or texts end with
// NULL, and a NULL list counts as empty.
static int IsSkipped(const char *name, const char *const *skip)
{
    for (; skip && *skip; skip++)
        if (lstrcmpiA(name, *skip) == 0)
            return 1;
    return 0;
}

// Copies the files directly in the program folder, without subfolders. A file that can't be copied
// makes the result 0, but the others are still tried. The path in out ends with a backslash, as
// StartEditor and RemoveFolderTree need.
int MakeProgramFolderCopy(const char *const *skip, char *out, int size)
{
    char temp[MAX_PATH];
    if (!GetTempPathA(sizeof(temp), temp))
        return 0;
    static int copies;
    int n = _snprintf(out, (size_t)size, "%sqn_prog_%lu_%d\\", temp, GetCurrentProcessId(), ++copies);
    // _snprintf returns a negative value when the text doesn't fit and exactly size when no room
    // is left for the final zero; both are refused.
    if (n < 0 || n >= size)
        return 0;
    /* Process ids come round again: a copy left by a test that died goes. */
    if (!CreateDirectoryA(out, NULL) && !(RemoveFolderTree(out) && CreateDirectoryA(out, NULL)))
        return 0;
    char pattern[MAX_PATH];
    _snprintf(pattern, sizeof(pattern), "%s*", ProgramFolder());
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int ok = 1;
    do {
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsSkipped(fd.cFileName, skip))
            continue;
        char from[MAX_PATH], to[MAX_PATH];
        _snprintf(from, sizeof(from), "%s%s", ProgramFolder(), fd.cFileName);
        _snprintf(to, sizeof(to), "%s%s", out, fd.cFileName);
        if (!CopyFileA(from, to, FALSE))
            ok = 0;
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return ok;
}

// folder must end with a backslash. Contents go first because RemoveDirectoryA takes only an empty
// folder, so one file that can't be deleted makes the result 0, as does a missing folder.
int RemoveFolderTree(const char *folder)
{
    char pattern[MAX_PATH];
    _snprintf(pattern, sizeof(pattern), "%s*", folder);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // Without this test the recursion would enter the folder itself and its parent.
            if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0)
                continue;
            char path[MAX_PATH];
            _snprintf(path, sizeof(path), "%s%s", folder, fd.cFileName);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Gives the subfolder the trailing backslash that the recursive call expects.
                strncat(path, "\\", sizeof(path) - strlen(path) - 1);
                RemoveFolderTree(path);
            } else {
                DeleteFileA(path);
            }
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    return RemoveDirectoryA(folder) ? 1 : 0;
}

int StartEditor(const char *folder, const char *args, PROCESS_INFORMATION *pi)
{
    char cmd[2048];
    // The program path is quoted because the folder may contain spaces; args is passed as given,
    // so its own quoting is up to the caller.
    int n = _snprintf(cmd, sizeof(cmd), "\"%sQuillnote_0171.exe\"%s%s", folder, *args ? " " : "", args);
    if (n < 0 || n >= (int)sizeof(cmd))
        return 0;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    // The folder is also the new process's current directory. On success the caller owns the two
    // handles in pi until WaitEditorExit closes them.
    return CreateProcessA(NULL, cmd, NULL, NULL, FALSE, 0, NULL, folder, &si, pi) ? 1 : 0;
}

// What MatchWindow looks for: a NULL className or title matches any window, and found stays NULL
// until one fits.
typedef struct WINDOWQUERY {
    DWORD pid;
    const char *className;
    const char *title;
    HWND found;
    int mustBeVisible;
} WINDOWQUERY;

// Returning TRUE goes on to the next window, FALSE ends the enumeration at the first match.
static BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lp)
{
    WINDOWQUERY *q = (WINDOWQUERY *)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != q->pid || (q->mustBeVisible && !IsWindowVisible(hwnd)))
        return TRUE;
    char buf[256];
    if (q->className && (!GetClassNameA(hwnd, buf, sizeof(buf)) || strcmp(buf, q->className) != 0))
        return TRUE;
    // For a window of another process GetWindowTextA reads the stored caption without sending a
    // message, so a hung window can't block here.
    if (q->title && (GetWindowTextA(hwnd, buf, sizeof(buf)) < 0 || strcmp(buf, q->title) != 0))
        return TRUE;
    q->found = hwnd;
    return FALSE;
}

static HWND WaitWindow(WINDOWQUERY q, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        EnumWindows(MatchWindow, (LPARAM)&q);
        // Tested after a look, so a timeout of 0 still looks once. The unsigned subtraction stays
        // right when the tick count wraps to 0.
        if (q.found || GetTickCount() - start >= timeoutMs)
            return q.found;
        Sleep(50);
    }
}

HWND WaitProcessWindow(DWORD pid, const char *className, const char *title, DWORD timeoutMs)
{
    return WaitWindow({pid, className, title, NULL, 0}, timeoutMs);
}

HWND WaitEditorFrame(DWORD pid, DWORD timeoutMs)
{
    // The 1 asks for a visible window, so a frame that exists but hasn't been shown yet isn't
    // returned.
    return WaitWindow({pid, "Quillnote", NULL, NULL, 1}, timeoutMs);
}

// Windows carries the buffer of WM_GETTEXT between processes, so a local one will do, and unlike
// GetWindowTextA it gets the text of another process's controls.
int ReadWindowTitle(HWND window, char *text, int size)
{
    DWORD_PTR got = 0;
    text[0] = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, (WPARAM)size, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &got))
        return 0;
    text[size - 1] = 0;
    return 1;
}

typedef struct CHILDQUERY {
    const char *className;
    const char *name;
    HWND found;
} CHILDQUERY;

// Class names are compared without regard to case here, while MatchWindow wants them exact.
static BOOL CALLBACK MatchChild(HWND hwnd, LPARAM lp)
{
    CHILDQUERY *q = (CHILDQUERY *)lp;
    char buf[256];
    if (q->className && (!GetClassNameA(hwnd, buf, sizeof(buf)) || lstrcmpiA(buf, q->className) != 0))
        return TRUE;
    if (q->name && (!ReadWindowTitle(hwnd, buf, sizeof(buf)) || strcmp(buf, q->name) != 0))
        return TRUE;
    q->found = hwnd;
    return FALSE;
}

// EnumChildWindows also visits children of children, so the match may lie at any depth; NULL when
// there is none.
HWND FindChildWindow(HWND parent, const char *className, const char *name)
{
    CHILDQUERY q = {className, name, NULL};
    EnumChildWindows(parent, MatchChild, (LPARAM)&q);
    return q.found;
}

/* ---- Status bar texts of another process ---- */

#define QN_REMOTE_TEXT_SIZE 4096

/* Sends message to bar with a buffer in bar's process as lParam (wParam as
   given) and copies the buffer back; 1/0. */
static int SendForRemoteText(HWND bar, UINT message, WPARAM wParam, char *text, int size)
{
    // Status bar messages lie above WM_USER, where Windows doesn't carry buffers between
    // processes. The pointer in lParam must therefore be valid in the bar's own process, which is
    // why memory is allocated there.
    DWORD pid = 0;
    GetWindowThreadProcessId(bar, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process == NULL)
        return 0;
    int ok = 0;
    void *remote = VirtualAllocEx(process, NULL, QN_REMOTE_TEXT_SIZE, MEM_COMMIT, PAGE_READWRITE);
    // Written over the remote buffer first, so that a message that stores nothing yields an empty
    // text.
    static const char zero[QN_REMOTE_TEXT_SIZE] = {0};
    DWORD_PTR got = 0;
    SIZE_T moved = 0;
    char local[QN_REMOTE_TEXT_SIZE];
    if (remote != NULL && WriteProcessMemory(process, remote, zero, sizeof(zero), &moved) &&
        SendMessageTimeoutA(bar, message, wParam, (LPARAM)remote, SMTO_ABORTIFHUNG, 5000, &got) &&
        ReadProcessMemory(process, remote, local, sizeof(local), &moved)) {
        local[sizeof(local) - 1] = 0;
        // A text that doesn't fit with its final zero is a failure and leaves the caller's buffer
        // as it was: 10 characters need a size of 11.
        ok = (int)strlen(local) < size;
        if (ok)
            strcpy(text, local);
    }
    if (remote != NULL)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return ok;
}

/* The editor pads a pane's text with full-width blanks. */
static void TrimWideBlanks(char *text)
{
    size_t n = strlen(text);
    // Goes back a two-byte blank at a time: "A" followed by 81 40 81 40 shrinks from 5 bytes to 3,
    // then to 1. Blanks before other text stay.
    while (n >= 2 && (BYTE)text[n - 2] == 0x81 && (BYTE)text[n - 1] == 0x40)
        n -= 2;
    text[n] = 0;
}

// SB_GETTEXTA takes no buffer size, so the length is asked first and a text that would overrun the
// remote buffer is refused. The length is in the low word; the high word holds the drawing style.
int ReadStatusBarText(HWND bar, int pane, char *text, int size)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(bar, SB_GETTEXTLENGTHA, (WPARAM)pane, 0, SMTO_ABORTIFHUNG, 5000, &length) ||
        LOWORD(length) >= QN_REMOTE_TEXT_SIZE || !SendForRemoteText(bar, SB_GETTEXTA, (WPARAM)pane, text, size))
        return 0;
    TrimWideBlanks(text);
    return 1;
}

int ReadStatusBarTip(HWND bar, int pane, char *text, int size)
{
    // The tip message takes the buffer size in the high word of wParam, so no length has to be
    // asked beforehand.
    return SendForRemoteText(bar, SB_GETTIPTEXTA, MAKEWPARAM(pane, QN_REMOTE_TEXT_SIZE), text, size);
}

HWND FindStatusBar(HWND frame)
{
    // Looks at direct children of the frame only, unlike FindChildWindow.
    return FindWindowExA(frame, NULL, "msctls_statusbar32", NULL);
}

RECT ChildRectInParent(HWND child)
{
    RECT r = {};
    GetWindowRect(child, &r);
    // The rectangle is converted as two points, left-top and right-bottom, from screen coordinates
    // to those of the parent's client area.
    MapWindowPoints(NULL, GetParent(child), (POINT *)&r, 2);
    return r;
}

// Keeps delivery apart from the answer: the return value says whether the window replied within 5
// seconds, and result is written only then, as 0 may be a valid reply.
int SendEditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &got))
        return 0;
    *result = (LRESULT)got;
    return 1;
}

int CloseEditor(HWND frame, PROCESS_INFORMATION *pi, DWORD timeoutMs, DWORD *exitCode)
{
    // Posted, not sent, because the editor may open a question box while handling it and a sent
    // message would wait for that box.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    return WaitEditorExit(pi, timeoutMs, exitCode);
}

/* ---- Recognising a message box's icon on the screen ---- */

/* A 32-bit top-down DIB section of w x h pixels and its bits. */
typedef struct PIXELS {
    HBITMAP bitmap;
    DWORD *bits;
    int w, h;
} PIXELS;

// The negative height puts the top row first. At 32 bits a row has no padding, so the pixel at x,
// y is bits[y * w + x] and w * h entries cover the picture. The caller deletes the bitmap.
static int MakePixels(HDC dc, int w, int h, PIXELS *p)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = NULL;
    p->bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    p->bits = (DWORD *)bits;
    p->w = w;
    p->h = h;
    return p->bitmap != NULL;
}

/* The icon drawn over a plain colour. */
static int DrawIconOver(HDC dc, HICON icon, COLORREF ground, PIXELS *p)
{
    // The caller sets w and h beforehand; MakePixels fills in the bitmap and its bits.
    if (!MakePixels(dc, p->w, p->h, p))
        return 0;
    HGDIOBJ old = SelectObject(dc, p->bitmap);
    HBRUSH brush = CreateSolidBrush(ground);
    RECT all = {0, 0, p->w, p->h};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DrawIconEx(dc, 0, 0, icon, 0, 0, 0, NULL, DI_NORMAL);
    // GDI may hold drawing back in a batch, so it is flushed before the bits are read directly.
    GdiFlush();
    // A bitmap still selected into a device context can't be deleted, so the old one goes back
    // first.
    SelectObject(dc, old);
    return 1;
}

// Adds the differences of the three colour bytes and ignores the top byte, giving 0 to 765. For
// 0x102030 and 0x112233 it is 3 + 2 + 1 = 6.
static int ChannelDistance(DWORD a, DWORD b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d += abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF));
    return d;
}

/* The mean distance between the screen and the icon over the pixels the
   icon covers fully (those that look the same over black and white);
   INT_MAX when it covers none. */
static int IconDistance(HDC dc, const PIXELS *screen, LPCSTR iconId)
{
    HICON icon = LoadIconA(NULL, iconId);
    PIXELS black = {NULL, NULL, screen->w, screen->h};
    // Copied while the bitmap is still NULL, so the clean-up below can tell which of the two
    // pictures was made.
    PIXELS white = black;
    int distance = INT_MAX;
    if (icon && DrawIconOver(dc, icon, RGB(0, 0, 0), &black) && DrawIconOver(dc, icon, RGB(255, 255, 255), &white)) {
        long long sum = 0;
        int count = 0;
        for (int i = 0; i < screen->w * screen->h; i++) {
            // A see-through or half-transparent pixel takes on some of the ground and so differs
            // between the two pictures. It is left out, because the colour behind the box's icon
            // isn't known.
            if (ChannelDistance(black.bits[i], white.bits[i]) != 0)
                continue;
            sum += ChannelDistance(black.bits[i], screen->bits[i]);
            count++;
        }
        if (count > 0)
            distance = (int)(sum / count);
    }
    if (black.bitmap)
        DeleteObject(black.bitmap);
    if (white.bitmap)
        DeleteObject(white.bitmap);
    return distance;
}

// Copies from the screen, not from the window, so whatever covers the control is captured too. The
// size is the system's icon size, which lets IconDistance compare pixel by pixel.
static int CaptureWindow(HDC dc, HWND window, PIXELS *p)
{
    RECT r;
    GetWindowRect(window, &r);
    if (!MakePixels(dc, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), p))
        return 0;
    HDC screen = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, p->bitmap);
    BitBlt(dc, 0, 0, p->w, p->h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    SelectObject(dc, old);
    ReleaseDC(NULL, screen);
    return 1;
}

static BOOL CALLBACK MatchIconControl(HWND hwnd, LPARAM lp)
{
    char cls[32];
    // The static control types are numbers within SS_TYPEMASK, not separate bits, so the masked
    // value is compared as a whole.
    if (!IsWindowVisible(hwnd) || !GetClassNameA(hwnd, cls, sizeof(cls)) || lstrcmpiA(cls, "Static") != 0 ||
        (GetWindowLongA(hwnd, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
        return TRUE;
    *(HWND *)lp = hwnd;
    return FALSE;
}

// Returns the MB_ICON style whose system icon looks most like the one shown, or 0 when the box has
// no visible icon control or no icon comes close enough.
UINT ReadMessageBoxIcon(HWND box)
{
    static const struct {
        LPCSTR id;
        UINT style;
    } kIcons[] = {
        {IDI_HAND, MB_ICONERROR},
        {IDI_EXCLAMATION, MB_ICONWARNING},
        {IDI_QUESTION, MB_ICONQUESTION},
        {IDI_ASTERISK, MB_ICONINFORMATION},
    };
    const int kCloseEnough = 48;  /* mean distance over R, G and B of a drawn icon */
    HWND control = NULL;
    EnumChildWindows(box, MatchIconControl, (LPARAM)&control);
    if (control == NULL)
        return 0;
    HDC dc = CreateCompatibleDC(NULL);
    UINT found = 0;
    /* Other programs' windows on the same screen may cover the box for a
       while: it is raised and drawn again before every look. */
    for (int attempt = 0; attempt < 60 && found == 0; attempt++, Sleep(50)) {
        SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        RedrawWindow(box, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PIXELS screen = {};
        if (!CaptureWindow(dc, control, &screen))
            break;
        // Starting at the limit means an icon must be under 48 to count at all. Distances of 70,
        // 30, 41 and 90 pick the second icon; if all were 48 or more, found would stay 0 and
        // another look would follow.
        int best = kCloseEnough;
        for (const auto &icon : kIcons) {
            int d = IconDistance(dc, &screen, icon.id);
            if (d < best) {
                best = d;
                found = icon.style;
            }
        }
        DeleteObject(screen.bitmap);
    }
    DeleteDC(dc);
    return found;
}

int ReadMessageBoxText(HWND box, char *text, int size)
{
    const int messageBoxTextId = 0xFFFF;
    // An empty text gives 0 just like a missing control, which ReadBoxTextSoon takes as a reason
    // to try again.
    return GetDlgItemTextA(box, messageBoxTextId, text, size) > 0 ? 1 : 0;
}

int PressDialogButton(HWND dialog, int id)
{
    // The result says only that the message was queued. Callers that need the box closed follow it
    // with WaitWindowGone.
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id)) ? 1 : 0;
}

// Returns 1 when the process ended by itself in time and 0 when it had to be terminated. Both
// handles are closed either way, so pi must not be used again.
int WaitEditorExit(PROCESS_INFORMATION *pi, DWORD timeoutMs, DWORD *exitCode)
{
    int ended = WaitForSingleObject(pi->hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(pi->hProcess, 99);
    GetExitCodeProcess(pi->hProcess, exitCode);
    CloseHandle(pi->hThread);
    CloseHandle(pi->hProcess);
    return ended;
}

// Compared byte for byte with a box's whole text, so the width of each punctuation mark counts.
const char *const kDefinitionWarnings[] = {
    "キー定義ファイルが見つかりません。デフォルト設定で起動します。",
    "キーワードファイルのオープンに失敗しました｡",
    NULL,
};

/* The text of a box that may still be being built. */
static int ReadBoxTextSoon(HWND box, char *text, int size)
{
    // Tries 20 times at 50 ms, about one second in all.
    for (int tries = 0; tries < 20; tries++) {
        if (ReadMessageBoxText(box, text, size))
            return 1;
        Sleep(50);
    }
    return 0;
}

static int IsListed(const char *text, const char *const *list)
{
    for (; list && *list; list++)
        if (strcmp(text, *list) == 0)
            return 1;
    return 0;
}

// Presses OK on boxes whose text is in answered and returns the first other box, still open. A box
// whose text can't be read is returned as well; NULL means that none came in time or an answered
// one didn't close.
HWND WaitMessageBox(DWORD pid, const char *const *answered, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD spent = GetTickCount() - start;
        // Only the time left is spent here: 3000 ms gone of 5000 leaves 2000. Once the time is
        // used up, 0 still allows one look.
        HWND box = WaitProcessWindow(pid, "#32770", NULL, spent < timeoutMs ? timeoutMs - spent : 0);
        char text[512] = "";
        if (box == NULL || !ReadBoxTextSoon(box, text, sizeof(text)) || !IsListed(text, answered))
            return box;
        PressDialogButton(box, IDOK);
        // Without this wait the next round could find the same box again and press its button
        // twice.
        if (!WaitWindowGone(box, timeoutMs))
            return NULL;
    }
}

/* Answers box when it is a definition note: 1, 0 for another box. */
static int AnswerNote(HWND box, DWORD timeoutMs)
{
    char text[512] = "";
    if (!ReadBoxTextSoon(box, text, sizeof(text)) || !IsListed(text, kDefinitionWarnings))
        return 0;
    PressDialogButton(box, IDOK);
    return WaitWindowGone(box, timeoutMs);
}

// Looks for frame and box in turn without waiting, since either may come first. The frame is
// returned only when no box is open, and a box that isn't a known note ends the wait at once with
// NULL.
HWND WaitEditorFramePastNotes(DWORD pid, DWORD timeoutMs)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(50)) {
        HWND frame = WaitEditorFrame(pid, 0);
        HWND box = WaitProcessWindow(pid, "#32770", NULL, 0);
        if (box == NULL && frame != NULL)
            return frame;
        if (box != NULL && !AnswerNote(box, timeoutMs))
            return NULL;
    }
    return NULL;
}

// Definition notes that come first are answered on the way. A box with any other text is left open
// and gives 0.
int AnswerMessageBox(DWORD pid, const char *text, DWORD timeoutMs)
{
    HWND box = WaitMessageBox(pid, kDefinitionWarnings, timeoutMs);
    char shown[512] = "";
    if (box == NULL || !ReadBoxTextSoon(box, shown, sizeof(shown)) || strcmp(shown, text) != 0)
        return 0;
    return PressDialogButton(box, IDOK) && WaitWindowGone(box, timeoutMs);
}

int AnswerCloseQuestion(HWND frame, DWORD pid, int button, DWORD timeoutMs)
{
    PostMessageA(frame, WM_CLOSE, 0, 0);
    // No list is passed, so the first box to appear must be the close question itself.
    HWND box = WaitMessageBox(pid, NULL, timeoutMs);
    char shown[512] = "";
    if (box == NULL || !ReadBoxTextSoon(box, shown, sizeof(shown)) || strcmp(shown, QN_CLOSE_QUESTION) != 0)
        return 0;
    return PressDialogButton(box, button) && WaitWindowGone(box, timeoutMs);
}

// A window already gone gives 1 even with a timeout of 0.
int WaitWindowGone(HWND window, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (IsWindow(window)) {
        if (GetTickCount() - start >= timeoutMs)
            return 0;
        Sleep(20);
    }
    return 1;
}

// Expects the warning box and gives up if it doesn't appear with exactly that text. The timeout
// applies to each wait separately, so the whole call may take longer.
HWND StartEditorWithoutInfoWindow(const char *folder, const char *args, PROCESS_INFORMATION *pi, DWORD timeoutMs)
{
    if (!StartEditor(folder, args, pi))
        return NULL;
    HWND frame = AnswerMessageBox(pi->dwProcessId, QN_INFOWIN_WARNING, timeoutMs)
                     ? WaitEditorFrame(pi->dwProcessId, timeoutMs)
                     : NULL;
    if (frame == NULL) {
        DWORD code;
        // With no time to wait, a process still running is terminated here. The handles are closed
        // too, so after a NULL result the caller has nothing to release.
        WaitEditorExit(pi, 0, &code);
    }
    return frame;
}
