/* The backup copy made before a save writes over a file: a copy under the
   file's own name in "backup_Quillnote" beside it, or in the first of
   "backup_Quillnote(1)" to "(99)" that is a writable folder or can be made.
   It only copies; it never touches the file being saved. */
#include <stdio.h>
#include "textstore.h"
#include "qlntetc.h"
#include "shell.h"

#define QN_BACKUP_FOLDER        "backup_Quillnote"
#define QN_BACKUP_VARIANTS      99
/* The longest backup folder name with its backslash is 21 bytes: a path
   below this leaves room for it within a path buffer. */
#define QN_BACKUP_PATH_LIMIT    238
static_assert(QN_BACKUP_PATH_LIMIT + sizeof(QN_BACKUP_FOLDER "(99)\\") - 1 <= QN_PATH_SIZE - 1,
              "a backup path below the limit fits a path buffer");

static int NameBackupFolder(char *out, int size, const char *folder, int variant)
{
    int n = variant == 0 ? _snprintf(out, size, "%s" QN_BACKUP_FOLDER, folder)
                         : _snprintf(out, size, "%s" QN_BACKUP_FOLDER "(%d)", folder, variant);
    return n >= 0 && n < size;
}

/* A folder that takes the copy: an existing writable one, or a new one. */
static int IsUsableBackupFolder(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return CreateDirectoryA(path, NULL) ? 1 : 0;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_READONLY);
}

static int FindBackupFolder(char *out, int size, const char *folder)
{
    for (int variant = 0; variant <= QN_BACKUP_VARIANTS; variant++) {
        if (NameBackupFolder(out, size, folder, variant) && IsUsableBackupFolder(out))
            return 1;
    }
    return 0;
}

static void ShowBackupRefusal(const char *text, int silent)
{
    if (!silent)
        ShowMessageBox(text, QN_CAPTION, MB_ICONERROR | MB_TOPMOST);
}

int CreateBackupFile(const char *path, int silent)
{
    if (!SettingData.backupCopy)
        return 1;
    FILEPATH parts;
    if (lstrlenA(path) >= QN_BACKUP_PATH_LIMIT || !DivFullPath(path, &parts)) {
        ShowBackupRefusal("ファイル名が長すぎてバックアップファイルを作成できません。", silent);
        return 0;
    }
    char folder[QN_PATH_SIZE];
    if (!FindBackupFolder(folder, sizeof(folder), parts.folder)) {
        ShowBackupRefusal("バックアップフォルダの作成に失敗しました。", silent);
        return 0;
    }
    char copy[QN_PATH_SIZE];
    int n = _snprintf(copy, sizeof(copy), "%s\\%s%s", folder, parts.name, parts.ext);
    if (n >= 0 && n < (int)sizeof(copy) && CopyFileA(path, copy, FALSE))
        return 1;
    if (!silent)
        ShowFileErrorMessage(9);
    return 0;
}
