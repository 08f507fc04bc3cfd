/* The character tables that tell delimiters and word edges in Shift-JIS
   text: CharFlagTable (one flag word per byte value), the process copies of
   the current keyword page's three delimiter strings, and the delimiter and
   search-edge bits of CharClassTable, which the whole program and QLNTetc
   read. Every scan of a string stops at its NUL or at the end of its field,
   whichever comes first; nothing here maps a view or shows a message. */
#include <string.h>
#include "settings.h"
#include "shell.h"

WORD CharFlagTable[256];
char g_halfDelimiters[QN_HALF_DELIMITERS_SIZE];
char g_wideDelimiters[QN_WIDE_DELIMITERS_SIZE];
char g_specialDelimiters[QN_SPECIAL_DELIMITERS_SIZE];

/* The underscore is missing on purpose: it belongs to words. The last four
   bytes are the half-width punctuation marks of code page 932. */
const char kBuiltInHalfDelimiters[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~\xA1\xA2\xA3\xA4";
/* 61 characters, the white diamond twice. */
const char kBuiltInWideDelimiters[] =
    "☆★○●◇◇◆□■△▲▽▼※→←↑↓、，（）｛｝「」［］【】『』〈〉《》〔〕。・”’．～＋－×÷＊／＝？！；：＃＄％＆￥＠";
static_assert(sizeof(kBuiltInHalfDelimiters) == 36, "31 ASCII marks and 4 kana marks");
static_assert(sizeof(kBuiltInWideDelimiters) == 123, "61 double-byte delimiters");
static_assert(sizeof(kBuiltInHalfDelimiters) <= QN_HALF_DELIMITERS_SIZE, "fits the process copy");
static_assert(sizeof(kBuiltInWideDelimiters) <= QN_WIDE_DELIMITERS_SIZE, "fits the process copy");

#define QN_FULL_WIDTH_SPACE 0x8140

/* The built-in classes of the byte values, as inclusive ranges. */
static const struct {
    WORD bit;
    BYTE first, last;
} kCharFlagRanges[] = {
    {QN_CF_LEAD, 0x81, 0x9F},         {QN_CF_LEAD, 0xE0, 0xFC},
    {QN_CF_TRAIL, 0x40, 0x7E},        {QN_CF_TRAIL, 0x80, 0xFC},
    {QN_CF_CONTROL, 0x00, 0x1F},
    {QN_CF_DIGIT_UPPER, 0x30, 0x39},  {QN_CF_DIGIT_UPPER, 0x41, 0x5A},
    {QN_CF_0080, 0x2C, 0x3B},         {QN_CF_0080, 0x40, 0x5E},
    {QN_CF_DIGIT, 0x30, 0x39},
    {QN_CF_ALNUM, 0x30, 0x39},        {QN_CF_ALNUM, 0x41, 0x5A},  {QN_CF_ALNUM, 0x61, 0x7A},
    {QN_CF_PRINTABLE, 0x09, 0x09},    {QN_CF_PRINTABLE, 0x20, 0x7E}, {QN_CF_PRINTABLE, 0xA1, 0xDF},
    {QN_CF_KANA, 0xA1, 0xDF},
    {QN_CF_4000, 0x22, 0x23},         {QN_CF_4000, 0x25, 0x25},   {QN_CF_4000, 0x3C, 0x3C},
    {QN_CF_4000, 0x3E, 0x3E},         {QN_CF_4000, 0x5B, 0x5E},   {QN_CF_4000, 0x60, 0x60},
    {QN_CF_4000, 0x7B, 0x7E},
};

/* Keys to which Shift combinations can be assigned, by virtual-key code:
   Tab, Enter, Page Up to Down arrow, Insert, Delete, F9 to F12. */
static const BYTE kShiftKeys[] = {0x09, 0x0D, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26,
                                  0x27, 0x28, 0x2D, 0x2E, 0x78, 0x79, 0x7A, 0x7B};
static_assert(sizeof(kShiftKeys) == 16, "sixteen Shift-assignable keys");

/* Double-byte characters that end a word for search besides the full-width
   space: all of lead byte 0x81 but the long vowel mark, box drawing, circled
   numbers and the like, the user-defined area. */
static const struct {
    WORD first, last;
} kWideSearchEdges[] = {
    {0x8140, 0x815A}, {0x815C, 0x81FF}, {0x849F, 0x84BF}, {0x8740, 0x8753}, {0x875F, 0x8775},
    {0x877E, 0x878F}, {0x8790, 0x879C}, {0xF040, 0xF44F}, {0xFA55, 0xFA57},
};

void SetBuiltInCharFlagTable(void)
{
    memset(CharFlagTable, 0, sizeof(CharFlagTable));
    for (const auto &r : kCharFlagRanges) {
        for (int c = r.first; c <= r.last; c++)
            CharFlagTable[c] |= r.bit;
    }
}

/* Sets bits on every byte of text, read up to its NUL and at most size bytes. */
static void MarkBytes(const char *text, int size, BYTE bits)
{
    for (int i = 0; i < size && text[i] != 0; i++)
        CharClassTable[(BYTE)text[i]] |= bits;
}

/* Sets bits on every pair of text, read up to its NUL and at most size bytes;
   a lead byte without its second byte ends the list. */
static void MarkPairs(const char *text, int size, BYTE bits)
{
    for (int i = 0; i + 1 < size && text[i] != 0 && text[i + 1] != 0; i += 2)
        CharClassTable[(BYTE)text[i] * 256 + (BYTE)text[i + 1]] |= bits;
}

/* Control characters, space and tab separate words in every class. */
static void MarkBlanksAndControls(BYTE bits)
{
    for (int c = 0; c < 256; c++) {
        if (CharFlagTable[c] & QN_CF_CONTROL)
            CharClassTable[c] |= bits;
    }
    CharClassTable[(BYTE)' '] |= bits;
    CharClassTable[(BYTE)'\t'] |= bits;
}

static void ClearClassBits(int entries, BYTE bits)
{
    for (int i = 0; i < entries; i++)
        CharClassTable[i] &= (BYTE)~bits;
}

/* The editing delimiters from the three process strings: the half-width
   string, the special string (separating, but never a delimiter run) and
   the double-byte pairs. */
static void MarkEditDelimiters(void)
{
    MarkBytes(g_halfDelimiters, sizeof(g_halfDelimiters), QN_CC_HALF_DELIMITER);
    MarkBlanksAndControls(QN_CC_HALF_DELIMITER);
    for (int i = 0; i < (int)sizeof(g_specialDelimiters) && g_specialDelimiters[i] != 0; i++) {
        BYTE *entry = &CharClassTable[(BYTE)g_specialDelimiters[i]];
        *entry = (BYTE)((*entry & ~QN_CC_HALF_DELIMITER) | QN_CC_SPECIAL_DELIMITER);
    }
    MarkPairs(g_wideDelimiters, sizeof(g_wideDelimiters), QN_CC_WIDE_DELIMITER);
    CharClassTable[QN_FULL_WIDTH_SPACE] |= QN_CC_WIDE_DELIMITER;
}

/* Only the single-byte entries are rebuilt: double-byte delimiters of the
   page that was current before stay set. */
void SetDefaultDelimiterCharClass(void)
{
    lstrcpynA(g_halfDelimiters, kBuiltInHalfDelimiters, sizeof(g_halfDelimiters));
    lstrcpynA(g_wideDelimiters, kBuiltInWideDelimiters, sizeof(g_wideDelimiters));
    g_specialDelimiters[0] = 0;
    ClearClassBits(256, QN_CC_HALF_DELIMITER | QN_CC_SPECIAL_DELIMITER | QN_CC_WIDE_DELIMITER);
    MarkEditDelimiters();
    for (BYTE vk : kShiftKeys)
        CharFlagTable[vk] |= QN_CF_SHIFT_KEY;
}

void SetExtDelimiterCharClass(void)
{
    ClearClassBits(65536, 0x0F);
    MarkEditDelimiters();
}

void SetSchDelimiterCharClass(const COMMONSETTINGDATA *block)
{
    ClearClassBits(65536, 0xF0);
    if (block != NULL)
        MarkBytes(block->schDelimiters, sizeof(block->schDelimiters), QN_CC_SCH_HALF_EDGE);
    MarkBytes(kBuiltInHalfDelimiters, sizeof(kBuiltInHalfDelimiters), QN_CC_SCH_HALF_EDGE);
    MarkBlanksAndControls(QN_CC_SCH_HALF_EDGE);
    if (block != NULL)
        MarkPairs(block->schDelimiters2, 2 * QN_SCH_DELIMITERS2_MAX, QN_CC_SCH_WIDE_EDGE);
    CharClassTable[QN_FULL_WIDTH_SPACE] |= QN_CC_SCH_WIDE_EDGE;
    for (const auto &r : kWideSearchEdges) {
        for (int c = r.first; c <= r.last; c++)
            CharClassTable[c] |= QN_CC_SCH_WIDE_EDGE;
    }
}
