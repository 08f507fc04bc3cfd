/* The program's own path and the path of the dialog template library beside
   it, both taken at start-up before anything else needs the program folder. */
#include <stdio.h>
#include <string.h>
#include "shell.h"
#include "qlntetc.h"

// Cuts the program path out of the command line, splits it into AppData.exePath and builds the
// path of qnres.dll from that folder. SetExeFilePath must run first, because SetQnresPath reads
// the folder it leaves there.
int SetExeFilePath(void)
{
    const char *cmd = GetCommandLineA();
    char path[QN_PATH_SIZE];
    const char *start = cmd;
    const char *end;
    if (*cmd == '"') {
        start = cmd + 1;
        end = strchr(start, '"');
        if (end == NULL)
            end = start + strlen(start);
    } else {
        end = strchr(cmd, ' ');
        if (end == NULL)
            end = cmd + strlen(cmd);
    }
    size_t n = (size_t)(end - start);
    if (n >= sizeof(path))
        return 0;
    memcpy(path, start, n);
    path[n] = 0;
    char longPath[QN_PATH_SIZE];
    // Returns 0 on failure and the needed size when the buffer is too small; in both cases the
    // path stays as the command line gave it.
    DWORD got = GetLongPathNameA(path, longPath, QN_PATH_SIZE - 1);
    if (got > 0 && got < QN_PATH_SIZE - 1)
        lstrcpynA(path, longPath, sizeof(path));
    return DivFullPath(path, &AppData.exePath);
}

int SetQnresPath(void)
{
    char folder[QN_PATH_SIZE];
    lstrcpynA(folder, AppData.exePath.folder, sizeof(folder));
    if (!CheckAndAddEN(folder, sizeof(folder)))
        return 0;
    int n = _snprintf(g_qnresPath, sizeof(g_qnresPath), "%sqnres.dll", folder);
    // A cut-off result may lack its NUL, so the path is emptied.
    if (n < 0 || n >= (int)sizeof(g_qnresPath)) {
        g_qnresPath[0] = 0;
        return 0;
    }
    DWORD attr = GetFileAttributesA(g_qnresPath);
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}
