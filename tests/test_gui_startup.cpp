// The real editor started as a second process: what it shows when a piece of
// its program folder is missing, the frame it opens with its panes, the title
// of a named file, the warning of a relative name, the definition files of
// the built program folder and its clean end.
#include <gtest/gtest.h>
#include <string>
#include "gui_driver.h"
#include "support.h"
#include "commands.h"
#include "settings.h"

namespace {

const DWORD kWaitMs = 20000;

// A message box of the editor: its text and icon, then OK is pressed.
void ExpectBoxAndPressOk(const PROCESS_INFORMATION &pi, const char *text, UINT icon)
{
    HWND box = WaitProcessWindow(pi.dwProcessId, "#32770", NULL, kWaitMs);
    ASSERT_NE(box, nullptr) << "no message box came";
    char caption[256] = {};
    ASSERT_TRUE(ReadWindowTitle(box, caption, sizeof(caption)));
    EXPECT_STREQ(caption, "Quillnote");
    char shown[512] = {};
    ASSERT_TRUE(ReadMessageBoxText(box, shown, sizeof(shown)));
    EXPECT_STREQ(shown, text);
    EXPECT_EQ(ReadMessageBoxIcon(box), icon);
    PressDialogButton(box, IDOK);
    EXPECT_TRUE(WaitWindowGone(box, kWaitMs));
}

std::string TitleOf(HWND window)
{
    char title[512] = {};
    EXPECT_TRUE(ReadWindowTitle(window, title, sizeof(title)));
    return title;
}

// The frame of a running editor with its edit pane and status bar, laid out
// so the pane fills what the status bar leaves of the client area.
void ExpectLaidOutFrame(HWND frame)
{
    HWND edit = FindChildWindow(frame, "QNChild", "QNChildWindow1");
    ASSERT_NE(edit, nullptr);
    HWND status = FindChildWindow(frame, "msctls_statusbar32", NULL);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(GetParent(status), frame);
    EXPECT_EQ(GetDlgCtrlID(status), 6);
    EXPECT_TRUE(IsWindowVisible(status));
    RECT client, pane = ChildRectInParent(edit), bar = ChildRectInParent(status);
    GetClientRect(frame, &client);
    EXPECT_EQ(pane.left, 0);
    EXPECT_EQ(pane.top, 0);
    EXPECT_EQ(pane.right, client.right);
    EXPECT_EQ(pane.bottom, bar.top);
    EXPECT_EQ(bar.bottom, client.bottom);
}

void ExpectCleanClose(HWND frame, PROCESS_INFORMATION *pi)
{
    DWORD code = 99;
    EXPECT_TRUE(CloseEditor(frame, pi, kWaitMs, &code));
    EXPECT_EQ(code, 0u);
}

// The folder of this test program, where the build puts the too-old libraries.
std::string TestFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof(path));
    std::string s(path, n);
    return s.substr(0, s.rfind('\\') + 1);
}

}  // namespace

TEST(GuiStartup, MissingDialogLibraryIsReportedAndEndsTheStart)
{
    const char *skip[] = {"qnres.dll", NULL};
    char folder[MAX_PATH];
    ASSERT_TRUE(MakeProgramFolderCopy(skip, folder, sizeof(folder)));
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartEditor(folder, "", &pi));
    ExpectBoxAndPressOk(pi, "qnres.dllが見つかりません。\n終了します。", MB_ICONERROR);
    DWORD code = 99;
    EXPECT_TRUE(WaitEditorExit(&pi, kWaitMs, &code));
    EXPECT_EQ(code, 0u);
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
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(StartEditor(folder, "", &pi));
        ExpectBoxAndPressOk(pi, c.message, MB_ICONERROR);
        DWORD code = 99;
        EXPECT_TRUE(WaitEditorExit(&pi, kWaitMs, &code));
        EXPECT_EQ(code, 0u);
        RemoveFolderTree(folder);
    }
}

TEST(GuiStartup, NoArgumentsOpenAnUntitledFrameWithItsPanes)
{
    PROCESS_INFORMATION pi = {};
    HWND frame = StartEditorWithoutInfoWindow(ProgramFolder(), "", &pi, kWaitMs);
    ASSERT_NE(frame, nullptr) << "no frame came";
    EXPECT_EQ(TitleOf(frame), "新規ファイル");

    HWND edit = FindChildWindow(frame, "QNChild", "QNChildWindow1");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetParent(edit), frame);
    EXPECT_EQ(GetDlgCtrlID(edit), 0);
    EXPECT_TRUE(IsWindowVisible(edit));
    HWND lineNum = FindChildWindow(edit, "QNLineNum", "QNLineNumWindow1");
    ASSERT_NE(lineNum, nullptr);
    EXPECT_EQ(GetParent(lineNum), edit);
    EXPECT_EQ(GetDlgCtrlID(lineNum), 4);
    ExpectLaidOutFrame(frame);

    // A new size lays the panes out again.
    ASSERT_TRUE(SetWindowPos(frame, NULL, 0, 0, 500, 360, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    LRESULT ignored;
    ASSERT_TRUE(SendEditorMessage(frame, WM_NULL, 0, 0, &ignored));
    ExpectLaidOutFrame(frame);

    // The frame swallows the registered wheel message.
    UINT wheel = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
    LRESULT answer = 1;
    ASSERT_TRUE(SendEditorMessage(frame, wheel, 120, 0, &answer));
    EXPECT_EQ(answer, 0);
    ExpectCleanClose(frame, &pi);
}

TEST(GuiStartup, NamedFileIsReadAndShownInTheTitle)
{
    char temp[MAX_PATH], folder[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    std::string made = std::string(temp) + "qn_title_" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(made.c_str(), NULL));
    ASSERT_GT(GetLongPathNameA(made.c_str(), folder, sizeof(folder)), 0u);
    std::string dir = std::string(folder) + "\\";
    std::string file = dir + "a.c";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const char text[] = "int a;\r\nint b;\r\n";
    DWORD wrote = 0;
    ASSERT_TRUE(WriteFile(h, text, sizeof(text) - 1, &wrote, NULL));
    CloseHandle(h);

    PROCESS_INFORMATION pi = {};
    HWND frame = StartEditorWithoutInfoWindow(ProgramFolder(), ("\"" + file + "\"").c_str(), &pi, kWaitMs);
    ASSERT_NE(frame, nullptr) << "no frame came";
    EXPECT_EQ(TitleOf(frame), "a.c [ " + dir + " ]");
    ExpectCleanClose(frame, &pi);
    RemoveFolderTree(dir.c_str());
}

// "/j200" on a file of 50 lines: once the frame is up, the caret stands at
// column 1 of the last line, read from the editor's thread; the pane has
// scrolled only when 50 lines do not fit it.
TEST(GuiStartup, TheStartLineTakesTheCaretThereClampedToTheLastLine)
{
    char folder[MAX_PATH];
    ASSERT_TRUE(MakeProgramFolderCopy(NULL, folder, sizeof(folder)));
    char longFolder[MAX_PATH];
    ASSERT_GT(GetLongPathNameA(folder, longFolder, sizeof(longFolder)), 0u);
    std::string file = std::string(longFolder) + "fifty.txt", text;
    for (int i = 1; i <= 50; i++)
        text += "line " + std::to_string(i) + (i < 50 ? "\r\n" : "");
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD wrote = 0;
    ASSERT_TRUE(WriteFile(h, text.data(), (DWORD)text.size(), &wrote, NULL));
    CloseHandle(h);

    PROCESS_INFORMATION pi = {};
    HWND frame = StartEditorWithoutInfoWindow(folder, ("/j200 \"" + file + "\"").c_str(), &pi, kWaitMs);
    ASSERT_NE(frame, nullptr) << "no frame came";
    HWND edit = FindChildWindow(frame, "QNChild", "QNChildWindow1");
    HWND lineNum = FindChildWindow(frame, "QNLineNum", "QNLineNumWindow1");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(lineNum, nullptr);
    SetForegroundWindow(frame);
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    DWORD thread = GetWindowThreadProcessId(frame, NULL);
    for (int i = 0; i < 100 && info.hwndCaret == NULL; i++) {
        Sleep(50);
        GetGUIThreadInfo(thread, &info);
    }
    ASSERT_EQ(info.hwndCaret, edit) << "the edit pane has the focus and its caret";
    RECT client, numbers;
    GetClientRect(edit, &client);
    GetClientRect(lineNum, &numbers);
    int row = info.rcCaret.bottom - info.rcCaret.top + 1;  // the font's height and a line spacing of 1
    int rows = client.bottom / row;
    int top = 50 < 1 + rows ? 1 : 50 - rows / 2;
    EXPECT_EQ(info.rcCaret.top, (50 - top) * row);
    EXPECT_EQ(info.rcCaret.left, numbers.right + 3) << "column 1";
    ExpectCleanClose(frame, &pi);
    RemoveFolderTree(folder);
}

TEST(GuiStartup, RelativeNameWarnsAndStartsUntitled)
{
    char folder[MAX_PATH];
    ASSERT_TRUE(MakeProgramFolderCopy(NULL, folder, sizeof(folder)));
    std::string relative = std::string(folder) + "a.txt";
    HANDLE h = CreateFileA(relative.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartEditor(folder, "a.txt", &pi));
    ExpectBoxAndPressOk(pi, "指定されたファイル名は絶対パスで指定されていません。\n新規ファイルとして起動します。",
                        MB_ICONWARNING);
    EXPECT_TRUE(AnswerMessageBox(pi.dwProcessId, QN_INFOWIN_WARNING, kWaitMs));
    HWND frame = WaitEditorFrame(pi.dwProcessId, kWaitMs);
    ASSERT_NE(frame, nullptr) << "no frame came after the warning";
    EXPECT_EQ(TitleOf(frame), "新規ファイル");
    ExpectCleanClose(frame, &pi);
    RemoveFolderTree(folder);
}

// A code option forces the code the file is read in: little-endian bytes
// without a mark read as such come out clean, forced as big-endian they
// cannot all be held: the user is told and the document starts modified.
TEST(GuiStartup, CodeOptionForcesTheCodeOfTheRead)
{
    char folder[MAX_PATH];
    ASSERT_TRUE(MakeProgramFolderCopy(NULL, folder, sizeof(folder)));
    char longFolder[MAX_PATH];
    ASSERT_GT(GetLongPathNameA(folder, longFolder, sizeof(longFolder)), 0u);
    std::string file = std::string(longFolder) + "u.txt";
    const BYTE text[] = {'a', 0, 'b', 0, '\r', 0, '\n', 0, 'c', 0};
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD wrote = 0;
    ASSERT_TRUE(WriteFile(h, text, sizeof(text), &wrote, NULL));
    CloseHandle(h);
    const char lost[] =
        "シフトＪＩＳコードに変換できなかった文字があります。\n変換できなかった文字は ? に置き換えられました。";
    const struct { const char *option, *box, *mark; } cases[] = {{"/ul", NULL, ""}, {"/ub", lost, " *"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        PROCESS_INFORMATION pi = {};
        std::string args = std::string(c.option) + " \"" + file + "\"";
        ASSERT_TRUE(StartEditor(folder, args.c_str(), &pi));
        if (c.box) {
            EXPECT_TRUE(AnswerMessageBox(pi.dwProcessId, c.box, kWaitMs));
        }
        EXPECT_TRUE(AnswerMessageBox(pi.dwProcessId, QN_INFOWIN_WARNING, kWaitMs));
        HWND frame = WaitEditorFrame(pi.dwProcessId, kWaitMs);
        ASSERT_NE(frame, nullptr) << "no frame came";
        EXPECT_EQ(TitleOf(frame), "u.txt [ " + std::string(longFolder) + " ]" + c.mark);
        ExpectCleanClose(frame, &pi);
    }
    RemoveFolderTree(folder);
}

// The program folder as built carries its definition files: a first start
// with a settings file of its own takes the settings folder beside the
// program, reads the files without a box or a log about them, and while it
// runs their pages and keys are in the store.
TEST(GuiStartup, BuiltProgramFolderStartsWithItsDefinitionFiles)
{
    char temp[MAX_PATH], user[QN_USER_NAME_SIZE];
    GetTempPathA(sizeof(temp), temp);
    ASSERT_GT(GetQnUserName(user, sizeof(user)), 0);
    std::string folder = std::string(temp) + "qn_definitions_start_" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
    std::string kv1 = folder + user + "_0171.kv1";
    ASSERT_TRUE(WriteWholeFile(kv1.c_str(), ""));
    char saved[QN_PATH_SIZE] = "";
    GetKv1FileNameRegistry(saved, sizeof(saved), 0);
    ASSERT_EQ(SetKv1FileNameRegistry(kv1.c_str()), 1);

    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(StartEditor(ProgramFolder(), "", &pi));
    HWND box = WaitMessageBox(pi.dwProcessId, NULL, kWaitMs);
    char text[512] = "";
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(ReadMessageBoxText(box, text, sizeof(text)));
    EXPECT_STREQ(text, QN_INFOWIN_WARNING) << "the only box of the start";
    PressDialogButton(box, IDOK);
    HWND frame = WaitEditorFrame(pi.dwProcessId, kWaitMs);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(WaitMessageBox(pi.dwProcessId, NULL, 1000), nullptr);

    MakeMMFileName();
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, g_mmFileName);
    ASSERT_NE(mapping, nullptr);
    const BYTE *pages = (const BYTE *)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(pages, nullptr);
    const MMFILEHEADER *head = (const MMFILEHEADER *)pages;
    std::string names;
    for (int n = QN_MM_FIRST_KEYWORD_PAGE; n < head->pageCount && n < QN_MM_PAGE_TOTAL; n++) {
        const KEYWORDPAGE *page = (const KEYWORDPAGE *)(pages + n * head->pageSize);
        names += page->name;
        EXPECT_EQ(CheckKeywordPage(page, head->pageSize), 1) << page->name;
        EXPECT_GT(page->freeOffset, (DWORD)QN_KEYWORD_PAGE_HEAD_SIZE) << page->name << " has definitions";
    }
    EXPECT_EQ(names, ".c.h.cpp.hpp.cc.cxx.htm.html.txt");
    EXPECT_EQ(head->keyTable[0]['C'], CMD_COPY);
    EXPECT_EQ(head->keyTable[0]['Z'], CMD_UNDO);
    EXPECT_EQ(head->keyTable[3][VK_F3], CMD_SCHDOWN);
    UnmapViewOfFile(pages);
    CloseHandle(mapping);

    ExpectCleanClose(frame, &pi);
    EXPECT_EQ(GetFileAttributesA((folder + user + "_0171.log").c_str()), INVALID_FILE_ATTRIBUTES) << "no log";
    SetKv1FileNameRegistry(saved);
    RemoveFolderTree(folder.c_str());
}
