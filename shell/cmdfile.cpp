/* The handlers of the file commands this editor runs from keys: close,
   save, save under a new name and a new file. The work is the text
   store's and the shutdown's; refusals are the guards' and the read-only
   text. */
#include "cmd_local.h"
#include "textstore.h"

static const char kWriteProtected[] = "書き込み禁止です。";

#define FILE_GUARDS (CMDGUARD_X | CMDGUARD_R | CMDGUARD_C)

void CmdFileClose(void)
{
    if (PassCommandGuards(FILE_GUARDS, NULL) && AppData.hFrame != NULL)
        SendMessageA(AppData.hFrame, WM_CLOSE, 0, 0);
}

void CmdFileNameWrite(void)
{
    if (PassCommandGuards(FILE_GUARDS, NULL))
        SaveAsEditFile();
}

void CmdFileOverwrite(void)
{
    if (!PassCommandGuards(FILE_GUARDS, NULL))
        return;
    if (AppData.readOnly) {
        SetStatusText(kWriteProtected, 1);
        return;
    }
    SaveEditFile(0, 0, NULL);
}

void CmdFileNew(void)
{
    if (PassCommandGuards(FILE_GUARDS, NULL))
        NewEditFile();
}
