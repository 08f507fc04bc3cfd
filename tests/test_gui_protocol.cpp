// The real editor as a process of its own beside the stand-in information
// window: what the window sends is framed as the protocol says (a leading
// blank is no message, 16,000 bytes are one), its close requests end the
// editor on a modified file with or without saving first, and a re-send
// queue that cannot be delivered fills up and shows its box.
#include <gtest/gtest.h>
#include <string>
#include "infowin_scene.h"
#include "qn_limits.h"

namespace {

// The first editor of a fresh store has number 1.
const int kEditorNo = 1;

// Has the stand-in of project write text (with its NUL) to the editor.
int StandinSends(int project, const std::string &text)
{
    std::string script = "@STANDIN-SEND@ " + std::to_string(kEditorNo) + " " + text;
    return WriteToSlot(UserSlotName('i', project), script + std::string(1, '\0'));
}

// How often the stand-in logged line.
int CountLogged(Scene &scene, const std::string &line)
{
    std::string log = ReadWholeFile(scene.log.c_str());
    int n = 0;
    for (size_t at = 0; (at = log.find(line + "\n", at)) != std::string::npos; at += line.size())
        n += at == 0 || log[at - 1] == '\n';
    return n;
}

bool WaitLogged(Scene &scene, const std::string &line, int count)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < kWaitMs; Sleep(50)) {
        if (CountLogged(scene, line) >= count)
            return true;
    }
    return false;
}

const char kLinesCut[] =
    "このファイルにはカラム数制限値を超えている行がありました。\n制限値を超えた行は範囲内に収まるように切り詰められました。";

// An editor a failed test leaves behind is ended with it.
struct EndsWithTest {
    DWORD pid = 0;
    ~EndsWithTest()
    {
        HANDLE h = pid ? OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid) : NULL;
        if (h != NULL && WaitForSingleObject(h, 0) == WAIT_TIMEOUT)
            TerminateProcess(h, 1);
        if (h != NULL)
            CloseHandle(h);
    }
};

// The editor on path with the stand-in as its window: its frame, once the
// stand-in heard the probe, and the project number it was started with.
// The box of a line cut on load is answered on the way.
HWND StartBesideStandin(Scene &scene, const std::string &path, PROCESS_INFORMATION *pi, int *project,
                        EndsWithTest *guard, bool linesCut = false)
{
    if (!StartEditor(scene.folder, ("\"" + path + "\"").c_str(), pi))
        return NULL;
    guard->pid = pi->dwProcessId;
    if (linesCut && !AnswerMessageBox(pi->dwProcessId, kLinesCut, kWaitMs))
        return NULL;
    HWND frame = WaitEditorFramePastNotes(pi->dwProcessId, kWaitMs);
    scene.WaitLog(2);
    *project = ProjectNumberOf(scene.CommandLine());
    return frame;
}

}  // namespace

TEST(GuiProtocol, CloseRequestOnAModifiedFileDiscardsWithMode2AndSavesFirstWithMode3)
{
    // A first line longer than a line may be is cut on load: the document
    // starts modified, and only a save changes the file.
    std::string text(QN_MAX_LINE_LENGTH + 100, 'a');
    text += "\r\nend\r\n";
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        Scene scene;
        ASSERT_TRUE(scene.Make(true));
        std::string path = scene.File("long.c");
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        PROCESS_INFORMATION pi = {};
        int project = -1;
        EndsWithTest guard;
        HWND frame = StartBesideStandin(scene, path, &pi, &project, &guard, true);
        ASSERT_NE(frame, nullptr);
        char title[1024];
        ASSERT_TRUE(ReadWindowTitle(frame, title, sizeof(title)));
        EXPECT_EQ(std::string(title).substr(strlen(title) - 2), " *") << "the document is modified";
        const std::string answer = "@ACTIVEOK@ " + std::to_string(kEditorNo);
        if (mode == 2) {
            // A leading blank makes no message; 16,000 bytes make one.
            ASSERT_TRUE(StandinSends(project, " @ACTIVE@ 1 0001 0000 %TID% " + std::to_string(project)));
            ASSERT_TRUE(StandinSends(project, "@ACTIVE@ 1 0001 0004 %TID% " + std::to_string(project) + " " +
                                                  std::string(16000, 'b')));
            EXPECT_TRUE(WaitLogged(scene, answer, 1));
            EXPECT_EQ(CountLogged(scene, answer), 1) << "the text with a leading blank was answered";
        }
        ASSERT_TRUE(StandinSends(project, "@CLOSED@ " + std::to_string(mode)));
        DWORD code = 99;
        EXPECT_TRUE(WaitEditorExit(&pi, kWaitMs, &code)) << "the editor did not end";
        EXPECT_EQ(code, 0u);
        EXPECT_TRUE(WaitLogged(scene, "@CLOSEOK@", 1)) << "the close the window asked for is answered";
        std::string saved = ReadWholeFile(path.c_str());
        if (mode == 2) {
            EXPECT_EQ(saved, text) << "mode 2 ends without saving";
        } else {
            EXPECT_LT(saved.size(), text.size()) << "mode 3 saves first";
            EXPECT_EQ(saved.substr(saved.size() - 5), "end\r\n");
        }
        QuitStandin(project);
    }
}

TEST(GuiProtocol, AnswersThatCannotBeDeliveredFillTheirQueueAndTheNextShowsTheBox)
{
    Scene scene;
    ASSERT_TRUE(scene.Make(true));
    PROCESS_INFORMATION pi = {};
    int project = -1;
    EndsWithTest guard;
    HWND frame = StartBesideStandin(scene, scene.File("a.c"), &pi, &project, &guard);
    ASSERT_NE(frame, nullptr);
    // Activations asked for by a project whose window is not there: the
    // first waits for that window to attach itself (no thread 1 can be
    // attached to), the others are answered at once; all their messages
    // wait in the other windows' queue.
    std::string ask = "@ACTIVE@ 1 0001 0000 1 " + std::to_string(project + 1000);
    for (int i = 0; i <= 200; i++)
        ASSERT_TRUE(WriteToSlot(UserSlotName('w', kEditorNo), ask + std::string(1, '\0')));
    HWND box = WaitMessageBox(pi.dwProcessId, NULL, kWaitMs);
    ASSERT_NE(box, nullptr) << "no overflow box";
    char shown[512] = "";
    EXPECT_TRUE(ReadMessageBoxText(box, shown, sizeof(shown)));
    EXPECT_STREQ(shown, "再送信バッファオーバーフロー(EntrySendDifferentInfoWinMailslot関数)");
    PressDialogButton(box, IDOK);
    EXPECT_TRUE(WaitWindowGone(box, kWaitMs));
    EXPECT_EQ(WaitMessageBox(pi.dwProcessId, NULL, 500), nullptr) << "only the 201st answer overflows";
    DWORD code = 99;
    EXPECT_TRUE(CloseEditor(frame, &pi, kWaitMs, &code));
    EXPECT_EQ(code, 0u);
    QuitStandin(project);
}
