// The messaging of an editor in this test process, made as start-up makes
// it (frame, shared store, own mailslot polled by its timer, a real file),
// talking to real mailslots the test creates for information windows and
// other editors, and to the stand-in information window as a second
// process: every keyword formatted and parsed back, the framing of the
// own slot, activation with its answers, malformed messages, the re-send
// queues, broadcasts and the edit-position log.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <functional>
#include <string>
#include <vector>
#include "support.h"
#include "messaging.h"
#include "select.h"
#include "settings.h"
#include "shell.h"
#include "textstore.h"
#include "timers.h"
#include "view.h"
#include "qlntetc.h"
#include "qn_testhooks.h"

namespace {

const DWORD kWaitMs = 10000;

void Pump(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(2);
    } while (GetTickCount() - start < ms);
}

bool PumpUntil(const std::function<bool()> &done, DWORD ms = kWaitMs)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Pump(5)) {
        if (done())
            return true;
    }
    return done();
}

std::string SlotName(bool infoWin, int number)
{
    char name[QN_MAILSLOT_NAME_SIZE];
    if (!(infoWin ? MakeInfoWinMailslotName(name, sizeof(name), number)
                  : MakeEditorMailslotName(name, sizeof(name), number)))
        return "";
    return name;
}

// A mailslot the test owns, standing for an information window or another
// editor. Messages are read whole, with their NUL when they had one.
struct Slot {
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Slot(const std::string &name) { h = CreateMailslotA(name.c_str(), 0, 0, NULL); }
    ~Slot()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
    bool TryRead(std::string *msg)
    {
        DWORD next = 0;
        if (!GetMailslotInfo(h, NULL, &next, NULL, NULL) || next == MAILSLOT_NO_MESSAGE)
            return false;
        msg->assign(next, 0);
        DWORD got = 0;
        if (!ReadFile(h, &(*msg)[0], next, &got, NULL))
            return false;
        msg->resize(got);
        return true;
    }
    // The next message other than the "@TEST@" probe, pumping meanwhile.
    std::string Next(DWORD ms = kWaitMs)
    {
        std::string msg;
        bool got = PumpUntil([&] {
            while (TryRead(&msg)) {
                if (msg != std::string("@TEST@", 7))
                    return true;
            }
            return false;
        }, ms);
        return got ? msg : "<none>";
    }
    std::vector<std::string> Drain()
    {
        std::vector<std::string> all;
        std::string msg;
        while (TryRead(&msg))
            all.push_back(msg);
        return all;
    }
};

// With its NUL, as nearly every message is written.
std::string Z(const std::string &text)
{
    return text + std::string(1, '\0');
}

int WriteToSlot(const std::string &name, const std::string &bytes)
{
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                           NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD wrote = 0;
    BOOL ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &wrote, NULL);
    CloseHandle(h);
    return ok && wrote == bytes.size();
}

std::string TestFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof(path));
    std::string s(path, n);
    return s.substr(0, s.rfind('\\') + 1);
}

// The stand-in information window of one project, a process of its own.
struct StandIn {
    PROCESS_INFORMATION pi = {};
    std::string log;
    int project = -1;

    bool Start(int projectNo)
    {
        project = projectNo;
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        log = std::string(temp) + "qn_standin_" + std::to_string(GetCurrentProcessId()) + "_" +
              std::to_string(projectNo) + ".log";
        DeleteFileA(log.c_str());
        SetEnvironmentVariableA("QN_SIDECAR_LOG", log.c_str());
        std::string cmd = "\"" + TestFolder() + "Sidecar.exe\" 0 0 0 0 0 0 /MI " + std::to_string(projectNo) + " \"x\"";
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        if (!CreateProcessA(NULL, &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
            return false;
        return PumpUntil([&] { return CanOpenInfoWinMailslot(projectNo) != 0; });
    }
    // Has the stand-in send text to editor (with its NUL unless raw).
    bool Send(int editor, const std::string &text, bool raw = false)
    {
        return WriteToSlot(SlotName(true, project),
                           Z(std::string(raw ? "@STANDIN-SENDRAW@ " : "@STANDIN-SEND@ ") + std::to_string(editor) +
                             " " + text));
    }
    // The logged messages after the command line.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        std::string all = ReadWholeFile(log.c_str());
        for (size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
            lines.push_back(all.substr(at, nl - at));
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }
    bool WaitLine(const std::string &line, DWORD ms = kWaitMs)
    {
        return PumpUntil([&] {
            for (const auto &l : Lines())
                if (l == line)
                    return true;
            return false;
        }, ms);
    }
    ~StandIn()
    {
        if (pi.hProcess == NULL)
            return;
        WriteToSlot(SlotName(true, project), Z("@STANDIN-QUIT@"));
        if (WaitForSingleObject(pi.hProcess, 5000) != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        DeleteFileA(log.c_str());
    }
};

// An editor made in this process as start-up makes it, on a real file of
// 2,000 lines "line n"; line 120 is "abcdefgh", line 121 "ijklmnop". Its
// mailslot is polled by timer 4 of its frame.
class Editor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterMainWindowClass(GetModuleHandleA(NULL)); }

    std::string folder;
    std::string file;
    STARTUP_ARGS args;

    void SetUp() override
    {
        char temp[MAX_PATH], made[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        folder = std::string(temp) + "qn_msg_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), NULL);
        ASSERT_GT(GetLongPathNameA(folder.c_str(), made, sizeof(made)), 0u);
        folder = std::string(made) + "\\";
        file = WriteDocument("a.c", kLines);
        ResetEngineRecords();
        memset(&TmpFile, 0, sizeof(TmpFile));
        memset(&MemData, 0, sizeof(MemData));
        memset(&DrawColor, 0, sizeof(DrawColor));
        SetStartDefaults();
        ASSERT_EQ(ParseStartArgs(("\"" + file + "\"").c_str(), &args), 1);
        CreateEditFileMutex(args.longPath);
        ASSERT_EQ(CreateMainWindow(GetModuleHandleA(NULL), &args), 1);
        TakeStartArgs(&args);
        ASSERT_EQ(OpenEditFile(QN_OPEN_STARTUP), 1);
        ASSERT_EQ(SetProjectEntryMMFile(TmpFile.fullPath, 0), 1);
        ReleaseMMFileMutex();
        ShowMainWindow();
        ASSERT_EQ(StartMailslotPolling(), 1);
        ClearResendQueues();
        ResetTestHooks();
    }

    void TearDown() override
    {
        ClearResendQueues();
        if (IsWindow(AppData.hFrame))
            DestroyWindow(AppData.hFrame);
        CloseEditPosMMF();
        Pump(20);
        for (const char *name : {"a.c", "b.c"})
            DeleteFileA((folder + name).c_str());
        RemoveDirectoryA(folder.c_str());
    }

    std::string WriteDocument(const char *name, int lines)
    {
        std::string text;
        for (int i = 1; i <= lines; i++)
            text += i == 120 ? "abcdefgh\r\n" : i == 121 ? "ijklmnop\r\n" : "line " + std::to_string(i) + "\r\n";
        std::string path = folder + name;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD wrote = 0;
        ::WriteFile(h, text.data(), (DWORD)text.size(), &wrote, NULL);
        CloseHandle(h);
        return path;
    }

    static const int kLines = 2000;
    static int Own() { return AppData.editorNo; }
    static int Project() { return AppData.projectNo; }
    // A free project number for another project's window.
    static int OtherProject(int k) { return 5000 + (int)(GetCurrentProcessId() % 500) * 10 + k; }
    // Writes text (with its NUL unless raw) into the own slot.
    static bool Tell(const std::string &text, bool raw = false)
    {
        return WriteToSlot(SlotName(false, Own()), raw ? text : Z(text)) != 0;
    }
    // Registers another editor of path in the file-name table; its number.
    static int RegisterOtherEditor(const char *path, int project)
    {
        int own = AppData.editorNo;
        WORD ownProject = AppData.projectNo;
        AppData.projectNo = (WORD)project;
        int took = WaitMMFileMutex();
        int registered = EntryFileNameMMFile(path);
        ReleaseMMFileMutexTaken(took);
        int other = AppData.editorNo;
        AppData.editorNo = own;
        AppData.projectNo = ownProject;
        return registered ? other : 0;
    }
};

// ---- Every keyword formatted and parsed back ----

struct Parsed {
    std::vector<int> num;
    std::vector<std::string> text;
};

// The fields of a message as kinds split them.
Parsed ParseAs(const std::string &wire, const char *kinds, bool *ok)
{
    std::vector<char> raw(wire.begin(), wire.end());
    raw.push_back(0);
    MAILSLOTMSG m;
    *ok = ParseMailslotFields(raw.data(), (DWORD)wire.size(), kinds, &m) == 1;
    Parsed p;
    int t = 0;
    for (const char *k = kinds; *k && *ok; k++) {
        if (*k == '|')
            continue;
        int i = (int)(k - kinds) - (strchr(kinds, '|') && strchr(kinds, '|') < k ? 1 : 0);
        if (i >= m.fieldCount)
            break;
        if (*k == 'd' || *k == 'x')
            p.num.push_back(m.num[i]);
    }
    for (; t < m.textCount; t++)
        p.text.push_back(std::string(m.text[t], m.textLength[t]));
    return p;
}

// What the editor writes, read from the slot it goes to, then split as
// the information window or the other editor reads it.
TEST_F(Editor, EverySentKeywordRoundTrips)
{
    Slot infoWin(SlotName(true, Project()));
    Slot otherProject(SlotName(true, OtherProject(1)));
    ASSERT_TRUE(infoWin.ok() && otherProject.ok());
    int other = RegisterOtherEditor("c:\\other\\x.c", Project());
    ASSERT_GT(other, 0);
    Slot otherEditor(SlotName(false, other));
    ASSERT_TRUE(otherEditor.ok());
    AppData.fileId = 4;
    MemData.openCharCode = 2;
    const std::string path = TmpFile.fullPath;
    const std::string tid = std::to_string(GetCurrentThreadId());
    const std::string own = std::to_string(Own());
    const std::string project = std::to_string(Project());
    const char *strings[4] = {"pre.bat", "cc", "-c a.c", "tags"};
    const struct {
        const char *name;
        std::function<int()> send;
        Slot *to;
        std::string wire;
        const char *kinds;
        Parsed fields;
    } rows[] = {
        {"ACTIVE to the window", [] { return SendActiveInfoWin(1); }, &infoWin, Z("@ACTIVE@ " + own + " " + tid),
         "dd", {{Own(), (int)GetCurrentThreadId()}, {}}},
        {"ACTIVEOK queued", [] { return SendActiveOk(1, -1); }, &infoWin, Z("@ACTIVEOK@ " + own), "d", {{Own()}, {}}},
        {"ACTIVEOK to another project", [] { return SendActiveOk(1, OtherProject(1)); }, &otherProject,
         Z("@ACTIVEOK@ " + own), "d", {{Own()}, {}}},
        {"ACTIVEOK bare to an editor", [=] { return SendActiveOk(0, other); }, &otherEditor, Z("@ACTIVEOK@"), "", {}},
        {"INSTACTIVE", [=] { return SendInstActive(other); }, &otherEditor, Z("@INSTACTIVE@ " + tid + " " + own), "dd",
         {{(int)GetCurrentThreadId(), Own()}, {}}},
        {"TID", [] { return QueueInfoWinText(-1, "%s %d %d", QN_KW_TID, (int)AppData.projectNo, 77); }, &infoWin,
         Z("@TID@ " + project + " 77"), "dd", {{Project(), 77}, {}}},
        {"CLOSED", [] { return SendClosedInfoWin(); }, &infoWin, Z("@CLOSED@ 4"), "d", {{4}, {}}},
        {"CLOSEOK", [] { AppData.closeByInfoWin = 1; int r = SendClosedInfoWin(); AppData.closeByInfoWin = 0; return r; },
         &infoWin, Z("@CLOSEOK@"), "", {}},
        {"CANTOPEN", [] { return SendCantOpenInfoWin(); }, &infoWin, Z("@CANTOPEN@"), "", {}},
        {"MOVEWINDOW", [] { RECT r = {10, 20, 300, 400}; return SendMoveWindowInfoWin(&r, 2); }, &infoWin,
         Z("@MOVEWINDOW@ 10 20 300 400 2"), "ddddd", {{10, 20, 300, 400, 2}, {}}},
        {"HIDEINFOWIN", [] { return SendInfoWinNotice(QN_KW_HIDEINFOWIN); }, &infoWin, Z("@HIDEINFOWIN@"), "", {}},
        {"ADDFILEITEM", [=] { return SendAddFileItem(path.c_str(), "c:\\old name.c", 4); }, &infoWin,
         Z("@ADDFILEITEM@ 4 " + own + " \"" + path + "\" \"c:\\old name.c\""), "ddt",
         {{4, Own()}, {"\"" + path + "\" \"c:\\old name.c\""}}},
        {"INFODESTROY", [] { return SendInfoWinNotice(QN_KW_INFODESTROY); }, &infoWin, Z("@INFODESTROY@"), "", {}},
        {"CHANGEEDITFILE", [] { return NotifyChangeEditFile(); }, &infoWin, Z("@CHANGEEDITFILE@ 2 4 " + path), "ddt",
         {{2, 4}, {path}}},
        {"CHECKPROJOPT", [] { return SendCheckProjOpt(); }, &infoWin,
         Z("@CHECKPROJOPT@ " + std::to_string(MemData.charCode) + " " + own + " " + path), "ddt",
         {{MemData.charCode, Own()}, {path}}},
        {"SETMARKJUMP", [] { return SendSetMarkJump(9, "a comment"); }, &infoWin,
         Z("@SETMARKJUMP@ " + own + " 4 9 9 a comment"), "ddddt", {{Own(), 4, 9, 9}, {"a comment"}}},
        {"CHECKMARKJUMP", [] { return SendMarkJumpMsg(QN_KW_CHECKMARKJUMP, 3, "x"); }, &infoWin,
         Z("@CHECKMARKJUMP@ " + own + " 4 3 1 x"), "ddddt", {{Own(), 4, 3, 1}, {"x"}}},
        {"CHECKENDMARKJUMP", [] { return SendCheckEndMarkJump(); }, &infoWin, Z("@CHECKENDMARKJUMP@ 4"), "d",
         {{4}, {}}},
        {"DELETEMARKJUMP", [] { return SendDeleteMarkJump(12); }, &infoWin, Z("@DELETEMARKJUMP@ 4 12"), "dd",
         {{4, 12}, {}}},
        {"SAVEMARKJUMPDATA", [] { return SendSaveMarkJumpData(); }, &infoWin,
         Z("@SAVEMARKJUMPDATA@ " + own + " 4 " + path), "ddt", {{Own(), 4}, {path}}},
        {"EDITPOS", [] { return SendInfoWinNotice(QN_KW_EDITPOS); }, &infoWin, Z("@EDITPOS@"), "", {}},
        {"SETSCHDATA to the window", [] { return SendSetSchData(NULL, 2, 0x41, 1, 0, "*.c", "for (i"); }, &infoWin,
         Z("@SETSCHDATA@ 2 65 1 0 *.c for (i"), "ddddwt", {{2, 65, 1, 0}, {"*.c", "for (i"}}},
        {"SETREPDATA to the window", [] { return SendSetRepData(0, 3, 0, "", "a b", "c d"); }, &infoWin,
         Z("@SETREPDATA@ 0 3 0  a b\x01" "c d"), "dddwa", {{0, 3, 0}, {"", "a b", "c d"}}},
        {"PROJECTSCH", [] { return SendProjectRequest(QN_KW_PROJECTSCH); }, &infoWin, Z("@PROJECTSCH@ " + own), "d",
         {{Own()}, {}}},
        {"PROJECTREP", [] { return SendProjectRequest(QN_KW_PROJECTREP); }, &infoWin, Z("@PROJECTREP@ " + own), "d",
         {{Own()}, {}}},
        {"SCHCANCEL", [] { return SendInfoWinNotice(QN_KW_SCHCANCEL); }, &infoWin, Z("@SCHCANCEL@"), "", {}},
        {"REPCANCEL", [] { return SendInfoWinNotice(QN_KW_REPCANCEL); }, &infoWin, Z("@REPCANCEL@"), "", {}},
        {"DISPSEARCH", [] { return SendInfoWinNotice(QN_KW_DISPSEARCH); }, &infoWin, Z("@DISPSEARCH@"), "", {}},
        {"SCHFILE", [] { return SendSchFile(1); }, &infoWin, Z("@SCHFILE@ 1 " + path), "dt", {{1}, {path}}},
        {"SCHLINE", [] { return SendSchLine(NULL, 120, "abc def", 7, 2, 5, 3); }, &infoWin,
         Z("@SCHLINE@ 0005000000020003 (120): abc def\r\n"), "wt", {{}, {"0005000000020003", "(120): abc def\r\n"}}},
        {"SEARCHEND", [] { return SendSearchEnd(NULL, 17); }, &infoWin, Z("@SEARCHEND@ 17"), "d", {{17}, {}}},
        {"SEARCHEND refusal without NUL", [] { return SendSearchEnd(NULL, -2); }, &infoWin, "@SEARCHEND@ -2", "d",
         {{-2}, {}}},
        {"REPLACEEND", [] { return SendReplaceEnd(NULL, QN_KW_REPLACEEND, 5); }, &infoWin, Z("@REPLACEEND@ 5"), "d",
         {{5}, {}}},
        {"REPLACEEND refusal without NUL", [] { return SendReplaceEnd(NULL, QN_KW_REPLACEEND, -2); }, &infoWin,
         "@REPLACEEND@ -2", "d", {{-2}, {}}},
        {"REPLACESTOP", [] { return SendReplaceEnd(NULL, QN_KW_REPLACESTOP, -2); }, &infoWin, Z("@REPLACESTOP@ -2"),
         "d", {{-2}, {}}},
        {"REPLACEERROR", [] { return SendReplaceEnd(NULL, QN_KW_REPLACEERROR, 1); }, &infoWin, Z("@REPLACEERROR 1"), "d",
         {{1}, {}}},
        {"DISPCOMPILE", [] { return SendInfoWinNotice(QN_KW_DISPCOMPILE); }, &infoWin, Z("@DISPCOMPILE@"), "", {}},
        {"COMPILEEND", [] { return SendInfoWinNotice(QN_KW_COMPILEEND); }, &infoWin, Z("@COMPILEEND@"), "", {}},
        {"READTAGFILE", [] { return SendReadTagFile("c:\\t ags"); }, &infoWin, Z("@READTAGFILE@ c:\\t ags"), "t",
         {{}, {"c:\\t ags"}}},
        {"TREADTAGFILE 1", [] { return SendTReadTagFile("tags"); }, &infoWin, Z("@TREADTAGFILE@ 1 tags"), "dt",
         {{1}, {"tags"}}},
        {"TREADTAGFILE 0 without NUL", [] { return SendTReadTagFile(NULL); }, &infoWin, "@TREADTAGFILE@ 0", "d",
         {{0}, {}}},
        {"TELNETCOMPILESTART", [] { return SendTelnetCompileStart("cc", "-c a.c"); }, &infoWin,
         Z("@TELNETCOMPILESTART@ " + own + " cc -c a.c"), "dwt", {{Own()}, {"cc", "-c a.c"}}},
        {"CONNTELNETSTR", [] { return SendConnTelnetStr(0, "\x03"); }, &infoWin, Z("@CONNTELNETSTR@ 0 \x03"), "dt",
         {{0}, {"\x03"}}},
        {"BULKCRLFRETURN", [] { return SendBulkCrlfReturn(OtherProject(1), 1); }, &otherProject,
         Z("@BULKCRLFRETURN@ 1"), "d", {{1}, {}}},
        {"ANSAUTOSAVE", [=] { return SendAnsAutoSave(other, 1); }, &otherEditor, Z("@ANSAUTOSAVE@ 1"), "d", {{1}, {}}},
        {"AUTOSAVE", [] { return BroadcastAutoSave(); }, &otherEditor, Z("@AUTOSAVE@ " + own), "d", {{Own()}, {}}},
        {"REDRAW", [] { return BroadcastRedraw(1); }, &otherEditor, Z("@REDRAW@ 1"), "d", {{1}, {}}},
        {"AUTOSETAREASEL", [] { return BroadcastAutoSetAreaSel(); }, &otherEditor, Z("@AUTOSETAREASEL@"), "", {}},
        {"WINDOWMENU", [] { return BroadcastNotice(QN_KW_WINDOWMENU); }, &otherEditor, Z("@WINDOWMENU@"), "", {}},
        {"KEYCUSTOM", [] { return BroadcastNotice(QN_KW_KEYCUSTOM); }, &otherEditor, Z("@KEYCUSTOM@"), "", {}},
        {"CREATEISDATA", [] { return BroadcastNotice(QN_KW_CREATEISDATA); }, &otherEditor, Z("@CREATEISDATA@"), "",
         {}},
        {"SETREPDATA to the editors", [] { return BroadcastSetRepData(1, 2, 3, 1, "*.h", "x", "y z"); }, &otherEditor,
         Z("@SETREPDATA@ 1 2 3 1 *.h x\x01y z"), "ddddwa", {{1, 2, 3, 1}, {"*.h", "x", "y z"}}},
        {"SETSCHDATA with an empty filter", [&] { return SendSetSchData(NULL, 0, 1, 0, 1, "", "w"); }, &infoWin,
         Z("@SETSCHDATA@ 0 1 0 1  w"), "ddddwt", {{0, 1, 0, 1}, {"", "w"}}},
        {"COMPILEDATA", [&] { return BroadcastCompileData(0x41, strings, "a.c"); }, &otherEditor,
         Z("@COMPILEDATA@ 65 pre.bat\x08" "cc\x08-c a.c\x08tags\x08" "a.c"), "dt",
         {{65}, {"pre.bat\x08" "cc\x08-c a.c\x08tags\x08" "a.c"}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.send(), 1);
        std::string wire = row.to->Next();
        EXPECT_EQ(wire, row.wire);
        bool ok = false;
        Parsed p = ParseAs(wire, row.kinds, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(p.num, row.fields.num);
        EXPECT_EQ(p.text, row.fields.text);
    }
    EXPECT_EQ(infoWin.Drain().size(), 0u) << "each sender wrote one message";
}

// What the information window or another editor writes, split as the
// dispatcher splits it before it acts.
TEST(ReceivedMessages, EveryReceivedKeywordIsSplitByItsFields)
{
    const struct {
        std::string wire;
        int parsed;  // 1 parsed, 0 dropped, -1 not a keyword the editor receives
        Parsed fields;
    } rows[] = {
        {Z("@TEST@"), 1, {}},
        {Z("@ACTIVE@ 120 0005 0003 4242 0 ab\r\ncd ef"), 1, {{120, 5, 3, 4242, 0}, {"ab\r\ncd ef"}}},
        {Z("@ACTIVE@ 120 000a 00FF 4242 3"), 1, {{120, 10, 255, 4242, 3}, {}}},
        {Z("@EXECMJRET@ 7 4242 0"), 1, {{7, 4242, 0}, {}}},
        {Z("@ACTIVEOK@"), 1, {}},
        {Z("@ACTIVEOK@ 3"), 1, {{3}, {}}},
        {Z("@INSTACTIVE@ 4242 7702"), 1, {{4242, 7702}, {}}},
        {Z("@TID@ 2 4242"), 1, {{2, 4242}, {}}},
        {Z("@TIDINST@ 5 4242"), 1, {{5, 4242}, {}}},
        {Z("@TIDSETOK@"), 1, {}},
        {Z("@TIDSETOK@ 2"), 1, {{2}, {}}},
        {Z("@CLOSED@ 3"), 1, {{3}, {}}},
        {Z("@SAVE@"), 1, {}},
        {Z("@MOVEWINDOW@ -5 0 300 600 1"), 1, {{-5, 0, 300, 600, 1}, {}}},
        {Z("@ADDFILEITEM@ 6"), 1, {{6}, {}}},
        {Z("@ADDFIRET@ -1"), 1, {{-1}, {}}},
        {Z("@DELFILEITEM@"), 1, {}},
        {Z("@SETMARKJUMP@ 1"), 1, {{1}, {}}},
        {Z("@CHECKMARKJUMP@ 0"), 1, {{0}, {}}},
        {Z("@DELETEMARKJUMP@ 255"), 1, {{255}, {}}},
        {Z("@SAVEMJDATA_OK@"), 1, {}},
        {Z("@SETSCHDATA@ 1 2 0 1 *.c a b"), 1, {{1, 2, 0, 1}, {"*.c", "a b"}}},
        {Z("@SETREPDATA@ 1 2 3 0  a\x01" "b c"), 1, {{1, 2, 3, 0}, {"", "a", "b c"}}},
        {Z("@PROJECTSCH@ 2 17 x y"), 1, {{2, 17}, {"x y"}}},
        {Z("@PROJECTREP@ 2 17 x\x01y"), 1, {{2, 17}, {"x", "y"}}},
        {Z("@PROJSCHEND@"), 1, {}},
        {Z("@PROJREPEND@"), 1, {}},
        {Z("@WINDOWMENU@"), 1, {}},
        {Z("@KEYCUSTOM@"), 1, {}},
        {Z("@CREATEISDATA@"), 1, {}},
        {Z("@REDRAW@ 0"), 1, {{0}, {}}},
        {Z("@AUTOSETAREASEL@"), 1, {}},
        {Z("@AUTOSAVE@ 3"), 1, {{3}, {}}},
        {Z("@ANSAUTOSAVE@ 0"), 1, {{0}, {}}},
        {Z("@COMPILEDATA@ 64 a\x08" "b\x08" "c\x08" "d\x08" "f"), 1, {{64}, {"a\x08" "b\x08" "c\x08" "d\x08" "f"}}},
        {Z("@TELNETCOMPILEEND@ 3"), 1, {{3}, {}}},
        {Z("@BULKHAIKEIENJOY@"), 1, {}},
        {Z("@BULKHAIKEIEND@"), 1, {}},
        {Z("@BULKCRLF@ 2 4 3"), 1, {{2, 4, 3}, {}}},
        {"@CLOSED@ 2", 1, {{2}, {}}},  // without its NUL
        // dropped or not the editor's
        {Z(" @CLOSED@ 2"), 0, {}},
        {Z("@CLOSED@"), 0, {}},
        {Z("@CLOSED@ "), 0, {}},
        {Z("@CLOSED@ 2x"), 0, {}},
        {Z("@CLOSED@ 99999999999"), 0, {}},
        {Z("@ACTIVE@ 120 -003 0003 1 0 x"), 0, {}},
        {Z("@ACTIVE@ 120 0005"), 0, {}},
        {Z("@PROJECTREP@ 2 17 no separator"), 0, {}},
        {Z("@SCHLINE@ 0001 (1): x"), -1, {}},
        {Z("@NOSUCH@ 1"), -1, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.wire);
        std::vector<char> raw(row.wire.begin(), row.wire.end());
        raw.push_back(0);
        MAILSLOTMSG m;
        ASSERT_EQ(ParseReceivedMessage(raw.data(), (DWORD)row.wire.size(), &m), row.parsed);
        if (row.parsed != 1)
            continue;
        std::vector<int> num;
        for (int i = 0; i < m.fieldCount && num.size() < row.fields.num.size(); i++)
            num.push_back(m.num[i]);
        EXPECT_EQ(num, row.fields.num);
        std::vector<std::string> text;
        for (int i = 0; i < m.textCount; i++)
            text.push_back(std::string(m.text[i], m.textLength[i]));
        EXPECT_EQ(text, row.fields.text);
    }
}

// ---- The own slot ----

TEST_F(Editor, OwnSlotIgnoresTextsWithoutAnAtSignAndReadsAllQueuedInOneTick)
{
    ASSERT_TRUE(Tell(" @ADDFIRET@ 9"));
    ASSERT_TRUE(Tell("ADDFIRET@ 9"));
    Pump(100);
    EXPECT_EQ(AppData.fileId, 1) << "a leading blank or a missing at-sign is no message";
    KillMailslotTimer();
    for (const char *m : {"@ADDFIRET@ 5", "@ADDFIRET@ 6", "@ADDFIRET@ 7"})
        ASSERT_TRUE(Tell(m));
    MailslotTimerProc(AppData.hFrame, WM_TIMER, QN_TIMER_MAILSLOT, 0);
    EXPECT_EQ(AppData.fileId, 7) << "every queued message is read in the one tick";
    EXPECT_TRUE(IsTimerArmed(QN_TIMER_MAILSLOT)) << "and the poll goes on";
}

TEST_F(Editor, MessagesOf32KbAndMoreAreTakenOutOfTheSlotAndDropped)
{
    for (size_t size : {32768u, 40000u, 65536u}) {
        SCOPED_TRACE(size);
        std::string big = "@ADDFIRET@ 9 ";
        big.resize(size, 'x');
        ASSERT_TRUE(Tell(big, true));
        ASSERT_TRUE(Tell("@ADDFIRET@ " + std::to_string(size)));
        ASSERT_TRUE(PumpUntil([&] { return AppData.fileId == (int)size; })) << "the slot is stuck";
        DWORD next = 0;
        ASSERT_TRUE(GetMailslotInfo(AppData.hMailslot, NULL, &next, NULL, NULL));
        EXPECT_EQ(next, MAILSLOT_NO_MESSAGE);
    }
}

// ---- Activation, with the stand-in information window sending ----

TEST_F(Editor, ActivationJumpsSelectsAndIsAnsweredEveryWay)
{
    StandIn window;
    ASSERT_TRUE(window.Start(Project()));
    const std::string p = std::to_string(Project());
    const std::string answer = "@ACTIVEOK@ " + std::to_string(Own());
    auto answers = [&](StandIn &w) {
        int n = 0;
        for (const auto &l : w.Lines())
            n += l == answer;
        return n;
    };
    auto caret = [] { return std::make_pair(g_paneCaret[ActivePane].line, g_paneCaret[ActivePane].column); };

    // Another window is in front until the editor is asked to come.
    HWND other = CreateWindowA("STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    Pump(50);
    ASSERT_EQ(GetActiveWindow(), other);

    // A text that spans two lines, found at the column, is selected.
    ASSERT_TRUE(window.Send(Own(), "@ACTIVE@ 120 0005 0003 %TID% " + p + " efgh\r\nij"));
    ASSERT_TRUE(PumpUntil([&] { return answers(window) == 1; }));
    EXPECT_EQ(caret(), std::make_pair(120, 5));
    const SELECTDATA &s = DrawColor.select;
    EXPECT_TRUE(s.flags & SELECT_ACTIVE);
    EXPECT_EQ(std::vector<int>({(int)s.startLine, s.startCol, (int)s.endLine, s.endCol}),
              std::vector<int>({120, 4, 121, 1}));
    EXPECT_EQ(GetActiveWindow(), AppData.hFrame) << "the frame came to the front";
    DestroyWindow(other);

    // A text that is not there moves the caret without a selection.
    ASSERT_TRUE(window.Send(Own(), "@ACTIVE@ 300 0002 0003 %TID% " + p + " nothing like it"));
    ASSERT_TRUE(PumpUntil([&] { return answers(window) == 2; }));
    EXPECT_EQ(caret(), std::make_pair(300, 2));
    EXPECT_FALSE(DrawColor.select.flags & SELECT_ACTIVE);

    // 16,000 bytes: the text over lines 200 to 1,756 is read whole.
    std::string text;
    for (int line = 200; line <= 1756; line++)
        text += "line " + std::to_string(line) + (line < 1756 ? "\r\n" : "");
    std::string big = "@ACTIVE@ 200 0001 0004 %TID% " + p + " " + text;
    ASSERT_GT(big.size(), 16000u);
    ASSERT_TRUE(WriteToSlot(SlotName(true, Project()), Z("@STANDIN-SEND@ " + std::to_string(Own()) + " " + big)));
    ASSERT_TRUE(PumpUntil([&] { return answers(window) == 3; }));
    EXPECT_EQ(caret(), std::make_pair(200, 1));
    EXPECT_EQ(DrawColor.select.endLine, 1756u) << "the whole text was read";

    // A leading blank: no message, no answer.
    ASSERT_TRUE(window.Send(Own(), " @ACTIVE@ 30 0001 0000 %TID% " + p));
    Pump(300);
    EXPECT_EQ(caret(), std::make_pair(200, 1));
    EXPECT_EQ(answers(window), 3);

    // While a file loads the request is answered and nothing moves.
    AppData.loading = 1;
    ASSERT_TRUE(window.Send(Own(), "@ACTIVE@ 50 0001 0000 %TID% " + p));
    ASSERT_TRUE(PumpUntil([&] { return answers(window) == 4; }));
    EXPECT_EQ(caret(), std::make_pair(200, 1));
    AppData.loading = 0;

    // A thread that cannot be attached to: the activation waits for the
    // window's "@TIDSETOK@" and then runs.
    ASSERT_TRUE(window.Send(Own(), "@ACTIVE@ 60 0003 0000 1 " + p));
    ASSERT_TRUE(PumpUntil([&] { return answers(window) == 5; }));
    EXPECT_EQ(caret(), std::make_pair(60, 3));
    EXPECT_EQ(AppData.tidWait, 0);
    bool asked = false;
    for (const auto &l : window.Lines())
        asked = asked || l == "@TID@ " + p + " " + std::to_string(GetCurrentThreadId());
    EXPECT_TRUE(asked) << "the editor asked the window to attach itself";

    // A bookmark's line.
    ASSERT_EQ(SetBookmarkTmpOffset(77, 7), 1);
    ASSERT_TRUE(window.Send(Own(), "@EXECMJRET@ 7 %TID% " + p));
    ASSERT_TRUE(PumpUntil([&] { return answers(window) == 6; }));
    EXPECT_EQ(caret(), std::make_pair(77, 1));

    // Another project's window is answered through its own slot.
    StandIn otherWindow;
    ASSERT_TRUE(otherWindow.Start(OtherProject(2)));
    ASSERT_TRUE(otherWindow.Send(Own(), "@ACTIVE@ 40 0002 0000 %TID% " + std::to_string(OtherProject(2))));
    ASSERT_TRUE(PumpUntil([&] { return answers(otherWindow) == 1; }));
    EXPECT_EQ(caret(), std::make_pair(40, 2));
    EXPECT_EQ(answers(window), 6);
}

}  // namespace
