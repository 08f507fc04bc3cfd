/* Activation: an information window ("@ACTIVE@", "@EXECMJRET@") or an
   editor handing its file over ("@INSTACTIVE@") asks this editor to come
   to the front, and for "@ACTIVE@" to jump to a line and select the text
   found there. The frame's thread takes the asker's input state
   (AttachThreadInput) so that it may take the foreground; when that is
   refused the activation waits until the asker has attached itself
   ("@TID@"/"@TIDINST@", answered by "@TIDSETOK@"). Every request is
   answered with "@ACTIVEOK@", so no asker waits for ever. Writes the
   activation fields of AppData, the caret and the active selection.

   Thread ids come from other processes: only a thread of a process of
   the same Windows user is attached to. */
#include <string.h>
#include "msg_local.h"
#include "select.h"
#include "shell.h"
#include "textstore.h"
#include "view.h"
#include "qlntetc.h"

static const char kAttachFailed[] =
    "エラーが発生しました。タグジャンプ等でウィンドウをアクティブにすることができない場合があります。";

/* The input attachment and the activation that waits for "@TIDSETOK@". */
typedef struct ACTIVATION {
    int   attached;       /* the frame thread's input is attached to peerThread */
    DWORD ownThread;
    DWORD peerThread;
    int   waitLine;       /* the waiting activation's line, 0 none */
    int   waitColumn;
    int   askingEditor;   /* the editor whose "@INSTACTIVE@" waits */
} ACTIVATION;

static ACTIVATION s_activation;

/* The request kinds. */
#define QN_ASK_ACTIVE     0
#define QN_ASK_EXECMJRET  1
#define QN_ASK_INSTACTIVE 2

static DWORD FrameThreadId(void)
{
    DWORD thread = AppData.hFrame != NULL ? GetWindowThreadProcessId(AppData.hFrame, NULL) : 0;
    return thread != 0 ? thread : GetCurrentThreadId();
}

/* The user SID of a process token into sid (size bytes); 1/0. */
static int GetTokenUser(HANDLE process, BYTE *sid, DWORD size)
{
    HANDLE token;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return 0;
    BYTE buffer[256];
    DWORD got = 0;
    int ok = GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &got) &&
             GetLengthSid(((TOKEN_USER *)buffer)->User.Sid) <= size &&
             CopySid(size, (PSID)sid, ((TOKEN_USER *)buffer)->User.Sid);
    CloseHandle(token);
    return ok;
}

/* 1 when thread belongs to a process of the same Windows user. */
static int IsThreadOfSameUser(DWORD thread)
{
    HANDLE h = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, thread);
    DWORD pid = h != NULL ? GetProcessIdOfThread(h) : 0;
    if (h != NULL)
        CloseHandle(h);
    HANDLE process = pid != 0 ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid) : NULL;
    if (process == NULL)
        return 0;
    BYTE theirs[SECURITY_MAX_SID_SIZE];
    BYTE ours[SECURITY_MAX_SID_SIZE];
    int same = GetTokenUser(process, theirs, sizeof(theirs)) && GetTokenUser(GetCurrentProcess(), ours, sizeof(ours)) &&
               EqualSid((PSID)theirs, (PSID)ours);
    CloseHandle(process);
    return same;
}

static void ReleaseAttachment(void)
{
    if (!s_activation.attached)
        return;
    AttachThreadInput(s_activation.ownThread, s_activation.peerThread, FALSE);
    s_activation.attached = 0;
}

/* The frame thread's input attached to thread; 1/0. */
static int AttachToThread(DWORD thread)
{
    ReleaseAttachment();
    DWORD own = FrameThreadId();
    if (thread == 0 || thread == own || !IsThreadOfSameUser(thread) || !AttachThreadInput(own, thread, TRUE))
        return 0;
    s_activation.attached = 1;
    s_activation.ownThread = own;
    s_activation.peerThread = thread;
    return 1;
}

/* Made topmost and back, which raises it above the asker's window, unless
   the frame is kept topmost anyway. */
static void RaiseMainWindow(void)
{
    if (AppData.hFrame == NULL || SettingData.startTopMost)
        return;
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(AppData.hFrame, HWND_TOPMOST, 0, 0, 0, 0, flags);
    SetWindowPos(AppData.hFrame, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

static void BringFrameToFront(void)
{
    if (AppData.hFrame == NULL)
        return;
    SetForegroundWindow(AppData.hFrame);
    RaiseMainWindow();
}

/* The activation's answer for a request of kind from project or editor. */
static void AnswerActivation(int kind, int asker)
{
    if (kind == QN_ASK_INSTACTIVE)
        SendActiveOk(0, asker);
    else
        SendActiveOk(1, asker);
}

/* A line's body: its bytes without the CR LF that ends it. */
static int BodyLength(const BYTE *text, WORD length)
{
    return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n' ? length - 2 : length;
}

/* Piece i of the jump text: the bytes up to the next CR LF from *at. */
static int NextPiece(const char *text, int textLength, int *at, int *pieceLength)
{
    if (*at > textLength)
        return 0;
    int start = *at;
    int end = start;
    while (end + 1 < textLength && !(text[end] == '\r' && text[end + 1] == '\n'))
        end++;
    if (end + 1 >= textLength)
        end = textLength;
    *pieceLength = end - start;
    *at = end + 2;
    return 1;
}

/* The jump text found from (startCol, line) on: each piece at the start of
   its line (the first at the column), every piece but the last reaching
   its line's end. The selection's end into *endLine, *endCol (0-based, the
   last byte); 1 found. */
static int MatchJumpText(DWORD line, int startCol, const char *text, int textLength, DWORD *endLine, int *endCol)
{
    int at = 0, pieceLength = 0, col = startCol;
    for (DWORD l = line;; l++, col = 0) {
        const BYTE *lineText;
        WORD lineLength;
        if (!NextPiece(text, textLength, &at, &pieceLength) || l > AppData.lineCount ||
            !GetSelectLineText(l, &lineText, &lineLength))
            return 0;
        int body = BodyLength(lineText, lineLength);
        int last = at > textLength;
        if (col + pieceLength > body || memcmp(lineText + col, text + (at - 2 - pieceLength), (size_t)pieceLength) != 0)
            return 0;
        if (!last && (col + pieceLength != body || body == lineLength))
            return 0;
        if (!last)
            continue;
        if (pieceLength == 0 && l > line) {
            /* the text ends with a CR LF: the selection takes the one above */
            *endLine = l - 1;
            *endCol = -1;
            return 1;
        }
        *endLine = l;
        *endCol = col + pieceLength - 1;
        /* the last byte must end a character */
        return pieceLength > 0 && (*endCol + 1 >= lineLength || CheckSiftJisCode(lineText, *endCol + 1) != 0);
    }
}

/* Selects the jump text at column (1-based) of line when it is found
   there; the caret's extra width in pixels that covers it, 0 when not. */
static int SelectJumpStr(DWORD line, int column, const char *text, int textLength)
{
    const BYTE *lineText;
    WORD lineLength;
    int startCol = column - 1;
    if (startCol < 0 || textLength <= 0 || !GetSelectLineText(line, &lineText, &lineLength) ||
        startCol >= lineLength || (startCol > 0 && CheckSiftJisCode(lineText, startCol) == 0))
        return 0;
    WORD startLength = lineLength;
    DWORD endLine;
    int endCol;
    if (!MatchJumpText(line, startCol, text, textLength, &endLine, &endCol))
        return 0;
    const BYTE *endText;
    WORD endLength;
    if (!GetSelectLineText(endLine, &endText, &endLength))
        return 0;
    if (endCol < 0)
        endCol = endLength - 1;  /* the LF of the CR LF the text ends with */
    SELECTDATA *s = &DrawColor.select;
    memset(s, 0, sizeof(*s));
    s->startLine = line;
    s->endLine = endLine;
    s->startOffset = GetLineTmpCacheOffset(line, NULL);
    s->endOffset = GetLineTmpCacheOffset(endLine, NULL);
    s->startCol = (short)startCol;
    s->endCol = (short)endCol;
    s->startLineLen = startLength;
    s->endLineLen = endLength;
    SetSelectFlag();
    /* the caret stands at the start; the part of the first line after it
       is kept in view with it */
    int end = endLine == line ? endCol + 1 : startLength;
    if (!GetSelectLineText(line, &lineText, &lineLength) || end > lineLength)
        return 0;
    return GetStrPixelWidth(lineText, end) - GetStrPixelWidth(lineText, startCol);
}

/* The caret to column (1 when not positive) of line with the jump text
   selected, the panes repainted once. */
static void JumpToLine(int line, int column, const char *text, int textLength)
{
    if (line < 1 || line > (int)AppData.lineCount)
        return;
    AppData.noUpdate = 1;
    CancelSelectDeferred(ActivePane);
    int extra = text != NULL ? SelectJumpStr((DWORD)line, column, text, textLength) : 0;
    MoveCaretToPos(GetActiveEditPane(), column > 0 ? column : 1, line, extra);
    AppData.noUpdate = 0;
    InvalidateEditPanes();
    UpdateEditAndLineNum();
}

/* "@ACTIVE@"'s jump; last the answer to project. */
static void ActivateAndJump(int queued, int column, int length, int line, int project, const char *text,
                            int textLength)
{
    if (line > 0)
        JumpToLine(line, column, length > 0 && textLength > 0 ? text : NULL, textLength);
    BringFrameToFront();
    SendActiveOk(queued, project);
}

/* The frame comes up out of the background-only view (unless it is to stay
   where it is). */
static void ShowFrameForActivation(void)
{
    ExitHaikeiEnjoy();
    if (AppData.skipActivate) {
        AppData.skipActivate = 0;
        return;
    }
    if (AppData.hFrame != NULL && IsIconic(AppData.hFrame))
        ShowWindow(AppData.hFrame, SW_SHOWNOACTIVATE);
    BringFrameToFront();
}

/* The activation is put off until the asker has attached itself. */
static void PostponeActivation(int kind, int asker, int line, int column)
{
    if (kind == QN_ASK_INSTACTIVE) {
        char text[QN_MAILSLOT_TEXT_SIZE];
        int bytes = FormatMailslotText(text, sizeof(text), "%s %d %d", QN_KW_TIDINST, AppData.editorNo,
                                       (int)FrameThreadId());
        if (bytes && SendEditorMailslot(asker, text, bytes)) {
            s_activation.askingEditor = asker;
            AppData.tidInstWait = 1;
            return;
        }
        SendActiveOk(0, asker);
        return;
    }
    if (!QueueInfoWinText(asker, "%s %d %d", QN_KW_TID, (int)AppData.projectNo, (int)FrameThreadId())) {
        SendActiveOk(1, asker);
        return;
    }
    AppData.activateProject = asker;
    s_activation.waitLine = line;
    s_activation.waitColumn = column;
    AppData.tidWait = 1;
}

/* Steps 1 to 3 of every activation: 1 when it is to run now, 0 when it
   was answered at once or put off. */
static int PrepareActivation(int kind, int asker, DWORD thread, int line, int column)
{
    if (AppData.loading || AppData.tidWait || AppData.tidInstWait) {
        AnswerActivation(kind, asker);
        return 0;
    }
    if (AttachToThread(thread))
        return 1;
    PostponeActivation(kind, asker, line, column);
    return 0;
}

int OnActiveMsg(const MAILSLOTMSG *m)
{
    int line = m->num[0], column = m->num[1], length = m->num[2], project = m->num[4];
    if (!IsProjectNoInRange(project))
        project = -1;
    if (PrepareActivation(QN_ASK_ACTIVE, project, (DWORD)m->num[3], line, column)) {
        ShowFrameForActivation();
        ActivateAndJump(1, column, length, line, project, m->textCount ? m->text[0] : NULL,
                        m->textCount ? m->textLength[0] : 0);
        ReleaseAttachment();
    }
    return 1;
}

int OnExecMjRetMsg(const MAILSLOTMSG *m)
{
    int bookmark = m->num[0], project = m->num[2];
    if (!IsProjectNoInRange(project))
        project = -1;
    int line = bookmark > 0 && bookmark <= QN_BOOKMARK_MAX ? FindBookmarkLine(bookmark) : 0;
    if (!PrepareActivation(QN_ASK_EXECMJRET, project, (DWORD)m->num[1], line > 0 ? line : 1, 1))
        return 1;
    ShowFrameForActivation();
    if (bookmark != 0)
        JumpToLine(line > 0 ? line : 1, 1, NULL, 0);
    AnswerActivation(QN_ASK_EXECMJRET, project);
    ReleaseAttachment();
    return 1;
}

int OnInstActiveMsg(const MAILSLOTMSG *m)
{
    int editor = m->num[1];
    if (!IsEditorNoInRange(editor))
        return 1;
    if (!PrepareActivation(QN_ASK_INSTACTIVE, editor, (DWORD)m->num[0], 0, 0))
        return 1;
    ShowFrameForActivation();
    AnswerActivation(QN_ASK_INSTACTIVE, editor);
    ReleaseAttachment();
    return 1;
}

int OnActiveOkMsg(const MAILSLOTMSG *m)
{
    (void)m;
    AppData.activeSent = 0;
    ReleaseAttachment();
    return AppData.handedOver ? EndEditorByMessage() : 1;
}

int OnTidMsg(const MAILSLOTMSG *m)
{
    int project = m->num[0];
    if (!IsProjectNoInRange(project))
        return 1;
    if (!AttachToThread((DWORD)m->num[1]))
        ShowMessageBox(kAttachFailed, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
    QueueInfoWinText(project, "%s %d", QN_KW_TIDSETOK, (int)AppData.projectNo);
    return 1;
}

int OnTidInstMsg(const MAILSLOTMSG *m)
{
    static const char kTidSetOk[] = QN_KW_TIDSETOK;
    int editor = m->num[0];
    if (!IsEditorNoInRange(editor))
        return 1;
    if (!AttachToThread((DWORD)m->num[1]))
        ShowMessageBox(kAttachFailed, QN_CAPTION, MB_TOPMOST | MB_ICONERROR);
    SendEditorMailslot(editor, kTidSetOk, sizeof(kTidSetOk));
    return 1;
}

int OnTidSetOkMsg(const MAILSLOTMSG *m)
{
    (void)m;
    if (AppData.tidInstWait) {
        AppData.tidInstWait = 0;
        ShowFrameForActivation();
        AnswerActivation(QN_ASK_INSTACTIVE, s_activation.askingEditor);
    } else if (AppData.tidWait) {
        AppData.tidWait = 0;
        ShowFrameForActivation();
        ActivateAndJump(1, s_activation.waitColumn, 0, s_activation.waitLine, AppData.activateProject, NULL, 0);
    }
    ReleaseAttachment();
    return 1;
}

int SendActiveOk(int queued, int projectNo)
{
    static const char kActiveOk[] = QN_KW_ACTIVEOK;
    if (queued)
        return QueueInfoWinText(projectNo, "%s %d", QN_KW_ACTIVEOK, AppData.editorNo);
    return IsEditorNoInRange(projectNo) && SendEditorMailslot(projectNo, kActiveOk, sizeof(kActiveOk));
}
