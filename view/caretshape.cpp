/* The Windows caret of the edit panes and the IME around it: creating it
   when a pane takes the focus, its shape (a 2-pixel bar in insert mode or
   over a selection, a block as wide as the character in overwrite mode,
   the edit font's height), showing and hiding it without nesting, placing
   it with the IME's composition window, and the IME's open state and
   composition font. Writes g_caret..., APPDATA.caretShowCount and
   g_imeWasOpen; never the text or the caret's column. */
#include "view.h"
#include "settings.h"
#include "shell.h"
#include "qn_testhooks.h"
#include <imm.h>

#define QN_BAR_CARET_WIDTH 2

int g_caretCreated;
int g_caretWidth;
int g_caretHeight;
static int  g_imeWasOpen;
static HWND s_caretWindow;   /* the pane the caret was created in */
static int  s_shapeWidth;    /* the size it was created with */
static int  s_shapeHeight;

/* The width of the character under the active caret: 2 past the end of
   the text, a TAB to its stop, CR LF one half-width character, a pair its
   pair width, any other byte its table width. */
static int MeasureCaretChar(void)
{
    const PANECARET *caret = &g_paneCaret[ActivePane];
    const LINEDATA_STRC *node = g_curLine;
    int at = caret->column - 1;
    if (node == NULL || at < 0 || at >= node->length)
        return QN_BAR_CARET_WIDTH;
    int bytes;
    return GetCharPixelWidth(node->str, at, node->length, caret->caretX, &bytes);
}

/* A bar in insert mode and while a selection is active (and while a
   selection is dragged, once the mouse drags), else a block. */
static int GetCaretShapeWidth(void)
{
    if (g_insertMode || (DrawColor.select.flags & SELECT_ACTIVE))
        return QN_BAR_CARET_WIDTH;
    return g_caretWidth;
}

void CreateEditCaret(HWND window)
{
    if (g_caretCreated || window == NULL)
        return;
    g_caretWidth = MeasureCaretChar();
    g_caretHeight = AppData.tmEdit.tmHeight;
    int width = GetCaretShapeWidth();
    if (!CreateCaret(window, NULL, width, g_caretHeight))
        return;
    g_caretCreated = 1;
    s_caretWindow = window;
    s_shapeWidth = width;
    s_shapeHeight = g_caretHeight;
    AppData.caretShowCount = 0;
    ShowEditCaret(window);
}

void DestroyEditCaret(HWND window)
{
    (void)window;
    if (!g_caretCreated)
        return;
    HideEditCaret(s_caretWindow);
    DestroyCaret();
    g_caretCreated = 0;
    s_caretWindow = NULL;
}

void ShowEditCaret(HWND window)
{
    (void)window;
    /* The background-only view keeps the caret hidden here once it exists. */
    if (!g_caretCreated || AppData.caretShowCount)
        return;
    if (ShowCaret(s_caretWindow))
        AppData.caretShowCount = 1;
}

void HideEditCaret(HWND window)
{
    (void)window;
    if (!g_caretCreated || !AppData.caretShowCount)
        return;
    HideCaret(s_caretWindow);
    AppData.caretShowCount = 0;
}

/* Recomputes the shape; a caret whose width or height must change is made
   again. 1 when it was. */
static int CheckCaretShape(void)
{
    g_caretWidth = MeasureCaretChar();
    g_caretHeight = AppData.tmEdit.tmHeight;
    if (!g_caretCreated || (GetCaretShapeWidth() == s_shapeWidth && g_caretHeight == s_shapeHeight))
        return 0;
    HWND owner = s_caretWindow;
    DestroyEditCaret(owner);
    CreateEditCaret(owner);
    return 1;
}

void RefreshCaretShape(void)
{
#ifdef QN_TEST_BUILD
    g_testHooks.caretRefreshes++;
#endif
    if (CheckCaretShape())
        UpdateCaretPos();
}

/* The input context of window, released by the caller; NULL without one. */
static HIMC GetPaneImeContext(HWND window)
{
    return window != NULL ? ImmGetContext(window) : NULL;
}

void SetCaretPosAndIme(int x, int y)
{
    y += (SettingData.lineSpacing >> 1) + AppData.editTextOffset;
    if (g_curLine != NULL) {
        CheckCaretShape();
        HWND pane = GetActiveEditPane();
        HIMC imc = GetPaneImeContext(pane);
        if (imc != NULL) {
            COMPOSITIONFORM form = {};
            form.dwStyle = CFS_POINT;
            form.ptCurrentPos.x = x;
            form.ptCurrentPos.y = y;
            ImmSetCompositionWindow(imc, &form);
            ImmReleaseContext(pane, imc);
        }
    }
    SetCaretPos(x, y);
}

void SetCaretPosByStr(const BYTE *text, int length)
{
    int pane = ActivePane;
    PANECARET *caret = &g_paneCaret[pane];
    SetCaretColumnInText(caret->caretX, !g_insertMode, caret, text, length);
    SetCaretPosAndIme(caret->caretX + GetTextLeft(pane) - SettingData.paneView[pane].hScroll, caret->caretY);
}

int GetImeOpenStatus(void)
{
    HIMC imc = GetPaneImeContext(AppData.hFrame);
    if (imc == NULL)
        return 0;
    int open = ImmGetOpenStatus(imc) ? 1 : 0;
    ImmReleaseContext(AppData.hFrame, imc);
    return open;
}

/* Opens or closes the frame's IME. */
static void SetImeOpen(int open)
{
    HIMC imc = GetPaneImeContext(AppData.hFrame);
    if (imc == NULL)
        return;
    ImmSetOpenStatus(imc, open);
    ImmReleaseContext(AppData.hFrame, imc);
}

void SaveAndCloseIme(void)
{
    g_imeWasOpen = GetImeOpenStatus();
    SetImeOpen(FALSE);
}

void RestoreImeOpenStatus(void)
{
    if (g_imeWasOpen)
        SetImeOpen(TRUE);
}

void SetImeCompositionFont(void)
{
    HIMC imc = GetPaneImeContext(AppData.hFrame);
    if (imc == NULL)
        return;
    LOGFONTA font = EditLogFont;
    ImmSetCompositionFontA(imc, &font);
    ImmReleaseContext(AppData.hFrame, imc);
}
