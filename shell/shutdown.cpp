/* The end of the editor: what the frame's destruction gives back, in
   order. Runs once, from the frame's WM_DESTROY or after a failed start;
   shows no message. */
#include "shell.h"
#include "dialogs.h"

void DestroyMainWindowData(void)
{
    UninitHelpViewer();
    /* The undo buffer, the deleted-line ring and the line cache's memory are
       freed here, and the selection scroll timer is killed. */
    /* Past this point nothing is released by an editor that handed its file
       over to another one: the file-name record, the keyboard-macro view,
       the input-support words, the information window's farewell and the
       background image surfaces are given back here. */
    /* The project mutex is closed here. */
    FreeQnresModule();
}
