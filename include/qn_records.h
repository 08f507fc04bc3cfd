/* The global records of the editor process. Each is defined once (in the
   shell) and used by name everywhere; SetStructPointer hands fifteen of them
   and CharClassTable to QLNTetc, which reads and writes them in place, so
   the layout of every record here is shared by the program and the library.
   Sizes and offsets that pages, files or mappings fix are static_asserted. */
#ifndef QN_RECORDS_H
#define QN_RECORDS_H

#include <windows.h>
#include <stddef.h>
#include "qn_limits.h"

struct LINEDATA_STRC;

/* ---- Line cache (pages of line records, paged to a work file) ---- */

/* The first 16 bytes of every cache page; pages go to the work file as they
   are, so the layout is fixed. */
typedef struct TMPCACHE_PAGEHEAD {
    DWORD baseOffset;    /* cache offset of the page's first byte */
    DWORD freeSize;      /* bytes not held by live records; page size - 16 = none live */
    DWORD appendOffset;  /* cache offset where this page's next record would go */
    BYTE  flags;         /* TMPPAGE_... */
    BYTE  unused[3];
} TMPCACHE_PAGEHEAD;
#define TMPPAGE_EMPTY    0x01  /* no live record */
#define TMPPAGE_CHANGED  0x02  /* changed since last written to the work file */
static_assert(sizeof(TMPCACHE_PAGEHEAD) == QN_PAGE_HEAD_SIZE, "page head is 16 bytes");
static_assert(offsetof(TMPCACHE_PAGEHEAD, flags) == 12, "page head flags at 12");

/* The 16-byte head of one line record, followed by capacity bytes of which
   the first length bytes are the line (newline included, no NUL). */
typedef struct TMPCACHE_LINEHEAD {
    DWORD nextOffset;    /* next line's record, 0 for the last line */
    DWORD prevOffset;    /* previous line's record, 0 for the first line */
    WORD  length;        /* bytes of the line with its CR LF, at most 15,360 */
    WORD  capacity;      /* bytes reserved for the text, GetLDataSpace(length) */
    WORD  areaSelNo;     /* range-set line number, 0 none */
    BYTE  flags;         /* TMPLINE_... */
    BYTE  unused;
} TMPCACHE_LINEHEAD;
#define TMPLINE_DEAD       0x01  /* freed; skipped when pages are packed */
#define TMPLINE_NODEBITS   0xE0  /* bits 5-7, carried into the node on load */
static_assert(sizeof(TMPCACHE_LINEHEAD) == QN_LINE_HEAD_SIZE, "line head is 16 bytes");
static_assert(offsetof(TMPCACHE_LINEHEAD, length) == 8, "line length at 8");
static_assert(offsetof(TMPCACHE_LINEHEAD, capacity) == 10, "line capacity at 10");
static_assert(offsetof(TMPCACHE_LINEHEAD, areaSelNo) == 12, "range-set number at 12");
static_assert(offsetof(TMPCACHE_LINEHEAD, flags) == 14, "line flags at 14");

#define QN_NO_PIN 0xFFFFFFFFu  /* TPALLCACHE_MNG.pinnedPage when nothing is pinned */

/* The cache manager record. */
typedef struct TPALLCACHE_MNG {
    DWORD headOffset;          /* line 1's record */
    DWORD tailOffset;          /* the last line's record */
    DWORD appendFree;          /* free bytes of the append page (its head is stale meanwhile) */
    DWORD loadPrevOffset;      /* while a file is read: the record appended last */
    DWORD appendOffset;        /* where the next appended record goes */
    BYTE *appendPagePtr;       /* the append page in memory */
    TMPCACHE_LINEHEAD loadHead;           /* head prepared for the next appended record */
    TMPCACHE_LINEHEAD *loadPrevRecord;    /* record appended last while reading, NULL at line 1 */
    DWORD pinnedPage;          /* a cache offset whose page must stay in memory, QN_NO_PIN none */
    DWORD appendPage;          /* baseOffset of the append page */
    DWORD pinnedPage2;         /* a second such offset, for changes that keep two pages
                                  (both neighbours of a new record, the two pages of a merge) */
} TPALLCACHE_MNG;

/* One loaded node by cache offset, for SearchLineDataByOffset. */
typedef struct OFFSETLISTENTRY {
    DWORD cacheOffset;
    struct LINEDATA_STRC *node;
} OFFSETLISTENTRY;

typedef struct MARGEDATA {
    DWORD mergePending;                   /* the merge list holds two candidates or more */
    DWORD mergeCount;                     /* candidates, at most QN_MERGE_SLOTS */
    DWORD mergePages[QN_MERGE_SLOTS];     /* baseOffsets of half-free pages, 0xFFFFFFFF after the last
                                             while the list is not full */
    DWORD offsetCount;                    /* entries in offsetList */
    OFFSETLISTENTRY offsetList[QN_OFFSET_LIST_SIZE]; /* loaded nodes by ascending offset */
} MARGEDATA;
static_assert(offsetof(MARGEDATA, mergePages) == 8 && offsetof(MARGEDATA, offsetCount) == 24,
              "the merge list holds four candidates");

typedef struct EMPTYPAGEDATA {
    DWORD emptyCount;                        /* pages in emptyPages */
    DWORD reuseCount;                        /* pages handed out again since the reset */
    DWORD emptyPages[QN_EMPTY_PAGE_SLOTS];   /* baseOffsets of empty pages, 0xFFFFFFFF unused */
} EMPTYPAGEDATA;

/* A path split into its parts by DivFullPath; every part NUL-terminated. */
typedef struct FILEPATH {
    char folder[QN_PATH_SIZE];   /* with its trailing backslash, "" when none */
    char name[QN_PATH_SIZE];     /* file name without its extension */
    char ext[QN_PATH_SIZE];      /* extension with its dot, "" when none */
} FILEPATH;

typedef struct TMPFILE {
    SYSTEM_INFO systemInfo;          /* the machine's page size and allocation granularity */
    HANDLE hTmpFile;                 /* the work file behind the cache */
    int    tmpFileOpen;              /* non-zero while hTmpFile is open */
    char   editPath[QN_PATH_SIZE];   /* the edited file */
    HANDLE hEditFile;                /* the edited file while it is read or written */
    char   fullPath[QN_PATH_SIZE];   /* the edited file's full path, or the untitled name */
    FILEPATH filePath;               /* fullPath split; all parts empty while the document has no file */
    WORD   saveFilterIndex;          /* file-type index last chosen in the save-as dialog, 1-based; 0 = 1 */
    WORD   openFilterIndex;          /* the same for the open dialog */
    char   fileFilter[QN_FILE_FILTER_SIZE];  /* the file dialogs' type list: text and pattern pairs, then "" */
    char   filterDefExt[QN_FILE_FILTER_COUNT][QN_FILE_DEFEXT_SIZE]; /* default extension of each type, "" none */
} TMPFILE;

/* ---- Line nodes and the line-number index ---- */

/* The 28-byte node of a loaded line. */
typedef struct LINEDATA_STRC {
    DWORD lineNo;                   /* 1-based line number */
    BYTE *str;                      /* the line's bytes (newline included, no NUL) */
    struct LINEDATA_STRC *prev;     /* previous line's node when loaded, else NULL */
    struct LINEDATA_STRC *next;     /* next line's node when loaded, else NULL */
    DWORD cacheOffset;              /* the line's record */
    WORD  length;                   /* bytes of the line with its CR LF */
    WORD  areaSelNo;                /* range-set line number, 0 none */
    BYTE  flags;                    /* LINEDATA_... */
} LINEDATA_STRC;
#define LINEDATA_PANE0     0x01  /* held by pane 0's window */
#define LINEDATA_PANE1     0x02  /* held by pane 1's window */
#define LINEDATA_MODIFIED  0x04  /* to be written back before the cache is read */
static_assert(sizeof(LINEDATA_STRC) == 28, "a line node is 28 bytes");

typedef struct TMPOFFSET {
    DWORD lineNo;          /* line number, 0 ends the array */
    DWORD cacheOffset;     /* that line's record */
    WORD  surround;        /* SURROUNDSYMBOL.state at the start of the line */
    BYTE  surroundValid;   /* 1 while surround is up to date */
    BYTE  bookmarkNo;      /* 1-255, 0 none */
    WORD  areaSelNo;       /* 1-1,024, 0 none */
    WORD  unused;
} TMPOFFSET;
static_assert(sizeof(TMPOFFSET) == 16, "an index entry is 16 bytes");

#define QN_TMPOFFSET_RESERVE 33279  /* 1,600,000 / 50 + 255 bookmarks + 1,024 range-set lines */

typedef struct TMPOFFSET_MNG {
    DWORD commitCount;     /* entries committed: count + 1 */
    DWORD count;           /* entries in use, the end entry not counted */
    TMPOFFSET *array;      /* reserved for QN_TMPOFFSET_RESERVE entries */
} TMPOFFSET_MNG;

/* ---- Process state ---- */

typedef struct APPDATA {
    HWND  hFrame;             /* the frame window */
    int   frameShown;         /* message boxes are owned by the frame only once it is shown */
    HMODULE hQnres;           /* the dialog template library, loaded on first use */
    int   newPageRequest;     /* 1 exactly while a new or the current append page is asked for */
    DWORD lineCount;          /* lines of the document */
    BYTE  readState;          /* QN_READSTATE_... of the last file read */
#define QN_READSTATE_NEWLINE    0x01  /* the last line stored ended with a newline: an empty line follows */
#define QN_READSTATE_CUT        0x02  /* a line was cut at the length limit */
#define QN_READSTATE_ABANDONED  0x04  /* the read was given up after its message */
    DWORD lineNodeCount;      /* line nodes allocated */
    DWORD lastLookupLine;     /* remembered line-to-offset lookup, 0 none */
    DWORD lastLookupOffset;
    int   splitMode;          /* QN_SPLIT_...: 0 one pane, 1 stacked, 2 side by side */
    int   regexTimeout;       /* seconds a regular-expression search may take; 3 when 0 or less */
    FILEPATH exePath;         /* the program's own path; its folder is the program folder */
    WORD  projectNo;          /* information-window group: the number after "/MS" */
    /* the document's modified state as the undo log sees it */
    int   modified;           /* the text differs from the file as read or last saved */
    int   modifiedAtLoad;     /* the modified state right after the last read or save */
    int   undoFull;           /* recording is switched off until the log is emptied */
    int   savePosLost;        /* the log can no longer lead back to the saved state; open, new and save clear it */
    int   undoGroupRunning;   /* 1 while a group is undone or redone: its steps do not repaint on their own */

    /* ---- The frame, its panes and the start-up state ---- */
    HINSTANCE hInstance;      /* the program's module */
    HWND  hwndEdit1;          /* edit pane 1, child of the frame */
    HWND  hwndLineNum1;       /* line-number pane 1, child of edit pane 1 */
    HWND  hwndEdit2;          /* edit pane 2, NULL until the view is first split */
    HWND  hwndStatus;         /* the status bar, child of the frame */
    HWND  hwndSchDlg;         /* the five modeless dialogs, NULL while closed */
    HWND  hwndRepDlg;
    HWND  hwndMarkJumpDlg;
    HWND  hwndSetAreaSelDlg;
    HWND  hwndEditAreaSelDlg;
    BYTE  ready;              /* 1 while windows and document are usable */
    BYTE  loading;            /* 1 from start-up until the window is shown; the frame will not close */
    int   defaultPointSize;   /* points of the edit font by screen height, 9 to 12 */
    int   fadeStepMs;         /* ms between background fade steps while another window is active */
    int   imeOpen;            /* open state of the frame's IME */
    int   minimized;          /* 1 minimised, 0 not, 2 while a saved placement is applied */
    int   maximized;          /* 1 maximised, 0 not, 2 while a saved placement is applied */
    RECT  frameRect;          /* the frame in screen coordinates, taken at every restored size */
    int   edit1Pos[4];        /* x, y, width, height of edit pane 1 in frame client coordinates */
    int   edit2Pos[4];        /* the same for edit pane 2, zero while not split */
    int   textArea[2];        /* width and height of the client area less rebar and status bar */
    RECT  rcLineNum1;         /* line-number pane 1 in its edit pane; right is its width */
    RECT  rcEdit1;            /* edit pane 1 in the frame's client coordinates, taken at each size
                                 while the frame is neither minimised nor maximised */
    RECT  rcEdit2;            /* the same for edit pane 2 */
    int   busyFlags;          /* QN_BUSY_...: runs that keep keys from producing characters */
#define QN_BUSY_REPLACE_PROMPT 0x0001  /* an interactive replace waits for its answer */
#define QN_BUSY_RUN            0x0002  /* a search or replace run works */
#define QN_BUSY_BOOKMARK       0x0004  /* a bookmark exchange works */
#define QN_BUSY_KEY_CONSUMED   0x8000  /* the replace prompt took a key; cleared at its release */
    int   fileId;             /* the information window's number for the file, 1 by default */
    int   projectStart;       /* 1 when a project file was named */
    int   fromInfoWin;        /* 1 when the information window started this editor */
    /* The shared store: this instance's place among the editors of the user. */
    int   editorNo;           /* 1-based file-name record and mailslot number; 7702 while handing over */
    int   handedOver;         /* 1: start-up handed the file or project to another editor */
    HANDLE hEditFileMutex;    /* per-file mutex of the edited file; its existence is the lock */
    HANDLE hMailslot;         /* the own mailslot, read side */
    int   schRepMode;         /* non-zero while a search or replace run is active */
    int   schWordContinue;    /* a SCHWORDSET collection runs: the next one extends the word */
    /* the search bar (NULL until the rebar exists: history entry 0 stands for it) */
    HWND  hwndSchCombo;       /* the search combo box "RB_SearchCombo" */
    HWND  hwndSchOption[7];   /* its seven option boxes, bits 0x01 to 0x40 in order */
    /* Common settings kept here (their bytes in COMMONSETTINGDATA). */
    BYTE  useInfoWin;
    BYTE  saveSingleFileState;
    BYTE  noWindowRestore;
    BYTE  keepFrameCreateSize;
    BYTE  infoWinOption97;
    BYTE  infoWinOptions99[4];
    DWORD resultLineLimit;    /* result lines of a search-all */
    DWORD infoWinNumbers[2];
    DWORD infoWinBufferSize;  /* bytes */
    RECT  infoWinRects[3];
    RECT  frameCreateRect;
    /* Repainting as the selection and the edits ask for it. */
    int   noUpdate;           /* invalidated lines wait for the caller's one update at the end */
    int   repaintHeld;        /* painting is held: panes validate their regions without drawing */
    int   readOnly;           /* 1: the document may not be written over its file; a save-as clears it */
    char  extIdent[QN_EXT_IDENT_SIZE]; /* settings identifier chosen for the file, "/NASI/" the plain
                                          keyword page, empty none chosen */
    /* ---- Marks on lines ---- */
    DWORD areaSelCount;       /* range-set lines of the document, at most 1,024 */
    /* Start-up and the information window. */
    int   noInfoWin;          /* 1: the information window is not available in this run */
    int   infoWinStarted;     /* 1: project mode started the information window itself */
    /* Metrics of the edit and line-number fonts, pixels. */
    TEXTMETRICA tmEdit;       /* of the edit font */
    int   editRowHeight;      /* tmEdit.tmHeight + SETTINGDATA.lineSpacing */
    int   lineNumFontHeight;  /* tmHeight of the line-number font */
    int   digitWidth;         /* the ten digits' widths summed and divided by 10 */
    int  *pLineHeight;        /* the larger of editRowHeight and lineNumFontHeight: the row of both panes */
    int   editTextOffset;     /* the smaller font's text moves down by half the difference */
    int   lineNumTextOffset;
    int   halfCharWidth;      /* width of a half-width character */
    int   fullCharWidth;      /* width of every double-byte character of a fixed-pitch font (2 x
                                 halfCharWidth); 0 for a proportional one: look it up in pairWidthTable */
    BYTE  pairWidthTable[65536]; /* lead x 256 + trail: pixel width of that pair, 0 = count its bytes
                                    singly; valid only while fullCharWidth is 0 */
    /* ---- The panes' geometry, caret and scrolling ---- */
    HWND  hwndLineNum2;       /* line-number pane 2, child of edit pane 2, NULL until the view is first split */
    RECT  rcLineNum2;         /* line-number pane 2 in its edit pane; right is its width */
    int   caretShowCount;     /* 1 while the caret is shown, 0 while hidden */
    int   widestLine;         /* pixels of the widest line seen, rounded up to a whole character;
                                 never lowered during the process's life */
    int   repaintAll;         /* the next UpdatePaneWindow repaints every pane whole */
    /* ---- Keys and commands ---- */
    int   bgOnlyView;         /* 0 normal; 1 only the background image shows; -1 a background
                                 command ran in that view and keys are still down */
    int   bgViewSkipRelease;  /* the next release of all keys does not leave that view */
    int   writeProtect;       /* the user switched the document to write-protected; readOnly follows */
    int   projectJob;         /* a request of the project is being worked */
    int   compileJob;         /* a compile runs or its save round is pending */
    int   activeSent;         /* an "@ACTIVE@" handshake waits for its answer */
    int   modelessOpen;       /* a modeless dialog of a command is open */
    /* ---- Messaging: activation, placement and the information window's requests ---- */
    int   tidWait;            /* an activation waits for an information window's "@TIDSETOK@" */
    int   tidInstWait;        /* an activation waits for another editor's "@TIDSETOK@" */
    int   activateProject;    /* the project whose window asked for the waiting activation, -1 the own */
    int   skipActivate;       /* the next activation leaves the frame where it is (then cleared) */
    int   dockSide;           /* 1: the information window is right of the frame, 2: left of it */
    int   dockModeSeen;       /* the information window's first "@MOVEWINDOW@" (the side only) came */
    int   closeByInfoWin;     /* the information window asked for the close: the farewell is "@CLOSEOK@" */
    int   addFileWait;        /* an open or save waits for the information window's "@ADDFIRET@" */
    int   markSetting;        /* a bookmark request waits for the information window's "@SETMARKJUMP@" */
    /* The keyword page of the file. */
    char  dummyExt[QN_DUMMY_EXT_SIZE];  /* a page name used instead of the file's extension, "" none */
    /* ---- The frame's layout and the split view ---- */
    HWND  hwndRebar;          /* the rebar at the frame's top, NULL while there is none */
    HWND  hwndSplitter;       /* the bar between the split panes, NULL until the first split */
    int   splitterPos[4];     /* x, y, width, height of the splitter in frame client coordinates */
    int   splitX;             /* pixels the splitter is to move sideways (side by side) or down */
    int   splitY;             /*   (stacked) at the next ResizeSplitWindow; cleared by split changes */
    int   splitDrag;          /* 1 while the splitter is dragged with the mouse captured */
    POINT dragPoint;          /* the drag's last mouse position, screen coordinates */
    RECT  splitterRect;       /* the splitter in frame client coordinates, taken at each size while
                                 the frame is neither minimised nor maximised */
    RECT  rcLineNumWnd1;      /* line-number pane 1 in the frame's client coordinates, taken at
                                 each size while the frame is neither minimised nor maximised */
    RECT  rcLineNumWnd2;      /* the same for line-number pane 2 */
    int   topMost;            /* the frame stays on top of other windows */
    int   fileChanged;        /* the edited file on disk: 0 nothing noticed, 1 its last-write time
                                 changed, -1 the question whether to reload is on screen */
    RECT  infoWinRect;        /* where the information window stands beside the frame, screen coordinates */
} APPDATA;
/* APPDATA.splitMode. */
#define QN_SPLIT_NONE      0  /* edit pane 1 alone */
#define QN_SPLIT_STACKED   1  /* one pane above the other, a horizontal bar */
#define QN_SPLIT_SIDE      2  /* side by side, a vertical bar */

/* The view of one edit pane on the text: the line in its first row and how
   far it is scrolled sideways. One per pane, kept in SETTINGDATA so that it
   is saved and restored with the file's state. */
typedef struct PANEVIEW {
    int hScroll;              /* pixels the text is scrolled to the left, >= 0 */
    int topLine;              /* line shown in the first row, 1..APPDATA.lineCount */
    int jumpLine;             /* last line number asked for in the jump dialog for this pane */
} PANEVIEW;

typedef struct SETTINGDATA {
    DWORD cachePageSize;      /* bytes of a line-cache page, default 65,536 */
    DWORD undoBufferSize;     /* bytes of the undo buffer, default 5,120,000 */
    DWORD delLineRingSize;    /* entries of the deleted-line ring, default 1000 */
    /* Options in force for the edited file (0 or 1 unless stated). */
    int   autoIndent, eofMarkOnSave, backupCopy, writeBom;
    int   tabSize;            /* half-width characters, 1 to 16 */
    int   lineSpacing;        /* pixels added to a row, 1 to 100 */
    int   showEofMark, showTabMark, showNewlineMark, showWideSpaceMark, showSpaceMark;
    int   showLineNumbers, caretLineMark;
    int   colorScheme;        /* 0 system colours, 1 the dark scheme */
    BYTE  colorIndex[36];     /* per colour slot the palette entry + 1, 0 the scheme's colour */
    BYTE  palette[48];        /* 16 entries of red, green, blue */
    int   markSameStr, sameStrMatchCase, sameStrWholeWord, sameStrSkipBlank;
    int   compileSave, compileSecondFlag, startTopMost, bufferedDraw, askIdentifier;
    PANEVIEW paneView[QN_PANE_COUNT];  /* pane 0 edit pane 1, pane 1 edit pane 2 */
} SETTINGDATA;

typedef struct MEMDATA {
    LINEDATA_STRC *lineWindow[QN_PANE_COUNT][QN_LINE_WINDOW_SIZE];
    HANDLE hLineDataHeap;     /* private heap of line nodes */
    HANDLE hLineStrHeap;      /* private heap of line texts */
    /* the file I/O work area: a carry area, then the converted chunk */
    BYTE *pWorkArea;          /* QN_FILE_WORK_AREA_SIZE bytes, made on the first open, kept for the run */
    BYTE *carryPtr;           /* start of the carried partial line: carry area end minus carryLen */
    WORD  carryLen;           /* bytes of the carried partial line, below QN_MAX_LINE_LENGTH */
    int   carryPending;       /* a partial line waits in the carry area */
    int   skipToLf;           /* a line was cut: its rest up to and including the next LF is dropped */
    int   charCode;           /* CHARCODE of the document */
    int   openCharCode;       /* CHARCODE for the next read, QN_CODE_DETECT to detect */
    BYTE  crlfChars[QN_CRLF_BYTES]; /* the document's newline in its code, zero-padded */
    /* the undo log: one reserved region, committed as it fills */
    DWORD undoCount;          /* counted records before undoPos; 0 = nothing to undo */
    DWORD redoCount;          /* counted records from undoPos on; 0 = nothing to redo */
    BYTE *undoBase;           /* start of the reserved region, NULL when there is none */
    DWORD undoCommitSize;     /* bytes of the log up to the current position (plus an open record) */
    DWORD undoHighWater;      /* largest undoCommitSize since the log was emptied */
    BYTE *undoWritePos;       /* where an open record continues; equal to undoPos between records */
    BYTE *undoPos;            /* the next record goes here; undo reverses the record ending here */
    BYTE *undoSavePos;        /* undoPos at the last save, open or new document; NULL once overwritten */
    /* the deleted-line ring: log references to the text of deleted lines */
    DWORD *delLineRing;       /* SETTINGDATA.delLineRingSize slots, NULL when there is none */
    DWORD *delLineTop;        /* the slot the next deleted line fills */
    DWORD *delLineCursor;     /* the slot after the entry the next re-insert takes */
    DWORD delLineCount;       /* entries that can still be re-inserted, at most the slots */
    int   hadBom;             /* 1: the file read had a byte-order mark, so a save writes one again */
} MEMDATA;

/* ---- Syntax colouring ---- */

/* SURROUNDSYMBOL.state: the constructs open at the start of a line. */
#define QN_SURROUND_COMMENT     0x000F  /* a block comment (1) */
#define QN_SURROUND_STRING      0x00F0  /* the id (1-4) of an open string */
#define QN_SURROUND_TAG         0x0F00  /* the id (1-8) of an open tag */
#define QN_SURROUND_OUTER       0xF000  /* the id (1-8) of an open first-layer block of double tags */
#define QN_SURROUND_SYMBOL_SIZE 13      /* a string symbol of at most 12 bytes and its NUL */

/* A line whose start state is known, so that a walk for the state at a
   later line can start there. The library moves cacheOffset with the
   record (CoordinationOffset); an edit at or above the line drops it. */
typedef struct SURROUNDCHECKPOINT {
    DWORD line;               /* 1-based, 0 = none */
    DWORD cacheOffset;        /* that line's record */
    WORD  state;              /* SURROUNDSYMBOL.state at its start */
} SURROUNDCHECKPOINT;

typedef struct SURROUNDSYMBOL {
    WORD state;               /* QN_SURROUND_... open at the start of the line being coloured */
    SURROUNDCHECKPOINT checkPoint[QN_PANE_COUNT];  /* per pane, a line before its top line */
    SURROUNDCHECKPOINT checkPoint33;               /* at a multiple of 33 lines, for bracket matching */
    /* the string definition opened last: its symbols (NUL-terminated) and id */
    char  stringOpen[QN_SURROUND_SYMBOL_SIZE];
    char  stringEscape[QN_SURROUND_SYMBOL_SIZE];
    char  stringClose[QN_SURROUND_SYMBOL_SIZE];
    char  stringOption[QN_SURROUND_SYMBOL_SIZE];
    BYTE  stringId;           /* 1-4, 0 none */
} SURROUNDSYMBOL;

typedef struct PROCESSDATA {
    HANDLE hInfoMailslot;     /* the information window's mailslot, kept for writing */
} PROCESSDATA;

typedef struct CTCP_CALL {
    DWORD callCount;          /* nested library calls in progress */
} CTCP_CALL;

/* A range of the document between an anchor and a moving end. QLNTetc's
   regular-expression search fills these too, so the layout is fixed. */
typedef struct SELECTDATA {
    DWORD startLine;      /* 1-based line of the anchor (the first line once ordered) */
    DWORD endLine;        /* 1-based line of the moving end (the last line once ordered) */
    DWORD startOffset;    /* cache offset of the start line's record */
    DWORD endOffset;      /* cache offset of the end line's record */
    short startCol;       /* 0-based byte of the anchor, at most 15,360; negative = no valid selection */
    short endCol;         /* 0-based byte of the moving end; once ordered the last selected byte */
    WORD  startLineLen;   /* bytes of the start line when the selection was made */
    WORD  endLineLen;     /* bytes of the end line when the selection was made */
    DWORD flags;          /* SELECT_..., low byte used */
} SELECTDATA;
#define SELECT_ACTIVE 0x04  /* the selection is active */
static_assert(sizeof(SELECTDATA) == 28, "a selection is 28 bytes");
static_assert(offsetof(SELECTDATA, startCol) == 16, "start column at 16");
static_assert(offsetof(SELECTDATA, startLineLen) == 20, "start line length at 20");
static_assert(offsetof(SELECTDATA, flags) == 24, "selection flags at 24");

/* A colour run word: the run's colour pair and kind and the column where
   it starts. A run of kind k normally uses pair k (text slot 2k,
   background slot 2k + 1), so its low 12 bits are k * 130 + 1. */
#define COLORRUN_BACK(w)     ((w) & 0x3F)          /* background slot, index into DrawColorTable */
#define COLORRUN_TEXT(w)     (((w) >> 6) & 0x3F)   /* text slot */
#define COLORRUN_KIND(w)     (((w) >> 12) & 0x1F)  /* QN_RUN_... */
#define COLORRUN_COLUMN(w)   ((w) >> 17)           /* first column, 0-based byte */
#define QN_COLOR_RUN_MAX     (QN_MAX_LINE_LENGTH + 1)  /* a run per byte of the longest line and the end word */
/* Run kinds. */
#define QN_RUN_TEXT          1   /* plain text */
#define QN_RUN_SELECT        2   /* selected */
#define QN_RUN_COMMENT       3   /* comments of every kind */
#define QN_RUN_KEYWORD       4   /* a keyword; its pair is 4 + its colour (0-3) */
#define QN_RUN_CUT_CHAR      10  /* the double-byte character that the comment column cuts */
#define QN_RUN_MARK          11  /* visible TABs, blanks and line ends */
#define QN_RUN_TAG           14  /* tag opening and closing symbols */
#define QN_RUN_STRING        15  /* strings */
#define QN_RUN_SAME_STR      17  /* occurrences of the marked text */
#define QN_RUN_KEYWORD_KEPT  18  /* a keyword that stays coloured outside tags (pair 4 + colour) */

typedef struct DRAWCOLOR {
    SELECTDATA select;        /* the active selection */
    BYTE  colorOn;            /* colouring is on for this file */
    BYTE  multiLineSyntax;    /* the keyword page has constructs that carry from line to line */
    BYTE  pageChecked;        /* 1 once a keyword page was looked up for the file */
    DWORD colorRunCount;      /* runs of the line coloured last, the end word not counted */
    DWORD colorRun[QN_COLOR_RUN_MAX]; /* its runs in column order, run 0 at column 0, then the
                                         end word, whose column is the line length + 1 */
} DRAWCOLOR;

/* Selecting with the mouse and the keyboard: the anchor that a drag or a
   keyboard selection runs from. */
typedef struct SELECTWORK {
    int   mouseSelect;        /* a mouse operation holds the capture */
    int   keySelect;          /* keyboard selection mode: caret moves extend the selection */
    int   clickSelect;        /* the selected text is being dragged to a new place */
    int   anchorCol;          /* 0-based column of the anchor, -1 a whole-line anchor */
    DWORD anchorOffset;       /* cache offset of the anchor line */
    DWORD anchorLine;         /* the anchor line, 1-based */
    int   anchorLen;          /* bytes of the anchor line */
    int   lastMouseX;         /* text pixels of the last mouse point */
    int   lastMouseY;         /* client y of the last mouse point */
    int   anchorClickX;       /* client x of the press that set the anchor */
    int   anchorCaretX;       /* caret x at the anchor */
    int   anchorPrevLen;      /* bytes of the line before the anchor line, when loaded */
    DWORD anchorPrevOffset;   /* its cache offset */
    int   pressPoint;         /* client point of a press inside the selection: x low, y high 16 bits */
} SELECTWORK;

/* ---- Search and replace ---- */

/* One search-string entry of a history or a record. */
typedef struct SCHSTR_STRC {
    short length;                  /* bytes of text, 0 = empty entry, at most QN_SCH_INPUT_MAX */
    char  text[QN_SCH_TEXT_SIZE];  /* Shift-JIS, NUL-terminated */
    WORD  option;                  /* low byte: the SCHOPT_ bits that went with the text */
} SCHSTR_STRC;
static_assert(sizeof(SCHSTR_STRC) == 262, "a search text entry is 262 bytes");
static_assert(offsetof(SCHSTR_STRC, text) == 2 && offsetof(SCHSTR_STRC, option) == 260,
              "search entry fields at 0, 2 and 260");

/* The option byte of a search. */
#define SCHOPT_DIST      0x01  /* upper and lower case are distinguished */
#define SCHOPT_LEFTWORD  0x02  /* the match begins at a word start */
#define SCHOPT_RIGHTWORD 0x04  /* the match ends at a word end */
#define SCHOPT_AIMAI     0x08  /* fuzzy: compared after fuzzy normalisation */
#define SCHOPT_WILDCARD  0x10  /* the pattern is a wildcard pattern */
#define SCHOPT_SHORTEST  0x20  /* a wildcard '*' takes the shortest text */
#define SCHOPT_REGEXP    0x40  /* the pattern is a regular expression */
#define SCHOPT_ALL       0x7F

/* Scopes of the dialogs' searches. */
#define SCHSCOPE_FILE    0
#define SCHSCOPE_AREA    1     /* from the range-set line at or above the caret to the next one */
#define SCHSCOPE_PROJECT 2     /* every file of the project, through the information window */

/* The compiled wildcard pattern (CreateWildcardString), in a movable global
   block: count piece words, each the piece's byte length in bits 0-14 and
   in bit 15 the mark that a '*' follows it. The pattern text holds the
   pieces, one separator byte between consecutive ones. */
typedef struct WILDSTR_STRC {
    WORD count;                         /* pieces, 1 to QN_WILD_MAX_PIECES */
    WORD piece[QN_WILD_MAX_PIECES];
} WILDSTR_STRC;
#define WILD_STAR_MARK   0x8000
#define WILD_LENGTH_MASK 0x7FFF

/* A search run's worker: 1 when the run is over, 0 to be called again. */
typedef int (*QN_RUN_WORKER)(void);

/* The search record, one per process. The search bar, the finds and the
   search-all run work on it. */
typedef struct SEARCHSTR {
    DWORD wordFixed;                        /* 1 once workStr went into the history */
    SCHSTR_STRC workStr;                    /* the working search word */
    SCHSTR_STRC schHistory[QN_SCH_HISTORY]; /* newest first; entry 0 is the search bar's text and
                                               its option byte the live one behind the toggles */
    DWORD schScope;                         /* SCHSCOPE_ of the search dialog */
    DWORD schMode;                          /* search bar: 0 the file, 1 the range */
    /* the search-all run and the finds */
    HANDLE hResultSlot;                     /* mailslot receiving the run's results */
    BYTE  runOption;                        /* normalised option byte of the run */
    WORD  reqProjectNo;                     /* information window that asked for the run */
    char  runStr[QN_SCH_RUNSTR_SIZE];       /* the prepared pattern, NUL-terminated */
    short runStrLen;                        /* its bytes */
    DWORD lineOffset;                       /* cache offset of the run's line */
    DWORD lineNo;                           /* the run's line */
    DWORD topLineNo;                        /* the line the run began at */
    DWORD matchCount;                       /* result lines sent */
    QN_RUN_WORKER pfnSchWorker;
    int   regColumn;                        /* 1-based column of the next regular-expression search */
    int   regContinue;                      /* the next search continues behind a match */
    HGLOBAL hWildPattern;                   /* WILDSTR_STRC of runStr, NULL none */
    int   regErrCode;                       /* REGEXP_ERR_ of the run */
    int   runStatus;                        /* 0 prepared, 1 ended, 2 regular-expression error */
    DWORD shareFlag;                        /* search settings go to the project's other editors */
    DWORD extFilterOn;                      /* a project search uses the file-type filter */
    BYTE  extCount;                         /* entries of extHistory, at most QN_EXT_HISTORY */
    char  extHistory[QN_EXT_HISTORY][QN_EXT_FILTER_SIZE]; /* newest first */
    DWORD attachThreadId;                   /* activation state of the messaging */
    int   pendingSch;                       /* a search request waits to be run */
} SEARCHSTR;
static_assert(offsetof(SEARCHSTR, workStr) == 4, "working word at 4");
static_assert(offsetof(SEARCHSTR, schHistory) == 266, "search history at 266");
static_assert(offsetof(SEARCHSTR, schScope) == 5508 && offsetof(SEARCHSTR, schMode) == 5512,
              "scope and mode behind the history");
static_assert(offsetof(SEARCHSTR, runStr) == 5524 && offsetof(SEARCHSTR, runStrLen) == 6038,
              "prepared pattern and its length");

/* The replace record; g_confirmRep has the same layout. */
typedef struct REPLACESTR {
    DWORD firstRep;                         /* confirm-replace: the first replacement has no record yet */
    DWORD undoStarted;                      /* 1 while the run's undo record or group is not begun */
    BYTE  option;                           /* SCHOPT_ bits */
    DWORD scope;                            /* SCHSCOPE_ */
    WORD  matchLen;                         /* confirm-replace: bytes of the selected match */
    short lenDiff;                          /* replacement length minus match length */
    WORD  schLen;                           /* bytes of schStr, the prepared search text */
    WORD  repLen;                           /* bytes of repStr */
    char  schStr[QN_SCH_TEXT_SIZE];
    char  repStr[QN_SCH_TEXT_SIZE];
    HGLOBAL hWildPattern;                   /* WILDSTR_STRC of schStr, NULL none */
    char  schInput[QN_SCH_INPUT_SIZE];      /* the texts as typed */
    char  repInput[QN_SCH_INPUT_SIZE];
    HANDLE hResultSlot;                     /* mailslot of the run's result lines */
    WORD  reqProjectNo;                     /* information window that asked for the run */
    DWORD lineOffset;                       /* the run position */
    DWORD lineNo;
    DWORD column;
    DWORD undoRecordBegun;                  /* the replace-all undo record has been begun */
    HGLOBAL hPendingLine;                   /* a result line not yet sent, NULL none */
    DWORD pendingLen;
    DWORD startLine;
    DWORD sentLines;
    QN_RUN_WORKER pfnRepWorker;
    int   runStatus;
    DWORD repCount;
    int   regColumn;
    DWORD lastLineSent;
    int   regContinue;
    DWORD shareFlag;                        /* replace settings go to the project's other editors */
    DWORD extFilterOn;
} REPLACESTR;
static_assert(offsetof(REPLACESTR, option) == 8 && offsetof(REPLACESTR, scope) == 12, "option and scope");
static_assert(offsetof(REPLACESTR, schLen) == 20 && offsetof(REPLACESTR, schStr) == 24 &&
              offsetof(REPLACESTR, repStr) == 282, "search and replacement texts");

/* The records handed to QLNTetc, in the order it receives them. */
typedef struct QN_STRUCT_POINTERS {
    TPALLCACHE_MNG *tpAllCache;
    SETTINGDATA    *setting;
    EMPTYPAGEDATA  *emptyPage;
    TMPFILE        *tmpFile;
    PROCESSDATA    *process;
    APPDATA        *app;
    MEMDATA        *mem;
    MARGEDATA      *marge;
    CTCP_CALL      *ctcpCall;
    DRAWCOLOR      *drawColor;
    SELECTWORK     *selectWork;
    SEARCHSTR      *searchStr;
    REPLACESTR     *replaceStr;
    SURROUNDSYMBOL *surround;
    TMPOFFSET_MNG  *tmpOffset;
    BYTE           *charClassTable;   /* 65,536 bytes */
} QN_STRUCT_POINTERS;

/* ---- Character codes and newlines ---- */

/* CHARCODE: the code of a file on disk. 3 is unused; every value but 2, 4, 5
   and 6 is read and written as Shift-JIS. */
#define QN_CODE_DETECT    0
#define QN_CODE_SJIS      1
#define QN_CODE_EUC       2
#define QN_CODE_UTF8      4
#define QN_CODE_UTF16BE   5
#define QN_CODE_UTF16LE   6

/* CRLFKIND: the newline written on save. */
#define QN_CRLF_KEEP      0
#define QN_CRLF_CRLF      1
#define QN_CRLF_CR        2
#define QN_CRLF_LF        3

/* ---- Start-up arguments ---- */

/* The command line as WinMain reads it. The three texts point into
   workLine, so they stay valid only with this record and not in a copy. */
typedef struct STARTUP_ARGS {
    char *msText;             /* text after "/MS", blanks skipped, NULL when none */
    char *fnText;             /* text after "/FN", blanks skipped, NULL when none */
    int   editorNo;           /* the file's number in the information window ("/FN"); 1 without,
                                 0 in project mode without "/FN" */
    int   newFile;            /* 1: start with an untitled file */
    int   fromInfoWin;        /* 1: "/MS" was given with a named file */
    int   projectFile;        /* 1: a ".qnp" file named without "/p" and "/MS" */
    int   plainOpen;          /* 1: "/p" was given, a ".qnp" file is edited as text */
    FILEPATH filePath;        /* longPath split into folder, name and extension */
    char  longPath[QN_PATH_SIZE - 1]; /* the named file's long path, or the untitled name */
    char *paText;             /* text after "/PA", blanks skipped, NULL when none */
    HWND  hParentWnd;         /* the "/PA" window, NULL when none was given or it is no window */
    char  workLine[QN_ARGS_LINE_SIZE]; /* the command line without quotes, cut after the name */
} STARTUP_ARGS;

/* ---- Saving a file ---- */

/* What a save writes; none means the document's code and newline. */
typedef struct SAVEOPTION {
    int projectFlag;          /* 1: register the file under its new name with the project */
    int charCode;             /* CHARCODE to write */
    int crlfKind;             /* CRLFKIND to write; QN_CRLF_KEEP keeps the document's newline */
    int projectAllowed;       /* 1: the save-as dialog offers the project box */
} SAVEOPTION;

#endif
