/* The edit-position log: a named mapping of the project group, shared by
   its editors and read by the information window, that records where the
   user was in which file each time the view of a pane moves. Its layout is
   fixed because another program reads it: a 16-byte header (EDITPOSHEAD),
   then records one after the other ended by a 32-bit 0 — file-name records
   (n, the path with its NUL in n bytes, n) and 32-byte position records
   (EDITPOSDATA_STRC). The header's offsets come from another program and
   are bounded before any use; a full log stops recording silently. Every
   access holds the log mutex; its wait is bounded, so an information
   window that hangs cannot stop the editor. */
#include <stdio.h>
#include <string.h>
#include "msg_local.h"
#include "settings.h"
#include "shell.h"
#include "view.h"
#include "qlntetc.h"

static const char kMappingFailed[] =
    "メモリマップドファイルの作成に失敗しました。\nこのまま処理を続けることはできませんので終了します。";

#define QN_EDITPOS_NAME_SIZE (QN_PATH_SIZE + 16)
#define QN_FILE_RECORD_EXTRA 8   /* the two counts around a file-name record's path */

typedef struct EDITPOSLOG {
    HANDLE mutex;
    int    mutexHeld;
    HANDLE mapping;
    BYTE  *view;
    EDITPOSDATA_STRC last[QN_PANE_COUNT];  /* what each pane recorded last */
    int    lastValid[QN_PANE_COUNT];
} EDITPOSLOG;

static EDITPOSLOG s_log;

/* The project path with '$' for '\', then suffix and "0171". */
static int MakeEditPosObjectName(char *out, int size, const char *suffix)
{
    char path[QN_PATH_SIZE];
    if (!GetProjectPathMMFile(path, sizeof(path), NULL) || path[0] == 0)
        return 0;
    for (BYTE *p = (BYTE *)path; *p; p++) {
        if (CheckSiftJisCode(p, 0) == 2 && p[1] != 0)
            p++;  /* a trail byte may be 0x5C without being a backslash */
        else if (*p == '\\')
            *p = '$';
    }
    int n = _snprintf(out, (size_t)size, "%s%s0171", path, suffix);
    if (n > 0 && n < size && n < MAX_PATH)
        return 1;
    out[0] = 0;
    return 0;
}

int MakeEditPosName(char *out, int size)
{
    return MakeEditPosObjectName(out, size, "EditPos");
}

static int TakeLogMutex(void)
{
    DWORD r = s_log.mutex != NULL ? WaitForSingleObject(s_log.mutex, QN_INFOWIN_WAIT_MS) : WAIT_FAILED;
    s_log.mutexHeld = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    return s_log.mutexHeld;
}

static void ReleaseLogMutex(void)
{
    if (!s_log.mutexHeld)
        return;
    ReleaseMutex(s_log.mutex);
    s_log.mutexHeld = 0;
}

static void UnmapEditPosView(void)
{
    if (s_log.view != NULL)
        UnmapViewOfFile(s_log.view);
    s_log.view = NULL;
}

int MapEditPosView(void)
{
    UnmapEditPosView();
    s_log.view = s_log.mapping != NULL ? (BYTE *)MapViewOfFile(s_log.mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0) : NULL;
    if (s_log.view != NULL)
        return 1;
    char error[512];
    CreateLastErrorMessage(error, sizeof(error));
    ShowMessageBox(error, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
    return 0;
}

void CloseEditPosMMF(void)
{
    UnmapEditPosView();
    ReleaseLogMutex();
    HANDLE *handles[] = {&s_log.mapping, &s_log.mutex};
    for (HANDLE *h : handles) {
        if (*h != NULL)
            CloseHandle(*h);
        *h = NULL;
    }
}

int InitEditPosMMF(void)
{
    memset(s_log.lastValid, 0, sizeof(s_log.lastValid));
    char name[QN_EDITPOS_NAME_SIZE];
    char mappingName[QN_EDITPOS_NAME_SIZE];
    if (!MakeEditPosName(name, sizeof(name)) || !MakeEditPosObjectName(mappingName, sizeof(mappingName), "EditPosM"))
        return 0;
    CloseEditPosMMF();
    s_log.mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name);
    int created = 0;
    if (s_log.mutex == NULL) {
        s_log.mutex = CreateMutexA(NULL, TRUE, name);
        created = s_log.mutex != NULL && GetLastError() != ERROR_ALREADY_EXISTS;
        s_log.mutexHeld = created;
    }
    s_log.mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, mappingName);
    if (s_log.mapping == NULL)
        s_log.mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, QN_EDITPOS_MAPPING_SIZE,
                                           mappingName);
    if (s_log.mapping == NULL) {
        ShowMessageBox(kMappingFailed, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        CloseEditPosMMF();
        return 0;
    }
    if (created && MapEditPosView()) {
        memset(s_log.view, 0, QN_EDITPOS_HEAD_SIZE);
        UnmapEditPosView();
    }
    ReleaseLogMutex();
    return 1;
}

/* The 32-bit value at data offset at, or 0 outside the data area. */
static int ReadLogInt(const BYTE *data, long long at)
{
    int v = 0;
    if (at >= 0 && at + 4 <= QN_EDITPOS_DATA_SIZE)
        memcpy(&v, data + at, sizeof(v));
    return v;
}

static void WriteLogInt(BYTE *data, DWORD at, int v)
{
    memcpy(data + at, &v, sizeof(v));
}

/* 1 when F names a file-name record whose path equals path in any case. */
static int IsCurrentFile(const BYTE *data, DWORD f, const char *path)
{
    int n = f >= 4 ? ReadLogInt(data, (long long)f - 4) : 0;
    if (n <= 0 || n > QN_PATH_SIZE || (long long)f + n > QN_EDITPOS_DATA_SIZE || data[f + n - 1] != 0)
        return 0;
    char theirs[QN_PATH_SIZE];
    char ours[QN_PATH_SIZE];
    lstrcpynA(theirs, (const char *)data + f, sizeof(theirs));
    lstrcpynA(ours, path, sizeof(ours));
    return OrgStrCmp(StrCnvUpperToLower(theirs), StrCnvUpperToLower(ours)) == 0;
}

/* Bit 0: from P towards A, past file-name records, to the first record
   that is no file-name record: A goes behind that position record, or to
   the int that ends the records. 1 when A was set. */
static int RescanForward(const BYTE *data, EDITPOSHEAD *head)
{
    long long at = head->posOffset;
    while (at < head->appendOffset && at + 4 <= QN_EDITPOS_DATA_SIZE) {
        int v = ReadLogInt(data, at);
        if (v > 0) {
            at += (long long)v + QN_FILE_RECORD_EXTRA;
            continue;
        }
        head->appendOffset = (DWORD)(v == -1 ? at + (long long)sizeof(EDITPOSDATA_STRC) : at);
        return 1;
    }
    return 0;
}

/* Bit 1: back from P over the records that end there: a file-name record
   (its last int n) is stepped over, a position record (its last int -1)
   makes A its start, anything else makes A that place; leaving the data
   area makes A 0. Always sets A. */
static void RescanBackward(const BYTE *data, EDITPOSHEAD *head)
{
    long long at = head->posOffset;
    for (;;) {
        if (at < 4 || at > QN_EDITPOS_DATA_SIZE) {
            head->appendOffset = 0;
            return;
        }
        int v = ReadLogInt(data, at - 4);
        if (v > 0) {
            at -= (long long)v + QN_FILE_RECORD_EXTRA;
            continue;
        }
        long long a = v == -1 ? at - (long long)sizeof(EDITPOSDATA_STRC) : at;
        head->appendOffset = a >= 0 ? (DWORD)a : 0;
        return;
    }
}

/* Writes the records at A; the view is mapped and the mutex held. 1
   written, 0 when the log is full. */
static int AppendRecords(const EDITPOSDATA_STRC *record, const char *path)
{
    EDITPOSHEAD *head = (EDITPOSHEAD *)s_log.view;
    BYTE *data = s_log.view + QN_EDITPOS_HEAD_SIZE;
    int newFile = head->fileOffset == 0 || !IsCurrentFile(data, head->fileOffset, path);
    int walked = 1;
    if (head->flags & EDITPOS_RESCAN_FORWARD)
        walked = RescanForward(data, head);
    else if (head->flags & EDITPOS_RESCAN_BACKWARD)
        RescanBackward(data, head);
    else
        walked = 0;
    if (walked && head->appendOffset <= head->fileOffset) {
        head->fileOffset = 0;
        newFile = 1;
    }
    head->flags = 0;
    if ((long long)QN_EDITPOS_HEAD_SIZE + head->appendOffset + QN_EDITPOS_ROOM >= QN_EDITPOS_MAPPING_SIZE)
        return 0;
    DWORD at = head->appendOffset;
    if (newFile) {
        int n = lstrlenA(path) + 1;
        WriteLogInt(data, at, n);
        memcpy(data + at + 4, path, (size_t)n);
        WriteLogInt(data, at + 4 + (DWORD)n, n);
        head->fileOffset = at + 4;
        at += (DWORD)n + QN_FILE_RECORD_EXTRA;
    }
    EDITPOSDATA_STRC written = *record;
    written.startMark = written.endMark = -1;
    written.fileOffset = head->fileOffset;
    memcpy(data + at, &written, sizeof(written));
    at += sizeof(written);
    WriteLogInt(data, at, 0);
    head->posOffset = head->appendOffset = at;
    head->flags = EDITPOS_RESCAN_BACKWARD;
    return 1;
}

/* Runs write on the mapped log under its mutex; then "@EDITPOS@" when it
   wrote and the information window can be reached. */
static int WithLog(int (*write)(const EDITPOSDATA_STRC *record, const char *path), const EDITPOSDATA_STRC *record,
                   const char *path)
{
    if (s_log.mapping == NULL || !TakeLogMutex())
        return 0;
    int done = MapEditPosView() && write(record, path);
    UnmapEditPosView();
    ReleaseLogMutex();
    if (done && OpenInfoWinMailslot())
        SendInfoWinNotice(QN_KW_EDITPOS);
    return done;
}

int AddEditPos(const EDITPOSDATA_STRC *record, const char *path)
{
    if (lstrlenA(path) >= QN_PATH_SIZE)
        return 0;
    return WithLog(AppendRecords, record, path);
}

int UpdateEditPos(void)
{
    int pane = ActivePane;
    int topLine = SettingData.paneView[pane].topLine;
    if (s_log.lastValid[pane] && s_log.last[pane].topLine == topLine)
        return -1;
    const LINEDATA_STRC *first = MemData.lineWindow[pane][0];
    EDITPOSDATA_STRC r = {-1, 0, g_paneCaret[pane].column, g_paneCaret[pane].line, pane, topLine,
                          first != NULL ? (int)first->lineNo : 0, -1};
    s_log.last[pane] = r;
    s_log.lastValid[pane] = 1;
    return AddEditPos(&r, TmpFile.fullPath);
}

static int EmptyLog(const EDITPOSDATA_STRC *record, const char *path)
{
    (void)record;
    (void)path;
    memset(s_log.view, 0, QN_EDITPOS_HEAD_SIZE + 4);
    return 1;
}

int ClearEditPos(void)
{
    return WithLog(EmptyLog, NULL, NULL);
}
