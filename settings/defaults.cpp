/* The built-in values of the process's settings: SETTINGDATA, the two
   colour schemes with the user palette, and the colour table in force.
   Nothing here touches the shared store; the shared copies are made from
   these values by the first instance. */
#include <string.h>
#include "settings.h"
#include "shell.h"

// SetDefaultColorTable overwrites this table whole; ApplyColorIndex then lays the chosen palette
// colours over single slots.
COLORREF DrawColorTable[QN_COLOR_SLOTS];
COLORREF DefaultColorTable[2][QN_COLOR_SLOTS];

/* Scheme entries that stand for a system colour, read at start-up. */
#define SYS(index) (0xFF000000u | (index))
#define WND  SYS(COLOR_WINDOW)
#define TXT  SYS(COLOR_WINDOWTEXT)
#define HIL  SYS(COLOR_HIGHLIGHT)
#define HTX  SYS(COLOR_HIGHLIGHTTEXT)

// One row per colour slot, one column per scheme. Plain values are COLORREFs, blue in the high
// byte: 0xFF7878 is blue 255, green 120, red 120. Their top byte must stay 0, since a nonzero one
// marks a system colour.
static const DWORD kSchemes[QN_COLOR_SLOTS][2] = {
    {0x000000, 0x000000}, {WND, 0x000000},      {TXT, 0xFFFFFF},      {WND, 0x000000},
    {HTX, HTX},           {HIL, 0xFF7878},      {0x007800, 0x00FF00}, {WND, 0x000000},
    {0xE65050, 0xFFC0C0}, {WND, 0x000000},      {0xFFC000, 0xFFC000}, {WND, 0x000000},
    {0x006496, 0x00E6E6}, {WND, 0x000000},      {0xDC82C0, 0xF096C8}, {WND, 0x000000},
    {0x000000, 0xFFFFFF}, {0xC0C0FF, 0x1E1E64}, {TXT, 0xFFFFFF},      {0xB4B4FF, 0x5A5AA0},
    {0x0000FF, 0x0000FF}, {WND, 0x000000},      {0xE66464, 0xFFB4B4}, {WND, 0x000000},
    {TXT, 0xFFFFFF},      {0xFFC8C8, 0xFFC8C8}, {0xFF0000, 0xFF2828}, {WND, 0x000000},
    {0x005A9E, 0x9EC0E6}, {WND, 0x000000},      {0x0000C0, 0xFF00FF}, {WND, 0x000000},
    {0xFFC8C8, 0xFFC8C8}, {0xFFFFFF, 0x000000}, {TXT, 0xFFFFFF},      {0x00FFFF, 0x009696},
};

/* The user palette, red, green, blue. */
static const BYTE kBuiltInPalette[48] = {
    0, 0, 0,       128, 128, 128, 255, 255, 255, 0, 128, 128,
    128, 0, 128,   128, 128, 0,   0, 0, 128,     128, 0, 0,
    0, 128, 0,     158, 90, 0,    255, 255, 0,   255, 0, 255,
    0, 255, 255,   0, 0, 255,     255, 0, 0,     0, 255, 0,
};
// ApplyColorIndex finds entry n, counted from 1, at byte 3 * (n - 1), so entry 16 takes bytes 45
// to 47.
static_assert(sizeof(kBuiltInPalette) == sizeof(SettingData.palette), "16 palette entries");

// Has to run before SetDefaultColorTable, which copies from the tables filled here; until then
// they are all zero, which is black. System colours are read at this moment only, so a later
// change of them shows after another call.
void MakeDefaultColorTables(void)
{
    for (int slot = 0; slot < QN_COLOR_SLOTS; slot++) {
        for (int scheme = 0; scheme < 2; scheme++) {
            DWORD v = kSchemes[slot][scheme];
            // HIL is 0xFF00000D: the top byte selects GetSysColor and the low byte gives it index
            // 13.
            DefaultColorTable[scheme][slot] = (v & 0xFF000000u) ? GetSysColor((int)(v & 0xFF)) : v;
        }
    }
}

// Any nonzero scheme selects the second table. SettingData.colorScheme is left alone, so the
// caller keeps it in step.
void SetDefaultColorTable(int scheme, int resetPalette)
{
    // Index 0 names no palette entry, so every slot shows its scheme colour. ApplyExtRecord
    // therefore copies a record's indexes and palette after this call, not before.
    memset(SettingData.colorIndex, 0, sizeof(SettingData.colorIndex));
    if (resetPalette)
        memcpy(SettingData.palette, kBuiltInPalette, sizeof(SettingData.palette));
    memcpy(DrawColorTable, DefaultColorTable[scheme ? 1 : 0], sizeof(DrawColorTable));
}

// Changes SettingData only; DrawColorTable keeps its colours until SetDefaultColorTable runs.
void SetDefaultDisplaySettingData(void)
{
    SETTINGDATA *s = &SettingData;
    s->autoIndent = 1;
    s->eofMarkOnSave = 0;
    s->backupCopy = 0;
    s->writeBom = 0;
    s->tabSize = 4;
    s->lineSpacing = 1;
    s->showEofMark = 0;
    s->showTabMark = 0;
    s->showNewlineMark = 1;
    s->showWideSpaceMark = 1;
    s->showSpaceMark = 0;
    s->showLineNumbers = 1;
    s->caretLineMark = 1;
    s->colorScheme = 1;
    memset(s->colorIndex, 0, sizeof(s->colorIndex));
    memcpy(s->palette, kBuiltInPalette, sizeof(s->palette));
    s->markSameStr = 1;
    s->sameStrMatchCase = 1;
    s->sameStrWholeWord = 0;
    s->sameStrSkipBlank = 1;
}

void SetDefaultSettingData(void)
{
    SETTINGDATA *s = &SettingData;
    // Kept separate because ApplyBuiltInExtSettings resets the display part alone, leaving the
    // common values below as they are.
    SetDefaultDisplaySettingData();
    s->compileSave = 1;
    s->compileSecondFlag = 0;
    s->startTopMost = 0;
    s->bufferedDraw = 1;
    s->askIdentifier = 0;
    // SetDefaultCommonSettingData uses the same three constants for the shared block;
    // SetCommonSettingData later replaces these with the block's clamped values.
    s->cachePageSize = QN_DEFAULT_PAGE_SIZE;
    s->undoBufferSize = QN_DEFAULT_UNDO_SIZE;
    s->delLineRingSize = QN_DEFAULT_DELLINE_RING;
    for (PANEVIEW &view : s->paneView) {
        view.hScroll = 0;
        view.topLine = 1;
        view.jumpLine = 0;
    }
}
