// The dialog that asks for the settings file's folder, driven as a user
// would: it runs modal on a second thread of this test, as start-up runs
// it, while the test types into it and presses its buttons. Also the
// helpers it stands on: creating a folder path, centring, help paths.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <string>
#include <vector>
#include "support.h"
#include "gui_driver.h"
#include "shell.h"
#include "dialogs.h"
#include "settings.h"
#include "qn_dialog_ids.h"
#include "qn_testhooks.h"

namespace {

std::string MakeTempRoot(const char *tag)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    static int roots;
    std::string root = std::string(temp) + "qn_kv1dlg_" + tag + "_" + std::to_string(GetCurrentProcessId()) +
                       "_" + std::to_string(++roots) + "\\";
    CreateDirectoryA(root.c_str(), NULL);
    return root;
}

bool IsFolder(const std::string &path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Entries of a folder, "." and ".." left out.
std::vector<std::string> ListFolder(const std::string &folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0)
            names.push_back(fd.cFileName);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return names;
}

std::string ControlText(HWND dialog, int id)
{
    char text[QN_PATH_SIZE + 8] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// The text of a window once it has become expected, or what it is after 5 s.
std::string WaitWindowText(HWND window, const std::string &expected)
{
    char text[QN_PATH_SIZE + 8] = {};
    for (int i = 0; i < 100; i++) {
        GetWindowTextA(window, text, sizeof(text));
        if (expected == text)
            break;
        Sleep(50);
    }
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// ---- The dialog on its own thread ----

// The dialog opened by itself (setupChoose -1) or by SetupKv1FilePath.
struct DIALOGRUN {
    const char *preset;
    int setupChoose;
    int result;
};

DWORD WINAPI RunSelectKv1Folder(void *param)
{
    DIALOGRUN *run = (DIALOGRUN *)param;
    OleInitialize(NULL);  // the folder browser needs it, as the editor has it from start-up
    run->result = run->setupChoose < 0 ? OpenSelectKv1FolderDialog(run->preset) : SetupKv1FilePath(run->setupChoose);
    OleUninitialize();
    return 0;
}

bool IsKv1FolderDialog(HWND window) { return GetDlgItem(window, IDC_KV1_FOLDER) != NULL; }
bool IsFolderBrowser(HWND window) { return FindWindowExA(window, NULL, "SysTreeView32", NULL) != NULL; }

struct THREADWINDOW {
    bool (*match)(HWND);
    HWND found;
};

BOOL CALLBACK MatchThreadDialog(HWND window, LPARAM param)
{
    THREADWINDOW *q = (THREADWINDOW *)param;
    if (ClassOf(window) != "#32770" || !IsWindowVisible(window) || !q->match(window))
        return TRUE;
    q->found = window;
    return FALSE;
}

// A shown dialog of the thread that match accepts, waited for up to 10 s.
HWND WaitThreadDialog(DWORD threadId, bool (*match)(HWND))
{
    THREADWINDOW q = {match, NULL};
    for (int i = 0; i < 200 && q.found == NULL; i++) {
        EnumThreadWindows(threadId, MatchThreadDialog, (LPARAM)&q);
        if (q.found == NULL)
            Sleep(50);
    }
    return q.found;
}

class Kv1FolderDialog : public ::testing::Test {
protected:
    DIALOGRUN run = {};
    HANDLE thread = NULL;
    DWORD threadId = 0;
    HWND dialog = NULL;
    std::string root;

    void SetUp() override
    {
        ResetEngineRecords();
        lstrcpynA(g_qnresPath, (std::string(ProgramFolder()) + "qnres.dll").c_str(), sizeof(g_qnresPath));
        root = MakeTempRoot("dlg");
    }
    void TearDown() override
    {
        if (thread != NULL) {
            if (IsWindow(dialog))
                SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            WaitForSingleObject(thread, 10000);
            CloseHandle(thread);
        }
        FreeQnresModule();
        RemoveFolderTree(root.c_str());
    }

    void Open(const char *preset, int setupChoose = -1)
    {
        run.preset = preset;
        run.setupChoose = setupChoose;
        run.result = 99;
        thread = CreateThread(NULL, 0, RunSelectKv1Folder, &run, 0, &threadId);
        ASSERT_NE(thread, nullptr);
        dialog = WaitThreadDialog(threadId, IsKv1FolderDialog);
        ASSERT_NE(dialog, nullptr) << "the dialog did not open";
    }
    // Presses a button and returns once the dialog has handled it.
    void Press(int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id)); }
    void Type(const std::string &text) { SetDlgItemTextA(dialog, IDC_KV1_FOLDER, text.c_str()); }
    // The end code, once the dialog has ended.
    int Ended()
    {
        EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0) << "the dialog did not end";
        return run.result;
    }
    bool StaysOpen() { return IsWindow(dialog) && IsWindowVisible(dialog) && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT; }
};

TEST_F(Kv1FolderDialog, CarriesItsControlsCentredOverTheWorkArea)
{
    Open(root.c_str());
    struct { int id; const char *kind; } controls[] = {
        {IDC_KV1_FOLDER, "Edit"}, {IDC_KV1_BROWSE, "Button"}, {IDOK, "Button"}, {IDCANCEL, "Button"}, {IDHELP, "Button"},
    };
    for (const auto &c : controls)
        EXPECT_EQ(ClassOf(GetDlgItem(dialog, c.id)), c.kind) << c.id;
    EXPECT_EQ(ControlText(dialog, IDC_KV1_FOLDER), root) << "preset with the registered folder";
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_KV1_FOLDER, EM_GETLIMITTEXT, 0, 0), (LRESULT)sizeof(g_kv1ChosenFolder) - 1)
        << "a typed folder always fits the result with its NUL";

    RECT work, rect;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    ASSERT_TRUE(GetWindowRect(dialog, &rect));
    LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    EXPECT_EQ(rect.left, work.left + (work.right - work.left - width) / 2);
    EXPECT_EQ(rect.top, work.top + (work.bottom - work.top - height) / 2);

    // Help without its topic in this program's strings does nothing.
    Press(IDHELP);
    EXPECT_TRUE(StaysOpen());
    EXPECT_EQ(g_testHooks.messageCount, 0);
}

TEST_F(Kv1FolderDialog, EmptyFolderIsRefusedThenCancelLeavesNoFolder)
{
    Open(NULL);
    EXPECT_EQ(ControlText(dialog, IDC_KV1_FOLDER), "");
    Press(IDOK);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage, "フォルダを指定して下さい。");
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONWARNING | MB_TOPMOST));
    EXPECT_TRUE(StaysOpen());

    Type(root);
    Press(IDCANCEL);
    EXPECT_EQ(Ended(), 0);
    EXPECT_STREQ(g_kv1ChosenFolder, "") << "cancel leaves no folder for the caller";
}

TEST_F(Kv1FolderDialog, MissingFolderIsOfferedThenCreatedLevelByLevel)
{
    std::string missing = root + "two\\levels";
    Open("");
    Type(missing);

    g_testHooks.messageAnswer = IDNO;
    Press(IDOK);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage, "このフォルダは作成されていません。\n新しく作成しますか？");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_YESNO | MB_ICONQUESTION | MB_TOPMOST));
    EXPECT_TRUE(StaysOpen()) << "No keeps the dialog";
    EXPECT_FALSE(IsFolder(root + "two"));

    g_testHooks.messageAnswer = IDYES;
    Press(IDOK);
    EXPECT_EQ(g_testHooks.messageCount, 2);
    EXPECT_EQ(Ended(), 1);
    EXPECT_TRUE(IsFolder(missing));
    EXPECT_STREQ(g_kv1ChosenFolder, missing.c_str());
}

TEST_F(Kv1FolderDialog, FailedCreationIsReportedAndKeepsTheDialog)
{
    std::string file = root + "plain.txt";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    Open("");
    Type(file + "\\sub");
    g_testHooks.messageAnswer = IDYES;
    Press(IDOK);
    EXPECT_EQ(g_testHooks.messageCount, 2);
    EXPECT_STREQ(g_testHooks.lastMessage, "フォルダの作成に失敗しました。");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONWARNING | MB_TOPMOST));
    EXPECT_TRUE(StaysOpen());

    // A file where the folder should be is no folder either: offered, and refused.
    Type(file);
    Press(IDOK);
    EXPECT_EQ(g_testHooks.messageCount, 4);
    EXPECT_STREQ(g_testHooks.lastMessage, "フォルダの作成に失敗しました。");
    EXPECT_TRUE(StaysOpen());

    Press(IDCANCEL);
    EXPECT_EQ(Ended(), 0);
    EXPECT_STREQ(g_kv1ChosenFolder, "") << "a refused folder is not left for the caller";
}

TEST_F(Kv1FolderDialog, ExistingFolderIsAcceptedAsItsFullPath)
{
    Open(root.c_str());
    Press(IDOK);
    EXPECT_EQ(Ended(), 1);
    EXPECT_EQ(g_testHooks.messageCount, 0) << "an existing folder asks nothing";
    EXPECT_STREQ(g_kv1ChosenFolder, root.c_str());
}

// The caller stores the folder in the registry for every later start, so a
// folder typed relative to the current folder comes back as a full path.
TEST_F(Kv1FolderDialog, RelativeFolderComesBackAsAFullPath)
{
    ASSERT_TRUE(CreateDirectoryA((root + "rel").c_str(), NULL));
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof(before), before);
    ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
    Open("rel");
    Press(IDOK);
    int result = Ended();
    SetCurrentDirectoryA(before);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(g_kv1ChosenFolder, (root + "rel").c_str());
}

// The browse button: the browser opens on the edit's folder, keeps the
// selected folder's full path in its own edit, and its choice lands in the
// dialog's edit, selected. (Wine's browser never reports a typed name that
// is no folder, so that refusal cannot be driven here.)
TEST_F(Kv1FolderDialog, BrowseButtonPutsThePickedFolderIntoTheEdit)
{
    // A folder that is not new: Wine's browser may lose its first selection
    // to the notice of a folder created just before. The trailing backslash
    // tells the edit's own text from the browser's answer.
    char system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(system, sizeof(system)), 0u);
    std::string picked = system;
    Open((picked + "\\").c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_KV1_BROWSE, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDC_KV1_BROWSE));
    HWND browser = WaitThreadDialog(threadId, IsFolderBrowser);
    ASSERT_NE(browser, nullptr) << "the folder browser did not open";
    HWND edit = FindWindowExA(browser, NULL, "Edit", NULL);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(WaitWindowText(edit, picked), picked) << "opened on the edit's folder, its full path in the browser's edit";

    PostMessageA(browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(browser, IDOK));
    EXPECT_EQ(WaitWindowText(GetDlgItem(dialog, IDC_KV1_FOLDER), picked), picked);
    EXPECT_FALSE(IsWindow(browser));
    DWORD start = 1, end = 0;
    SendDlgItemMessageA(dialog, IDC_KV1_FOLDER, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, (DWORD)picked.size()) << "the picked folder is selected";
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    ASSERT_TRUE(GetGUIThreadInfo(threadId, &gui));
    EXPECT_EQ(gui.hwndFocus, GetDlgItem(dialog, IDC_KV1_FOLDER)) << "and focused";
    EXPECT_TRUE(StaysOpen());
}

// Where the settings file goes when the user picks its folder: asked for
// it (choose 1), or at start-up when neither the folder beside the program
// nor the program-data folder can take the file. The registry value that
// the other editors read is kept and put back around each case.
class Kv1FolderChoice : public Kv1FolderDialog {
protected:
    char savedPath[QN_PATH_SIZE] = "";
    char savedProgramData[MAX_PATH] = "";
    char user[QN_USER_NAME_SIZE] = "";

    void SetUp() override
    {
        Kv1FolderDialog::SetUp();
        GetKv1FileNameRegistry(savedPath, sizeof(savedPath), 0);
        GetEnvironmentVariableA("programdata", savedProgramData, sizeof(savedProgramData));
        GetQnUserName(user, sizeof(user));
        lstrcpynA(AppData.exePath.folder, root.c_str(), sizeof(AppData.exePath.folder));
    }
    void TearDown() override
    {
        Kv1FolderDialog::TearDown();
        SetKv1FileNameRegistry(savedPath);
        SetEnvironmentVariableA("programdata", savedProgramData[0] ? savedProgramData : NULL);
    }
    std::string Registered()
    {
        char path[QN_PATH_SIZE] = "";
        GetKv1FileNameRegistry(path, sizeof(path), 0);
        return path;
    }
};

TEST_F(Kv1FolderChoice, ChosenFolderTakesTheFileAndTheRegistryNamesIt)
{
    std::string old = root + "old\\" + user + "_0171.kv1";
    SetKv1FileNameRegistry(old.c_str());
    Open(NULL, 1);
    EXPECT_EQ(ControlText(dialog, IDC_KV1_FOLDER), root + "old\\") << "preset with the registered folder";
    Press(IDCANCEL);
    EXPECT_EQ(Ended(), 0);
    EXPECT_EQ(Registered(), old) << "a cancelled choice changes nothing";
    EXPECT_EQ(g_testHooks.messageCount, 0);
    CloseHandle(thread);
    thread = NULL;

    Open(NULL, 1);
    Type(root + "new");
    g_testHooks.messageAnswer = IDYES;
    Press(IDOK);
    EXPECT_EQ(Ended(), 1);
    std::string made = root + "new\\" + user + "_0171.kv1";
    EXPECT_EQ(Registered(), made);
    EXPECT_NE(GetFileAttributesA(made.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Kv1FolderChoice, NoPlaceAtStartUpAsksThenClearsTheRegistryAndWarns)
{
    SetKv1FileNameRegistry((root + "gone\\x.kv1").c_str());
    SetEnvironmentVariableA("programdata", NULL);
    Open(NULL, 0);
    Press(IDCANCEL);
    EXPECT_EQ(Ended(), 0);
    EXPECT_EQ(Registered(), "");
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage, "kv1ファイルを作成できませんでした。");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONWARNING | MB_TOPMOST));
    CloseHandle(thread);
    thread = NULL;

    // The folder beside the program, once it exists, is taken without asking.
    ASSERT_TRUE(CreateDirectoryA((root + "kv1folder").c_str(), NULL));
    EXPECT_EQ(SetupKv1FilePath(0), 1);
    EXPECT_EQ(Registered(), root + "kv1folder\\" + user + "_0171.kv1");
}

TEST(Kv1FolderDialogTemplate, MissingLibraryGivesMinusOneAndNoFolder)
{
    ResetEngineRecords();
    lstrcpynA(g_qnresPath, (std::string(ProgramFolder()) + "missing\\qnres.dll").c_str(), sizeof(g_qnresPath));
    lstrcpynA(g_kv1ChosenFolder, "stale", sizeof(g_kv1ChosenFolder));
    EXPECT_EQ(OpenSelectKv1FolderDialog("C:\\"), -1);
    EXPECT_STREQ(g_kv1ChosenFolder, "");
}

// ---- CreateFolderPath ----

class FolderPath : public ::testing::Test {
protected:
    std::string root;
    void SetUp() override { root = MakeTempRoot("path"); }
    void TearDown() override { RemoveFolderTree(root.c_str()); }
};

TEST_F(FolderPath, CreatesEveryMissingLevel)
{
    struct { const char *relative; const char *check; } cases[] = {
        {"a\\b\\c", "a\\b\\c"},
        {"t1\\t2\\", "t1\\t2"},        // a trailing separator names the last level twice
        {"d1\\\\d2", "d1\\d2"},        // so does a doubled one
        {"single", "single"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CreateFolderPath((root + c.relative).c_str()), 1) << c.relative;
        EXPECT_TRUE(IsFolder(root + c.check)) << c.relative;
    }
}

// 表 and 能 end in 0x5C in Shift-JIS, a byte that is no separator there:
// the walk back from a missing level never cuts a character in half. (On
// Windows such a cut makes a stray folder; Wine drops the half character.)
TEST_F(FolderPath, SecondByteOfADoubleByteCharacterIsNoSeparator)
{
    std::string path = root + "新規\\表\\能力";
    EXPECT_EQ(CreateFolderPath(path.c_str()), 1);
    EXPECT_TRUE(IsFolder(path));
    std::vector<std::string> made = ListFolder(root + "新規\\");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], "表");
}

TEST_F(FolderPath, ExistingAndImpossiblePathsGiveZero)
{
    std::string file = root + "plain.txt";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    std::string tooLong = root + std::string(QN_PATH_SIZE, 'x');
    std::string existing = root.substr(0, root.size() - 1);
    struct { std::string path; const char *why; } cases[] = {
        {existing, "the whole path exists already"},
        {file + "\\x\\y", "a file stands where a folder should be"},
        {root + "bad|name\\x", "a name the file system refuses"},
        {"", "empty"},
        {tooLong, "longer than a path buffer"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CreateFolderPath(c.path.c_str()), 0) << c.why;
    std::vector<std::string> left = ListFolder(root);
    ASSERT_EQ(left.size(), 1u) << "nothing was created on the way";
    EXPECT_EQ(left[0], "plain.txt");
}

// ---- CenterDialog ----

TEST(CenterDialog, PositionIsCentredThenClampedToTheWorkArea)
{
    const RECT work = {0, 0, 1280, 1000};
    struct { RECT dialog, reference; LONG x, y; const char *why; } cases[] = {
        {{0, 0, 200, 100}, {100, 100, 601, 400}, 250, 200, "inside: integer halves"},
        {{0, 0, 200, 100}, {1200, 950, 1400, 1050}, 1080, 900, "past the right and bottom edges"},
        {{0, 0, 200, 100}, {-300, -200, -100, -100}, 0, 0, "past the left and top edges"},
        {{0, 0, 1400, 1100}, {100, 100, 300, 300}, 0, 0, "larger than the work area: its left and top"},
        {{50, 60, 250, 160}, work, 540, 450, "over the work area itself"},
    };
    for (const auto &c : cases) {
        POINT pos;
        ComputeCenteredPos(&c.dialog, &c.reference, &work, &pos);
        EXPECT_EQ(pos.x, c.x) << c.why;
        EXPECT_EQ(pos.y, c.y) << c.why;
    }
}

// A real window over a reference near the bottom-right corner: moved back
// inside, its size kept.
TEST(CenterDialog, WindowOverAReferenceNearTheEdgeStaysInside)
{
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    HWND reference = CreateWindowExA(0, "STATIC", "", WS_POPUP, work.right - 50, work.bottom - 40, 300, 200,
                                     NULL, NULL, NULL, NULL);
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 10, 10, 240, 120, NULL, NULL, NULL, NULL);
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CenterDialog(window, reference), 1);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right, work.right);
    EXPECT_EQ(rect.bottom, work.bottom);
    EXPECT_EQ(rect.right - rect.left, 240);
    EXPECT_EQ(rect.bottom - rect.top, 120);

    EXPECT_EQ(CenterDialog(window, NULL), 1);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, work.left + (work.right - work.left - 240) / 2);
    EXPECT_EQ(rect.top, work.top + (work.bottom - work.top - 120) / 2);
    DestroyWindow(window);
    DestroyWindow(reference);
}

// ---- Help topics ----

// A copy of a library of ours with string entries added, loaded as data.
HMODULE MakeStringModule(const std::string &path, UINT id, const char *text)
{
    if (!CopyFileA((std::string(ProgramFolder()) + "QLNTimage.dll").c_str(), path.c_str(), FALSE))
        return NULL;
    HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
    if (update == NULL)
        return NULL;
    std::vector<WORD> block;
    for (UINT i = id & ~15u; i < (id & ~15u) + 16; i++) {
        wchar_t wide[1024] = {};
        int n = i == id ? MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 1024) - 1 : 0;
        block.push_back((WORD)n);
        block.insert(block.end(), wide, wide + n);
    }
    if (!UpdateResourceA(update, (LPCSTR)RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                         block.data(), (DWORD)(block.size() * sizeof(WORD))) ||
        !EndUpdateResourceA(update, FALSE))
        return NULL;
    return LoadLibraryExA(path.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
}

TEST(HelpTopic, PathIsTheProgramFolderAndTheTopicEntry)
{
    ResetEngineRecords();
    lstrcpynA(AppData.exePath.folder, "C:\\Program Files\\Quillnote\\", sizeof(AppData.exePath.folder));
    std::string root = MakeTempRoot("help");
    const char *topic = "Quillnote.chm::/4.エディタ\\4-2-33.kv1フォルダ選択.htm>wintype01";
    HMODULE strings = MakeStringModule(root + "strings.dll", IDS_HELP_SELECTKV1FOLDER, topic);
    ASSERT_NE(strings, nullptr);

    char path[QN_PATH_SIZE];
    EXPECT_EQ(MakeHelpTopicPath(strings, IDS_HELP_SELECTKV1FOLDER, path, sizeof(path)), 1);
    EXPECT_STREQ(path, (std::string("C:\\Program Files\\Quillnote\\") + topic).c_str());
    EXPECT_EQ(MakeHelpTopicPath(strings, IDS_HELP_SELECTKV1FOLDER + 1, path, sizeof(path)), 0) << "no such entry";
    EXPECT_STREQ(path, "");

    std::string deep = "C:\\" + std::string(200, 'f') + "\\";
    lstrcpynA(AppData.exePath.folder, deep.c_str(), sizeof(AppData.exePath.folder));
    EXPECT_EQ(MakeHelpTopicPath(strings, IDS_HELP_SELECTKV1FOLDER, path, sizeof(path)), 0) << "does not fit";
    EXPECT_STREQ(path, "");
    FreeLibrary(strings);
    RemoveFolderTree(root.c_str());
}

TEST(HelpTopic, HelpControlIsLoadedOnFirstUse)
{
    HTMLHELPPROC first = GetHtmlHelpProc();
    ASSERT_NE(first, nullptr) << "the system's help control is there under Wine";
    EXPECT_EQ(GetHtmlHelpProc(), first);
}

}  // namespace
