/* InitAllSettingData, the one start-up routine of the settings: built-in
   values of every settings record, the character classes, the negotiation
   of the shared store, what the first instance loads into it, the common
   settings applied, and the memory of the text store. The main mutex is
   held from the negotiation to the end of the shared steps and is released
   on every way out. The records of printing, background images, search,
   the panes, the window title and input support get their built-in values
   from their own code, as does the keyboard-macro buffer. A definition
   file that is missing or faulty never ends the start: its reader has
   told the user. */
#include <stdlib.h>
#include <time.h>
#include "settings_local.h"
#include "shell.h"
#include "qlntetc.h"
#include "textstore.h"
#include "undo.h"

/* Step 4: the built-in values of the records this subsystem keeps. */
static void SetBuiltInValues(void)
{
    COMMONSETTINGDATA block;
    SetDefaultSettingData();
    MakeDefaultColorTables();
    SetDefaultColorTable(0, 1);
    SetDefaultExtSettingInForce();
    SetDefaultCommonSettingData(&block);
    TakeAppCommonSettings(&block);
}

/* Step 7 of the first instance, with the main mutex held: the ".kv1"
   file's common block (it names the settings folder), the key-definition
   file, the keyword-definition files, then the ".kv1" file's records,
   which keep only the extensions that have keyword pages. */
static void LoadFirstInstanceData(void)
{
    LoadKv1File(1);
    ReadKeyDefinitionFile();
    ReadKeywordDefinitionFiles();
    CloseKeywordLog();
    LoadKv1File(0);
}

/* Step 10: the memory of the text store, in its order; a failure has shown
   its message. The cache's reserved region comes last: without it the
   cache still works, each page taking memory of its own. */
static int CreateTextStoreMemory(void)
{
    InitMargeData();
    InitEmptyPageData();
    TmpCacheInit();
    if (!(CreateTmpOffsetArray() && CreateTmpCache() && CreateLineDataHeap() && CreateLineStrHeap() &&
          CreateUndoBuffer() && CreateDelLineBuffer()))
        return 0;
    CreateTmpHdMem();
    return 1;
}

int InitAllSettingData(STARTUP_ARGS *args)
{
    GetSystemInfo(&TmpFile.systemInfo);
    SetExeFilePath();
    SetupKv1FilePath(0);
    SetBuiltInCharFlagTable();
    SetDefaultDelimiterCharClass();
    SetBuiltInValues();
    if (!MakeMMFileMutexName() || !MakeMMFileName())
        return 0;
    int instance = CreateMMFileMutex(args);
    if (instance == 0)
        return 0;
    if (instance > 0)
        LoadFirstInstanceData();
    else if (ChagenMMFileView(0, 0))
        CopyKeyTableFromMMFile();
    SetCommonSettingData();
    DestroyMMFileView();
    ReleaseMMFileMutex();
    if (!CreateTextStoreMemory())
        return 0;
    srand((unsigned)time(NULL));
    return 1;
}
