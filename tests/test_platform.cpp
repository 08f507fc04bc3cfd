// The platform the editor stands on: the code page, the shipped program
// folder, the libraries' exported versions, the dialog template library and
// the message-box funnel of the test build.
#include <gtest/gtest.h>
#include <string>
#include "support.h"
#include "gui_driver.h"
#include "shell.h"
#include "dialogs.h"
#include "qn_dialog_ids.h"
#include "qn_testhooks.h"

// Checks what the program needs from its surroundings by loading real libraries, starting the real
// editor and calling the shared helpers directly. File paths are made by appending a name straight
// to ProgramFolder(), so that string must end in a separator. The dialog library tests share
// AppData.hQnres and g_qnresPath, and the message test reads g_testHooks. All three call
// ResetEngineRecords first, so no result depends on an earlier test.
TEST(Platform, AnsiCodePageIs932)
{
    ASSERT_EQ(GetACP(), 932u) << "run under LC_ALL=ja_JP.UTF-8";
    // A double-byte character must round-trip through the platform's 932 tables.
    const char sjis[] = "\x93\xfa\x96\x7b";  // 日本
    wchar_t wide[8] = {};
    // The length -1 counts the terminating null, so two characters give 3. The flag makes an
    // invalid byte fail with 0 instead of being replaced.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, sjis, -1, wide, 8), 3);
    EXPECT_EQ(wide[0], 0x65E5);
    EXPECT_EQ(wide[1], 0x672C);
}

TEST(Platform, LibrariesExportTheirVersionsByName)
{
    struct { const char *dll, *function; } libs[] = {
        {"QLNTchar.dll", "GetQLNTchar_version"},
        {"QLNTetc.dll", "GetQLNTetc_version"},
        {"QLNTimage.dll", "GetQLNTimage_version"},
    };
    for (const auto &lib : libs) {
        std::string path = std::string(ProgramFolder()) + lib.dll;
        HMODULE h = LoadLibraryA(path.c_str());
        ASSERT_NE(h, nullptr) << path;
        typedef int (*VersionFn)(void);
        VersionFn fn = (VersionFn)(void *)GetProcAddress(h, lib.function);
        ASSERT_NE(fn, nullptr) << lib.function;
        // The bound is strict: 368 fails and 369 passes.
        EXPECT_GT(fn(), 368) << lib.dll;
        FreeLibrary(h);
    }
}

TEST(Platform, ProgramFolderHoldsTheEditorAndItsLibraries)
{
    const char *files[] = {"Quillnote_0171.exe", "QLNTetc.dll", "QLNTchar.dll", "QLNTimage.dll", "qnres.dll"};
    for (const char *f : files) {
        std::string path = std::string(ProgramFolder()) + f;
        DWORD attr = GetFileAttributesA(path.c_str());
        EXPECT_NE(attr, INVALID_FILE_ATTRIBUTES) << path;
        // INVALID_FILE_ATTRIBUTES has every bit set, so a missing file fails this check too.
        EXPECT_FALSE(attr & FILE_ATTRIBUTE_DIRECTORY) << path;
    }
}

// The editor itself passes the version gate and needs no DLL but the
// system's and ours: started from its folder, it must show its frame and
// end normally when closed.
TEST(Platform, EditorStartsWithTheShippedLibraries)
{
    PROCESS_INFORMATION pi = {};
    HWND frame = StartEditorWithoutInfoWindow(ProgramFolder(), "", &pi, 60000);
    EXPECT_NE(frame, nullptr) << "the editor did not get as far as its frame";
    // Starts nonzero, so an exit code that is never filled in fails the check for 0.
    DWORD code = 1;
    EXPECT_TRUE(CloseEditor(frame, &pi, 60000, &code));
    EXPECT_EQ(code, 0u);
}

static INT_PTR CALLBACK NoDialogProc(HWND, UINT msg, WPARAM, LPARAM)
{
    // TRUE for WM_INITDIALOG lets the system set the default focus; FALSE leaves every other
    // message to the default handling.
    return msg == WM_INITDIALOG;
}

TEST(DialogLibrary, LoadsOnFirstUseAndFreesOnce)
{
    ResetEngineRecords();
    lstrcpynA(g_qnresPath, (std::string(ProgramFolder()) + "qnres.dll").c_str(), sizeof(g_qnresPath));
    // With a handle already present, the next call would prove nothing about loading.
    ASSERT_EQ(AppData.hQnres, nullptr);
    HMODULE h = GetQnresModule();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetQnresModule(), h) << "a second opener reuses the loaded library";
    EXPECT_NE(FindResourceA(h, "VERSIONDLG", RT_DIALOG), nullptr);

    HWND dlg = CreateDialogParamA(h, "VERSIONDLG", NULL, NoDialogProc, 0);
    ASSERT_NE(dlg, nullptr);
    const int ids[] = {IDC_VER_TITLE, IDC_VER_FOLDER, IDC_VER_NOTICE, IDC_VER_LINK_WEB, IDC_VER_LINK_MAIL, IDOK};
    for (int id : ids)
        EXPECT_NE(GetDlgItem(dlg, id), nullptr) << id;
    char caption[64] = {};
    GetWindowTextA(dlg, caption, sizeof(caption));
    // Compared byte by byte: seven double-byte characters, 14 bytes and a null, well within the
    // 64.
    EXPECT_STREQ(caption, "バージョン情報") << "dialog texts arrive in code page 932";
    // The window goes before the library that holds its template.
    DestroyWindow(dlg);

    FreeQnresModule();
    EXPECT_EQ(AppData.hQnres, nullptr);
    FreeQnresModule();  // a second free is harmless
}

TEST(DialogLibrary, MissingLibraryLeavesHandleEmptyAndRetries)
{
    ResetEngineRecords();
    lstrcpynA(g_qnresPath, (std::string(ProgramFolder()) + "missing\\qnres.dll").c_str(), sizeof(g_qnresPath));
    EXPECT_EQ(GetQnresModule(), nullptr);
    // A null module means the running program's own resources, where the template is not found, so
    // the call returns -1 at once and no modal loop starts.
    EXPECT_EQ(DialogBoxParamA(AppData.hQnres, "VERSIONDLG", NULL, NoDialogProc, 0), -1);
    lstrcpynA(g_qnresPath, (std::string(ProgramFolder()) + "qnres.dll").c_str(), sizeof(g_qnresPath));
    EXPECT_NE(GetQnresModule(), nullptr) << "the next opener loads it";
    FreeQnresModule();
}

TEST(MessageFunnel, TestBuildObservesInsteadOfShowing)
{
    ResetEngineRecords();
    // Set after the reset and before the call, which must hand this answer back.
    g_testHooks.messageAnswer = IDCANCEL;
    EXPECT_EQ(ShowMessageBox("テスト", QN_CAPTION, MB_OKCANCEL | MB_TOPMOST), IDCANCEL);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage, "テスト");
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_OKCANCEL | MB_TOPMOST));
}
