/* The fonts of the panes: the edit font with its bold twin and the
   line-number font, made from their built-in values at start-up, and the
   row metrics that both pane kinds lay their lines out by. Writes the font
   records here and the metrics of AppData. Everything is measured on the
   frame's device context; nothing here paints. */
#include <string.h>
#include "view.h"
#include "shell.h"

LOGFONTA EditLogFont;
LOGFONTA LineNumLogFont;
HFONT EditFont;
HFONT EditBoldFont;
HFONT LineNumFont;

#define QN_LINENUM_POINTS      8
#define QN_EDIT_WEIGHT         FW_NORMAL
#define QN_EDIT_BOLD_WEIGHT    FW_HEAVY
#define QN_LINENUM_WEIGHT      FW_BOLD

static const char kLineNumFontMessage[] =
    "行番号ウィンドウのフォントの取得に失敗しました。\nデフォルトフォントを用います。";

/* The built-in LOGFONTA of a pane font: points high at the screen's
   resolution, Shift-JIS, fixed pitch, the face of string 124. */
static void SetDefaultPaneLogFont(LOGFONTA *lf, HDC dc, int points, LONG weight)
{
    memset(lf, 0, sizeof(*lf));
    lf->lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    lf->lfWeight = weight;
    lf->lfCharSet = SHIFTJIS_CHARSET;
    lf->lfQuality = CLEARTYPE_QUALITY;
    lf->lfPitchAndFamily = FIXED_PITCH;
    if (LoadStringA(AppData.hInstance, IDS_EDIT_FONT_FACE, lf->lfFaceName, LF_FACESIZE) <= 0)
        lf->lfFaceName[0] = 0;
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

/* Edit font and bold twin, their metrics on dc; 0 when the font cannot be made. */
static int CreateEditFontPair(HDC dc)
{
    SetDefaultPaneLogFont(&EditLogFont, dc, AppData.defaultPointSize, QN_EDIT_WEIGHT);
    EditFont = CreateFontIndirectA(&EditLogFont);
    if (EditFont == NULL)
        return 0;
    LOGFONTA bold = EditLogFont;
    bold.lfWeight = QN_EDIT_BOLD_WEIGHT;
    EditBoldFont = CreateFontIndirectA(&bold);
    HGDIOBJ old = SelectObject(dc, EditFont);
    GetTextMetricsA(dc, &AppData.tmEdit);
    SelectObject(dc, old);
    if (SettingData.lineSpacing < 1)
        SettingData.lineSpacing = 1;
    AppData.editRowHeight = AppData.tmEdit.tmHeight + SettingData.lineSpacing;
    /* The character-width tables and the IME's composition font follow the
       edit font here once the panes lay out and type text. */
    return 1;
}

/* The line-number font; without it the pane measures with the font the
   device context holds, after telling the user. */
static void CreateLineNumFont(HDC dc)
{
    SetDefaultPaneLogFont(&LineNumLogFont, dc, QN_LINENUM_POINTS, QN_LINENUM_WEIGHT);
    LineNumFont = CreateFontIndirectA(&LineNumLogFont);
    if (LineNumFont == NULL)
        ShowMessageBox(kLineNumFontMessage, QN_CAPTION, MB_TOPMOST);
    HGDIOBJ old = LineNumFont != NULL ? SelectObject(dc, LineNumFont) : NULL;
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    AppData.lineNumFontHeight = tm.tmHeight;
    AppData.digitWidth = MeasureDigitWidth(dc);
    if (old != NULL)
        SelectObject(dc, old);
}

int CreateEditFonts(void)
{
    DeleteEditFonts();
    HDC dc = GetDC(AppData.hFrame);
    if (dc == NULL)
        return 0;
    int made = CreateEditFontPair(dc);
    if (made) {
        CreateLineNumFont(dc);
        ApplyRowHeightRule();
    }
    ReleaseDC(AppData.hFrame, dc);
    return made;
}
