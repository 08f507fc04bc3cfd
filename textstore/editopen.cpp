/* Opening the edited file as a command does it: the start-up open of the
   file named on the command line. It opens the file, has it read into the
   emptied store under the project mutex, and publishes the new document
   (its modified state, the title, its file-name record). A refusal before
   the read keeps the store as it was; once the read has begun the
   document is always valid, one empty line at worst. No file bytes are
   looked at here: reading is fileread's. */
#include "textstore.h"
#include "settings.h"
#include "shell.h"

static const char kFileRead[] = "ファイルを読み込みました。";

/* Start-up: TMPFILE.fullPath names the file. */
static int OpenStartupEditFile(void)
{
    DWORD size = 0;
    int readOnly = 0;
    AppData.loading = 1;
    if (!OpenEditFileForRead(TmpFile.fullPath, &size, &readOnly))
        return 0;
    AppData.ready = 0;
    WaitProjectMutex(1);
    /* The file's saved settings that the text needs, its colouring and the
       per-extension settings are taken here once they exist. */
    int read = ReadEditFileToStore(size, readOnly, 0);
    SetModifyFlagMMFile();
    /* The view goes back to line 1, column 1 here once panes keep a caret. */
    SetMainWindowTitle();
    ChangeFileNameMMFile();
    AppData.ready = 1;
    ReleaseProjectMutex();
    if (read)
        SetStatusText(kFileRead, 1);
    return 1;
}

int OpenEditFile(int mode)
{
    /* The open command, a dropped file and the reload after an outside
       change join here with their commands. */
    if (mode != QN_OPEN_STARTUP)
        return 0;
    return OpenStartupEditFile();
}
