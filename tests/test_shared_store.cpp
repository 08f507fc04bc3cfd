// The store shared by all editors of one Windows user, and the settings
// file that outlives them, seen from outside: real processes
// (probe_instance, which starts the way the editor does) meet in the real
// named mappings, mutexes and mailslots of the Wine prefix and in the
// settings file the registry names, and the test reads and patches the
// mappings and the file. The objects' names are fixed by the user name
// alone, so the scenarios run one after another in this one program, each
// starting and ending without a store.
#include <gtest/gtest.h>
#include <string.h>
#include <deque>
#include <string>
#include <vector>
#include "support.h"
#include "settings.h"
#include "messaging.h"
#include "commands.h"
#include "shell.h"
#include "qlntetc.h"

namespace {

const DWORD kWaitMs = 30000;
const char kForeignMessage[] =
    "メモリマップドファイルをオープンできましたが異なるアプリケーションで作成したものの様です。\\n"
    "このまま処理を続けることは出来ませんので終了します。";

std::string TestFolder(void)
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof(path));
    char *slash = strrchr(path, '\\');
    slash[1] = 0;
    return path;
}

std::string Lower(std::string s)
{
    StrCnvUpperToLower(&s[0]);
    return s;
}

std::string Upper(std::string s)
{
    StrCnvLowerToUpper(&s[0]);
    return s;
}

// One started probe and the lines it reported.
struct Probe {
    PROCESS_INFORMATION pi = {};
    HANDLE out = NULL;
    std::string pending;
    std::vector<std::string> lines;
    std::vector<bool> used;
    int editorNo = 0;

    void Pump()
    {
        DWORD avail = 0;
        while (out && PeekNamedPipe(out, NULL, 0, NULL, &avail, NULL) && avail > 0) {
            char buf[4096];
            DWORD got = 0;
            if (!ReadFile(out, buf, avail < sizeof(buf) ? avail : sizeof(buf), &got, NULL) || got == 0)
                break;
            pending.append(buf, got);
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
                lines.push_back(pending.substr(0, nl));
                used.push_back(false);
            }
        }
    }
    // The rest of the first unused line that starts with prefix, or
    // "<none>" when the probe ended or the time ran out without one.
    std::string Wait(const std::string &prefix, DWORD timeoutMs = kWaitMs)
    {
        DWORD start = GetTickCount();
        for (;;) {
            Pump();
            for (size_t i = 0; i < lines.size(); i++) {
                if (!used[i] && lines[i].compare(0, prefix.size(), prefix) == 0) {
                    used[i] = true;
                    return lines[i].substr(prefix.size());
                }
            }
            if (GetTickCount() - start > timeoutMs)
                return "<none>";
            if (WaitForSingleObject(pi.hProcess, 10) == WAIT_OBJECT_0) {
                Pump();
                if (Drained(prefix))
                    return "<none>";
            }
        }
    }
    bool Drained(const std::string &prefix)
    {
        for (size_t i = 0; i < lines.size(); i++) {
            if (!used[i] && lines[i].compare(0, prefix.size(), prefix) == 0)
                return false;
        }
        return true;
    }
    // The exit code once it ended; -1 when it did not within the time.
    int Exit(DWORD timeoutMs = kWaitMs)
    {
        if (!pi.hProcess)
            return -1;
        if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0)
            return -1;
        Pump();
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return (int)code;
    }
    void Kill()
    {
        if (pi.hProcess && WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(pi.hProcess, 9);
            WaitForSingleObject(pi.hProcess, kWaitMs);
        }
    }
    void Close()
    {
        for (HANDLE *h : {&pi.hProcess, &pi.hThread, &out}) {
            if (*h)
                CloseHandle(*h);
            *h = NULL;
        }
    }
};

// A view of the named store, opened by the test like any other process.
struct StoreView {
    HANDLE main = NULL, names = NULL, setting = NULL;
    BYTE *pages = NULL;
    FILENAMETABLE *table = NULL;
    BYTE *settingData = NULL;

    bool Open()
    {
        MakeMMFileName();
        main = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, g_mmFileName);
        names = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, (std::string(g_mmFileName) + "ExtFileName").c_str());
        setting = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, (std::string(g_mmFileName) + "ExtSettingData").c_str());
        if (!main || !names || !setting)
            return false;
        pages = (BYTE *)MapViewOfFile(main, FILE_MAP_ALL_ACCESS, 0, 0, 3 * QN_MM_PAGE_SIZE_MIN);
        table = (FILENAMETABLE *)MapViewOfFile(names, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        settingData = (BYTE *)MapViewOfFile(setting, FILE_MAP_ALL_ACCESS, 0, 0, 0);
        return pages && table && settingData;
    }
    MMFILEHEADER *Head() { return (MMFILEHEADER *)pages; }
    std::string Fault()
    {
        char why[128] = "";
        return CheckSharedStoreInvariants(Head(), table, Projects(), why, sizeof(why)) ? "" : why;
    }
    PROJECTTABLE *Projects() { return (PROJECTTABLE *)(pages + 2 * QN_MM_PAGE_SIZE_MIN); }
    ~StoreView()
    {
        for (void *v : {(void *)pages, (void *)table, (void *)settingData}) {
            if (v)
                UnmapViewOfFile(v);
        }
        for (HANDLE h : {main, names, setting}) {
            if (h)
                CloseHandle(h);
        }
    }
};

bool StoreExists(void)
{
    MakeMMFileName();
    HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, g_mmFileName);
    if (h)
        CloseHandle(h);
    return h != NULL;
}

std::string RegistryValue(const char *name)
{
    char out[QN_REGISTRY_TEXT_SIZE] = {};
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, QN_REGISTRY_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<no key>";
    ReadRegistryKey(key, name, out, sizeof(out));
    RegCloseKey(key);
    return out;
}

DWORD RegistryType(const char *name)
{
    DWORD type = REG_NONE;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, QN_REGISTRY_KEY, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegQueryValueExA(key, name, NULL, &type, NULL, NULL);
        RegCloseKey(key);
    }
    return type;
}

// Stores text as value name, of type REG_SZ or another string type.
void SetRegistryValue(const char *name, const std::string &text, DWORD type = REG_SZ)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, QN_REGISTRY_KEY, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, (const BYTE *)text.c_str(), (DWORD)text.size() + 1);
    RegCloseKey(key);
}

bool FileMutexExists(const char *path)
{
    char name[QN_OBJECT_NAME_SIZE];
    if (!MakeEditFileMutexName(path, name, sizeof(name)))
        return false;
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name);
    if (mutex)
        CloseHandle(mutex);
    return mutex != NULL;
}

std::string ReadWholeFile(const std::string &path)
{
    std::string bytes;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return "<missing>";
    bytes.resize(GetFileSize(h, NULL));
    DWORD got = 0;
    if (!bytes.empty())
        ReadFile(h, &bytes[0], (DWORD)bytes.size(), &got, NULL);
    CloseHandle(h);
    return bytes;
}

void WriteWholeFile(const std::string &path, const std::string &bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(h);
}

// An empty file is not ours: the next first start makes it anew from the
// built-in values.
void EmptyRegisteredKv1File(void)
{
    std::string path = RegistryValue("KV1FILENAME");
    if (ReadWholeFile(path) != "<missing>")
        WriteWholeFile(path, "");
}

class SharedStore : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        folder = std::string(temp) + "qn_shared_store\\";
        CreateDirectoryA(folder.c_str(), NULL);
        for (const char *name : {"Alpha.TXT", "Beta.txt", "Gamma.txt", "Delta.txt", "Tool.QNP"}) {
            HANDLE h = CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            CloseHandle(h);
        }
    }
    void SetUp() override
    {
        ResetEngineRecords();
        ASSERT_TRUE(WaitStoreGone()) << "a store was left by an earlier scenario or another program";
    }
    void TearDown() override
    {
        for (Probe &p : probes) {
            p.Kill();
            p.Close();
        }
        probes.clear();
        EXPECT_TRUE(WaitStoreGone()) << "the store outlives its editors";
    }
    static bool WaitStoreGone(void)
    {
        for (int i = 0; i < 200 && StoreExists(); i++)
            Sleep(25);
        return !StoreExists();
    }
    static std::string File(const char *name) { return folder + name; }

    Probe &Start(const std::string &args)
    {
        probes.emplace_back();
        Probe &p = probes.back();
        SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
        HANDLE write = NULL;
        EXPECT_TRUE(CreatePipe(&p.out, &write, &sa, 0));
        SetHandleInformation(p.out, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = write;
        si.hStdError = write;
        std::string cmd = "\"" + TestFolder() + "probe_instance.exe\" " + args;
        EXPECT_TRUE(CreateProcessA(NULL, &cmd[0], NULL, NULL, TRUE, 0, NULL, TestFolder().c_str(), &si, &p.pi));
        CloseHandle(write);
        return p;
    }
    // Starts a probe on args and waits until it is registered.
    Probe &StartReady(const std::string &args)
    {
        Probe &p = Start(args);
        std::string ready = p.Wait("READY editorNo=");
        EXPECT_NE(ready, "<none>") << "for " << args;
        p.editorNo = atoi(ready.c_str());
        return p;
    }
    static std::string Quoted(const std::string &path) { return "\"" + path + "\""; }
    // Ends a probe the way the editor ends; its exit code.
    int Quit(Probe &p)
    {
        SendEditorMailslot(p.editorNo, "@PROBE_QUIT@", 13);
        int code = p.Exit();
        p.Close();
        return code;
    }

    static std::string folder;
    std::deque<Probe> probes;
};
std::string SharedStore::folder;

TEST_F(SharedStore, FirstStartFillsPageZeroTheTablesAndTheRegistry)
{
    EmptyRegisteredKv1File();
    SetRegistryValue("INSTALL", "C:\\elsewhere\\");
    SetRegistryValue("VERSION", "0000");
    Probe &a = StartReady(Quoted(File("Alpha.TXT")));
    EXPECT_EQ(a.editorNo, 1);
    EXPECT_EQ(a.Wait("MESSAGES "), "2 キーワードファイルのオープンに失敗しました｡")
        << "without definition files: the key file's and the keyword files' notices";
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.Fault(), "");
        const BYTE *page0 = store.pages;
        EXPECT_EQ(memcmp(page0, "\0\0$QLNT$mmFileIdentStr$V1.71", 28), 0);
        EXPECT_EQ(page0[52] | page0[53] << 8, 4) << "page count";
        const BYTE symbolKeys[] = {0xE2, 0xBD, 0xDE, 0xDC, 0xC0, 0xDB, 0xBB, 0xBA, 0xDD, 0xBC, 0xBE, 0xBF};
        EXPECT_EQ(memcmp(page0 + 54, symbolKeys, sizeof(symbolKeys)), 0);
        EXPECT_EQ(page0[1098] | page0[1099] << 8, 1) << "slot count";
        EXPECT_EQ(page0[1100] | page0[1101] << 8, 1) << "high-water mark";
        const BYTE pageSize[] = {0x00, 0x00, 0x04, 0x00};
        EXPECT_EQ(memcmp(page0 + 1104, pageSize, 4), 0);

        const BYTE *names = (const BYTE *)store.table;
        EXPECT_EQ(memcmp(names, "\x01\0$QLNT$FileNameMMFileIdentStr$V1.71", 36), 0);
        std::string path = Lower(File("Alpha.TXT"));
        const FILENAMEDATA &record = store.table->record[0];
        EXPECT_EQ(record.pathLength, path.size());
        EXPECT_EQ(record.instanceNo, 1);
        EXPECT_EQ(record.modified, 0);
        EXPECT_EQ(std::string(record.path), path);

        EXPECT_EQ(store.Projects()->kind, QN_AREA_PROJECT);
        EXPECT_EQ(store.Projects()->count, 1) << "the probe took entry 0 for its file";
        EXPECT_EQ(std::string(store.Projects()->entry[0].path), File("Alpha.TXT"));
        EXPECT_EQ(memcmp(store.settingData, "\x03\0$QLNT$SettingDataMMFileIdentStr$V1.71", 39), 0);
    }
    EXPECT_EQ(RegistryValue("INSTALL"), TestFolder());
    EXPECT_EQ(RegistryValue("VERSION"), "0171");
    std::string kv1 = RegistryValue("KV1FILENAME");
    ASSERT_NE(kv1, "");
    HANDLE h = CreateFileA(kv1.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << kv1;
    char signature[8] = {};
    DWORD got = 0;
    ReadFile(h, signature, 7, &got, NULL);
    EXPECT_STREQ(signature, "QN1.711");
    EXPECT_EQ(GetFileSize(h, NULL), 7u + sizeof(COMMONSETTINGDATA) + sizeof(EXTSETTINGDATA));
    CloseHandle(h);
    EXPECT_EQ(Quit(a), 0);

    // A second start finds the same values in place and writes none: the
    // values keep the other string type they were given here.
    for (const char *name : {"INSTALL", "VERSION", "KV1FILENAME"})
        SetRegistryValue(name, RegistryValue(name), REG_EXPAND_SZ);
    Probe &b = StartReady(Quoted(File("Alpha.TXT")));
    EXPECT_EQ(b.Wait("MESSAGES "), "2 キーワードファイルのオープンに失敗しました｡");
    EXPECT_EQ(Quit(b), 0);
    for (const char *name : {"INSTALL", "VERSION", "KV1FILENAME"})
        EXPECT_EQ(RegistryType(name), (DWORD)REG_EXPAND_SZ) << name << " written although it was the same";
    EXPECT_EQ(RegistryValue("KV1FILENAME"), kv1);
    for (const char *name : {"INSTALL", "VERSION", "KV1FILENAME"})
        SetRegistryValue(name, RegistryValue(name));
}

TEST_F(SharedStore, SecondEditorOfTheSameFileHandsOverAndEnds)
{
    Probe &a = StartReady(Quoted(File("Alpha.TXT")));
    Probe &b = Start(Quoted(Upper(File("Alpha.TXT"))));
    EXPECT_EQ(b.Wait("END "), "rc=0 handedOver=1 editorNo=7702");
    EXPECT_EQ(b.Wait("MESSAGES "), "0 ") << "a hand-over shows nothing";
    EXPECT_EQ(b.Wait("READY "), "<none>");
    EXPECT_EQ(b.Exit(), 1);
    EXPECT_EQ(a.Wait("MAIL "), "@TEST@") << "a newly opened slot is probed first";
    std::string mail = a.Wait("MAIL ");
    EXPECT_EQ(mail.compare(0, 13, "@INSTACTIVE@ "), 0) << mail;
    EXPECT_GT(atoi(mail.c_str() + 13), 0) << "the thread to attach to";
    EXPECT_EQ(mail.substr(mail.size() - 5), " 7702");
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.Fault(), "");
        EXPECT_EQ(store.Head()->slotCount, 1) << "a hand-over instance is never registered";
        EXPECT_EQ(store.Head()->slotHighWater, 1);
    }
    EXPECT_EQ(Quit(a), 0);
}

TEST_F(SharedStore, EndedEditorsRecordIsReusedAndTheHighWaterMarkStays)
{
    Probe &a = StartReady(Quoted(File("Alpha.TXT")));
    Probe &b = StartReady(Quoted(File("Beta.txt")));
    Probe &c = StartReady(Quoted(File("Gamma.txt")));
    EXPECT_EQ(a.editorNo, 1);
    EXPECT_EQ(b.editorNo, 2);
    EXPECT_EQ(c.editorNo, 3);
    EXPECT_EQ(Quit(b), 0);
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.Fault(), "");
        EXPECT_EQ(store.Head()->slotCount, 2);
        EXPECT_EQ(store.Head()->slotHighWater, 3);
        EXPECT_EQ(store.table->record[1].pathLength, 0);
    }
    Probe &d = StartReady(Quoted(File("Delta.txt")));
    EXPECT_EQ(d.editorNo, 2);
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.Fault(), "");
        EXPECT_EQ(store.Head()->slotCount, 3);
        EXPECT_EQ(store.Head()->slotHighWater, 3);
        EXPECT_EQ(std::string(store.table->record[1].path), Lower(File("Delta.txt")));
    }
    for (Probe *p : {&a, &c, &d})
        EXPECT_EQ(Quit(*p), 0);
}

TEST_F(SharedStore, EditorsStartedAtOnceGetOneStoreAndDistinctNumbers)
{
    const char *files[] = {"Alpha.TXT", "Beta.txt", "Gamma.txt", "Delta.txt"};
    for (const char *f : files)
        Start(Quoted(File(f)));
    int seen = 0;
    for (Probe &p : probes) {
        std::string ready = p.Wait("READY editorNo=");
        ASSERT_NE(ready, "<none>");
        p.editorNo = atoi(ready.c_str());
        ASSERT_GE(p.editorNo, 1);
        ASSERT_LE(p.editorNo, 4);
        seen |= 1 << p.editorNo;
    }
    EXPECT_EQ(seen, 0x1E) << "one first instance and three that joined it";
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.Fault(), "");
        EXPECT_EQ(store.Head()->slotCount, 4);
    }
    for (Probe &p : probes)
        EXPECT_EQ(Quit(p), 0);
}

TEST_F(SharedStore, DeadEditorsRecordIsFreedInsteadOfBlockingItsFile)
{
    Probe &keeper = StartReady(Quoted(File("Beta.txt")));
    Probe &a = StartReady(Quoted(File("Alpha.TXT")));
    EXPECT_EQ(a.editorNo, 2);
    a.Kill();  // its record stays; its mailslot and per-file mutex go
    a.Close();
    Probe &b = StartReady(Quoted(File("Alpha.TXT")));
    EXPECT_EQ(b.editorNo, 2) << "the dead editor's record was freed and taken";
    EXPECT_EQ(b.Wait("MESSAGES "), "0 ");
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.Fault(), "");
        EXPECT_EQ(store.Head()->slotCount, 2);
    }
    // A live editor of the file still gets the file handed over.
    Probe &c = Start(Quoted(File("Alpha.TXT")));
    EXPECT_EQ(c.Wait("END "), "rc=0 handedOver=1 editorNo=7702");
    EXPECT_EQ(b.Wait("MAIL "), "@TEST@");
    EXPECT_EQ(b.Wait("MAIL ").compare(0, 12, "@INSTACTIVE@"), 0);
    EXPECT_EQ(Quit(b), 0);
    EXPECT_EQ(Quit(keeper), 0);
}

TEST_F(SharedStore, SecondUntitledEditorIsNumberedTwo)
{
    Probe &a = StartReady("");
    EXPECT_EQ(a.Wait("PATH "), "NO FolderName\\新規ﾌｧｲﾙ1");
    Probe &b = StartReady("");
    EXPECT_EQ(b.Wait("PATH "), "NO FolderName\\新規ﾌｧｲﾙ2");
    EXPECT_EQ(b.editorNo, 2);
    Probe &c = StartReady("");
    EXPECT_EQ(c.Wait("PATH "), "NO FolderName\\新規ﾌｧｲﾙ3");
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.Fault(), "");
        EXPECT_EQ(std::string(store.table->record[1].path), "no foldername\\新規ﾌｧｲﾙ2");
    }
    EXPECT_TRUE(FileMutexExists("NO FolderName\\新規ﾌｧｲﾙ2")) << "the second editor holds the mutex of its new name";

    // The first one dies: a new untitled editor can take the mutex of
    // number 1, but the record left behind still holds that name, so the
    // editor moves on to a free number and its mutex moves with it.
    a.Kill();
    a.Close();
    Probe &d = StartReady("");
    EXPECT_EQ(d.Wait("PATH "), "NO FolderName\\新規ﾌｧｲﾙ4");
    EXPECT_FALSE(FileMutexExists("NO FolderName\\新規ﾌｧｲﾙ1"));
    EXPECT_TRUE(FileMutexExists("NO FolderName\\新規ﾌｧｲﾙ4"));
    for (Probe *p : {&b, &c, &d})
        EXPECT_EQ(Quit(*p), 0);
}

TEST_F(SharedStore, ProjectOpenElsewhereIsHandedToItsInformationWindow)
{
    Probe &keeper = StartReady(Quoted(File("Beta.txt")));
    Probe &a = StartReady(Quoted(File("Tool.QNP")));
    std::string project = File("Tool.QNP");
    int projectNo;
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.Fault(), "");
        projectNo = store.table->record[a.editorNo - 1].projectIndex;
        EXPECT_EQ(projectNo, 1);
        EXPECT_EQ(store.Projects()->entry[projectNo].projectFlag, 1);
        EXPECT_EQ(store.Projects()->count, 2);
    }
    // The information window of that project, as Sidecar would make it.
    char slotName[QN_MAILSLOT_NAME_SIZE];
    ASSERT_EQ(MakeInfoWinMailslotName(slotName, sizeof(slotName), projectNo), 1);
    HANDLE slot = CreateMailslotA(slotName, 0, 0, NULL);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);

    Probe &b = Start(Quoted(Lower(project)));
    EXPECT_EQ(b.Wait("END "), "rc=0 handedOver=1 editorNo=7702");
    Probe &c = Start("/p " + Quoted(project));
    EXPECT_EQ(c.Wait("MESSAGES "), "1 このプロジェクトは既に開かれていますのでｵｰﾌﾟﾝできません。");
    EXPECT_EQ(c.Wait("END "), "rc=0 handedOver=1 editorNo=7702");
    // Each hand-over probes the window's slot first, then asks.
    for (int i = 0; i < 4; i++) {
        char text[256] = {};
        DWORD got = 0;
        for (int tries = 0; tries < 500; tries++) {
            DWORD next = MAILSLOT_NO_MESSAGE;
            GetMailslotInfo(slot, NULL, &next, NULL, NULL);
            if (next != MAILSLOT_NO_MESSAGE)
                break;
            Sleep(10);
        }
        ASSERT_TRUE(ReadFile(slot, text, sizeof(text) - 1, &got, NULL));
        EXPECT_EQ(std::string(text).compare(0, 14, i % 2 ? "@ACTIVE@ 7702 " : "@TEST@"), 0) << text;
        EXPECT_EQ(got, strlen(text) + 1) << "written with its NUL";
    }
    CloseHandle(slot);

    // When the project's editor has ended its entry is free again, and the
    // project opens anew instead of being taken for one still open.
    EXPECT_EQ(Quit(a), 0);
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.Fault(), "");
        EXPECT_EQ(store.Projects()->entry[projectNo].pathLength, 0) << "freed when its last editor ended";
    }
    Probe &d = StartReady(Quoted(project));
    EXPECT_EQ(d.Wait("MESSAGES "), "0 ");
    // An entry left by a project editor that died is freed too.
    d.Kill();
    d.Close();
    Probe &e = StartReady(Quoted(project));
    EXPECT_EQ(Quit(e), 0);
    EXPECT_EQ(Quit(keeper), 0);
}

TEST_F(SharedStore, FullFileNameTableRefusesTheStart)
{
    Probe &a = StartReady(Quoted(File("Alpha.TXT")));
    StoreView store;
    ASSERT_TRUE(store.Open());
    store.Head()->slotCount = QN_FILENAME_SLOT_MAX;
    store.Head()->slotHighWater = QN_FILENAME_SLOT_MAX;
    Probe &b = Start(Quoted(File("Beta.txt")));
    EXPECT_EQ(b.Wait("MESSAGES "), "1 オープンできる最大数を超えてしまいました。エディタを強制終了します。");
    EXPECT_EQ(b.Wait("END "), "rc=0 handedOver=0 editorNo=0");
    EXPECT_EQ(store.table->record[1].pathLength, 0);
    EXPECT_EQ(store.Head()->slotCount, QN_FILENAME_SLOT_MAX);
    store.Head()->slotCount = 1;
    store.Head()->slotHighWater = 1;
    EXPECT_EQ(Quit(a), 0);
}

// Page 0 and the project table as a first instance leaves them.
void FillSoundStore(BYTE *pages)
{
    MMFILEHEADER *h = (MMFILEHEADER *)pages;
    lstrcpynA(h->identStr, QN_MM_IDENT, sizeof(h->identStr));
    h->pageCount = 4;
    h->slotCount = h->slotHighWater = 1;
    h->pageSize = QN_MM_PAGE_SIZE_MIN;
    ((PROJECTTABLE *)(pages + 2 * QN_MM_PAGE_SIZE_MIN))->kind = QN_AREA_PROJECT;
}

// A mapping of our name that something else made: the start is refused
// with the message, and not one byte of the mapping changes.
TEST_F(SharedStore, ForeignMappingOfOurNameIsRefusedAndLeftUnchanged)
{
    struct Case {
        const char *what;
        DWORD size;
        void (*fill)(BYTE *page0);
    };
    const DWORD whole = QN_MM_PAGE_TOTAL * QN_MM_PAGE_SIZE_MIN;
    const Case cases[] = {
        {"another version's identification", whole,
         [](BYTE *p) { lstrcpynA((char *)p + 2, "$QLNT$mmFileIdentStr$V1.70", 48); }},
        {"another program's bytes", whole, [](BYTE *p) { memset(p, 0x5A, 4096); }},
        {"a slot count beyond the table", whole,
         [](BYTE *p) {
             FillSoundStore(p);
             ((MMFILEHEADER *)p)->slotCount = ((MMFILEHEADER *)p)->slotHighWater = 9999;
         }},
        {"a project count beyond its page", whole,
         [](BYTE *p) {
             FillSoundStore(p);
             ((PROJECTTABLE *)(p + 2 * QN_MM_PAGE_SIZE_MIN))->count = 5000;
         }},
        {"a mapping too small for our pages", 3 * QN_MM_PAGE_SIZE_MIN,
         [](BYTE *p) { lstrcpynA((char *)p + 2, QN_MM_IDENT, 48); }},
    };
    MakeMMFileName();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, c.size, g_mmFileName);
        ASSERT_NE(mapping, nullptr);
        BYTE *view = (BYTE *)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 3 * QN_MM_PAGE_SIZE_MIN);
        ASSERT_NE(view, nullptr);
        c.fill(view);
        std::string before((const char *)view, 3 * QN_MM_PAGE_SIZE_MIN);

        Probe &p = Start(Quoted(File("Alpha.TXT")));
        EXPECT_EQ(p.Wait("MESSAGES "), std::string("1 ") + kForeignMessage);
        EXPECT_EQ(p.Wait("END "), "rc=0 handedOver=0 editorNo=0");
        EXPECT_EQ(p.Exit(), 1);
        EXPECT_TRUE(before == std::string((const char *)view, 3 * QN_MM_PAGE_SIZE_MIN)) << "the mapping was written";
        UnmapViewOfFile(view);
        CloseHandle(mapping);
        ASSERT_TRUE(WaitStoreGone());
    }
}

// ---- The definition files ----

// The first editor compiles the definition files of its settings folder
// into the store; a later one takes the pages and the key table from there
// and never looks for the files, which are gone by then.
TEST_F(SharedStore, LaterEditorTakesThePagesAndKeysOfTheFirst)
{
    std::string folder = TestFolder() + "settingfile";
    std::string moved = TestFolder() + "settingfile_gone";
    CreateDirectoryA(folder.c_str(), NULL);
    WriteWholeFile(folder + "\\firstread.kwd", "/EXT .c.h\r\n/DH \"#(\"\r\n");
    WriteWholeFile(folder + "\\c.kwd", "/EXT .c\r\n/WD int,2\r\n/WN RETURN\r\n/CS /*\r\n/CE */\r\n");
    WriteWholeFile(folder + "\\Quillnote.kdf", "^c COPY\r\nS^z REDO\r\nF3 SCHDOWN\r\n");
    EmptyRegisteredKv1File();  // its settings folder: the one beside the program
    auto ask = [](Probe &p, const std::string &verb, const char *answer) {
        SendEditorMailslot(p.editorNo, verb.c_str(), (int)verb.size() + 1);
        return p.Wait(answer);
    };
    Probe &a = StartReady(Quoted(File("Alpha.TXT")));
    EXPECT_EQ(a.Wait("MESSAGES "), "0 ") << "read without a box";
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.Fault(), "");
        EXPECT_EQ(store.Head()->pageCount, 6) << ".c and .h";
        EXPECT_EQ(store.Head()->keyTable[0]['C'], CMD_COPY);
        EXPECT_EQ(store.Head()->keyTable[1]['Z'], CMD_REDO);
        EXPECT_EQ(store.Head()->keyTable[3][VK_F3], CMD_SCHDOWN);
    }
    EXPECT_EQ(ask(a, "@PROBE_KEYWORD@ .c int", "KEYWORD "), "page=1 found=1 kind=50 attributes=0100");
    std::string keys = ask(a, "@PROBE_KEYTABLE@", "KEYTABLE ");
    ASSERT_TRUE(MoveFileA(folder.c_str(), moved.c_str()));

    Probe &b = StartReady(Quoted(File("Beta.txt")));
    EXPECT_EQ(b.Wait("MESSAGES "), "0 ") << "no box: a later editor does not look for the files";
    EXPECT_EQ(ask(b, "@PROBE_KEYWORD@ .C return", "KEYWORD "), "page=1 found=1 kind=90 attributes=0000");
    EXPECT_EQ(ask(b, "@PROBE_KEYWORD@ .h int", "KEYWORD "), "page=1 found=0 kind=00 attributes=0000");
    EXPECT_EQ(ask(b, "@PROBE_KEYWORD@ .txt int", "KEYWORD "), "page=0 found=0 kind=00 attributes=0000");
    EXPECT_EQ(ask(b, "@PROBE_KEYTABLE@", "KEYTABLE "), keys);
    EXPECT_EQ(Quit(b), 0);
    EXPECT_EQ(Quit(a), 0);
    for (const char *name : {"firstread.kwd", "c.kwd", "Quillnote.kdf"})
        DeleteFileA((moved + "\\" + name).c_str());
    RemoveDirectoryA(moved.c_str());
}

// ---- The ".kv1" settings file and the settings data ----

DWORD DwordAt(const std::string &bytes, size_t offset)
{
    DWORD v = 0;
    if (offset + 4 <= bytes.size())
        memcpy(&v, bytes.data() + offset, 4);
    return v;
}

const size_t kBlock = 7;       // the common block in the file
const size_t kRecords = 9015;  // the first record in the file

// A ".kv1" file: the signature, a common block and records.
struct Kv1Image {
    COMMONSETTINGDATA block;
    std::vector<EXTSETTINGDATA> records;

    // The file the editor wrote, split into its parts.
    explicit Kv1Image(const std::string &bytes)
    {
        memcpy(&block, bytes.data() + kBlock, sizeof(block));
        for (size_t at = kRecords; at + sizeof(EXTSETTINGDATA) <= bytes.size(); at += sizeof(EXTSETTINGDATA)) {
            records.emplace_back();
            memcpy(&records.back(), bytes.data() + at, sizeof(EXTSETTINGDATA));
        }
    }
    // A record copied from ".???" under another key with a tab size.
    void Add(const char *key, int tabSize)
    {
        records.push_back(records[0]);
        lstrcpynA(records.back().key, key, QN_EXT_KEY_SIZE);
        records.back().tabSize = (BYTE)tabSize;
        block.extCount = (short)(records.size() - 1);
    }
    std::string Bytes() const
    {
        std::string out("QN1.711");
        out.append((const char *)&block, sizeof(block));
        for (const EXTSETTINGDATA &r : records)
            out.append((const char *)&r, sizeof(r));
        return out;
    }
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const EXTSETTINGDATA &r : records)
            keys.push_back(r.key);
        return keys;
    }
};

std::string UserKv1Name(void)
{
    char user[QN_USER_NAME_SIZE];
    GetQnUserName(user, sizeof(user));
    return std::string(user) + "_0171.kv1";
}

class Kv1File : public SharedStore {
protected:
    void SetUp() override
    {
        SharedStore::SetUp();
        // A file of the built-in values where the registry points.
        EmptyRegisteredKv1File();
        Probe &p = StartReady(Quoted(File("Alpha.TXT")));
        ASSERT_EQ(Quit(p), 0);
        kv1 = RegistryValue("KV1FILENAME");
        ASSERT_NE(kv1, "");
        fresh = ReadWholeFile(kv1);
        ASSERT_EQ(fresh.size(), 11907u);
    }
    // Starts an editor on file; what its start showed goes to messages.
    Probe &Begin(const char *file)
    {
        Probe &p = StartReady(Quoted(File(file)));
        messages = p.Wait("MESSAGES ");
        return p;
    }
    // Starts the first editor on a prepared file.
    Probe &StartOn(const std::string &bytes)
    {
        WriteWholeFile(kv1, bytes);
        return Begin("Alpha.TXT");
    }
    // Sends a verb to p; the rest of its answer line, and what it showed
    // in messages.
    std::string Ask(Probe &p, const std::string &verb, const std::string &answer)
    {
        SendEditorMailslot(p.editorNo, verb.c_str(), (int)verb.size() + 1);
        std::string line = p.Wait(answer);
        messages = p.Wait("MESSAGES ");
        return line;
    }
    EXTSETTINGDATA *SharedRecord(StoreView &store, int index)
    {
        return (EXTSETTINGDATA *)(store.settingData + sizeof(COMMONSETTINGDATA) + index * sizeof(EXTSETTINGDATA));
    }
    COMMONSETTINGDATA *SharedBlock(StoreView &store) { return (COMMONSETTINGDATA *)store.settingData; }

    std::string kv1, fresh, messages;
};

// Where a first start puts the file: "kv1folder" beside the program when
// that folder exists, else the folder under the program-data folder; the
// registry names it, and it holds the built-in values at their offsets.
TEST_F(SharedStore, FirstStartMakesTheKv1FileWithTheBuiltInValues)
{
    char saved[MAX_PATH] = "";
    GetEnvironmentVariableA("programdata", saved, sizeof(saved));
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    std::string programData = std::string(temp) + "qn_programdata";
    std::string besideProgram = TestFolder() + "kv1folder\\" + UserKv1Name();
    std::string underProgramData = programData + "\\Quillnote_0171\\kv1folder\\" + UserKv1Name();
    SetEnvironmentVariableA("programdata", programData.c_str());
    CreateDirectoryA(programData.c_str(), NULL);
    CreateDirectoryA((TestFolder() + "kv1folder").c_str(), NULL);
    for (const std::string &expected : {besideProgram, underProgramData}) {
        SCOPED_TRACE(expected);
        DeleteFileA(expected.c_str());
        SetRegistryValue("KV1FILENAME", "");
        Probe &p = StartReady(Quoted(File("Alpha.TXT")));
        EXPECT_EQ(p.Wait("SETTINGS "), "undo=5120000 ring=1000 page=65536 result=30000");
        EXPECT_EQ(Quit(p), 0);
        EXPECT_EQ(Lower(RegistryValue("KV1FILENAME")), Lower(expected));
        std::string bytes = ReadWholeFile(expected);
        ASSERT_EQ(bytes.size(), 11907u) << "signature, common block and the one record";
        EXPECT_EQ(bytes.substr(0, 7), "QN1.711");
        EXPECT_EQ(bytes.compare(7, 39, std::string("\x03\0$QLNT$SettingDataMMFileIdentStr$V1.71", 39)), 0);
        struct Field {
            size_t offset;
            DWORD value;
        };
        const Field fields[] = {{60, 5120000}, {72, 1000}, {76, 65536}, {160, 30000}, {164, 0x100000}, {188, 3},
                                {2728, 10}};
        for (const Field &f : fields)
            EXPECT_EQ(DwordAt(bytes, kBlock + f.offset), f.value) << "at " << f.offset;
        EXPECT_EQ(bytes.compare(kBlock + 192, 9, ".exe.com."), 0);
        EXPECT_EQ(bytes.compare(kRecords, 5, std::string(".???\0", 5)), 0);
        EXPECT_EQ(bytes[kRecords + 34], 4) << "the tab size of the default record";
        // Without the folder beside the program, the next start goes on.
        DeleteFileA(besideProgram.c_str());
        RemoveDirectoryA((TestFolder() + "kv1folder").c_str());
    }
    SetEnvironmentVariableA("programdata", saved[0] ? saved : NULL);
}

// The first editor reads the file; a later one sees those settings, and a
// change written back by one is seen by the other's next use and by the
// next editor to start.
TEST_F(Kv1File, LaterEditorsSeeTheSettingsAndTheirChanges)
{
    Kv1Image image(fresh);
    image.block.undoBufferSize = 2048000;
    image.block.deletedLineMax = 500;
    Probe &a = StartOn(image.Bytes());
    EXPECT_EQ(a.Wait("SETTINGS "), "undo=2048000 ring=500 page=65536 result=30000");
    Probe &b = Begin("Beta.txt");
    EXPECT_EQ(b.Wait("SETTINGS "), "undo=2048000 ring=500 page=65536 result=30000");
    EXPECT_EQ(Ask(b, "@PROBE_SETUNDO@ 3072000", "DONE "), "1");
    EXPECT_EQ(messages, "0 ");
    EXPECT_EQ(Ask(a, "@PROBE_COMMON@", "COMMON "), "undo=3072000 ring=500 page=65536 result=30000 ext=0");
    EXPECT_EQ(DwordAt(ReadWholeFile(kv1), kBlock + 60), 3072000u);
    EXPECT_EQ(Quit(b), 0);
    Probe &c = Begin("Gamma.txt");
    EXPECT_EQ(c.Wait("SETTINGS "), "undo=3072000 ring=500 page=65536 result=30000");
    EXPECT_EQ(Quit(c), 0);

    // A block copied out before another editor added a record, written back
    // whole, keeps the record: the count is the settings data's own.
    Ask(a, "@PROBE_COMMON@", "COMMON ");
    Probe &d = Begin("Delta.txt");
    EXPECT_EQ(Ask(d, "@PROBE_ENTRYEXT@ 0 5 .h.H", "DONE "), "1");
    EXPECT_EQ(Ask(a, "@PROBE_SETUNDO@ 4096000", "DONE "), "1");
    EXPECT_EQ(Ask(d, "@PROBE_COMMON@", "COMMON "), "undo=4096000 ring=500 page=65536 result=30000 ext=1");
    Kv1Image after(ReadWholeFile(kv1));
    EXPECT_EQ(after.Keys(), (std::vector<std::string>{".???", ".h"})) << "one record for an extension listed twice";
    EXPECT_EQ(after.block.extCount, 1);
    EXPECT_EQ(Quit(d), 0);
    EXPECT_EQ(Quit(a), 0);
}

// A damaged file is survived: the kind and identification are stamped (a
// later editor still joins), an absurd record count is bounded by what the
// file holds, memory sizes are bounded by what the dialogs allow, and the
// file is rewritten sound.
TEST_F(Kv1File, DamagedValuesAreBoundedAndTheFileRewritten)
{
    struct Case {
        const char *what;
        short extCount;
        DWORD undo, ring, page;
        const char *applied;
    };
    const Case cases[] = {
        {"too small", -7, 1, 5, 7, "undo=102400 ring=100 page=32768 result=30000"},
        {"too large", 30000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, "undo=102297600 ring=999999 page=1048576 result=30000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Kv1Image image(fresh);
        image.block.kind = 0x5A5A;
        memset(image.block.identStr, 'X', sizeof(image.block.identStr));
        image.block.extCount = c.extCount;
        image.block.undoBufferSize = c.undo;
        image.block.deletedLineMax = c.ring;
        image.block.cachePageSize = c.page;
        memset(image.block.settingFolder, 'A', sizeof(image.block.settingFolder));
        Probe &a = StartOn(image.Bytes());
        EXPECT_EQ(a.Wait("SETTINGS "), c.applied);
        EXPECT_EQ(messages.compare(0, 2, "2 "), 0) << "only the definition files' notices: " << messages;
        Probe &b = Begin("Beta.txt");
        EXPECT_EQ(messages, "0 ") << "the settings data carry their identification";
        EXPECT_EQ(Ask(b, "@PROBE_COMMON@", "COMMON ").substr(0, 6), "undo=1");
        std::string bytes = ReadWholeFile(kv1);
        EXPECT_EQ(bytes.size(), 11907u);
        EXPECT_EQ(bytes.compare(7, 39, std::string("\x03\0$QLNT$SettingDataMMFileIdentStr$V1.71", 39)), 0);
        EXPECT_EQ(Kv1Image(bytes).block.extCount, 0);
        EXPECT_EQ(Quit(b), 0);
        EXPECT_EQ(Quit(a), 0);
        ASSERT_TRUE(WaitStoreGone());
    }
}

// The common block is read before the definition files, so the settings
// folder it names is where they are looked for.
TEST_F(Kv1File, SettingsFolderOfTheFileIsWhereDefinitionsAreRead)
{
    std::string settings = folder + "settingfile";
    CreateDirectoryA(settings.c_str(), NULL);
    for (const char *name : {"Quillnote.kdf", "firstread.kwd"})
        WriteWholeFile(settings + "\\" + name, "");
    Kv1Image image(fresh);
    lstrcpynA(image.block.settingFolder, settings.c_str(), sizeof(image.block.settingFolder));
    Probe &a = StartOn(image.Bytes());
    EXPECT_EQ(messages, "0 ") << "both definition files were found there";
    EXPECT_EQ(Quit(a), 0);
    EXPECT_EQ(std::string(Kv1Image(ReadWholeFile(kv1)).block.settingFolder), settings);
}

// More records than the settings data can hold: the ones that fit are
// read, and the file is cut to them.
TEST_F(Kv1File, RecordsBeyondTheSettingsDataAreCut)
{
    Kv1Image image(fresh);
    for (int i = 1; i < (int)QN_EXT_RECORD_MAX + 8; i++) {
        char key[16];
        _snprintf(key, sizeof(key), ".e%d", i);
        image.Add(key, 4);
    }
    Probe &a = StartOn(image.Bytes());
    std::string common = Ask(a, "@PROBE_COMMON@", "COMMON ");
    EXPECT_EQ(common.substr(common.rfind(' ') + 1), "ext=721");
    EXPECT_EQ(Quit(a), 0);
    Kv1Image after(ReadWholeFile(kv1));
    EXPECT_EQ(after.records.size(), QN_EXT_RECORD_MAX);
    EXPECT_EQ(after.block.extCount, (short)(QN_EXT_RECORD_MAX - 1));
    EXPECT_EQ(std::string(after.records.back().key), ".e721");
}

// A file that is not ours, or too short for the common block, is replaced
// by one written from the built-in values.
TEST_F(Kv1File, ForeignOrShortFileIsReplaced)
{
    Kv1Image image(fresh);
    image.block.undoBufferSize = 2048000;
    std::string good = image.Bytes();
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"another signature", "XN1.711" + good.substr(7)},
        {"an older signature", "QN1.611" + good.substr(7)},
        {"cut inside the common block", good.substr(0, 5000)},
        {"empty", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Probe &a = StartOn(c.bytes);
        EXPECT_EQ(a.Wait("SETTINGS "), "undo=5120000 ring=1000 page=65536 result=30000");
        EXPECT_EQ(Quit(a), 0);
        std::string bytes = ReadWholeFile(kv1);
        EXPECT_EQ(bytes.size(), 11907u);
        EXPECT_EQ(bytes.substr(0, 7), "QN1.711");
        EXPECT_EQ(DwordAt(bytes, kBlock + 60), 5120000u);
        ASSERT_TRUE(WaitStoreGone());
    }
}

// Records whose key names no keyword page are dropped and the file is
// rewritten without them, but only once keyword pages were made: without
// definition files every record stays. The valid-extension list switches
// the pages of unchecked extensions off.
TEST_F(Kv1File, RecordsWithoutKeywordPageArePrunedOnlyWhenPagesExist)
{
    Kv1Image image(fresh);
    image.Add(".c", 8);
    image.Add(".TXT", 6);
    image.Add(".zzz", 3);
    image.block.extListCount = 2;
    lstrcpynA(image.block.extList[0].name, ".c", 23);
    image.block.extList[0].checked = 0;
    lstrcpynA(image.block.extList[1].name, ".txt", 23);
    image.block.extList[1].checked = 1;
    Probe &a = StartOn(image.Bytes());
    std::string common = Ask(a, "@PROBE_COMMON@", "COMMON ");
    EXPECT_EQ(common.substr(common.rfind(' ') + 1), "ext=3") << "no keyword page: nothing dropped";
    EXPECT_EQ(ReadWholeFile(kv1).size(), kRecords + 4 * sizeof(EXTSETTINGDATA));

    EXPECT_EQ(Ask(a, "@PROBE_KEYWORDPAGES@ .c .txt", "DONE "), "1");
    EXPECT_EQ(Ask(a, "@PROBE_LOADKV1@ 0", "DONE "), "1");
    EXPECT_EQ(messages, "0 ");
    std::string bytes = ReadWholeFile(kv1);
    ASSERT_EQ(bytes.size(), kRecords + 3 * sizeof(EXTSETTINGDATA));
    Kv1Image after(bytes);
    EXPECT_EQ(after.Keys(), (std::vector<std::string>{".???", ".c", ".txt"}));
    EXPECT_EQ(after.block.extCount, 2);
    EXPECT_EQ(after.records[2].tabSize, 6);
    {
        StoreView store;
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(SharedBlock(store)->extCount, 2);
        EXPECT_EQ(std::string(SharedRecord(store, 2)->key), ".txt");
        BYTE *pages = (BYTE *)MapViewOfFile(store.main, FILE_MAP_READ, 0, 4 * QN_MM_PAGE_SIZE_MIN,
                                            2 * QN_MM_PAGE_SIZE_MIN);
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(((KEYWORDPAGE *)pages)->disabled, 1) << ".c is unchecked";
        EXPECT_EQ(((KEYWORDPAGE *)(pages + QN_MM_PAGE_SIZE_MIN))->disabled, 0) << ".txt is checked";
        UnmapViewOfFile(pages);
    }
    EXPECT_EQ(Quit(a), 0);
}

// Storing one part for a list of extensions refills that part of the
// records that exist and appends whole records for the others; the file
// follows. Applying a key falls back to ".???", reads stored zeros as the
// built-in tab size and spacing and bounds larger ones, and switches off an
// image that is gone.
TEST_F(Kv1File, StoredPartsAndAppliedRecords)
{
    Kv1Image image(fresh);
    image.Add(".c", 8);
    image.records[1].printCharHeight = 40;
    Probe &a = StartOn(image.Bytes());
    EXPECT_EQ(Ask(a, "@PROBE_ENTRYEXT@ 0 5 .C.h", "DONE "), "1");
    EXPECT_EQ(messages, "0 ");
    Kv1Image after(ReadWholeFile(kv1));
    ASSERT_EQ(after.Keys(), (std::vector<std::string>{".???", ".c", ".h"}));
    EXPECT_EQ(after.block.extCount, 2);
    EXPECT_EQ(after.records[1].tabSize, 5) << "the display part refilled";
    EXPECT_EQ(after.records[1].printCharHeight, 40u) << "the print part kept";
    EXPECT_EQ(after.records[2].tabSize, 5);
    EXPECT_EQ(after.records[2].printCharHeight, 5u) << "a new record is filled whole";
    EXPECT_EQ(after.records[0].tabSize, 4) << ".??? was not listed";

    const struct {
        const char *key;
        const char *applied;
    } lookups[] = {
        {".C", "tab=5 spacing=1 print=40 image=0"},
        {".h", "tab=5 spacing=1 print=5 image=0"},
        {".zzz", "tab=4 spacing=1 print=26 image=0"},
        {"", "tab=4 spacing=1 print=26 image=0"},
    };
    for (const auto &l : lookups)
        EXPECT_EQ(Ask(a, std::string("@PROBE_SETEXT@ ") + l.key, "EXT "), l.applied) << l.key;

    StoreView store;
    ASSERT_TRUE(store.Open());
    // ".h" was found last; its record moves down as the extension-delete
    // dialog of another editor moves it, and the remembered place is not
    // trusted.
    memcpy(SharedRecord(store, 1), SharedRecord(store, 2), sizeof(EXTSETTINGDATA));
    SharedBlock(store)->extCount = 1;
    SharedRecord(store, 1)->tabSize = 0;
    SharedRecord(store, 1)->lineSpacing = 0;
    EXPECT_EQ(Ask(a, "@PROBE_SETEXT@ .h", "EXT "), "tab=4 spacing=1 print=5 image=0");
    EXPECT_EQ(Ask(a, "@PROBE_SETEXT@ .c", "EXT "), "tab=4 spacing=1 print=26 image=0") << "gone: .???";
    SharedRecord(store, 1)->tabSize = 200;
    SharedRecord(store, 1)->lineSpacing = 250;
    EXPECT_EQ(Ask(a, "@PROBE_SETEXT@ .h", "EXT "), "tab=16 spacing=100 print=5 image=0") << "bounded";

    // The stored image is used while its file exists.
    std::string picture = File("picture.jpg");
    WriteWholeFile(picture, "not really a picture");
    EXTSETTINGDATA *h = SharedRecord(store, 1);
    h->bgFlags[QN_BG_FLAG_ENABLE] = 1;
    lstrcpynA(h->bgDefaultImage, picture.c_str(), sizeof(h->bgDefaultImage));
    EXPECT_EQ(Ask(a, "@PROBE_SETEXT@ .h", "EXT "), "tab=16 spacing=100 print=5 image=1");
    DeleteFileA(picture.c_str());
    EXPECT_EQ(Ask(a, "@PROBE_SETEXT@ .h", "EXT "), "tab=16 spacing=100 print=5 image=0");
    EXPECT_EQ(messages, "0 ") << "switched off without a word";

    // A full settings data take no further record, and say so.
    SharedBlock(store)->extCount = (short)(QN_EXT_RECORD_MAX - 1);
    EXPECT_EQ(Ask(a, "@PROBE_ENTRYEXT@ 0 5 .new", "DONE "), "1");
    EXPECT_EQ(messages, "1 拡張子名に対するデータ格納領域が不足しています。\\n"
                                   "一部の拡張子に対して設定データを登録することができません。");
    EXPECT_EQ(SharedBlock(store)->extCount, (short)(QN_EXT_RECORD_MAX - 1));
    EXPECT_EQ(ReadWholeFile(kv1).size(), kRecords + QN_EXT_RECORD_MAX * sizeof(EXTSETTINGDATA));
    EXPECT_EQ(Quit(a), 0);
}

// While another process holds the file exclusively a writer waits for it;
// one that lets go in time sees the change written, one that keeps it
// gets the writer's message after a few seconds.
TEST_F(Kv1File, WriterWaitsForAHeldFileThenReports)
{
    Probe &a = StartOn(fresh);
    // The common block's writers answer 1 once the settings data hold the
    // change; the image list answers with the save's result.
    const struct {
        const char *verb;
        const char *done;
        const char *message;
    } writers[] = {
        {"@PROBE_SETUNDO@ 2048000", "1", "1 状態ファイル１にエディタの状態を保存できませんでした。"},
        {"@PROBE_ENTRYEXT@ 0 5 .c", "1", "1 .kv1ファイルにエディタの状態を保存できませんでした。"},
        {"@PROBE_BGIMAGE@ C:\\pictures\\held.jpg", "0", "1 .kv1ァイルにエディタの状態を保存できませんでした。"},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.verb);
        HANDLE held = CreateFileA(kv1.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        DWORD start = GetTickCount();
        SendEditorMailslot(a.editorNo, w.verb, (int)strlen(w.verb) + 1);
        EXPECT_EQ(a.Wait("DONE "), w.done);
        EXPECT_GE(GetTickCount() - start, 2500u) << "it waited";
        EXPECT_EQ(a.Wait("MESSAGES "), w.message);
        CloseHandle(held);

        held = CreateFileA(kv1.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        SendEditorMailslot(a.editorNo, w.verb, (int)strlen(w.verb) + 1);
        Sleep(500);
        CloseHandle(held);
        EXPECT_EQ(a.Wait("DONE "), "1");
        EXPECT_EQ(a.Wait("MESSAGES "), "0 ") << "written once the file was let go";
    }
    Kv1Image after(ReadWholeFile(kv1));
    EXPECT_EQ(after.block.undoBufferSize, 2048000u);
    EXPECT_EQ(after.Keys(), (std::vector<std::string>{".???", ".c"}));
    EXPECT_EQ(std::string(after.block.bgImageList), "C:\\pictures\\held.jpg");
    EXPECT_EQ(Quit(a), 0);
}

// Print margins are stored and saved when they change; the same margins
// again write nothing, so a held file does not matter then.
TEST_F(Kv1File, PrintMarginsAreSavedOnlyWhenChanged)
{
    Probe &a = StartOn(fresh);
    EXPECT_EQ(Ask(a, "@PROBE_MARGINS@ 10 20 30 40", "DONE "), "1");
    std::string bytes = ReadWholeFile(kv1);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(DwordAt(bytes, kBlock + 1100 + 4 * i), (DWORD)(10 * (i + 1)));
    HANDLE held = CreateFileA(kv1.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DWORD start = GetTickCount();
    EXPECT_EQ(Ask(a, "@PROBE_MARGINS@ 10 20 30 40", "DONE "), "1");
    EXPECT_LT(GetTickCount() - start, 2000u) << "nothing to write, nothing to wait for";
    EXPECT_EQ(messages, "0 ");
    CloseHandle(held);
    EXPECT_EQ(Quit(a), 0);
}

// The background-image list: the latest image first, an equal entry (any
// case) dropped, and the oldest entries dropped once the list would pass
// its field.
TEST_F(Kv1File, BackgroundImageListKeepsTheLatestFirstWithinItsField)
{
    Probe &a = StartOn(fresh);
    std::vector<std::string> sent;
    for (int i = 0; i < 30; i++) {
        char path[128];
        _snprintf(path, sizeof(path), "C:\\pictures\\%02d_%s.jpg", i, std::string(90, 'x').c_str());
        sent.push_back(path);
        EXPECT_EQ(Ask(a, std::string("@PROBE_BGIMAGE@ ") + path, "DONE "), "1");
    }
    EXPECT_EQ(Ask(a, "@PROBE_BGIMAGE@ " + Upper(sent[27]), "DONE "), "1");
    EXPECT_EQ(messages, "0 ");
    Kv1Image after(ReadWholeFile(kv1));
    std::vector<std::string> list;
    for (const char *p = after.block.bgImageList; *p; p += strlen(p) + 1)
        list.push_back(p);
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0], Upper(sent[27]));
    EXPECT_EQ(list[1], sent[29]);
    EXPECT_EQ(list[2], sent[28]);
    EXPECT_EQ(list.size(), 2601 / (sent[0].size() + 1)) << "as many as fit with the empty entry that ends it";
    EXPECT_EQ(list.back(), sent[30 - list.size()]);
    EXPECT_EQ(Quit(a), 0);
}

}  // namespace
