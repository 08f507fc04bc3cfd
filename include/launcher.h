/* The setup launcher Install_0171: it registers the shell-menu library
   QLNTMenu_0171 in its own folder through the system's registration tool,
   or unregisters it with "/u". It shares nothing with the editor. */
#ifndef LAUNCHER_H
#define LAUNCHER_H

#include <windows.h>

#define QN_INSTALL_PATH_SIZE   261   /* a path and its NUL */
#define QN_INSTALL_SWITCH_SIZE 4     /* " /u" and its NUL */
#define QN_INSTALL_CMDLINE_SIZE (QN_INSTALL_PATH_SIZE + 64)

#define QN_MENU_LIBRARY_BASE  "QLNTMenu_"
#define QN_INSTALL_VERSION    "0171"

/* From the program's own command line (cmdLine, as GetCommandLineA gives
   it): switchText gets " /u" when the first '/' is followed by 'U' or 'u',
   else stays empty; folder gets the folder of the program's long path with
   its trailing '\', empty when the path names no folder (the library is
   then looked for in the current folder). Both are QN_INSTALL_PATH_SIZE and
   QN_INSTALL_SWITCH_SIZE bytes and are emptied first. */
void GetInstallSwitchFolder(const char *cmdLine, char *folder, char *switchText);
/* The library's path in folder into out (QN_INSTALL_PATH_SIZE bytes);
   1, or 0 with out empty when it does not fit. */
int MakeMenuLibraryPath(const char *folder, char *out);
/* The message that refuses the library at path, or NULL when path names a
   file: its absence and a folder of its name have a text each. out holds
   QN_INSTALL_PATH_SIZE bytes. */
const char *CheckMenuLibrary(const char *path, char *out);
/* The registration tool's command line for the library in folder into out
   (QN_INSTALL_CMDLINE_SIZE bytes); 1, or 0 with out empty when it does not
   fit. */
int MakeRegisterCommandLine(const char *folder, const char *switchText, char *out);
/* Starts the system's registration tool with commandLine and does not wait;
   1 when it started. */
int StartRegistration(char *commandLine);

#endif
