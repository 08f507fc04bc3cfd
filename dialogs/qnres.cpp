/* Loading and freeing the dialog template library. Every dialog opener asks
   here for the module; a failed load leaves the handle NULL so the dialog
   call simply finds no template and the next opener tries again. */
#include "dialogs.h"
#include "shell.h"

HMODULE GetQnresModule(void)
{
    if (AppData.hQnres == NULL)
        AppData.hQnres = LoadLibraryA(g_qnresPath);
    return AppData.hQnres;
}

void FreeQnresModule(void)
{
    if (AppData.hQnres == NULL)
        return;
    FreeLibrary(AppData.hQnres);
    AppData.hQnres = NULL;
}
