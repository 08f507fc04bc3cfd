/* The records that every editor process of one Windows user shares through
   named file mappings: page 0 of the main mapping, the file-name table, the
   project table, the settings data and the keyword pages with their nodes. Their
   layouts are read in place by every running instance (and the settings data
   are also the ".kv1" file's layout), so every size and offset is fixed and
   static_asserted here. Nothing in this header allocates or calls the system.
   Everything read from these records is untrusted: an instance of another
   build or program may have written it, so counts and offsets are checked
   against the bounds below before use. */
#ifndef QN_SHARED_RECORDS_H
#define QN_SHARED_RECORDS_H

#include <windows.h>
#include <stddef.h>
#include <string.h>
#include "qn_limits.h"

/* ---- Sizes and bounds of the shared store ---- */

#define QN_MM_PAGE_SIZE_MIN     0x40000   /* main page size unless the granularity is larger */
#define QN_MM_PAGE_TOTAL        124       /* pages of the main mapping */
#define QN_MM_FIRST_KEYWORD_PAGE 4        /* pages 0-3: header, reserved, projects, reserved */
#define QN_MM_KEYWORD_PAGE_MAX  120       /* keyword pages 4-123 */
#define QN_SUB_MAPPING_SIZE     0x200000  /* the file-name table and the settings data, each */
#define QN_FILENAME_SLOT_MAX    7700      /* FILENAMEDATA records */
#define QN_HANDOVER_EDITOR_NO   7702      /* an instance that hands its file over (7,700 + 2) */
#define QN_IDENT_SIZE           48        /* identification text field */
#define QN_OBJECT_NAME_SIZE     260       /* a kernel object name, NUL included */
#define QN_USER_NAME_SIZE       260       /* GetUserNameA's buffer */
#define QN_SYMBOL_KEY_VK_SIZE   20        /* SymbolKeyVkTable, 12 entries used */
#define QN_SYMBOL_KEY_COUNT     12
#define QN_KEY_TABLE_ROWS       4
#define QN_KEY_TABLE_COLUMNS    256
#define QN_PROJECT_SCH_STATE_SIZE 16167

/* Area kinds: the first 16-bit word of every area. */
#define QN_AREA_HEADER          0
#define QN_AREA_FILENAME        1
#define QN_AREA_PROJECT         2
#define QN_AREA_SETTING         3
#define QN_AREA_KEYWORD         4

#define QN_MM_IDENT             "$QLNT$mmFileIdentStr$V1.71"
#define QN_FILENAME_IDENT       "$QLNT$FileNameMMFileIdentStr$V1.71"
#define QN_SETTING_IDENT        "$QLNT$SettingDataMMFileIdentStr$V1.71"

#pragma pack(push, 1)

/* ---- Page 0 of the main mapping ---- */

typedef struct MMFILEHEADER {
    WORD kind;                          /* QN_AREA_HEADER */
    char identStr[QN_IDENT_SIZE];       /* QN_MM_IDENT, rest zero */
    WORD reserved50;
    WORD pageCount;                     /* pages in use: 4, +1 per keyword page; at most 124 */
    BYTE symbolKeyVk[QN_SYMBOL_KEY_VK_SIZE];                /* SymbolKeyVkTable */
    BYTE keyTable[QN_KEY_TABLE_ROWS][QN_KEY_TABLE_COLUMNS]; /* command numbers, 0 none */
    WORD slotCount;                     /* FILENAMEDATA records in use, at most 7,700 */
    WORD slotHighWater;                 /* highest record number ever used, at most 7,700 */
    WORD reserved1102;
    DWORD pageSize;                     /* the main page size, bytes */
    BYTE reserved1108;
    BYTE projectSchState[QN_PROJECT_SCH_STATE_SIZE]; /* read by project searches only */
} MMFILEHEADER;
static_assert(sizeof(MMFILEHEADER) == 17276, "page 0 header is 17,276 bytes");
static_assert(offsetof(MMFILEHEADER, identStr) == 2, "identification at 2");
static_assert(offsetof(MMFILEHEADER, pageCount) == 52, "page count at 52");
static_assert(offsetof(MMFILEHEADER, symbolKeyVk) == 54, "symbol keys at 54");
static_assert(offsetof(MMFILEHEADER, keyTable) == 74, "key table at 74");
static_assert(offsetof(MMFILEHEADER, slotCount) == 1098, "slot count at 1098");
static_assert(offsetof(MMFILEHEADER, slotHighWater) == 1100, "high-water mark at 1100");
static_assert(offsetof(MMFILEHEADER, pageSize) == 1104, "page size at 1104");
static_assert(offsetof(MMFILEHEADER, projectSchState) == 1109, "project search state at 1109");

/* ---- The file-name table (its own mapping) ---- */

typedef struct FILENAMEDATA {
    WORD pathLength;                    /* bytes of path, 0 = free record; below QN_PATH_SIZE */
    WORD instanceNo;                    /* the record's 1-based number; names the instance's mailslot */
    WORD projectIndex;                  /* the instance's PROJECTDATA entry */
    BYTE modified;                      /* 1 while the instance's file has unsaved changes */
    char path[QN_PATH_SIZE];            /* the edited file's full path, lower-cased, NUL-terminated */
} FILENAMEDATA;
static_assert(sizeof(FILENAMEDATA) == 268, "a file-name record is 268 bytes");
static_assert(offsetof(FILENAMEDATA, modified) == 6 && offsetof(FILENAMEDATA, path) == 7,
              "file-name record layout");

typedef struct FILENAMETABLE {
    WORD kind;                          /* QN_AREA_FILENAME */
    char identStr[QN_IDENT_SIZE];       /* QN_FILENAME_IDENT */
    FILENAMEDATA record[QN_FILENAME_SLOT_MAX];  /* record n (1-based) is record[n - 1] */
} FILENAMETABLE;
static_assert(offsetof(FILENAMETABLE, record) == 50, "records start at 50");
static_assert(sizeof(FILENAMETABLE) == 2063650, "7,700 records end at 2,063,650");
static_assert(sizeof(FILENAMETABLE) <= QN_SUB_MAPPING_SIZE, "the table fits its mapping");

/* ---- The project table (page 2) ---- */

typedef struct PROJECTDATA {
    BYTE projectFlag;                   /* 1 opened with a project file, 0 a single file */
    WORD pathLength;                    /* bytes of path, 0 = free entry; below QN_PATH_SIZE */
    char path[QN_PATH_SIZE];            /* the project file's path, or the file's own */
} PROJECTDATA;
static_assert(sizeof(PROJECTDATA) == 264, "a project entry is 264 bytes");
static_assert(offsetof(PROJECTDATA, pathLength) == 1 && offsetof(PROJECTDATA, path) == 3,
              "project entry layout");

typedef struct PROJECTTABLE {
    WORD kind;                          /* QN_AREA_PROJECT */
    WORD count;                         /* entries, at most QN_PROJECT_ENTRY_MAX(page size) */
    PROJECTDATA entry[1];               /* entry i is project number i; as many as the page holds */
} PROJECTTABLE;
static_assert(offsetof(PROJECTTABLE, entry) == 4, "entries start at 4");
/* Entries that fit one main page. */
#define QN_PROJECT_ENTRY_MAX(pageSize) (((pageSize) - 4) / sizeof(PROJECTDATA))
static_assert(QN_PROJECT_ENTRY_MAX(QN_MM_PAGE_SIZE_MIN) <= 0xFFFF, "the count is 16-bit");

/* ---- The settings data (its own mapping, and the ".kv1" file) ---- */

typedef struct FOLDERCHOICE {
    BYTE useFileFolder;                 /* start in the edited file's folder */
    BYTE useProjectFolder;              /* start in the project's folder */
    BYTE useFixed;                      /* start in folder */
    char folder[QN_PATH_SIZE];
} FOLDERCHOICE;
static_assert(sizeof(FOLDERCHOICE) == 264, "a folder choice is 264 bytes");

typedef struct EXTLISTENTRY {
    char name[23];                      /* extension with its dot */
    BYTE checked;                       /* 0: the extension's keyword page is switched off */
} EXTLISTENTRY;

#define QN_EXT_LIST_MAX         120
#define QN_SCH_DELIMITERS_SIZE  171     /* single-byte search boundaries, at most 170 bytes + NUL */
#define QN_SCH_DELIMITERS2_SIZE 404     /* double-byte search boundaries, at most 200 characters */
#define QN_SCH_DELIMITERS2_MAX  200
#define QN_BG_IMAGE_LIST_SIZE   2601
#define QN_FONT_FACE_SIZE       34

typedef struct COMMONSETTINGDATA {
    WORD  kind;                         /* QN_AREA_SETTING */
    char  identStr[QN_IDENT_SIZE];      /* QN_SETTING_IDENT */
    short extCount;                     /* EXTSETTINGDATA records behind ".???" */
    WORD  extCapacity;                  /* (main page size - 9,008) / 2,892; carried */
    BYTE  compileSave;
    BYTE  compileSecondFlag;
    BYTE  reserved56;
    BYTE  carried57;                    /* default 1 */
    BYTE  bufferedDraw;
    BYTE  askIdentifier;
    DWORD undoBufferSize;               /* bytes */
    DWORD bracketLineLimit;             /* lines */
    DWORD carried68;                    /* default 32,768 */
    DWORD deletedLineMax;               /* entries of the deleted-line ring */
    DWORD cachePageSize;                /* bytes of a line-cache page */
    DWORD carried80;                    /* default 8 */
    BYTE  startTopMost;
    BYTE  noWindowRestore;
    BYTE  keepWindowSize;
    BYTE  reserved87;
    DWORD mainWindowWidth;              /* pixels */
    DWORD mainWindowHeight;             /* pixels */
    BYTE  useInfoWin;
    BYTE  infoWinOption97;              /* carried, default 1 */
    BYTE  saveSingleFileState;
    BYTE  infoWinOptions99[4];          /* carried, defaults 1, 1, 0, 0 */
    BYTE  reserved103;
    DWORD infoWinNumbers[2];            /* carried, defaults 2,054 and 773 */
    RECT  infoWinRects[3];              /* carried, defaults 0,0,310,310 */
    DWORD resultLineLimit;              /* result lines of a search-all */
    DWORD infoWinBufferSize;            /* carried, bytes */
    BYTE  keepFrameCreateSize;
    BYTE  reserved169[3];
    RECT  frameCreateRect;
    DWORD regexTimeout;                 /* seconds */
    char  schExtList[333];              /* extensions left out of project operations */
    char  schDelimiters[QN_SCH_DELIMITERS_SIZE];
    char  schDelimiters2[QN_SCH_DELIMITERS2_SIZE];
    DWORD printMargin[4];
    BYTE  promptOption;                 /* carried, default 1 */
    BYTE  promptUseBatch;
    char  promptBatch[QN_PATH_SIZE];
    FOLDERCHOICE fileDialogFolder;
    char  settingFolder[QN_PATH_SIZE - 1]; /* folder of the definition files, no trailing backslash */
    BYTE  reserved1903;
    BYTE  kbdMacroFolderUse;
    char  kbdMacroFolder[QN_PATH_SIZE];
    FOLDERCHOICE folderChoice2;
    FOLDERCHOICE folderChoice3;
    char  fontFace[QN_FONT_FACE_SIZE];
    DWORD fontPoint;
    BYTE  reserved2732[12];
    char  bgImageList[QN_BG_IMAGE_LIST_SIZE]; /* NUL-terminated paths, an empty one ends the list */
    BYTE  reserved5345[779];
    DWORD extListCount;                 /* entries used in extList, at most 120 */
    EXTLISTENTRY extList[QN_EXT_LIST_MAX];
} COMMONSETTINGDATA;
static_assert(sizeof(COMMONSETTINGDATA) == 9008, "common settings are 9,008 bytes");
static_assert(offsetof(COMMONSETTINGDATA, extCount) == 50, "extCount at 50");
static_assert(offsetof(COMMONSETTINGDATA, undoBufferSize) == 60, "undo size at 60");
static_assert(offsetof(COMMONSETTINGDATA, cachePageSize) == 76, "cache page size at 76");
static_assert(offsetof(COMMONSETTINGDATA, startTopMost) == 84, "start-up flags at 84");
static_assert(offsetof(COMMONSETTINGDATA, mainWindowWidth) == 88, "window size at 88");
static_assert(offsetof(COMMONSETTINGDATA, useInfoWin) == 96, "information-window flags at 96");
static_assert(offsetof(COMMONSETTINGDATA, infoWinNumbers) == 104, "information-window numbers at 104");
static_assert(offsetof(COMMONSETTINGDATA, infoWinRects) == 112, "information-window rectangles at 112");
static_assert(offsetof(COMMONSETTINGDATA, resultLineLimit) == 160, "result limit at 160");
static_assert(offsetof(COMMONSETTINGDATA, keepFrameCreateSize) == 168, "frame size flag at 168");
static_assert(offsetof(COMMONSETTINGDATA, frameCreateRect) == 172, "frame rectangle at 172");
static_assert(offsetof(COMMONSETTINGDATA, regexTimeout) == 188, "time-out at 188");
static_assert(offsetof(COMMONSETTINGDATA, schExtList) == 192, "binary extensions at 192");
static_assert(offsetof(COMMONSETTINGDATA, schDelimiters) == 525, "search boundaries at 525");
static_assert(offsetof(COMMONSETTINGDATA, schDelimiters2) == 696, "double-byte boundaries at 696");
static_assert(offsetof(COMMONSETTINGDATA, printMargin) == 1100, "print margins at 1100");
static_assert(offsetof(COMMONSETTINGDATA, promptBatch) == 1118, "prompt batch at 1118");
static_assert(offsetof(COMMONSETTINGDATA, fileDialogFolder) == 1379, "file dialog folder at 1379");
static_assert(offsetof(COMMONSETTINGDATA, settingFolder) == 1643, "setting folder at 1643");
static_assert(offsetof(COMMONSETTINGDATA, kbdMacroFolderUse) == 1904, "macro folder at 1904");
static_assert(offsetof(COMMONSETTINGDATA, folderChoice2) == 2166, "second folder group at 2166");
static_assert(offsetof(COMMONSETTINGDATA, folderChoice3) == 2430, "third folder group at 2430");
static_assert(offsetof(COMMONSETTINGDATA, fontFace) == 2694, "font face at 2694");
static_assert(offsetof(COMMONSETTINGDATA, fontPoint) == 2728, "font size at 2728");
static_assert(offsetof(COMMONSETTINGDATA, bgImageList) == 2744, "image list at 2744");
static_assert(offsetof(COMMONSETTINGDATA, extListCount) == 6124, "extension count at 6124");
static_assert(offsetof(COMMONSETTINGDATA, extList) == 6128, "extension list at 6128");
static_assert(offsetof(COMMONSETTINGDATA, extCapacity) == 52, "record capacity at 52");
static_assert(offsetof(COMMONSETTINGDATA, bufferedDraw) == 58, "buffered drawing at 58");
static_assert(offsetof(COMMONSETTINGDATA, deletedLineMax) == 72, "deleted-line ring at 72");
static_assert(offsetof(COMMONSETTINGDATA, infoWinBufferSize) == 164, "information-window buffer at 164");
static_assert(offsetof(COMMONSETTINGDATA, kbdMacroFolder) == 1905, "macro folder path at 1905");

#define QN_EXT_KEY_SIZE         23
#define QN_EXT_APPLY_LIST_SIZE  100
#define QN_AREA_PATTERN_SIZE    523
#define QN_AREA_PATTERN_COUNT   3

/* One per-extension settings record. The print, background and range-set
   parts carry the values of records kept by the printing, background-image
   and range-set code. */
typedef struct EXTSETTINGDATA {
    char key[QN_EXT_KEY_SIZE];          /* ".c", ".c:ident" or ".???", lower-cased */
    BYTE autoIndent, eofMarkOnSave, backupCopy, writeBom;
    BYTE showEofMark, showTabMark, showNewlineMark, showWideSpaceMark, showSpaceMark;
    BYTE showLineNumbers, caretLineMark;
    BYTE tabSize;                       /* 0 is read as 4 */
    BYTE lineSpacing;                   /* 0 is read as 1 */
    BYTE colorIndex[36];
    BYTE palette[48];
    LOGFONTA lineNumFont;
    LOGFONTA editFont;
    BYTE displayApplyDefault, displayApplyExtList;
    char displayExtList[QN_EXT_APPLY_LIST_SIZE];
    BYTE reserved342[2];
    DWORD printCharHeight, printCharWidth, printFontWeight;
    BYTE printFlags[10];                /* twoColumns .. noColor */
    BYTE colorScheme;
    BYTE markSameStr, sameStrMatchCase, sameStrWholeWord, sameStrSkipBlank;
    BYTE reserved371;
    char printFaceName[34];
    char printHeader[33];
    char printFooter[33];
    BYTE printApplyDefault, printApplyExtList;
    char printExtList[QN_EXT_APPLY_LIST_SIZE];
    BYTE bgFlags[13];                   /* enable .. inactiveMode */
    char bgSlideFolder[QN_PATH_SIZE];
    char bgDefaultImage[QN_PATH_SIZE];
    BYTE bgPosition;
    WORD bgSlideInterval, bgMaxWidth, bgMaxHeight, bgDarkness;
    BYTE bgApplyDefault, bgApplyExtList;
    char bgExtList[QN_EXT_APPLY_LIST_SIZE];
    BYTE areaPatterns[QN_AREA_PATTERN_COUNT][QN_AREA_PATTERN_SIZE];
    BYTE autoAreaSel;
    BYTE areaApplyDefault, areaApplyExtList;
    char areaExtList[QN_EXT_APPLY_LIST_SIZE];
} EXTSETTINGDATA;
static_assert(sizeof(EXTSETTINGDATA) == 2892, "a per-extension record is 2,892 bytes");
static_assert(offsetof(EXTSETTINGDATA, tabSize) == 34, "tab size at 34");
static_assert(offsetof(EXTSETTINGDATA, colorIndex) == 36, "colour index at 36");
static_assert(offsetof(EXTSETTINGDATA, palette) == 72, "palette at 72");
static_assert(offsetof(EXTSETTINGDATA, lineNumFont) == 120, "line-number font at 120");
static_assert(offsetof(EXTSETTINGDATA, editFont) == 180, "edit font at 180");
static_assert(offsetof(EXTSETTINGDATA, displayApplyDefault) == 240, "display apply at 240");
static_assert(offsetof(EXTSETTINGDATA, printCharHeight) == 344, "print part at 344");
static_assert(offsetof(EXTSETTINGDATA, colorScheme) == 366, "colour scheme at 366");
static_assert(offsetof(EXTSETTINGDATA, printFaceName) == 372, "print face at 372");
static_assert(offsetof(EXTSETTINGDATA, printApplyDefault) == 472, "print apply at 472");
static_assert(offsetof(EXTSETTINGDATA, bgFlags) == 574, "background part at 574");
static_assert(offsetof(EXTSETTINGDATA, bgDefaultImage) == 848, "default image at 848");
static_assert(offsetof(EXTSETTINGDATA, bgPosition) == 1109, "image position at 1109");
static_assert(offsetof(EXTSETTINGDATA, bgApplyDefault) == 1118, "background apply at 1118");
static_assert(offsetof(EXTSETTINGDATA, areaPatterns) == 1220, "range-set patterns at 1220");
static_assert(offsetof(EXTSETTINGDATA, autoAreaSel) == 2789, "automatic range-set flag at 2789");
static_assert(offsetof(EXTSETTINGDATA, areaExtList) == 2792, "range-set apply list at 2792");
static_assert(offsetof(EXTSETTINGDATA, displayExtList) == 242, "display apply list at 242");
static_assert(offsetof(EXTSETTINGDATA, printFlags) == 356, "print flags at 356");
static_assert(offsetof(EXTSETTINGDATA, markSameStr) == 367, "same-string flags at 367");
static_assert(offsetof(EXTSETTINGDATA, reserved371) == 371, "reserved byte at 371");
static_assert(offsetof(EXTSETTINGDATA, printHeader) == 406, "print header at 406");
static_assert(offsetof(EXTSETTINGDATA, printFooter) == 439, "print footer at 439");
static_assert(offsetof(EXTSETTINGDATA, printExtList) == 474, "print apply list at 474");
static_assert(offsetof(EXTSETTINGDATA, bgSlideFolder) == 587, "slide-show folder at 587");
static_assert(offsetof(EXTSETTINGDATA, bgSlideInterval) == 1110, "slide interval at 1110");
static_assert(offsetof(EXTSETTINGDATA, bgDarkness) == 1116, "darkness at 1116");
static_assert(offsetof(EXTSETTINGDATA, bgExtList) == 1120, "background apply list at 1120");
static_assert(offsetof(EXTSETTINGDATA, areaApplyDefault) == 2790, "range-set apply at 2790");

/* The records that fit the settings-data mapping behind the common block. */
#define QN_EXT_RECORD_MAX ((QN_SUB_MAPPING_SIZE - sizeof(COMMONSETTINGDATA)) / sizeof(EXTSETTINGDATA))
static_assert(QN_EXT_RECORD_MAX == 722, "722 records fit the settings data");

/* ---- The head of a keyword page (pages 4-123) ---- */

#define QN_HALF_DELIMITERS_SIZE 171     /* at most 170 bytes + NUL */
#define QN_WIDE_DELIMITERS_SIZE 401     /* pairs of bytes, at most 400 + NUL */
#define QN_PAGE_SPECIAL_DELIMITERS_SIZE 31
#define QN_KEYWORD_BUCKETS      2048
#define QN_KEYWORD_PAGE_HEAD_SIZE 9621  /* node storage starts here */

typedef struct KEYWORDPAGE {
    WORD  kind;                         /* QN_AREA_KEYWORD */
    BYTE  disabled;                     /* the extension is unchecked in the valid-extension list */
    char  halfDelimiters[QN_HALF_DELIMITERS_SIZE];
    char  wideDelimiters[QN_WIDE_DELIMITERS_SIZE];
    char  specialDelimiters[QN_PAGE_SPECIAL_DELIMITERS_SIZE];
    WORD  charFlags[256];               /* the page's CharFlagTable */
    WORD  nameLength;                   /* bytes of name, below QN_EXT_KEY_SIZE */
    char  name[QN_EXT_KEY_SIZE];        /* ".c" or ".c:ident", lower-cased */
    BYTE  reserved1143[237];
    DWORD freeOffset;                   /* page offset of the next free byte */
    DWORD hashBucket[QN_KEYWORD_BUCKETS];
    DWORD stringList;
    DWORD lineCommentList;
    short commentColumn;                /* -1 none */
    DWORD commentStartList;
    DWORD commentEndList;
    DWORD tagStartList;
    DWORD tagEndList;
    DWORD outerTagStartList;
    DWORD outerTagEndList;
    BYTE  stringCarry;
    BYTE  tagCarry;
    BYTE  noKeywordAfterDot;
    DWORD commentLineList;
    DWORD reserved9617;
} KEYWORDPAGE;
static_assert(sizeof(KEYWORDPAGE) == QN_KEYWORD_PAGE_HEAD_SIZE, "a keyword page's head is 9,621 bytes");
static_assert(offsetof(KEYWORDPAGE, halfDelimiters) == 3, "half-width delimiters at 3");
static_assert(offsetof(KEYWORDPAGE, wideDelimiters) == 174, "double-byte delimiters at 174");
static_assert(offsetof(KEYWORDPAGE, specialDelimiters) == 575, "special delimiters at 575");
static_assert(offsetof(KEYWORDPAGE, charFlags) == 606, "page CharFlagTable at 606");
static_assert(offsetof(KEYWORDPAGE, nameLength) == 1118, "name length at 1118");
static_assert(offsetof(KEYWORDPAGE, name) == 1120, "name at 1120");
static_assert(offsetof(KEYWORDPAGE, freeOffset) == 1380, "free offset at 1380");
static_assert(offsetof(KEYWORDPAGE, hashBucket) == 1384, "buckets at 1384");
static_assert(offsetof(KEYWORDPAGE, stringList) == 9576, "string list at 9576");
static_assert(offsetof(KEYWORDPAGE, commentColumn) == 9584, "comment column at 9584");
static_assert(offsetof(KEYWORDPAGE, commentStartList) == 9586, "block comments at 9586");
static_assert(offsetof(KEYWORDPAGE, outerTagEndList) == 9606, "first-level tag ends at 9606");
static_assert(offsetof(KEYWORDPAGE, stringCarry) == 9610, "carry flags at 9610");
static_assert(offsetof(KEYWORDPAGE, commentLineList) == 9613, "whole-line comments at 9613");
static_assert(offsetof(KEYWORDPAGE, disabled) == 2, "disabled flag at 2");
static_assert(offsetof(KEYWORDPAGE, reserved1143) == 1143, "reserved bytes at 1143");
static_assert(offsetof(KEYWORDPAGE, lineCommentList) == 9580, "line comments at 9580");
static_assert(offsetof(KEYWORDPAGE, commentEndList) == 9590, "block comment ends at 9590");
static_assert(offsetof(KEYWORDPAGE, tagStartList) == 9594, "tag starts at 9594");
static_assert(offsetof(KEYWORDPAGE, tagEndList) == 9598, "tag ends at 9598");
static_assert(offsetof(KEYWORDPAGE, outerTagStartList) == 9602, "first-level tag starts at 9602");
static_assert(offsetof(KEYWORDPAGE, tagCarry) == 9611, "tag carry at 9611");
static_assert(offsetof(KEYWORDPAGE, noKeywordAfterDot) == 9612, "keyword-after-dot flag at 9612");
static_assert(offsetof(KEYWORDPAGE, reserved9617) == 9617, "reserved word at 9617");


/* ---- The nodes of a keyword page ----
   Nodes lie in the page between QN_KEYWORD_PAGE_HEAD_SIZE and the free
   offset, allocated upward. Lists and buckets are chains linked by the page
   offset at node offset 0 (0 ends a chain); a new node goes to the head, so
   every link points below the node that holds it. Texts are NUL-terminated
   Shift-JIS. */

#define QN_KEYWORD_TEXT_MAX     100     /* bytes of a keyword as written in the file */
#define QN_KEYWORD_PARTS_MAX    8       /* parts of a keyword of several words */
#define QN_PAGE_SYMBOL_MAX      15      /* bytes of a comment or tag symbol */
#define QN_STRING_SYMBOL_SIZE   13      /* a string definition's field, at most 12 bytes + NUL */
#define QN_ESCAPE_SIZE          3       /* a line comment's escape, at most 2 bytes + NUL */
#define QN_STRING_ID_MAX        4       /* ids of string definitions are 1-4 */
#define QN_TAG_ID_MAX           8       /* ids of tags are 1-8 */
#define QN_COMMENT_COLUMN_MAX   15360   /* columns of "/CF", "/CL" and "/CA", 1-based */

/* The four keyword kinds, kept in the high four bits of KEYWORDNODE.kind. */
#define QN_KEYWORD_KIND_WORD          5   /* "/WD": keyword, text as written */
#define QN_KEYWORD_KIND_COMMENT       6   /* "/CD": comment keyword, text as written */
#define QN_KEYWORD_KIND_WORD_LOWER    9   /* "/WN": keyword, text lower-cased */
#define QN_KEYWORD_KIND_COMMENT_LOWER 10  /* "/CN": comment keyword, text lower-cased */

/* KEYWORDNODE.attributes */
#define QN_KWA_OPTION_MASK      0x00FF  /* option letter 't' (after blanks only), 'b' (column 0 only) or 0 */
#define QN_KWA_COLOR_MASK       0x0F00  /* keyword colour - 1 */
#define QN_KWA_COLOR_SHIFT      8
#define QN_KWA_BLANK_BEFORE     0x2000  /* the keyword began with "\t": a blank must precede it */
#define QN_KWA_BLANK_AFTER      0x4000  /* the keyword ended with "\t": a blank must follow it */
#define QN_KWA_OUTSIDE_TAGS     0x8000  /* option 'o': coloured outside tags too */
/* KEYWORDNODE.flags */
#define QN_KWF_BLANK_NEXT       0x01    /* a blank separates this part from the next one */
#define QN_KWF_MULTI_PART       0x02    /* the keyword has several parts */
/* KEYWORDNODE.kind */
#define QN_KWK_PART_MASK        0x07    /* part number 1-8 of a keyword of several parts, 0 one word */
#define QN_KWK_LAST_PART        0x08
#define QN_KWK_KEYWORD          0x10    /* bits 4-5: 1 keyword, 2 comment keyword */
#define QN_KWK_COMMENT          0x20
#define QN_KWK_EXACT            0x40    /* text stored as written */
#define QN_KWK_LOWER            0x80    /* text stored lower-cased */
#define QN_KWK_KIND_SHIFT       4

/* A keyword of one word: 2 x length + 10 bytes. */
typedef struct KEYWORDNODE {
    DWORD next;                         /* next node of the bucket */
    WORD  attributes;                   /* QN_KWA_... */
    BYTE  flags;                        /* QN_KWF_..., 0 for one word */
    BYTE  kind;                         /* kind << 4 */
    char  text[2];                      /* the stored text, NUL, the text as written, NUL */
} KEYWORDNODE;
static_assert(offsetof(KEYWORDNODE, attributes) == 4 && offsetof(KEYWORDNODE, flags) == 6 &&
              offsetof(KEYWORDNODE, kind) == 7 && offsetof(KEYWORDNODE, text) == 8,
              "keyword node layout");
static_assert(sizeof(KEYWORDNODE) == 10, "a keyword node of empty texts is 10 bytes");

/* One part of a keyword of several words: 2 x length + 14 bytes. */
typedef struct KEYWORDPARTNODE {
    DWORD next;                         /* next node of the bucket of this part's text */
    WORD  attributes;                   /* QN_KWA_..., the same in every part */
    BYTE  flags;                        /* QN_KWF_MULTI_PART, QN_KWF_BLANK_NEXT */
    BYTE  kind;                         /* kind << 4, QN_KWK_LAST_PART, the part number 1-8 */
    DWORD nextPart;                     /* page offset of the next part's text, 0 for the last */
    char  text[2];                      /* as in KEYWORDNODE */
} KEYWORDPARTNODE;
static_assert(offsetof(KEYWORDPARTNODE, kind) == 7 && offsetof(KEYWORDPARTNODE, nextPart) == 8 &&
              offsetof(KEYWORDPARTNODE, text) == 12,
              "keyword part node layout");
static_assert(sizeof(KEYWORDPARTNODE) == 14, "a part node of empty texts is 14 bytes");

/* "/SS": a string definition, 57 bytes. */
typedef struct STRINGDEFNODE {
    DWORD next;
    BYTE  id;                           /* 1-4 */
    char  startSymbol[QN_STRING_SYMBOL_SIZE];
    char  escape[QN_STRING_SYMBOL_SIZE]; /* at most 2 bytes, empty for none */
    char  endSymbol[QN_STRING_SYMBOL_SIZE]; /* empty: the start symbol closes */
    char  option[QN_STRING_SYMBOL_SIZE]; /* "o", "r" or empty */
} STRINGDEFNODE;
static_assert(offsetof(STRINGDEFNODE, id) == 4 && offsetof(STRINGDEFNODE, startSymbol) == 5 &&
              offsetof(STRINGDEFNODE, escape) == 18 && offsetof(STRINGDEFNODE, endSymbol) == 31 &&
              offsetof(STRINGDEFNODE, option) == 44,
              "string definition layout");
static_assert(sizeof(STRINGDEFNODE) == 57, "a string definition is 57 bytes");

/* LINECOMMENTNODE.fieldKind */
#define QN_LC_NONE              0
#define QN_LC_COLUMN            1       /* position holds a 1-based column */
#define QN_LC_POSITION          2       /* position holds the letter 'b' or 't' */

/* "/CL": a line comment, 11 bytes + symbol length. */
typedef struct LINECOMMENTNODE {
    DWORD next;
    BYTE  fieldKind;                    /* QN_LC_... */
    WORD  position;                     /* the column, or the option letter */
    char  escape[QN_ESCAPE_SIZE];       /* a prefix that cancels the symbol, empty for none */
    char  symbol[1];                    /* 1-15 bytes; a leading tab comments from the byte after it */
} LINECOMMENTNODE;
static_assert(offsetof(LINECOMMENTNODE, fieldKind) == 4 && offsetof(LINECOMMENTNODE, position) == 5 &&
              offsetof(LINECOMMENTNODE, escape) == 7 && offsetof(LINECOMMENTNODE, symbol) == 10,
              "line comment layout");

/* "/CS", "/CE": a block-comment symbol, 5 bytes + symbol length. */
typedef struct COMMENTSYMBOLNODE {
    DWORD next;
    char  symbol[1];                    /* 2-15 bytes */
} COMMENTSYMBOLNODE;
static_assert(offsetof(COMMENTSYMBOLNODE, symbol) == 4, "block comment layout");

/* "/TS", "/TE", "/1S", "/1E": a tag symbol, 7 bytes + symbol length. */
typedef struct TAGNODE {
    DWORD next;
    BYTE  id;                           /* 1-8 */
    BYTE  option;                       /* 'd' (a tag inside a double tag) or 0 */
    char  symbol[1];                    /* 1-15 bytes, lower-cased */
} TAGNODE;
static_assert(offsetof(TAGNODE, id) == 4 && offsetof(TAGNODE, option) == 5 && offsetof(TAGNODE, symbol) == 6,
              "tag layout");

/* "/CA": a whole-line comment, 8 bytes + symbol length. */
typedef struct COMMENTLINENODE {
    DWORD next;
    WORD  column;                       /* 1-based */
    BYTE  symbolLength;                 /* 0: any character but a blank or a line end at column */
    char  symbol[1];                    /* symbolLength bytes, NUL-terminated */
} COMMENTLINENODE;
static_assert(offsetof(COMMENTLINENODE, column) == 4 && offsetof(COMMENTLINENODE, symbolLength) == 6 &&
              offsetof(COMMENTLINENODE, symbol) == 7,
              "whole-line comment layout");

#pragma pack(pop)

/* ---- Walking a keyword page safely ----
   A page is shared with every other editor and may have been damaged: each
   of these checks what it reads against the page before it is used. A page
   whose head fails counts as empty; a node, text or link that leaves the
   used part of the page, or a link that does not point below its node, ends
   the walk there. limit is what GetKeywordPageLimit gave for the page. */

/* The end of the page's used part (its free offset) when the head is sound
   for a page of pageSize bytes, else 0: then nothing of it may be read. */
static inline DWORD GetKeywordPageLimit(const KEYWORDPAGE *page, DWORD pageSize)
{
    if (page == NULL || page->kind != QN_AREA_KEYWORD || page->nameLength >= QN_EXT_KEY_SIZE ||
        page->name[page->nameLength] != 0 || page->freeOffset < QN_KEYWORD_PAGE_HEAD_SIZE ||
        page->freeOffset > pageSize)
        return 0;
    return page->freeOffset;
}

/* The node at offset when its first fixed bytes lie in the used part, else NULL. */
static inline const BYTE *GetKeywordPageNode(const KEYWORDPAGE *page, DWORD limit, DWORD offset, DWORD fixed)
{
    if (offset < QN_KEYWORD_PAGE_HEAD_SIZE || offset >= limit || limit - offset < fixed)
        return NULL;
    return (const BYTE *)page + offset;
}

/* Bytes of the text at page offset at when its NUL comes within max bytes
   and before limit, else -1. */
static inline int GetKeywordPageTextLength(const KEYWORDPAGE *page, DWORD limit, DWORD at, int max)
{
    const char *p = (const char *)page;
    for (int n = 0; n <= max && at + (DWORD)n < limit; n++) {
        if (p[at + n] == 0)
            return n;
    }
    return -1;
}

/* The node after the one at offset in its chain; 0 at the chain's end and
   when the link is damaged. A chain head (a bucket or a list head of the
   page) is checked by GetKeywordPageNode when it is read. */
static inline DWORD GetKeywordPageNext(const KEYWORDPAGE *page, DWORD limit, DWORD offset)
{
    const BYTE *node = GetKeywordPageNode(page, limit, offset, sizeof(DWORD));
    if (node == NULL)
        return 0;
    DWORD next = *(const DWORD *)node;
    return next >= QN_KEYWORD_PAGE_HEAD_SIZE && next < offset ? next : 0;
}

/* The part number of a keyword node: 0 for a keyword of one word, 1-8 for a
   part of several. The eighth part has no room in the three bits and reads
   0 there; the several-parts flag tells it from a keyword of one word. */
static inline int GetKeywordPartNumber(const KEYWORDNODE *node)
{
    int part = node->kind & QN_KWK_PART_MASK;
    return part == 0 && (node->flags & QN_KWF_MULTI_PART) ? QN_KEYWORD_PARTS_MAX : part;
}

/* The stored text of the keyword node (one word or one part) at offset, and
   its length in *length; NULL unless the node and both its texts (of one
   length, 1-100 bytes) lie in the used part. The text as written follows
   the stored one behind its NUL. */
static inline const char *GetKeywordNodeText(const KEYWORDPAGE *page, DWORD limit, DWORD offset, int *length)
{
    const KEYWORDNODE *node = (const KEYWORDNODE *)GetKeywordPageNode(page, limit, offset, offsetof(KEYWORDNODE, text));
    if (node == NULL)
        return NULL;
    DWORD at = offset + (GetKeywordPartNumber(node) ? offsetof(KEYWORDPARTNODE, text) : offsetof(KEYWORDNODE, text));
    int n = GetKeywordPageTextLength(page, limit, at, QN_KEYWORD_TEXT_MAX);
    if (n <= 0 || GetKeywordPageTextLength(page, limit, at + (DWORD)n + 1, n) != n)
        return NULL;
    *length = n;
    return (const char *)page + at;
}

/* The offset of the node of the next part of the keyword part at offset;
   0 for a last part, a node of one word and a damaged link. The next part
   lies above its predecessor and carries the next part number. */
static inline DWORD GetKeywordNextPart(const KEYWORDPAGE *page, DWORD limit, DWORD offset)
{
    const KEYWORDPARTNODE *node =
        (const KEYWORDPARTNODE *)GetKeywordPageNode(page, limit, offset, offsetof(KEYWORDPARTNODE, text));
    if (node == NULL || GetKeywordPartNumber((const KEYWORDNODE *)node) == 0 || (node->kind & QN_KWK_LAST_PART) ||
        node->nextPart < offsetof(KEYWORDPARTNODE, text))
        return 0;
    DWORD at = node->nextPart - offsetof(KEYWORDPARTNODE, text);
    const KEYWORDPARTNODE *part =
        (const KEYWORDPARTNODE *)GetKeywordPageNode(page, limit, at, offsetof(KEYWORDPARTNODE, text));
    if (at <= offset || part == NULL ||
        GetKeywordPartNumber((const KEYWORDNODE *)part) != GetKeywordPartNumber((const KEYWORDNODE *)node) + 1)
        return 0;
    return at;
}

/* The symbol of the list node at offset, which starts symbolAt bytes into
   the node (offsetof the node's symbol), and its length in *length; NULL
   unless the node and its symbol of at most max bytes lie in the used part. */
static inline const char *GetKeywordPageSymbol(const KEYWORDPAGE *page, DWORD limit, DWORD offset, DWORD symbolAt,
                                               int max, int *length)
{
    if (GetKeywordPageNode(page, limit, offset, symbolAt) == NULL)
        return NULL;
    int n = GetKeywordPageTextLength(page, limit, offset + symbolAt, max);
    if (n < 0)
        return NULL;
    *length = n;
    return (const char *)page + offset + symbolAt;
}

/* The string definition at offset when it lies in the used part with each
   of its four fields ended within itself and its id 1-4, else NULL. */
static inline const STRINGDEFNODE *GetStringDefNode(const KEYWORDPAGE *page, DWORD limit, DWORD offset)
{
    const STRINGDEFNODE *node = (const STRINGDEFNODE *)GetKeywordPageNode(page, limit, offset, sizeof(STRINGDEFNODE));
    if (node == NULL || node->id < 1 || node->id > QN_STRING_ID_MAX)
        return NULL;
    const char *fields[] = {node->startSymbol, node->escape, node->endSymbol, node->option};
    for (const char *f : fields) {
        if (memchr(f, 0, QN_STRING_SYMBOL_SIZE) == NULL)
            return NULL;
    }
    return node;
}

/* The keyboard macro one user's editors share: the head of the mapping
   "QN1.60_kbdmacro", followed by the recorded stream. The command guards
   read who records and who plays. */
#define QN_KBDMACRO_SIZE 0x8000  /* bytes of the mapping, head included */
typedef struct KBDMACRODATA {
    short recInstance;        /* editor number of the editor that records, 0 none */
    short playInstance;       /* editor number of the editor that plays, 0 none */
    int   registered;         /* 1 when the stream holds a finished macro */
    BYTE *data;               /* the stream in the mapping process's own view (view + 24) */
    DWORD length;             /* stream bytes in use */
    BYTE *writePos;           /* the next stream byte, of the recording process */
    BYTE  lastKind;           /* kind of the last record written, 255 right after recording starts */
    BYTE  unused[3];
} KBDMACRODATA;
static_assert(sizeof(KBDMACRODATA) == 24, "the macro head is 24 bytes");
static_assert(offsetof(KBDMACRODATA, length) == 12 && offsetof(KBDMACRODATA, lastKind) == 20,
              "length at 12, last kind at 20");

#endif
