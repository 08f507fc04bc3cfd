// The start-up open in this test process, from the command line to the
// store: the frame is made as start-up makes it (with the shared store and
// the text store's memory), then the file named on the command line is
// opened and read; the new-file command on the document it gives, and
// files dropped on the edit pane.
// Real files in a folder of the test's own.
#include <gtest/gtest.h>
#include <string.h>
#include <string>
#include <vector>
#include <shlobj.h>
#include "support.h"
#include "shell.h"
#include "settings.h"
#include "textstore.h"
#include "qn_testhooks.h"

namespace {

const char kUnconvertible[] =
    "シフトＪＩＳコードに変換できなかった文字があります。\n変換できなかった文字は ? に置き換えられました。";

class StartupOpen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterMainWindowClass(GetModuleHandleA(NULL)); }

    std::string folder;
    STARTUP_ARGS args;

    void SetUp() override
    {
        char temp[MAX_PATH], made[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        folder = std::string(temp) + "qn_open_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), NULL);
        ASSERT_GT(GetLongPathNameA(folder.c_str(), made, sizeof(made)), 0u);
        folder = std::string(made) + "\\";
        ResetEngineRecords();
        memset(&TmpFile, 0, sizeof(TmpFile));
        memset(&MemData, 0, sizeof(MemData));
        SetStartDefaults();
    }

    void TearDown() override
    {
        if (IsWindow(AppData.hFrame))
            DestroyWindow(AppData.hFrame);
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            ;
        for (const char *name : {"a.txt", "ro.txt"}) {
            std::string path = folder + name;
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
        RemoveDirectoryA(folder.c_str());
    }

    std::string WriteFile(const char *name, const void *bytes, DWORD size)
    {
        std::string path = folder + name;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD wrote = 0;
        ::WriteFile(h, bytes, size, &wrote, NULL);
        CloseHandle(h);
        return path;
    }

    // The start-up steps up to the open: command line, frame, store.
    int StartWith(const std::string &cmdLine)
    {
        if (!ParseStartArgs(cmdLine.c_str(), &args))
            return 0;
        CreateEditFileMutex(args.longPath);
        if (!CreateMainWindow(GetModuleHandleA(NULL), &args))
            return 0;
        TakeStartArgs(&args);
        ResetTestHooks();  // only what the open itself shows
        return OpenEditFile(QN_OPEN_STARTUP, NULL);
    }

    static std::string FirstLine()
    {
        const LINEDATA_STRC *node = MemData.lineWindow[0][0];
        return node ? std::string((const char *)node->str, node->length) : "<no node>";
    }

    static std::string Title()
    {
        char title[512] = "";
        GetWindowTextA(AppData.hFrame, title, sizeof(title));
        return title;
    }
};

TEST_F(StartupOpen, CodeOptionForcesUtf16LittleEndianWithoutAMark)
{
    // "ab" CR LF "c" in UTF-16LE, no byte-order mark.
    const BYTE text[] = {'a', 0, 'b', 0, '\r', 0, '\n', 0, 'c', 0};
    std::string path = WriteFile("a.txt", text, sizeof(text));
    ASSERT_EQ(StartWith("/ul \"" + path + "\""), 1);
    EXPECT_EQ(MemData.charCode, QN_CODE_UTF16LE);
    EXPECT_EQ(MemData.openCharCode, QN_CODE_UTF16LE);
    EXPECT_EQ(AppData.lineCount, 2u);
    EXPECT_EQ(FirstLine(), "ab\r\n");
    EXPECT_EQ(AppData.modified, 0);
    EXPECT_EQ(AppData.readOnly, 0);
    EXPECT_EQ(AppData.ready, 1);
    EXPECT_EQ(Title(), "a.txt [ " + folder + " ]");
    EXPECT_STREQ(g_testHooks.lastStatus, "ファイルを読み込みました。");
    EXPECT_EQ(g_testHooks.messageCount, 0) << g_testHooks.lastMessage;
}

TEST_F(StartupOpen, CodeOptionIsObeyedEvenWhenTheBytesSayOtherwise)
{
    // The same little-endian bytes forced as big-endian: no "ab" comes out.
    const BYTE text[] = {'a', 0, 'b', 0, '\r', 0, '\n', 0, 'c', 0};
    std::string path = WriteFile("a.txt", text, sizeof(text));
    ASSERT_EQ(StartWith("/ub \"" + path + "\""), 1);
    EXPECT_EQ(MemData.charCode, QN_CODE_UTF16BE);
    EXPECT_NE(FirstLine().substr(0, 2), "ab");
    EXPECT_STREQ(g_testHooks.lastMessage, kUnconvertible);
    EXPECT_EQ(AppData.modified, 1);
}

TEST_F(StartupOpen, ReadOnlyFileOpensReadOnlyAndEmptyFileGivesOneEmptyLine)
{
    const BYTE eofMark[] = {0x1A};
    std::string path = WriteFile("ro.txt", eofMark, sizeof(eofMark));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_EQ(StartWith("\"" + path + "\""), 1);
    EXPECT_EQ(AppData.readOnly, 1);
    EXPECT_EQ(AppData.lineCount, 1u);
    EXPECT_EQ(FirstLine(), "");
    EXPECT_EQ(AppData.modified, 0);
}

TEST_F(StartupOpen, FileHeldByAnotherProgramIsRefusedWithItsBox)
{
    std::string path = WriteFile("a.txt", "x", 1);
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(StartWith("\"" + path + "\""), 0);
    CloseHandle(held);
    EXPECT_STREQ(g_testHooks.lastMessage, "ファイルのオープンに失敗しました。");
    EXPECT_EQ(TmpFile.hEditFile, nullptr) << "no handle is kept after a refusal";
}

// ---- The new-file command ----

const char kUntitled[] = "NO FolderName\\新規ﾌｧｲﾙ1";

// What the user answers to the save question, and what becomes of the
// document and of its file.
TEST_F(StartupOpen, NewFileAsksToSaveAModifiedDocumentFirst)
{
    const struct { const char *what; int modified, readOnly, answer; int result, asked; const char *file; } cases[] = {
        {"unmodified", 0, 0, 0, 1, 0, "old\r\n"},
        {"cancel", 1, 0, IDCANCEL, 0, 1, "old\r\n"},
        {"no", 1, 0, IDNO, 1, 1, "old\r\n"},
        {"yes", 1, 0, IDYES, 1, 1, "new\r\n"},
        {"read-only", 1, 1, IDYES, 1, 0, "old\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = WriteFile("a.txt", "old\r\n", 5);
        ASSERT_EQ(StartWith("\"" + path + "\""), 1);
        memcpy(MemData.lineWindow[0][0]->str, "new", 3);
        MemData.lineWindow[0][0]->flags |= LINEDATA_MODIFIED;
        AppData.modified = c.modified;
        AppData.readOnly = c.readOnly;
        ResetTestHooks();
        g_testHooks.messageAnswer = c.answer;
        EXPECT_EQ(NewEditFile(), c.result);
        EXPECT_EQ(g_testHooks.messageCount > 0, c.asked == 1) << g_testHooks.lastMessage;
        if (c.asked) {
            EXPECT_STREQ(g_testHooks.lastMessage, "データが変更されています。保存しますか？");
        }
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        char bytes[16] = "";
        DWORD got = 0;
        ReadFile(h, bytes, sizeof(bytes), &got, NULL);
        CloseHandle(h);
        EXPECT_EQ(std::string(bytes, got), c.file);
        if (c.result) {
            EXPECT_STREQ(TmpFile.fullPath, kUntitled);
            EXPECT_EQ(AppData.lineCount, 1u);
            EXPECT_EQ(FirstLine(), "");
            EXPECT_EQ(AppData.modified, 0);
            EXPECT_EQ(AppData.readOnly, 0);
            EXPECT_EQ(MemData.charCode, QN_CODE_DETECT);
            EXPECT_EQ(Title(), "新規ﾌｧｲﾙ1 [ NO FolderName\\ ]");
        } else {
            EXPECT_EQ(TmpFile.fullPath, path) << "the document stays";
            EXPECT_EQ(AppData.modified, 1);
        }
        DestroyWindow(AppData.hFrame);
        CloseSharedStore();
    }
}

// The untitled name another editor already uses is passed over.
TEST_F(StartupOpen, NewFileTakesTheNextUntitledNameNoOtherEditorUses)
{
    std::string path = WriteFile("a.txt", "x", 1);
    ASSERT_EQ(StartWith("\"" + path + "\""), 1);
    int own = AppData.editorNo;
    ASSERT_EQ(EntryFileNameMMFile(kUntitled), 1) << "another editor on the first untitled name";
    ASSERT_NE(AppData.editorNo, own);
    AppData.editorNo = own;
    ASSERT_EQ(NewEditFile(), 1);
    EXPECT_STREQ(TmpFile.fullPath, "NO FolderName\\新規ﾌｧｲﾙ2");
    int user = 0;
    EXPECT_EQ(SearchFileNameMMFile("no foldername\\新規ﾌｧｲﾙ2", &user), 0);
    EXPECT_EQ(user, own) << "the file-name record follows the new name";
}

// ---- Files dropped on the edit pane ----

// A drop as the shell hands it to the pane: the names, each ended by a NUL,
// and one NUL more.
HGLOBAL MakeDrop(const std::vector<std::string> &names)
{
    std::string list;
    for (const std::string &n : names)
        list += n + '\0';
    list += '\0';
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size());
    DROPFILES *drop = (DROPFILES *)GlobalLock(block);
    drop->pFiles = sizeof(DROPFILES);
    memcpy((BYTE *)drop + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(block);
    return block;
}

void Drop(const std::vector<std::string> &names)
{
    SendMessageA(AppData.hwndEdit1, WM_DROPFILES, (WPARAM)MakeDrop(names), 0);
}

TEST_F(StartupOpen, ADroppedFileTakesTheDocumentsPlace)
{
    std::string a = WriteFile("a.txt", "first", 5), b = WriteFile("b.txt", "second\r\nline", 12);
    ASSERT_EQ(StartWith("\"" + a + "\""), 1);
    // the project entry and the project's mutex, as start-up makes them once the document stands
    ASSERT_EQ(SetProjectEntryMMFile(TmpFile.fullPath, 0), 1);
    ASSERT_EQ(CreateProjectMutex(), 1);
    ResetTestHooks();
    Drop({folder.substr(0, folder.size() - 1)});
    EXPECT_STREQ(g_testHooks.lastStatus, "ドロップされたアイテムはフォルダです。");
    EXPECT_EQ(FirstLine(), "first");

    // only the first of several names counts; the modified document is asked about
    AppData.modified = 1;
    g_testHooks.messageAnswer = IDCANCEL;
    Drop({b, a});
    EXPECT_STREQ(g_testHooks.lastMessage, "データが変更されています。保存しますか？");
    EXPECT_EQ(FirstLine(), "first") << "cancelled";
    g_testHooks.messageAnswer = IDNO;
    Drop({b, a});
    EXPECT_EQ(FirstLine(), "second\r\n");
    EXPECT_EQ(AppData.lineCount, 2u);
    EXPECT_EQ(TmpFile.fullPath, b);
    EXPECT_EQ(Title(), "b.txt [ " + folder + " ]");
    EXPECT_EQ(AppData.modified, 0);

    ResetTestHooks();
    Drop({b});
    EXPECT_STREQ(g_testHooks.lastMessage, "既に開いています。");

    // a name that does not fit a path is refused, never cut into another
    ResetTestHooks();
    Drop({folder + std::string(300 - folder.size(), 'n') + ".txt"});
    EXPECT_STREQ(g_testHooks.lastMessage,
                 "ドロップされたファイル名の長さが 259 バイトを超えています。\n開くことができません。");
    EXPECT_EQ(TmpFile.fullPath, b);
    DestroyProjectMutex();
    DeleteFileA(b.c_str());
}

}  // namespace
