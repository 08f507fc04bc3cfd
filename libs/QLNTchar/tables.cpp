/* The conversion tables, built once when the library loads from the
   platform's code page 932, so that every converter maps a character with
   one table look-up and agrees with the system's own idea of code page 932.
   Only this file writes the tables; nothing here allocates. */
#include <string.h>
#include "char_core.h"

WORD g_sjisToUni[65536];
WORD g_uniToSjis[65536];
WORD g_sjisToEuc[65536];
WORD g_eucToSjis[94 * 94];
BYTE g_sjisClass[256];
BYTE g_sjisRun[256];
BYTE g_sjisRunPair[65536];
BYTE g_utf8Length[256];
BYTE g_eucClass[256];

static void FillBytes(BYTE *table, int first, int last, BYTE value)
{
    for (int b = first; b <= last; b++)
        table[b] = value;
}

static void BuildByteClasses(void)
{
    for (int b = 0; b < 256; b++) {
        BYTE cls = 0;
        if (b < 0x80 && b != '\r' && b != '\n')
            cls |= SJ_PLAIN;
        if (IsDBCSLeadByteEx(932, (BYTE)b))
            cls |= SJ_LEAD;
        else if (b >= 0xA1 && b <= 0xDF)
            cls |= SJ_KANA;
        else if (b >= 0x80)
            cls |= SJ_ODD;
        if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC))
            cls |= SJ_TRAIL;
        g_sjisClass[b] = cls;
        g_sjisRun[b] = (BYTE)((cls & SJ_LEAD ? SR_LEAD : 0) | (cls & SJ_TRAIL ? 0 : SR_NOT_SECOND) |
                              (b == '\r' || b == '\n' ? SR_NEWLINE : 0));
    }
    memset(g_utf8Length, 0, sizeof(g_utf8Length));
    FillBytes(g_utf8Length, 0x00, 0x7F, 1);
    FillBytes(g_utf8Length, 0xC2, 0xDF, 2);
    FillBytes(g_utf8Length, 0xE0, 0xEF, 3);
    FillBytes(g_utf8Length, 0xF0, 0xF4, 4);
    /* The same classes the program hands over for EUC-JP. */
    memset(g_eucClass, 0, sizeof(g_eucClass));
    g_eucClass[0x8E] = QN_EUC_SS2;
    g_eucClass[0x8F] = QN_EUC_SS3;
    FillBytes(g_eucClass, 0x90, 0x9F, 0x40);
    FillBytes(g_eucClass, 0xA1, 0xDF, 0x83);
    FillBytes(g_eucClass, 0xE0, 0xEF, 0x03);
    FillBytes(g_eucClass, 0xF0, 0xFE, 0x83);
}

/* Both bytes of a pair through the run's one-byte step, from either state. */
static void BuildSjisRunPairs(void)
{
    for (int pair = 0; pair < 65536; pair++) {
        unsigned first = g_sjisRun[pair & 0xFF], second = g_sjisRun[pair >> 8], entry = 0;
        for (unsigned waiting = 0; waiting <= 1; waiting++) {
            unsigned middle = WaitsInSjisRun(first, waiting);
            unsigned stops = StopsSjisRun(first, waiting) | StopsSjisRun(second, middle);
            entry |= (stops | WaitsInSjisRun(second, middle) << 1) << (2 * waiting);
        }
        g_sjisRunPair[pair] = (BYTE)entry;
    }
}

/* The platform's strict reading of one Shift-JIS character. */
static WORD MapFrom932(BYTE first, BYTE second, int count)
{
    BYTE bytes[2] = {first, second};
    WCHAR wide[2];
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, (LPCSTR)bytes, count, wide, 2) != 1)
        return CHAR_NONE;
    return wide[0];
}

static void BuildSjisToUnicode(void)
{
    for (int i = 0; i < 65536; i++)
        g_sjisToUni[i] = CHAR_NONE;
    for (int b = 0; b < 256; b++) {
        if (!(g_sjisClass[b] & SJ_LEAD)) {
            g_sjisToUni[b] = MapFrom932((BYTE)b, 0, 1);
            continue;
        }
        for (int t = 0x40; t <= 0xFC; t++)
            if (g_sjisClass[t] & SJ_TRAIL)
                g_sjisToUni[b << 8 | t] = MapFrom932((BYTE)b, (BYTE)t, 2);
    }
}

/* Where code page 932 has two codes for one character, the platform's
   choice wins; a code point maps back only when it reads the same again. */
static void BuildUnicodeToSjis(void)
{
    for (int i = 0; i < 65536; i++)
        g_uniToSjis[i] = CHAR_NONE;
    for (int code = 0; code < 65536; code++) {
        WCHAR wide = g_sjisToUni[code];
        if (wide == CHAR_NONE || g_uniToSjis[wide] != CHAR_NONE)
            continue;
        BYTE out[2];
        BOOL usedDefault = FALSE;
        int count = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wide, 1, (LPSTR)out, 2, NULL,
                                        &usedDefault);
        if (count < 1 || usedDefault)
            continue;
        WORD back = count == 1 ? out[0] : (WORD)(out[0] << 8 | out[1]);
        if (g_sjisToUni[back] == wide)
            g_uniToSjis[wide] = back;
    }
}

/* The Shift-JIS pair of JIS X 0208 row and cell (1-94 each). */
static WORD EucRowCellToSjis(int row, int cell)
{
    int lead = (row - 1) / 2 + (row <= 62 ? 0x81 : 0xC1);
    int trail;
    if (row % 2 == 0)
        trail = cell + 0x9E;
    else
        trail = cell + 0x3F + (cell >= 64 ? 1 : 0);
    return (WORD)(lead << 8 | trail);
}

/* The code that code page 932 writes for the character of a Shift-JIS
   code: the code itself unless the character has two. */
static WORD GetPreferredSjis(WORD sjis)
{
    WORD wide = g_sjisToUni[sjis];
    WORD preferred = wide == CHAR_NONE ? CHAR_NONE : g_uniToSjis[wide];
    return preferred == CHAR_NONE ? sjis : preferred;
}

/* EUC-JP here is JIS X 0208 in all 94 rows, so the NEC special characters
   (row 13) and the NEC-selected IBM extensions (rows 89-92) travel both
   ways; an IBM extension is written as the character's other code; user-
   defined characters have no EUC-JP form. A cell is read as the code the
   UTF readers give its character, so text of every code compares equal. */
static void BuildEucTables(void)
{
    for (int i = 0; i < 65536; i++)
        g_sjisToEuc[i] = CHAR_NONE;
    for (int row = 1; row <= 94; row++) {
        for (int cell = 1; cell <= 94; cell++) {
            WORD sjis = EucRowCellToSjis(row, cell);
            int assigned = g_sjisToUni[sjis] != CHAR_NONE;
            g_eucToSjis[(row - 1) * 94 + cell - 1] = assigned ? GetPreferredSjis(sjis) : CHAR_NONE;
            if (assigned)
                g_sjisToEuc[sjis] = (WORD)((row + 0xA0) << 8 | (cell + 0xA0));
        }
    }
    for (int code = 0xFA40; code <= 0xFCFC; code++) {
        WORD other = GetPreferredSjis((WORD)code);
        if (other != code)
            g_sjisToEuc[code] = g_sjisToEuc[other];
    }
    for (int code = 0xED40; code <= 0xEEFC; code++) {
        WORD ibm = GetPreferredSjis((WORD)code);
        if (ibm >= 0xFA40)
            g_sjisToEuc[ibm] = g_sjisToEuc[code];
    }
}

void BuildCharTables(void)
{
    BuildByteClasses();
    BuildSjisRunPairs();
    BuildSjisToUnicode();
    BuildUnicodeToSjis();
    BuildEucTables();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        BuildCharTables();
    return TRUE;
}
