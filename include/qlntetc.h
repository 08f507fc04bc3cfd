/* Declarations of QLNTetc, the utility library: the line cache paged to a
   work file, text and path helpers, and the records it shares with the
   program (handed over once by SetStructPointer). Every function is exported
   by name with C linkage; none throws. */
#ifndef QLNTETC_H
#define QLNTETC_H

#include "qn_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Version and records ---- */
int GetQLNTetc_version(void);
/* Receives the records in this order; called once before any other call but
   the version query and CheckAndAddEN. Returns 1. */
int SetStructPointer(TPALLCACHE_MNG *tpAllCache, SETTINGDATA *setting, EMPTYPAGEDATA *emptyPage,
                     TMPFILE *tmpFile, PROCESSDATA *process, APPDATA *app, MEMDATA *mem,
                     MARGEDATA *marge, CTCP_CALL *ctcpCall, DRAWCOLOR *drawColor,
                     SELECTWORK *selectWork, SEARCHSTR *searchStr, REPLACESTR *replaceStr,
                     SURROUNDSYMBOL *surround, TMPOFFSET_MNG *tmpOffset, BYTE *charClassTable);

/* ---- Line cache (pages of line records, paged to a work file) ----
   Cache offsets are 32-bit; page i covers [i * P, (i + 1) * P) with P the
   clamped SETTINGDATA.cachePageSize. A page pointer stays valid while the
   page is in memory: the append page, the pages of TPALLCACHE_MNG.pinnedPage
   and pinnedPage2, and the pages returned by the last QN_CACHE_RECENT_PAGES
   calls of GetTmpCachePage or CreateNewTmpCachePage are never paged out.
   Whoever writes into a page sets TMPPAGE_CHANGED in its head, or the change
   is lost when the page is paged out. */

/* Resets the cache state and the pins. Returns 1. */
int TmpCacheInit(void);
/* Opens an empty cache: clamps SETTINGDATA.cachePageSize to
   QN_MIN_PAGE_SIZE..QN_MAX_PAGE_SIZE in steps of QN_PAGE_SIZE_STEP, writes
   the clamped size back, reserves the page table. The work file is made on
   first need. Returns 1, or 0 when the page table cannot be reserved. */
int CreateTmpCache(void);
/* Drops every page and the page table; the chain fields of TPALLCACHE_MNG
   are emptied and the pins released. The work file stays open (the
   program's DestroyTmpFile closes it). Returns 1. */
int DeleteTmpCacheAll(void);
/* Reserves the region of the memory budget (QN_CACHE_MEMORY_BYTES) that
   page frames are committed in from then on, for the rest of the run.
   Returns 1 (also when it exists), 0 when the address space has no such
   region: the pages then take memory of their own, one by one. */
int CreateTmpHdMem(void);
/* Releases the region, dropping the cache first when pages still lie in it
   (DeleteTmpCacheAll). Returns 1, 0 when the region could not be released. */
int DestroyTmpHdMem(void);
/* Sets how many pages may stay in memory (0: the default of 64 MB worth);
   fewer than QN_CACHE_MIN_MEMORY_PAGES are raised to that. Pages beyond the
   budget are paged out at once. Returns 1. */
int SetTmpCacheMemoryPages(DWORD pages);

typedef struct TMPCACHE_STATS {
    DWORD pageSize;       /* bytes of a page */
    DWORD pageCount;      /* pages made since CreateTmpCache (page indexes 0 .. pageCount - 1) */
    DWORD memoryPages;    /* the budget of pages in memory */
    DWORD residentPages;  /* pages in memory now */
    DWORD pagesWritten;   /* pages written to the work file since TmpCacheInit */
    DWORD pagesRead;      /* pages read back from it since TmpCacheInit */
    DWORD regionFrames;   /* pages in memory whose frames lie in the reserved region (CreateTmpHdMem) */
} TMPCACHE_STATS;
/* Fills stats. Returns 1. */
int GetTmpCacheStats(TMPCACHE_STATS *stats);

/* The page holding a cache offset. mode 1 (pane ignored): every direct read
   or write of a record; mode 0: loading nodes for a pane, the same page;
   both return NULL when the offset lies beyond the pages made or the page
   cannot be read back. mode 2 (offset ignored): the append page, the first
   page of the document when the cache has none yet. */
BYTE *GetTmpCachePage(int mode, DWORD offset, int pane);
/* A new page with its head set (baseOffset, freeSize page size - 16,
   appendOffset baseOffset + 16, changed) and zeroed records. kind 2: the
   next append page, an empty page of EMPTYPAGEDATA reused first; kind 3: the
   first page of a new document, only while the cache holds no page. NULL
   when memory and disk are exhausted or the offset space is full. The
   caller makes it the append page (SetTmpCacheAppendPage). */
BYTE *CreateNewTmpCachePage(int kind);
/* Retires the current append page (its head written from appendFree and
   TPALLCACHE_MNG.appendOffset, changed; an empty one goes to the empty list,
   a half-free one to the merge list) and makes page, from
   CreateNewTmpCachePage(2), the append page. Returns 1, 0 for a NULL page. */
int SetTmpCacheAppendPage(BYTE *page);

/* Capacity of a record for a line of length bytes: length rounded up to a
   multiple of 8 (0 for length <= 0). */
int GetLDataSpace(int length);
/* The record at a cache offset, its page loaded (mode 1), or NULL when the
   page cannot be had or the record would not lie inside its page. */
TMPCACHE_LINEHEAD *GetTmpCacheLine(DWORD offset);
/* The same for walks along the chain: through *page when offset lies in it
   (a page the caller looked up last, so still in memory), else through a new
   lookup that *page then holds (NULL first). Saves the lookup per line. */
TMPCACHE_LINEHEAD *GetTmpCacheLineNear(BYTE **page, DWORD offset);
/* Writes a new record (|length| bytes, at most QN_MAX_LINE_LENGTH; a
   negative length reserves the bytes without copying text) at
   TPALLCACHE_MNG.appendOffset and links it between prevOffset and
   nextOffset (0: it becomes the head or the tail). The append page must
   have room for GetLDataSpace(|length|) + 16 bytes. Returns the new offset,
   or 0 with nothing written when there is no room, the length is too long
   or a neighbour's page cannot be had. */
DWORD WriteOneLineTmpCache(const BYTE *text, int length, BYTE flags, WORD areaSelNo,
                           DWORD prevOffset, DWORD nextOffset);
/* prevOffset's record gets nextOffset as its next (headOffset = nextOffset
   when prevOffset is 0) and nextOffset's record prevOffset as its previous
   (tailOffset when nextOffset is 0); pages marked changed. Returns 1, or 0
   with nothing written when a page cannot be had. */
int LinkTmpCacheLines(DWORD prevOffset, DWORD nextOffset);
/* Frees the record at offset: dead bit; its bytes go to appendFree (append
   page) or to its page's freeSize, an emptied page to the empty list and a
   half-free one to the merge list. The chain is not touched. Returns 1, -1
   when the record was already dead, 0 when its page cannot be had. */
int FreeOneLineTmpCache(DWORD offset);
/* A new record holding node's length, text, areaSelNo and flag bits 5-7,
   linked between prevOffset and nextOffset, a new append page opened when
   needed. Returns its offset, or 0. */
DWORD CreateOneLineTmpCache2(LINEDATA_STRC *node, DWORD prevOffset, DWORD nextOffset);
/* Afterwards node's record holds its length, text and areaSelNo: in place
   when the length fits the record's capacity, else in a new record at the
   same place of the chain (the old one freed, CoordinationOffset). Clears
   the node's modified bit. Returns 1, 0 when the record cannot be had or
   written (the old record is then kept). */
int OverWriteOneLineToTmpCache(LINEDATA_STRC *node);
/* Writes back every modified node of pane 0's window and, in split view,
   pane 1's. Returns 1, 0 when a node could not be written (the others are). */
int WriteBackLineListToTmpCache(void);
/* Rebuilds MARGEDATA.offsetList from both windows (pane 1 only in split
   view): ascending cache offset, each node once. Returns the entry count. */
int MakeOffsetList(void);
/* Every index entry holding oldOffset, the offset-list entry (kept in
   order) and APPDATA.lastLookupOffset hold newOffset afterwards. Returns 1,
   -1 when there was nothing to do. */
int CoordinationOffset(DWORD oldOffset, DWORD newOffset);
/* The index entry with the greatest lineNo <= line, or NULL (no entries, or
   line before the first); *last (when given) is set to 1 when no entry
   follows it, else 0. */
TMPOFFSET *SearchOffsetArrArea(DWORD line, int *last);
/* The cache offset of the record n records after (n < 0: before) the one at
   offset, or 0 when the chain ends first or a page cannot be had. */
DWORD GetTmpCacheOffset(DWORD offset, int n);

/* The page of page pointer page becomes a merge candidate, at most once: on
   MARGEDATA's list while it has room (QN_MERGE_SLOTS pages), else waiting
   until a place comes free. Returns 1, -1 when it already is one, 0 when
   page is no cache page. */
int EntryMargePage(BYTE *page);
/* The page at baseOffset leaves the merge list, or stops waiting for it; a
   place that comes free goes to a waiting page. Returns 1, -1 when it was
   no candidate. */
int DeleteMargeArray(DWORD baseOffset);
/* The empty page at baseOffset goes to the free pages for reuse (mode 0);
   it is no merge candidate any more. Returns 1, -1 when it already is
   free, 0 for no cache page. */
int EntryEmptyTmpCachePage(DWORD baseOffset, int mode);
/* Debugging: compares every page in memory that is not marked changed with
   its copy in the work file. Returns the number that differ (0 = sound), or
   -1 when a copy cannot be read. */
int VerifyTmpCacheCleanPages(void);

/* The record at offset inside page (page pointer from GetTmpCachePage). */
static inline TMPCACHE_LINEHEAD *TmpCacheRecord(BYTE *page, DWORD offset)
{
    return (TMPCACHE_LINEHEAD *)(page + (offset - ((TMPCACHE_PAGEHEAD *)page)->baseOffset));
}

/* ---- Text ---- */
/* 0 when the two texts are equal, else <0 or >0 by the first differing byte. */
int OrgStrCmp(const char *a, const char *b);
/* Kind of the byte at pos, counting double-byte characters from text:
   0 second byte of a double-byte character, 1 single byte, 2 lead byte. */
int CheckSiftJisCode(const BYTE *text, int pos);
/* Lower- or upper-cases the single-byte letters in place, stepping over
   double-byte characters; the counted forms stop after length bytes. Return s. */
char *StrCnvUpperToLower(char *s);
char *StrCnvLowerToUpper(char *s);
char *StrCnvUpperToLower2(char *s, int length);
char *StrCnvLowerToUpper2(char *s, int length);

/* ---- Search ----
   Every search steps over Shift-JIS characters as units: an occurrence
   starts and ends on character boundaries, never on a second byte. */

/* The first occurrence of the pattern in textLength bytes of text whose
   start is at or after the 0-based byte from, or NULL. cont 0 prepares the
   pattern's shift table; cont 1 reuses the table of the last call with
   cont 0, which must have had the same pattern. */
char *BmStrSearch(const char *pattern, int patternLength, int from, const char *text, int textLength, int cont);
/* The last occurrence whose last byte lies at or before the 0-based byte
   limit, or NULL; cont as above (a table of its own). */
char *BmStrBackSearch(const char *pattern, int patternLength, int limit, const char *text, int textLength,
                      int cont);
/* The same without a table, for one-off searches of short texts. */
char *SimpleStrBackSearch(const char *pattern, int patternLength, int limit, const char *text, int textLength);
/* The kind of the character at pos of text (length bytes) for word edges:
   1 a search delimiter (CharClassTable bit 0x10 of a byte, 0x20 of a pair),
   0 a word character, -1 a second byte or a position outside the text. */
int CheckCharType(const BYTE *text, int length, int pos);
/* Reverses length bytes of text in place character by character, a
   double-byte character kept whole. Returns 1. */
int SwapMultiStr(char *text, int length);

/* A text prepared for MayHoldSchText. */
typedef struct SCHPRESCAN {
    BYTE needle[QN_SCH_RUNSTR_SIZE];   /* folded when fold */
    int  length;
    int  fold;                         /* ASCII case folded */
    int  shift[256];
} SCHPRESCAN;
void PrepareSchPrescan(SCHPRESCAN *s, const BYTE *needle, int length, int fold);
/* 1 when s was prepared from this needle and fold. */
int IsSchPrescanOf(const SCHPRESCAN *s, const BYTE *needle, int length, int fold);
/* 0 when the bytes cannot hold the text (compared byte by byte, case
   folded with fold, character boundaries not looked at); 1 when they may. */
int MayHoldSchText(const SCHPRESCAN *s, const BYTE *text, int length);

/* Walks the chain from the record at *offset to the first whose line may
   hold s's text: 1 with *offset at it, *passed the lines walked over before
   it; 0 at the chain's end, or with stopAtAreaSel before a range-set line
   (the first record exempt with exemptFirst); -1 when a record cannot be
   read. The walk's own lookups keep the cache pages in memory. */
int FindTmpCacheLineHolding(const SCHPRESCAN *s, DWORD *offset, int stopAtAreaSel, int exemptFirst, DWORD *passed);

/* The fuzzy position map written by CnvFuzzyStr: one entry per character of
   the normalised text, its high nibble the bytes the character has in the
   stored text, its low nibble the bytes in the normalised text; 0 ends it. */
#define FUZZY_MAP_SINGLE  0x11  /* a single byte, kept */
#define FUZZY_MAP_DOUBLE  0x22  /* a double-byte character, kept */
#define FUZZY_MAP_NARROW  0x21  /* a double-byte character become one byte */
#define FUZZY_MAP_MARK    0x01  /* the voiced mark that followed a NARROW letter */
/* Maps a match at the 0-based normalised column of matchLength bytes back
   into the stored text: the stored column into *realColumn and the stored
   end (exclusive) into *realEnd when given; returns the stored length, or
   -1 when the match starts or ends inside a stored character. text and
   length are the normalised text (the match must lie in it). */
int GetSchStrSize(const BYTE *map, const char *text, int length, int column, int matchLength, int *realColumn,
                  int *realEnd);
/* The 1-based normalised position of the 1-based stored position. */
int GetSchCaretPos(const BYTE *map, int position);

/* ---- Wildcards ('*' any text, '?' one character, '\' the escape) ---- */

/* Compiles the pattern of *length bytes in text (a buffer of at least
   QN_SCH_RUNSTR_SIZE bytes) into a WILDSTR_STRC in a new movable global
   block, rewriting text into its pieces and *length to their bytes. shortest
   drops a trailing '*' (its shortest text is none); reversed reads the text
   as SwapMultiStr left it, an escape following the character it escapes.
   NULL, text untouched, when the pattern holds no '*' or '?', ends in a
   lone escape or cannot be had in memory: the caller then searches it
   plainly (DeleteEscapeChar). The caller frees the block (GlobalFree). */
HGLOBAL CreateWildcardString(char *text, int *length, int shortest, int reversed);
/* Under SCHOPT_WILDCARD puts an escape before each full-width ＊, ？ and ￥,
   which fuzzy normalisation would make '*', '?' and the escape. text is a
   buffer of size bytes; *length grows. Returns the escapes added, -1 when
   option has no SCHOPT_WILDCARD, 0 when there is none or one would not fit
   (nothing changed). reversed: the text is reversed (SwapMultiStr), the
   escape follows the character. */
int CnvWildProblemChar(char *text, int *length, int size, int option, int reversed);
/* Removes the escapes of a wildcard text: "\x" becomes "x". Returns 1. */
int DeleteEscapeChar(char *text, int *length);

/* ---- Histories ---- */

/* Makes text (length bytes, at most QN_SCH_INPUT_MAX) with option the newest
   entry of a QN_SCH_HISTORY-entry history: an equal text moves up from
   where it is (taking option), else every entry moves down and the last
   drops out. Returns 1, 0 for an empty or too long text (nothing changed). */
int SetReplaceRecStr(SCHSTR_STRC *history, const char *text, int length, int option);
/* Empties combo and adds the texts of history up to its first empty entry,
   selecting entry 0. Returns the entries added. */
int SetReplaceCombo(HWND combo, const SCHSTR_STRC *history);

/* ---- Regular expressions over the line cache ----
   Oniguruma's Ruby syntax in its Shift-JIS encoding. The document is seen as
   one text whose lines end in "\n" (the last line without one), so "\n"
   matches a line end and a match may span lines. The cache must hold the
   text: the caller writes modified nodes back first. */

#define REGEXP_ERR_SYNTAX   1  /* the pattern does not compile */
#define REGEXP_ERR_TIMEOUT  2  /* the search ran past APPDATA.regexTimeout */
#define REGEXP_ERR_LIBRARY  3  /* Oniguruma or the memory failed */
#define REGEXP_ERR_READ     4  /* a line record could not be read */
#define REGEXP_ERR_NONE     5  /* no automaton is built */
/* Result flags in SELECTDATA.flags. */
#define REGEXP_MATCH        0x04  /* a match with extent: the record is an active selection */
#define REGEXP_EMPTY        0x08  /* a match without extent at startLine, startCol */
#define REGEXP_CONTINUE     0x10  /* the next search goes on behind this match */
#define QN_REGEXP_MESSAGE_SIZE 128

/* Compiles pattern (NUL-terminated) as the one automaton, freeing the one
   before. caseFlag -1 distinguishes case, 0 ignores it. errorText (NULL
   none, errorTextSize bytes) receives Oniguruma's message of a pattern that
   does not compile. onigOptions are further ONIG_OPTION_ bits (0 none).
   replaceMode 1 keeps every match's groups for GetRegExpEnData. spanLines
   1 lets matches run over line ends, 0 searches each line on its own.
   *groupCount receives the pattern's groups. Returns 1, or 0 with
   *errorCode REGEXP_ERR_SYNTAX or REGEXP_ERR_LIBRARY. */
int InitAndCreateAutomaton(const char *pattern, int caseFlag, char *errorText, int errorTextSize,
                           DWORD onigOptions, int replaceMode, int *groupCount, int *errorCode, int spanLines);
/* Searches forward from the 1-based column of line (whose record is at
   offset) to the end of the document, or with rangeOnly to the line before
   the next range-set line. cont 1: an empty match at the start itself is
   not taken (so a search from an empty match moves on). On a match result
   holds its lines, cache offsets, 0-based columns (the end inclusive; a
   match taking a line end ends on its LF) and line lengths, with flags
   REGEXP_MATCH | REGEXP_CONTINUE, or REGEXP_EMPTY for an empty match;
   *matchBytes its bytes in the stored text (CR LF counted) and *matchLines
   the lines it spans. Without a match flags is 0. Returns 1, or 0 with
   *errorCode REGEXP_ERR_; the time-out is APPDATA.regexTimeout seconds
   from the call (3 when 0 or less). */
int RegularExpression(int column, DWORD line, DWORD offset, int cont, int *matchBytes, int *matchLines,
                      int rangeOnly, SELECTDATA *result, int *errorCode);
/* Frees the automaton. Returns 1, -1 when there was none. */
int FreeAutomaton(void);

/* The texts of the last match (replace mode): entry 0 the whole match,
   1-9 the groups (text NULL for a group that did not take part), line ends
   as CR LF. */
typedef struct REGEXP_ENDATA {
    char *text[10];
    int   length[10];
    void *block;      /* the memory behind the texts */
} REGEXP_ENDATA;
/* Fills out; 1, or 0 with out empty when there is no match kept or no memory. */
int GetRegExpEnData(REGEXP_ENDATA *out);
/* Frees what GetRegExpEnData gave. Returns 1, -1 when out held nothing. */
int ReleaseRegExpEnData(REGEXP_ENDATA *out);

/* ---- Paths ---- */
/* Splits fullPath into out; 1, or 0 when a part would not fit (out is then
   left with empty parts). */
int DivFullPath(const char *fullPath, FILEPATH *out);
/* Appends a backslash to a folder path of buffer size size when it has none;
   1, or 0 when it would not fit. */
int CheckAndAddEN(char *path, int size);

/* ---- Errors ---- */
/* The text of the last system error into buf (size bytes, NUL-terminated);
   returns the length written. */
int CreateLastErrorMessage(char *buf, int size);

/* ---- The mouse wheel ---- */
/* Lines one wheel notch scrolls as the user set it: 0 or more, -1 when a
   notch scrolls a whole page. */
int GetNumScrollLines(void);

/* ---- Scans (blanks are spaces and tabs) ---- */
/* The first byte of text that is not a blank. */
char *SkipBlankChar(const char *text);
/* The first blank within length bytes of text (0: up to the NUL), or NULL. */
char *SearchBlankChar(const char *text, int length);
/* The last byte before end, back to start, that is not a blank, or NULL
   when there is none. */
char *SearchUpNotBlankChar(const char *end, const char *start);
/* When text starts with a decimal digit, the end of its run of digits within
   length bytes (0: up to the NUL); else NULL. */
char *SkipNumberChar(const char *text, int length);
/* The first occurrence of the pattern in textLength bytes of text, searched
   from the character boundary at or after offset from, matches starting only
   on character boundaries; NULL when there is none. */
char *SimpleStrSearch(const char *pattern, int patternLength, int from, const char *text, int textLength);

/* ---- Registry and hashes ---- */
#define QN_REGISTRY_TEXT_SIZE 261   /* a registry text, at most 260 characters + NUL */
#define QN_HASH_BUCKETS       2048  /* keyword buckets of CalcHacheCode */
/* The string value name of an open key into out (size bytes, always
   NUL-terminated); 1, or 0 with out empty when it is missing, of another
   type or does not fit. */
int ReadRegistryKey(HKEY key, const char *name, char *out, int size);
/* Writes text (below QN_REGISTRY_TEXT_SIZE bytes) as the string value name;
   1 on success. */
int WriteRegistryKey(HKEY key, const char *name, const char *text);
/* The keyword bucket of a text, 0 to QN_HASH_BUCKETS - 1. */
int CalcHacheCode(const char *text);
/* The same for the first length bytes of text (length < 0: up to the NUL),
   for a word inside a line. */
int CalcHacheCode2(const char *text, int length);
/* A 32-bit hash of text, up to its NUL or length bytes (length < 0: the NUL). */
DWORD CalcHashCode32(const char *text, int length);

#ifdef __cplusplus
}
#endif

#endif
