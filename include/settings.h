/* Settings, definitions and the shared store as the other subsystems see
   them: the named objects that all editors of one Windows user share (their
   names, the process's handles and held flags, the views), the start-up
   negotiation, the file-name and project tables, the registry values, the
   built-in settings and the character-class tables. */
#ifndef SETTINGS_H
#define SETTINGS_H

#include "qn_records.h"
#include "qn_shared_records.h"

/* ---- Process state of the shared store ---- */

#define QN_NO_VIEW (-1)               /* g_mainViewPage when no main page is mapped */

extern HANDLE g_hStartErrorMutex;     /* held start-up mutex, NULL after release */
extern HANDLE g_hMainMutex;
extern int    g_mainMutexHeld;        /* 1 while this process owns the main mutex */
extern HANDLE g_hMainMapping;
extern BYTE  *g_pMainView;            /* the one mapped main page, g_mmPageSize bytes */
extern int    g_mainViewPage;         /* its byte offset, QN_NO_VIEW when none */
extern DWORD  g_mmPageSize;           /* main page size, bytes */
extern WORD   g_mmPageCount;          /* pages in use, copied when this instance registered */
extern DWORD  g_mmNextFreePage;       /* byte offset of the next free keyword page */
extern int    g_mmFreeKeywordPages;   /* keyword pages still free */
extern HANDLE g_hFileNameMapping;
extern FILENAMETABLE *g_pFileNameView;
extern HANDLE g_hSettingMapping;
extern BYTE  *g_pSettingView;
extern BYTE  *g_pSettingViewKept;     /* the view handed to the status-file writers */
extern HANDLE g_hKbdMacroMutex;
extern int    g_kbdMacroMutexHeld;
extern HANDLE g_hKbdMacroMapping;
extern BYTE  *g_pKbdMacroView;
extern HANDLE g_hMJDataMapping;
extern BYTE  *g_pMJDataView;
extern HANDLE g_hProjectMutex;
extern int    g_projectMutexHeld;
extern HANDLE g_hProjectSchMutex;
extern int    g_projectSchMutexHeld;
extern char   g_mmFileMutexName[QN_OBJECT_NAME_SIZE];
extern char   g_mmFileName[QN_OBJECT_NAME_SIZE];

/* ---- Names ---- */

#define QN_START_MUTEX_NAME     "QuillnoteStartErrorMutex"
#define QN_FILENAME_MAPPING_SUFFIX "ExtFileName"
#define QN_SETTING_MAPPING_SUFFIX  "ExtSettingData"

/* The Windows user name into out (size bytes); its length, 0 when it cannot
   be had or does not fit. */
int GetQnUserName(char *out, int size);
/* g_mmFileMutexName and g_mmFileName from the user name; 0 when the user
   name cannot be had. */
int MakeMMFileMutexName(void);
int MakeMMFileName(void);
/* The per-file mutex name of path: path, "_", the user name and "0171",
   lower-cased, every backslash a dollar sign. A name that would pass the
   kernel's limit keeps the head of the path and carries a hash of the whole
   path instead of its tail. 1, or 0 when the user name cannot be had. */
int MakeEditFileMutexName(const char *path, char *out, int size);
/* The input-support mapping and mutex names of a settings key: the kind's
   prefix, "0171", the user name and the key lower-cased, each into a buffer
   of size bytes. 1, or 0 with both empty without a user name or when a
   name does not fit. */
int MakeInputSupportNames(const char *key, char *mapName, char *mutexName, int size);
/* The keyboard-macro mutex name; 0 without a user name. */
int MakeKbdMacroMutexName(char *out, int size);
/* The project mutex name of a project path for user: "$QLNT$V1.71$", the
   user, the path's file name and the decimal checksum of user + "0171" +
   path. 1, or 0 when it does not fit. */
int BuildProjectMutexName(const char *user, const char *path, char *out, int size);
/* The same for this instance's project entry; shows its message when
   the user name cannot be had. */
int MakeProjectMutexName(char *out, int size);
/* "$QLNT$MJDATA$V1.71" and path with colons and backslashes as dollar signs,
   cut at QN_OBJECT_NAME_SIZE - 1 bytes. Returns 1. */
int MakeMJDataMMFileName(char *out, int size, const char *path);
/* The main page size for an allocation granularity. */
DWORD CalcMMPageSize(DWORD granularity);

/* ---- Mutexes ---- */

/* Opens the start-up mutex and waits for it, or creates it owned; the handle
   (also kept in g_hStartErrorMutex) or NULL. */
HANDLE CreateStartErrorMutex(void);
void   ReleaseStartErrorMutex(void);
/* The negotiation: 1 first instance, -1 later instance, 0 failure (after its
   message, or quietly after a hand-over: AppData.handedOver). */
int CreateMMFileMutex(STARTUP_ARGS *args);
/* The process's part in the store ends: its views and mappings are closed,
   the main mutex released when held and closed. */
void CloseSharedStore(void);
/* Takes the main mutex unless held: 1 when this call took it, -1 when it was
   held already. A helper releases only what it took, so a caller that holds
   the mutex stays protected. */
int  WaitMMFileMutex(void);
void ReleaseMMFileMutex(void);
/* Releases when took says this caller took it (took == 1). */
void ReleaseMMFileMutexTaken(int took);
int  WaitAnyMutex(HANDLE mutex);
int  ReleaseAnyMutex(HANDLE mutex);
/* 1 created and held, -1 it existed (held only when wait), 0 failure. */
int  CreateKbdMacroMutex(int wait);
int  WaitKbdMacroMutex(void);
void ReleaseKbdMacroMutex(void);
int  CreateProjectMutex(void);
int  WaitProjectMutex(int wait);
int  ReleaseProjectMutex(void);
void DestroyProjectMutex(void);
int  CreateProjectSchMutex(int wait);
int  WaitProjectSchMutex(int wait);
int  ReleaseProjectSchMutex(void);
void DestroyProjectSchMutex(void);
/* The per-file mutex of path into AppData.hEditFileMutex: 1 when this
   process holds it (made now or already), 0 when another editor holds it,
   or when the kernel refused the name (after a message with its reason). */
int  CreateEditFileMutex(const char *path);
/* Closes the per-file mutex, so another editor may take the file. */
void DestroyEditFileMutex(void);

/* ---- Views ---- */

/* Maps g_mmPageSize bytes of the main mapping at offset as the one main
   view. 1, or 0 after the system's error text. */
int  CreateMMFileView(DWORD offset);
void DestroyMMFileView(void);
void DestroyAnyMMFileView(void *view);
int  CreateFileNameMMFileView(DWORD offset);
void DestroyFileNameMMFileView(void);
int  CreateSettingDataMMFileView(DWORD offset);
int  CreateSettingDataMMFileView2(void);
void DestroySettingDataMMFileView(void);
void DestroySettingDataMMFileView2(void);
/* 1 when the sub-mapping is large enough and carries its identification. */
int  CheckFileNameMMFileIdent(void);
int  CheckSettingDataMMFileIdent(void);
int  CreateMJDataMMFileView(void);
void DestroyMJDataMMFileView(void);
/* Bytes of a mapping, 0 when it cannot be mapped. */
SIZE_T GetMappingSize(HANDLE mapping);

/* ---- Main mapping pages, file-name and project tables ---- */

/* Makes the main page at offset the current view; with load, its keyword
   page state becomes the process's. 1, or 0 (pages 1 and 3 are refused). */
int ChagenMMFileView(DWORD offset, int load);
/* 1 when a page 0 header's counts and sizes are within their bounds. */
int CheckMMFileHeader(const MMFILEHEADER *head);
/* First instance, page 0 mapped and the main mutex held: fills page 0, the
   file-name table with this instance at path as record 1, the project
   table and the settings data. 1, or 0 when a view cannot be mapped. */
int InitMMFileHeader(const char *path);
/* Later instances, main mutex held: registers this instance at path;
   AppData.editorNo receives its number. 1, or 0 (table full, after the
   message). */
int EntryFileNameMMFile(const char *path);
/* With clear, frees this instance's record (and its project entry when no
   other instance uses it); always clears AppData.ready and releases the
   main mutex when held. */
void DeleteFileNameMMFile(int clear);
/* 0 when an instance edits path (its number in *instanceNo), 1 when none. */
int SearchFileNameMMFile(const char *path, int *instanceNo);
/* Raises the decimal number at the end of path (none counts as 0) while
   an editor other than ownEditorNo edits it. 1, or 0 when no free name
   fits size bytes or the table is full. */
int FindFreeUntitledPath(char *path, int size, int ownEditorNo);
/* Frees record number instanceNo, left by an editor that ended without
   removing it. 1, or 0 when it cannot be reached. */
int FreeStaleFileNameMMFile(int instanceNo);
/* Calls visit for every record in use (as many as page 0 counts, each
   holding a path of its length and its own number), under the main mutex
   with the tables mapped: visit must not use the tables' functions. The
   sum of visit's results. */
int ForEachEditorMMFile(int (*visit)(const FILENAMEDATA *record, void *context), void *context);
int SetModifyFlagMMFile(void);
/* After the edited file got a new name (TmpFile.fullPath). */
int ChangeFileNameMMFile(void);
/* This instance moves to project group project: AppData.projectNo and its
   file-name record name it, and the entry it leaves is freed when no other
   instance uses it. 1; 0 when the number lies beyond the project page
   (nothing changes) or the record cannot be reached (AppData.projectNo
   changes all the same). */
int SetOwnProjectMMFile(int project);
/* The first free project entry, or the count when none is free; -1 when
   the project page cannot be read. */
int GetFreeProjectIndex(void);
/* Writes path (and flag when not negative) into entry AppData.projectNo,
   raising the count to cover it. 1, or 0 when the entry lies beyond the
   page or the path does not fit. */
int SetProjectEntryMMFile(const char *path, int flag);
int GetProjectPathMMFile(char *out, int size, int *flag);
int CheckProjectMode(void);
/* The project number whose entry holds path (compared lower-cased), or -1. */
int SearchProjectMMFile(const char *path);

#ifdef QN_TEST_BUILD
/* A store of unnamed mappings of the real sizes and an unnamed main mutex
   in the process's handles, which no other program can meet; 1, or 0 when
   one cannot be made. DestroyPrivateStore closes it with the views of it
   that the process keeps. */
int CreatePrivateStore(void);
void DestroyPrivateStore(void);
/* The tables' invariants: page 0 within its bounds, slotCount equal to the
   records in use, each of them numbered by its place, within the high-water
   mark and holding a lower-case path of its length, and the project count
   within its page. 1, or 0 with the first fault in why (size bytes). */
int CheckSharedStoreInvariants(const MMFILEHEADER *head, const FILENAMETABLE *table,
                               const PROJECTTABLE *projects, char *why, int size);
#endif

/* ---- Settings data ---- */

/* The built-in common settings; folders are formed from the program folder. */
void SetDefaultCommonSettingData(COMMONSETTINGDATA *block);
/* A block read from a file or a mapping made safe to use: kind and
   identification stamped, the record count bounded by the mapping, the
   memory sizes bounded by what the settings dialogs allow, every text
   field ended within itself. */
void SanitizeCommonSettingData(COMMONSETTINGDATA *block);
/* The common settings kept in APPDATA from a block. */
void TakeAppCommonSettings(const COMMONSETTINGDATA *block);
/* The shared block, sanitized, into out; caller holds the main mutex. 1,
   or 0 when the view cannot be mapped. */
int CopySettingDataMMFile(COMMONSETTINGDATA *out);
/* Writes a whole common block into the settings data (its kind,
   identification and record count stay those of the mapping, which only
   the record code changes) and saves it to the ".kv1" file; the main mutex
   is taken unless held. 1 once the settings data hold it (a failed save
   has shown its message), 0 when the view cannot be mapped. */
int SetSettingDataMMFile(const COMMONSETTINGDATA *block);
int SetSettingData(const COMMONSETTINGDATA *block);
/* Puts path first in the background-image list, dropping an equal entry
   (any case) and the entries that no longer fit, and saves the block. The
   save's result. */
int EntryBGImageList(const char *path);
/* Stores four print margins when they differ from the stored ones and
   saves the block: the save's result, 1 when nothing changed. */
int SetPrintMarginSettingData(const DWORD margins[4]);
/* Start-up: applies the shared common settings to the process. */
int SetCommonSettingData(void);

/* ---- Per-extension settings ---- */

/* The parts of a record that EntryExtSettingData refills. */
#define QN_EXT_PART_DISPLAY    0
#define QN_EXT_PART_PRINT      1
#define QN_EXT_PART_BACKGROUND 2
#define QN_EXT_PART_AREA       3
/* EXTSETTINGDATA.bgFlags entries read here. */
#define QN_BG_FLAG_ENABLE      0
#define QN_BG_FLAG_SLIDESHOW   4

/* The record in force: the per-extension values that have no process
   record of their own yet (printing, background image, automatic range-set
   lines, the dialogs' apply lists) are kept and carried here as they were
   applied, and stored back from here. The fonts live in the font records
   and are stored from there. */
extern EXTSETTINGDATA g_extSettingInForce;
/* Its built-in values: print font, header and footer, the sample image. */
void SetDefaultExtSettingInForce(void);
/* Fill the named part of record from the values in force. */
void SetDisplayExtSettingData(EXTSETTINGDATA *record);
void SetPrintExtSettingData(EXTSETTINGDATA *record);
void SetBGImageExtSettingData(EXTSETTINGDATA *record);
void SetAreaSelExtSettingData(EXTSETTINGDATA *record);
/* Ends every text field of a record read from a file or a mapping within
   itself. */
void EndExtRecordTexts(EXTSETTINGDATA *record);
/* A new record of key with all four parts from the values in force. */
void FillNewExtSettingData(EXTSETTINGDATA *record, const char *key);
/* Copies the record whose key equals key (lower-cased by the caller) into
   out: 1, or 0 when there is none, key is NULL or empty, or the view cannot
   be mapped. The last key found is remembered and tried first, but only
   used while its record still holds it. Caller holds the main mutex. */
int SearchExtSettingData(EXTSETTINGDATA *out, const char *key);
/* 1 when name equals one of the first n 23-byte names. */
int SearchExtNameArray(const char *name, const char names[][QN_EXT_KEY_SIZE], int n);
/* Stores part (QN_EXT_PART_...) of the records of every extension in list
   (".c.h:ident", "" for ".???"): a record that exists gets that part
   refilled, a missing one is appended whole while the mapping has room
   (else a message), and the ".kv1" file is rewritten. The main mutex is
   taken unless held. 1 once the settings data hold the change (a failed
   save has shown its message), 0 when the view cannot be mapped. */
int EntryExtSettingData(int part, const char *list);
/* Makes the settings of key (any case; NULL or "" for ".???") the
   process's: its record, else ".???", else the built-in values. Unless
   noRedraw, the panes are repainted. Returns 1. */
int SetExtSettingData(const char *key, int noRedraw);

/* ---- Registry ---- */

#define QN_REGISTRY_KEY "SOFTWARE\\fernbrook\\Quillnote ver1.71"
int SetInstallRegistry(void);
int SetVersionRegistry(void);
int SetKv1FileNameRegistry(const char *path);
/* Length of the text put in out (size bytes), 0 when none. */
int GetKv1FileNameRegistry(char *out, int size, int folderOnly);

/* ---- The ".kv1" settings status file ---- */

/* Finds or makes the ".kv1" file and stores its path in the registry; with
   choose the user picks its folder. 1, or 0 (at start-up the registry value
   is cleared and the user told). */
int SetupKv1FilePath(int choose);
/* First instance, main mutex held: reads the registered file into the
   settings data, the common block only with headerOnly; a missing, short
   or foreign file is replaced by one written from the settings data. With
   the records, records whose key names no keyword page are dropped (only
   when keyword pages were made) and the file is rewritten without them.
   1, or 0 after its message (quietly when no place for the file was
   found). */
int LoadKv1File(int headerOnly);
/* A complete file at path from the settings data. 1 or 0. */
int CreateKv1File(const char *path);
/* The writers, main mutex held: a given block, the block of the view kept
   by CreateSettingDataMMFileView2, and that view's block with count + 1
   records, the file ending behind them. Each opens the file exclusively,
   waiting a few seconds for another editor to let go. 1, or 0 after its
   message (the settings data keep the change). */
int SaveKv1SettingData(const COMMONSETTINGDATA *block);
int SaveKv1SettingData2(void);
int SaveKv1AllSettingData(int count);

/* ---- Key table ---- */

extern BYTE KeyTable[QN_KEY_TABLE_ROWS][QN_KEY_TABLE_COLUMNS];
extern BYTE SymbolKeyVkTable[QN_SYMBOL_KEY_VK_SIZE];
void SetBuiltInSymbolKeyVk(BYTE *table);
/* Page 0 mapped: the process copies of both tables; an entry that names
   no command is copied as 0. */
void CopyKeyTableFromMMFile(void);
/* First instance: the key-definition file of the settings folder into the
   tables of page 0 (every problem of a line logged), then the process
   copies from page 0, also when the file is missing or refused. 1 when the
   file was read, 0 when it could not be (after its boxes). */
int ReadKeyDefinitionFile(void);
/* With test, 1 when the existing key-definition file can be opened for
   reading and writing without sharing; else the file made anew from the
   process tables, 1 when every byte was written. 0 otherwise. */
int WriteKeyDefinitionFile(int test);

/* ---- Keyword page state ---- */

typedef struct KEYWORDPAGESTATE {
    int   blockComments;      /* both block-comment lists are set */
    int   tags;               /* both tag lists are set */
    int   doubleTags;         /* both first-level tag lists are set */
    DWORD stringList;         /* head of the string definitions */
    int   stringCarry, tagCarry, noKeywordAfterDot;
    int   carryState;         /* a state runs from line to line */
    int   commentColumn;      /* -1 none */
} KEYWORDPAGESTATE;
extern KEYWORDPAGESTATE g_keywordPageState;
void ClearKeywordPageState(void);
/* The page's CharFlagTable, delimiter strings and state become the process's. */
void TakeKeywordPage(const KEYWORDPAGE *page);
/* First instance, main mutex held: "firstread.kwd" and then every other
   "*.kwd" file of the settings folder compiled into keyword pages, every
   problem logged; the page count is written to page 0. 1, or 0 when the
   work area cannot be had or no "*.kwd" file exists. */
int ReadKeywordDefinitionFiles(void);
/* Closes the definition log when it is open. */
void CloseKeywordLog(void);
/* A new keyword page of kind QN_AREA_KEYWORD named name (up to a second
   period or a blank, lower-cased) with the built-in delimiters; its page
   offset, or 0 after the log entry when all 120 are in use. First instance
   reading the definition files only. */
DWORD EntryKeywordPage(int kind, const char *name);
/* 1 when the head and every node of a page of pageSize bytes are sound:
   every link inside the used part and pointing below its node, every text
   ended within its bound. */
int CheckKeywordPage(const KEYWORDPAGE *page, DWORD pageSize);
/* Makes the keyword page named key (any case) the current main view and,
   when it is another page than last time or with reload, takes its state
   into the process. 1, or 0 when no sound page has that name (the page
   state is then cleared, with reload the built-in delimiters put back). */
int SearchKeywordPageView(const char *key, int reload);
/* With ext, the identifier variants of its pages, ":" and the identifier
   each, the plain page as ":" and the byte 0x02, one after another; 0 and
   nothing when only the plain page exists. With ext NULL the names of all
   pages. skipDisabled leaves out pages switched off. out (size bytes) may
   be NULL; the entries written (counted), as far as they fit. */
int GetExtNameListMMFile(const char *ext, char *out, int size, int skipDisabled);
/* All page names, lower-cased and sorted, in QN_MM_KEYWORD_PAGE_MAX slots;
   their count. */
int GetSortExtNameListMMFile(char out[][QN_EXT_KEY_SIZE]);

/* ---- Character classes ---- */

/* CharClassTable bits. */
#define QN_CC_HALF_DELIMITER    0x01
#define QN_CC_SPECIAL_DELIMITER 0x02
#define QN_CC_WIDE_DELIMITER    0x04
#define QN_CC_SCH_HALF_EDGE     0x10
#define QN_CC_SCH_WIDE_EDGE     0x20
/* CharFlagTable bits. */
#define QN_CF_LEAD              0x0001
#define QN_CF_TRAIL             0x0002
#define QN_CF_CONTROL           0x0004
#define QN_CF_DIGIT_UPPER       0x0040
#define QN_CF_0080              0x0080
#define QN_CF_DIGIT             0x0100
#define QN_CF_ALNUM             0x0200
#define QN_CF_PRINTABLE         0x0400
#define QN_CF_SHIFT_KEY         0x0800
#define QN_CF_KANA              0x2000
#define QN_CF_4000              0x4000

#define QN_SPECIAL_DELIMITERS_SIZE 256  /* the process copy, at most 255 + NUL */
extern WORD CharFlagTable[256];
extern char g_halfDelimiters[QN_HALF_DELIMITERS_SIZE];
extern char g_wideDelimiters[QN_WIDE_DELIMITERS_SIZE];
extern char g_specialDelimiters[QN_SPECIAL_DELIMITERS_SIZE];
extern const char kBuiltInHalfDelimiters[];
extern const char kBuiltInWideDelimiters[];

void SetBuiltInCharFlagTable(void);
void SetDefaultDelimiterCharClass(void);
void SetExtDelimiterCharClass(void);
void SetSchDelimiterCharClass(const COMMONSETTINGDATA *block);

/* ---- Defaults and colours ---- */

#define QN_COLOR_SLOTS 36
extern COLORREF DrawColorTable[QN_COLOR_SLOTS];
extern COLORREF DefaultColorTable[2][QN_COLOR_SLOTS];
void MakeDefaultColorTables(void);
void SetDefaultColorTable(int scheme, int resetPalette);
/* SETTINGDATA's built-in values, and only its display values. */
void SetDefaultSettingData(void);
void SetDefaultDisplaySettingData(void);

/* Gives every record its built-in values, negotiates the shared store and
   applies it. 1, or 0 when start-up must end (after a message, or quietly
   after a hand-over). */
int InitAllSettingData(STARTUP_ARGS *args);

#endif
