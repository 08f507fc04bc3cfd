/* The command table: the handler of every CommandCode, and running a code
   that came from a key table, a macro or a menu. A command whose work
   this editor does not have yet refuses with a status text and the beep,
   so every code in 1..81 runs something and nothing outside it runs. */
#include "cmd_local.h"
#include "search.h"

static const char kNotYet[] = "このコマンドはまだ実行できません。";

static void CmdNotAvailable(void)
{
    SetStatusText(kNotYet, 1);
    BeepRefusal();
}

const COMMANDFUNC CommandFuncTable[QN_COMMAND_COUNT + 1] = {
    CmdInsertLine,       /* INSERTLINE */
    CmdCopyInsertLine,   /* COPYINSERTLINE */
    CmdDeleteLine,       /* DELETELINE */
    CmdInsDelLine,       /* INSDELLINE */
    CmdCut,              /* CUT */
    CmdCopy,             /* COPY */
    CmdPaste,            /* PASTE */
    CmdBeforeDelete,     /* BEFOREDELETE */
    CmdAfterDelete,      /* AFTERDELETE */
    CmdSelectAll,        /* SELECTALL */
    CmdNotAvailable,     /* SELECTLNUM: its dialog */
    CmdSelectArea,       /* SELECTAREA */
    CmdSelectLine,       /* SELECTLINE */
    CmdNotAvailable,     /* SELECTWORD: the mouse's word selection */
    CmdSelectUp,         /* SELECTUP */
    CmdSelectDown,       /* SELECTDOWN */
    CmdSelectLeft,       /* SELECTLEFT */
    CmdSelectRight,      /* SELECTRIGHT */
    CmdSchWordSet,       /* SCHWORDSET */
    CmdSchSelectSet,     /* SCHSELECTSET */
    CmdNotAvailable,     /* SCHWINDOWOPEN: the search dialog */
    CmdNotAvailable,     /* REPWINDOWOPEN: the replace dialog */
    CmdSchUp,            /* SCHUP */
    CmdSchDown,          /* SCHDOWN */
    CmdSchMode,          /* SCHMODE */
    CmdNotAvailable,     /* FOCUSSCHCOMBO: the search bar */
    CmdDistOnOff,        /* DIST_ONOFF */
    CmdLeftWordOnOff,    /* LEFTWORD_ONOFF */
    CmdRightWordOnOff,   /* RIGHTWORD_ONOFF */
    CmdAimaiOnOff,       /* AIMAI_ONOFF */
    CmdWildcardOnOff,    /* WILDCARD_ONOFF */
    CmdHaikeiEnjoyOnOff, /* HAIKEIENJOY_ONOFF */
    CmdRegExpOnOff,      /* REGEXP_ONOFF */
    CmdMoveLineTop,      /* MOVELINETOP */
    CmdMoveLineLast,     /* MOVELINELAST */
    CmdPrevWord,         /* PREVWORD */
    CmdNextWord,         /* NEXTWORD */
    CmdScrollUpLine,     /* SCROLLUPLINE */
    CmdScrollDownLine,   /* SCROLLDOWNLINE */
    CmdScrollLeft,       /* SCROLLLEFT */
    CmdScrollRight,      /* SCROLLRIGHT */
    CmdKakkoJump,        /* KAKKO_JUMP */
    CmdNotAvailable,     /* JUMP: its dialog */
    CmdPrevArea,         /* PREVAREA */
    CmdNextArea,         /* NEXTAREA */
    CmdPrevBookmark,     /* PREVBOOKMARK */
    CmdNextBookmark,     /* NEXTBOOKMARK */
    CmdFileOpen,         /* FILEOPEN */
    CmdFileClose,        /* FILECLOSE */
    CmdFileNameWrite,    /* FILENAMEWRITE */
    CmdFileOverwrite,    /* FILEOVERWRITE */
    CmdNotAvailable,     /* FILECHARWRITE: its dialog */
    CmdFileNew,          /* FILENEW */
    CmdUndo,             /* UNDO */
    CmdRedo,             /* REDO */
    CmdNotAvailable,     /* MACROSTART_END */
    CmdNotAvailable,     /* MACROREAD */
    CmdNotAvailable,     /* MACROWRITE */
    CmdNotAvailable,     /* MACROGO */
    CmdNotAvailable,     /* CS_UPPERCASE */
    CmdNotAvailable,     /* CS_LOWERCASE */
    CmdNotAvailable,     /* CS_HARF */
    CmdNotAvailable,     /* CS_EMHIRAGANA */
    CmdNotAvailable,     /* CS_EMKATAKANA */
    CmdNotAvailable,     /* CS_HARFKANA2EMKANA */
    CmdNotAvailable,     /* CS_EMKANA2HARFKANA */
    CmdNotAvailable,     /* HAIKEIENJOY: the background images */
    CmdNotAvailable,     /* BGIMAGE_DEFAULT */
    CmdNotAvailable,     /* BGIMAGE_REDRAW */
    CmdNotAvailable,     /* BGIMAGE_PREV */
    CmdNotAvailable,     /* BGIMAGE_NEXT */
    CmdNotAvailable,     /* BGIMAGE_TSTOP */
    CmdNotAvailable,     /* BGIMAGE_SETDEFAULT */
    CmdNotAvailable,     /* PRINT */
    CmdNotAvailable,     /* COMPILE */
    CmdNotAvailable,     /* INFOWINDOW */
    CmdNotAvailable,     /* HIDEINFOWINDOW */
    CmdDivideWindow,     /* DIVIDEWINDOW */
    CmdNotAvailable,     /* BOOKMARK: its dialog */
    CmdNotAvailable,     /* AREASEL: its dialog */
    CmdNotAvailable,     /* AREAEDIT: its dialog */
    NULL,
};

int RunCommand(int code)
{
    if (!IsCommandCode(code))
        return 0;
    CommandFuncTable[code - 1]();
    return 1;
}
