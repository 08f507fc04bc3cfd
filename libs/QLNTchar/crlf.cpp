/* The bytes of a newline in each character code. UTF-16 newlines are 16-bit
   units in the code's byte order; every other code writes single bytes.
   Nothing here reads a file or keeps state. */
#include <string.h>
#include "qlntchar.h"
#include "qn_records.h"

int SetCrlfChar(int charCode, int crlfKind, BYTE *out)
{
    static const char *const units[] = {"\r\n", "\r", "\n"};
    if (crlfKind < QN_CRLF_CRLF || crlfKind > QN_CRLF_LF)
        return 0;
    const char *text = units[crlfKind - QN_CRLF_CRLF];
    int count = (int)strlen(text);
    int wide = charCode == QN_CODE_UTF16BE || charCode == QN_CODE_UTF16LE;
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
