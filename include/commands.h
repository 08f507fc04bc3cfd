/* The 81 commands a key, a macro, a menu or the toolbar can run: their
   fixed numbers (CommandCode, 1-based; 0 is no command) and keywords as the
   key-definition file spells them. The handlers live with the shell. */
#ifndef COMMANDS_H
#define COMMANDS_H

#define QN_COMMAND_COUNT 81

enum COMMANDCODE {
    CMD_NONE = 0,
    CMD_INSERTLINE = 1,
    CMD_COPYINSERTLINE = 2,
    CMD_DELETELINE = 3,
    CMD_INSDELLINE = 4,
    CMD_CUT = 5,
    CMD_COPY = 6,
    CMD_PASTE = 7,
    CMD_BEFOREDELETE = 8,
    CMD_AFTERDELETE = 9,
    CMD_SELECTALL = 10,
    CMD_SELECTLNUM = 11,
    CMD_SELECTAREA = 12,
    CMD_SELECTLINE = 13,
    CMD_SELECTWORD = 14,
    CMD_SELECTUP = 15,
    CMD_SELECTDOWN = 16,
    CMD_SELECTLEFT = 17,
    CMD_SELECTRIGHT = 18,
    CMD_SCHWORDSET = 19,
    CMD_SCHSELECTSET = 20,
    CMD_SCHWINDOWOPEN = 21,
    CMD_REPWINDOWOPEN = 22,
    CMD_SCHUP = 23,
    CMD_SCHDOWN = 24,
    CMD_SCHMODE = 25,
    CMD_FOCUSSCHCOMBO = 26,
    CMD_DIST_ONOFF = 27,
    CMD_LEFTWORD_ONOFF = 28,
    CMD_RIGHTWORD_ONOFF = 29,
    CMD_AIMAI_ONOFF = 30,
    CMD_WILDCARD_ONOFF = 31,
    CMD_HAIKEIENJOY_ONOFF = 32,
    CMD_REGEXP_ONOFF = 33,
    CMD_MOVELINETOP = 34,
    CMD_MOVELINELAST = 35,
    CMD_PREVWORD = 36,
    CMD_NEXTWORD = 37,
    CMD_SCROLLUPLINE = 38,
    CMD_SCROLLDOWNLINE = 39,
    CMD_SCROLLLEFT = 40,
    CMD_SCROLLRIGHT = 41,
    CMD_KAKKO_JUMP = 42,
    CMD_JUMP = 43,
    CMD_PREVAREA = 44,
    CMD_NEXTAREA = 45,
    CMD_PREVBOOKMARK = 46,
    CMD_NEXTBOOKMARK = 47,
    CMD_FILEOPEN = 48,
    CMD_FILECLOSE = 49,
    CMD_FILENAMEWRITE = 50,
    CMD_FILEOVERWRITE = 51,
    CMD_FILECHARWRITE = 52,
    CMD_FILENEW = 53,
    CMD_UNDO = 54,
    CMD_REDO = 55,
    CMD_MACROSTART_END = 56,
    CMD_MACROREAD = 57,
    CMD_MACROWRITE = 58,
    CMD_MACROGO = 59,
    CMD_CS_UPPERCASE = 60,
    CMD_CS_LOWERCASE = 61,
    CMD_CS_HARF = 62,
    CMD_CS_EMHIRAGANA = 63,
    CMD_CS_EMKATAKANA = 64,
    CMD_CS_HARFKANA2EMKANA = 65,
    CMD_CS_EMKANA2HARFKANA = 66,
    CMD_HAIKEIENJOY = 67,
    CMD_BGIMAGE_DEFAULT = 68,
    CMD_BGIMAGE_REDRAW = 69,
    CMD_BGIMAGE_PREV = 70,
    CMD_BGIMAGE_NEXT = 71,
    CMD_BGIMAGE_TSTOP = 72,
    CMD_BGIMAGE_SETDEFAULT = 73,
    CMD_PRINT = 74,
    CMD_COMPILE = 75,
    CMD_INFOWINDOW = 76,
    CMD_HIDEINFOWINDOW = 77,
    CMD_DIVIDEWINDOW = 78,
    CMD_BOOKMARK = 79,
    CMD_AREASEL = 80,
    CMD_AREAEDIT = 81,
};

/* The keywords in CommandCode order (index = code - 1), then NULL. */
extern const char *const CommandNameTable[QN_COMMAND_COUNT + 1];

/* The handlers in the same order, then NULL. A handler takes no argument,
   applies its own guards and says why it refused; callers ignore what it
   did. Commands whose work this editor does not have yet refuse with a
   status text. */
typedef void (*COMMANDFUNC)(void);
extern const COMMANDFUNC CommandFuncTable[QN_COMMAND_COUNT + 1];
/* Runs the handler of code, which may come from a file, a mapping or a
   macro: 1 when a handler ran, 0 for a code outside 1..81 (nothing runs). */
int RunCommand(int code);

/* 1 when code names one of the 81 commands. A code from a file, a mapping
   or a macro is checked with this before it is stored or run. */
int IsCommandCode(int code);
/* The CommandCode of keyword (length bytes, exact case), 0 when none. */
int FindCommandCode(const char *keyword, int length);

#endif
