// The file commands of a frame made as start-up makes it, on real files:
// the open dialog driven as a user would (a second thread of this test
// reads and sets its controls while the command runs on the frame's
// thread), opening with a chosen code, the refusals, a dropped file, the
// reload after the file was rewritten behind the editor's back, the new
// file and the save-as with their per-extension settings, inserting a file
// in every code with its undo and redo, and the frame's close.
#include "editor_frame_fixture.h"
#include <dlgs.h>
#include "dialogs.h"
#include "qn_dialog_ids.h"
#include "select.h"
#include "undo.h"

namespace {

// ---- Driving a file dialog of the frame's thread ----

struct FILEDIALOGRUN {
    // WithDialog fills this in before the driver thread starts, because the driver finds the
    // dialog by listing the windows of this thread.
    DWORD uiThread = 0;
    int codeIndex = -1;          // the code list's entry to choose, -1 leaves it
    bool tickReadOnly = false;
    std::string name;            // typed and OK pressed; empty presses Cancel
    // what the dialog showed
    bool found = false;
    std::string title;
    std::vector<std::string> codes;
    // The entry selected when the dialog came up, read before codeIndex is applied. It stays -1 if
    // no dialog was found.
    int shownCode = -1;
    bool projectEnabled = false;
    bool readOnlyShown = false;
};

// Child-window callback that finds the nested dialog holding the code list. GetDlgItem looks only
// at direct children, so the window stored is the list's own parent, which the driver later needs
// to reach the list. Returning FALSE ends the search at the first match.
BOOL CALLBACK MatchHook(HWND window, LPARAM param)
{
    char cls[32] = "";
    GetClassNameA(window, cls, sizeof(cls));
    if (strcmp(cls, "#32770") != 0 || GetDlgItem(window, IDC_READ_CODE) == NULL)
        return TRUE;
    *(HWND *)param = window;
    return FALSE;
}

// The two windows the driver needs: the file name, the read-only box and the buttons are looked up
// in dialog, the added code list and project box in hook.
struct FOUNDDIALOG {
    HWND dialog, hook;
};

// Thread-window callback that accepts a window only if it is visible and has the code list in a
// nested dialog, so message boxes and the frame itself are passed over. Both handles are set
// together, so a non-null dialog means hook is valid too.
BOOL CALLBACK MatchFileDialog(HWND window, LPARAM param)
{
    FOUNDDIALOG *found = (FOUNDDIALOG *)param;
    HWND hook = NULL;
    // A dialog still being built is hidden. Skipping it makes the driver's loop try again until it
    // is on screen.
    if (!IsWindowVisible(window))
        return TRUE;
    EnumChildWindows(window, MatchHook, (LPARAM)&hook);
    if (hook == NULL)
        return TRUE;
    found->dialog = window;
    found->hook = hook;
    return FALSE;
}

// Body of the second thread. It waits for the dialog, records what it shows, and only then changes
// the controls and presses the button, so the recorded values are the dialog's own defaults. Its
// messages to the controls are answered because the dialog's message loop runs on the frame's
// thread.
DWORD WINAPI DriveFileDialog(void *param)
{
    FILEDIALOGRUN *run = (FILEDIALOGRUN *)param;
    FOUNDDIALOG found = {NULL, NULL};
    // At most 300 tries 50 ms apart, about 15 seconds. This must stay below the 20 seconds
    // WithDialog waits, so that a dialog that never comes ends as found == false.
    for (int i = 0; i < 300 && found.dialog == NULL; i++) {
        EnumThreadWindows(run->uiThread, MatchFileDialog, (LPARAM)&found);
        if (found.dialog == NULL)
            Sleep(50);
    }
    if (found.dialog == NULL)
        return 0;
    Sleep(200);  // the dialog lays its children out first
    run->found = true;
    char text[128] = "";
    GetWindowTextA(found.dialog, text, sizeof(text));
    run->title = text;
    HWND combo = GetDlgItem(found.hook, IDC_READ_CODE);
    for (LRESULT i = 0, n = SendMessageA(combo, CB_GETCOUNT, 0, 0); i < n; i++) {
        // Cleared for each entry, so a text too long for the buffer is recorded as empty and not
        // as a repeat of the entry before it.
        text[0] = 0;
        // The length excludes the terminating null, so it has to be strictly less than the 128
        // bytes of the buffer.
        if (SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) < (LRESULT)sizeof(text))
            SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
        run->codes.push_back(text);
    }
    run->shownCode = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
    HWND project = GetDlgItem(found.hook, IDC_READ_PROJECT);
    run->projectEnabled = project != NULL && IsWindowEnabled(project);
    HWND readOnly = GetDlgItem(found.dialog, chx1);
    run->readOnlyShown = readOnly != NULL && IsWindowVisible(readOnly);
    // CB_SETCURSEL sends the parent no selection-change notice, so the choice takes effect only if
    // the command reads the list when OK is pressed.
    if (run->codeIndex >= 0)
        SendMessageA(combo, CB_SETCURSEL, run->codeIndex, 0);
    if (run->tickReadOnly && readOnly != NULL)
        SendMessageA(readOnly, BM_SETCHECK, BST_CHECKED, 0);
    if (!run->name.empty()) {
        // The name field is a combo box in some forms of the common dialog and a plain edit
        // control in others, so the second id is tried when the first is absent.
        HWND box = GetDlgItem(found.dialog, cmb13);
        if (box == NULL)
            box = GetDlgItem(found.dialog, edt1);
        SetWindowTextA(box, run->name.c_str());
    }
    // Posted and not sent: OK may lead to a message box or a long read on the frame's thread, and
    // a sent message would hold this thread until that was over.
    PostMessageA(found.dialog, WM_COMMAND, MAKEWPARAM(run->name.empty() ? IDCANCEL : IDOK, BN_CLICKED), 0);
    return 0;
}

// Runs command on this thread (the frame's) while a second thread drives
// the dialog it opens; the command's result.
template <typename F> int WithDialog(FILEDIALOGRUN &run, F command)
{
    // Set before the thread is created, since the driver reads it at once.
    run.uiThread = GetCurrentThreadId();
    HANDLE driver = CreateThread(NULL, 0, DriveFileDialog, &run, 0, NULL);
    int result = command();
    // The fields of run are complete only after the driver has ended, so callers may look at them
    // once this returns. A command that opens no dialog makes this wait last for the driver's
    // whole search, about 15 seconds.
    WaitForSingleObject(driver, 20000);
    CloseHandle(driver);
    return result;
}

class FileCommands : public EditorFrame {
protected:
    int OpenThroughDialog(FILEDIALOGRUN &run)
    {
        return WithDialog(run, [] { return OpenEditFile(QN_OPEN_COMMAND); });
    }
    // A different last-write time, as another program's write leaves it.
    void Rewrite(const char *name, const std::string &bytes, int secondsLater)
    {
        std::string path = Write(name, bytes);
        // Setting the time needs only the right to write attributes. The file is opened anew
        // because Write has already finished with the contents.
        HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                               OPEN_EXISTING, 0, NULL);
        FILETIME time;
        GetSystemTimeAsFileTime(&time);
        ULARGE_INTEGER t = {{time.dwLowDateTime, time.dwHighDateTime}};
        // File times count units of 100 ns, 10,000,000 to a second, so 10 seconds add 100,000,000.
        // The offset is from the present and not from the last rewrite, so successive rewrites in
        // one test pass growing values such as 10, 20 and 30.
        t.QuadPart += (ULONGLONG)secondsLater * 10000000ull;
        time.dwLowDateTime = t.LowPart;
        time.dwHighDateTime = t.HighPart;
        SetFileTime(h, NULL, NULL, &time);
        CloseHandle(h);
    }
    // Overwrites the start of a line directly in its cached node, without an undo record. The text
    // may not be longer than the line, as the node's length is left alone. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    static void EditLine(DWORD line, const char *text)
    {
        LINEDATA_STRC *node = NULL;
        GetLineTmpCacheOffset(line, &node);
        ASSERT_NE(node, nullptr);
        ASSERT_GE(node->length, strlen(text));
        memcpy(node->str, text, strlen(text));
        // Both marks are needed: the flag marks this line as changed, and AppData.modified makes
        // the document count as edited when it is closed or reloaded.
        node->flags |= LINEDATA_MODIFIED;
        AppData.modified = 1;
    }
};

// The order is that of the list in the dialog, so codeIndex counts in it from 0: 3 chooses UTF8
// and 5 chooses UTF16LE.
const std::vector<std::string> kCodeTexts = {"自動認識", "ｼﾌﾄJIS", "EUC", "UTF8", "UTF16BE", "UTF16LE"};

// ---- Opening ----

TEST_F(FileCommands, OpenDialogReadsTheChosenFileInTheChosenCodeWithItsExtensionsSettings)
{
    std::string c = Write("a.c", "int a;\r\n");
    // Five UTF-16LE units, a b CR LF c, without a byte-order mark. The length of 10 must be given
    // because the text contains null bytes.
    Write("u.txt", std::string("a\0b\0\r\0\n\0c\0", 10));
    // The tab size is set to 8 before the .c record is made, and the default record is put back
    // after it. From then on 8 can only come from the .c settings and 4 from the default ones.
    SettingData.tabSize = 8;
    ASSERT_EQ(EntryExtSettingData(QN_EXT_PART_DISPLAY, ".c"), 1);
    SetExtSettingData(NULL, 1);
    ASSERT_EQ(SettingData.tabSize, 4) << "the default record";

    FILEDIALOGRUN run;
    run.name = c;
    ASSERT_EQ(OpenThroughDialog(run), 1);
    ASSERT_TRUE(run.found) << "the open dialog did not come";
    EXPECT_EQ(run.title, "ファイルを開く");
    EXPECT_EQ(run.codes, kCodeTexts);
    EXPECT_EQ(run.shownCode, 0) << "detection is offered first";
    EXPECT_FALSE(run.projectEnabled) << "no project: the project box is off";
    EXPECT_TRUE(run.readOnlyShown);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"int a;\r\n", ""}));
    EXPECT_EQ(Title(), "a.c [ " + folder + " ]");
    EXPECT_STREQ(g_testHooks.lastStatus, "ファイルを読み込みました。");
    EXPECT_EQ(Pane(0), "ファイルを読み込みました。");
    EXPECT_EQ(SettingData.tabSize, 8) << "the settings of .c";
    EXPECT_EQ(TmpFile.openFilterIndex, 1);
    EXPECT_EQ(AppData.readOnly, 0);
    EXPECT_EQ(AppData.loading, 0);

    // A fresh record is needed for each dialog: the driver appends to codes, so a reused one would
    // hold the list twice, and found would still be true from the run before.
    run = FILEDIALOGRUN();
    run.name = folder + "u.txt";
    run.codeIndex = 5;
    ASSERT_EQ(OpenThroughDialog(run), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ab\r\n", "c"}));
    EXPECT_EQ(MemData.charCode, QN_CODE_UTF16LE);
    EXPECT_EQ(MemData.openCharCode, QN_CODE_UTF16LE) << "the chosen code is kept for the next read";
    EXPECT_EQ(SettingData.tabSize, 4) << "a .txt file has the default settings";
    char tip[64] = "";
    ASSERT_TRUE(ReadStatusBarTip(AppData.hwndStatus, 2, tip, sizeof(tip)));
    EXPECT_STREQ(tip, "文字ｺｰﾄﾞ(UTF16LE)");

    ASSERT_EQ(NewEditFile(), 1);
    EXPECT_EQ(Title(), "新規ﾌｧｲﾙ1");
    EXPECT_EQ(SettingData.tabSize, 4);
    run = FILEDIALOGRUN();
    // A name that does not exist yet. The untitled document has the default settings, so the 8
    // expected below must come from the extension given at the save.
    run.name = folder + "b.c";
    ASSERT_EQ(WithDialog(run, [] { return SaveAsEditFile(); }), 1);
    EXPECT_EQ(SettingData.tabSize, 8) << "saved under .c, the settings follow";
    EXPECT_EQ(Title(), "b.c [ " + folder + " ]");
}

TEST_F(FileCommands, RefusalsKeepTheDocumentAndItsPath)
{
    std::string own = Write("own.txt", "own\r\n");
    std::string other = Write("other.txt", "other\r\n");
    std::string locked = Write("locked.txt", "locked\r\n");
    ASSERT_EQ(OpenAtStart(own), 1);
    int self = AppData.editorNo;
    // Registers other.txt as opened elsewhere, though it is done from this process. The editor
    // number is kept before the call and put back after it, so the frame goes on as the editor of
    // own.txt.
    ASSERT_EQ(EntryFileNameMMFile(other.c_str()), 1) << "another editor on other.txt";
    AppData.editorNo = self;
    // A share mode of 0 makes each further open of the file fail until this handle is closed, even
    // one from the same process.
    HANDLE held = CreateFileA(locked.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    // The dialog column tells whether the command gets as far as its dialog. For rows with 0 the
    // refusal comes first, and the command is called directly, as a driver would search in vain
    // until its time ran out.
    const struct {
        const char *what;
        std::string name;   // "" cancels the dialog
        int busy, modified, answer, dialog;
        int result;
        const char *box;
    } cases[] = {
        {"cancelled", "", 0, 0, 0, 1, 0, NULL},
        {"its own file", own, 0, 0, 0, 1, 1, "既に開いています。"},
        {"open in another editor", other, 0, 0, 0, 1, 0, "このファイルは既にオープンされています。"},
        {"held by another program", locked, 0, 0, 0, 1, 0, "ファイルのオープンに失敗しました。"},
        {"a search runs", other, 1, 0, 0, 0, 0, "『検索or置換中』のためこの操作はできません。"},
        {"modified, Cancel", other, 0, 1, IDCANCEL, 0, 0, "データが変更されています。保存しますか？"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ResetTestHooks();
        AppData.schRepMode = c.busy;
        AppData.modified = c.modified;
        g_testHooks.messageAnswer = c.answer;
        FILEDIALOGRUN run;
        run.name = c.name;
        int result = c.dialog ? OpenThroughDialog(run) : OpenEditFile(QN_OPEN_COMMAND);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(run.found, c.dialog == 1);
        EXPECT_STREQ(g_testHooks.lastMessage, c.box ? c.box : "");
        EXPECT_STREQ(TmpFile.fullPath, own.c_str());
        EXPECT_EQ(LineText(1), "own\r\n");
        EXPECT_EQ(AppData.loading, 0);
    }
    AppData.schRepMode = 0;
    AppData.modified = 0;
    CloseHandle(held);
}

TEST_F(FileCommands, ReadOnlyFilesAndTheReadOnlyBoxOpenReadOnlyAndADroppedFileNeedsNoDialog)
{
    std::string ro = Write("ro.txt", "ro\r\n");
    SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_READONLY);
    std::string plain = Write("plain.txt", "plain\r\n");
    FILEDIALOGRUN run;
    run.name = ro;
    ASSERT_EQ(OpenThroughDialog(run), 1);
    EXPECT_EQ(AppData.readOnly, 1);
    EXPECT_EQ(Pane(3), "書禁");
    run = FILEDIALOGRUN();
    run.name = plain;
    run.tickReadOnly = true;
    ASSERT_EQ(OpenThroughDialog(run), 1);
    EXPECT_EQ(LineText(1), "plain\r\n");
    EXPECT_EQ(AppData.readOnly, 1) << "the dialog's read-only box";

    // The drop data takes the place of the dialog's answers, both code and path, so this call runs
    // without a driver thread.
    DROPFILEDATA drop = {QN_CODE_DETECT, ""};
    lstrcpynA(drop.path, ro.c_str(), sizeof(drop.path));
    ASSERT_EQ(OpenEditFile(QN_OPEN_COMMAND, &drop), 1);
    EXPECT_EQ(LineText(1), "ro\r\n");
    EXPECT_EQ(AppData.readOnly, 1);
    EXPECT_STREQ(TmpFile.fullPath, ro.c_str());
}

// ---- Reloading ----

std::string NumberedLines(const char *word, int n)
{
    std::string text;
    for (int i = 1; i <= n; i++)
        text += std::string(word) + " " + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(FileCommands, ReloadAfterAnOutsideRewriteKeepsTheViewAndTheMarksOfLinesThatStay)
{
    ASSERT_EQ(OpenAtStart(Write("r.txt", NumberedLines("line", 30))), 1);
    MoveCaret(3, 20);
    ASSERT_EQ(SetBookmarkTmpOffset(5, 7), 1);
    ASSERT_EQ(SetBookmarkTmpOffset(28, 8), 1);
    ASSERT_EQ(SetAreaSelTmpOffset(10, 1), 1);
    // The name of range-set number 1 is in slot 0. Any non-null handle will do, since the test
    // only checks that the reload leaves the slot filled.
    g_areaSelName[0] = GlobalAlloc(GMEM_MOVEABLE, 8);
    AppData.areaSelCount = 1;
    EXPECT_EQ(CheckFileChangedOutside(WM_ACTIVATE, WA_ACTIVE), 0) << "nothing changed yet";

    Rewrite("r.txt", NumberedLines("new", 25), 10);
    g_testHooks.messageAnswers[0] = IDYES;
    EXPECT_EQ(CheckFileChangedOutside(WM_LBUTTONDOWN, 0), 1);
    EXPECT_STREQ(g_testHooks.lastMessage, "ファイルが変更されています。読み込みますか?");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_YESNO));
    EXPECT_EQ(AppData.lineCount, 26u);
    EXPECT_EQ(LineText(1), "new 1\r\n");
    EXPECT_EQ(g_paneCaret[0].line, 20) << "the caret keeps its line";
    EXPECT_EQ(g_paneCaret[0].column, 3) << "and its place on it";
    ASSERT_NE(SearchTmpOffsetLine(5), nullptr);
    EXPECT_EQ(SearchTmpOffsetLine(5)->bookmarkNo, 7);
    EXPECT_EQ(SearchBookmarkTmpOffset(6, 26), nullptr) << "the mark of line 28 is gone with its line";
    ASSERT_NE(SearchTmpOffsetLine(10), nullptr);
    EXPECT_EQ(SearchTmpOffsetLine(10)->areaSelNo, 1);
    EXPECT_NE(g_areaSelName[0], nullptr) << "the range-set line keeps its name";
    EXPECT_EQ(AppData.areaSelCount, 1u);
    EXPECT_EQ(AppData.modified, 0);
    EXPECT_EQ(AppData.loading, 0);
    // Clears the recorded boxes and the prepared answers, so the counts and answer slots used from
    // here to the end of the test start at 0.
    ResetTestHooks();
    EXPECT_EQ(CheckFileChangedOutside(WM_ACTIVATE, WA_ACTIVE), 0) << "the new time is the reference";

    // With edits No keeps them, and the question is not asked again for the same change.
    EditLine(3, "EDIT");
    Rewrite("r.txt", NumberedLines("third", 5), 20);
    g_testHooks.messageAnswers[0] = IDNO;
    // The result is 1 after No as well as after Yes, so it tells that a change was found and asked
    // about, not that the file was read again.
    EXPECT_EQ(CheckFileChangedOutside(WM_MOUSEWHEEL, 0), 1);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_EQ(LineText(3).substr(0, 4), "EDIT");
    EXPECT_EQ(AppData.modified, 1);
    EXPECT_EQ(CheckFileChangedOutside(WM_ACTIVATE, WA_ACTIVE), 0);
    EXPECT_EQ(g_testHooks.messageCount, 1);

    // Only the user's Yes gives the edits up.
    Rewrite("r.txt", NumberedLines("fourth", 5), 30);
    // Slot 1, because one box has been shown since the hooks were reset and the next one takes the
    // second answer.
    g_testHooks.messageAnswers[1] = IDYES;
    EXPECT_EQ(CheckFileChangedOutside(WM_RBUTTONDOWN, 0), 1);
    EXPECT_EQ(LineText(3), "fourth 3\r\n");
    EXPECT_EQ(AppData.modified, 0);
    EXPECT_EQ(g_paneCaret[0].line, 6) << "a caret line past the end goes to the last line";
    EXPECT_EQ(CheckFileChangedOutside(WM_KEYDOWN, 0), 0) << "only activation, clicks and the wheel look";
}

// ---- Inserting ----

// "一ｱ<TAB>x" CR LF "二" CR LF "末", the last line without a newline, in each code.
struct INSERTFORM {
    const char *name;
    int code;             // chosen; 0 detects
    std::string bytes;
};

// Takes the length explicitly, since a string built from the pointer alone would end at the first
// null byte.
std::string Be16(const char *units, size_t n) { return std::string(units, n); }

// Ten units, 20 bytes: 4E00 FF71 0009 0078 000D 000A 4E8C 000D 000A 672B. The little-endian form
// is made from this one.
const std::string kInsertedUtf16Be = Be16("\x4E\x00\xFF\x71\0\t\0x\0\r\0\n\x4E\x8C\0\r\0\n\x67\x2B", 20);

// All six forms hold the same text, so one set of expected Shift-JIS lines serves them all. EUC-JP
// and UTF-16BE are read with the code chosen, the others through detection.
const INSERTFORM kInsertForms[] = {
    {"Shift-JIS", QN_CODE_DETECT, "\x88\xEA\xB1\tx\r\n\x93\xF1\r\n\x96\x96"},
    {"EUC-JP", QN_CODE_EUC, "\xB0\xEC\x8E\xB1\tx\r\n\xC6\xF3\r\n\xCB\xF6"},
    {"UTF-8", QN_CODE_DETECT, "\xE4\xB8\x80\xEF\xBD\xB1\tx\r\n\xE4\xBA\x8C\r\n\xE6\x9C\xAB"},
    {"UTF-8 with its mark", QN_CODE_DETECT, "\xEF\xBB\xBF\xE4\xB8\x80\xEF\xBD\xB1\tx\r\n\xE4\xBA\x8C\r\n\xE6\x9C\xAB"},
    {"UTF-16BE", QN_CODE_UTF16BE, kInsertedUtf16Be},
    {"UTF-16LE with its mark", QN_CODE_DETECT, "\xFF\xFE" + Utf16(kInsertedUtf16Be, 1)},
};

// The insertion without the command's question and dialog. The handle opened for the file belongs
// to this function, which closes it whether or not the read succeeded. A failed open returns 0
// before there is anything to close.
int InsertFile(const std::string &path, int code)
{
    INSERTFILE_ARGS args;
    if (!OpenInsertFile(path.c_str(), &args))
        return 0;
    int inserted = ReadInsertFile(&args, 1, code);
    CloseHandle(args.file);
    return inserted;
}

TEST_F(FileCommands, InsertInEveryCodeAtTheStartMiddleAndEndUndoesAndRedoes)
{
    const std::vector<std::string> before = {"first\r\n", "middle\r\n", "last"};
    ASSERT_EQ(OpenAtStart(Write("doc.txt", "first\r\nmiddle\r\nlast")), 1);
    ASSERT_EQ(Lines(), before);
    for (const auto &form : kInsertForms) {
        SCOPED_TRACE(form.name);
        std::string path = Write("ins.txt", form.bytes);
        for (DWORD at = 1; at <= 3; at++) {
            SCOPED_TRACE(at);
            // Column 4 is inside the line, yet the text is expected in front of the whole line:
            // insertion goes by the caret's line and ignores its column.
            MoveCaret(4, (int)at);
            ASSERT_EQ(InsertFile(path, form.code), 1);
            std::vector<std::string> after = before;
            // The file's last line has no newline, so it joins the front of the caret line. This
            // is done before the two whole lines are put in, which would shift the index. For at =
            // 2 the result is first, the two new lines, the joined middle, last.
            after[at - 1] = "\x96\x96" + after[at - 1];
            after.insert(after.begin() + (at - 1), {"\x88\xEA\xB1\tx\r\n", "\x93\xF1\r\n"});
            EXPECT_EQ(Lines(), after);
            SELECTDATA s = DrawColor.select;
            EXPECT_TRUE(s.flags & SELECT_ACTIVE) << "the inserted text is selected";
            EXPECT_EQ(s.startLine, at);
            EXPECT_EQ(s.startCol, 0);
            EXPECT_EQ(s.endLine, at + 2);
            // The end column is inclusive: the joined text is one double-byte character in columns
            // 0 and 1.
            EXPECT_EQ(s.endCol, 1);
            EXPECT_EQ(g_paneCaret[0].line, (int)at);
            ASSERT_EQ(ExecUndo(), 1);
            EXPECT_EQ(Lines(), before) << "one undo takes the whole file out";
            ASSERT_EQ(ExecRedo(), 1);
            EXPECT_EQ(Lines(), after);
            EXPECT_TRUE(DrawColor.select.flags & SELECT_ACTIVE);
            // The second undo also restores the document for the next pass, as it is opened only
            // once for all 18 insertions.
            ASSERT_EQ(ExecUndo(), 1);
            EXPECT_EQ(Lines(), before);
            EXPECT_EQ(AppData.modified, 0) << "back at the saved text";
        }
    }
}

// A file that ends in a newline leaves "doc" on a line of its own. One that does not joins it, as
// in "bdoc", where the end-of-file mark after b is dropped.
TEST_F(FileCommands, LinesOfEveryNewlineAndEndOfFileMarkBecomeCrLfLines)
{
    const struct {
        const char *what;
        std::string bytes;
        std::vector<std::string> inserted;   // above "doc"
    } cases[] = {
        {"ends with CR LF", "a\r\nb\r\n", {"a\r\n", "b\r\n", "doc"}},
        {"LF alone", "a\nb\n", {"a\r\n", "b\r\n", "doc"}},
        {"CR alone", "a\rb\r", {"a\r\n", "b\r\n", "doc"}},
        {"blank lines", "\r\n\n\r", {"\r\n", "\r\n", "\r\n", "doc"}},
        {"end-of-file mark", "a\r\nb\x1A", {"a\r\n", "bdoc"}},
        {"UTF-16 mark", std::string("\xFF\xFE" "a\0\n\0\x1A\0", 8), {"a\r\n", "doc"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Opened anew for each row, because the insertions here are not undone.
        ASSERT_EQ(OpenAtStart(Write("doc.txt", "doc")), 1);
        ASSERT_EQ(InsertFile(Write("ins.txt", c.bytes), QN_CODE_DETECT), 1);
        EXPECT_EQ(Lines(), c.inserted);
    }
}

TEST_F(FileCommands, InsertRefusalsChangeNothing)
{
    ASSERT_EQ(OpenAtStart(Write("doc.txt", "doc")), 1);
    const struct {
        const char *what;
        std::string bytes;
        int code;
        const char *box;
    } cases[] = {
        {"empty", "", 0, "ファイルサイズが０バイトです。"},
        {"end-of-file mark alone", "\x1A", 0, "このファイルにはEOFコードしか含まれていません。"},
        {"16-bit end-of-file mark alone", std::string("\x1A\0", 2), 0, "このファイルにはEOFコードしか含まれていません。"},
        {"odd-sized UTF-16", "abc", QN_CODE_UTF16LE,
         "UTF16ﾌｧｲﾙとして指定(認識)されていますがﾌｧｲﾙｻｲｽﾞが偶数ではありません。\n\n挿入処理を中止します。"},
    };
    // Taken before the first refusal. Both the current and the writing position must still equal
    // it afterwards, which shows that no undo record was begun and left behind.
    BYTE *undoPos = MemData.undoPos;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ResetTestHooks();
        EXPECT_EQ(InsertFile(Write("ins.txt", c.bytes), c.code), 0);
        EXPECT_STREQ(g_testHooks.lastMessage, c.box);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"doc"}));
        EXPECT_EQ(MemData.undoPos, undoPos);
        EXPECT_EQ(MemData.undoWritePos, undoPos) << "no record is left open";
        EXPECT_EQ(MemData.undoCount, 0u);
    }
}

// A document one line short of the limit takes a one-line file, which
// joins its caret line, but no file of two lines: nothing of it goes in.
TEST_F(FileCommands, InsertPastTheLineLimitIsRefusedBeforeAnythingChanges)
{
    // The loop makes QN_MAX_LINE_COUNT - 2 empty lines, and "end" is one more, which leaves room
    // for exactly one line.
    std::string text;
    for (int i = 1; i < QN_MAX_LINE_COUNT - 1; i++)
        text += "\r\n";
    ASSERT_EQ(OpenAtStart(Write("big.txt", text + "end")), 1);
    ASSERT_EQ(AppData.lineCount, (DWORD)QN_MAX_LINE_COUNT - 1);
    MoveCaret(1, QN_MAX_LINE_COUNT - 1);
    ResetTestHooks();
    // This text counts as two lines, the last one without a newline included, and only one more
    // fits.
    EXPECT_EQ(InsertFile(Write("two.txt", "a\r\nb"), QN_CODE_DETECT), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "編集可能行数(160万行)を超えました。処理を中止します。");
    EXPECT_STREQ(g_testHooks.lastCaption, "確認");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONWARNING | MB_TOPMOST));
    EXPECT_EQ(AppData.lineCount, (DWORD)QN_MAX_LINE_COUNT - 1);
    EXPECT_EQ(LineText(QN_MAX_LINE_COUNT - 1), "end");
    EXPECT_EQ(MemData.undoCount, 0u);
    // One line fills the document exactly to its limit, so the limit itself is allowed. "end"
    // moves down to the last line.
    EXPECT_EQ(InsertFile(Write("one.txt", "x\r\n"), QN_CODE_DETECT), 1);
    EXPECT_EQ(AppData.lineCount, (DWORD)QN_MAX_LINE_COUNT);
    EXPECT_EQ(LineText(QN_MAX_LINE_COUNT - 1), "x\r\n");
}

// The command: its question, its dialog, a long line cut and characters
// without a Shift-JIS form reported after the insertion.
TEST_F(FileCommands, InsertCommandAsksChoosesAndReportsCutLinesAndLostCharacters)
{
    ASSERT_EQ(OpenAtStart(Write("doc.txt", "one\r\ntwo")), 1);
    // Longer than a line may be. With CR LF counted in the limit, QN_MAX_LINE_LENGTH - 2 of these
    // characters remain.
    std::string longLine(20000, 'a');
    // The second line is the euro sign in UTF-8, which has no Shift-JIS form and must come out as
    // a question mark.
    std::string path = Write("long.txt", longLine + "\r\n" + "\xE2\x82\xAC\r\n");
    MoveCaret(2, 2);
    // Only the question needs an answer. The two boxes after it just report, and since each
    // replaces lastMessage, all three are looked up in the log.
    g_testHooks.messageAnswers[0] = IDYES;
    FILEDIALOGRUN run;
    run.name = path;
    run.codeIndex = 3;
    ASSERT_EQ(WithDialog(run, [] { return InsertFileToEdit(); }), 1);
    ASSERT_TRUE(run.found) << "the insert dialog did not come";
    EXPECT_EQ(run.title, "ファイル挿入");
    EXPECT_EQ(run.codes, kCodeTexts);
    EXPECT_FALSE(run.readOnlyShown) << "no read-only box";
    EXPECT_TRUE(Logged("現在の編集行の上にファイルが挿入されます。よろしいですか？"));
    EXPECT_TRUE(Logged("シフトＪＩＳコードに変換できなかった文字があります。\n変換できなかった文字は'?'に置き換えられました。"));
    EXPECT_TRUE(Logged("挿入したファイルに１行あたりの文字数が制限値を超えるものがあり、その行は制限値内に切り詰められました。"));
    EXPECT_EQ(AppData.lineCount, 4u);
    EXPECT_EQ(LineText(2), std::string(QN_MAX_LINE_LENGTH - 2, 'a') + "\r\n");
    EXPECT_EQ(LineText(3), "?\r\n");
    EXPECT_EQ(LineText(4), "two");
    EXPECT_EQ(AppData.modified, 1);
    EXPECT_STREQ(g_testHooks.lastStatus, "ファイルを挿入しました。");

    // Over a selection the file goes above its first line; No at the question does nothing.
    ResetTestHooks();
    SELECTDATA *s = &DrawColor.select;
    // The selection is the one the insertion above left behind. It makes the command ask its other
    // question, about the first selected line.
    ASSERT_TRUE(s->flags & SELECT_ACTIVE);
    g_testHooks.messageAnswers[0] = IDNO;
    // Called without a driver, because No ends the command before its dialog opens.
    EXPECT_EQ(InsertFileToEdit(), 1);
    EXPECT_STREQ(g_testHooks.lastMessage, "選択されている範囲の先頭行の上にファイルを挿入します。よろしいですか？");
    EXPECT_EQ(AppData.lineCount, 4u);
}

// ---- Closing ----

class FrameClose : public FileCommands {
protected:
    std::string path;
    void SetUp() override
    {
        // The base set-up comes first, as Write and OpenAtStart need the folder and the frame it
        // makes.
        FileCommands::SetUp();
        path = Write("c.txt", "old\r\n");
        ASSERT_EQ(OpenAtStart(path), 1);
    }
    // Closes the frame with the given answer to any box and tells whether the window still exists.
    // WM_CLOSE is sent and not posted, so the whole close, with its question and any save, is over
    // when this returns.
    bool CloseAnswering(int answer)
    {
        ResetTestHooks();
        g_testHooks.messageAnswer = answer;
        SendMessageA(AppData.hFrame, WM_CLOSE, 0, 0);
        return IsWindow(AppData.hFrame) != 0;
    }
};

TEST_F(FrameClose, ModifiedDocumentAsksAndCancelKeepsTheFrame)
{
    EditLine(1, "new");
    EXPECT_TRUE(CloseAnswering(IDCANCEL));
    EXPECT_STREQ(g_testHooks.lastMessage, "ファイルが編集されています。\n保存しますか？");
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote　終了");
    EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONQUESTION | MB_YESNOCANCEL));
    // A cancelled close must take its closing mark back, or the frame would stay in that state
    // while the user goes on editing.
    EXPECT_EQ(g_closing, 0);
    EXPECT_EQ(ReadWholeFile(path.c_str()), "old\r\n");
    EXPECT_EQ(AppData.modified, 1);
}

TEST_F(FrameClose, YesSavesThenEnds)
{
    EditLine(1, "new");
    EXPECT_FALSE(CloseAnswering(IDYES));
    EXPECT_EQ(ReadWholeFile(path.c_str()), "new\r\n");
}

TEST_F(FrameClose, NoEndsWithoutSaving)
{
    EditLine(1, "new");
    EXPECT_FALSE(CloseAnswering(IDNO));
    EXPECT_EQ(ReadWholeFile(path.c_str()), "old\r\n");
    // A named mapping lasts as long as some handle to it is open, so failing to open it by name
    // shows that the frame released its own.
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, g_mmFileName), nullptr) << "the store went with the frame";
}

TEST_F(FrameClose, UnmodifiedDocumentClosesSayingSo)
{
    // The answer 0 is never used, as no box may appear.
    EXPECT_FALSE(CloseAnswering(0));
    EXPECT_EQ(g_testHooks.messageCount, 0);
    EXPECT_STREQ(g_testHooks.lastStatus, "ﾃﾞｰﾀに変更はありません。");
}

// Holds the project mutex from a second thread. The test's own thread could not do this, because a
// mutex lets its owner in again without waiting. The first event tells that the mutex is held, the
// second asks for its release, which must come from this same thread.
DWORD WINAPI HoldProjectMutex(void *param)
{
    HANDLE *events = (HANDLE *)param;
    WaitForSingleObject(g_hProjectMutex, INFINITE);
    SetEvent(events[0]);
    WaitForSingleObject(events[1], INFINITE);
    ReleaseMutex(g_hProjectMutex);
    return 0;
}

TEST_F(FrameClose, RunsAndLoadingAndAnotherEditorsStatusWriteKeepTheFrame)
{
    const char *tail = "のため終了できません。\nｺﾝﾊﾟｲﾙ中に終了させる場合は情報ｳｨﾝﾄﾞｳを終了させて下さい。";
    const struct { const char *what; int search, compile, active, loading; std::string box; } cases[] = {
        {"a compile", 0, 1, 0, 0, std::string("『ｺﾝﾊﾟｲﾙ中』") + tail},
        {"a search and a compile", 1, 1, 0, 0, std::string("『検索or置換中』『ｺﾝﾊﾟｲﾙ中』") + tail},
        {"an activation", 0, 0, 1, 0, std::string("『ｱｸﾃｨﾍﾞｰﾄ中』") + tail},
        {"a file loading", 0, 0, 0, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AppData.schRepMode = c.search;
        AppData.compileJob = c.compile;
        AppData.activeSent = c.active;
        // Loading is the one state here that refuses the close silently, so its row expects an
        // empty message and no box type is checked.
        AppData.loading = (BYTE)c.loading;
        EXPECT_TRUE(CloseAnswering(IDYES));
        EXPECT_EQ(g_testHooks.lastMessage, c.box);
        if (!c.box.empty()) {
            EXPECT_EQ(g_testHooks.lastType, (UINT)MB_ICONEXCLAMATION);
        }
    }
    // The states must be cleared before the mutex part, or the closes below would be refused
    // because of them.
    AppData.schRepMode = AppData.compileJob = AppData.activeSent = 0;
    AppData.loading = 0;

    ASSERT_EQ(CreateProjectMutex(), 1);
    // Both events reset themselves and start unsignalled, one for each direction between the two
    // threads.
    HANDLE events[2] = {CreateEventA(NULL, FALSE, FALSE, NULL), CreateEventA(NULL, FALSE, FALSE, NULL)};
    HANDLE holder = CreateThread(NULL, 0, HoldProjectMutex, events, 0, NULL);
    // Without this wait the close could run before the other thread has taken the mutex, and would
    // then succeed.
    ASSERT_EQ(WaitForSingleObject(events[0], 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseAnswering(IDYES));
    EXPECT_STREQ(g_testHooks.lastMessage, "何らかの処理中です。\n処理が完了してから再度閉じて下さい。");
    EXPECT_EQ(g_testHooks.lastType, (UINT)MB_TOPMOST);
    SetEvent(events[1]);
    // The thread ends only after it has released the mutex, so waiting for it ensures that the
    // last close finds the mutex free.
    WaitForSingleObject(holder, 5000);
    CloseHandle(holder);
    CloseHandle(events[0]);
    CloseHandle(events[1]);
    EXPECT_FALSE(CloseAnswering(IDYES)) << "once the other writer is done the frame closes";
}

}  // namespace
