/* The end of the editor: what the frame's destruction gives back, in
   order. Runs once, from the frame's WM_DESTROY or after a failed start;
   shows no message of its own. Every named object and handle of the
   process is given back here, so another editor may take the file and a
   new store may be made as soon as this one has gone. */
#include "shell.h"
#include "dialogs.h"
#include "messaging.h"
#include "settings.h"
#include "textstore.h"
#include "undo.h"
#include "view.h"
#include "qlntetc.h"

int g_closing;
int g_closeWaitSave;

/* The text store's memory: the undo log, the deleted-line ring, the line
   nodes and texts, the index, the cache with its reserved region and its
   work file. */
static void FreeTextStoreMemory(void)
{
    DestroyUndoBuffer();
    DestroyDelLineBuffer();
    DestroyLineDataHeap();
    DestroyTmpOffsetArray();
    DeleteTmpCacheAll();
    DestroyTmpHdMem();
    DestroyTmpFile();
}

/* The handles this process holds on named objects; the process's part in
   the shared store ends with them. */
static void CloseNamedObjects(void)
{
    CloseInfoWinMailslotKept();
    CloseEditorMailslot();
    CloseEditPosMMF();
    DestroyEditFileMutex();
    CloseSharedStore();
    ReleaseStartErrorMutex();
}

void DestroyMainWindowData(int releaseEntry)
{
    UninitHelpViewer();
    FreeTextStoreMemory();
    /* The selection scroll timer is killed here once panes select with the mouse. */
    if (!AppData.handedOver) {
        DeleteFileNameMMFile(releaseEntry);
        /* The keyboard-macro view and the input-support words are given
           back here. A start that failed before it had a record never
           joined an information window: the window of its project number
           belongs to other editors and must not hear of this one. */
        if (releaseEntry)
            SendClosedInfoWin();
        /* The background image surfaces are released here. */
    }
    DestroyProjectMutex();
    FreeQnresModule();
    DeleteEditFonts();
    ReleasePaintBuffer();
    DeleteDlgFonts();
    CloseNamedObjects();
}
