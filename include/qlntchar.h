/* Declarations of QLNTchar, the character-code library: code detection,
   reading a file into the work area as Shift-JIS, and line conversion to and
   from EUC-JP, UTF-8 and UTF-16. Exported by name with C linkage. */
#ifndef QLNTCHAR_H
#define QLNTCHAR_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

int GetQLNTchar_version(void);

/* Writes the newline of kind crlfKind (CRLFKIND 1-3) in character code
   charCode (CHARCODE: 16-bit units for the two UTF-16 codes, bytes for every
   other) into out, which holds QN_CRLF_BYTES bytes, zero-padded. Returns
   the bytes written, or 0 with out untouched for another kind. */
int SetCrlfChar(int charCode, int crlfKind, BYTE *out);

#ifdef __cplusplus
}
#endif

#endif
