/* The dialogs subsystem as the others see it. */
#ifndef DIALOGS_H
#define DIALOGS_H

#include <windows.h>

/* The dialog template library, loaded from g_qnresPath on first use; NULL
   when it cannot be loaded (the next call tries again). */
HMODULE GetQnresModule(void);
/* Frees the library once, if it was loaded. */
void FreeQnresModule(void);

#endif
