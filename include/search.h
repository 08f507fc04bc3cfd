/* The search engine as the other subsystems see it: the records beside
   SEARCHSTR and REPLACESTR, the search bar's history and toggles, pattern
   preparation, the matchers (wildcards, fuzzy normalisation, word edges),
   replacement templates, find next and previous, and the search commands'
   handlers. User-interface thread only. */
#ifndef SEARCH_H
#define SEARCH_H

#include "qn_records.h"
#include "qn_shared_records.h"

/* A lead byte of code page 932: every scan of the engine steps over a
   double-byte character whole. */
static inline int IsSchLeadByte(BYTE c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

/* ---- Records (schrecords.cpp) ---- */

/* A project replace request of another project, kept for later. */
typedef struct PENDINGPROJREP {
    WORD projectNo;
    char schText[QN_SCH_INPUT_SIZE];
    char repText[QN_SCH_INPUT_SIZE];
    BYTE option;
} PENDINGPROJREP;

extern REPLACESTR g_confirmRep;                       /* the confirm-replace run */
extern SCHSTR_STRC g_repSchHistory[QN_SCH_HISTORY];   /* the replace dialog's search texts */
extern SCHSTR_STRC g_repStrHistory[QN_SCH_HISTORY];   /* and its replacements */
extern PENDINGPROJREP g_pendingProjRep;

/* The search bar's text and toggles into a new entry at the front of the
   history (an empty text changes nothing). Returns 1, -1 for nothing to do. */
int EntrySchComboStr(void);
/* The toggles' states into history entry 0's option byte. */
void GetSchOptionButton(void);
/* Commits SEARCHSTR.workStr to the history once (see the record). */
void EntrySchWordStr(int fromButtons, int clear);
/* The search bar's list from the history, the toggles from entry 0. */
void SetSchComboList(void);
/* 1 when the search bar's text equals its newest entry (always without a
   search bar, whose text is entry 0 then). */
int IsSchComboTopHistory(void);
/* 1 when the toggle of bit may be used with option (the enabling rules). */
int IsSchOptionEnabled(int option, int bit);
/* The enabling rules applied to the search bar's toggles, and to the seven
   check boxes of a search or replace dialog by their checks (enable 0
   disables all seven). */
void EnableSchOptionButton(int regexOn, int wildOn);
void EnableSchDlgOptions(HWND dialog, int enable);
/* The bytes of line from its node when loaded, else from its record, and
   their length; NULL when the line cannot be had. */
const BYTE *GetSchLineBytes(DWORD line, int *length);
/* The default search text from the active selection into buffer (at least
   QN_SCH_INPUT_SIZE bytes): its first line's part, at most 256 bytes, no
   CR LF. Returns its length, 0 when there is none. */
int GetSelectSchStr(char *buffer);
/* The shared settings into out under the main mutex; 0 when there is no
   shared store or its view cannot be had. */
int CopySchSettings(COMMONSETTINGDATA *out);
/* Pattern preparation in place: text (a buffer of QN_SCH_RUNSTR_SIZE bytes)
   of *length bytes by option: fuzzy (with its wildcard escapes), lower case,
   the old *pattern released, a wildcard compiled into *pattern (reversed:
   the text was reversed by SwapMultiStr), or, when it does not compile, its
   escapes removed for a plain search. Returns 1, 0 for an empty text. */
int PrepareSchPattern(char *text, short *length, int option, HGLOBAL *pattern, int reversed);

/* ---- Matchers (matcher.cpp, fuzzy.cpp) ---- */

/* Fuzzy normalisation in place (length bytes; a NUL goes behind the result)
   and its position map (at least length + 1 bytes, see GetSchStrSize).
   Returns the bytes saved, or -1 when nothing was convertible: the text is
   then unchanged and the map the identity. */
int CnvFuzzyStr(char *text, int length, BYTE *map);
/* 1 when fuzzy normalisation could change the text (only characters with
   lead byte 0x81 to 0x83 are convertible). */
int HasFuzzyChar(const BYTE *text, int length);
/* Word kinds: of one byte (9 letters, digits, '_' and '`'; 11 half-width
   kana 0xA6-0xDF; 0 others) and of a pair (2 hiragana, 3 katakana, 4
   full-width small letters, 5 full-width digits, 7 the prolonged sound
   mark, 0 others and CR LF). */
int GetSbCharKind(const BYTE *p);
int GetDbCharKind(const BYTE *p);
/* 1 when the match (match points into line, the stored line of lineLength
   bytes) passes the SCHOPT_LEFTWORD and SCHOPT_RIGHTWORD bits of option. */
int CheckWordEdge(const BYTE *line, int lineLength, const BYTE *match, int matchLength, int option);
/* The first match of the compiled wildcard pattern (text and pieces of
   PrepareSchPattern) in the stored line from the 0-based start: 1 with its
   stored column and length, or 0. A line's CR LF is never matched. */
int WildStrMatch(const char *pattern, const WILDSTR_STRC *pieces, const BYTE *line, int length, int start,
                 int option, int *column, int *matchLength);
/* Case state of CnvRepCase. */
#define REPCASE_LOWER      0x01  /* lower case until ended */
#define REPCASE_UPPER      0x02  /* upper case until ended */
#define REPCASE_LOWER_NEXT 0x08  /* lower-case the next character */
#define REPCASE_UPPER_NEXT 0x10  /* upper-case the next character */
/* Copies length bytes converted by *state (NULL or 0: copied); returns
   the bytes written. */
int CnvRepCase(char *destination, const char *source, int *state, int length);

/* ---- Replacement templates (reptemplate.cpp) ---- */

#define QN_REP_BUFFER_SIZE 61440  /* first size of an expansion's buffer */
/* Expands the replacement of ReplaceStr for the last regular-expression
   match (matched, matchedLength) into a new movable block (*buffer, locked
   at *text, NUL-terminated; the caller unlocks and frees it); *column the
   bytes behind the result's last line break. Returns the line breaks of
   the result, or -1 after the boxes (nothing to free). */
int ExpandRepTemplate(HGLOBAL *buffer, char **text, int *column, const char *matched, int matchedLength);
/* Grows the locked block *buffer (its text *text, *size bytes, used taken)
   so that add more bytes and extra fit; *write moves along. 1, or 0 with
   the block released. */
int GrowOutBuffer(HGLOBAL *buffer, char **text, DWORD *size, DWORD used, DWORD add, DWORD extra, char **write);

/* ---- Find next and previous (findnext.cpp) ---- */

int SchDownStr(void);
int SchUpStr(void);
int SchDownRegExp(int option);
int SchDownWild(int option);
int SchUpWild(int option);
/* The last match above startLine of a prepared entry (plain, or with its
   compiled reversed wildcard pattern), up to line 1: 1 and out filled, or 0. */
int BackSchRecStr(const SCHSTR_STRC *entry, DWORD startLine, SELECTDATA *out);
int BackWildSchRecStr(const SCHSTR_STRC *entry, HGLOBAL pattern, DWORD startLine, SELECTDATA *out);

/* ---- The search commands (schcommands.cpp) ---- */

/* Ends a SCHWORDSET collection; commit 1 puts the word into the history. */
void ResetSchContinue(int commit);
void CmdSchWordSet(void);     /* SCHWORDSET */
void CmdSchSelectSet(void);   /* SCHSELECTSET */
void CmdSchUp(void);          /* SCHUP */
void CmdSchDown(void);        /* SCHDOWN */
void CmdSchMode(void);        /* SCHMODE */
void CmdDistOnOff(void);      /* DIST_ONOFF and the other six toggles */
void CmdLeftWordOnOff(void);
void CmdRightWordOnOff(void);
void CmdAimaiOnOff(void);
void CmdWildcardOnOff(void);
void CmdHaikeiEnjoyOnOff(void);
void CmdRegExpOnOff(void);

#endif
