/* Fuzzy normalisation of Shift-JIS text: full-width digits, letters, kana
   and the listed symbols become their half-width forms, hiragana the
   half-width katakana of the same sound, voiced letters a letter and its
   mark, so that texts that differ only in those forms compare equal. It
   writes the text in place (the result is never longer) and the position
   map that leads back to the stored text. No allocation, no window calls. */
#include <string.h>
#include "search.h"
#include "qlntetc.h"

/* Half-width forms of the katakana 0x8340-0x8396 (0x837F skipped), in that
   order; the hiragana 0x829F-0x82F1 take the first 83. Two bytes: letter
   and voiced (0xDE) or semi-voiced (0xDF) mark. */
static const BYTE kKanaHalf[86][2] = {
    {0xA7, 0}, {0xB1, 0}, {0xA8, 0}, {0xB2, 0}, {0xA9, 0}, {0xB3, 0}, {0xAA, 0}, {0xB4, 0},     /* ァアィイゥウェエ */
    {0xAB, 0}, {0xB5, 0}, {0xB6, 0}, {0xB6, 0xDE}, {0xB7, 0}, {0xB7, 0xDE}, {0xB8, 0},          /* ォオカガキギク */
    {0xB8, 0xDE}, {0xB9, 0}, {0xB9, 0xDE}, {0xBA, 0}, {0xBA, 0xDE}, {0xBB, 0}, {0xBB, 0xDE},    /* グケゲコゴサザ */
    {0xBC, 0}, {0xBC, 0xDE}, {0xBD, 0}, {0xBD, 0xDE}, {0xBE, 0}, {0xBE, 0xDE}, {0xBF, 0},       /* シジスズセゼソ */
    {0xBF, 0xDE}, {0xC0, 0}, {0xC0, 0xDE}, {0xC1, 0}, {0xC1, 0xDE}, {0xAF, 0}, {0xC2, 0},       /* ゾタダチヂッツ */
    {0xC2, 0xDE}, {0xC3, 0}, {0xC3, 0xDE}, {0xC4, 0}, {0xC4, 0xDE}, {0xC5, 0}, {0xC6, 0},       /* ヅテデトドナニ */
    {0xC7, 0}, {0xC8, 0}, {0xC9, 0}, {0xCA, 0}, {0xCA, 0xDE}, {0xCA, 0xDF}, {0xCB, 0},          /* ヌネノハバパヒ */
    {0xCB, 0xDE}, {0xCB, 0xDF}, {0xCC, 0}, {0xCC, 0xDE}, {0xCC, 0xDF}, {0xCD, 0}, {0xCD, 0xDE}, /* ビピフブプヘベ */
    {0xCD, 0xDF}, {0xCE, 0}, {0xCE, 0xDE}, {0xCE, 0xDF}, {0xCF, 0}, {0xD0, 0}, {0xD1, 0},       /* ペホボポマミム */
    {0xD2, 0}, {0xD3, 0}, {0xAC, 0}, {0xD4, 0}, {0xAD, 0}, {0xD5, 0}, {0xAE, 0}, {0xD6, 0},     /* メモャヤュユョヨ */
    {0xD7, 0}, {0xD8, 0}, {0xD9, 0}, {0xDA, 0}, {0xDB, 0}, {0xDC, 0}, {0xDC, 0}, {0xB2, 0},     /* ラリルレロヮワヰ */
    {0xB4, 0}, {0xA6, 0}, {0xDD, 0}, {0xB3, 0xDE}, {0xB6, 0}, {0xB9, 0},                         /* ヱヲンヴヵヶ */
};

/* The symbols of lead byte 0x81, trail - 0x40 to their byte, 0 not one. */
static BYTE s_symbolHalf[0xC0];
static const WORD kSymbols[][2] = {
    {0x8140, 0x20}, {0x8141, 0xA4}, {0x8142, 0xA1}, {0x8143, 0x2C}, {0x8144, 0x2E}, {0x8145, 0xA5},
    {0x8146, 0x3A}, {0x8147, 0x3B}, {0x8148, 0x3F}, {0x8149, 0x21}, {0x814A, 0xDE}, {0x814B, 0xDF},
    {0x814F, 0x5E}, {0x8151, 0x5F}, {0x815B, 0xB0}, {0x815E, 0x2F}, {0x8160, 0x7E}, {0x8162, 0x7C},
    {0x8165, 0x60}, {0x8166, 0x27}, {0x8167, 0x22}, {0x8168, 0x22}, {0x8169, 0x28}, {0x816A, 0x29},
    {0x816D, 0x5B}, {0x816E, 0x5D}, {0x816F, 0x7B}, {0x8170, 0x7D}, {0x8175, 0xA2}, {0x8176, 0xA3},
    {0x817B, 0x2B}, {0x817C, 0x2D}, {0x8181, 0x3D}, {0x8183, 0x3C}, {0x8184, 0x3E}, {0x818B, 0xDF},
    {0x818F, 0x5C}, {0x8190, 0x24}, {0x8193, 0x25}, {0x8194, 0x23}, {0x8195, 0x26}, {0x8196, 0x2A},
    {0x8197, 0x40},
};

static void PrepareSymbolTable(void)
{
    if (s_symbolHalf[0] != 0)
        return;
    for (const auto &s : kSymbols)
        s_symbolHalf[(s[0] & 0xFF) - 0x40] = (BYTE)s[1];
}

/* The half-width form of the pair at p into out: its bytes (1 or 2), or 0
   when the pair is not convertible. */
static int FuzzyOf(const BYTE *p, BYTE *out)
{
    unsigned code = p[0] * 256u + p[1];
    const BYTE *kana = NULL;
    if (code >= 0x824F && code <= 0x8258)
        out[0] = (BYTE)(code - 0x821F);
    else if (code >= 0x8260 && code <= 0x8279)
        out[0] = (BYTE)(code - 0x821F);
    else if (code >= 0x8281 && code <= 0x829A)
        out[0] = (BYTE)(code - 0x8220);
    else if (code >= 0x829F && code <= 0x82F1)
        kana = kKanaHalf[code - 0x829F];
    else if (code >= 0x8340 && code <= 0x8396 && code != 0x837F)
        kana = kKanaHalf[code - 0x8340 - (code > 0x837F ? 1 : 0)];
    else if (p[0] == 0x81 && p[1] >= 0x40 && s_symbolHalf[p[1] - 0x40] != 0)
        out[0] = s_symbolHalf[p[1] - 0x40];
    else
        return 0;
    if (kana == NULL)
        return 1;
    out[0] = kana[0];
    out[1] = kana[1];
    return kana[1] ? 2 : 1;
}

int CnvFuzzyStr(char *text, int length, BYTE *map)
{
    PrepareSymbolTable();
    BYTE *t = (BYTE *)text;
    int to = 0, entries = 0, converted = 0;
    for (int at = 0; at < length;) {
        BYTE half[2];
        int n = IsSchLeadByte(t[at]) && at + 1 < length ? FuzzyOf(t + at, half) : 0;
        if (n == 0) {
            int step = IsSchLeadByte(t[at]) && at + 1 < length ? 2 : 1;
            memmove(t + to, t + at, (size_t)step);
            map[entries++] = step == 2 ? FUZZY_MAP_DOUBLE : FUZZY_MAP_SINGLE;
            to += step;
            at += step;
            continue;
        }
        memcpy(t + to, half, (size_t)n);
        map[entries++] = FUZZY_MAP_NARROW;
        if (n == 2)
            map[entries++] = FUZZY_MAP_MARK;
        to += n;
        at += 2;
        converted = 1;
    }
    map[entries] = 0;
    if (to < length)
        t[to] = 0;
    return converted ? length - to : -1;
}

/* 1 when a byte of 0x80 to 0x83 occurs, four bytes at a time: bytes of
   that range become 0 to 3 under ^ 0x80, and a byte below 4 is seen by the
   borrow test. */
static int HasByte80To83(const BYTE *text, int length)
{
    int i = 0;
    for (; i + 4 <= length; i += 4) {
        DWORD w;
        memcpy(&w, text + i, 4);
        w ^= 0x80808080u;
        if ((w - 0x04040404u) & ~w & 0x80808080u)
            return 1;
    }
    for (; i < length; i++) {
        if (text[i] >= 0x80 && text[i] <= 0x83)
            return 1;
    }
    return 0;
}

int HasFuzzyChar(const BYTE *text, int length)
{
    if (!HasByte80To83(text, length))
        return 0;
    for (int at = 0; at < length;) {
        BYTE c = text[at];
        if (!IsSchLeadByte(c)) {
            at++;
            continue;
        }
        if (c <= 0x83 && at + 1 < length)
            return 1;
        at += 2;
    }
    return 0;
}
