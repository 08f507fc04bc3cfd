// The real editor as a second process: its status bar read back through
// the editor's own memory while keys move the caret over kanji, half-width
// kana and a tab in files of three codes, in insert, overwrite and
// read-only mode; and its close, answered Cancel, Yes and No, after which
// this process looks for every named object of that editor.
#include <gtest/gtest.h>
#include <string>
#include "gui_driver.h"
#include "support.h"
#include "messaging.h"
#include "settings.h"

namespace {

// Upper limit in milliseconds handed to the helpers that start an editor, answer its close
// question or wait for its exit.
const DWORD kWaitMs = 20000;

// Runs one editor at a time in a temporary folder. A non-null pi.hProcess marks an editor still to
// be ended: Start fills pi, EndEditor clears it, and TearDown looks at it before removing the
// folder.
class RunningEditor : public ::testing::Test {
protected:
    std::string folder;  // with its trailing backslash
    PROCESS_INFORMATION pi = {};
    HWND frame = NULL, edit = NULL, bar = NULL;

    void SetUp() override
    {
        char temp[MAX_PATH], made[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        // The process id keeps two test processes running at once out of each other's folder.
        std::string base = std::string(temp) + "qn_guifile_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(base.c_str(), NULL);
        // The temp path may come in its short 8.3 form, so it is expanded here. GetLongPathNameA
        // fails on a path that does not exist, hence the folder is created first.
        ASSERT_GT(GetLongPathNameA(base.c_str(), made, sizeof(made)), 0u);
        folder = std::string(made) + "\\";
    }
    void TearDown() override
    {
        // Still set when a test stopped before EndEditor, for instance at a failed ASSERT.
        if (pi.hProcess != NULL) {
            DWORD code;
            WaitEditorExit(&pi, 0, &code);
        }
        RemoveFolderTree(folder.c_str());
    }

    std::string Write(const char *name, const std::string &bytes, DWORD attributes = FILE_ATTRIBUTE_NORMAL)
    {
        std::string path = folder + name;
        // CREATE_ALWAYS fails on an existing read-only file, so the attribute is cleared first.
        // For a new file this call fails, which does no harm.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD wrote = 0;
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &wrote, NULL);
        CloseHandle(h);
        SetFileAttributesA(path.c_str(), attributes);
        return path;
    }

    // Returns false with pi cleared when no frame came. If only a child window is missing, pi
    // stays set so that TearDown still deals with the process.
    bool Start(const std::string &args)
    {
        pi = {};
        frame = StartEditorWithoutInfoWindow(ProgramFolder(), args.c_str(), &pi, kWaitMs);
        if (frame == NULL) {
            pi = {};
            return false;
        }
        edit = FindChildWindow(frame, "QNChild", "QNChildWindow1");
        bar = FindStatusBar(frame);
        return edit != NULL && bar != NULL;
    }

    std::string Pane(int pane)
    {
        char text[1024] = "";
        EXPECT_TRUE(ReadStatusBarText(bar, pane, text, sizeof(text)));
        return text;
    }

    // The pane once it shows text, waited for a while: the editor works
    // through the keys posted to it at its own pace.
    std::string WaitPane(int pane, const std::string &text)
    {
        std::string shown;
        // Up to 100 reads, 20 ms apart, so about two seconds. The last text read is returned even
        // without a match, which lets the caller's EXPECT_EQ print what the pane really showed.
        for (int i = 0; i < 100 && (shown = Pane(pane)) != text; i++)
            Sleep(20);
        return shown;
    }

    // The keys are posted, not sent, so their effect may come after this returns. Callers wait for
    // it with WaitPane before reading other panes directly.
    void Press(WPARAM key)
    {
        // The scan code belongs in bits 16 to 23 of lParam; the 1 joined to it below is the repeat
        // count.
        LPARAM scan = (LPARAM)(MapVirtualKeyA((UINT)key, MAPVK_VK_TO_VSC) << 16);
        PostMessageA(edit, WM_KEYDOWN, key, 1 | scan);
        // Bits 30 and 31 say that the key was down before and is now being released.
        PostMessageA(edit, WM_KEYUP, key, 1 | scan | (3u << 30));
        LRESULT ignored;
        SendEditorMessage(edit, WM_NULL, 0, 0, &ignored);
    }

    void EndEditor()
    {
        // Starts as 99 so that a code never filled in cannot pass for the expected 0.
        DWORD code = 99;
        EXPECT_TRUE(WaitEditorExit(&pi, kWaitMs, &code));
        EXPECT_EQ(code, 0u);
        pi = {};
    }
};

// "あa<TAB>ｱ" CR LF "b" in each code, and what the panes show at each step
// of the caret along it.
TEST_F(RunningEditor, StatusBarShowsTheCaretInTheFilesCodeAsKeysMoveIt)
{
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // seven 16-bit units make 14 bytes.
    const std::string utf16be("\x30\x42\0a\0\t\xFF\x71\0\r\0\n\0b", 14);
    std::string utf16le = utf16be;
    for (size_t i = 0; i + 1 < utf16le.size(); i += 2)
        std::swap(utf16le[i], utf16le[i + 1]);
    // The literals are split before "a" because it is a hex digit and would otherwise be read as
    // part of the escape in front of it.
    const struct {
        const char *name;
        const char *option;
        std::string bytes;
        // Each column is 1 plus the bytes before the caret in the file's own code. In UTF-8 the
        // kanji takes 3, giving 4, "a" and the tab 1 each, giving 5 and 6, and the kana 3, giving
        // 9.
        int columns[5];        // shown at bytes 1, 3, 4, 5 and 6 of the line
        const char *codes[5];
        int secondLineEnd;     // shown at the end of "b"
    } files[] = {
        {"Shift-JIS", "", "\x82\xA0" "a\t\xB1\r\nb", {1, 3, 4, 5, 6}, {"82A0", "61", "09", "B1", "0D0A"}, 2},
        {"UTF-8", "/u8 ", "\xE3\x81\x82" "a\t\xEF\xBD\xB1\r\nb", {1, 4, 5, 6, 9}, {"E38182", "61", "09", "EFBDB1", "0D0A"},
         2},
        {"UTF-16LE", "/ul ", utf16le, {1, 3, 5, 7, 9}, {"3042", "0061", "0009", "FF71", "000D000A"}, 3},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        std::string path = Write("s.txt", f.bytes);
        ASSERT_TRUE(Start(std::string(f.option) + "\"" + path + "\"")) << "no editor came";
        // Waited for first, since panes 3 and 5 are then read once without waiting.
        EXPECT_EQ(WaitPane(0, "ファイルを読み込みました。"), "ファイルを読み込みました。");
        EXPECT_EQ(Pane(3), "挿入");
        // The lock state is whatever the keyboard has at the time, so the expected text is worked
        // out from its toggle bit.
        EXPECT_EQ(Pane(5), (GetKeyState(VK_NUMLOCK) & 1) ? "Num" : "");
        // The leading 0 presses nothing, so the first step checks the position right after
        // loading.
        const WPARAM moves[] = {0, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT};
        for (int step = 0; step < 5; step++) {
            if (moves[step])
                Press(moves[step]);
            std::string column = "1 行, " + std::to_string(f.columns[step]) + " ﾊﾞｲﾄ";
            EXPECT_EQ(WaitPane(1, column), column) << "step " << step;
            EXPECT_EQ(Pane(2), f.codes[step]) << "step " << step;
        }
        Press(VK_INSERT);
        EXPECT_EQ(WaitPane(3, "上書"), "上書");
        Press(VK_INSERT);
        EXPECT_EQ(WaitPane(3, "挿入"), "挿入");
        Press(VK_DOWN);
        std::string second = "2 行, " + std::to_string(f.secondLineEnd) + " ﾊﾞｲﾄ";
        EXPECT_EQ(WaitPane(1, second), second) << "down goes to the end of the shorter line";
        // The file ends after "b" with no line break, so no character stands at the caret.
        EXPECT_EQ(Pane(2), "");
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EndEditor();
    }
}

TEST_F(RunningEditor, ReadOnlyFileShowsItsModeAndAStartLineItsLine)
{
    std::string path = Write("ro.txt", "one\r\ntwo\r\nthree", FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(Start("/j3 \"" + path + "\""));
    EXPECT_EQ(WaitPane(1, "3 行, 1 ﾊﾞｲﾄ"), "3 行, 1 ﾊﾞｲﾄ");
    EXPECT_EQ(Pane(2), "74");
    EXPECT_EQ(Pane(3), "書禁");
    Press(VK_INSERT);
    EXPECT_EQ(WaitPane(3, "書禁"), "書禁") << "a read-only document stays so in either mode";
    char tip[64] = "";
    ASSERT_TRUE(ReadStatusBarTip(bar, 1, tip, sizeof(tip)));
    EXPECT_STREQ(tip, "ｷｬﾚｯﾄ位置");
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EndEditor();
}

// ---- The close, seen from this second process ----

// What an editor of this user holds while it runs: the store, its
// mutexes, the per-file mutex of path and its own mailslot (editor 1).
struct NAMEDOBJECTS {
    bool store, mainMutex, fileMutex, mailslotTaken;
};

// Every handle opened here is closed at once: a named object lives as long as some handle to it,
// so one kept open would make the next look find it. A name that cannot be made counts as not
// found.
NAMEDOBJECTS LookForNamedObjects(const std::string &path)
{
    NAMEDOBJECTS found = {};
    MakeMMFileMutexName();
    MakeMMFileName();
    const char *mappings[] = {"", QN_FILENAME_MAPPING_SUFFIX, QN_SETTING_MAPPING_SUFFIX};
    // One mapping found is enough to set store, so store is false only when none of the three
    // could be opened.
    for (const char *suffix : mappings) {
        HANDLE m = OpenFileMappingA(FILE_MAP_READ, FALSE, (std::string(g_mmFileName) + suffix).c_str());
        found.store = found.store || m != NULL;
        if (m != NULL)
            CloseHandle(m);
    }
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, g_mmFileMutexName);
    found.mainMutex = mutex != NULL;
    if (mutex != NULL)
        CloseHandle(mutex);
    char name[QN_OBJECT_NAME_SIZE];
    if (MakeEditFileMutexName(path.c_str(), name, sizeof(name))) {
        mutex = OpenMutexA(SYNCHRONIZE, FALSE, name);
        found.fileMutex = mutex != NULL;
        if (mutex != NULL)
            CloseHandle(mutex);
    }
    char slotName[QN_MAILSLOT_NAME_SIZE];
    if (MakeEditorMailslotName(slotName, sizeof(slotName), 1)) {
        // Creating a mailslot fails when its name is in use, so the attempt itself is the
        // question. A slot made here is closed straight away to free the name for the next editor.
        HANDLE slot = CreateMailslotA(slotName, 0, 0, NULL);
        found.mailslotTaken = slot == INVALID_HANDLE_VALUE;
        if (slot != INVALID_HANDLE_VALUE)
            CloseHandle(slot);
    }
    return found;
}

TEST_F(RunningEditor, ModifiedDocumentAsksOnCloseAndTheEditorLeavesNoNamedObjectBehind)
{
    // The "z" is typed at the start of "old", so saving gives "zold". An answer of 0 means nothing
    // is typed and no question is expected.
    const struct { const char *what; int answer; const char *file; } cases[] = {
        {"Yes saves", IDYES, "zold"},
        {"No discards", IDNO, "old"},
        {"unmodified", 0, "old"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, as the first one leaves "zold" behind.
        std::string path = Write("c.txt", "old");
        ASSERT_TRUE(Start("\"" + path + "\""));
        // Finding the objects while the editor runs shows that the names are right; without that,
        // finding none afterwards would prove nothing.
        NAMEDOBJECTS running = LookForNamedObjects(path);
        EXPECT_TRUE(running.store && running.mainMutex && running.fileMutex && running.mailslotTaken);
        if (c.answer) {
            PostMessageA(edit, WM_CHAR, 'z', 1);
            char title[512] = "";
            // The close must not overtake the posted character, because an unmodified document
            // closes without asking.
            for (int i = 0; i < 100 && std::string(title).find(" *") == std::string::npos; i++, Sleep(20))
                ReadWindowTitle(frame, title, sizeof(title));
            EXPECT_NE(std::string(title).find(" *"), std::string::npos) << "typing modified the document";
            // Cancel keeps the editor with its changes.
            ASSERT_TRUE(AnswerCloseQuestion(frame, pi.dwProcessId, IDCANCEL, kWaitMs));
            EXPECT_EQ(WaitForSingleObject(pi.hProcess, 500), (DWORD)WAIT_TIMEOUT);
            EXPECT_TRUE(IsWindow(frame));
            ASSERT_TRUE(AnswerCloseQuestion(frame, pi.dwProcessId, c.answer, kWaitMs));
        } else {
            PostMessageA(frame, WM_CLOSE, 0, 0);
        }
        // The file and the names are checked only after the process has ended, when saving is
        // over.
        EndEditor();
        EXPECT_EQ(ReadWholeFile(path.c_str()), c.file);
        NAMEDOBJECTS left = LookForNamedObjects(path);
        EXPECT_FALSE(left.store) << "a mapping of the store is left";
        EXPECT_FALSE(left.mainMutex);
        EXPECT_FALSE(left.fileMutex) << "the file is still marked as edited";
        EXPECT_FALSE(left.mailslotTaken) << "the editor's mailslot is left";
    }
}

}  // namespace
