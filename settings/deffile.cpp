/* One definition file of the settings folder read whole into the file work
   area and taken line by line: comment lines, blank lines and trailing
   comments dropped, the line number kept for the log. The bytes are
   untrusted: the file's size is checked before it is read, a line holding a
   NUL byte is refused, and every scan steps over double-byte characters,
   whose second byte may be a backslash. Writes g_defFile and the work area;
   shows no window but the readers' boxes. */
#include <stdio.h>
#include <string.h>
#include "definitions_local.h"
#include "shell.h"
#include "textstore.h"
#include "qlntetc.h"

DEFFILE g_defFile;

const char kDefMalformedLine[] = "エラー：定義に誤りがあります。\r\n";

int MakeSettingFilePath(char *out, int size, const char *name)
{
    COMMONSETTINGDATA c;
    int took = WaitMMFileMutex();
    int copied = CopySettingDataMMFile(&c);
    ReleaseMMFileMutexTaken(took);
    char folder[QN_PATH_SIZE];
    lstrcpynA(folder, c.settingFolder, sizeof(folder));
    if (!copied || !CheckAndAddEN(folder, sizeof(folder)))
        return 0;
    int n = _snprintf(out, (size_t)size, "%s%s", folder, name);
    return n > 0 && n < size;
}

static int ShowDefFileBox(const char *text)
{
    return ShowFailure(text, MB_TOPMOST | MB_ICONERROR);
}

/* The whole file into the work area: 1, or 0 after its boxes. */
static int ReadWholeDefinitionFile(HANDLE h, const DEFFILETEXTS *texts)
{
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return ShowDefFileBox(texts->readFailed);
    if (high != 0 || size > QN_DEF_FILE_MAX) {
        ShowDefFileBox(texts->tooLarge);
        return texts->tooLargeThen ? ShowDefFileBox(texts->tooLargeThen) : 0;
    }
    DWORD got = 0;
    if (size > 0 && (!ReadFile(h, MemData.pWorkArea, size, &got, NULL) || got != size))
        return ShowDefFileBox(texts->readFailed);
    g_defFile.text = (char *)MemData.pWorkArea;
    g_defFile.length = (int)size;
    if (size > 0 && g_defFile.text[size - 1] == 0x1A)
        g_defFile.length--;
    g_defFile.text[g_defFile.length] = 0;
    return 1;
}

int LoadDefinitionFile(const DEFFILETEXTS *texts)
{
    g_defFile.text = NULL;
    g_defFile.length = g_defFile.next = g_defFile.lineNo = 0;
    if (!CreateFileWorkArea())
        return 0;
    HANDLE h = CreateFileA(g_defFile.path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return ShowDefFileBox(texts->openFailed);
    int read = ReadWholeDefinitionFile(h, texts);
    if (!CloseHandle(h))
        ShowDefFileBox(texts->closeFailed);
    if (!read)
        g_defFile.text = NULL;
    return read;
}

/* The length of line without its trailing comment: "//" starts it, but with
   quotes not inside double quotes; a backslash and the character after it
   are taken together, so an escaped quote neither opens nor closes. */
static int CutTrailingComment(const char *line, int length, int quotes)
{
    int inQuotes = 0;
    for (int i = 0; i < length; i++) {
        BYTE c = (BYTE)line[i];
        if (IsDefLeadByte(c) || (quotes && c == '\\')) {
            i++;
        } else if (quotes && c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '/' && line[i + 1] == '/' && !inQuotes) {
            return i;
        }
    }
    return length;
}

int NextDefinitionLine(int quotes, char **line, int *length)
{
    DEFFILE *f = &g_defFile;
    while (f->text != NULL && f->next < f->length) {
        char *start = f->text + f->next;
        int n = 0;
        while (f->next + n < f->length && start[n] != '\r' && start[n] != '\n')
            n++;
        /* CR LF, a CR or an LF ends the line; the text ends in a NUL. */
        f->next += n;
        if (f->text[f->next] == '\r')
            f->next++;
        if (f->text[f->next] == '\n')
            f->next++;
        f->lineNo++;
        if (memchr(start, 0, (size_t)n) != NULL) {
            LogDefinitionError(kDefMalformedLine);
            continue;
        }
        start[n] = 0;
        if (n >= 2 && start[0] == '/' && start[1] == '/')
            continue;
        n = CutTrailingComment(start, n, quotes);
        while (n > 0 && IsDefBlank(start[n - 1]))
            n--;
        start[n] = 0;
        if (n == 0)
            continue;
        *line = start;
        *length = n;
        return 1;
    }
    return 0;
}
