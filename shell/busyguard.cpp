/* The words that refuse a command or the close while a run that must not
   lose its document is active: a search or replace run, a compile, or an
   activation handshake with the information window. One text names every
   run that applies. Reads AppData; shows nothing itself. */
#include <string.h>
#include "shell.h"

/* The pieces in their order, each with the run it names. */
static int IsRunActive(int piece)
{
    switch (piece) {
    case 0: return AppData.schRepMode != 0;
    case 1: return AppData.compileJob != 0;
    default: return AppData.activeSent != 0;
    }
}

static const char *const kBusyPieces[] = {"『検索or置換中』", "『ｺﾝﾊﾟｲﾙ中』", "『ｱｸﾃｨﾍﾞｰﾄ中』"};

int MakeBusyRefuseText(char *out, int size, const char *action, const char *note)
{
    if (size <= 0)
        return 0;
    out[0] = 0;
    int busy = 0;
    for (int piece = 0; piece < 3; piece++) {
        if (IsRunActive(piece)) {
            busy = 1;
            strncat(out, kBusyPieces[piece], (size_t)size - strlen(out) - 1);
        }
    }
    if (!busy)
        return 0;
    const char *tail[] = {"のため", action, "できません。", note};
    for (const char *t : tail)
        strncat(out, t, (size_t)size - strlen(out) - 1);
    return 1;
}
