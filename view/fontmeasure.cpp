/* The width tables of the edit font: whether it counts as fixed pitch,
   the width of a half-width and of a double-byte character, the width of
   every single byte and, for a proportional face, of every double-byte
   character. Writes CharWidthTable and APPDATA's row height, widths and
   pair table; measures with GetTextExtentPoint32A on the device context
   it is given and draws nothing. */
#include <stdlib.h>
#include <string.h>
#include "view.h"
#include "settings.h"
#include "shell.h"

WORD CharWidthTable[256];

/* Below this difference in percent between "i" and "W" a face counts as
   fixed pitch. */
#define QN_FIXED_PITCH_PERCENT 10

static int MeasureText(HDC dc, const char *text, int n)
{
    SIZE size;
    return GetTextExtentPoint32A(dc, text, n, &size) ? (int)size.cx : 0;
}

static void SetFixedPitchWidths(int width)
{
    AppData.halfCharWidth = width;
    AppData.fullCharWidth = 2 * width;
    for (WORD &w : CharWidthTable)
        w = (WORD)width;
}

/* Every byte measured alone, every pair of a lead and a trail byte as one
   character; the half-width character is the widest printable byte. */
static void MeasureProportionalWidths(HDC dc)
{
    int widest = 0;
    for (int b = 0; b < 256; b++) {
        char c = (char)b;
        int w = MeasureText(dc, &c, 1);
        CharWidthTable[b] = (WORD)w;
        if ((CharFlagTable[b] & QN_CF_PRINTABLE) && w > widest)
            widest = w;
    }
    AppData.fullCharWidth = 0;
    memset(AppData.pairWidthTable, 0, sizeof(AppData.pairWidthTable));
    for (int lead = 0; lead < 256; lead++) {
        if (!(CharFlagTable[lead] & QN_CF_LEAD))
            continue;
        for (int trail = 0; trail < 256; trail++) {
            if (!(CharFlagTable[trail] & QN_CF_TRAIL))
                continue;
            char pair[2] = {(char)lead, (char)trail};
            AppData.pairWidthTable[lead * 256 + trail] = (BYTE)(MeasureText(dc, pair, 2) & 0xFF);
        }
    }
    AppData.halfCharWidth = widest;
    CharWidthTable['\r'] = (WORD)widest;
}

void MeasureCharWidths(HDC dc)
{
    AppData.editRowHeight = AppData.tmEdit.tmHeight + SettingData.lineSpacing;
    int both = MeasureText(dc, "iW", 2);
    int narrow = MeasureText(dc, "i", 1);
    int wide = MeasureText(dc, "W", 1);
    int half = both / 2;
    /* A failed measure or a tiny font gives no mean width to compare with. */
    if (half == 0) {
        SetFixedPitchWidths(wide);
        return;
    }
    int difference = narrow * 100 / half - wide * 100 / half;
    if (abs(difference) < QN_FIXED_PITCH_PERCENT)
        SetFixedPitchWidths(wide);
    else
        MeasureProportionalWidths(dc);
}
