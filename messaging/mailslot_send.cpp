/* The own mailslot of an editor and the one-write senders to other
   editors and to information windows. A message is written with one
   WriteFile of its length; a write that does not move every byte counts
   as failed. The polling of the own slot is the timer module's. */
#include <stdio.h>
#include <string.h>
#include "messaging.h"
#include "settings.h"
#include "shell.h"
#include "qlntetc.h"

#define QN_MAILSLOT_TRIES 100

static int MakeSlotName(char *out, int size, char kind, int number)
{
    char user[QN_USER_NAME_SIZE];
    if (!GetQnUserName(user, sizeof(user)))
        return 0;
    int n = _snprintf(out, (size_t)size, "\\\\.\\mailslot\\QN171%c%d%s", kind, number, user);
    if (n > 0 && n < size)
        return 1;
    out[0] = 0;
    return 0;
}

int MakeEditorMailslotName(char *out, int size, int editorNo)
{
    return MakeSlotName(out, size, 'w', editorNo);
}

int MakeInfoWinMailslotName(char *out, int size, int projectNo)
{
    return MakeSlotName(out, size, 'i', projectNo);
}

int CreateEditorMailslot(int editorNo)
{
    char name[QN_MAILSLOT_NAME_SIZE];
    if (!MakeEditorMailslotName(name, sizeof(name), editorNo))
        return 0;
    for (int tries = 0; tries < QN_MAILSLOT_TRIES; tries++) {
        HANDLE h = CreateMailslotA(name, 0, 0, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            AppData.hMailslot = h;  /* the timer module polls it from here on */
            return 1;
        }
        if (tries + 1 < QN_MAILSLOT_TRIES)
            Sleep(100);
    }
    char text[QN_MAILSLOT_NAME_SIZE + 32];
    char error[512];
    CreateLastErrorMessage(error, sizeof(error));
    _snprintf(text, sizeof(text), "MailSlotName = %s", name);
    text[sizeof(text) - 1] = 0;
    ShowMessageBox(text, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
    ShowMessageBox(error, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
    AppData.hMailslot = NULL;
    AppData.editorNo = 0;
    return 0;
}

static HANDLE OpenSlot(const char *name)
{
    return CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, NULL);
}

static int CanOpenSlot(const char *name)
{
    HANDLE h = OpenSlot(name);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(h);
    return 1;
}

int CanOpenEditorMailslot(int editorNo)
{
    char name[QN_MAILSLOT_NAME_SIZE];
    return MakeEditorMailslotName(name, sizeof(name), editorNo) && CanOpenSlot(name);
}

int CanOpenInfoWinMailslot(int projectNo)
{
    char name[QN_MAILSLOT_NAME_SIZE];
    return MakeInfoWinMailslotName(name, sizeof(name), projectNo) && CanOpenSlot(name);
}

static int WriteSlotOnce(const char *name, const char *message, int length)
{
    HANDLE h = OpenSlot(name);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    int whole = WriteFile(h, message, (DWORD)length, &written, NULL) && written == (DWORD)length;
    CloseHandle(h);
    return whole;
}

int SendEditorMailslot(int editorNo, const char *message, int length)
{
    char name[QN_MAILSLOT_NAME_SIZE];
    return MakeEditorMailslotName(name, sizeof(name), editorNo) && WriteSlotOnce(name, message, length);
}

int SendInfoWinMailslotOnce(int projectNo, const char *message, int length)
{
    char name[QN_MAILSLOT_NAME_SIZE];
    return MakeInfoWinMailslotName(name, sizeof(name), projectNo) && WriteSlotOnce(name, message, length);
}

/* keyword, a and b as "%s %d %d", written with its NUL by send. */
static int SendNotice(int (*send)(int, const char *, int), int to, const char *keyword, int a, int b)
{
    char text[QN_MAILSLOT_TEXT_SIZE];
    int n = _snprintf(text, sizeof(text), "%s %d %d", keyword, a, b);
    return n > 0 && n < (int)sizeof(text) && send(to, text, n + 1);
}

/* The frame goes out of sight while the other editor comes to the front. */
static void HideFrameForHandOver(void)
{
    RECT r;
    if (AppData.hFrame == NULL || !GetWindowRect(AppData.hFrame, &r))
        return;
    SetWindowPos(AppData.hFrame, NULL, -(r.right - r.left) - 1, -(r.bottom - r.top) - 1, 10, 10, SWP_NOZORDER);
    ShowWindow(AppData.hFrame, SW_SHOW);
}

int SendInstActive(int editorNo)
{
    HideFrameForHandOver();
    return SendNotice(SendEditorMailslot, editorNo, "@INSTACTIVE@", (int)GetCurrentThreadId(), AppData.editorNo);
}

int SendActiveInfoWin(int projectNo)
{
    return SendNotice(SendInfoWinMailslotOnce, projectNo, "@ACTIVE@", AppData.editorNo, (int)GetCurrentThreadId());
}
