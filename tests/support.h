/* What every test program shares: where the built program folder is, and a
   clean start of the engine's records. */
#ifndef QN_TEST_SUPPORT_H
#define QN_TEST_SUPPORT_H

#include <windows.h>
#include <string>

/* The program folder as shipped (exe and DLLs), with a trailing backslash. */
const char *ProgramFolder(void);
/* Zeroes the engine's records, hands them to QLNTetc and resets the hooks. */
void ResetEngineRecords(void);
/* The whole content of a file, empty when it cannot be read. */
std::string ReadWholeFile(const char *path);
/* Makes path (replacing a file) hold bytes; 1/0. */
int WriteWholeFile(const char *path, const std::string &bytes);
/* Shift-JIS text in UTF-8, UTF-16BE or UTF-16LE (CHARCODE), converted by
   the platform's code page 932, without a byte-order mark. */
std::string RecodeShiftJis(const std::string &sjis, int code);

#endif
