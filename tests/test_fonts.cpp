// The fonts and the width tables on Wine's real fonts: IPA Gothic (what
// the default face becomes here) measured as fixed pitch, IPA P Gothic as
// proportional with every pair measured, the row height with larger line
// spacing and the centring of the smaller font, a line-number font that
// cannot be made, the bold twin's weight, the font size text, the working
// copies of the settings dialog with the real font dialog, the small fonts,
// the face lists and the print font on a HIMETRIC device context.
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "support.h"
#include "gui_driver.h"
#include "shell.h"
#include "settings.h"
#include "view.h"
#include "qn_testhooks.h"

namespace {

// Compared byte for byte with what the message hook recorded, line break included, so it must keep
// the same encoding as the program's own string.
const char kLineNumFontMessage[] =
    "行番号ウィンドウのフォントの取得に失敗しました。\nデフォルトフォントを用います。";

// Asks GDI directly, as a reference for the width tables. The count n is in bytes, so a
// double-byte character needs 2. The zeroed size makes a failed measure return 0.
int MeasureWith(HFONT font, const char *text, int n)
{
    HDC dc = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, n, &size);
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    return size.cx;
}

// Returns the face GDI really selected, which can differ from the lfFaceName asked for when the
// font mapper substitutes another one.
std::string FaceOf(HFONT font)
{
    HDC dc = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof(face), face);
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    return face;
}

// Gives each test freshly made live fonts under default settings. The records, the flag table and
// the settings come before CreateEditFonts, because the fonts and their width tables are made from
// them.
class Fonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineRecords();
        AppData.hInstance = GetModuleHandleA(NULL);
        // Larger than the 8 points of the line-number font, which the row height test depends on.
        // The size text test reads this 11 back.
        AppData.defaultPointSize = 11;
        SetBuiltInCharFlagTable();
        SetDefaultDisplaySettingData();
        SetDefaultExtSettingInForce();
        ASSERT_EQ(CreateEditFonts(), 1);
    }
    // The font handles are globals that would otherwise carry over into the next test. Tests may
    // already have deleted them, so both calls must accept a repeat.
    void TearDown() override
    {
        DeleteEditFonts();
        DeleteDlgFonts();
    }
};

TEST_F(Fonts, TheDefaultFaceIsFixedPitchWithOneWidthForEveryByte)
{
    EXPECT_STREQ(EditLogFont.lfFaceName, "ＭＳ ゴシック");
    EXPECT_EQ(FaceOf(EditFont), "IPAゴシック") << "what the default face is under Wine";
    int w = MeasureWith(EditFont, "W", 1);
    EXPECT_EQ(AppData.halfCharWidth, w);
    EXPECT_EQ(AppData.fullCharWidth, 2 * w);
    for (int b = 0; b < 256; b++)
        ASSERT_EQ(CharWidthTable[b], w) << b;
    EXPECT_EQ(AppData.halfCharWidth, MeasureWith(EditFont, "\xB1", 1)) << "half-width kana";
    EXPECT_EQ(AppData.fullCharWidth, MeasureWith(EditFont, "漢", 2));
    // ASCII, half-width kana, a pair and a TAB to the first stop.
    SettingData.tabSize = 4;
    // The first four bytes take 1 + 1 + 2 half widths, so the TAB starts exactly on the stop at
    // 4w. It must move on to the next stop, 8w, and not have zero width.
    EXPECT_EQ(GetStrPixelWidth((const BYTE *)"aｱ漢\t", 5), 8 * w);
}

TEST_F(Fonts, AFixedFaceLeavesThePairTableAsItWas)
{
    // The 0x5A pattern shows whether the table was written. Index 0x82A0 is a valid pair, lead
    // 0x82 and trail 0xA0, which a proportional face would measure.
    memset(AppData.pairWidthTable, 0x5A, sizeof(AppData.pairWidthTable));
    ChangeEditFont("IPAGothic", 0, 0);
    EXPECT_NE(AppData.fullCharWidth, 0);
    EXPECT_EQ(AppData.pairWidthTable[0x82A0], 0x5A);
}

TEST_F(Fonts, AProportionalFaceMeasuresEveryByteAndEveryPair)
{
    ChangeEditFont("IPAPGothic", 0, 0);
    ASSERT_EQ(FaceOf(EditFont), "IPAPGothic");
    // A zero fullCharWidth marks the edit font as proportional; a fixed face leaves it non-zero.
    EXPECT_EQ(AppData.fullCharWidth, 0);
    EXPECT_LT(CharWidthTable['i'], CharWidthTable['W']);
    int widest = 0;
    for (int b = 0; b < 256; b++) {
        char c = (char)b;
        // The carriage return is left out here because its table entry is not its measured width
        // but the widest printable one, checked after the loop.
        if (b != '\r') {
            ASSERT_EQ(CharWidthTable[b], MeasureWith(EditFont, &c, 1)) << b;
        }
        // Only bytes flagged printable count for the widest, so a wide control or lead byte cannot
        // enlarge halfCharWidth.
        if ((CharFlagTable[b] & QN_CF_PRINTABLE) && MeasureWith(EditFont, &c, 1) > widest)
            widest = MeasureWith(EditFont, &c, 1);
    }
    EXPECT_EQ(AppData.halfCharWidth, widest);
    EXPECT_EQ(CharWidthTable['\r'], widest);
    int pairs = 0;
    for (int lead = 0; lead < 256; lead++) {
        for (int trail = 0; trail < 256; trail++) {
            char pair[2] = {(char)lead, (char)trail};
            // The table is indexed by lead * 256 + trail. Combinations that are no valid pair must
            // hold 0, and a measured width is cut to the one byte an entry holds.
            bool measured = (CharFlagTable[lead] & QN_CF_LEAD) && (CharFlagTable[trail] & QN_CF_TRAIL);
            int want = measured ? (MeasureWith(EditFont, pair, 2) & 0xFF) : 0;
            ASSERT_EQ(AppData.pairWidthTable[lead * 256 + trail], want) << lead << " " << trail;
            pairs += measured;
        }
    }
    // Guards the loop above: with an empty flag table no pair would be measured, every expected
    // value would be 0 and the comparison would prove nothing.
    EXPECT_GT(pairs, 10000);
    // ASCII, half-width kana and a pair by their own widths; a TAB from x
    // to the stop at least one half-width character on.
    const BYTE *text = (const BYTE *)"iｱ漢\t";
    // 0xB1 is the half-width kana and 0x8ABF the kanji in Shift-JIS, so the four bytes make three
    // characters.
    int x = CharWidthTable['i'] + CharWidthTable[0xB1] + AppData.pairWidthTable[0x8ABF];
    EXPECT_EQ(GetStrPixelWidth(text, 4), x);
    SettingData.tabSize = 4;
    int unit = 4 * AppData.halfCharWidth;
    // With a half width of 10 the unit is 40. From x = 25 the result is 74 / 40 * 40 = 40; from x
    // = 35 the stop at 40 is less than 10 away, so 84 / 40 * 40 gives 80.
    EXPECT_EQ(GetStrPixelWidth(text, 5), (x + AppData.halfCharWidth + unit - 1) / unit * unit);
}

TEST_F(Fonts, FailedMeasuresCountAsFixedPitchWithoutDividingByZero)
{
    // GDI cannot measure on a NULL device context, so the widths end as 0. The TAB unit is a
    // multiple of halfCharWidth and becomes 0 too; dividing by it would crash the process.
    MeasureCharWidths(NULL);
    EXPECT_EQ(AppData.halfCharWidth, 0);
    EXPECT_EQ(CharWidthTable['W'], 0);
    EXPECT_EQ(GetStrPixelWidth((const BYTE *)"ab\t", 3), 0);
}

TEST_F(Fonts, TheRowIsTheTallerFontWithTheSmallerOneCentred)
{
    // The bare font height, kept so that the later expectations start from it and not from a row
    // that already includes spacing.
    const int editHeight = AppData.tmEdit.tmHeight;
    ASSERT_GT(editHeight, AppData.lineNumFontHeight) << "11 points against 8";
    EXPECT_EQ(AppData.editRowHeight, editHeight + 1);
    // pLineHeight points at whichever height field governs the row, so comparing addresses shows
    // which font was chosen, not just how high the row is.
    EXPECT_EQ(AppData.pLineHeight, &AppData.editRowHeight);
    EXPECT_EQ(AppData.editTextOffset, 0);
    // For example, an edit font of 15 gives a row of 16, and a line-number font of 11 is moved
    // down by (16 - 11) / 2 = 2.
    EXPECT_EQ(AppData.lineNumTextOffset, (editHeight + 1 - AppData.lineNumFontHeight) / 2);

    SettingData.lineSpacing = 6;
    // The new spacing takes effect when the metrics are taken again. It is added to the bare font
    // height, so the former spacing of 1 does not pile up.
    SetEditFontMetrics(1, NULL, 0, 0);
    EXPECT_EQ(AppData.editRowHeight, editHeight + 6);
    EXPECT_EQ(*AppData.pLineHeight, editHeight + 6);

    // A line-number font taller than the edit row: the edit text moves down.
    LOGFONTA big = LineNumLogFont;
    big.lfHeight = GetFontHeightOfPoints(20);
    // Changing only the line-number font must also move the edit text, since the common row height
    // and both offsets depend on the two fonts together.
    SetLineNumLogFont(&big);
    EXPECT_EQ(AppData.pLineHeight, &AppData.lineNumFontHeight);
    EXPECT_EQ(AppData.editTextOffset, (AppData.lineNumFontHeight - AppData.editRowHeight) / 2);
    EXPECT_EQ(AppData.lineNumTextOffset, 0);

    // Equal heights: no offsets, the line-number height is the row's.
    SettingData.lineSpacing = 0;
    // Using one LOGFONT for both panes with no spacing makes the heights equal. On a tie the
    // line-number height is chosen, so the edit row governs only when it is strictly taller.
    SetEditLogFont(&big);
    ASSERT_EQ(AppData.editRowHeight, AppData.lineNumFontHeight);
    EXPECT_EQ(AppData.pLineHeight, &AppData.lineNumFontHeight);
    EXPECT_EQ(AppData.editTextOffset + AppData.lineNumTextOffset, 0);
}

TEST_F(Fonts, LineSpacingBelowOneIsRaisedAtStart)
{
    // The raised value is written back into the settings, not just used for the row, so later
    // measurements see 1 as well.
    SettingData.lineSpacing = 0;
    ASSERT_EQ(CreateEditFonts(), 1);
    EXPECT_EQ(SettingData.lineSpacing, 1);
    EXPECT_EQ(AppData.editRowHeight, AppData.tmEdit.tmHeight + 1);
}

TEST_F(Fonts, ALineNumberFontThatCannotBeMadeIsReportedAndTheDCsFontMeasured)
{
    // Clears the recorded messages so that the count of 1 below belongs to this start alone.
    ResetTestHooks();
    g_testHooks.failLineNumFont = 1;
    // Start-up still reports success: losing the line-number font costs a message, not the editor.
    ASSERT_EQ(CreateEditFonts(), 1);
    // The hook flag is global and would otherwise fail the line-number font of later tests.
    g_testHooks.failLineNumFont = 0;
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_STREQ(g_testHooks.lastMessage, kLineNumFontMessage);
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    EXPECT_EQ(g_testHooks.lastType, (UINT)MB_TOPMOST);
    EXPECT_EQ(LineNumFont, nullptr);
    // A fresh screen device context has the system's default font selected, which is what gets
    // measured when there is no line-number font to select.
    HDC dc = GetDC(NULL);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    ReleaseDC(NULL, dc);
    EXPECT_EQ(AppData.lineNumFontHeight, tm.tmHeight) << "the device context's own font";
    EXPECT_GT(AppData.digitWidth, 0);
    ASSERT_NE(AppData.pLineHeight, nullptr);
}

// Reads the weight the font was asked for from its LOGFONT, not the weight the mapper realised. An
// invalid handle gives 0.
int WeightOf(HFONT font)
{
    LOGFONTA lf = {};
    GetObjectA(font, sizeof(lf), &lf);
    return lf.lfWeight;
}

TEST_F(Fonts, TheBoldTwinIsHeavierThanTheEditFont)
{
    EXPECT_EQ(WeightOf(EditBoldFont), 900) << "as start-up makes it";
    // A NULL face keeps the current face and a size of 0 keeps the current size, so this changes
    // the size alone.
    ChangeEditFont(NULL, 12, 0);
    EXPECT_EQ(WeightOf(EditBoldFont), 700);
    LOGFONTA bold = EditLogFont;
    bold.lfWeight = 700;
    // An edit font that is already 700 would look the same as a twin of 700, so the twin goes up
    // to 900.
    SetEditLogFont(&bold);
    EXPECT_EQ(WeightOf(EditBoldFont), 900);
}

TEST_F(Fonts, ASizeChangeShowsInTheSizeTextAndNothingChangesWithoutFaceOrSize)
{
    EXPECT_STREQ(GetEditFontSizeStr(), "11");
    HFONT before = EditFont;
    // The third argument alone is no reason to make the font again; the unchanged handle shows
    // that nothing was replaced.
    ChangeEditFont(NULL, 0, 1);
    EXPECT_EQ(EditFont, before);
    ChangeEditFont(NULL, 14, 0);
    EXPECT_STREQ(GetEditFontSizeStr(), "14");
    EXPECT_STREQ(GetEditFontFace(), "ＭＳ ゴシック");
    LOGFONTA copy;
    GetEditLogFont(&copy);
    EXPECT_EQ(copy.lfHeight, GetFontHeightOfPoints(14));
    // Deleting also clears EditFont, and that NULL is what makes the next ChangeEditFont do
    // nothing.
    DeleteEditFonts();
    ChangeEditFont("IPAPGothic", 0, 0);
    EXPECT_EQ(EditFont, nullptr) << "no edit font, nothing to change";
}

// Presses OK in the first dialog of this process that shows, from another thread.
DWORD WINAPI PressOkInFontDialog(LPVOID)
{
    // The font dialog runs its modal loop on the test's thread, so the press has to come from
    // another one. "#32770" is the window class of standard dialogs; the wait ends after ten
    // seconds.
    HWND dialog = WaitProcessWindow(GetCurrentProcessId(), "#32770", NULL, 10000);
    if (dialog == NULL)
        return 0;
    // The window can be found before it has finished initialising, so the press is held back a
    // little.
    Sleep(200);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return 1;
}

TEST_F(Fonts, TheSettingsDialogWorksOnCopiesThatOnlyItsOkMakesLive)
{
    // Index 0 is the edit font and index 1 the line-number font, the order in which CommitDlgFonts
    // takes them.
    HFONT samples[2] = {CopyEditFontToDlg(), CopyLineNumFontToDlg()};
    ASSERT_NE(samples[0], nullptr);
    EXPECT_EQ(DlgEditChooseFont.lpLogFont, &DlgEditLogFont);
    EXPECT_EQ(DlgEditChooseFont.Flags, 0x1402401u);
    // The real font dialog, answered with OK: the sample is made again.
    lstrcpynA(DlgEditLogFont.lfFaceName, "IPAPGothic", LF_FACESIZE);
    // The thread must be running before ChooseEditFont, which does not return until the dialog is
    // closed.
    HANDLE presser = CreateThread(NULL, 0, PressOkInFontDialog, NULL, 0, NULL);
    HFONT first = samples[0];
    EXPECT_EQ(ChooseEditFont(&samples[0]), 1);
    WaitForSingleObject(presser, 10000);
    CloseHandle(presser);
    EXPECT_NE(samples[0], first);
    EXPECT_TRUE(DlgEditChooseFont.Flags & CF_INITTOLOGFONTSTRUCT);
    EXPECT_STREQ(EditLogFont.lfFaceName, "ＭＳ ゴシック") << "the live font waits for the dialog's OK";
    EXPECT_NE(AppData.fullCharWidth, 0);

    // The sample handles themselves become the live fonts, not copies of them, so from here they
    // belong to EditFont and LineNumFont and are deleted with those.
    CommitDlgFonts(samples);
    EXPECT_EQ(EditFont, samples[0]);
    EXPECT_EQ(LineNumFont, samples[1]);
    EXPECT_EQ(EditChooseFont.lpLogFont, &EditLogFont);
    // Compared with the working copy and not with a literal, because the font dialog writes its
    // own result into that LOGFONT.
    EXPECT_STREQ(EditLogFont.lfFaceName, DlgEditLogFont.lfFaceName);
    EXPECT_EQ(AppData.fullCharWidth, 0) << "measured again, now proportional";
    EXPECT_EQ(WeightOf(EditBoldFont), 700);
}

TEST_F(Fonts, SmallFontsAreMadeOnceAsTheTableSays)
{
    HWND window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HDC screen = GetDC(NULL);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(NULL, screen);
    // The lambdas give all makers one signature. The last four ignore both arguments, so their
    // points column only states the size expected of them.
    const struct {
        HFONT (*make)(HWND, int);
        int points, weight, underline, pitch, precision, quality;
        const char *face;
    } cases[] = {
        {[](HWND w, int p) { return CreateDlgBoldFont(w, p); }, 9, 700, 0, 0x02, 0, 0, "ＭＳ Ｐゴシック"},
        {[](HWND w, int p) { return CreateDlgSmallFont(w, p); }, 8, 400, 0, 0x02, 0, 0, "ＭＳ Ｐゴシック"},
        {[](HWND w, int p) { return CreateDlgUnderlineFont(w, p); }, 8, 400, 1, 0x01, 0, 0, "ＭＳ ゴシック"},
        {[](HWND w, int p) { return CreateDlgNormalFont(w, p); }, 9, 400, 0, 0x02, 0, 0, "ＭＳ Ｐゴシック"},
        {[](HWND, int) { return CreateListFont(); }, 8, 400, 0, 0x21, 8, 5, ""},
        {[](HWND, int) { return CreateSchDlgFont(); }, 10, 400, 0, 0x22, 8, 0, "ＭＳ ゴシック"},
        {[](HWND, int) { return CreateRebarFont(); }, 10, 0, 0, 0x21, 8, 0, "ＭＳ ゴシック"},
        {[](HWND, int) { return CreateRebarSmallFont(); }, 9, 0, 0, 0x21, 8, 0, "ＭＳ ゴシック"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.face);
        HFONT font = c.make(window, c.points);
        ASSERT_NE(font, nullptr);
        // The second call asks for 20 points and still gets the first font: the size of the first
        // call holds until the font is deleted.
        EXPECT_EQ(c.make(window, 20), font) << "made once, then reused";
        LOGFONTA lf = {};
        ASSERT_TRUE(GetObjectA(font, sizeof(lf), &lf));
        // A negative height asks for character height without internal leading. At 96 dpi, 9
        // points give -MulDiv(9, 96, 72) = -12.
        EXPECT_EQ(lf.lfHeight, -MulDiv(c.points, dpi, 72));
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfUnderline, c.underline);
        EXPECT_EQ(lf.lfPitchAndFamily, c.pitch);
        EXPECT_EQ(lf.lfOutPrecision, c.precision);
        EXPECT_EQ(lf.lfQuality, c.quality);
        EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_STREQ(lf.lfFaceName, c.face);
    }
    // These calls return the handles cached in the loop above, so the checks below follow the same
    // font objects.
    HFONT bold = CreateDlgBoldFont(window, 9);
    HFONT list = CreateListFont();
    DeleteDlgFonts();
    EXPECT_EQ(GetObjectType(bold), 0u) << "the dialog fonts are deleted";
    EXPECT_EQ(CreateListFont(), list) << "the others live on";
    // Making the font again works only if DeleteDlgFonts also forgot the cached handle; otherwise
    // the deleted one would come back.
    EXPECT_NE(CreateDlgBoldFont(window, 9), nullptr);
    DestroyWindow(window);
}

std::vector<std::string> ComboItems(HWND combo)
{
    std::vector<std::string> items;
    int n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        // CB_GETLBTEXT takes no buffer size, so the array must hold the longest full face name and
        // its terminator.
        char text[LF_FULLFACESIZE + 1] = {};
        SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

// The enumeration passes an ENUMLOGFONTEXA whose first member is the LOGFONT, which is why the
// cast reaches the full name. Returning 1 keeps the enumeration going.
int CALLBACK CollectRaster(const LOGFONTA *lf, const TEXTMETRICA *, DWORD type, LPARAM data)
{
    if (type & RASTER_FONTTYPE)
        ((std::vector<std::string> *)data)->push_back((const char *)((const ENUMLOGFONTEXA *)lf)->elfFullName);
    return 1;
}

TEST_F(Fonts, FaceListsHoldNoVerticalAndNoBitmapFaces)
{
    HWND combo = CreateWindowA("COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 200, 200, NULL, NULL,
                               NULL, NULL);
    HDC dc = GetDC(NULL);
    std::vector<std::string> raster;
    LOGFONTA any = {};
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &any, CollectRaster, (LPARAM)&raster, 0);
    const struct {
        int (*fill)(HWND, HDC);
        bool bitmapsAllowed;
    } lists[] = {{EnumEditFontFaces, false}, {EnumPrintFontFaces, true}};
    for (const auto &l : lists) {
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        int added = l.fill(combo, dc);
        std::vector<std::string> items = ComboItems(combo);
        // The return value must count the entries really in the list, so a face that is skipped
        // may not be counted.
        EXPECT_EQ(added, (int)items.size());
        EXPECT_NE(std::find(items.begin(), items.end(), "IPAゴシック"), items.end());
        EXPECT_NE(std::find(items.begin(), items.end(), "IPA Pゴシック"), items.end());
        for (const std::string &name : items) {
            // A leading '@' is how Windows names the vertical-writing variant of a face.
            EXPECT_NE(name[0], '@') << name;
            if (!l.bitmapsAllowed) {
                EXPECT_EQ(std::find(raster.begin(), raster.end(), name), raster.end()) << name;
            }
        }
    }
    ReleaseDC(NULL, dc);
    DestroyWindow(combo);
}

TEST_F(Fonts, ThePrintFontFollowsTheLayoutAndLivesWhileADCUsesIt)
{
    EXPECT_STREQ(PrintLogFont.lfFaceName, "ＭＳ ゴシック");
    EXPECT_STREQ(g_extSettingInForce.printFaceName, "ＭＳ ゴシック");
    HDC screen = GetDC(NULL);
    // A memory device context stands in for a printer. It does not need the screen's context after
    // creation, so that one is released at once.
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(NULL, screen);
    // One logical unit is 0.01 mm here, so the expected sizes do not depend on the screen's
    // resolution: 260 is 2.6 mm.
    SetMapMode(dc, MM_HIMETRIC);
    // Kept to check that the last release selects it back; a font still selected into a device
    // context must not be deleted.
    HGDIOBJ original = GetCurrentObject(dc, OBJ_FONT);
    // Settings 0, 1 and 2 select thin, normal and bold; a value outside that range, such as 7,
    // falls back to normal.
    const struct {
        DWORD weight;
        LONG want;
    } weights[] = {{0, 200}, {1, 400}, {2, 700}, {7, 400}};
    for (const auto &w : weights) {
        SCOPED_TRACE(w.weight);
        g_extSettingInForce.printFontWeight = w.weight;
        // With 1 the font is made from the current settings and the user count is 1 in each round,
        // not raised by the rounds before. With 0, as below, the existing font is shared and the
        // count goes up.
        SelectPrintFont(dc, 1);
        EXPECT_EQ(PrintLogFont.lfHeight, -260);
        EXPECT_EQ(PrintLogFont.lfWidth, 130);
        EXPECT_EQ(PrintLogFont.lfWeight, w.want);
        EXPECT_EQ(PrintLogFont.lfOutPrecision, OUT_OUTLINE_PRECIS);
        EXPECT_EQ(PrintLogFont.lfPitchAndFamily, 0x41);
        EXPECT_EQ(PrintLayout.printFontUsers, 1);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), PrintLayout.hPrintFont);
        EXPECT_EQ(PrintLayout.printCharHeight, PrintLayout.tmPrint.tmHeight);
        EXPECT_GT(PrintLayout.printCharHeight, 200) << "2.6 mm in 0.01 mm";
        EXPECT_GT(PrintLayout.printHalfCharWidth, 0);
    }
    HFONT font = PrintLayout.hPrintFont;
    SelectPrintFont(dc, 0);
    EXPECT_EQ(PrintLayout.hPrintFont, font) << "a second user shares it";
    EXPECT_EQ(PrintLayout.printFontUsers, 2);
    // One of two users leaves, so the font object must survive until the second release.
    ReleasePrintFont(dc);
    EXPECT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
    ReleasePrintFont(dc);
    EXPECT_EQ(PrintLayout.hPrintFont, nullptr);
    EXPECT_EQ(GetObjectType(font), 0u) << "the last user deletes it";
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), original);
    ReleasePrintFont(dc);  // nothing left to give back
    DeleteDC(dc);
}

}  // namespace

namespace {

TEST_F(Fonts, TheLiveFontsAreWhatAnExtensionRecordStores)
{
    // Both sizes differ from the start values of 11 and 8 points, so a record filled from defaults
    // would not pass.
    ChangeEditFont("IPAPGothic", 14, 0);
    LOGFONTA big = LineNumLogFont;
    big.lfHeight = GetFontHeightOfPoints(10);
    SetLineNumLogFont(&big);
    EXTSETTINGDATA record = {};
    SetDisplayExtSettingData(&record);
    EXPECT_STREQ(record.editFont.lfFaceName, "IPAPGothic");
    EXPECT_EQ(record.editFont.lfHeight, GetFontHeightOfPoints(14));
    EXPECT_EQ(record.lineNumFont.lfHeight, GetFontHeightOfPoints(10));
    // Comparing all bytes includes those after the face name's terminator, so the record has to
    // take the structure as a whole.
    EXPECT_EQ(memcmp(&record.editFont, &EditLogFont, sizeof(LOGFONTA)), 0);
}

}  // namespace
