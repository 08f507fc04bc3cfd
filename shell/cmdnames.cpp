/* The command keywords: the names the key-definition file, the key
   assignment dialog and the menus' key texts use for the 81 commands. */
#include <string.h>
#include "commands.h"

// Order carries the meaning here: the keyword at index i stands for code i + 1, so INSERTLINE is 1
// and AREAEDIT is 81, and CommandFuncTable has to keep the same order. FindCommandCode turns a
// keyword into its code, and IsCommandCode is the range check that RunCommand makes before it
// indexes with code - 1. The closing NULL lies outside the count that both work with.
const char *const CommandNameTable[QN_COMMAND_COUNT + 1] = {
    "INSERTLINE",
    "COPYINSERTLINE",
    "DELETELINE",
    "INSDELLINE",
    "CUT",
    "COPY",
    "PASTE",
    "BEFOREDELETE",
    "AFTERDELETE",
    "SELECTALL",
    "SELECTLNUM",
    "SELECTAREA",
    "SELECTLINE",
    "SELECTWORD",
    "SELECTUP",
    "SELECTDOWN",
    "SELECTLEFT",
    "SELECTRIGHT",
    "SCHWORDSET",
    "SCHSELECTSET",
    "SCHWINDOWOPEN",
    "REPWINDOWOPEN",
    "SCHUP",
    "SCHDOWN",
    "SCHMODE",
    "FOCUSSCHCOMBO",
    "DIST_ONOFF",
    "LEFTWORD_ONOFF",
    "RIGHTWORD_ONOFF",
    "AIMAI_ONOFF",
    "WILDCARD_ONOFF",
    "HAIKEIENJOY_ONOFF",
    "REGEXP_ONOFF",
    "MOVELINETOP",
    "MOVELINELAST",
    "PREVWORD",
    "NEXTWORD",
    "SCROLLUPLINE",
    "SCROLLDOWNLINE",
    "SCROLLLEFT",
    "SCROLLRIGHT",
    "KAKKO_JUMP",
    "JUMP",
    "PREVAREA",
    "NEXTAREA",
    "PREVBOOKMARK",
    "NEXTBOOKMARK",
    "FILEOPEN",
    "FILECLOSE",
    "FILENAMEWRITE",
    "FILEOVERWRITE",
    "FILECHARWRITE",
    "FILENEW",
    "UNDO",
    "REDO",
    "MACROSTART_END",
    "MACROREAD",
    "MACROWRITE",
    "MACROGO",
    "CS_UPPERCASE",
    "CS_LOWERCASE",
    "CS_HARF",
    "CS_EMHIRAGANA",
    "CS_EMKATAKANA",
    "CS_HARFKANA2EMKANA",
    "CS_EMKANA2HARFKANA",
    "HAIKEIENJOY",
    "BGIMAGE_DEFAULT",
    "BGIMAGE_REDRAW",
    "BGIMAGE_PREV",
    "BGIMAGE_NEXT",
    "BGIMAGE_TSTOP",
    "BGIMAGE_SETDEFAULT",
    "PRINT",
    "COMPILE",
    "INFOWINDOW",
    "HIDEINFOWINDOW",
    "DIVIDEWINDOW",
    "BOOKMARK",
    "AREASEL",
    "AREAEDIT",
    NULL,
};

int IsCommandCode(int code)
{
    return code >= 1 && code <= QN_COMMAND_COUNT;
}

// The keyword needs no closing NUL, since length bounds it; case must match exactly. A result of 0
// means not found, as codes start at 1.
int FindCommandCode(const char *keyword, int length)
{
    if (keyword == NULL || length <= 0)
        return 0;
    for (int i = 0; i < QN_COMMAND_COUNT; i++) {
        const char *name = CommandNameTable[i];
        // Equal lengths are required first, so COPY gives 6 and does not match the start of
        // COPYINSERTLINE.
        if ((int)strlen(name) == length && memcmp(name, keyword, (size_t)length) == 0)
            return i + 1;
    }
    return 0;
}
