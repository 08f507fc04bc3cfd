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

#ifdef __cplusplus
}
#endif

#endif
