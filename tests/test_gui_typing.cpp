// The real editor typed into from the keyboard: a second process started
// on a fixture from the built program folder (its shipped key-definition
// file), brought to the front and sent keys with SendInput so that the
// modifier chords carry the real key state. A script of typing, Enter,
// Tab, Backspace, Delete, Shift arrows, copy and paste, line commands and
// undo and redo is saved with the save key and its bytes compared; then
// overwrite mode, a double-byte character typed and backspaced whole, and
// a write-protected document refusing with its text.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "gui_driver.h"
#include "support.h"
#include "settings.h"

namespace {

const DWORD kWaitMs = 20000;

class Typing : public ::testing::Test {
protected:
    std::string path;
    PROCESS_INFORMATION pi = {};
    HWND frame = NULL;

    std::string settings;             // a settings file of the test's own, so the folder beside the program is used
    char savedKv1[QN_PATH_SIZE] = "";

    void SetUp() override
    {
        char temp[MAX_PATH], user[QN_USER_NAME_SIZE];
        GetTempPathA(sizeof(temp), temp);
        std::string id = std::to_string(GetCurrentProcessId());
        path = std::string(temp) + "qn_typing_" + id + ".txt";
        ASSERT_GT(GetQnUserName(user, sizeof(user)), 0);
        settings = std::string(temp) + user + "_typing_" + id + ".kv1";
        ASSERT_TRUE(WriteWholeFile(settings.c_str(), ""));
        GetKv1FileNameRegistry(savedKv1, sizeof(savedKv1), 0);
        ASSERT_EQ(SetKv1FileNameRegistry(settings.c_str()), 1);
        WriteBytes("alpha\r\nbeta\r\ngamma");
        frame = StartEditorWithoutInfoWindow(ProgramFolder(), ("\"" + path + "\"").c_str(), &pi, kWaitMs);
        ASSERT_NE(frame, nullptr) << "no frame came";
        ASSERT_TRUE(BringToFront());
    }
    void TearDown() override
    {
        if (frame != NULL) {
            DWORD code = 99;
            EXPECT_TRUE(CloseEditor(frame, &pi, kWaitMs, &code));
        }
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
        SetKv1FileNameRegistry(savedKv1);
        DeleteFileA(settings.c_str());
    }

    void WriteBytes(const std::string &bytes)
    {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD wrote = 0;
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &wrote, NULL);
        CloseHandle(h);
    }

    bool BringToFront()
    {
        for (int i = 0; i < 100; i++) {
            SetForegroundWindow(frame);
            Settle();
            if (GetForegroundWindow() == frame)
                return true;
            Sleep(50);
        }
        return false;
    }

    // The editor has taken every key sent so far.
    void Settle()
    {
        WaitForInputIdle(pi.hProcess, 5000);
        LRESULT ignored;
        SendEditorMessage(frame, WM_NULL, 0, 0, &ignored);
        Sleep(30);
        WaitForInputIdle(pi.hProcess, 5000);
        SendEditorMessage(frame, WM_NULL, 0, 0, &ignored);
    }

    static INPUT KeyInput(WORD vk, bool up)
    {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END ||
            vk == VK_INSERT || vk == VK_DELETE)
            in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        return in;
    }

    // A key, with the modifiers held down around it.
    void Press(WORD vk, std::vector<WORD> modifiers = {}, int times = 1)
    {
        std::vector<INPUT> inputs;
        for (WORD m : modifiers)
            inputs.push_back(KeyInput(m, false));
        for (int i = 0; i < times; i++) {
            inputs.push_back(KeyInput(vk, false));
            inputs.push_back(KeyInput(vk, true));
        }
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
            inputs.push_back(KeyInput(*m, true));
        SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
        Settle();
    }

    // Lower-case letters, digits and blanks through their keys.
    void Type(const std::string &text)
    {
        for (char c : text)
            Press((WORD)(c == ' ' ? VK_SPACE : toupper((unsigned char)c)));
    }

    // A character the keyboard has no key for, as the IME's stand-in sends it.
    void TypeUnicode(wchar_t c)
    {
        INPUT in[2] = {};
        for (int i = 0; i < 2; i++) {
            in[i].type = INPUT_KEYBOARD;
            in[i].ki.wScan = c;
            in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
        }
        SendInput(2, in, sizeof(INPUT));
        Settle();
    }

    std::string Saved()
    {
        Press('S', {VK_CONTROL});
        return ReadWholeFile(path.c_str());
    }

    std::string Status()
    {
        char text[256] = "";
        HWND bar = FindChildWindow(frame, "msctls_statusbar32", NULL);
        DWORD_PTR got = 0;
        SendMessageTimeoutA(bar, WM_GETTEXT, sizeof(text), (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &got);
        return text;
    }
};

TEST_F(Typing, AScriptOfKeysEditsAndSavesTheFile)
{
    Type("x");
    Press(VK_END);
    Press(VK_RETURN);
    Type("new");
    Press(VK_TAB);
    Press(VK_BACK);
    Press(VK_HOME);
    Press(VK_DELETE);
    EXPECT_EQ(Saved(), "xalpha\r\new\r\nbeta\r\ngamma");

    // Shift arrows select, Ctrl+C copies, Ctrl+V pastes behind the line
    Press(VK_RIGHT, {VK_SHIFT}, 2);
    Press('C', {VK_CONTROL});
    Press(VK_END);
    Press('V', {VK_CONTROL});
    Press(VK_END);
    EXPECT_EQ(Saved(), "xalpha\r\newew\r\nbeta\r\ngamma");

    // the line doubled, deleted, an empty line put above it
    Press('D', {VK_CONTROL});
    EXPECT_EQ(Saved(), "xalpha\r\newew\r\newew\r\nbeta\r\ngamma");
    Press('K', {VK_CONTROL, VK_SHIFT});
    Press(VK_RETURN, {VK_CONTROL});
    Type("ins");
    EXPECT_EQ(Saved(), "xalpha\r\nins\r\newew\r\nbeta\r\ngamma");

    // undo twice, redo once
    Press('Z', {VK_CONTROL});
    Press('Z', {VK_CONTROL});
    Press('Y', {VK_CONTROL});
    EXPECT_EQ(Saved(), "xalpha\r\nin\r\newew\r\nbeta\r\ngamma");
    char title[512] = "";
    ReadWindowTitle(frame, title, sizeof(title));
    EXPECT_EQ(std::string(title).find(" *"), std::string::npos) << "saved: " << title;

    // overwrite mode takes the characters it types over
    Press(VK_DOWN, {}, 2);
    Press(VK_HOME);
    Press(VK_INSERT);
    Press('X', {VK_SHIFT});
    Type("y");
    Press(VK_INSERT);
    Type("z");
    EXPECT_EQ(Saved(), "xalpha\r\nin\r\newew\r\nXyzta\r\ngamma");

    // a double-byte character goes in as its two bytes and goes out whole
    Press(VK_END);
    TypeUnicode(L'\x6F22');  // 漢
    TypeUnicode(L'\x5B57');  // 字
    Press(VK_BACK);
    EXPECT_EQ(Saved(), "xalpha\r\nin\r\newew\r\nXyzta\x8A\xBF\r\ngamma");

    // write-protected with the Pause key: keys change nothing, saving says why
    Press(VK_PAUSE);
    EXPECT_EQ(Status(), "ﾃﾞｰﾀに変更はありません。");
    Type("q");
    Press(VK_DELETE);
    Press('S', {VK_CONTROL});
    EXPECT_EQ(Status(), "書き込み禁止です。");
    EXPECT_EQ(ReadWholeFile(path.c_str()), "xalpha\r\nin\r\newew\r\nXyzta\x8A\xBF\r\ngamma");
    Press(VK_PAUSE);
}

}  // namespace
