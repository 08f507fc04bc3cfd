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

#ifdef __cplusplus
}
#endif

#endif
