/* The editors among themselves: broadcasts to the other editors of the
   file-name table (all of them, those of the own project, or those whose
   file has one of a list of extensions), the answers written to one
   editor, and what an editor does when another tells it that shared
   settings changed ("@REDRAW@", "@AUTOSETAREASEL@", "@KEYCUSTOM@"). Each
   other editor's slot is opened for its one message and closed again. */
#include <stdio.h>
#include <string.h>
#include "msg_local.h"
#include "settings.h"
#include "shell.h"
#include "qlntetc.h"

#define QN_COMPILE_DATA_SIZE 4096   /* "@COMPILEDATA@" with its four strings and the filter */

/* What a broadcast writes and to whom. */
typedef struct BROADCAST {
    const char *text;
    int bytes;
    int ownProject;         /* only editors of the own project */
    const char *extList;    /* only editors of these extensions, NULL all */
} BROADCAST;

static int VisitBroadcast(const FILENAMEDATA *record, void *context)
{
    const BROADCAST *b = (const BROADCAST *)context;
    if (record->instanceNo == AppData.editorNo || (b->ownProject && record->projectIndex != AppData.projectNo))
        return 0;
    if (b->extList != NULL && !PathMatchesExtList(record->path, b->extList))
        return 0;
    return SendEditorMailslot(record->instanceNo, b->text, b->bytes);
}

static int Broadcast(const char *text, int bytes, int ownProject, const char *extList)
{
    BROADCAST b = {text, bytes, ownProject, extList};
    return bytes > 0 ? ForEachEditorMMFile(VisitBroadcast, &b) : 0;
}

int BroadcastMsgToEditors(const char *text, int bytes, int ownProject)
{
    return Broadcast(text, bytes, ownProject, NULL);
}

int BroadcastNotice(const char *keyword)
{
    return Broadcast(keyword, lstrlenA(keyword) + 1, 0, NULL);
}

int BroadcastSetRepData(int confirm, int scope, int option, int filterOn, const char *filter, const char *text,
                        const char *replacement)
{
    char message[QN_MAILSLOT_PATH_TEXT_SIZE];
    int bytes = FormatMailslotText(message, sizeof(message), "%s %d %d %d %d %s %s%c%s", QN_KW_SETREPDATA, confirm,
                                   scope, option, filterOn, filter, text, QN_MSG_REPLACE_SEPARATOR, replacement);
    return Broadcast(message, bytes, 1, NULL);
}

int BroadcastCompileData(int option, const char *const strings[4], const char *filter)
{
    char message[QN_COMPILE_DATA_SIZE];
    int bytes = FormatMailslotText(message, sizeof(message), "%s %d %s%c%s%c%s%c%s%c%s", QN_KW_COMPILEDATA, option,
                                   strings[0], QN_MSG_COMPILE_SEPARATOR, strings[1], QN_MSG_COMPILE_SEPARATOR,
                                   strings[2], QN_MSG_COMPILE_SEPARATOR, strings[3], QN_MSG_COMPILE_SEPARATOR, filter);
    return Broadcast(message, bytes, 1, NULL);
}

int BroadcastAutoSave(void)
{
    char message[QN_MAILSLOT_TEXT_SIZE];
    int bytes = FormatMailslotText(message, sizeof(message), "%s %d", QN_KW_AUTOSAVE, AppData.editorNo);
    return Broadcast(message, bytes, 1, NULL);
}

int SendAnsAutoSave(int editorNo, int saved)
{
    char message[QN_MAILSLOT_TEXT_SIZE];
    int bytes = FormatMailslotText(message, sizeof(message), "%s %d", QN_KW_ANSAUTOSAVE, saved ? 1 : 0);
    return bytes && SendEditorMailslot(editorNo, message, bytes);
}

int SendBulkCrlfReturn(int projectNo, int result)
{
    char message[QN_MAILSLOT_TEXT_SIZE];
    int bytes = FormatMailslotText(message, sizeof(message), "%s %d", QN_KW_BULKCRLFRETURN, result);
    HANDLE slot = bytes ? GetInfoWinMailslot(projectNo) : NULL;
    int whole = WriteMailslot(slot, message, bytes);
    CloseInfoWinMailslot(projectNo, slot);
    return whole;
}

int BroadcastRedraw(int mode)
{
    return BroadcastRedrawByExt(NULL, mode);
}

int BroadcastRedrawByExt(const char *list, int mode)
{
    char message[QN_MAILSLOT_TEXT_SIZE];
    int bytes = FormatMailslotText(message, sizeof(message), "%s %d", QN_KW_REDRAW, mode);
    return Broadcast(message, bytes, 0, list);
}

int BroadcastAutoSetAreaSel(void)
{
    return BroadcastAutoSetAreaSelByExt(NULL);
}

int BroadcastAutoSetAreaSelByExt(const char *list)
{
    static const char kAutoSetAreaSel[] = QN_KW_AUTOSETAREASEL;
    return Broadcast(kAutoSetAreaSel, sizeof(kAutoSetAreaSel), 0, list);
}

/* 1 when the last length bytes of path equal item, any case. */
static int EndsWithItem(const char *path, int pathLength, const char *item, int length)
{
    return length > 1 && length <= pathLength && CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE,
                                                                path + pathLength - length, length, item, length) ==
                                                     CSTR_EQUAL;
}

int PathMatchesExtList(const char *path, const char *list)
{
    int pathLength = lstrlenA(path);
    for (const char *item = list; *item == '.';) {
        const char *end = item + 1;
        while (*end && *end != '.' && *end != ':')
            end++;
        if (EndsWithItem(path, pathLength, item, (int)(end - item)))
            return 1;
        while (*end && *end != '.')
            end++;  /* the part after a colon */
        item = end;
    }
    return 0;
}

void ReloadExtSetting(void)
{
    /* The settings identifier joins the key, the input-support words are
       read again and the background image follows here once they exist. */
    SetExtSettingData(TmpFile.filePath.ext, 0);
}

int OnRedrawMsg(const MAILSLOTMSG *m)
{
    /* Mode 1 repaints an open print preview too, once it exists. */
    if (m->num[0] == 0)
        ReloadExtSetting();
    else if (m->num[0] == 1)
        SetExtSettingData(TmpFile.filePath.ext, 0);
    return 1;
}

int OnAutoSetAreaSelMsg(const MAILSLOTMSG *m)
{
    (void)m;
    SetExtSettingData(TmpFile.filePath.ext, 0);
    return 1;
}

int OnKeyCustomMsg(const MAILSLOTMSG *m)
{
    (void)m;
    int took = WaitMMFileMutex();
    if (ChagenMMFileView(0, 0) && CheckMMFileHeader((const MMFILEHEADER *)g_pMainView))
        CopyKeyTableFromMMFile();
    DestroyMMFileView();
    ReleaseMMFileMutexTaken(took);
    /* The menus are rebuilt with the new keys here once they exist. */
    return 1;
}
