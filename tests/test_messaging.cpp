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
#include <memory>
#include <string>
#include <vector>
#include "infowin_scene.h"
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

// Dispatches this thread's window messages for at least ms milliseconds, and once even for 0,
// since the loop tests its time at the end. The editor's timers fire through DispatchMessageA
// here, so nothing polls the own slot or empties a re-send queue while a test neither pumps nor
// calls the timer procedure itself.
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

// Asks done before the first pump and then again after each pump of about 5 ms, so a condition
// that already holds costs no time. Once done has returned true it is not called again, which
// Slot::Next relies on: its condition takes messages out of the slot.
bool PumpUntil(const std::function<bool()> &done, DWORD ms = kWaitMs)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Pump(5)) {
        if (done())
            return true;
    }
    // One last look after the deadline, so that a condition made true by the final pump still
    // counts.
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
    // The first 0 allows messages of any size, the second makes a read return at once instead of
    // waiting. Creation fails when a slot of that name already exists, for instance one of a
    // window still running, so tests assert ok() before they rely on the slot.
    explicit Slot(const std::string &name) { h = CreateMailslotA(name.c_str(), 0, 0, NULL); }
    ~Slot()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
    // Takes one message without waiting and returns false when none is there. A mailslot read
    // fails when its buffer is shorter than the message, so the size of the next message is asked
    // for first and the string made exactly that long.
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
                // The length 7 takes in the literal's closing NUL, since the probe travels with
                // one. Built without a length, the string would have 6 bytes and match no probe.
                if (msg != std::string("@TEST@", 7))
                    return true;
            }
            return false;
        }, ms);
        return got ? msg : "<none>";
    }
    // Takes what lies in the slot at this moment. It does not pump, so messages still waiting for
    // a timer are not seen, and unlike Next it keeps the probes: a count of 2 can mean one probe
    // and one message.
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
    // A string built from "\0" without a length would be empty, so the NUL is added as a counted
    // character.
    return text + std::string(1, '\0');
}

// The stand-in information window of one project, a process of its own.
struct StandIn {
    // Zeroed so that the destructor can tell from hProcess whether a process was ever started.
    PROCESS_INFORMATION pi = {};
    std::string log;
    int project = -1;

    // Starts the process and returns once its mailslot can be opened, so that a test may write to
    // it straight away. It returns false when the process can't be created or its slot doesn't
    // appear within the normal wait.
    bool Start(int projectNo)
    {
        project = projectNo;
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        log = std::string(temp) + "qn_standin_" + std::to_string(GetCurrentProcessId()) + "_" +
              std::to_string(projectNo) + ".log";
        DeleteFileA(log.c_str());
        SetEnvironmentVariableA("QN_SIDECAR_LOG", log.c_str());
        // The program path is quoted because the folder may contain blanks. The text is held in a
        // string of its own because CreateProcessA takes a writable command line.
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
// mailslot is polled by timer 4 of its frame, which stays hidden unless a
// test shows it (the first showing costs seconds under Wine).
class Editor : public ::testing::Test {
protected:
    // Done once for the suite, before the first SetUp creates a window of that class.
    static void SetUpTestSuite() { RegisterMainWindowClass(GetModuleHandleA(NULL)); }

    std::string folder;
    std::string file;
    STARTUP_ARGS args;

    // Follows the order of a real start: document on disk, records zeroed, defaults, arguments,
    // frame, file, entry in the shared store, polling. A failed ASSERT leaves SetUp and the test
    // body is then skipped, but TearDown still runs, so it has to cope with an editor that is half
    // made.
    void SetUp() override
    {
        char temp[MAX_PATH], made[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        folder = std::string(temp) + "qn_msg_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), NULL);
        // The temp path may come in its short 8.3 form, while tests compare the file's path with
        // text the editor writes. Expanding it here makes both sides equal, and the folder has to
        // exist before its long name can be asked for.
        ASSERT_GT(GetLongPathNameA(folder.c_str(), made, sizeof(made)), 0u);
        folder = std::string(made) + "\\";
        file = WriteDocument("a.c", kLines);
        ResetEngineRecords();
        // These records are globals that outlive a test. Without the zeroing a selection or a file
        // path left by the previous test would show up in this one.
        memset(&TmpFile, 0, sizeof(TmpFile));
        memset(&MemData, 0, sizeof(MemData));
        memset(&DrawColor, 0, sizeof(DrawColor));
        SetStartDefaults();
        ASSERT_EQ(ParseStartArgs(("\"" + file + "\"").c_str(), &args), 1);
        CreateEditFileMutex(args.longPath);
        ASSERT_EQ(CreateMainWindow(GetModuleHandleA(NULL), &args), 1);
        TakeStartArgs(&args);
        ASSERT_EQ(OpenEditFile(QN_OPEN_STARTUP, NULL), 1);
        // A group number of its own, so no other test's editor writes to
        // this one's information window.
        ASSERT_EQ(SetOwnProjectMMFile(kProjectBase + (int)(GetCurrentProcessId() % 40)), 1);
        // The group starts with the file's own path and flag 0. The test on leaving a project
        // group replaces this pair by a project file and flag 1, and expects the first form again
        // for the group it ends up in.
        ASSERT_EQ(SetProjectEntryMMFile(TmpFile.fullPath, 0), 1);
        ReleaseMMFileMutex();
        ASSERT_EQ(StartMailslotPolling(), 1);
        // Comes last so that whatever the start itself queued or displayed is gone: tests compare
        // queue lengths and the number of message boxes with figures counted from 0.
        ClearResendQueues();
        ResetTestHooks();
    }

    void TearDown() override
    {
        ClearResendQueues();
        // A test may have closed the frame already, as the registration answer "@ADDFIRET@ 0"
        // does, so the handle is checked before it is destroyed.
        if (IsWindow(AppData.hFrame))
            DestroyWindow(AppData.hFrame);
        CloseEditPosMMF();
        // Lets messages left over from the destroyed frame run out before the next test makes its
        // own.
        Pump(20);
        // A folder can be removed only when it is empty. Deleting a name that was never written
        // simply fails and does no harm.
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
    // Own groups take the numbers 900 to 939, while OtherProject starts at 5000, so the two never
    // meet. Process 1234 gets group 900 + 34 = 934, and its OtherProject(3) is 5000 + 234 * 10 + 3
    // = 7343.
    static const int kProjectBase = 900;
    static int Own() { return AppData.editorNo; }
    static int Project() { return AppData.projectNo; }
    // A free project number for another project's window.
    static int OtherProject(int k) { return 5000 + (int)(GetCurrentProcessId() % 500) * 10 + k; }
    // Writes text (with its NUL unless raw) into the own slot.
    static bool Tell(const std::string &text, bool raw = false)
    {
        // The text passes through the real mailslot and takes effect when the timer fires during a
        // pump or when the test calls MailslotTimerProc.
        return WriteToSlot(SlotName(false, Own()), raw ? text : Z(text)) != 0;
    }
    // Registers another editor of path in the file-name table; its number.
    static int RegisterOtherEditor(const char *path, int project)
    {
        // The registration leaves the number it gives out in AppData.editorNo and takes the group
        // from AppData.projectNo. Both are borrowed for the call and put back, or this process
        // would go on under the other editor's number. A refused registration returns 0. The entry
        // has no slot behind it; the caller creates one with the returned number.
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
    // Numbers and texts are kept apart, each in the order of the message: "@PROJECTSCH@ 2 17 x y"
    // becomes {2, 17} and {"x y"}.
    std::vector<int> num;
    std::vector<std::string> text;
};

// The fields of a message as kinds split them.
Parsed ParseAs(const std::string &wire, const char *kinds, bool *ok)
{
    // The parser gets a writable copy with one more NUL behind it, which the length passed does
    // not count. A message sent without its NUL therefore still ends inside the buffer, and the
    // length says where the real bytes stop.
    std::vector<char> raw(wire.begin(), wire.end());
    raw.push_back(0);
    MAILSLOTMSG m;
    *ok = ParseMailslotFields(raw.data(), (DWORD)wire.size(), kinds, &m) == 1;
    Parsed p;
    int t = 0;
    for (const char *k = kinds; *k && *ok; k++) {
        if (*k == '|')
            continue;
        // m.num is indexed by the place of the field in kinds, and texts take up places too. A '|'
        // is no field, so places behind it are one too high: in "dd|d" the last d stands at 3 and
        // its number is num[2].
        int i = (int)(k - kinds) - (strchr(kinds, '|') && strchr(kinds, '|') < k ? 1 : 0);
        // A message may end before its optional fields, in which case the remaining kinds have no
        // value to read.
        if (i >= m.fieldCount)
            break;
        if (*k == 'd' || *k == 'x')
            p.num.push_back(m.num[i]);
    }
    // Counted by textCount and not by the letters, because one 'a' yields two texts, those on
    // either side of the byte 0x01. The texts are copied while the buffer they were parsed from
    // still exists.
    for (; t < m.textCount; t++)
        p.text.push_back(std::string(m.text[t], m.textLength[t]));
    return p;
}

// What the editor writes, read from the slot it goes to, then split as
// the information window or the other editor reads it.
TEST_F(Editor, EverySentKeywordRoundTrips)
{
    // The receiving slots exist before the first row runs, since a message for an absent window
    // would wait in a queue instead of going out.
    Slot infoWin(SlotName(true, Project()));
    Slot otherProject(SlotName(true, OtherProject(1)));
    ASSERT_TRUE(infoWin.ok() && otherProject.ok());
    // Registered in the own group, so the broadcasts further down have another editor to reach.
    int other = RegisterOtherEditor("c:\\other\\x.c", Project());
    ASSERT_GT(other, 0);
    Slot otherEditor(SlotName(false, other));
    ASSERT_TRUE(otherEditor.ok());
    // The id 4 and the code 2 differ from each other and from their usual values, so two fields
    // sent in the wrong order show: CHANGEEDITFILE must read "2 4".
    AppData.fileId = 4;
    MemData.openCharCode = 2;
    const std::string path = TmpFile.fullPath;
    const std::string tid = std::to_string(GetCurrentThreadId());
    const std::string own = std::to_string(Own());
    const std::string project = std::to_string(Project());
    const char *strings[4] = {"pre.bat", "cc", "-c a.c", "tags"};
    // This makes 32,245 bytes. In its row the line is replaced by a fixed notice, and the
    // arguments 3 and 9 go out as 1 and 0: 0007 0000 0001 0000. The first SCHLINE row shows the
    // plain case, where 2, 5 and 3 become 0005 0000 0002 0003.
    const std::string longLine(32768 - 523, 'x');  // the longest line that still fits is one byte shorter
    const struct {
        const char *name;
        std::function<int()> send;
        Slot *to;
        // The exact bytes, the closing NUL included; rows without Z are messages that travel
        // without one. Literals are split after "\x01" or "\x08" where a hex digit follows,
        // because a hex escape runs on: "\x01c" would be the single byte 0x1C.
        std::string wire;
        // One letter per field: d a decimal number, w a word up to the next blank, which may be
        // empty, t the rest of the text, a two texts parted by 0x01.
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
        {"SCHLINE with its own CR LF", [] { return SendSchLine(NULL, 1, "x\r\n", 3, 1, 1, 1); }, &infoWin,
         Z("@SCHLINE@ 0001000000010001 (1): x\r\n"), "wt", {{}, {"0001000000010001", "(1): x\r\n"}}},
        {"SCHLINE too long", [&] { return SendSchLine(NULL, 5, longLine.c_str(), (int)longLine.size(), 3, 7, 9); },
         &infoWin, Z("@SCHLINE@ 0007000000010000 (5): マッチデータが長すぎます。\r\n"), "wt",
         {{}, {"0007000000010000", "(5): マッチデータが長すぎます。\r\n"}}},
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
        // Next pumps, so the same line serves senders that write at once and those that leave the
        // message to a queue's timer. Rows share their slots, so a sender that wrote twice would
        // put the following row out of step.
        std::string wire = row.to->Next();
        EXPECT_EQ(wire, row.wire);
        bool ok = false;
        // Splits the bytes that arrived, not the expected ones, so a row checks what the receiver
        // would really see.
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
    // Here the keyword alone decides how the rest is split; the caller passes no field letters. In
    // "@ACTIVE@ 120 000a 00FF 4242 3" the second and third fields are hexadecimal and come out as
    // 10 and 255, while the others are decimal. A text at the end may hold blanks and line ends.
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
        // Numbers stand before the texts in these messages, and the field count includes the
        // texts. Stopping at the expected amount keeps the places of texts out of the comparison.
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
    // "@ADDFIRET@" is used because its effect is easy to see: the number becomes AppData.fileId,
    // which is 1 after the start. Had either text been accepted, the id would read 9.
    ASSERT_TRUE(Tell(" @ADDFIRET@ 9"));
    ASSERT_TRUE(Tell("ADDFIRET@ 9"));
    Pump(100);
    EXPECT_EQ(AppData.fileId, 1) << "a leading blank or a missing at-sign is no message";
    // With the timer stopped the three messages pile up, and the single call below has to read
    // them in sequence: the last one leaves 7. The procedure arms the timer again itself, which
    // the final check needs because nothing else here does so.
    KillMailslotTimer();
    for (const char *m : {"@ADDFIRET@ 5", "@ADDFIRET@ 6", "@ADDFIRET@ 7"})
        ASSERT_TRUE(Tell(m));
    MailslotTimerProc(AppData.hFrame, WM_TIMER, QN_TIMER_MAILSLOT, 0);
    EXPECT_EQ(AppData.fileId, 7) << "every queued message is read in the one tick";
    EXPECT_TRUE(IsTimerArmed(QN_TIMER_MAILSLOT)) << "and the poll goes on";
}

// Sends an oversized text and behind it a short one that carries the size as its id, so an id of
// 32768 shows that the reader got past the first. A mailslot gives out messages in order; one that
// is refused but not taken out would block those behind it.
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
    // The frame has to be visible here, as the test checks that it comes to the front.
    ShowMainWindow();
    StandIn window;
    ASSERT_TRUE(window.Start(Project()));
    // The project number is the fifth field of "@ACTIVE@" and names the window that gets the
    // answer, as the last step shows with another project's number.
    const std::string p = std::to_string(Project());
    const std::string answer = "@ACTIVEOK@ " + std::to_string(Own());
    // Counts the answers logged since the window started. The count is never reset, so each step
    // waits for the next higher number, and a step that must go unanswered expects the old one.
    auto answers = [&](StandIn &w) {
        int n = 0;
        for (const auto &l : w.Lines())
            n += l == answer;
        return n;
    };
    auto caret = [] { return std::make_pair(g_paneCaret[ActivePane].line, g_paneCaret[ActivePane].column); };

    // Another window is in front until the editor is asked to come.
    HWND other = CreateWindowA("STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    // The popup belongs to this thread because GetActiveWindow reports on the calling thread
    // alone. It takes the activation away from the frame, which then has to win it back.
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
    // An answer that must not come can't be waited for, so a fixed time is given in which a wrong
    // one would arrive.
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
    // The caret and the answer would look the same had the editor attached itself directly. The
    // logged "@TID@" with this thread's number shows that it took the way round through the
    // window.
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

// ---- Malformed messages ----

// What a message may change, as text, so that a difference reads plainly.
std::string EditorState()
{
    std::string s;
    // Appends "name=value ", so a failed comparison of two states shows by name which value moved.
    auto add = [&](const char *name, long long v) { s += std::string(name) + "=" + std::to_string(v) + " "; };
    add("line", g_paneCaret[ActivePane].line);
    add("column", g_paneCaret[ActivePane].column);
    const SELECTDATA &sel = DrawColor.select;
    add("selFlags", sel.flags);
    add("selStart", sel.startLine * 100000LL + sel.startCol);
    add("selEnd", sel.endLine * 100000LL + sel.endCol);
    add("lines", AppData.lineCount);
    add("modified", AppData.modified);
    const BYTE *text;
    WORD length;
    add("line10", GetSelectLineText(10, &text, &length) ? length : -1);
    TMPOFFSET *mark = SearchBookmarkTmpOffset(1, AppData.lineCount);
    add("bookmark", mark ? mark->lineNo * 1000LL + mark->bookmarkNo : 0);
    add("markNo", g_markJumpNo[0] * 256 + g_markJumpNo[1]);
    add("fileId", AppData.fileId);
    add("dock", AppData.dockSide);
    add("project", AppData.projectNo);
    add("editor", AppData.editorNo);
    // Each waiting flag has a weight of its own, so flags of 0 or 1 can be told apart in the sum:
    // a tidWait and a markSetting together give 10.
    add("waits", AppData.activeSent + AppData.tidWait * 2 + AppData.tidInstWait * 4 + AppData.markSetting * 8 +
                     AppData.closeByInfoWin * 16 + AppData.addFileWait * 32);
    add("queues", GetResendQueueCount(0) * 10000LL + GetResendQueueCount(1) * 100 + GetResendQueueCount(2));
    add("boxes", g_testHooks.messageCount);
    add("alive", IsWindow(AppData.hFrame));
    RECT r = {};
    GetWindowRect(AppData.hFrame, &r);
    add("frame", r.left * 1000000LL + r.top * 1000 + (r.bottom - r.top));
    return s;
}

TEST_F(Editor, MalformedMessagesChangeNothing)
{
    // Gives the state something to lose: a bookmark, a caret away from the start and, with the
    // first placement message, a docking side. After that side is known, a placement message that
    // was wrongly accepted would move the frame.
    ASSERT_EQ(SetBookmarkTmpOffset(10, 5), 1);
    ASSERT_EQ(MoveCaretToPos(AppData.hwndEdit1, 2, 33, 0), 1);
    Tell("@MOVEWINDOW@ 0 0 300 300 1");  // the first one only gives the mode
    MailslotTimerProc(AppData.hFrame, WM_TIMER, QN_TIMER_MAILSLOT, 0);
    std::string pad64k(65536, 'x');
    // Some values would look valid if cut to 32 bits: 4294967298 is 2^32 + 2 and would turn into
    // mode 2. The last row needs its explicit length of 11, since a string made from the literal
    // alone would end at the NUL and lose the fields behind it.
    const struct {
        std::string bytes;
        const char *why;
    } rows[] = {
        {Z("@ACTIVE@"), "no fields"},
        {Z("@ACTIVE@ 12 0005"), "missing fields"},
        {Z("@EXECMJRET@ 1 2"), "missing fields"},
        {Z("@CLOSED@"), "no mode"},
        {Z("@MOVEWINDOW@ 1 2 3"), "missing fields"},
        {Z("@ADDFIRET@"), "no number"},
        {Z("@ADDFILEITEM@"), "no project"},
        {Z("@TID@ 1"), "no thread"},
        {Z("@INSTACTIVE@ 5"), "no editor"},
        {Z("@BULKCRLF@ 0 1"), "no newline"},
        {Z("@TELNETCOMPILEEND@"), "no code"},
        {Z("@PROJECTREP@ 0 1 no separator"), "no 0x01 between the texts"},
        {Z("@ACTIVE@ 99999999999 0005 0003 1 0 x"), "line beyond 32 bits"},
        {Z("@ACTIVE@ 12 fffffffff 0003 1 0"), "column beyond 32 bits"},
        {Z("@CLOSED@ 4294967298"), "mode beyond 32 bits"},
        {Z("@CLOSED@ 7"), "mode out of range"},
        {Z("@ADDFIRET@ 2147483648"), "id beyond 32 bits"},
        {Z("@ADDFILEITEM@ 70000"), "project beyond the table"},
        {Z("@DELETEMARKJUMP@ 300"), "bookmark beyond 255"},
        {Z("@MOVEWINDOW@ 0 0 99999 99999 1"), "coordinates off any screen"},
        {Z("@BULKCRLF@ 0 99 1"), "no such code"},
        {Z("@INSTACTIVE@ 5 99999"), "no such editor"},
        {Z("@TIDINST@ 99999 5"), "no such editor"},
        {Z("@ACTIVE@ 12 0005 -0003 1 0 ab"), "negative length"},
        {Z("@CLOSED@ -1"), "negative mode"},
        {Z("@ADDFILEITEM@ -1"), "negative project"},
        {Z("@DELETEMARKJUMP@ -1"), "negative bookmark"},
        {Z("@MOVEWINDOW@ 0 500 300 100 1"), "negative height"},
        {Z("@BULKCRLF@ 0 1 -7"), "negative newline"},
        {Z("@TIDINST@ -4 5"), "negative editor"},
        {"@ADDFIRET@", "no NUL, no number"},
        {"@ACTIVE@ 1", "no NUL, missing fields"},
        {"@CLOSED@ 9", "no NUL, mode out of range"},
        {"@REDRAW@ 7", "no NUL, no such mode"},
        {"@CLOSED@ 2 " + pad64k, "64 KB"},
        {"@ACTIVE@ 120 0005 0003 1 0 " + pad64k, "64 KB"},
        {Z("@SETMARKJUMP@ 1"), "an answer nobody asked for"},
        {Z("@TIDSETOK@"), "nothing waits for it"},
        {Z("@SAVEMJDATA_OK@"), "no close waits for it"},
        {Z("@"), "a bare at-sign"},
        {Z("@@@@ 1 2"), "no keyword"},
        {Z("@SCHLINE@ 0001 (1): x"), "not a keyword the editor receives"},
        {std::string("@CLOSED@\0 2", 11), "the fields behind a NUL"},
    };
    // Taken once for the whole table. A row that changes something makes the rows after it fail as
    // well, so the first failure reported is the one to look at.
    std::string before = EditorState();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.why);
        ASSERT_TRUE(Tell(row.bytes, true));
        // Called directly, so the message has been dealt with when the state is read on the next
        // line.
        MailslotTimerProc(AppData.hFrame, WM_TIMER, QN_TIMER_MAILSLOT, 0);
        EXPECT_EQ(EditorState(), before) << row.bytes.substr(0, 60);
    }
}

// ---- The re-send queues ----

TEST_F(Editor, OwnQueueHolds200UntilTheWindowIsBackThenDeliversThemInOrder)
{
    // No slot exists for the own window yet, so each message stays in the queue. Their first
    // coordinate runs from 0 up and later shows the order of delivery.
    for (int i = 0; i < QN_RESEND_QUEUE_MAX; i++)
        ASSERT_EQ(QueueInfoWinText(-1, "%s %d 0 100 100 1", QN_KW_MOVEWINDOW, i), 1);
    EXPECT_EQ(g_testHooks.messageCount, 0);
    // One more than the queue holds: it is refused with 0 and a message box, and the entries
    // already waiting are kept.
    EXPECT_EQ(QueueInfoWinText(-1, "%s 200 0 100 100 1", QN_KW_MOVEWINDOW), 0);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage, "再送信バッファオーバーフロー(EntrySendInfoWinMailslot関数)");
    Pump(100);
    EXPECT_EQ(GetResendQueueCount(0), QN_RESEND_QUEUE_MAX) << "nothing goes while the window is away";

    Slot infoWin(SlotName(true, Project()));
    ASSERT_TRUE(PumpUntil([] { return GetResendQueueCount(0) == 0; }));
    std::vector<std::string> got = infoWin.Drain();
    // The 200 messages and a single probe before them: the window is tried once and the whole
    // queue follows in the same run.
    ASSERT_EQ(got.size(), 201u);
    EXPECT_EQ(got[0], Z("@TEST@"));
    for (int i = 0; i < QN_RESEND_QUEUE_MAX; i++)
        EXPECT_EQ(got[i + 1], Z("@MOVEWINDOW@ " + std::to_string(i) + " 0 100 100 1"));
    EXPECT_FALSE(IsTimerArmed(QN_TIMER_SENDINFOWINQUEUE)) << "the timer runs only while entries wait";

    // Runs one step beyond the limit on purpose. The queue for other projects' windows has its own
    // room and its own overflow text, and it keeps its first 200 entries.
    for (int i = 0; i <= QN_RESEND_QUEUE_MAX; i++)
        QueueInfoWinText(OtherProject(4), "%s %d", QN_KW_ACTIVEOK, i);
    EXPECT_STREQ(g_testHooks.lastMessage, "再送信バッファオーバーフロー(EntrySendDifferentInfoWinMailslot関数)");
    EXPECT_EQ(GetResendQueueCount(1), QN_RESEND_QUEUE_MAX);
}

TEST_F(Editor, OtherWindowsQueueOpensEachWindowOnceForItsRunAndKeepsNoHandle)
{
    Slot three(SlotName(true, OtherProject(3))), five(SlotName(true, OtherProject(5)));
    ASSERT_TRUE(three.ok() && five.ok());
    // Two messages in a row for one window and then one for another. The window numbered 3 must
    // get one probe and two messages, the one numbered 5 one probe and one message.
    for (int k : {3, 3, 5})
        ASSERT_EQ(QueueInfoWinText(OtherProject(k), "%s %d", QN_KW_TIDSETOK, k), 1);
    DWORD handlesBefore = 0, handlesAfter = 0;
    // Nothing but the tick stands between the two counts, so a difference would be a mailslot
    // handle that the tick left open.
    GetProcessHandleCount(GetCurrentProcess(), &handlesBefore);
    SendDiffInfoWinQueueTimerProc(AppData.hFrame, WM_TIMER, QN_TIMER_SENDDIFFQUEUE, 0);
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    EXPECT_EQ(handlesAfter, handlesBefore) << "a handle stayed open after the tick";
    EXPECT_EQ(GetResendQueueCount(1), 0);
    EXPECT_EQ(three.Drain(), std::vector<std::string>({Z("@TEST@"), Z("@TIDSETOK@ 3"), Z("@TIDSETOK@ 3")}));
    EXPECT_EQ(five.Drain(), std::vector<std::string>({Z("@TEST@"), Z("@TIDSETOK@ 5")}));
}

TEST_F(Editor, BookmarkDeletionsWaitForTheWindowInTheirOrder)
{
    // A deletion returns 1 when it was written at once and 0 when it was put into the queue, here
    // because the window has no slot yet.
    EXPECT_EQ(SendDeleteMarkJump(7), 0);
    EXPECT_EQ(SendDeleteMarkJump(8), 0);
    Slot infoWin(SlotName(true, Project()));
    // The window is back, but 7 and 8 still wait because nothing has pumped since. Sending 9
    // directly would let it overtake them.
    EXPECT_EQ(SendDeleteMarkJump(9), 0) << "a deletion goes behind those that wait";
    EXPECT_EQ(GetResendQueueCount(2), 3);
    ASSERT_TRUE(PumpUntil([] { return GetResendQueueCount(2) == 0; }));
    EXPECT_EQ(infoWin.Drain(), std::vector<std::string>({Z("@TEST@"), Z("@DELETEMARKJUMP@ 1 7"),
                                                         Z("@DELETEMARKJUMP@ 1 8"), Z("@DELETEMARKJUMP@ 1 9")}));
    EXPECT_EQ(SendDeleteMarkJump(10), 1) << "with nothing waiting it goes at once";

    // The text store tells of a bookmark whose line an edit removes.
    ASSERT_EQ(SetBookmarkTmpOffset(2, 4), 1);
    ASSERT_EQ(MoveCaretToPos(AppData.hwndEdit1, 7, 1, 0), 1);
    ASSERT_EQ(DeleteCaretChar(AppData.hwndEdit1, 1, 0), 1);
    EXPECT_EQ(infoWin.Next(), Z("@DELETEMARKJUMP@ 1 10"));
    EXPECT_EQ(infoWin.Next(), Z("@DELETEMARKJUMP@ 1 4"));
}

// ---- Editors among themselves ----

TEST_F(Editor, BroadcastByExtensionReachesOnlyEditorsOfThoseExtensions)
{
    // ".c" must not match ".cpp", and ".h" must match "Y.H" whatever the case. A name without an
    // extension is not reached.
    const struct {
        const char *path;
        bool reached;
    } editors[] = {
        {"c:\\w\\x.c", true}, {"c:\\w\\x.cpp", false}, {"c:\\w\\Y.H", true}, {"c:\\w\\z", false}, {"c:\\w\\v.txt", false},
    };
    std::vector<std::unique_ptr<Slot>> slots;
    for (const auto &e : editors) {
        // The editors belong to another project, so the last call, limited to the own one, finds
        // nobody.
        int n = RegisterOtherEditor(e.path, OtherProject(6));
        ASSERT_GT(n, 0);
        slots.emplace_back(new Slot(SlotName(false, n)));
    }
    EXPECT_EQ(BroadcastRedrawByExt(".c.h:ident", 0), 2);
    for (size_t i = 0; i < slots.size(); i++)
        EXPECT_EQ(slots[i]->Drain().size(), editors[i].reached ? 2u : 0u) << editors[i].path;  // probe and message
    EXPECT_EQ(BroadcastRedraw(1), 5) << "every other editor, of any project";
    // The length 11 is the ten characters of "@REDRAW@ 0" and the NUL; the final 1 limits the
    // broadcast to the own project.
    EXPECT_EQ(BroadcastMsgToEditors(Z("@REDRAW@ 0").c_str(), 11, 1), 0) << "none of the own project";
}

// ---- What the information window asks of the file ----

TEST_F(Editor, InformationWindowRequestsOnBookmarksAndPlacement)
{
    Slot infoWin(SlotName(true, Project()));
    // Runs the poll by hand, so the effect of the message just told is complete when the next line
    // checks it.
    auto handled = [] { return MailslotTimerProc(AppData.hFrame, WM_TIMER, QN_TIMER_MAILSLOT, 0); };

    // One bookmark goes, and the deletion is echoed.
    ASSERT_EQ(SetBookmarkTmpOffset(30, 6), 1);
    ASSERT_EQ(SetBookmarkTmpOffset(40, 8), 1);
    Tell("@DELETEMARKJUMP@ 6");
    handled();
    TMPOFFSET *left = SearchBookmarkTmpOffset(1, AppData.lineCount);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->lineNo, 40u);
    EXPECT_EQ(infoWin.Next(), Z("@DELETEMARKJUMP@ 1 6"));
    // All of them go, without notices.
    Tell("@DELFILEITEM@");
    handled();
    EXPECT_EQ(SearchBookmarkTmpOffset(1, AppData.lineCount), nullptr);
    EXPECT_EQ(infoWin.Drain().size(), 0u);

    // The answer to a bookmark request sets it on the caret's line.
    ASSERT_EQ(GetNewBookmarkNo(), 1);
    // The caret is placed before the request because the answer carries no line. The bookmark is
    // made when the answer arrives, on the line the caret is on, here 55.
    ASSERT_EQ(MoveCaretToPos(AppData.hwndEdit1, 1, 55, 0), 1);
    ASSERT_EQ(SendSetMarkJump(g_markJumpNo[0], "here"), 1);
    EXPECT_EQ(SendSetMarkJump(g_markJumpNo[0], "again"), 0) << "one request at a time";
    Tell("@SETMARKJUMP@ 1");
    handled();
    TMPOFFSET *set = SearchBookmarkTmpOffset(1, AppData.lineCount);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->lineNo, 55u);
    EXPECT_EQ(AppData.markSetting, 0);
    ASSERT_EQ(SendSetMarkJump(2, "refused"), 1);
    Tell("@SETMARKJUMP@ 0");
    handled();
    EXPECT_STREQ(g_testHooks.lastStatus, "ﾌﾞｯｸﾏｰｸ設定に失敗しました。");

    // Placement: the first message gives the side only, later ones place
    // the frame beside the window, keeping its width.
    SetWindowPos(AppData.hFrame, NULL, 100, 100, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    Tell("@MOVEWINDOW@ 600 50 900 650 1");
    handled();
    RECT r;
    GetWindowRect(AppData.hFrame, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(AppData.dockSide, 1);
    // Side 1 puts the frame to the left of the window. Its right edge meets the window's left edge
    // at 600, so it starts at 600 - 400 = 200, and it takes over the top 50 and the bottom 650.
    Tell("@MOVEWINDOW@ 600 50 900 650 1");
    handled();
    GetWindowRect(AppData.hFrame, &r);
    EXPECT_EQ(std::vector<long>({r.left, r.top, r.right, r.bottom}), std::vector<long>({200, 50, 600, 650}));
    // Side 2 puts it to the right: it starts at the window's right edge 300 and ends at 300 + 400
    // = 700.
    Tell("@MOVEWINDOW@ 100 80 300 480 2");
    handled();
    GetWindowRect(AppData.hFrame, &r);
    EXPECT_EQ(std::vector<long>({r.left, r.top, r.right, r.bottom}), std::vector<long>({300, 80, 700, 480}));
    EXPECT_EQ(AppData.dockSide, 2);
    // While maximised the place is kept until the frame is restored.
    ShowWindow(AppData.hFrame, SW_MAXIMIZE);
    // A maximised frame can't be docked, so the side stays 2 for now. On restoring, the right edge
    // goes to 700 and the side becomes 1; the width is read from the frame itself, so the check
    // doesn't depend on it.
    Tell("@MOVEWINDOW@ 700 20 900 420 1");
    handled();
    EXPECT_EQ(AppData.dockSide, 2);
    ShowWindow(AppData.hFrame, SW_RESTORE);
    GetWindowRect(AppData.hFrame, &r);
    EXPECT_EQ(std::vector<long>({r.left, r.top, r.bottom}), std::vector<long>({700 - (r.right - r.left), 20, 420}));
    EXPECT_EQ(AppData.dockSide, 1);
}

TEST_F(Editor, InformationWindowRequestsOnSavingJoiningAndRegistering)
{
    Slot infoWin(SlotName(true, Project()));
    auto handled = [] { return MailslotTimerProc(AppData.hFrame, WM_TIMER, QN_TIMER_MAILSLOT, 0); };
    Tell("@SAVE@");
    handled();
    EXPECT_STREQ(g_testHooks.lastStatus, "ﾃﾞｰﾀに変更はありません。");
    // Makes the document differ from the file, as the save before this one showed that an
    // unchanged document is not written.
    ASSERT_EQ(InsertCaretChar(AppData.hwndEdit1, 'Q', QN_CHAR_SINGLE), 1);
    Tell("@SAVE@");
    handled();
    EXPECT_EQ(AppData.modified, 0);
    EXPECT_EQ(ReadWholeFile(file.c_str()).substr(0, 7), "Qline 1");
    const std::string checked = Z("@CHECKPROJOPT@ 1 " + std::to_string(Own()) + " " + file);
    EXPECT_EQ(infoWin.Next(), checked) << "a save under the same name has the window check the project";
    AppData.readOnly = 1;
    Tell("@SAVE@");
    handled();
    EXPECT_STREQ(g_testHooks.lastStatus, "書き込み禁止です。保存できません。");
    // Cleared again because the next request has to write the file.
    AppData.readOnly = 0;

    // A save with another newline for a project's window.
    Slot projectWin(SlotName(true, OtherProject(7)));
    // The first number names the window to answer, the last the newline to write. With 3 the lines
    // end in LF alone: "Qline 1\nline 2\n" is 8 + 7 = 15 bytes.
    Tell("@BULKCRLF@ " + std::to_string(OtherProject(7)) + " 1 3");
    handled();
    EXPECT_EQ(projectWin.Next(), Z("@BULKCRLFRETURN@ 1"));
    EXPECT_EQ(ReadWholeFile(file.c_str()).substr(0, 15), "Qline 1\nline 2\n");
    EXPECT_EQ(infoWin.Next(), checked);

    // Joining another project's window: the one left hears of it, the
    // bookmarks go and the own record names the new project.
    ASSERT_EQ(SetBookmarkTmpOffset(30, 6), 1);
    // Brings the number into 0 to 199, away from the own group at 900 and above. For process 1234
    // it is 7348 % 200 = 148.
    int joined = OtherProject(8) % 200;
    Tell("@ADDFILEITEM@ " + std::to_string(joined));
    handled();
    EXPECT_EQ(infoWin.Next(), Z("@INFODESTROY@"));
    EXPECT_EQ(AppData.projectNo, joined);
    EXPECT_EQ(SearchBookmarkTmpOffset(1, AppData.lineCount), nullptr);
    int recorded = -1;
    // The callback is a plain function pointer and can't capture, so the result goes through the
    // context pointer. The -1 set before the walk would remain if no record carried the own editor
    // number.
    ForEachEditorMMFile([](const FILENAMEDATA *r, void *c) {
        if (r->instanceNo == AppData.editorNo)
            *(int *)c = r->projectIndex;
        return 0;
    }, &recorded);
    EXPECT_EQ(recorded, joined);

    // The registration's answer: an id, or the end of the editor.
    AppData.addFileWait = 1;
    EnableWindow(AppData.hFrame, FALSE);
    Tell("@ADDFIRET@ 12");
    handled();
    EXPECT_EQ(AppData.fileId, 12);
    EXPECT_EQ(AppData.addFileWait, 0);
    EXPECT_TRUE(IsWindowEnabled(AppData.hFrame));
    // An id of 0 is the refusal: the editor tells the user and closes its frame, even though no
    // registration is waiting any more.
    Tell("@ADDFIRET@ 0");
    handled();
    EXPECT_STREQ(g_testHooks.lastMessage, "ファイルアイテムの追加に失敗しました。\n　インスタンスを終了します。");
    EXPECT_FALSE(IsWindow(AppData.hFrame));
}

// ---- The edit-position log ----

struct LogView {
    HANDLE mapping = NULL;
    BYTE *view = NULL;
    bool Open()
    {
        char name[QN_PATH_SIZE + 16];
        if (!MakeEditPosName(name, sizeof(name)))
            return false;
        std::string mappingName(name);
        // The mapping's name is the log's name with an "M" before its last four characters:
        // "x.abc" becomes "xM.abc". A name shorter than four characters would make the insertion
        // throw.
        mappingName.insert(mappingName.size() - 4, "M");
        mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, mappingName.c_str());
        // A length of 0 maps the whole section. A failure leaves view NULL, and the destructor
        // then skips what was not opened.
        view = mapping ? (BYTE *)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0) : NULL;
        return view != NULL;
    }
    ~LogView()
    {
        if (view)
            UnmapViewOfFile(view);
        if (mapping)
            CloseHandle(mapping);
    }
    // A reference straight into the shared memory, so a test that assigns to it changes what the
    // editor reads at its next record. That is how the tests play the part of the log's reader.
    EDITPOSHEAD &Head() { return *(EDITPOSHEAD *)view; }
    BYTE *Data() { return view + QN_EDITPOS_HEAD_SIZE; }
    int Int(DWORD at) { return *(int *)(Data() + at); }
    // Offsets count from behind the head, as the offsets stored in the head do. The record is
    // copied, so a value already fetched does not change when its place is written over.
    EDITPOSDATA_STRC Position(DWORD at) { return *(EDITPOSDATA_STRC *)(Data() + at); }
};

TEST_F(Editor, EditPositionLogRecordsFileThenPositionsAndStopsSilentlyWhenFull)
{
    Slot infoWin(SlotName(true, Project()));
    ASSERT_EQ(InitEditPosMMF(), 1);
    LogView log;
    ASSERT_TRUE(log.Open());
    // A file-name record is the length, the name with its NUL and the length again: n + 8 bytes.
    // With a path of 20 characters n is 21, the position record starts at 29 and, being 32 bytes
    // long, ends before 61.
    const DWORD n = (DWORD)file.size() + 1, fileRecord = n + 8;
    ASSERT_EQ(MoveCaretToPos(AppData.hwndEdit1, 3, 15, 0), 1);
    // The view scrolls to top line, then the edit pane reports it.
    auto scrollTo = [](int top) {
        // UpdateEditPos answers 1 when it wrote a record, -1 when the view is the same as before
        // and 0 when the log has no room.
        SetPaneTopLine(AppData.hwndEdit1, -1, top);
        return UpdateEditPos();
    };

    // The first view: the file-name record, then the position record.
    EXPECT_EQ(scrollTo(10), 1);
    EXPECT_EQ(log.Int(0), (int)n);
    EXPECT_EQ(std::string((const char *)log.Data() + 4), file);
    // The length stands on both sides of the name, so a reader can step over the record from
    // either end.
    EXPECT_EQ(log.Int(4 + n), (int)n);
    EDITPOSDATA_STRC p = log.Position(fileRecord);
    // Read from the editor's own line window, as this line depends on which part of the file is
    // loaded. In the record below, the -1 at each end can't be taken for the length that opens a
    // file-name record.
    int windowLine = (int)MemData.lineWindow[0][0]->lineNo;
    EXPECT_EQ(std::vector<int>({p.startMark, (int)p.fileOffset, p.column, p.line, p.pane, p.topLine, p.windowLine,
                                p.endMark}),
              std::vector<int>({-1, 4, 3, 15, 0, 10, windowLine, -1}));
    // A zero behind the last record marks the end of the log, and the next record is written over
    // it.
    EXPECT_EQ(log.Int(fileRecord + 32), 0);
    EXPECT_EQ(log.Head().posOffset, fileRecord + 32);
    EXPECT_EQ(log.Head().appendOffset, fileRecord + 32);
    EXPECT_EQ(log.Head().fileOffset, 4u);
    EXPECT_EQ(log.Head().flags, (DWORD)EDITPOS_RESCAN_BACKWARD);
    EXPECT_EQ(infoWin.Next(), Z("@EDITPOS@"));

    // A move within the view writes nothing.
    ASSERT_EQ(MoveCaretToPos(AppData.hwndEdit1, 1, 12, 0), 1);
    // Makes sure the move left the top line at 10. It is the top line that decides whether a view
    // is new; the caret's position alone does not.
    ASSERT_EQ(SettingData.paneView[0].topLine, 10);
    EXPECT_EQ(UpdateEditPos(), -1);
    EXPECT_EQ(infoWin.Drain().size(), 0u);

    // The next view: a position record only; with bit 1 left set it takes
    // the place of the last one, with the flags cleared it follows it.
    EXPECT_EQ(scrollTo(20), 1);
    EXPECT_EQ(log.Head().appendOffset, fileRecord + 32);
    EXPECT_EQ(log.Position(fileRecord).topLine, 20);
    // Clears the flag as a reader would after taking the record, so that the next one is added
    // behind it and does not replace it.
    log.Head().flags = 0;
    EXPECT_EQ(scrollTo(30), 1);
    EXPECT_EQ(log.Head().appendOffset, fileRecord + 64);
    EXPECT_EQ(log.Position(fileRecord + 32).topLine, 30);
    // The position refers to the file by the offset of its name, 4, so the name is not written
    // again while the file stays the same.
    EXPECT_EQ(log.Position(fileRecord + 32).fileOffset, 4u);

    // Another file: a file-name record of its own before its position.
    std::string other = folder + "b.c";
    // Changes the path alone and opens nothing, since the path is what the log compares.
    lstrcpynA(TmpFile.fullPath, other.c_str(), sizeof(TmpFile.fullPath));
    log.Head().flags = 0;
    EXPECT_EQ(scrollTo(40), 1);
    DWORD second = fileRecord + 64;
    EXPECT_EQ(log.Int(second), (int)other.size() + 1);
    EXPECT_EQ(log.Head().fileOffset, second + 4);
    // The name record takes 4 bytes, the name with its NUL and 4 more, so its position follows at
    // the name's length plus 9.
    EXPECT_EQ(log.Position(second + (DWORD)other.size() + 9).topLine, 40);

    // Bit 0 with P at the start of an earlier position record: everything
    // after that record is written over.
    log.Head().posOffset = fileRecord;
    log.Head().flags = EDITPOS_RESCAN_FORWARD;
    EXPECT_EQ(scrollTo(50), 1);
    EXPECT_EQ(log.Position(fileRecord).topLine, 20) << "the record at P stays";
    // The record kept at P belongs to a.c and the current file is b.c, so a new file-name record
    // has to come before the position.
    EXPECT_EQ(log.Int(fileRecord + 32), (int)other.size() + 1) << "the file changed since that record";

    // A full log takes nothing more and says nothing.
    DWORD nearEnd = QN_EDITPOS_DATA_SIZE - 600;
    log.Head().posOffset = log.Head().appendOffset = nearEnd;
    log.Head().flags = 0;
    int boxes = g_testHooks.messageCount;
    // Removes the notices of the earlier records, so that the count at the end concerns the full
    // log alone.
    infoWin.Drain();
    EXPECT_EQ(scrollTo(60), 0);
    EXPECT_EQ(log.Head().appendOffset, nearEnd);
    EXPECT_EQ(log.Int(nearEnd), 0);
    EXPECT_EQ(g_testHooks.messageCount, boxes);
    EXPECT_EQ(infoWin.Drain().size(), 0u);

    EXPECT_EQ(ClearEditPos(), 1);
    // Besides the head, the first length has to be 0, because a reader takes that for the end of
    // the log.
    EXPECT_EQ(std::vector<DWORD>({log.Head().posOffset, log.Head().appendOffset, log.Head().fileOffset,
                                  log.Head().flags, (DWORD)log.Int(0)}),
              std::vector<DWORD>({0, 0, 0, 0, 0}));
}

// ---- Leaving a project group ----

TEST_F(Editor, LeavingAProjectGroupHandsTheBookmarksOverAndStartsAWindowOfItsOwn)
{
    std::string projectFile = folder + "work.qnp";
    // Path and flag 1 make the group one of a project file. That is what turns the file change
    // below into leaving the group, where the table of sent keywords gets a plain
    // "@CHANGEEDITFILE@" from the same call.
    ASSERT_EQ(SetProjectEntryMMFile(projectFile.c_str(), 1), 1);
    StandIn window;
    ASSERT_TRUE(window.Start(Project()));
    ASSERT_EQ(SetBookmarkTmpOffset(5, 3), 1);
    AppData.fileId = 9;
    int oldProject = Project();
    EXPECT_EQ(NotifyChangeEditFile(), 1);
    // The order matters: the window is told of the bookmark data before it hears that the file is
    // closed. The id 9 in both is the old one; the editor has id 1 afterwards.
    EXPECT_EQ(window.Lines(), std::vector<std::string>({"@TEST@", "@MJMMFILE@ 9 " + Logged(file), "@CLOSED@ 9"}));
    EXPECT_EQ(g_hMJDataMapping, nullptr) << "the window said it took the data (2)";
    EXPECT_NE(Project(), oldProject);
    char path[QN_PATH_SIZE];
    int flag = -1;
    ASSERT_EQ(GetProjectPathMMFile(path, sizeof(path), &flag), 1);
    EXPECT_EQ(std::string(path), file);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(AppData.fileId, 1);
    EXPECT_NE(g_hProjectMutex, nullptr);
    // The new group's window is started (the stand-in beside this program).
    EXPECT_TRUE(PumpUntil([] { return CanOpenInfoWinMailslot(AppData.projectNo) != 0; }));
    // Project() is the new group by now. No StandIn owns the process started for it, and the
    // destructor of window reaches the old project only, so without this message the new process
    // would outlive the test.
    WriteToSlot(SlotName(true, Project()), Z("@STANDIN-QUIT@"));
}

// ---- Waits for the information window are bounded ----

TEST_F(Editor, AnswersThatNeverComeAreWaitedForTenSecondsAtMost)
{
    // The slot takes messages but nobody answers them. The window counts as present, so the
    // request is sent, and only the time limit can end the wait.
    Slot infoWin(SlotName(true, Project()));
    ASSERT_EQ(SendAddFileItemAndWait(TmpFile.fullPath, "", 1), 1);
    EXPECT_FALSE(IsWindowEnabled(AppData.hFrame)) << "the frame waits for the registration's answer";
    DWORD start = GetTickCount();
    Pump(2000);
    // Set 2 seconds after the registration, so the two waits end at different times: the frame is
    // enabled again after about 10 seconds and the close goes on at about 12.
    g_closeWaitSave = 1;  // a close waits for the bookmark data's answer
    ASSERT_TRUE(PumpUntil([] { return IsWindowEnabled(AppData.hFrame) != 0; }, 15000));
    DWORD waited = GetTickCount() - start;
    // Ten seconds with some room on both sides, since timers are coarse and the pump looks only
    // every few milliseconds.
    EXPECT_GE(waited, 9500u);
    EXPECT_LT(waited, 11500u);
    ASSERT_TRUE(IsWindow(AppData.hFrame));
    EXPECT_TRUE(PumpUntil([] { return !IsWindow(AppData.hFrame); }, 5000)) << "the close went on";
    // Counted from the registration, the close began to wait at 2,000 ms, so an end before 11,500
    // ms would mean that it did not get its own ten seconds.
    EXPECT_GE(GetTickCount() - start, 11500u);
    EXPECT_EQ(g_closeWaitSave, 0);
}

}  // namespace
