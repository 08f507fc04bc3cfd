/* The editor's place among the other editors and information windows: an
   editor that starts on a file another editor has hands the front over to
   it ("@INSTACTIVE@"); an editor that opens or saves another file leaves
   its project group for a group of its own, handing its bookmarks over to
   the window it leaves through the mark-jump mapping, or, in a group of
   its own, tells its window the new name. The wait for the window's
   answer on the mapping is bounded. Writes AppData.projectNo, fileId and
   the group's records of the shared store. */
#include <string.h>
#include "msg_local.h"
#include "settings.h"
#include "shell.h"
#include "textstore.h"
#include "qlntetc.h"

#define QN_MJDATA_POLL_MS 100
#define QN_MJDATA_DONE    2   /* the first byte once the data may go */

static const char kOpenedAlready[] = "すでに開かれているようです。";

/* The frame goes out of sight while the other editor comes to the front. */
static void HideFrameForHandOver(void)
{
    RECT r;
    if (AppData.hFrame == NULL || !GetWindowRect(AppData.hFrame, &r))
        return;
    SetWindowPos(AppData.hFrame, NULL, -(r.right - r.left) - 1, -(r.bottom - r.top) - 1, 10, 10, SWP_NOZORDER);
    ShowWindow(AppData.hFrame, SW_SHOW);
}

int SendInstActive(int editorNo)
{
    HideFrameForHandOver();
    char text[QN_MAILSLOT_TEXT_SIZE];
    int bytes = FormatMailslotText(text, sizeof(text), "%s %d %d", QN_KW_INSTACTIVE, (int)GetCurrentThreadId(),
                                   AppData.editorNo);
    return bytes && SendEditorMailslot(editorNo, text, bytes);
}

static void CloseMJDataMapping(void)
{
    DestroyMJDataMMFileView();
    if (g_hMJDataMapping != NULL)
        CloseHandle(g_hMJDataMapping);
    g_hMJDataMapping = NULL;
}

/* The first byte of the mapping once the window has written it, 0 when
   it did not within the bound. */
static BYTE WaitMJDataAnswer(void)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < QN_INFOWIN_WAIT_MS; Sleep(QN_MJDATA_POLL_MS)) {
        BYTE answer = *(volatile BYTE *)g_pMJDataView;
        if (answer != 0)
            return answer;
    }
    return 0;
}

int HandOverMarkJumpData(void)
{
    if (SearchBookmarkTmpOffset(1, AppData.lineCount) == NULL)
        return -1;
    CloseMJDataMapping();
    if (!OpenInfoWinMailslot())
        return 0;
    char name[QN_OBJECT_NAME_SIZE];
    MakeMJDataMMFileName(name, sizeof(name), TmpFile.fullPath);
    g_hMJDataMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 2 * g_mmPageSize, name);
    if (g_hMJDataMapping == NULL) {
        char error[512];
        CreateLastErrorMessage(error, sizeof(error));
        ShowMessageBox(error, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
        return 0;
    }
    if (!CreateMJDataMMFileView()) {
        CloseMJDataMapping();
        return 0;
    }
    memset(g_pMJDataView, 0, 2 * (SIZE_T)g_mmPageSize);
    char text[QN_MAILSLOT_PATH_TEXT_SIZE];
    int bytes = FormatMailslotText(text, sizeof(text), "%s %d %s", QN_KW_MJMMFILE, AppData.fileId, TmpFile.fullPath);
    BYTE answer = bytes && WriteInfoWinMailslot(text, bytes) ? WaitMJDataAnswer() : 0;
    /* Without an answer the editor goes on as if the window were gone;
       any other answer than 2 leaves the data for a later reader. */
    if (answer == 0 || answer == QN_MJDATA_DONE) {
        CloseMJDataMapping();
        return answer != 0;
    }
    DestroyMJDataMMFileView();
    return 1;
}

/* The editor takes a single-file group of its own for TmpFile.fullPath. */
static int LeaveProjectGroup(void)
{
    if (!AppData.noInfoWin)
        HandOverMarkJumpData();
    SendClosedInfoWin();
    CloseInfoWinMailslotKept();
    int took = WaitMMFileMutex();
    int project = GetFreeProjectIndex();
    int moved = project >= 0 && SetOwnProjectMMFile(project) && SetProjectEntryMMFile(TmpFile.fullPath, 0);
    ReleaseMMFileMutexTaken(took);
    if (!moved)
        return 0;
    AppData.fileId = 1;
    int held = g_projectMutexHeld;
    DestroyProjectMutex();
    if (!CreateProjectMutex())
        ShowMessageBox(kOpenedAlready, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
    else if (held)
        WaitProjectMutex(1);
    CloseEditPosMMF();
    InitEditPosMMF();
    if (!AppData.noInfoWin)
        StartInfoWindow();
    return 1;
}

int NotifyChangeEditFile(void)
{
    /* Without a record in the shared store the editor is in no group. */
    if (AppData.editorNo == 0)
        return -1;
    if (CheckProjectMode())
        return LeaveProjectGroup();
    return OpenInfoWinMailslot() && SendChangeEditFile();
}
