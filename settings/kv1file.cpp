/* The ".kv1" settings status file: where it lives (the path is kept in the
   registry, where every instance and the other status files find it), how
   the first instance reads it into the settings data, and the writers that
   put every change of the settings back. The file is untrusted: its record
   count is bounded by the file and the mapping, its blocks are sanitized
   before anyone reads them, and a foreign or short file is replaced. Only
   one process has the file open at a time; opens of a file that another
   editor holds are retried for a few seconds, never for ever. Nothing here
   shows a window but the folder dialog of SetupKv1FilePath. */
#include <stdio.h>
#include <string.h>
#include "settings_local.h"
#include "shell.h"
#include "dialogs.h"
#include "qlntetc.h"

static const char kKv1Signature[] = "QN1.711";
#define QN_KV1_SIGNATURE_SIZE 7
#define QN_KV1_RECORDS_OFFSET (QN_KV1_SIGNATURE_SIZE + sizeof(COMMONSETTINGDATA))
static_assert(sizeof(kKv1Signature) == QN_KV1_SIGNATURE_SIZE + 1, "the signature has no NUL in the file");
static_assert(QN_KV1_RECORDS_OFFSET == 9015, "the records start at 9,015");
#define QN_KV1_OPEN_TRIES 60    /* 50 ms apart: three seconds for another editor to let go */
#define QN_KV1_OPEN_STEP_MS 50

static const char kNoPlaceMessage[] = "kv1ファイルを作成できませんでした。";
static const char kCreateFailedMessage[] = ".kv1 ファイルの作成に失敗しました。\nエディタの状態を保存できません。";
static const char kSaveBlockFailedMessage[] = "状態ファイル１にエディタの状態を保存できませんでした。";
static const char kSaveViewBlockFailedMessage[] = ".kv1ァイルにエディタの状態を保存できませんでした。";
static const char kSaveAllFailedMessage[] = ".kv1ファイルにエディタの状態を保存できませんでした。";

/* Opens path; a file that exists but is held by another process is tried
   again, a missing one, a folder or a read-only file asked for writing is
   given up at once. INVALID_HANDLE_VALUE when it cannot be opened. */
static HANDLE OpenKv1File(const char *path, DWORD access, DWORD sharing, DWORD disposition)
{
    for (int tries = 0; tries < QN_KV1_OPEN_TRIES; tries++) {
        HANDLE h = CreateFileA(path, access, sharing, NULL, disposition, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        DWORD attr = GetFileAttributesA(path);
        if (attr == INVALID_FILE_ATTRIBUTES || disposition == CREATE_NEW || (attr & FILE_ATTRIBUTE_DIRECTORY) ||
            ((access & GENERIC_WRITE) && (attr & FILE_ATTRIBUTE_READONLY)))
            return INVALID_HANDLE_VALUE;
        Sleep(QN_KV1_OPEN_STEP_MS);
    }
    return INVALID_HANDLE_VALUE;
}

/* The registered file opened for reading and writing, exclusively. */
static HANDLE OpenRegisteredKv1File(void)
{
    char path[QN_PATH_SIZE];
    if (!GetKv1FileNameRegistry(path, sizeof(path), 0))
        return INVALID_HANDLE_VALUE;
    return OpenKv1File(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
}

/* 1 when path can be opened (OPEN_EXISTING) or opened or created (OPEN_ALWAYS). */
static int TryKv1File(const char *path, DWORD disposition)
{
    HANDLE h = OpenKv1File(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, disposition);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(h);
    return 1;
}

/* folder (with or without its backslash) and the user's file name. */
static int MakeKv1Path(char *out, int size, const char *folder)
{
    char user[QN_USER_NAME_SIZE];
    char base[QN_PATH_SIZE];
    lstrcpynA(base, folder, sizeof(base));
    if (!GetQnUserName(user, sizeof(user)) || !CheckAndAddEN(base, sizeof(base)))
        return 0;
    int n = _snprintf(out, (size_t)size, "%s%s_0171.kv1", base, user);
    return n > 0 && n < size;
}

/* "kv1folder" in the program folder, which must exist already. */
static int MakeProgramKv1Path(char *out, int size)
{
    char folder[QN_PATH_SIZE];
    int n = _snprintf(folder, sizeof(folder), "%skv1folder", AppData.exePath.folder);
    return n > 0 && n < (int)sizeof(folder) && MakeKv1Path(out, size, folder);
}

/* "Quillnote_0171\kv1folder" under the program-data folder, made when missing. */
static int MakeProgramDataKv1Path(char *out, int size)
{
    char root[QN_PATH_SIZE];
    char folder[QN_PATH_SIZE];
    DWORD got = GetEnvironmentVariableA("programdata", root, sizeof(root));
    if (got == 0 || got >= sizeof(root) || !CheckAndAddEN(root, sizeof(root)))
        return 0;
    int n = _snprintf(folder, sizeof(folder), "%sQuillnote_0171", root);
    if (n <= 0 || n >= (int)sizeof(folder))
        return 0;
    CreateDirectoryA(folder, NULL);
    n = _snprintf(folder, sizeof(folder), "%sQuillnote_0171\\kv1folder", root);
    if (n <= 0 || n >= (int)sizeof(folder))
        return 0;
    CreateDirectoryA(folder, NULL);
    return MakeKv1Path(out, size, folder);
}

static int TryProgramDataKv1File(char *path, int size)
{
    return MakeProgramDataKv1Path(path, size) && TryKv1File(path, OPEN_ALWAYS);
}

/* The user picks a folder; its file, else the program-data one, into path. */
static int TryChosenKv1Folder(char *path, int size)
{
    char preset[QN_PATH_SIZE];
    GetKv1FileNameRegistry(preset, sizeof(preset), 1);
    if (OpenSelectKv1FolderDialog(preset) != 1)
        return 0;
    return (MakeKv1Path(path, size, g_kv1ChosenFolder) && TryKv1File(path, OPEN_ALWAYS)) ||
           TryProgramDataKv1File(path, size);
}

int SetupKv1FilePath(int choose)
{
    char path[QN_PATH_SIZE];
    if (!choose && GetKv1FileNameRegistry(path, sizeof(path), 0) && TryKv1File(path, OPEN_EXISTING))
        return 1;
    if (!choose && ((MakeProgramKv1Path(path, sizeof(path)) && TryKv1File(path, OPEN_ALWAYS)) ||
                    TryProgramDataKv1File(path, sizeof(path))))
        return SetKv1FileNameRegistry(path);
    if (TryChosenKv1Folder(path, sizeof(path)))
        return SetKv1FileNameRegistry(path);
    if (choose)
        return 0;
    SetKv1FileNameRegistry("");
    return ShowFailure(kNoPlaceMessage, MB_TOPMOST | MB_ICONWARNING);
}

static int ReadAll(HANDLE h, void *data, DWORD bytes)
{
    DWORD got = 0;
    return ReadFile(h, data, bytes, &got, NULL) && got == bytes;
}

static int WriteAll(HANDLE h, const void *data, DWORD bytes)
{
    DWORD written = 0;
    return WriteFile(h, data, bytes, &written, NULL) && written == bytes;
}

static DWORD SettingBytes(int records)
{
    return (DWORD)(sizeof(COMMONSETTINGDATA) + (size_t)records * sizeof(EXTSETTINGDATA));
}

int CreateKv1File(const char *path)
{
    FILEPATH parts;
    if (DivFullPath(path, &parts) && parts.folder[0] != 0 && GetFileAttributesA(parts.folder) == INVALID_FILE_ATTRIBUTES)
        CreateFolderPath(parts.folder);
    if (!CreateSettingDataMMFileView(0))
        return 0;
    HANDLE h = OpenKv1File(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    int records = CountExtRecords(((const COMMONSETTINGDATA *)g_pSettingView)->extCount);
    int written = h != INVALID_HANDLE_VALUE && WriteAll(h, kKv1Signature, QN_KV1_SIGNATURE_SIZE) &&
                  WriteAll(h, g_pSettingView, SettingBytes(records));
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    DestroySettingDataMMFileView();
    return written;
}

/* The registered file from offset 7 on: bytes of data, the file ending
   behind them with truncate. 0 after failure's message. */
static int WriteKv1Settings(const void *data, DWORD bytes, int truncate, const char *failure)
{
    HANDLE h = data != NULL ? OpenRegisteredKv1File() : INVALID_HANDLE_VALUE;
    int written = h != INVALID_HANDLE_VALUE &&
                  SetFilePointer(h, QN_KV1_SIGNATURE_SIZE, NULL, FILE_BEGIN) == QN_KV1_SIGNATURE_SIZE &&
                  WriteAll(h, data, bytes) && (!truncate || SetEndOfFile(h));
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return written ? 1 : ShowFailure(failure, MB_TOPMOST | MB_ICONWARNING);
}

int SaveKv1SettingData(const COMMONSETTINGDATA *block)
{
    return WriteKv1Settings(block, sizeof(*block), 0, kSaveBlockFailedMessage);
}

int SaveKv1SettingData2(void)
{
    return WriteKv1Settings(g_pSettingViewKept, sizeof(COMMONSETTINGDATA), 0, kSaveViewBlockFailedMessage);
}

int SaveKv1AllSettingData(int count)
{
    return WriteKv1Settings(g_pSettingViewKept, SettingBytes(CountExtRecords(count)), 1, kSaveAllFailedMessage);
}

/* The names of the keyword pages into names (lower-cased), each page's
   disabled flag set from the valid-extension list of block: an unchecked
   extension's page is switched off, a checked one's on. The page count. */
static int ReadKeywordPages(const COMMONSETTINGDATA *block, char names[][QN_EXT_KEY_SIZE])
{
    if (!ChagenMMFileView(0, 0))
        return 0;
    int pages = ((const MMFILEHEADER *)g_pMainView)->pageCount;
    if (pages > QN_MM_PAGE_TOTAL)
        pages = QN_MM_PAGE_TOTAL;
    int count = 0;
    char entry[QN_EXT_KEY_SIZE];
    for (int page = QN_MM_FIRST_KEYWORD_PAGE; page < pages; page++) {
        if (!ChagenMMFileView((DWORD)page * g_mmPageSize, 0))
            break;
        KEYWORDPAGE *p = (KEYWORDPAGE *)g_pMainView;
        if (p->kind != QN_AREA_KEYWORD || p->nameLength >= QN_EXT_KEY_SIZE || p->name[p->nameLength] != 0 ||
            !CopyLower(names[count], QN_EXT_KEY_SIZE, p->name))
            continue;
        for (int i = 0; i < (int)block->extListCount; i++) {
            if (CopyLower(entry, sizeof(entry), block->extList[i].name) && OrgStrCmp(entry, names[count]) == 0)
                p->disabled = block->extList[i].checked ? 0 : 1;
        }
        count++;
    }
    DestroyMMFileView();
    return count;
}

/* Reads record index of the file into record with its texts ended and
   its key lower-cased; the first one always carries the default key. */
static int ReadKv1Record(HANDLE h, EXTSETTINGDATA *record, int index)
{
    if (!ReadAll(h, record, sizeof(*record)))
        return 0;
    EndExtRecordTexts(record);
    StrCnvUpperToLower(record->key);
    if (index == 0)
        lstrcpynA(record->key, ".???", sizeof(record->key));
    return 1;
}

/* Reads the records that file and mapping both hold into view, keeping
   ".???" and, once keyword pages were made, only the records that name
   one of them. The records kept, at least the default one (which the
   mapping holds already when the file has none). */
static int ReadKv1Records(HANDLE h, BYTE *view, int wanted, char names[][QN_EXT_KEY_SIZE], int pages)
{
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    DWORD available = high == 0 && size >= QN_KV1_RECORDS_OFFSET
                          ? (size - (DWORD)QN_KV1_RECORDS_OFFSET) / sizeof(EXTSETTINGDATA)
                          : 0;
    if ((DWORD)wanted > available)
        wanted = (int)available;
    EXTSETTINGDATA record;
    int kept = 0;
    for (int i = 0; i < wanted && ReadKv1Record(h, &record, i); i++) {
        if (i > 0 && pages > 0 && !SearchExtNameArray(record.key, names, pages))
            continue;
        memcpy(ExtRecordAt(view, kept++), &record, sizeof(record));
    }
    return kept > 0 ? kept : 1;
}

/* 1 when the file is exactly the block and records records long. */
static int HasKv1Size(HANDLE h, int records)
{
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    return high == 0 && size == QN_KV1_SIGNATURE_SIZE + SettingBytes(records);
}

/* The open file, after its signature, into the settings data. 0 when it is
   too short for the common block or the view cannot be mapped. */
static int ReadKv1SettingData(HANDLE h, int headerOnly)
{
    COMMONSETTINGDATA block;
    char names[QN_MM_KEYWORD_PAGE_MAX][QN_EXT_KEY_SIZE];
    if (!ReadAll(h, &block, sizeof(block)) || !CreateSettingDataMMFileView(0))
        return 0;
    COMMONSETTINGDATA *shared = (COMMONSETTINGDATA *)g_pSettingView;
    int stored = block.extCount + 1;
    if (headerOnly)
        block.extCount = shared->extCount;  /* the records are read with the second pass */
    SanitizeCommonSettingData(&block);
    int kept = CountExtRecords(block.extCount);
    if (!headerOnly)
        kept = ReadKv1Records(h, g_pSettingView, kept, names, ReadKeywordPages(&block, names));
    block.extCount = (short)(kept - 1);
    memcpy(shared, &block, sizeof(block));
    int rewrite = !headerOnly && (kept != stored || !HasKv1Size(h, kept));
    if (rewrite && (SetFilePointer(h, QN_KV1_SIGNATURE_SIZE, NULL, FILE_BEGIN) != QN_KV1_SIGNATURE_SIZE ||
                    !WriteAll(h, g_pSettingView, SettingBytes(kept)) || !SetEndOfFile(h)))
        ShowFailure(kSaveAllFailedMessage, MB_TOPMOST | MB_ICONWARNING);
    DestroySettingDataMMFileView();
    return 1;
}

static int HasKv1Signature(HANDLE h)
{
    char signature[QN_KV1_SIGNATURE_SIZE];
    return ReadAll(h, signature, sizeof(signature)) && memcmp(signature, kKv1Signature, sizeof(signature)) == 0;
}

int LoadKv1File(int headerOnly)
{
    char path[QN_PATH_SIZE];
    if (!GetKv1FileNameRegistry(path, sizeof(path), 0))
        return 0;  /* no place for the file: the user was told when it was looked for */
    HANDLE h = OpenKv1File(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    int read = 0;
    if (h != INVALID_HANDLE_VALUE) {
        read = HasKv1Signature(h) && ReadKv1SettingData(h, headerOnly);
        CloseHandle(h);
    }
    if (read || CreateKv1File(path))
        return 1;
    return ShowFailure(kCreateFailedMessage, MB_TOPMOST | MB_ICONERROR);
}
