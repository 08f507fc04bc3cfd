/* The dispatcher: the one table of the keywords an editor receives, each
   with the kinds of its fields and its handler. A message is split by its
   keyword's kinds before anything acts on it, so a message without its
   fields, or with a field of the wrong form, is dropped whole. Keywords
   whose operations the editor does not carry out are still parsed, so a
   malformed one is dropped the same way. Runs inside the mailslot poll on
   the user-interface thread. */
#include <string.h>
#include "msg_local.h"
#include "qlntetc.h"
#include "shell.h"

typedef int (*MSGHANDLER)(const MAILSLOTMSG *m);

/* Field kinds: see ParseMailslotFields. */
static const struct {
    const char *keyword;
    const char *kinds;
    MSGHANDLER handler;   /* NULL: parsed and left alone */
} kReceived[] = {
    {QN_KW_TEST, "", NULL},
    {QN_KW_ACTIVE, "dxxdd|t", OnActiveMsg},            /* line, column, length, thread, project, text */
    {QN_KW_EXECMJRET, "ddd", OnExecMjRetMsg},          /* bookmark, thread, project */
    {QN_KW_ACTIVEOK, "|d", OnActiveOkMsg},
    {QN_KW_INSTACTIVE, "dd", OnInstActiveMsg},         /* thread, editor */
    {QN_KW_TID, "dd", OnTidMsg},                       /* project, thread */
    {QN_KW_TIDINST, "dd", OnTidInstMsg},               /* editor, thread */
    {QN_KW_TIDSETOK, "|d", OnTidSetOkMsg},             /* project */
    {QN_KW_CLOSED, "d", OnClosedMsg},                  /* mode 0-3 */
    {QN_KW_SAVE, "", OnSaveMsg},
    {QN_KW_MOVEWINDOW, "ddddd", OnMoveWindowMsg},      /* left, top, right, bottom, mode */
    {QN_KW_ADDFILEITEM, "d", OnAddFileItemMsg},        /* project */
    {QN_KW_ADDFIRET, "d", OnAddFiRetMsg},              /* file item id */
    {QN_KW_DELFILEITEM, "", OnDelFileItemMsg},
    {QN_KW_SETMARKJUMP, "d", OnSetMarkJumpMsg},        /* 1 set */
    {QN_KW_CHECKMARKJUMP, "d", NULL},                  /* 1 set; the check belongs to the status file */
    {QN_KW_DELETEMARKJUMP, "d", OnDeleteMarkJumpMsg},  /* bookmark */
    {QN_KW_SAVEMJDATA_OK, "", OnSaveMjDataOkMsg},
    {QN_KW_SETSCHDATA, "ddddwt", NULL},                /* scope, option, filter on, share, filter, text */
    {QN_KW_SETREPDATA, "ddddwa", NULL},                /* confirm, scope, option, filter on, filter, texts */
    {QN_KW_PROJECTSCH, "ddt", NULL},                   /* project, option, text */
    {QN_KW_PROJECTREP, "dda", NULL},                   /* project, option, text 0x01 replacement */
    {QN_KW_PROJSCHEND, "", OnProjSchEndMsg},
    {QN_KW_PROJREPEND, "", OnProjRepEndMsg},
    {QN_KW_WINDOWMENU, "", NULL},
    {QN_KW_KEYCUSTOM, "", OnKeyCustomMsg},
    {QN_KW_CREATEISDATA, "", NULL},
    {QN_KW_REDRAW, "d", OnRedrawMsg},                  /* mode */
    {QN_KW_AUTOSETAREASEL, "", OnAutoSetAreaSelMsg},
    {QN_KW_AUTOSAVE, "d", NULL},                       /* editor */
    {QN_KW_ANSAUTOSAVE, "d", NULL},                    /* 1 saved */
    {QN_KW_COMPILEDATA, "dt", NULL},                   /* option bits, the 0x08-ended strings */
    {QN_KW_TELNETCOMPILEEND, "d", OnTelnetCompileEndMsg},
    {QN_KW_BULKHAIKEIENJOY, "", NULL},
    {QN_KW_BULKHAIKEIEND, "", OnBulkHaikeiEndMsg},
    {QN_KW_BULKCRLF, "ddd", OnBulkCrlfMsg},            /* project, code, newline */
};

int IsEditorNoInRange(int editorNo)
{
    return editorNo >= 1 && editorNo <= QN_EDITOR_NO_MAX;
}

int IsProjectNoInRange(int projectNo)
{
    return projectNo >= 0 && projectNo <= QN_PROJECT_NO_MAX;
}

/* The row of the message's keyword, -1 when the editor does not receive it. */
static int FindReceivedRow(const char *raw, DWORD size)
{
    DWORD end = 0;
    while (end < size && raw[end] != ' ' && raw[end] != 0)
        end++;
    for (int i = 0; i < (int)(sizeof(kReceived) / sizeof(kReceived[0])); i++) {
        if (strlen(kReceived[i].keyword) == end && memcmp(kReceived[i].keyword, raw, end) == 0)
            return i;
    }
    return -1;
}

int ParseReceivedMessage(char *raw, DWORD size, MAILSLOTMSG *out)
{
    memset(out, 0, sizeof(*out));
    if (size == 0 || raw[0] != '@')
        return 0;
    int row = FindReceivedRow(raw, size);
    if (row < 0)
        return -1;
    return ParseMailslotFields(raw, size, kReceived[row].kinds, out) ? 1 : 0;
}

int DispatchMailslotMessage(char *raw, DWORD size)
{
    MAILSLOTMSG m;
    if (ParseReceivedMessage(raw, size, &m) != 1)
        return 1;
    int row = FindReceivedRow(raw, size);
    return kReceived[row].handler != NULL ? kReceived[row].handler(&m) : 1;
}

int EndEditorByMessage(void)
{
    if (AppData.hFrame != NULL && IsWindow(AppData.hFrame))
        DestroyWindow(AppData.hFrame);
    return 0;
}
