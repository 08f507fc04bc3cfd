/* The frame's status bar: its nine panes, their widths and the padding
   that lets a shorter text cover a longer one, and the setter of each
   pane. Pane 0 carries the messages of the whole program through
   SetStatusText; the others show the caret position (its column counted in
   the file's own code), the code of the character at the caret, the input
   mode, Caps Lock, Num Lock, the IME, the search bar's scope and the rest
   of the undo log. Each pane's setter rewrites the pane only when its text
   changes unless forced. Every text is bounded by its buffer, padding
   included. Without a status bar window (engine tests) the texts are kept
   and observed, nothing is drawn. */
#include <string.h>
#include <stdio.h>
#include "shell.h"
#include <commctrl.h>
#include "timers.h"
#include "view.h"
#include "textstore.h"
#include "qlntchar.h"
#include "qlntetc.h"
#include "qn_testhooks.h"

#define QN_STATUS_PANE_COUNT   9
#define QN_STATUS_PANE_SIZE    1024  /* one pane's text with its padding and NUL */
#define QN_STATUS_SHORT_SIZE   32    /* the texts of panes 1 to 8 */
#define QN_STATUS_PANE_MARGIN  10    /* pixels added to a measured pane, and again to its padding width */
#define QN_STATUS_PANE0_SLACK  50    /* pixels pane 0 leaves beside the scroll-bar width */
#define QN_STATUS_RESOURCE_MAX 129   /* a string-table message, at most 128 bytes */
#define QN_STATUS_UNKNOWN      (-1)  /* a remembered state not shown yet */

static const char kWideBlank[] = "　";
static const char kLinePosFormat[] = "%d 行, %d ﾊﾞｲﾄ";
static const char kStartOk[] = "起動OK";

/* What the panes show and what their setters compare against. */
typedef struct STATUSBARSTATE {
    char message[QN_STATUS_TEXT_SIZE];         /* pane 0's message, "" shows defaultMessage */
    char defaultMessage[QN_STATUS_TEXT_SIZE];
    int  padWidth[QN_STATUS_PANE_COUNT];       /* pixels: the pane's width + 10 */
    char linePos[QN_STATUS_SHORT_SIZE];        /* pane 1's text */
    int  shownLine, shownColumn;               /* shown in pane 1; 0 none yet */
    int  linePosLength;                        /* bytes of pane 1's text when the bar was partitioned */
    int  convertedLine, convertedColumn;       /* the last column counted in UTF-8 or UTF-16 */
    char charCode[QN_STATUS_SHORT_SIZE];       /* pane 2's text */
    int  caps, num, scope;                     /* states shown in panes 4, 5 and 7 */
    int  capsOn, numOn;                        /* the toggle keys as last read */
    LONG keysReadAt;                           /* the message time they were read at */
    int  keysRead;                             /* they were read at all */
    char undoRest[QN_STATUS_SHORT_SIZE];       /* pane 8's text */
} STATUSBARSTATE;

static STATUSBARSTATE s_bar = {"", "", {0}, "", 0, 0, 0, 0, 0, "", QN_STATUS_UNKNOWN, QN_STATUS_UNKNOWN,
                               QN_STATUS_UNKNOWN, 0, 0, 0, 0, ""};

/* The texts panes 3 to 8 are measured by: the widest of what they show. */
static const char *const kPaneMeasure[QN_STATUS_PANE_COUNT] = {NULL, NULL, NULL, "上書", "大文字", "Num", "漢字",
                                                                "ﾌｧｲﾙ内", "***%"};
static const char *const kPaneTips[QN_STATUS_PANE_COUNT] = {
    "状況メッセージ", "ｷｬﾚｯﾄ位置", NULL, "上書/挿入/書禁", "大文字/小文字", "NumLock", "入力ﾓｰﾄﾞ",
    "ｷｰﾎﾞｰﾄﾞ検索ﾓｰﾄﾞ", "ｱﾝﾄﾞｩﾊﾞｯﾌｧ残りｻｲｽﾞ",
};

/* ---- Measuring and padding ---- */

/* Texts are measured on a memory device context of the screen that keeps
   the status bar's font selected: no window's context is had and given
   back for every pane set. */
typedef struct BARMEASURE {
    HDC   dc;
    HFONT font;       /* the bar's font selected into dc */
    HGDIOBJ oldFont;  /* what dc held before it */
    int   blank;      /* pixels of a full-width blank in font */
} BARMEASURE;

static BARMEASURE s_measure;

static int MeasureText(HDC dc, const char *text, int length)
{
    SIZE size = {0, 0};
    if (length > 0)
        GetTextExtentPoint32A(dc, text, length, &size);
    return size.cx;
}

/* The measuring context with the bar's font; NULL without a bar. */
static HDC GetMeasureDC(void)
{
    if (AppData.hwndStatus == NULL)
        return NULL;
    if (s_measure.dc == NULL)
        s_measure.dc = CreateCompatibleDC(NULL);
    HFONT font = (HFONT)SendMessageA(AppData.hwndStatus, WM_GETFONT, 0, 0);
    if (s_measure.dc != NULL && font != s_measure.font) {
        HGDIOBJ old = SelectObject(s_measure.dc, font != NULL ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
        if (s_measure.oldFont == NULL)
            s_measure.oldFont = old;
        s_measure.font = font;
        s_measure.blank = MeasureText(s_measure.dc, kWideBlank, 2);
    }
    return s_measure.dc;
}

void ReleaseStatusBarMeasure(void)
{
    if (s_measure.dc == NULL)
        return;
    SelectObject(s_measure.dc, s_measure.oldFont);
    DeleteDC(s_measure.dc);
    memset(&s_measure, 0, sizeof(s_measure));
}

int MakeStatusBarText(char *out, int size, const char *text, int pane)
{
    if (size <= 0)
        return 0;
    lstrcpynA(out, text, size);
    HDC dc = pane >= 0 && pane < QN_STATUS_PANE_COUNT ? GetMeasureDC() : NULL;
    if (dc == NULL)
        return 1;
    int length = lstrlenA(out);
    int blank = s_measure.blank;
    int target = s_bar.padWidth[pane] + 2 * blank;
    int width = MeasureText(dc, out, length);
    /* Blanks add up in width, so the count is known before they go in; the
       buffer's end stops them all the same. */
    int blanks = blank > 0 && width <= target ? (target - width) / blank + 1 : 0;
    for (; blanks > 0 && length + 2 < size; blanks--, length += 2)
        memcpy(out + length, kWideBlank, 3);
    return 1;
}

/* Sets a pane's text, padded. */
static void SetPaneText(int pane, const char *text)
{
    if (AppData.hwndStatus == NULL)
        return;
    char padded[QN_STATUS_PANE_SIZE];
    MakeStatusBarText(padded, sizeof(padded), text, pane);
    SendMessageA(AppData.hwndStatus, SB_SETTEXTA, (WPARAM)pane, (LPARAM)padded);
}

/* The pane's text as the bar holds it, into out (size bytes); 0 when it
   does not fit or there is no bar. */
static int ReadPaneText(int pane, char *out, int size)
{
    out[0] = 0;
    if (AppData.hwndStatus == NULL)
        return 0;
    LRESULT length = SendMessageA(AppData.hwndStatus, SB_GETTEXTLENGTHA, (WPARAM)pane, 0);
    if (LOWORD(length) >= size)
        return 0;
    SendMessageA(AppData.hwndStatus, SB_GETTEXTA, (WPARAM)pane, (LPARAM)out);
    return 1;
}

void SetStatusBarParts(void)
{
    HDC dc = AppData.ready == 1 ? GetMeasureDC() : NULL;
    if (dc == NULL)
        return;
    int width[QN_STATUS_PANE_COUNT];
    width[1] = MeasureText(dc, s_bar.linePos, lstrlenA(s_bar.linePos));
    width[2] = MeasureText(dc, "WW00", 4);
    if (MemData.charCode == QN_CODE_UTF8)
        width[2] = width[2] * 3 / 2;
    else if (MemData.charCode == QN_CODE_UTF16BE || MemData.charCode == QN_CODE_UTF16LE)
        width[2] *= 2;
    for (int pane = 3; pane < QN_STATUS_PANE_COUNT; pane++)
        width[pane] = MeasureText(dc, kPaneMeasure[pane], lstrlenA(kPaneMeasure[pane]));
    RECT client = {0, 0, 0, 0};
    GetClientRect(AppData.hFrame, &client);
    width[0] = client.right - GetSystemMetrics(SM_CXVSCROLL) - QN_STATUS_PANE0_SLACK;
    for (int pane = 1; pane < QN_STATUS_PANE_COUNT; pane++) {
        width[pane] += QN_STATUS_PANE_MARGIN;
        width[0] -= width[pane];
    }
    int edges[QN_STATUS_PANE_COUNT];
    int right = 0;
    for (int pane = 0; pane < QN_STATUS_PANE_COUNT; pane++) {
        s_bar.padWidth[pane] = width[pane] + QN_STATUS_PANE_MARGIN;
        right += width[pane] > 0 ? width[pane] : 0;
        edges[pane] = right;
    }
    SendMessageA(AppData.hwndStatus, SB_SETPARTS, QN_STATUS_PANE_COUNT, (LPARAM)edges);
}

/* ---- Pane 0: the message ---- */

/* The message shown now: the default text stands for an empty one. */
static void ShowMessagePane(void)
{
    SetPaneText(0, s_bar.message[0] ? s_bar.message : s_bar.defaultMessage);
}

int SetStatusText(const char *text, int timed)
{
    if (text == NULL || strlen(text) >= QN_STATUS_TEXT_SIZE)
        return 0;
    lstrcpynA(s_bar.message, text, sizeof(s_bar.message));
#ifdef QN_TEST_BUILD
    g_testHooks.statusCount++;
    lstrcpynA(g_testHooks.lastStatus, text, sizeof(g_testHooks.lastStatus));
    g_testHooks.lastStatusTimed = timed;
#endif
    ShowMessagePane();
    if (text[0] && timed && AppData.hFrame != NULL)
        SetStatusMsgTimer(AppData.hFrame);
    return 0;
}

void SetStatusDefaultMsg(const char *text)
{
    if (text == NULL || strlen(text) >= QN_STATUS_TEXT_SIZE)
        return;
    lstrcpynA(s_bar.defaultMessage, text, sizeof(s_bar.defaultMessage));
    if (!s_bar.message[0])
        ShowMessagePane();
}

void SetStatusMsgFromResource(UINT id, int beep)
{
    char text[QN_STATUS_RESOURCE_MAX];
    HINSTANCE module = AppData.hInstance ? AppData.hInstance : GetModuleHandleA(NULL);
    if (LoadStringA(module, id, text, sizeof(text)) <= 0)
        return;
    SetStatusText(text, 1);
    if (beep == 1)
        BeepRefusal();
}

/* ---- Pane 1: line and column ---- */

/* The code that columns and characters are shown in: the one chosen for
   reading when set, else the file's. */
static int GetShownCharCode(void)
{
    return MemData.openCharCode != QN_CODE_DETECT ? MemData.openCharCode : MemData.charCode;
}

static int IsUtf16Code(int code)
{
    return code == QN_CODE_UTF16BE || code == QN_CODE_UTF16LE;
}

/* Sized for the worst case, a full line of half-width kana in UTF-8. */
static BYTE s_convertArea[QN_SJIS_TO_UTF8_MAX(QN_MAX_LINE_LENGTH)];
static_assert(sizeof(s_convertArea) >= QN_SJIS_TO_UTF16_MAX(QN_MAX_LINE_LENGTH),
              "the conversion area holds the longest line in UTF-16 too");

/* 1 + the bytes the caret line's text before column has in code; the
   column itself when that text cannot be converted. */
static int CountColumnInCode(const LINEDATA_STRC *node, int column, int code)
{
    int before = column - 1 < node->length ? column - 1 : node->length;
    if (before <= 0)
        return column;
    int n = code == QN_CODE_UTF8 ? SJistoUTF8(s_convertArea, sizeof(s_convertArea), node->str, before, NULL)
                                 : SJistoUTF16BE(s_convertArea, sizeof(s_convertArea), node->str, before, NULL);
    return n < 0 ? column : 1 + n;
}

/* The caret's line and column as pane 1 shows them: in UTF-8 and UTF-16
   files the column is counted in the file's code, and while the caret
   line is not loaded the position last counted stands. */
static void GetShownPos(const PANECARET *caret, int *line, int *column)
{
    int code = GetShownCharCode();
    *line = caret->line;
    *column = caret->column;
    if (code != QN_CODE_UTF8 && !IsUtf16Code(code))
        return;
    if (g_curLine != NULL && (int)g_curLine->lineNo == caret->line) {
        s_bar.convertedLine = caret->line;
        s_bar.convertedColumn = CountColumnInCode(g_curLine, caret->column, code);
    }
    if (s_bar.convertedLine > 0) {
        *line = s_bar.convertedLine;
        *column = s_bar.convertedColumn;
    }
}

void SetStatusLinePos(int force)
{
    int line, column;
    GetShownPos(&g_paneCaret[ActivePane], &line, &column);
    if (!force && line == s_bar.shownLine && column == s_bar.shownColumn)
        return;
    s_bar.shownLine = line;
    s_bar.shownColumn = column;
    int n = _snprintf(s_bar.linePos, sizeof(s_bar.linePos), kLinePosFormat, line, column);
    if (n < 0 || n >= (int)sizeof(s_bar.linePos))
        s_bar.linePos[0] = 0;
    int length = lstrlenA(s_bar.linePos);
    if (force || length != s_bar.linePosLength) {
        s_bar.linePosLength = length;
        SetStatusBarParts();
    }
    SetPaneText(1, s_bar.linePos);
}

/* ---- Pane 2: the character at the caret ---- */

static void AppendHex(char *out, int size, const BYTE *bytes, int n)
{
    static const char kDigits[] = "0123456789ABCDEF";
    int length = lstrlenA(out);
    for (int i = 0; i < n && length + 2 < size; i++) {
        out[length++] = kDigits[bytes[i] >> 4];
        out[length++] = kDigits[bytes[i] & 15];
    }
    out[length] = 0;
}

/* The document's newline in the shown code: CR LF, CR or LF, in bytes or,
   for UTF-16, in big-endian units. */
static void MakeNewlineCodeText(char *out, int size, int code)
{
    SAVEOPTION keep = {0, code, QN_CRLF_KEEP, 0};
    BYTE newline[QN_CRLF_BYTES];
    MakeSaveNewline(&keep, newline);
    int utf16 = IsUtf16Code(code);
    int unit = utf16 ? 2 : 1;
    for (int i = 0; i + unit <= QN_CRLF_BYTES && (newline[i] || (utf16 && newline[i + 1])); i += unit) {
        BYTE shown[2] = {newline[i], utf16 ? newline[i + 1] : (BYTE)0};
        if (code == QN_CODE_UTF16LE) {
            shown[0] = newline[i + 1];
            shown[1] = newline[i];
        }
        AppendHex(out, size, shown, unit);
    }
}

/* One character (one or two bytes) in the shown code: Shift-JIS as its
   own bytes, every other code converted. */
static void MakeCharCodeText(char *out, int size, const BYTE *text, int n, int code)
{
    BYTE converted[16];
    int length = n;
    const BYTE *shown = text;
    if (code == QN_CODE_EUC) {
        length = ShiftJis2EUC(text, n, converted, sizeof(converted), NULL);
        shown = converted;
    } else if (code == QN_CODE_UTF8) {
        length = SJistoUTF8(converted, sizeof(converted), text, n, NULL);
        shown = converted;
    } else if (IsUtf16Code(code)) {
        length = SJistoUTF16BE(converted, sizeof(converted), text, n, NULL);
        shown = converted;
    }
    AppendHex(out, size, shown, length < 0 ? 0 : length);
}

void SetStatusCharCode(int force)
{
    const PANECARET *caret = &g_paneCaret[ActivePane];
    const LINEDATA_STRC *node = g_curLine;
    if (AppData.ready != 1 || node == NULL || (int)node->lineNo != caret->line)
        return;
    char text[QN_STATUS_SHORT_SIZE] = "";
    int at = caret->column - 1;
    int code = GetShownCharCode();
    if (at >= 0 && at < node->length) {
        const BYTE *p = node->str + at;
        int rest = node->length - at;
        if (p[0] == '\r' && rest >= 2 && p[1] == '\n')
            MakeNewlineCodeText(text, sizeof(text), code);
        else
            MakeCharCodeText(text, sizeof(text), p, rest >= 2 && CheckSiftJisCode(node->str, at) == 2 ? 2 : 1, code);
    }
    if (!force && strcmp(text, s_bar.charCode) == 0)
        return;
    lstrcpynA(s_bar.charCode, text, sizeof(s_bar.charCode));
    SetPaneText(2, text);
}

void SetStatusCodeTip(void)
{
    const char *tip = "文字ｺｰﾄﾞ(ｼﾌﾄJIS)";
    switch (GetShownCharCode()) {
    case QN_CODE_EUC: tip = "文字ｺｰﾄﾞ(EUC)"; break;
    case QN_CODE_UTF8: tip = "文字ｺｰﾄﾞ(UTF8)"; break;
    case QN_CODE_UTF16BE: tip = "文字ｺｰﾄﾞ(UTF16BE)"; break;
    case QN_CODE_UTF16LE: tip = "文字ｺｰﾄﾞ(UTF16LE)"; break;
    }
    if (AppData.hwndStatus != NULL)
        SendMessageA(AppData.hwndStatus, SB_SETTIPTEXTA, 2, (LPARAM)tip);
}

/* ---- Panes 3 to 7: modes and key states ---- */

void SetStatusInsertMode(void)
{
    SetPaneText(3, AppData.readOnly ? "書禁" : g_insertMode ? "挿入" : "上書");
}

/* A pane that shows one of two texts by a state; set when forced or when
   the state changed since it was last shown. */
static void SetStatePane(int pane, int state, int *shown, const char *on, const char *off, int force)
{
    if (!force && state == *shown)
        return;
    *shown = state;
    SetPaneText(pane, state ? on : off);
}

/* A thread's key states change only as it reads messages: they are read
   again once a message was read since the last look, or when forced. */
static void ReadToggleKeys(int force)
{
    LONG time = GetMessageTime();
    if (!force && s_bar.keysRead && time == s_bar.keysReadAt)
        return;
    s_bar.keysRead = 1;
    s_bar.keysReadAt = time;
    s_bar.capsOn = GetKeyState(VK_CAPITAL) & 1;
    s_bar.numOn = GetKeyState(VK_NUMLOCK) & 1;
}

static void SetStatusCapsLock(int force)
{
    ReadToggleKeys(force);
    SetStatePane(4, s_bar.capsOn, &s_bar.caps, "大文字", "小文字", force);
}

void SetStatusNumLock(int force)
{
    ReadToggleKeys(force);
    SetStatePane(5, s_bar.numOn, &s_bar.num, "Num", "", force);
}

void SetStatusImeMode(int force)
{
    SetStatePane(6, GetImeOpenStatus(), &AppData.imeOpen, "全角", "半角", force);
}

void SetStatusSchScope(int force)
{
    SetStatePane(7, SearchStr.schMode != 0, &s_bar.scope, "範囲内", "ﾌｧｲﾙ内", force);
}

/* ---- Pane 8: the rest of the undo log ---- */

/* The rest is rounded to whole percent: used is in tenths, 5 of them round up. */
static void MakeUndoRestText(char *out, size_t size)
{
    if (AppData.undoFull) {
        lstrcpynA(out, "***%", (int)size);
        return;
    }
    int used = 1000;
    if (SettingData.undoBufferSize != 0)
        used = (int)((float)MemData.undoCommitSize * 1000.0f / (float)SettingData.undoBufferSize);
    int rounded = used + 5 < 1000 ? used + 5 : 1000;
    int n = _snprintf(out, size, "%d%%", 100 - rounded / 10);
    if (n < 0 || (size_t)n >= size)
        out[0] = 0;
}

/* The bar holds the text already when its padded text begins with it. */
static int IsPaneShowing(int pane, const char *text)
{
    char shown[QN_STATUS_PANE_SIZE];
    return ReadPaneText(pane, shown, sizeof(shown)) && strncmp(shown, text, strlen(text)) == 0;
}

void SetStatusUndoRest(int reset)
{
    char text[QN_STATUS_SHORT_SIZE];
    MakeUndoRestText(text, sizeof(text));
#ifdef QN_TEST_BUILD
    lstrcpynA(g_testHooks.undoRest, text, sizeof(g_testHooks.undoRest));
#endif
    int shown = reset ? 0 : AppData.hwndStatus != NULL ? IsPaneShowing(8, text) : strcmp(text, s_bar.undoRest) == 0;
    lstrcpynA(s_bar.undoRest, text, sizeof(s_bar.undoRest));
    if (!shown)
        SetPaneText(8, text);
}

/* ---- The whole bar ---- */

void RefreshStatusBar(const char *text, int timed)
{
    SetStatusText(text, timed);
    SetStatusLinePos(0);
    SetStatusCharCode(0);
    SetStatusInsertMode();
    SetStatusCapsLock(0);
    SetStatusNumLock(0);
    SetStatusImeMode(0);
    SetStatusSchScope(0);
    SetStatusUndoRest(0);
}

void InitStatusBar(void)
{
    s_bar.linePosLength = 0;
    g_insertMode = 1;
    s_bar.charCode[0] = 0;
    SetStatusText(kStartOk, 1);
    SetStatusLinePos(1);
    SetStatusCharCode(1);
    SetStatusInsertMode();
    SetStatusCapsLock(1);
    SetStatusNumLock(1);
    SetStatusImeMode(1);
    SetStatusSchScope(1);
    SetStatusUndoRest(1);
    for (int pane = 0; pane < QN_STATUS_PANE_COUNT; pane++) {
        if (kPaneTips[pane] != NULL && AppData.hwndStatus != NULL)
            SendMessageA(AppData.hwndStatus, SB_SETTIPTEXTA, (WPARAM)pane, (LPARAM)kPaneTips[pane]);
    }
    SetStatusCodeTip();
}
