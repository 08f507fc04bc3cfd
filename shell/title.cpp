/* The frame's title: the edited file's name, its folder and the modified
   mark. Reads TmpFile and AppData, writes nothing but the frame's text. */
#include <stdio.h>
#include "shell.h"
#include "qlntetc.h"

int MakeMainWindowTitle(char *out, int size, const FILEPATH *path, int modified)
{
    if (size <= 0)
        return 0;
    out[0] = 0;
    if (path->name[0] == 0 && path->ext[0] == 0)
        return 0;
    int n = path->folder[0] == 0
                ? _snprintf(out, (size_t)size, "%s%s", path->name, path->ext)
                : _snprintf(out, (size_t)size, "%s%s [ %s ]%s", path->name, path->ext, path->folder,
                            modified ? " *" : "");
    if (n < 0 || n >= size) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

int SetMainWindowTitle(void)
{
    char title[QN_TITLE_SIZE];
    if (!MakeMainWindowTitle(title, sizeof(title), &TmpFile.filePath, AppData.modified))
        return 0;
    char shown[QN_TITLE_SIZE] = "";
    GetWindowTextA(AppData.hFrame, shown, sizeof(shown));
    if (OrgStrCmp(title, shown) == 0)
        return 0;
    return SetWindowTextA(AppData.hFrame, title) ? 1 : 0;
}
