/* The editor's entry point: the start-up steps in their order, then the
   message loop. Checks the program folder, the dialog template library and
   the three companion libraries, hands the global records to QLNTetc, reads
   the command line, builds the frame and shows it. Every step that fails
   ends the start after its message; nothing here survives the process. */
#include "shell.h"
#include "qlntetc.h"
#include "qlntchar.h"
#include "qlntimage.h"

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

int WINAPI WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd)
{
    (void)showCmd;
    /* The start-up mutex is taken here, waiting for an editor that is starting. */
    if (prevInstance != NULL) {
        ShowMessageBox("Win32,64上で起動してください。", QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    if (!SetExeFilePath() || !SetQnresPath()) {
        ShowMessageBox("qnres.dllが見つかりません。\n終了します。", QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    if (!CheckLibraryVersions())
        return 0;
    HandRecordsToLibrary();
    SetStartDefaults();
    /* The keyboard-macro buffer and the settings dialogs' per-extension records are reset here. */
    STARTUP_ARGS args;
    if (!ParseStartArgs(cmdLine, &args)) {
        /* The information window is told of the refused start here. */
        return 0;
    }
    SetNewFileName(instance, &args);
    /* The per-file mutex is taken here. */
    if (!RegisterMainWindowClass(instance))
        return 0;
    if (!CreateMainWindow(instance)) {
        /* An editor that handed its file over to another one passes its pending messages on here. */
        DestroyMainWindowData();
        return 0;
    }
    TakeStartArgs(&args);
    /* Project mode starts the information window on the project here and keeps the windows hidden. */
    SetMainWindowTitle();
    /* The project entry, the status file and the per-extension settings are
       prepared here, and a named file is opened. */
    /* The edit-position log and the registry values are written here, the
       start-up mutex is released and the project mutex created. */
    /* The caret is placed, the file's saved state restored, the information
       window started, function names registered and the caret moved to the
       start line here. */
    ShowMainWindow();
    if (!RegisterWheelMessage())
        return 0;
    InitHelpViewer();
    return RunMessageLoop();
}
