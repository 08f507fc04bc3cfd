/* What the information window asks of the edited file and of the
   editor's place in a project group: close ("@CLOSED@" with its mode),
   save ("@SAVE@", "@BULKCRLF@"), join a project ("@ADDFILEITEM@"), the
   answer to a registration ("@ADDFIRET@"), the end of a waited-for
   bookmark save ("@SAVEMJDATA_OK@") and the ends of project runs and
   compiles. Saves are silent: no dialog and no box, failures go to the
   status bar. Received numbers are range-checked before use; a mode or a
   code outside its range drops the request. */
#include <string.h>
#include "msg_local.h"
#include "settings.h"
#include "shell.h"
#include "textstore.h"
#include "view.h"
#include "qlntetc.h"

static const char kNoChange[] = "ﾃﾞｰﾀに変更はありません。";
static const char kDiscard[] = "ﾃﾞｰﾀを破棄します。";
static const char kWriteProtected[] = "書き込み禁止です。保存できません。";
static const char kAddFileItemFailed[] = "ファイルアイテムの追加に失敗しました。\n　インスタンスを終了します。";

#define QN_CLOSE_DISCARD        0   /* modes of "@CLOSED@" */
#define QN_CLOSE_SAVE_ONLY      1
#define QN_CLOSE_DISCARD_RESET  2
#define QN_CLOSE_SAVE           3

/* 1 when the document holds changes that a save may write. */
static int IsSavable(void)
{
    return AppData.modified && !AppData.readOnly;
}

int OnClosedMsg(const MAILSLOTMSG *m)
{
    int mode = m->num[0];
    if (mode < QN_CLOSE_DISCARD || mode > QN_CLOSE_SAVE)
        return 1;
    g_closing = 1;
    int saving = mode == QN_CLOSE_SAVE_ONLY || mode == QN_CLOSE_SAVE;
    if (saving && IsSavable()) {
        /* A save that fails keeps the editor and its changes. */
        if (!SaveEditFile(1, 1, NULL)) {
            g_closing = 0;
            return 1;
        }
    } else {
        SetStatusText(!saving && AppData.modified ? kDiscard : kNoChange, 1);
    }
    /* Unless the mode saves only, the file's status record is saved here
       under the project mutex, its first state byte 1 for modes 0 and 1
       and 0 for modes 2 and 3, once status files are written. */
    g_closing = 0;
    AppData.closeByInfoWin = 1;
    return g_closeWaitSave ? 1 : EndEditorByMessage();
}

int OnSaveMsg(const MAILSLOTMSG *m)
{
    (void)m;
    if (AppData.readOnly)
        SetStatusText(kWriteProtected, 1);
    else if (AppData.modified)
        SaveEditFile(1, 0, NULL);
    else
        SetStatusText(kNoChange, 1);
    /* The file's status record is saved here under the project mutex once
       status files are written. */
    return 1;
}

int OnBulkCrlfMsg(const MAILSLOTMSG *m)
{
    int project = m->num[0], code = m->num[1], newline = m->num[2];
    if (!IsProjectNoInRange(project) || code < QN_CODE_DETECT || code > QN_CODE_UTF16LE || newline < QN_CRLF_KEEP ||
        newline > QN_CRLF_LF)
        return 1;
    SAVEOPTION option = {0, code, newline, 0};
    int saved = AppData.readOnly ? 0 : SaveEditFile(1, 0, &option);
    SendBulkCrlfReturn(project, saved);
    return 1;
}

/* 1 when the own project's entry names a project file. */
static int IsProjectFileGroup(void)
{
    char path[QN_PATH_SIZE];
    if (!GetProjectPathMMFile(path, sizeof(path), NULL))
        return 0;
    int length = lstrlenA(path);
    return length >= 4 && lstrcmpiA(path + length - 4, ".qnp") == 0;
}

int OnAddFileItemMsg(const MAILSLOTMSG *m)
{
    int project = m->num[0];
    if (!IsProjectNoInRange(project) || IsProjectFileGroup())
        return 1;
    if (OpenInfoWinMailslot())
        SendInfoWinNotice(QN_KW_INFODESTROY);
    CloseInfoWinMailslotKept();
    /* The bookmarks were the information window's list: they go quietly. */
    DropAllBookmarks();
    SetOwnProjectMMFile(project);
    CloseEditPosMMF();
    InitEditPosMMF();
    return 1;
}

/* Since when the frame waits, disabled, for "@ADDFIRET@", and since when
   a close waits for "@SAVEMJDATA_OK@"; 0 while nothing waits. */
static DWORD s_addFileWaitStart;
static DWORD s_closeWaitStart;

int SendAddFileItemAndWait(const char *path, const char *previousPath, int charCode)
{
    if (AppData.hFrame != NULL)
        EnableWindow(AppData.hFrame, FALSE);
    if (SendAddFileItem(path, previousPath, charCode)) {
        s_addFileWaitStart = GetTickCount() | 1;
        return 1;
    }
    if (AppData.hFrame != NULL)
        EnableWindow(AppData.hFrame, TRUE);
    return 0;
}

static void EndAddFileWait(void)
{
    s_addFileWaitStart = 0;
    AppData.addFileWait = 0;
    if (AppData.hFrame != NULL)
        EnableWindow(AppData.hFrame, TRUE);
}

int OnAddFiRetMsg(const MAILSLOTMSG *m)
{
    int n = m->num[0];
    if (n >= 1)
        AppData.fileId = n;
    if (n == 0) {
        ShowMessageBox(kAddFileItemFailed, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return EndEditorByMessage();
    }
    /* An open that waited for the answer is finished here, and otherwise
       a negative n saves the file's status record, once both exist. */
    EndAddFileWait();
    return 1;
}

static int EndCloseWait(void)
{
    s_closeWaitStart = 0;
    g_closeWaitSave = 0;
    return EndEditorByMessage();
}

int OnSaveMjDataOkMsg(const MAILSLOTMSG *m)
{
    (void)m;
    return g_closeWaitSave ? EndCloseWait() : 1;
}

/* A start of 0 means no wait; a start made odd may lie a tick ahead. */
static int IsOverdue(DWORD start)
{
    return start != 0 && (LONG)(GetTickCount() - start) >= QN_INFOWIN_WAIT_MS;
}

int EndOverdueInfoWinWaits(void)
{
    if (IsOverdue(s_addFileWaitStart))
        EndAddFileWait();
    if (!g_closeWaitSave) {
        s_closeWaitStart = 0;
        return 1;
    }
    if (s_closeWaitStart == 0)
        s_closeWaitStart = GetTickCount() | 1;
    return IsOverdue(s_closeWaitStart) ? EndCloseWait() : 1;
}

/* A project run of the own project is over. */
static void EndProjectRun(int replace)
{
    AppData.busyFlags = 0;
    AppData.schRepMode = 0;
    AppData.projectJob = 0;
    InvalidateEditPanes();
    UpdateEditAndLineNum();
    DestroyProjectSchMutex();
    if (replace)
        ReleaseProjectMutex();
    /* The box of the running project search or replace is closed here
       once it exists. */
}

int OnProjSchEndMsg(const MAILSLOTMSG *m)
{
    (void)m;
    EndProjectRun(0);
    return 1;
}

int OnProjRepEndMsg(const MAILSLOTMSG *m)
{
    (void)m;
    EndProjectRun(1);
    return 1;
}

int OnTelnetCompileEndMsg(const MAILSLOTMSG *m)
{
    static const struct {
        int code;
        const char *text;   /* NULL: nothing shown */
        int beep;
    } kEnds[] = {
        {1, "接続設定ダイアログが開いたままです。", 1},
        {2, NULL, 0},
        {3, "接続中のためコンパイル実行できません。", 1},
    };
    /* The compile console box is closed here once it exists. */
    const char *text = "ｺﾝﾊﾟｲﾙ終了しました。";
    int beep = 0;
    for (const auto &e : kEnds) {
        if (e.code == m->num[0]) {
            text = e.text;
            beep = e.beep;
        }
    }
    if (text != NULL)
        SetStatusText(text, 1);
    if (beep)
        BeepRefusal();
    ReleaseProjectMutex();
    AppData.compileJob = 0;
    RefreshToolBarButtons(0x20);
    return 1;
}
