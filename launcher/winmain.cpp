/* Install_0171's entry: registers or unregisters the shell-menu library
   beside it and ends at once, without waiting for the registration tool. */
#include "launcher.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int show)
{
    (void)instance;
    (void)cmdLine;
    (void)show;
    if (previous != NULL) {
        MessageBoxA(NULL, "Win32上で起動してください。", "Install.exe", MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    char folder[QN_INSTALL_PATH_SIZE], switchText[QN_INSTALL_SWITCH_SIZE];
    GetInstallSwitchFolder(GetCommandLineA(), folder, switchText);
    char library[QN_INSTALL_PATH_SIZE], message[QN_INSTALL_PATH_SIZE];
    if (!MakeMenuLibraryPath(folder, library))
        return 0;
    const char *refusal = CheckMenuLibrary(library, message);
    if (refusal != NULL) {
        MessageBoxA(NULL, refusal, "Install エラー", MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    char commandLine[QN_INSTALL_CMDLINE_SIZE];
    if (MakeRegisterCommandLine(folder, switchText, commandLine))
        StartRegistration(commandLine);
    return 0;
}
