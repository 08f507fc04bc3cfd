// The information window's stand-in that GUI tests rely on: it owns the
// project's mailslot and logs each message it is sent.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>
#include "support.h"

// Polls up to 600 times, 50 ms apart, so about 30 seconds; a timeout yields INVALID_HANDLE_VALUE.
// The caller closes the handle it gets.
static HANDLE OpenSlotWhenReady(const char *name)
{
    for (int i = 0; i < 600; i++) {
        // Opening a mailslot for writing fails until its owner has created it, hence the retries.
        HANDLE h = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        Sleep(50);
    }
    return INVALID_HANDLE_VALUE;
}

TEST(SidecarStandin, LogsEveryMessageOfItsProjectSlot)
{
    char temp[MAX_PATH], log[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    _snprintf(log, sizeof(log), "%sstandin_%lu.log", temp, GetCurrentProcessId());
    DeleteFileA(log);
    // Must precede CreateProcessA: the child gets a copy of this environment as it starts.
    SetEnvironmentVariableA("QN_SIDECAR_LOG", log);

    char cmd[1024];
    _snprintf(cmd, sizeof(cmd), "\"Sidecar.exe\" 1 1 0 0 0 1 /MI 4711 \"C:\\x.txt\"");
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(NULL, cmd, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));

    char user[256];
    DWORD userSize = sizeof(user);
    ASSERT_TRUE(GetUserNameA(user, &userSize));
    char slotName[512];
    // The number after "/MI" and the user name end the slot name: user "ann" gives
    // \\.\mailslot\QN171i4711ann.
    _snprintf(slotName, sizeof(slotName), "\\\\.\\mailslot\\QN171i4711%s", user);
    HANDLE slot = OpenSlotWhenReady(slotName);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);

    const char *messages[] = {"@SCHLINE@ 12 a\\b", "@CLOSED@ 1", "@STANDIN-QUIT@"};
    for (const char *m : messages) {
        DWORD wrote = 0;
        // Each write is one mailslot message; the + 1 sends the closing NUL too.
        ASSERT_TRUE(WriteFile(slot, m, (DWORD)strlen(m) + 1, &wrote, NULL));
    }
    CloseHandle(slot);
    // The log is compared only once the process has ended, which the last message brings about.
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Backslashes are logged doubled, so a\b reads a\\b, and the quit message leaves no line.
    EXPECT_EQ(ReadWholeFile(log), std::string("CMDLINE ") + "\"Sidecar.exe\" 1 1 0 0 0 1 /MI 4711 \"C:\\\\x.txt\"\n" +
                                      "@SCHLINE@ 12 a\\\\b\n@CLOSED@ 1\n");
    DeleteFileA(log);
}
