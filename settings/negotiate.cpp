/* The start-up negotiation of the shared store: whether this editor is the
   first instance of its user (it creates and fills the store) or a later
   one (it checks and joins the store, or hands its file or project over to
   the editor that has it and ends). It runs while the start-up mutex and
   the main mutex are held, and keeps the main mutex until the caller lets
   go, so no later instance meets a half-filled store. Every mapping of our
   name is checked before anything is written to it. */
#include <stdio.h>
#include <string.h>
#include "settings_local.h"
#include "shell.h"
#include "messaging.h"
#include "qlntetc.h"

#define QN_MAIN_MAPPING_PAGES QN_MM_PAGE_TOTAL

static const char kCreateMappingMessage[] =
    "メモリマップドファイルの作成に失敗しました。\nこのまま処理を続けることはできませんので終了します。";

/* The mapping name + suffix. */
static int MakeSubName(char *out, int size, const char *suffix)
{
    int n = _snprintf(out, (size_t)size, "%s%s", g_mmFileName, suffix);
    return n > 0 && n < size;
}

/* Forgets the mappings and views opened so far by a start that failed. */
static void CloseSharedMappings(void)
{
    DestroyMMFileView();
    DestroyFileNameMMFileView();
    DestroySettingDataMMFileView2();
    HANDLE *handles[] = {&g_hMainMapping, &g_hFileNameMapping, &g_hSettingMapping};
    for (HANDLE *h : handles) {
        if (*h != NULL)
            CloseHandle(*h);
        *h = NULL;
    }
}

static int FailStart(const char *text, UINT style)
{
    CloseSharedMappings();
    return ShowFailure(text, style);
}

/* A sub-mapping of the first instance: opened and checked when it exists,
   else created. */
static int OpenOrCreateSubMapping(HANDLE *mapping, const char *suffix, int (*check)(void))
{
    char name[QN_OBJECT_NAME_SIZE];
    if (!MakeSubName(name, sizeof(name), suffix))
        return FailStart(kCreateMappingMessage, MB_TOPMOST | MB_ICONERROR);
    *mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (*mapping != NULL)
        return check() ? 1 : FailStart(kForeignMappingMessage, MB_TOPMOST | MB_ICONERROR);
    *mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, QN_SUB_MAPPING_SIZE, name);
    return *mapping != NULL ? 1 : FailStart(kCreateMappingMessage, MB_TOPMOST | MB_ICONERROR);
}

/* A sub-mapping of a later instance: it must exist (else failure is shown)
   and be ours (else mismatch). */
static int OpenSubMapping(HANDLE *mapping, const char *suffix, int (*check)(void), const char *failure,
                          const char *mismatch)
{
    if (*mapping != NULL)
        return 1;
    char name[QN_OBJECT_NAME_SIZE];
    *mapping = MakeSubName(name, sizeof(name), suffix) ? OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name) : NULL;
    if (*mapping == NULL)
        return FailStart(failure, MB_TOPMOST | MB_ICONERROR);
    return check() ? 1 : FailStart(mismatch, MB_TOPMOST | MB_ICONERROR);
}

/* Page 0 of an existing main mapping is ours: the mapping is large enough,
   the identification matches and every count is within its bound, and so
   is the project table's. */
static int IsOurMainMapping(void)
{
    if (GetMappingSize(g_hMainMapping) < (SIZE_T)QN_MAIN_MAPPING_PAGES * g_mmPageSize || !ChagenMMFileView(0, 0))
        return 0;
    if (!CheckMMFileHeader((const MMFILEHEADER *)g_pMainView) || !ChagenMMFileView(2 * g_mmPageSize, 0))
        return 0;
    const PROJECTTABLE *projects = (const PROJECTTABLE *)g_pMainView;
    return projects->kind == QN_AREA_PROJECT && projects->count <= QN_PROJECT_ENTRY_MAX(g_mmPageSize);
}

/* The process lives on only under the hand-over number, without a record. */
static void BecomeHandOverInstance(void)
{
    AppData.editorNo = QN_HANDOVER_EDITOR_NO;
    CreateEditorMailslot(QN_HANDOVER_EDITOR_NO);
}

static int EndHandedOver(void)
{
    AppData.handedOver = 1;
    CloseSharedMappings();
    return 0;
}

/* 1 when the kernel object name names a mutex that some process holds. */
static int IsMutexAlive(const char *name)
{
    HANDLE h = OpenMutexA(SYNCHRONIZE, FALSE, name);
    if (h == NULL)
        return 0;
    CloseHandle(h);
    return 1;
}

/* Whether the editors of a project entry are gone: no project mutex and no
   information window answers. */
static int IsProjectGone(const char *path, int project)
{
    char user[QN_USER_NAME_SIZE];
    char name[QN_OBJECT_NAME_SIZE];
    if (!GetQnUserName(user, sizeof(user)) || !BuildProjectMutexName(user, path, name, sizeof(name)))
        return 0;
    return !IsMutexAlive(name) && !CanOpenInfoWinMailslot(project);
}

/* Whether the editor of record number is gone: this process holds the
   file's per-file mutex (or nobody does) and its mailslot is closed. */
static int IsEditorGone(const char *path, int number)
{
    char name[QN_OBJECT_NAME_SIZE];
    int heldElsewhere = AppData.hEditFileMutex == NULL &&
                        (!MakeEditFileMutexName(path, name, sizeof(name)) || IsMutexAlive(name));
    return !heldElsewhere && !CanOpenEditorMailslot(number);
}

static void FreeStaleProject(int project)
{
    int took = WaitMMFileMutex();
    if (ChagenMMFileView(2 * g_mmPageSize, 0)) {
        PROJECTTABLE *table = (PROJECTTABLE *)g_pMainView;
        memset(&table->entry[project], 0, sizeof(table->entry[project]));
    }
    ReleaseMMFileMutexTaken(took);
}

/* The project is open in group project: its information window is asked to
   come to the front and the start ends (0). An entry left by editors that
   ended without freeing it is freed instead and the start goes on (1). */
static int HandOverProject(STARTUP_ARGS *args, int project)
{
    if (IsProjectGone(args->longPath, project)) {
        FreeStaleProject(project);
        return 1;
    }
    CloseHandle(g_hMainMapping);
    g_hMainMapping = NULL;
    BecomeHandOverInstance();
    if (args->plainOpen)
        ShowFailure("このプロジェクトは既に開かれていますのでｵｰﾌﾟﾝできません。", MB_TOPMOST | MB_ICONERROR);
    if (SendActiveInfoWinOf(project))
        return EndHandedOver();
    CloseSharedMappings();
    if (!args->plainOpen)
        ShowFailure("このプロジェクトは既に起動しています。", MB_TOPMOST);
    return 0;
}

/* The file is open in editor number: it is asked to come to the front and
   the start ends (0); a record left by an editor that died is freed and the
   start goes on (1). */
static int HandOverFile(STARTUP_ARGS *args, int number)
{
    if (IsEditorGone(args->longPath, number)) {
        FreeStaleFileNameMMFile(number);
        return 1;
    }
    CloseHandle(g_hMainMapping);
    g_hMainMapping = NULL;
    BecomeHandOverInstance();
    if (SendInstActive(number))
        return EndHandedOver();
    CloseSharedMappings();
    return ShowFailure("このファイルは既に開かれています。", MB_TOPMOST);
}

/* Raises the decimal number at the end of text (none counts as 0) by one,
   in place; 0 when it would not fit size bytes. */
static int RaiseTrailingNumber(char *text, int size)
{
    int length = lstrlenA(text);
    int start = length;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        start--;
    if (length - start > 8)
        return 0;
    DWORD value = 0;
    for (int i = start; i < length; i++)
        value = value * 10 + (DWORD)(text[i] - '0');
    char digits[16];
    int n = _snprintf(digits, sizeof(digits), "%lu", (unsigned long)(value + 1));
    if (n <= 0 || start + n >= size)
        return 0;
    memcpy(text + start, digits, (size_t)n + 1);
    return 1;
}

int FindFreeUntitledPath(char *path, int size, int ownEditorNo)
{
    int number;
    for (int tries = 0; tries <= QN_FILENAME_SLOT_MAX; tries++) {
        if (SearchFileNameMMFile(path, &number) != 0 || number == ownEditorNo)
            return 1;
        if (!RaiseTrailingNumber(path, size))
            return 0;
    }
    return 0;
}

/* An untitled file takes the next number that no editor uses; its per-file
   mutex follows the new name. */
static int RenumberUntitled(STARTUP_ARGS *args)
{
    char path[sizeof(args->longPath)];
    lstrcpynA(path, args->longPath, sizeof(path));
    if (!FindFreeUntitledPath(path, sizeof(path), -1))  /* no path of its own yet */
        return FailStart(kTableFullMessage, MB_TOPMOST | MB_ICONERROR);
    lstrcpynA(args->longPath, path, sizeof(args->longPath));
    DivFullPath(path, &args->filePath);
    lstrcpynA(TmpFile.fullPath, path, sizeof(TmpFile.fullPath));
    DestroyEditFileMutex();
    CreateEditFileMutex(path);
    return 1;
}

static int IsProjectStart(const STARTUP_ARGS *args)
{
    char ext[QN_PATH_SIZE];
    CopyLower(ext, sizeof(ext), args->filePath.ext);
    return args->projectFile || (OrgStrCmp(ext, ".qnp") == 0 && args->plainOpen && args->msText == NULL);
}

/* 1 to go on and register, 0 when the start ends. */
static int FindOwner(STARTUP_ARGS *args)
{
    int number;
    if (IsProjectStart(args)) {
        int project = SearchProjectMMFile(args->longPath);
        return project < 0 ? 1 : HandOverProject(args, project);
    }
    if (SearchFileNameMMFile(args->longPath, &number) != 0)
        return 1;
    return args->newFile ? RenumberUntitled(args) : HandOverFile(args, number);
}

static int JoinMMFile(STARTUP_ARGS *args)
{
    if (!IsOurMainMapping())
        return FailStart(kForeignMappingMessage, MB_TOPMOST | MB_ICONERROR);
    static const char settingFailure[] = "設定データページのメモリマップドファイルのオープンに失敗しました。";
    if (!OpenSubMapping(&g_hFileNameMapping, QN_FILENAME_MAPPING_SUFFIX, CheckFileNameMMFileIdent,
                        "ファイル名ページのメモリマップドファイルのオープンに失敗しました。", kForeignMappingMessage) ||
        !OpenSubMapping(&g_hSettingMapping, QN_SETTING_MAPPING_SUFFIX, CheckSettingDataMMFileIdent, settingFailure,
                        settingFailure))
        return 0;
    if (!args->fromInfoWin)
        AppData.projectNo = (WORD)GetFreeProjectIndex();
    if (!FindOwner(args))
        return 0;
    if (!EntryFileNameMMFile(args->longPath)) {
        CloseSharedMappings();
        return 0;
    }
    return -1;
}

static int CreateFirstMMFile(STARTUP_ARGS *args)
{
    DeleteCompileBatchFiles();
    g_hMainMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0,
                                        QN_MAIN_MAPPING_PAGES * g_mmPageSize, g_mmFileName);
    if (g_hMainMapping == NULL)
        return FailStart(kCreateMappingMessage, MB_TOPMOST | MB_ICONERROR);
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return JoinMMFile(args);
    if (!CreateMMFileView(0) ||
        !OpenOrCreateSubMapping(&g_hFileNameMapping, QN_FILENAME_MAPPING_SUFFIX, CheckFileNameMMFileIdent) ||
        !OpenOrCreateSubMapping(&g_hSettingMapping, QN_SETTING_MAPPING_SUFFIX, CheckSettingDataMMFileIdent)) {
        CloseSharedMappings();
        return 0;
    }
    AppData.projectNo = 0;
    if (!InitMMFileHeader(args->longPath)) {
        CloseSharedMappings();
        return 0;
    }
    AppData.projectNo = (WORD)GetFreeProjectIndex();
    return 1;
}

/* Creates or joins the store under the main mutex: 1 first instance, -1
   later instance, 0 when the start ends. */
static int CreateMMFile(STARTUP_ARGS *args)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    g_mmPageSize = CalcMMPageSize(info.dwAllocationGranularity);
    g_hMainMapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, g_mmFileName);
    int instance = g_hMainMapping != NULL ? JoinMMFile(args) : CreateFirstMMFile(args);
    if (instance == 0)
        return 0;
    if (!CreateEditorMailslot(AppData.editorNo)) {
        CloseSharedMappings();
        return ShowFailure("メールスロットオブジェクトを作成できませんでした。\n"
                           "このまま処理を続けることはできませんので終了します。", MB_TOPMOST | MB_ICONERROR);
    }
    return instance;
}

int CreateMMFileMutex(STARTUP_ARGS *args)
{
    int owned = 0;
    g_hMainMutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, g_mmFileMutexName);
    if (g_hMainMutex == NULL) {
        g_hMainMutex = CreateMutexA(NULL, TRUE, g_mmFileMutexName);
        owned = g_hMainMutex != NULL && GetLastError() != ERROR_ALREADY_EXISTS;
    }
    if (g_hMainMutex == NULL)
        return ShowFailure("ミューテックスオブジェクトの作成に失敗しました。\n"
                           "このまま処理を続けることはできませんので終了します。", MB_TOPMOST | MB_ICONERROR);
    g_mainMutexHeld = owned;
    int instance = owned || WaitMMFileMutex() == 1 ? CreateMMFile(args) : 0;
    if (instance == 0) {
        ReleaseMMFileMutex();
        CloseHandle(g_hMainMutex);
        g_hMainMutex = NULL;
    }
    return instance;
}

void CloseSharedStore(void)
{
    CloseSharedMappings();
    ReleaseMMFileMutex();
    if (g_hMainMutex != NULL)
        CloseHandle(g_hMainMutex);
    g_hMainMutex = NULL;
}
