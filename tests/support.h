/* What every test program shares: where the built program folder is, and a
   clean start of the engine's records. */
#ifndef QN_TEST_SUPPORT_H
#define QN_TEST_SUPPORT_H

#include <windows.h>

/* The program folder as shipped (exe and DLLs), with a trailing backslash. */
const char *ProgramFolder(void);
/* Zeroes the engine's records, hands them to QLNTetc and resets the hooks. */
void ResetEngineRecords(void);

#endif
