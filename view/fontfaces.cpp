/* The fonts besides the panes' and the face lists: the small fonts of the
   dialogs, the completion list, the search dialogs and the rebar, each
   made on its first request and then reused; the lists of edit and print
   faces for the font boxes; and the print font with the printer or
   preview device contexts it is selected into. Writes PrintLogFont, the
   font part of PRINTLAYOUT and the print face in force; never paints. */
#include <limits.h>
#include <string.h>
#include "view.h"
#include "settings.h"
#include "shell.h"

LOGFONTA PrintLogFont;
PRINTLAYOUT PrintLayout;

/* One font of the small-font table. */
typedef struct SMALLFONT {
    int  points;          /* 0: the points the caller asks for */
    LONG weight;
    BYTE underline;
    BYTE pitchAndFamily;
    BYTE outPrecision;
    BYTE quality;
    UINT faceString;      /* string table entry of the face, 0: none (the font mapper chooses) */
    int  fromWindow;      /* the height is taken on the DC of the window passed, else the frame's */
} SMALLFONT;

/* In the order of QN_SMALLFONT_...; the first four are the dialog fonts. */
static const SMALLFONT kSmallFonts[QN_SMALLFONT_COUNT] = {
    {0, FW_BOLD, 0, VARIABLE_PITCH, 0, 0, IDS_DLG_FONT_FACE, 1},
    {0, FW_NORMAL, 0, VARIABLE_PITCH, 0, 0, IDS_DLG_FONT_FACE, 1},
    {0, FW_NORMAL, 1, FIXED_PITCH, 0, 0, IDS_EDIT_FONT_FACE, 1},
    {0, FW_NORMAL, 0, VARIABLE_PITCH, 0, 0, IDS_DLG_FONT_FACE, 1},
    {8, FW_NORMAL, 0, FF_SWISS | FIXED_PITCH, OUT_OUTLINE_PRECIS, CLEARTYPE_QUALITY, 0, 0},
    {10, FW_NORMAL, 0, FF_SWISS | VARIABLE_PITCH, OUT_OUTLINE_PRECIS, 0, IDS_EDIT_FONT_FACE, 0},
    {10, FW_DONTCARE, 0, FF_SWISS | FIXED_PITCH, OUT_OUTLINE_PRECIS, 0, IDS_EDIT_FONT_FACE, 0},
    {9, FW_DONTCARE, 0, FF_SWISS | FIXED_PITCH, OUT_OUTLINE_PRECIS, 0, IDS_EDIT_FONT_FACE, 0},
};
#define QN_DLG_FONT_COUNT 4

static HFONT s_smallFonts[QN_SMALLFONT_COUNT];

static int GetWindowDpi(HWND window)
{
    HDC dc = GetDC(window);
    int dpi = dc != NULL ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc != NULL)
        ReleaseDC(window, dc);
    return dpi > 0 ? dpi : 96;
}

HFONT GetSmallFont(int kind, HWND window, int points)
{
    if (kind < 0 || kind >= QN_SMALLFONT_COUNT)
        return NULL;
    if (s_smallFonts[kind] != NULL)
        return s_smallFonts[kind];
    const SMALLFONT *f = &kSmallFonts[kind];
    LOGFONTA lf = {};
    lf.lfHeight = -MulDiv(f->points ? f->points : points, GetWindowDpi(f->fromWindow ? window : AppData.hFrame), 72);
    lf.lfWeight = f->weight;
    lf.lfUnderline = f->underline;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfOutPrecision = f->outPrecision;
    lf.lfQuality = f->quality;
    lf.lfPitchAndFamily = f->pitchAndFamily;
    if (f->faceString == 0 || LoadStringA(AppData.hInstance, f->faceString, lf.lfFaceName, LF_FACESIZE) <= 0)
        lf.lfFaceName[0] = 0;
    s_smallFonts[kind] = CreateFontIndirectA(&lf);
    return s_smallFonts[kind];
}

void DeleteDlgFonts(void)
{
    for (int kind = 0; kind < QN_DLG_FONT_COUNT; kind++) {
        if (s_smallFonts[kind] != NULL)
            DeleteObject(s_smallFonts[kind]);
        s_smallFonts[kind] = NULL;
    }
}

/* ---- Face lists ---- */

typedef struct FACELIST {
    HWND combo;
    int  printFaces;   /* every face but raster and device fonts; else TrueType faces only */
    int  added;
} FACELIST;

static int CALLBACK AddFaceName(const LOGFONTA *lf, const TEXTMETRICA *tm, DWORD type, LPARAM data)
{
    (void)tm;
    FACELIST *list = (FACELIST *)data;
    const char *name = (const char *)((const ENUMLOGFONTEXA *)lf)->elfFullName;
    if (name[0] == '@')
        return 1;   /* a vertical face */
    int keep = list->printFaces ? !(type & (RASTER_FONTTYPE | DEVICE_FONTTYPE)) : (type & TRUETYPE_FONTTYPE) != 0;
    if (keep && SendMessageA(list->combo, CB_ADDSTRING, 0, (LPARAM)name) >= 0)
        list->added++;
    return 1;
}

static int EnumFaces(HWND combo, HDC dc, BYTE charSet, int printFaces)
{
    FACELIST list = {combo, printFaces, 0};
    LOGFONTA lf = {};
    lf.lfCharSet = charSet;
    EnumFontFamiliesExA(dc, &lf, AddFaceName, (LPARAM)&list, 0);
    return list.added;
}

int EnumEditFontFaces(HWND combo, HDC dc)
{
    return EnumFaces(combo, dc, EditLogFont.lfCharSet, 0);
}

int EnumPrintFontFaces(HWND combo, HDC dc)
{
    return EnumFaces(combo, dc, PrintLogFont.lfCharSet, 1);
}

/* ---- The print font ---- */

void SetDefaultPrintFace(void)
{
    memset(&PrintLogFont, 0, sizeof(PrintLogFont));
    PrintLogFont.lfCharSet = SHIFTJIS_CHARSET;
    if (LoadStringA(AppData.hInstance, IDS_EDIT_FONT_FACE, PrintLogFont.lfFaceName, LF_FACESIZE) <= 0)
        PrintLogFont.lfFaceName[0] = 0;
    lstrcpynA(g_extSettingInForce.printFaceName, PrintLogFont.lfFaceName,
              sizeof(g_extSettingInForce.printFaceName));
}

static LONG ClampToLong(long long v)
{
    return v > LONG_MAX ? LONG_MAX : v < LONG_MIN ? LONG_MIN : (LONG)v;
}

/* PrintLogFont from the print layout in force: heights in 0.01 mm from its
   tenths of a millimetre, the half-width from the full width. */
static void BuildPrintLogFont(void)
{
    const EXTSETTINGDATA *layout = &g_extSettingInForce;
    memset(&PrintLogFont, 0, sizeof(PrintLogFont));
    PrintLogFont.lfHeight = ClampToLong(-10LL * layout->printCharHeight);
    PrintLogFont.lfWidth = ClampToLong(5LL * layout->printCharWidth);
    PrintLogFont.lfWeight = layout->printFontWeight == 0 ? FW_EXTRALIGHT : layout->printFontWeight == 2 ? FW_BOLD
                                                                                                        : FW_NORMAL;
    PrintLogFont.lfCharSet = SHIFTJIS_CHARSET;
    PrintLogFont.lfOutPrecision = OUT_OUTLINE_PRECIS;
    PrintLogFont.lfPitchAndFamily = FF_SCRIPT | FIXED_PITCH;
    lstrcpynA(PrintLogFont.lfFaceName, layout->printFaceName, LF_FACESIZE);
}

/* The print font leaves dc, which gets its old font back, and is deleted. */
static void DropPrintFont(HDC dc)
{
    PRINTLAYOUT *p = &PrintLayout;
    if (p->hPrintFont == NULL)
        return;
    if (p->hDisplacedFont != NULL)
        SelectObject(dc, p->hDisplacedFont);
    DeleteObject(p->hPrintFont);
    p->hPrintFont = NULL;
    p->hDisplacedFont = NULL;
    p->printFontUsers = 0;
}

void SelectPrintFont(HDC dc, int recreate)
{
    PRINTLAYOUT *p = &PrintLayout;
    if (p->hPrintFont != NULL && !recreate) {
        p->printFontUsers++;
        SelectObject(dc, p->hPrintFont);
        return;
    }
    DropPrintFont(dc);
    BuildPrintLogFont();
    p->hPrintFont = CreateFontIndirectA(&PrintLogFont);
    if (p->hPrintFont == NULL)
        return;
    p->hDisplacedFont = SelectObject(dc, p->hPrintFont);
    p->printFontUsers = 1;
    if (!GetTextMetricsA(dc, &p->tmPrint))
        memset(&p->tmPrint, 0, sizeof(p->tmPrint));
    p->printCharHeight = p->tmPrint.tmHeight;
    int widest = 0;
    for (int b = 0; b < 256; b++) {
        char c = (char)b;
        SIZE size;
        if ((CharFlagTable[b] & QN_CF_PRINTABLE) && GetTextExtentPoint32A(dc, &c, 1, &size) && size.cx > widest)
            widest = size.cx;
    }
    p->printHalfCharWidth = widest;
}

void ReleasePrintFont(HDC dc)
{
    PRINTLAYOUT *p = &PrintLayout;
    if (p->hDisplacedFont == NULL)
        return;
    SelectObject(dc, p->hDisplacedFont);
    if (--p->printFontUsers > 0)
        return;
    DeleteObject(p->hPrintFont);
    p->hPrintFont = NULL;
    p->hDisplacedFont = NULL;
    p->printFontUsers = 0;
}
