/* The editor's three values in the current user's registry: where it is
   installed, its version and the path of the ".kv1" status file. Values
   are written only when they differ, so a start-up does not touch the hive
   needlessly. Nothing else of the editor lives in the registry. */
#include <string.h>
#include "settings_local.h"
#include "shell.h"
#include "qlntetc.h"

#define QN_VERSION_TEXT "0171"

/* Opens (or creates) the key; *created tells whether it was made just now.
   Shows its failure box when it can be neither. */
static HKEY OpenEditorKey(int *created)
{
    HKEY key = NULL;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, QN_REGISTRY_KEY, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        NULL, &key, &disposition) != ERROR_SUCCESS) {
        ShowFailure("処理に失敗しました。\nWindows2000,XPで動作させるときにはコンピュータの管理者権限で実行して下さい。",
                    MB_TOPMOST | MB_ICONERROR);
        return NULL;
    }
    if (created != NULL)
        *created = disposition == REG_CREATED_NEW_KEY;
    return key;
}

/* Writes text as value name, flushing the key after a write that worked. */
static int WriteValue(HKEY key, const char *name, const char *text)
{
    int written = WriteRegistryKey(key, name, text);
    if (written)
        RegFlushKey(key);
    return written;
}

/* Writes value name only when it does not hold text already. */
static int SetValueWhenDiffers(const char *name, const char *text)
{
    HKEY key = OpenEditorKey(NULL);
    if (key == NULL)
        return 0;
    char stored[QN_REGISTRY_TEXT_SIZE];
    int result = ReadRegistryKey(key, name, stored, sizeof(stored)) && OrgStrCmp(stored, text) == 0
                     ? 1
                     : WriteValue(key, name, text);
    RegCloseKey(key);
    return result;
}

int SetInstallRegistry(void)
{
    return SetValueWhenDiffers("INSTALL", AppData.exePath.folder);
}

int SetVersionRegistry(void)
{
    return SetValueWhenDiffers("VERSION", QN_VERSION_TEXT);
}

int SetKv1FileNameRegistry(const char *path)
{
    HKEY key = OpenEditorKey(NULL);
    if (key == NULL)
        return 0;
    int result = WriteValue(key, "KV1FILENAME", path);
    RegCloseKey(key);
    return result;
}

int GetKv1FileNameRegistry(char *out, int size, int folderOnly)
{
    if (size <= 0)
        return 0;
    out[0] = 0;
    int created = 0;
    HKEY key = OpenEditorKey(&created);
    if (key == NULL)
        return 0;
    char path[QN_REGISTRY_TEXT_SIZE];
    int found = !created && ReadRegistryKey(key, "KV1FILENAME", path, sizeof(path)) && path[0] != 0;
    RegCloseKey(key);
    if (!found)
        return 0;
    FILEPATH parts;
    if (folderOnly && !DivFullPath(path, &parts))
        return 0;
    const char *text = folderOnly ? parts.folder : path;
    if (lstrlenA(text) >= size)
        return 0;
    lstrcpynA(out, text, size);
    return lstrlenA(out);
}
