// What the tests that run the real editor beside the stand-in information
// window share: a program folder copy of the test's own with the stand-in
// as "Sidecar.exe", the stand-in's log, and the helpers that read it.
#ifndef QN_INFOWIN_SCENE_H
#define QN_INFOWIN_SCENE_H

#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include "gui_driver.h"
#include "support.h"

const DWORD kWaitMs = 20000;

inline std::string TestFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof(path));
    std::string s(path, n);
    return s.substr(0, s.rfind('\\') + 1);
}

// Backslashes as the stand-in logs them.
inline std::string Logged(const std::string &s)
{
    std::string out;
    for (char c : s)
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// A folder of the test's own: a program folder copy with the stand-in as
// "Sidecar.exe" (unless bare), its log and the files a test opens.
struct Scene {
    char folder[MAX_PATH] = "";
    std::string log;

    bool Make(bool withStandin)
    {
        char made[MAX_PATH];
        if (!MakeProgramFolderCopy(NULL, made, sizeof(made)))
            return false;
        DWORD n = GetLongPathNameA(made, folder, sizeof(folder));
        if (n == 0 || n >= sizeof(folder))
            lstrcpynA(folder, made, sizeof(folder));
        log = std::string(folder) + "sidecar.log";
        SetEnvironmentVariableA("QN_SIDECAR_LOG", log.c_str());
        return !withStandin ||
               CopyFileA((TestFolder() + "Sidecar.exe").c_str(), (std::string(folder) + "Sidecar.exe").c_str(), FALSE);
    }
    std::string File(const char *name)
    {
        std::string path = std::string(folder) + name;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        return path;
    }
    // Starts the editor on a new empty file of the scene.
    bool StartOn(const char *name, PROCESS_INFORMATION *pi)
    {
        return StartEditor(folder, ("\"" + File(name) + "\"").c_str(), pi) != 0;
    }
    // The command line the stand-in logged first.
    std::string CommandLine()
    {
        std::string s = WaitLog(1);
        return s.substr(0, s.find('\n'));
    }
    // The log once it holds lines lines (all of it after the time-out).
    std::string WaitLog(int lines)
    {
        std::string s;
        for (DWORD start = GetTickCount(); GetTickCount() - start < kWaitMs; Sleep(50)) {
            s = ReadWholeFile(log.c_str());
            int n = 0;
            for (char c : s)
                n += c == '\n';
            if (n >= lines)
                break;
        }
        return s;
    }
    ~Scene()
    {
        SetEnvironmentVariableA("QN_SIDECAR_LOG", NULL);
        SetEnvironmentVariableA("QN_SIDECAR_NO_SLOT_MS", NULL);
        // A stand-in may take a moment to let go of its program and log.
        for (int tries = 0; folder[0] && tries < 100 && !RemoveFolderTree(folder); tries++)
            Sleep(100);
    }
};

// The project number after "/MI" in a logged command line.
inline int ProjectNumberOf(const std::string &cmdLine)
{
    size_t at = cmdLine.find(" /MI ");
    return at == std::string::npos ? -1 : atoi(cmdLine.c_str() + at + 5);
}

// The Windows user's mailslot of an editor ('w') or of a project's
// information window ('i'); empty when the user name cannot be had.
inline std::string UserSlotName(char kind, int number)
{
    char user[256], name[512];
    DWORD size = sizeof(user);
    if (!GetUserNameA(user, &size))
        return "";
    _snprintf(name, sizeof(name), "\\\\.\\mailslot\\QN171%c%d%s", kind, number, user);
    name[sizeof(name) - 1] = 0;
    return name;
}

// One message of bytes written to the slot of name; 1 when all went.
inline int WriteToSlot(const std::string &name, const std::string &bytes)
{
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                           NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD wrote = 0;
    BOOL ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &wrote, NULL);
    CloseHandle(h);
    return ok && wrote == bytes.size();
}

inline void QuitStandin(int projectNo)
{
    EXPECT_TRUE(WriteToSlot(UserSlotName('i', projectNo), std::string("@STANDIN-QUIT@", 15)));
}

// Milliseconds since path was created.
inline ULONGLONG SinceCreatedMs(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER a, b;
    a.LowPart = data.ftCreationTime.dwLowDateTime;
    a.HighPart = data.ftCreationTime.dwHighDateTime;
    b.LowPart = now.dwLowDateTime;
    b.HighPart = now.dwHighDateTime;
    return (b.QuadPart - a.QuadPart) / 10000;
}

inline std::string ShortPathOf(const std::string &path)
{
    char out[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), out, sizeof(out));
    return n > 0 && n < sizeof(out) ? std::string(out) : path;
}

#endif
