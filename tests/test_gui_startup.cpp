// The real editor started as a second process: what it shows when a piece of
// its program folder is missing.
#include <gtest/gtest.h>
#include "gui_driver.h"

TEST(GuiStartup, MissingDialogLibraryIsReportedAndEndsTheStart)
{
    const char *skip[] = {"qnres.dll", NULL};
    char folder[MAX_PATH];
    ASSERT_TRUE(MakeProgramFolderCopy(skip, folder, sizeof(folder)));
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartEditor(folder, "", &pi));

    HWND box = WaitProcessWindow(pi.dwProcessId, "#32770", "Quillnote", 30000);
    ASSERT_NE(box, nullptr) << "no message box came";
    char text[512] = {};
    ASSERT_TRUE(ReadMessageBoxText(box, text, sizeof(text)));
    EXPECT_STREQ(text, "qnres.dllが見つかりません。\n終了します。");
    PressDialogButton(box, IDOK);

    DWORD code = 99;
    EXPECT_TRUE(WaitEditorExit(&pi, 30000, &code));
    EXPECT_EQ(code, 0u);
    RemoveFolderTree(folder);
}
