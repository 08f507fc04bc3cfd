/* The mailslot channels: the names of the editors' and the information
   windows' slots, the creation of the own slot, and the handles opened
   for one message (or one pass over a queue) to another editor or to
   another project's information window. Every newly opened handle first
   takes "@TEST@", so a slot that opens but takes nothing counts as
   unreachable. A message is written with one WriteFile of its length; a
   write that does not move every byte counts as failed. The kept handle
   of the own information window is infowin.cpp's; the polling of the own
   slot is mailslot_poll.cpp's. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include "messaging.h"
#include "settings.h"
#include "shell.h"
#include "qlntetc.h"

#define QN_MAILSLOT_TRIES    100
#define QN_MAILSLOT_RETRY_MS 100

static const char kTestMessage[] = QN_KW_TEST;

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
            AppData.hMailslot = h;  /* polled from the frame's start on */
            return 1;
        }
        if (tries + 1 < QN_MAILSLOT_TRIES)
            Sleep(QN_MAILSLOT_RETRY_MS);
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
    HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    return h == INVALID_HANDLE_VALUE ? NULL : h;
}

int WriteMailslot(HANDLE handle, const char *text, int bytes)
{
    DWORD written = 0;
    return handle != NULL && bytes > 0 && WriteFile(handle, text, (DWORD)bytes, &written, NULL) &&
           written == (DWORD)bytes;
}

/* The slot of name opened and probed; NULL when either fails. */
static HANDLE OpenSlotProbed(const char *name)
{
    HANDLE h = OpenSlot(name);
    if (h == NULL || WriteMailslot(h, kTestMessage, sizeof(kTestMessage)))
        return h;
    CloseHandle(h);
    return NULL;
}

HANDLE OpenEditorMailslot(int editorNo)
{
    char name[QN_MAILSLOT_NAME_SIZE];
    return MakeEditorMailslotName(name, sizeof(name), editorNo) ? OpenSlotProbed(name) : NULL;
}

HANDLE OpenDifferentInfoWinMailslot(int projectNo)
{
    char name[QN_MAILSLOT_NAME_SIZE];
    return MakeInfoWinMailslotName(name, sizeof(name), projectNo) ? OpenSlotProbed(name) : NULL;
}

static int CanOpenSlot(const char *name)
{
    HANDLE h = OpenSlot(name);
    if (h == NULL)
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

/* Writes to a handle opened for this one message, then closes it. */
static int WriteOnce(HANDLE h, const char *message, int length)
{
    if (h == NULL)
        return 0;
    int whole = WriteMailslot(h, message, length);
    CloseHandle(h);
    return whole;
}

int SendEditorMailslot(int editorNo, const char *message, int length)
{
    return WriteOnce(OpenEditorMailslot(editorNo), message, length);
}

int SendInfoWinMailslotOnce(int projectNo, const char *message, int length)
{
    return WriteOnce(OpenDifferentInfoWinMailslot(projectNo), message, length);
}

int FormatMailslotTextV(char *out, int size, const char *format, va_list args)
{
    if (size <= 0)
        return 0;
    int n = _vsnprintf(out, (size_t)size, format, args);
    if (n >= 0 && n < size)
        return n + 1;
    out[0] = 0;
    return 0;
}

int FormatMailslotText(char *out, int size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int bytes = FormatMailslotTextV(out, size, format, args);
    va_end(args);
    return bytes;
}
