/* The setup launcher's work: reading its own command line, checking that
   the menu library lies beside it, and starting the registration tool on
   it. No window of its own; the only box is its refusal. */
#include <stdio.h>
#include <string.h>
#include "launcher.h"

/* The program's path as the command line starts with it, quoted or not. */
static void TakeOwnPath(const char *cmdLine, char *out, int size)
{
    const char *start = cmdLine, *end;
    if (*start == '"') {
        start++;
        end = strchr(start, '"');
    } else {
        end = strchr(start, ' ');
    }
    int n = end != NULL ? (int)(end - start) : (int)strlen(start);
    if (n >= size)
        n = 0;
    memcpy(out, start, (size_t)n);
    out[n] = 0;
}

void GetInstallSwitchFolder(const char *cmdLine, char *folder, char *switchText)
{
    folder[0] = 0;
    switchText[0] = 0;
    if (cmdLine == NULL)
        return;
    const char *slash = strchr(cmdLine, '/');
    if (slash != NULL && (slash[1] == 'U' || slash[1] == 'u'))
        lstrcpynA(switchText, " /u", QN_INSTALL_SWITCH_SIZE);

    char path[QN_INSTALL_PATH_SIZE], longPath[QN_INSTALL_PATH_SIZE];
    TakeOwnPath(cmdLine, path, sizeof(path));
    DWORD n = GetLongPathNameA(path, longPath, sizeof(longPath));
    if (n == 0 || n >= sizeof(longPath))
        lstrcpynA(longPath, path, sizeof(longPath));
    size_t length = strlen(longPath);
    if (length == 0 || length >= QN_INSTALL_PATH_SIZE - 1)
        return;
    /* The last '\' that is a character of its own, never a second byte. */
    const char *lastSep = NULL;
    for (const char *p = longPath; *p != 0; p = CharNextA(p))
        if (*p == '\\')
            lastSep = p;
    if (lastSep == NULL || strpbrk(longPath, ":\\") == NULL)
        return;
    int folderLength = (int)(lastSep - longPath) + 1;
    memcpy(folder, longPath, (size_t)folderLength);
    folder[folderLength] = 0;
}

int MakeMenuLibraryPath(const char *folder, char *out)
{
    int n = _snprintf(out, QN_INSTALL_PATH_SIZE, "%s%s%s.dll", folder, QN_MENU_LIBRARY_BASE, QN_INSTALL_VERSION);
    if (n < 0 || n >= QN_INSTALL_PATH_SIZE) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

const char *CheckMenuLibrary(const char *path, char *out)
{
    DWORD attributes = GetFileAttributesA(path);
    const char *format = NULL;
    if (attributes == INVALID_FILE_ATTRIBUTES)
        format = "QLNTMenu_%s.dllがありません。\nInstall_%s.exeコマンドと同じフォルダにコピーして下さい。";
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        format = "QLNTMenu_%s.dllがフォルダ名になっています。\n";
    if (format == NULL)
        return NULL;
    int n = _snprintf(out, QN_INSTALL_PATH_SIZE, format, QN_INSTALL_VERSION, QN_INSTALL_VERSION);
    if (n < 0 || n >= QN_INSTALL_PATH_SIZE)
        out[QN_INSTALL_PATH_SIZE - 1] = 0;
    return out;
}

int MakeRegisterCommandLine(const char *folder, const char *switchText, char *out)
{
    int n = _snprintf(out, QN_INSTALL_CMDLINE_SIZE, "regsvr32 %s /s \"%s%s%s.dll\"", switchText, folder,
                      QN_MENU_LIBRARY_BASE, QN_INSTALL_VERSION);
    if (n < 0 || n >= QN_INSTALL_CMDLINE_SIZE) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

int StartRegistration(char *commandLine)
{
    /* The tool is the system's own: named by its full path, a regsvr32.exe
       lying in the launcher's or the current folder is never the one run. */
    char system[MAX_PATH], tool[MAX_PATH];
    UINT n = GetSystemDirectoryA(system, sizeof(system));
    if (n == 0 || n >= sizeof(system))
        return 0;
    int length = _snprintf(tool, sizeof(tool), "%s\\regsvr32.exe", system);
    if (length < 0 || length >= (int)sizeof(tool))
        return 0;
    STARTUPINFOA startup;
    PROCESS_INFORMATION process;
    memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    if (!CreateProcessA(tool, commandLine, NULL, NULL, FALSE, CREATE_NEW_PROCESS_GROUP, NULL, NULL, &startup,
                        &process))
        return 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 1;
}
