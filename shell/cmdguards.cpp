/* The guards the command handlers share, applied in their fixed order, the
   busy box of the commands that must not run beside a search, a compile or
   an activation, the keyboard macro's state as the guards read it, the
   write-protect switch and the wait cursor. Refusals are status texts with
   the beep, through the shell's funnels. */
#include <stdio.h>
#include "shell.h"
#include "search.h"
#include "select.h"
#include "textstore.h"
#include "view.h"

static const char kMacroRefused[] = "マクロ記録／再生中は実行できません。";
static const char kMacroRecordRefused[] = "マクロ記録中には実行できません。";
static const char kCaretOffScreen[] = "キャレットが画面内に無いため%sできませんでした。";
static const char kMacroNoProtect[] = "キーボードマクロ記録・再生中は書き込み禁止にできません。";
static const char kSaveBeforeProtect[] =
    "書き込み禁止モードに移行するには編集中のファイルを保存する必要があります。\n保存しますか？";
static const char kNothingChanged[] = "ﾃﾞｰﾀに変更はありません。";

/* The pieces of the busy box: what is busy, then why nothing happens. */
static const char kBusySearch[] = "『検索or置換中』";
static const char kBusyCompile[] = "『ｺﾝﾊﾟｲﾙ中』";
static const char kBusyActivate[] = "『ｱｸﾃｨﾍﾞｰﾄ中』";
static const char kBusyTail[] = "のためこの操作はできません。";
#define QN_BUSY_TEXT_SIZE 128

/* The process's own copy of the macro's head: no editor records or plays
   until the shared macro is copied in. */
static KBDMACRODATA s_kbdMacroCopy;
KBDMACRODATA *g_kbdMacro = &s_kbdMacroCopy;

int IsMacroPlayedHere(void)
{
    return AppData.editorNo != 0 && g_kbdMacro->playInstance == AppData.editorNo;
}

int IsMacroRecordedHere(void)
{
    return AppData.editorNo != 0 && g_kbdMacro->recInstance == AppData.editorNo;
}

int IsMacroRecorded(void)
{
    return g_kbdMacro->recInstance != 0;
}

static int Refuse(const char *text)
{
    SetStatusText(text, 1);
    BeepRefusal();
    return 0;
}

/* V: a caret on the partly shown last row scrolls the pane a line first; a
   caret off the screen refuses with the command's words and is brought
   back into view. */
static int PassCaretGuard(const char *caretText)
{
    int partial = 0;
    HWND pane = GetActiveEditPane();
    if (CheckCaretInScreen(&partial)) {
        if (partial)
            OnPaneVScroll(pane, SB_LINEDOWN);
        return 1;
    }
    char text[QN_STATUS_TEXT_SIZE];
    int n = _snprintf(text, sizeof(text), kCaretOffScreen, caretText ? caretText : "");
    if (n < 0 || n >= (int)sizeof(text))
        text[sizeof(text) - 1] = 0;
    Refuse(text);
    const PANECARET *caret = &g_paneCaret[ActivePane];
    MoveCaretToPos(pane, caret->column, caret->line, 0);
    return 0;
}

int PassCommandGuards(DWORD guards, const char *caretText)
{
    if (guards & CMDGUARD_X)
        ExitHaikeiEnjoy();
    if ((guards & CMDGUARD_P) && IsMacroPlayedHere())
        return 0;
    if ((guards & CMDGUARD_R) && IsMacroRecordedHere())
        return Refuse(kMacroRefused);
    if ((guards & CMDGUARD_R_ANY) && IsMacroRecorded())
        return Refuse(kMacroRecordRefused);
    if (guards & CMDGUARD_C)
        SetStatusText("", 0);
    if (guards & (CMDGUARD_W | CMDGUARD_W_KEEP))
        ResetSchContinue((guards & CMDGUARD_W) != 0);
    if ((guards & CMDGUARD_O) && AppData.readOnly)
        return 0;
    if ((guards & CMDGUARD_S) && (DrawColor.select.flags & SELECT_ACTIVE)) {
        MoveCaretToSelectTop();
        return 0;
    }
    return !(guards & CMDGUARD_V) || PassCaretGuard(caretText);
}

static void AppendBusyPiece(char *text, int size, int busy, const char *piece)
{
    if (busy)
        lstrcpynA(text + lstrlenA(text), piece, size - lstrlenA(text));
}

int ShowBusyRefuseMsg(void)
{
    if (!AppData.schRepMode && !AppData.compileJob && !AppData.activeSent)
        return 1;
    char text[QN_BUSY_TEXT_SIZE] = "";
    AppendBusyPiece(text, sizeof(text), AppData.schRepMode, kBusySearch);
    AppendBusyPiece(text, sizeof(text), AppData.compileJob, kBusyCompile);
    AppendBusyPiece(text, sizeof(text), AppData.activeSent, kBusyActivate);
    AppendBusyPiece(text, sizeof(text), 1, kBusyTail);
    ShowMessageBox(text, QN_CAPTION, MB_ICONEXCLAMATION);
    return 0;
}

/* Write protection goes on only over a saved document: a modified one is
   saved first when the user wants. */
static int MayProtect(void)
{
    if (!AppData.modified) {
        SetStatusText(kNothingChanged, 1);
        return 1;
    }
    if (ShowMessageBox(kSaveBeforeProtect, QN_CAPTION, MB_TOPMOST | MB_ICONQUESTION | MB_YESNO) != IDYES)
        return 0;
    return SaveEditFile(0, 0, NULL) == 1;
}

void SwitchWriteProtect(void)
{
    ExitHaikeiEnjoy();
    if (IsMacroPlayedHere())
        return;
    if (IsMacroRecordedHere()) {
        ShowMessageBox(kMacroNoProtect, QN_CAPTION, MB_ICONWARNING);
        return;
    }
    int protect = !AppData.writeProtect;
    /* a document that is read-only by itself stays so */
    if (protect && AppData.readOnly)
        return;
    if (protect && !MayProtect())
        return;
    AppData.readOnly = AppData.writeProtect = protect;
    RefreshToolBarButtons(8);
}

HCURSOR BeginWaitCursor(void)
{
    return SetCursor(LoadCursorA(NULL, IDC_WAIT));
}

void EndWaitCursor(HCURSOR previous)
{
    SetCursor(previous);
}
