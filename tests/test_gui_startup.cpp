// The real editor started as a second process: what it shows when a piece of
// its program folder is missing.
#include <gtest/gtest.h>
#include <string>
#include "gui_driver.h"

// Starts the editor in folder and expects exactly one message box with text,
// after which the start ends with exit code 0.
static void ExpectStartRefusedWith(const char *folder, const char *text)
{
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartEditor(folder, "", &pi));
    HWND box = WaitProcessWindow(pi.dwProcessId, "#32770", "Quillnote", 30000);
    ASSERT_NE(box, nullptr) << "no message box came";
    char shown[512] = {};
    ASSERT_TRUE(ReadMessageBoxText(box, shown, sizeof(shown)));
    EXPECT_STREQ(shown, text);
    PressDialogButton(box, IDOK);
    DWORD code = 99;
    EXPECT_TRUE(WaitEditorExit(&pi, 30000, &code));
    EXPECT_EQ(code, 0u);
}

// The folder of this test program, where the build puts the too-old libraries.
static std::string TestFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof(path));
    std::string s(path, n);
    return s.substr(0, s.rfind('\\') + 1);
}

TEST(GuiStartup, MissingDialogLibraryIsReportedAndEndsTheStart)
{
    const char *skip[] = {"qnres.dll", NULL};
    char folder[MAX_PATH];
    ASSERT_TRUE(MakeProgramFolderCopy(skip, folder, sizeof(folder)));
    ExpectStartRefusedWith(folder, "qnres.dllが見つかりません。\n終了します。");
    RemoveFolderTree(folder);
}

TEST(GuiStartup, LibraryOfVersion368IsRefusedByName)
{
    const struct { const char *dll, *message; } cases[] = {
        {"QLNTchar.dll", "QLNTchar.dllのバージョンが古いです。\n起動できません。"},
        {"QLNTetc.dll", "QLNTetc.dllのバージョンが古いです。\n起動できません。"},
        {"QLNTimage.dll", "QLNTimage.dllのバージョンが古いです。\n起動できません。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dll);
        const char *skip[] = {c.dll, NULL};
        char folder[MAX_PATH];
        ASSERT_TRUE(MakeProgramFolderCopy(skip, folder, sizeof(folder)));
        std::string from = TestFolder() + "oldlib\\" + c.dll;
        ASSERT_TRUE(CopyFileA(from.c_str(), (std::string(folder) + c.dll).c_str(), FALSE)) << from;
        ExpectStartRefusedWith(folder, c.message);
        RemoveFolderTree(folder);
    }
}
