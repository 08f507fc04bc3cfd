/* The compile runner's files: the batch files "QN$cp000.bat" to
   "QN$cp999.bat" in the temporary folder. Only names of exactly that form
   are ever removed. */
#include <stdio.h>
#include <string.h>
#include "messaging.h"

static int IsBatchName(const char *name)
{
    return strlen(name) == 12 && _strnicmp(name, "QN$cp", 5) == 0 && name[5] >= '0' && name[5] <= '9' &&
           name[6] >= '0' && name[6] <= '9' && name[7] >= '0' && name[7] <= '9' && _stricmp(name + 8, ".bat") == 0;
}

void DeleteCompileBatchFiles(void)
{
    char folder[MAX_PATH];
    char pattern[MAX_PATH + 16];
    char path[MAX_PATH + 16];
    DWORD n = GetTempPathA(sizeof(folder), folder);
    if (n == 0 || n >= sizeof(folder))
        return;
    _snprintf(pattern, sizeof(pattern), "%sQN$cp*.bat", folder);
    pattern[sizeof(pattern) - 1] = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!IsBatchName(found.cFileName))
            continue;
        int w = _snprintf(path, sizeof(path), "%s%s", folder, found.cFileName);
        if (w > 0 && w < (int)sizeof(path))
            DeleteFileA(path);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
