// The save-as dialog driven as a user would: the save runs on a second
// thread of this test, as the frame runs it, while the test reads and sets
// the code and newline lists of the "NSAVEFILE" child, types a name and
// presses the dialog's buttons. Real files are written behind it. The
// shared store is not open here, so the look-up of a chosen name in the
// file-name table reports its own boxes; only the save's own are checked.
#include <objbase.h>
#include <dlgs.h>
#include "save_fixture.h"
#include "dialogs.h"
#include "qn_dialog_ids.h"

namespace {

std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// The hook's child dialog inside the system's dialog, found by its list.
BOOL CALLBACK MatchHookChild(HWND window, LPARAM param)
{
    if (ClassOf(window) != "#32770" || GetDlgItem(window, IDC_SAVE_CODE) == NULL)
        return TRUE;
    *(HWND *)param = window;
    return FALSE;
}

struct THREADDIALOG {
    HWND dialog;
    HWND hook;
};

BOOL CALLBACK MatchSaveDialog(HWND window, LPARAM param)
{
    THREADDIALOG *q = (THREADDIALOG *)param;
    HWND hook = NULL;
    if (ClassOf(window) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    EnumChildWindows(window, MatchHookChild, (LPARAM)&hook);
    if (hook == NULL)
        return TRUE;
    q->dialog = window;
    q->hook = hook;
    return FALSE;
}

std::string ComboText(HWND combo, int index)
{
    char text[64] = {};
    if (SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) < (LRESULT)sizeof(text))
        SendMessageA(combo, CB_GETLBTEXT, index, (LPARAM)text);
    return text;
}

enum SAVECALL { CALL_SAVE_AS, CALL_SAVE };

struct SAVERUN {
    SAVECALL call;
    int result;
};

DWORD WINAPI RunSave(void *param)
{
    SAVERUN *run = (SAVERUN *)param;
    OleInitialize(NULL);  // the editor has it from start-up
    run->result = run->call == CALL_SAVE_AS ? SaveAsEditFile() : SaveEditFile(0, 0, NULL);
    OleUninitialize();
    return 0;
}

class SaveAsDialog : public SaveFixture {
protected:
    SAVERUN run = {};
    HANDLE thread = NULL;
    DWORD threadId = 0;
    THREADDIALOG found = {};
    std::string doc;

    void SetUp() override
    {
        SaveFixture::SetUp();
        lstrcpynA(g_qnresPath, (std::string(ProgramFolder()) + "qnres.dll").c_str(), sizeof(g_qnresPath));
        doc = root + "doc.txt";
        ASSERT_TRUE(WriteWholeFile(doc, "old"));
        BindTo(doc);
        Document({"あ\r\n", "a"});
    }
    void TearDown() override
    {
        if (thread != NULL) {
            if (IsWindow(found.dialog))
                PostMessageA(found.dialog, WM_COMMAND, IDCANCEL, 0);
            WaitForSingleObject(thread, 10000);
            CloseHandle(thread);
        }
        FreeQnresModule();
        SaveFixture::TearDown();
    }

    // Runs the save on a new thread (the previous one has ended) until its dialog shows.
    void Open(SAVECALL call)
    {
        if (thread != NULL)
            CloseHandle(thread);
        found = {};
        run.call = call;
        run.result = 99;
        thread = CreateThread(NULL, 0, RunSave, &run, 0, &threadId);
        ASSERT_NE(thread, nullptr);
        for (int i = 0; i < 200 && found.dialog == NULL; i++) {
            EnumThreadWindows(threadId, MatchSaveDialog, (LPARAM)&found);
            if (found.dialog == NULL)
                Sleep(50);
        }
        ASSERT_NE(found.dialog, nullptr) << "the save dialog did not open";
    }
    HWND Hook(int id) { return GetDlgItem(found.hook, id); }
    void Choose(int id, int index) { SendMessageA(Hook(id), CB_SETCURSEL, index, 0); }
    // The name box: the combo of newer dialogs or the edit of older ones.
    void TypeName(const std::string &path)
    {
        HWND box = GetDlgItem(found.dialog, cmb13);
        if (box == NULL)
            box = GetDlgItem(found.dialog, edt1);
        ASSERT_NE(box, nullptr);
        SetWindowTextA(box, path.c_str());
    }
    int Press(int id)
    {
        PostMessageA(found.dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(found.dialog, id));
        EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0) << "the save did not end";
        return run.result;
    }
};

TEST_F(SaveAsDialog, ShowsTheChoicesAndWritesTheChosenCodeAndNewline)
{
    MemData.charCode = QN_CODE_EUC;
    Open(CALL_SAVE_AS);
    char title[64] = {};
    GetWindowTextA(found.dialog, title, sizeof(title));
    EXPECT_STREQ(title, "名前を付けて保存");

    HWND code = Hook(IDC_SAVE_CODE);
    HWND crlf = Hook(IDC_SAVE_CRLF);
    ASSERT_EQ(SendMessageA(code, CB_GETCOUNT, 0, 0), 5);
    const char *codes[] = {"ｼﾌﾄJIS", "EUC", "UTF8", "UTF16BE", "UTF16LE"};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(ComboText(code, i), codes[i]);
    EXPECT_EQ(SendMessageA(code, CB_GETCURSEL, 0, 0), 1) << "the document's code is preset";
    ASSERT_EQ(SendMessageA(crlf, CB_GETCOUNT, 0, 0), 4);
    const char *newlines[] = {"変更しない", "CR+LF(Windows)", "CR(Mac)", "LF(Linux)"};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(ComboText(crlf, i), newlines[i]);
    EXPECT_EQ(SendMessageA(crlf, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(Hook(IDC_SAVE_PROJECT))) << "no project: the box is off";

    Choose(IDC_SAVE_CODE, 4);
    Choose(IDC_SAVE_CRLF, 3);
    std::string chosen = root + "new.txt";
    TypeName(chosen);
    EXPECT_EQ(Press(IDOK), 1);
    EXPECT_EQ(ReadWholeFile(chosen), std::string("\x42\x30\n\0a\0", 6));
    EXPECT_EQ(ReadWholeFile(doc), "old") << "the old file is left alone";
    EXPECT_STREQ(TmpFile.fullPath, chosen.c_str());
    EXPECT_STREQ(TmpFile.filePath.name, "new");
    EXPECT_EQ(MemData.charCode, QN_CODE_UTF16LE);
    EXPECT_EQ(TmpFile.saveFilterIndex, 1);
    EXPECT_STREQ(g_testHooks.lastStatus, "ファイル名を指定して保存しました。");
}

TEST_F(SaveAsDialog, CancelKeepsThePathAndWritesNothing)
{
    Open(CALL_SAVE_AS);
    TypeName(root + "never.txt");
    EXPECT_EQ(Press(IDCANCEL), 0);
    EXPECT_STREQ(TmpFile.fullPath, doc.c_str());
    EXPECT_EQ(ListFolder(root), std::vector<std::string>{"doc.txt"});
    EXPECT_EQ(AppData.modified, 1);
}

// Onto its own name the save-as saves in place in the chosen code and asks
// nothing; onto a read-only file it is refused before anything is written.
TEST_F(SaveAsDialog, OwnNameSavesInPlaceAndReadOnlyFileIsRefused)
{
    Open(CALL_SAVE_AS);
    Choose(IDC_SAVE_CODE, 2);
    TypeName(doc);
    EXPECT_EQ(Press(IDOK), 1) << "an overwrite question would have been answered No";
    EXPECT_EQ(ReadWholeFile(doc), "\xE3\x81\x82\r\na");
    EXPECT_STREQ(g_testHooks.lastStatus, "上書き保存しました。");

    std::string locked = root + "locked.txt";
    ASSERT_TRUE(WriteWholeFile(locked, "locked"));
    ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    Open(CALL_SAVE_AS);
    TypeName(locked);
    EXPECT_EQ(Press(IDOK), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "読み取り専用ファイルです。");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONERROR | MB_TOPMOST));
    EXPECT_EQ(ReadWholeFile(locked), "locked");
    EXPECT_STREQ(TmpFile.fullPath, doc.c_str()) << "the document keeps its name";
}

// An untitled document has no file of its own: the overwrite save asks for
// a name, and an existing file under that name is only replaced when the
// user agrees.
TEST_F(SaveAsDialog, UntitledSaveOntoAnExistingFileAsksFirst)
{
    lstrcpynA(TmpFile.fullPath, "NO FolderName\\新規ﾌｧｲﾙ1", sizeof(TmpFile.fullPath));
    memset(&TmpFile.filePath, 0, sizeof(TmpFile.filePath));
    for (int answer : {IDNO, IDYES}) {
        ResetTestHooks();
        g_testHooks.messageAnswer = answer;
        Open(CALL_SAVE);
        TypeName(doc);
        int saved = Press(IDOK);
        EXPECT_NE(strstr(g_testHooks.messageLog, "指定のファイルは既に存在します。上書きしますか？|"), nullptr)
            << g_testHooks.messageLog;
        if (answer == IDNO) {
            EXPECT_STREQ(g_testHooks.lastMessage, "指定のファイルは既に存在します。上書きしますか？");
            EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_YESNO | MB_ICONQUESTION | MB_TOPMOST));
            EXPECT_EQ(saved, 0);
            EXPECT_EQ(ReadWholeFile(doc), "old");
            EXPECT_STREQ(TmpFile.fullPath, "NO FolderName\\新規ﾌｧｲﾙ1") << "still untitled";
        } else {
            EXPECT_EQ(saved, 1);
            EXPECT_EQ(ReadWholeFile(doc), "あ\r\na");
            EXPECT_STREQ(TmpFile.fullPath, doc.c_str());
        }
    }
}

}  // namespace
