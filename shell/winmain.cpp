/* The editor's entry point: finds the program folder and the dialog
   template library, checks the three companion libraries in the order the
   start-up prescribes and hands the global records to QLNTetc. */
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
    (void)instance;
    (void)cmdLine;
    (void)showCmd;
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
    return 0;
}
