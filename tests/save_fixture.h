// What the save tests share: one character and the marks in every code,
// a line store holding a document as a read leaves it (code, newline, mark
// flag), bound to a path in a fresh folder under the temp folder, and
// reading and writing whole files there.
#ifndef QN_SAVE_FIXTURE_H
#define QN_SAVE_FIXTURE_H

#include "tmpcache_fixture.h"
#include "gui_driver.h"
#include "qlntchar.h"

inline std::string ReadWholeFile(const std::string &path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, NULL) && got > 0)
        bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

inline bool WriteWholeFile(const std::string &path, const std::string &bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL) && written == bytes.size();
    CloseHandle(file);
    return ok;
}

// One character's and the marks' bytes in each code, written out by hand.
struct CODEFORM {
    int code;
    const char *name;
    std::string a;        // あ
    std::string latin;    // a
    std::string crlf[4];  // by CRLFKIND, [0] unused
    std::string bom;
    std::string eof;
};

inline std::string B(const char *bytes, size_t n) { return std::string(bytes, n); }

inline const CODEFORM kForms[] = {
    {QN_CODE_SJIS, "Shift-JIS", "\x82\xA0", "a", {"", "\r\n", "\r", "\n"}, "", "\x1A"},
    {QN_CODE_EUC, "EUC-JP", "\xA4\xA2", "a", {"", "\r\n", "\r", "\n"}, "", "\x1A"},
    {QN_CODE_UTF8, "UTF-8", "\xE3\x81\x82", "a", {"", "\r\n", "\r", "\n"}, "\xEF\xBB\xBF", "\x1A"},
    {QN_CODE_UTF16BE, "UTF-16BE", "\x30\x42", B("\0a", 2), {"", B("\0\r\0\n", 4), B("\0\r", 2), B("\0\n", 2)},
     "\xFE\xFF", B("\0\x1A", 2)},
    {QN_CODE_UTF16LE, "UTF-16LE", "\x42\x30", B("a\0", 2), {"", B("\r\0\n\0", 4), B("\r\0", 2), B("\n\0", 2)},
     "\xFF\xFE", B("\x1A\0", 2)},
};

class SaveFixture : public ::testing::Test {
protected:
    std::string root;   // with its trailing backslash

    void SetUp() override
    {
        OpenLineStore(QN_DEFAULT_PAGE_SIZE, 0);
        SettingData.backupCopy = SettingData.writeBom = SettingData.eofMarkOnSave = 0;
        memset(&TmpFile.filePath, 0, sizeof(TmpFile.filePath));
        TmpFile.saveFilterIndex = 0;
        AppData.readOnly = 0;
        RecordRead(QN_CODE_SJIS, QN_CRLF_CRLF, 0);
        char temp[MAX_PATH];
        GetTempPathA(sizeof(temp), temp);
        static int roots;
        root = std::string(temp) + "qn_save_" + std::to_string(GetCurrentProcessId()) + "_" +
               std::to_string(++roots) + "\\";
        RemoveFolderTree(root.c_str());  // left by an earlier run of the same process number
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), NULL));
    }
    void TearDown() override
    {
        CloseLineStore();
        ClearAttributes(root);
        RemoveFolderTree(root.c_str());
    }

    // What a read of a file in code with that newline and mark records.
    static void RecordRead(int code, int crlfKind, int hadBom)
    {
        MemData.charCode = MemData.openCharCode = code;
        memset(MemData.crlfChars, 0, sizeof(MemData.crlfChars));
        if (crlfKind != QN_CRLF_KEEP)
            SetCrlfChar(code, crlfKind, MemData.crlfChars);
        MemData.hadBom = hadBom;
    }
    // The store's lines (Shift-JIS, CR LF inside, none on the last).
    void Document(const std::vector<std::string> &lines)
    {
        ASSERT_TRUE(LoadLines(lines));
        AppData.modified = AppData.modifiedAtLoad = 1;
    }
    static void BindTo(const std::string &path)
    {
        lstrcpynA(TmpFile.fullPath, path.c_str(), sizeof(TmpFile.fullPath));
        ASSERT_EQ(DivFullPath(TmpFile.fullPath, &TmpFile.filePath), 1);
    }
    // The entries of a folder, "." and ".." left out.
    static std::vector<WIN32_FIND_DATAA> FolderEntries(const std::string &folder)
    {
        std::vector<WIN32_FIND_DATAA> entries;
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA((folder + "*").c_str(), &fd);
        for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileA(find, &fd)) {
            if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0)
                entries.push_back(fd);
        }
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
        return entries;
    }
    static std::vector<std::string> ListFolder(const std::string &folder)
    {
        std::vector<std::string> names;
        for (const WIN32_FIND_DATAA &fd : FolderEntries(folder))
            names.push_back(fd.cFileName);
        return names;
    }
    // Read-only files would outlive the folder's removal.
    static void ClearAttributes(const std::string &folder)
    {
        for (const WIN32_FIND_DATAA &fd : FolderEntries(folder)) {
            std::string path = folder + fd.cFileName;
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ClearAttributes(path + "\\");
        }
    }
};

#endif
