// Changing the edit font to a proportional face: ChangeEditFont to IPA P
// Gothic (from the fixed default), which makes the fonts and measures every
// single byte and every pair of a lead and a trail byte into the width
// tables, against the outside anchor of measuring the same glyphs once with
// a plain loop of GetTextExtentPoint32A on a device context with the same
// font selected, in the same run. Best of five of each.
//   bench_fonts
// Prints "phase change <seconds>", "phase anchor <seconds> <calls>" and the
// ratio.
#include <stdio.h>
#include "shell.h"
#include "settings.h"
#include "view.h"
#include "bench_clock.h"

namespace {

const int kRounds = 5;
const char kFace[] = "IPAPGothic";

double TimeChange(void)
{
    ChangeEditFont("ＭＳ ゴシック", 0, 0);
    double start = Now();
    ChangeEditFont(kFace, 0, 0);
    return Now() - start;
}

// The glyphs the width tables hold, measured once each.
double TimeAnchor(int *calls)
{
    HDC dc = GetDC(NULL);
    LOGFONTA lf = EditLogFont;
    lstrcpynA(lf.lfFaceName, kFace, LF_FACESIZE);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size;
    long sum = 0;
    *calls = 0;
    double start = Now();
    for (int b = 0; b < 256; b++) {
        char c = (char)b;
        GetTextExtentPoint32A(dc, &c, 1, &size);
        sum += size.cx;
        ++*calls;
    }
    for (int lead = 0; lead < 256; lead++) {
        if (!(CharFlagTable[lead] & QN_CF_LEAD))
            continue;
        for (int trail = 0; trail < 256; trail++) {
            if (!(CharFlagTable[trail] & QN_CF_TRAIL))
                continue;
            char pair[2] = {(char)lead, (char)trail};
            GetTextExtentPoint32A(dc, pair, 2, &size);
            sum += size.cx;
            ++*calls;
        }
    }
    double took = Now() - start;
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(NULL, dc);
    return sum > 0 ? took : -1;
}

}  // namespace

int main(void)
{
    AppData.hInstance = GetModuleHandleA(NULL);
    AppData.defaultPointSize = 11;
    SetBuiltInCharFlagTable();
    SetDefaultDisplaySettingData();
    if (!CreateEditFonts()) {
        fprintf(stderr, "no edit font\n");
        return 1;
    }
    double change = 1e9, anchor = 1e9;
    int calls = 0;
    for (int round = 0; round < kRounds; round++) {
        double c = TimeChange();
        double a = TimeAnchor(&calls);
        change = c < change ? c : change;
        anchor = a >= 0 && a < anchor ? a : anchor;
    }
    if (AppData.fullCharWidth != 0) {
        fprintf(stderr, "%s was not measured as proportional\n", kFace);
        return 1;
    }
    printf("phase change %.4f\nphase anchor %.4f %d\n", change, anchor, calls);
    printf("change to %s %.1f ms   %d glyphs measured alone %.1f ms   change / anchor ratio %.2f\n", kFace,
           change * 1e3, calls, anchor * 1e3, change / anchor);
    return 0;
}
