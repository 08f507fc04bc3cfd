// The setup launcher: its reading of its own command line, the registration
// tool's command line, its refusals, and real runs of Install_0171.exe that
// make the system's regsvr32 register and unregister a stand-in library.
#include <gtest/gtest.h>
#include <string>
#include "launcher.h"
#include "support.h"

namespace {

// Both helpers make the same call and keep one of its two results. The std::string return value
// copies the text before the local buffers go.
std::string Folder(const char *cmdLine)
{
    char folder[QN_INSTALL_PATH_SIZE], switchText[QN_INSTALL_SWITCH_SIZE];
    GetInstallSwitchFolder(cmdLine, folder, switchText);
    return folder;
}

std::string Switch(const char *cmdLine)
{
    char folder[QN_INSTALL_PATH_SIZE], switchText[QN_INSTALL_SWITCH_SIZE];
    GetInstallSwitchFolder(cmdLine, folder, switchText);
    return switchText;
}

}  // namespace

// The switch text carries its own leading blank because MakeRegisterCommandLine puts it straight
// behind the tool's name. Only the first '/' counts: "/s /u" gives nothing because 's' follows the
// first one, while "x/u" counts although no blank stands before the slash.
TEST(Launcher, TheFirstSlashDecidesTheSwitch)
{
    const struct {
        const char *cmdLine, *expected;
    } kCases[] = {
        {"C:\\q\\Install_0171.exe", ""},
        {"C:\\q\\Install_0171.exe /u", " /u"},
        {"C:\\q\\Install_0171.exe /U", " /u"},
        {"\"C:\\q r\\Install_0171.exe\" x/u", " /u"},
        {"C:\\q\\Install_0171.exe /s /u", ""},
        {"C:\\q\\Install_0171.exe /", ""},
        {"C:/q/Install_0171.exe /u", ""},  // the path's own '/' comes first
    };
    for (const auto &c : kCases)
        EXPECT_EQ(Switch(c.cmdLine), c.expected) << c.cmdLine;
}

TEST(Launcher, TheFolderIsTheOwnPathsUpToItsLastBackslash)
{
    char here[MAX_PATH];
    GetCurrentDirectoryA(sizeof(here), here);
    // The blank in the folder name is what makes the quotes matter, and the file must exist
    // because the lookup treats a path that is there differently from one that is not.
    std::string dir = std::string(here) + "\\launcher folder";
    CreateDirectoryA(dir.c_str(), NULL);
    std::string exe = dir + "\\Install_0171.exe";
    WriteWholeFile(exe.c_str(), "x");
    EXPECT_EQ(Folder(("\"" + exe + "\" /u").c_str()), dir + "\\") << "a quoted path with blanks is whole";
    EXPECT_EQ(Folder("C:\\q\\Install_0171.exe"), "C:\\q\\") << "a path that is not there is taken as found";
    EXPECT_EQ(Folder("Install_0171.exe"), "") << "no folder: the current one is used";
    EXPECT_EQ(Folder(""), "");
    // The path is 3 + 300 + 17 = 320 characters long. The folder comes back empty, not cut short,
    // so a truncated path can never be used as a real one.
    EXPECT_EQ(Folder(("\"C:\\" + std::string(300, 'a') + "\\Install_0171.exe\"").c_str()), "")
        << "a path too long for the buffer names no folder";
    // A kanji whose second byte is 0x5C is no separator.
    EXPECT_EQ(Folder("C:\\\x95\x5C\\a\x95\x5C.exe"), "C:\\\x95\x5C\\");
    // The file goes first, since RemoveDirectoryA only removes an empty folder.
    DeleteFileA(exe.c_str());
    RemoveDirectoryA(dir.c_str());
}

TEST(Launcher, CommandLineOfTheRegistrationTool)
{
    char out[QN_INSTALL_CMDLINE_SIZE];
    ASSERT_EQ(MakeRegisterCommandLine("C:\\a b\\", "", out), 1);
    EXPECT_STREQ(out, "regsvr32  /s \"C:\\a b\\QLNTMenu_0171.dll\"");
    ASSERT_EQ(MakeRegisterCommandLine("C:\\a b\\", " /u", out), 1);
    EXPECT_STREQ(out, "regsvr32  /u /s \"C:\\a b\\QLNTMenu_0171.dll\"");
    // The folder alone fills the whole buffer, leaving no room for the tool's name or the
    // terminator. The refusal also empties out, which still held the "/u" command from the call
    // before.
    std::string longFolder(QN_INSTALL_CMDLINE_SIZE, 'x');
    EXPECT_EQ(MakeRegisterCommandLine(longFolder.c_str(), "", out), 0);
    EXPECT_STREQ(out, "");
}

TEST(Launcher, AMissingLibraryOrAFolderOfItsNameIsRefused)
{
    char here[MAX_PATH];
    GetCurrentDirectoryA(sizeof(here), here);
    std::string folder = std::string(here) + "\\menu check\\";
    CreateDirectoryA(folder.c_str(), NULL);
    char path[QN_INSTALL_PATH_SIZE], message[QN_INSTALL_PATH_SIZE];
    // The name is appended as it is, so the folder must end in a backslash, as the one from
    // GetInstallSwitchFolder does.
    ASSERT_EQ(MakeMenuLibraryPath(folder.c_str(), path), 1);
    EXPECT_EQ(std::string(path), folder + "QLNTMenu_0171.dll");
    const char *text = CheckMenuLibrary(path, message);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "QLNTMenu_0171.dllがありません。\nInstall_0171.exeコマンドと同じフォルダにコピーして下さい。");
    // A folder of the library's name passes a plain existence test, so it needs its own refusal.
    // It has to be removed again before a file can take the name.
    CreateDirectoryA(path, NULL);
    text = CheckMenuLibrary(path, message);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "QLNTMenu_0171.dllがフォルダ名になっています。\n");
    RemoveDirectoryA(path);
    // Two bytes are enough: the check asks for a file of that name, not for a loadable library.
    // NULL means no objection.
    WriteWholeFile(path, "MZ");
    EXPECT_EQ(CheckMenuLibrary(path, message), nullptr);
    DeleteFileA(path);
    RemoveDirectoryA(folder.c_str());
}

// The shipped launcher beside the stand-in library, in a folder with a
// blank, started from another folder: the system's regsvr32 registers it,
// and with "/u" unregisters it; the launcher itself does not wait.
TEST(Launcher, RealRunsRegisterAndUnregisterTheLibraryBesideIt)
{
    char here[MAX_PATH];
    GetCurrentDirectoryA(sizeof(here), here);
    std::string folder = std::string(here) + "\\setup run\\";
    CreateDirectoryA(folder.c_str(), NULL);
    std::string exe = folder + "Install_0171.exe", log = folder + "menu_standin.log";
    ASSERT_TRUE(CopyFileA((std::string(ProgramFolder()) + "Install_0171.exe").c_str(), exe.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((std::string(here) + "\\menulib\\QLNTMenu_0171.dll").c_str(),
                          (folder + "QLNTMenu_0171.dll").c_str(), FALSE));
    DeleteFileA(log.c_str());

    // A failed ASSERT inside the lambda leaves only the lambda; the test body goes on to the next
    // run.
    auto run = [&](const char *args, const std::string &expected) {
        std::string cmdLine = "\"" + exe + "\"" + args;
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(CreateProcessA(NULL, &cmdLine[0], NULL, NULL, FALSE, 0, NULL, "C:\\", &si, &pi));
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
        // Starting from 1 keeps a failed GetExitCodeProcess from looking like success.
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        // The launcher may end before regsvr32 has written the log, so the log is polled for up to
        // 200 x 100 ms = 20 seconds, stopping as soon as it matches.
        for (int i = 0; i < 200 && ReadWholeFile(log.c_str()) != expected; i++)
            Sleep(100);
        EXPECT_EQ(ReadWholeFile(log.c_str()), expected) << args;
    };
    run("", "register\n");
    run(" /u", "register\nunregister\n");

    DeleteFileA(log.c_str());
    DeleteFileA((folder + "QLNTMenu_0171.dll").c_str());
    DeleteFileA(exe.c_str());
    RemoveDirectoryA(folder.c_str());
}
