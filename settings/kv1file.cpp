/* Where the ".kv1" settings status file lives, and a new file made from
   the settings in force when there is none. The path found is kept in the
   registry, where every instance and the other status files find it.
   Reading a file's settings back is not done here. Opens of a file that
   another editor has open are retried, but not for ever. */
#include <stdio.h>
#include <string.h>
#include "settings_local.h"
#include "shell.h"
#include "qlntetc.h"

static const char kKv1Signature[] = "QN1.711";
#define QN_KV1_SIGNATURE_SIZE 7
static_assert(sizeof(kKv1Signature) == QN_KV1_SIGNATURE_SIZE + 1, "the signature has no NUL in the file");
#define QN_KV1_OPEN_TRIES 200   /* 50 ms apart: ten seconds for another editor to let go */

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
        Sleep(50);
    }
    return INVALID_HANDLE_VALUE;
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

int SetupKv1FilePath(int choose)
{
    char path[QN_PATH_SIZE];
    if (choose)
        return 0;  /* choosing another folder is the folder settings dialog's */
    if (GetKv1FileNameRegistry(path, sizeof(path), 0) && TryKv1File(path, OPEN_EXISTING))
        return 1;
    if ((MakeProgramKv1Path(path, sizeof(path)) && TryKv1File(path, OPEN_ALWAYS)) ||
        (MakeProgramDataKv1Path(path, sizeof(path)) && TryKv1File(path, OPEN_ALWAYS)))
        return SetKv1FileNameRegistry(path);
    SetKv1FileNameRegistry("");
    return ShowFailure("kv1ファイルを作成できませんでした。", MB_TOPMOST | MB_ICONWARNING);
}

/* 1 when the open file starts with the signature and holds the common block. */
static int IsKv1FileSound(HANDLE h)
{
    char signature[QN_KV1_SIGNATURE_SIZE];
    DWORD got = 0;
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    return (high != 0 || size >= QN_KV1_SIGNATURE_SIZE + sizeof(COMMONSETTINGDATA)) &&
           ReadFile(h, signature, sizeof(signature), &got, NULL) && got == sizeof(signature) &&
           memcmp(signature, kKv1Signature, sizeof(signature)) == 0;
}

static int WriteAll(HANDLE h, const void *data, DWORD bytes)
{
    DWORD written = 0;
    return WriteFile(h, data, bytes, &written, NULL) && written == bytes;
}

/* A complete file from the settings data: signature, common block and the
   records it counts (bounded by what the mapping can hold). */
static int CreateKv1File(const char *path)
{
    FILEPATH parts;
    if (DivFullPath(path, &parts) && parts.folder[0] != 0)
        CreateDirectoryA(parts.folder, NULL);
    if (!CreateSettingDataMMFileView(0))
        return 0;
    HANDLE h = OpenKv1File(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    const COMMONSETTINGDATA *block = (const COMMONSETTINGDATA *)g_pSettingView;
    int records = block->extCount >= 0 && block->extCount < (int)QN_EXT_RECORD_MAX ? block->extCount + 1 : 1;
    int written = h != INVALID_HANDLE_VALUE && WriteAll(h, kKv1Signature, QN_KV1_SIGNATURE_SIZE) &&
                  WriteAll(h, g_pSettingView, sizeof(COMMONSETTINGDATA) + (DWORD)records * sizeof(EXTSETTINGDATA));
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    DestroySettingDataMMFileView();
    return written;
}

int CreateKv1FileWhenMissing(void)
{
    char path[QN_PATH_SIZE];
    if (!GetKv1FileNameRegistry(path, sizeof(path), 0))
        return 0;
    HANDLE h = OpenKv1File(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    if (h != INVALID_HANDLE_VALUE) {
        int sound = IsKv1FileSound(h);
        CloseHandle(h);
        return sound ? 1 : CreateKv1File(path);
    }
    if (CreateKv1File(path))
        return 1;
    return ShowFailure(".kv1 ファイルの作成に失敗しました。\nエディタの状態を保存できません。", MB_TOPMOST | MB_ICONERROR);
}
