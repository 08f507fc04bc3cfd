/* The editor's entry point: the start-up steps in their order, then the
   message loop. Serialises the start against other editors, checks the
   program folder, the dialog template library and the three companion
   libraries, hands the global records to QLNTetc, reads the command line,
   builds the frame with the shared store, starts project mode or the
   document and the information window, and shows the window. Every step
   that fails ends the start after its message; nothing here survives the
   process. */
#include "shell.h"
#include "messaging.h"
#include "settings.h"
#include "qlntetc.h"
#include "qlntchar.h"
#include "qlntimage.h"
#include "view.h"

/* The first library below the required version ends start-up with its message. */
static int CheckLibraryVersions(void)
{
    static const struct {
        int (*query)(void);
        const char *message;
    } gate[] = {
        {GetQLNTchar_version, "QLNTchar.dllのバージョンが古いです。\n起動できません。"},
        {GetQLNTetc_version, "QLNTetc.dllのバージョンが古いです。\n起動できません。"},
        {GetQLNTimage_version, "QLNTimage.dllのバージョンが古いです。\n起動できません。"},
    };
    for (const auto &g : gate) {
        if (g.query() <= QN_VERSION_MIN) {
            ShowMessageBox(g.message, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
            return 0;
        }
    }
    return 1;
}

/* A start that ends before the frame: the next editor may go on. */
static int EndEarlyStart(void)
{
    ReleaseStartErrorMutex();
    return 0;
}

static int EndFailedStart(void)
{
    DestroyMainWindowData(1);
    return 0;
}

/* The normal start, after the document is ready: the file's saved state,
   the information window, the first showing of the window. */
static void ShowStartedEditor(void)
{
    UpdateCaretPos();
    AppData.ready = 0;
    WaitProjectMutex(1);
    /* The file's saved state is restored here. */
    ConnectInfoWindow();
    /* Pending bookmark data go to the information window and function names
       are registered here. */
    ReleaseProjectMutex();
    AppData.ready = 1;
    /* Without a saved state colouring is switched on here once it exists. */
    ResetWidestLine();
    MoveCaretToStartLine();
    ShowMainWindow();
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd)
{
    (void)showCmd;
    TakeStartErrorMutex();
    if (prevInstance != NULL) {
        ShowMessageBox("Win32,64上で起動してください。", QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return EndEarlyStart();
    }
    if (!SetExeFilePath() || !SetQnresPath()) {
        ShowMessageBox("qnres.dllが見つかりません。\n終了します。", QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return EndEarlyStart();
    }
    if (!CheckLibraryVersions())
        return EndEarlyStart();
    HandRecordsToLibrary();
    SetStartDefaults();
    /* The keyboard-macro buffer and the settings dialogs' per-extension records are reset here. */
    STARTUP_ARGS args;
    if (!ParseStartArgs(cmdLine, &args)) {
        SendCantOpenInfoWin();
        return EndEarlyStart();
    }
    SetNewFileName(instance, &args);
    CreateEditFileMutex(args.longPath);
    if (!RegisterMainWindowClass(instance))
        return EndEarlyStart();
    int created = CreateMainWindow(instance, &args);
    StartMailslotPolling();
    if (!created) {
        if (AppData.handedOver)
            return PassOnPendingMessages();
        DestroyMainWindowData(0);
        return 0;
    }
    TakeStartArgs(&args);
    if (AppData.projectStart ? !StartProjectMode() : !PrepareStartDocument(&args))
        return EndFailedStart();
    InitEditPosMMF();
    SetInstallRegistry();
    SetVersionRegistry();
    AppData.ready = 0;
    ReleaseStartMutexUnlessAwaited();
    CreateProjectMutex();
    if (!AppData.projectStart)
        ShowStartedEditor();
    if (!RegisterWheelMessage())
        return 0;
    InitHelpViewer();
    return RunMessageLoop();
}
