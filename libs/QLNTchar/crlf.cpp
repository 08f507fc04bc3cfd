/* The bytes of a newline in each character code, written for a kind or
   found in a text. UTF-16 newlines are 16-bit units in the code's byte
   order; every other code writes single bytes. Nothing here reads a file
   or keeps state. */
#include <string.h>
#include "qlntchar.h"
#include "qn_records.h"

static int IsWideCode(int charCode)
{
    return charCode == QN_CODE_UTF16BE || charCode == QN_CODE_UTF16LE;
}

int SetCrlfChar(int charCode, int crlfKind, BYTE *out)
{
    static const char *const units[] = {"\r\n", "\r", "\n"};
    if (crlfKind < QN_CRLF_CRLF || crlfKind > QN_CRLF_LF)
        return 0;
    const char *text = units[crlfKind - QN_CRLF_CRLF];
    int count = (int)strlen(text);
    int wide = IsWideCode(charCode);
    static_assert(QN_CRLF_BYTES >= 4, "a UTF-16 CR LF takes 4 bytes");
    memset(out, 0, QN_CRLF_BYTES);
    for (int i = 0; i < count; i++) {
        if (!wide)
            out[i] = (BYTE)text[i];
        else if (charCode == QN_CODE_UTF16BE)
            out[2 * i + 1] = (BYTE)text[i];
        else
            out[2 * i] = (BYTE)text[i];
    }
    return wide ? 2 * count : count;
}

/* CR and LF are never part of another character in these codes, so a
   byte, or a unit, of CR or LF is a newline wherever it stands. */
static int FindNewlineKind(const BYTE *p, DWORD length, int code)
{
    int wide = IsWideCode(code);
    DWORD step = wide ? 2 : 1, low = code == QN_CODE_UTF16BE ? 1 : 0;
    for (DWORD i = 0; i + step <= length; i += step) {
        BYTE c = p[i + low];
        if ((c != '\r' && c != '\n') || (wide && p[i + 1 - low] != 0))
            continue;
        if (c == '\n')
            return QN_CRLF_LF;
        int lf = i + 2 * step <= length && p[i + step + low] == '\n'
                 && (!wide || p[i + step + 1 - low] == 0);
        return lf ? QN_CRLF_CRLF : QN_CRLF_CR;
    }
    return 0;
}

int FindCrlfChar(const BYTE *bytes, DWORD length, int charCode, BYTE *newline)
{
    int kind = bytes ? FindNewlineKind(bytes, length, charCode) : 0;
    if (newline) {
        memset(newline, 0, QN_CRLF_BYTES);
        SetCrlfChar(charCode, kind, newline);
    }
    return kind;
}
