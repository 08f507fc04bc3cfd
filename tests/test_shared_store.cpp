// The store shared by all editors of one Windows user, seen from outside:
// real processes (probe_instance, which starts the way the editor does)
// meet in the real named mappings, mutexes and mailslots of the Wine
// prefix, and the test reads and patches the mappings by name. The objects'
// names are fixed by the user name alone, so the scenarios run one after
// another in this one program, each starting and ending without a store.
#include <gtest/gtest.h>
#include <string.h>
#include <deque>
#include <string>
#include <vector>
#include "support.h"
#include "settings.h"
#include "messaging.h"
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
    for (int i = 0; i < 2; i++) {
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
        EXPECT_EQ(std::string(text).compare(0, 14, "@ACTIVE@ 7702 "), 0) << text;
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

}  // namespace
