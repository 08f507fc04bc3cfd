/* The fonts of the panes: the edit font with its bold twin and the
   line-number font, each with its LOGFONTA and font-dialog record, made
   from their built-in values at start-up and changed by the font boxes,
   the stored per-extension fonts and the display settings dialog (on
   working copies that only its OK makes live); the font each pane kind's
   device context held before; and the row metrics both pane kinds lay
   their lines out by. Writes the font records here and the metrics of
   AppData. Everything is measured on the frame's device context; nothing
   here paints. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "view.h"
#include "settings.h"
#include "shell.h"
#include "qn_testhooks.h"

CHOOSEFONTA EditChooseFont;
LOGFONTA EditLogFont;
CHOOSEFONTA LineNumChooseFont;
LOGFONTA LineNumLogFont;
CHOOSEFONTA DlgEditChooseFont;
LOGFONTA DlgEditLogFont;
CHOOSEFONTA DlgLineNumChooseFont;
LOGFONTA DlgLineNumLogFont;
HFONT EditFont;
HFONT EditBoldFont;
HFONT LineNumFont;

/* The font each pane kind's device context held before SelectPaneFont:
   0 the edit panes, 1 the line-number panes. */
static HGDIOBJ s_displacedFont[2];

#define QN_LINENUM_POINTS      8
#define QN_EDIT_WEIGHT         FW_NORMAL
#define QN_EDIT_BOLD_WEIGHT    FW_HEAVY   /* the bold twin as start-up makes it */
#define QN_LINENUM_WEIGHT      FW_BOLD
#define QN_CHOOSEFONT_FLAGS    (CF_SCREENFONTS | CF_SCRIPTSONLY | CF_LIMITSIZE | CF_SELECTSCRIPT | CF_NOVERTFONTS)
#define QN_FONT_SIZE_MIN       8
#define QN_FONT_SIZE_MAX       30
#define QN_FONT_SIZE_TEXT      16
static_assert(QN_CHOOSEFONT_FLAGS == 0x1402401, "the font dialog's flags");

static const char kLineNumFontMessage[] =
    "行番号ウィンドウのフォントの取得に失敗しました。\nデフォルトフォントを用います。";

/* The vertical resolution of the screen, through the frame's device context. */
static int GetScreenDpi(void)
{
    HDC dc = GetDC(AppData.hFrame);
    int dpi = dc != NULL ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc != NULL)
        ReleaseDC(AppData.hFrame, dc);
    return dpi > 0 ? dpi : 96;
}

int GetFontHeightOfPoints(int points)
{
    return -MulDiv(points, GetScreenDpi(), 72);
}

/* The built-in LOGFONTA of a pane font: points high, Shift-JIS, ClearType,
   fixed pitch, the face of string 124. */
static void SetDefaultPaneLogFont(LOGFONTA *lf, int points, LONG weight)
{
    memset(lf, 0, sizeof(*lf));
    lf->lfHeight = GetFontHeightOfPoints(points);
    lf->lfWeight = weight;
    lf->lfCharSet = SHIFTJIS_CHARSET;
    lf->lfQuality = CLEARTYPE_QUALITY;
    lf->lfPitchAndFamily = FIXED_PITCH;
    if (LoadStringA(AppData.hInstance, IDS_EDIT_FONT_FACE, lf->lfFaceName, LF_FACESIZE) <= 0)
        lf->lfFaceName[0] = 0;
}

/* The font dialog's record of a pane font. */
static void SetDefaultChooseFont(CHOOSEFONTA *cf, LOGFONTA *lf)
{
    memset(cf, 0, sizeof(*cf));
    cf->lStructSize = sizeof(*cf);
    cf->hwndOwner = AppData.hFrame;
    cf->lpLogFont = lf;
    cf->iPointSize = AppData.defaultPointSize;
    cf->Flags = QN_CHOOSEFONT_FLAGS;
    cf->nSizeMin = QN_FONT_SIZE_MIN;
    cf->nSizeMax = QN_FONT_SIZE_MAX;
}

static void DeleteFontHandle(HFONT *font)
{
    if (*font != NULL)
        DeleteObject(*font);
    *font = NULL;
}

void DeleteEditFonts(void)
{
    DeleteFontHandle(&EditFont);
    DeleteFontHandle(&EditBoldFont);
    DeleteFontHandle(&LineNumFont);
}

/* The bold twin of the edit font after a change: 700 over a lighter edit
   font, 900 over a bold one. */
static void RecreateEditBoldFont(LONG weight)
{
    DeleteFontHandle(&EditBoldFont);
    LOGFONTA bold = EditLogFont;
    bold.lfWeight = weight;
    EditBoldFont = CreateFontIndirectA(&bold);
}

static LONG GetBoldTwinWeight(void)
{
    return EditLogFont.lfWeight < FW_BOLD ? FW_BOLD : FW_HEAVY;
}

/* The sum of the ten digits' widths, each measured alone, divided by 10. */
static int MeasureDigitWidth(HDC dc)
{
    int sum = 0;
    for (char digit = '0'; digit <= '9'; digit++) {
        SIZE size;
        if (GetTextExtentPoint32A(dc, &digit, 1, &size))
            sum += size.cx;
    }
    return sum / 10;
}

/* The row of both pane kinds is the taller one; the smaller font's text is
   centred in it. */
static void ApplyRowHeightRule(void)
{
    int edit = AppData.editRowHeight;
    int lineNum = AppData.lineNumFontHeight;
    AppData.pLineHeight = edit > lineNum ? &AppData.editRowHeight : &AppData.lineNumFontHeight;
    AppData.editTextOffset = edit < lineNum ? (lineNum - edit) / 2 : 0;
    AppData.lineNumTextOffset = lineNum < edit ? (edit - lineNum) / 2 : 0;
}

/* tmEdit and the width tables of the edit font on dc (nothing is selected
   when the font is missing). */
static void MeasureEditFont(HDC dc)
{
    HGDIOBJ old = EditFont != NULL ? SelectObject(dc, EditFont) : NULL;
    GetTextMetricsA(dc, &AppData.tmEdit);
    MeasureCharWidths(dc);
    if (old != NULL)
        SelectObject(dc, old);
}

/* The line-number font's height and digit width on dc; without the font,
   those of the font the device context holds. */
static void MeasureLineNumFont(HDC dc)
{
    HGDIOBJ old = LineNumFont != NULL ? SelectObject(dc, LineNumFont) : NULL;
    TEXTMETRICA tm;
    if (!GetTextMetricsA(dc, &tm))
        tm.tmHeight = 0;
    AppData.lineNumFontHeight = tm.tmHeight;
    AppData.digitWidth = MeasureDigitWidth(dc);
    if (old != NULL)
        SelectObject(dc, old);
}

/* Runs measure on the frame's device context. */
static void MeasureOnFrameDC(void (*measure)(HDC))
{
    HDC dc = GetDC(AppData.hFrame);
    if (dc == NULL)
        return;
    measure(dc);
    ReleaseDC(AppData.hFrame, dc);
}

static HFONT CreateLineNumFont(void)
{
#ifdef QN_TEST_BUILD
    if (g_testHooks.failLineNumFont)
        return NULL;
#endif
    return CreateFontIndirectA(&LineNumLogFont);
}

int CreateEditFonts(void)
{
    DeleteEditFonts();
    SetDefaultChooseFont(&EditChooseFont, &EditLogFont);
    SetDefaultPaneLogFont(&EditLogFont, AppData.defaultPointSize, QN_EDIT_WEIGHT);
    EditFont = CreateFontIndirectA(&EditLogFont);
    RecreateEditBoldFont(QN_EDIT_BOLD_WEIGHT);
    if (SettingData.lineSpacing < 1)
        SettingData.lineSpacing = 1;
    MeasureOnFrameDC(MeasureEditFont);
    SetImeCompositionFont();
    SetDefaultChooseFont(&LineNumChooseFont, &LineNumLogFont);
    SetDefaultPaneLogFont(&LineNumLogFont, QN_LINENUM_POINTS, QN_LINENUM_WEIGHT);
    LineNumFont = CreateLineNumFont();
    if (LineNumFont == NULL)
        ShowMessageBox(kLineNumFontMessage, QN_CAPTION, MB_TOPMOST);
    MeasureOnFrameDC(MeasureLineNumFont);
    ApplyRowHeightRule();
    SetDefaultPrintFace();
    return EditFont != NULL;
}

/* After a metric changed: the rows of a page and the digits' width
   changed, so every line-number width and scroll bar follows. */
static void ApplyMetricsToPanes(void)
{
    if (!AppData.ready)
        return;
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        HWND lineNum = GetLineNumWindow(pane);
        if (lineNum != NULL)
            SetLineNumWidth(lineNum);
        HWND edit = GetEditPaneWindow(pane);
        if (edit != NULL)
            SetPaneScrollInfo(edit, 0, 0, 0, 0);
    }
}

/* The caret follows its line, column and the font's height. */
static void MoveCaretAfterMetrics(void)
{
    if (!AppData.ready)
        return;
    const PANECARET *caret = &g_paneCaret[ActivePane];
    MoveCaretToPos(GetActiveEditPane(), caret->column, caret->line, 0);
}

/* Every pane and line-number pane repainted now. */
static void RepaintPanesNow(void)
{
    InvalidateEditPanes();
    UpdateEditAndLineNum();
}

void SetEditFontMetrics(int fromLogFont, const char *face, int points, int redraw)
{
    (void)fromLogFont;
    (void)face;
    (void)points;
    MeasureOnFrameDC(MeasureEditFont);
    ApplyRowHeightRule();
    ApplyMetricsToPanes();
    /* The rebar's face box selects the face and its size box the points
       here once the rebar has them. */
    if (!redraw)
        return;
    RepaintPanesNow();
    SetImeCompositionFont();
    MoveCaretAfterMetrics();
}

void SetLineNumFontMetrics(int redraw)
{
    MeasureOnFrameDC(MeasureLineNumFont);
    ApplyRowHeightRule();
    ApplyMetricsToPanes();
    if (!redraw)
        return;
    RepaintPanesNow();
    MoveCaretAfterMetrics();
}

void ChangeEditFont(const char *face, int points, int redraw)
{
    if (EditFont == NULL || (face == NULL && points <= 0))
        return;
    DeleteFontHandle(&EditFont);
    if (face != NULL)
        lstrcpynA(EditLogFont.lfFaceName, face, LF_FACESIZE);
    if (points > 0)
        EditLogFont.lfHeight = GetFontHeightOfPoints(points);
    EditFont = CreateFontIndirectA(&EditLogFont);
    RecreateEditBoldFont(GetBoldTwinWeight());
    SetEditFontMetrics(0, face, points, redraw);
}

void SetEditLogFont(const LOGFONTA *lf)
{
    if (lf == NULL)
        return;
    EditLogFont = *lf;
    EditLogFont.lfFaceName[LF_FACESIZE - 1] = 0;
    DeleteFontHandle(&EditFont);
    EditFont = CreateFontIndirectA(&EditLogFont);
    RecreateEditBoldFont(GetBoldTwinWeight());
    SetEditFontMetrics(1, NULL, 0, 1);
}

void SetLineNumLogFont(const LOGFONTA *lf)
{
    if (lf == NULL)
        return;
    LineNumLogFont = *lf;
    LineNumLogFont.lfFaceName[LF_FACESIZE - 1] = 0;
    DeleteFontHandle(&LineNumFont);
    LineNumFont = CreateLineNumFont();
    SetLineNumFontMetrics(1);
}

void GetEditLogFont(LOGFONTA *out)
{
    *out = EditLogFont;
}

void GetLineNumLogFont(LOGFONTA *out)
{
    *out = LineNumLogFont;
}

const char *GetEditFontFace(void)
{
    return EditLogFont.lfFaceName;
}

const char *GetEditFontSizeStr(void)
{
    static char size[QN_FONT_SIZE_TEXT];
    int points = MulDiv(abs((int)EditLogFont.lfHeight), 72, GetScreenDpi());
    int n = _snprintf(size, sizeof(size), "%d", points);
    if (n < 0 || n >= (int)sizeof(size))
        size[0] = 0;
    return size;
}

/* A live font pair and the working copy the display settings dialog
   edits; the dialog's Cancel leaves the live pair untouched. */
typedef struct FONTPAIR {
    CHOOSEFONTA *live;
    LOGFONTA *liveLog;
    CHOOSEFONTA *work;
    LOGFONTA *workLog;
} FONTPAIR;
static const FONTPAIR kEditPair = {&EditChooseFont, &EditLogFont, &DlgEditChooseFont, &DlgEditLogFont};
static const FONTPAIR kLineNumPair = {&LineNumChooseFont, &LineNumLogFont, &DlgLineNumChooseFont,
                                      &DlgLineNumLogFont};

static HFONT CopyFontPairToDlg(const FONTPAIR *pair)
{
    *pair->work = *pair->live;
    *pair->workLog = *pair->liveLog;
    pair->work->hwndOwner = AppData.hFrame;
    pair->work->lpLogFont = pair->workLog;
    return CreateFontIndirectA(pair->workLog);
}

static int ChooseFontPair(const FONTPAIR *pair, HFONT *sample)
{
    pair->work->Flags |= CF_INITTOLOGFONTSTRUCT;
    if (!ChooseFontA(pair->work))
        return 0;
    DeleteFontHandle(sample);
    *sample = CreateFontIndirectA(pair->workLog);
    return 1;
}

/* The working copy becomes live with its sample as the live font. */
static void CommitFontPair(const FONTPAIR *pair, HFONT *font, HFONT sample)
{
    *pair->live = *pair->work;
    *pair->liveLog = *pair->workLog;
    pair->live->lpLogFont = pair->liveLog;
    if (*font != sample)
        DeleteFontHandle(font);
    *font = sample;
}

HFONT CopyEditFontToDlg(void)
{
    return CopyFontPairToDlg(&kEditPair);
}

HFONT CopyLineNumFontToDlg(void)
{
    return CopyFontPairToDlg(&kLineNumPair);
}

int ChooseEditFont(HFONT *sample)
{
    return ChooseFontPair(&kEditPair, sample);
}

int ChooseLineNumFont(HFONT *sample)
{
    return ChooseFontPair(&kLineNumPair, sample);
}

void CommitDlgFonts(const HFONT samples[2])
{
    CommitFontPair(&kEditPair, &EditFont, samples[0]);
    CommitFontPair(&kLineNumPair, &LineNumFont, samples[1]);
    RecreateEditBoldFont(GetBoldTwinWeight());
    SetEditFontMetrics(1, NULL, 0, 0);
    SetLineNumFontMetrics(0);
}

/* 1 for a line-number pane, 0 for an edit pane. */
static int GetPaneKind(HWND window)
{
    return window != NULL && (window == AppData.hwndLineNum1 || window == AppData.hwndLineNum2);
}

void SelectPaneFont(HWND window, HDC dc)
{
    int kind = GetPaneKind(window);
    HFONT font = kind ? LineNumFont : EditFont;
    if (font != NULL)
        s_displacedFont[kind] = SelectObject(dc, font);
}

void RestorePaneFont(HWND window, HDC dc)
{
    int kind = GetPaneKind(window);
    if (s_displacedFont[kind] == NULL)
        return;
    SelectObject(dc, s_displacedFont[kind]);
    s_displacedFont[kind] = NULL;
}
