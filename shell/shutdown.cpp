/* The end of the editor: the frame's close with its refusals and the
   question whether to save, and what the frame's destruction gives back,
   in order. The
   release runs once, from the frame's WM_DESTROY or after a failed start,
   and shows no message of its own. Every named object and handle of the
   process is given back there, so another editor may take the file and a
   new store may be made as soon as this one has gone. */
#include "shell.h"
#include "dialogs.h"
#include "messaging.h"
#include "settings.h"
#include "textstore.h"
#include "undo.h"
#include "view.h"
#include "qlntetc.h"

static const char kCloseBusy[] = "何らかの処理中です。\n処理が完了してから再度閉じて下さい。";
static const char kCloseNote[] = "\nｺﾝﾊﾟｲﾙ中に終了させる場合は情報ｳｨﾝﾄﾞｳを終了させて下さい。";
static const char kCloseQuestion[] = "ファイルが編集されています。\n保存しますか？";
static const char kCloseCaption[] = "Quillnote　終了";
static const char kNoChange[] = "ﾃﾞｰﾀに変更はありません。";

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

/* ---- The close ---- */

/* Another editor of the project writes the project's status: the close
   waits until it is done, and says so. Only tested, never waited for. */
static int IsProjectBusy(void)
{
    if (g_hProjectMutex == NULL || g_projectMutexHeld)
        return 0;
    if (!WaitProjectMutex(0))
        return 1;
    ReleaseProjectMutex();
    return 0;
}

/* 1 when a run refuses the close, after its box. */
static int RefuseCloseWhileBusy(void)
{
    char text[QN_BUSY_TEXT_SIZE];
    if (!MakeBusyRefuseText(text, sizeof(text), "終了", kCloseNote))
        return 0;
    ShowMessageBox(text, QN_CAPTION, MB_ICONEXCLAMATION);
    return 1;
}

/* The save question of a modified document: 1 to go on closing. */
static int AskSaveBeforeClose(void)
{
    int answer = ShowMessageBox(kCloseQuestion, kCloseCaption, MB_TOPMOST | MB_ICONQUESTION | MB_YESNOCANCEL);
    if (answer == IDYES)
        return SaveEditFile(0, 0, NULL);
    /* Without a save the file's closing status is saved here, under the
       project mutex, once status files exist. */
    return answer == IDNO;
}

int CloseMainWindow(HWND frame)
{
    if (IsProjectBusy()) {
        ShowMessageBox(kCloseBusy, QN_CAPTION, MB_TOPMOST);
        return 0;
    }
    /* The completion list closes here once word completion exists. */
    if (AppData.loading)
        return 0;
    if (RefuseCloseWhileBusy())
        return 0;
    g_closing = 1;
    if (AppData.modified && !AskSaveBeforeClose()) {
        g_closing = 0;
        return 0;
    }
    if (!AppData.modified && g_hMainMapping != NULL) {
        SetStatusText(kNoChange, 1);
        /* The file's status is saved here, under the project mutex, once
           status files exist; it may hand the bookmarks to the information
           window and make the close wait for its answer. */
    } else if (!AppData.modified) {
        g_closeWaitSave = 0;
    }
    g_closing = 0;
    /* The answer destroys the frame; the mailslot poll ends a wait that
       lasts too long. */
    if (g_closeWaitSave)
        return 0;
    DestroyWindow(frame);
    return 1;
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
    ReleaseStatusBarMeasure();
    CloseNamedObjects();
}
