/* The reading of the keyword-definition files as its three files share it:
   the tokens and fields of a definition line (kwd_syntax.cpp), the state of
   the reading with its views of the keyword pages and the storing of nodes
   into them (kwd_store.cpp), and the commands (kwd_read.cpp). Never
   included from outside settings/. */
#ifndef KEYWORDS_LOCAL_H
#define KEYWORDS_LOCAL_H

#include "definitions_local.h"

/* ---- Lines, fields and tokens ---- */

#define QN_KWD_FIELDS_MAX  5            /* fields of one argument that are checked and kept */
#define QN_KWD_TOKEN_SIZE  512          /* a token's buffer: the longest field (400 bytes) and more */
#define QN_HALF_DELIMITERS_MAX   170
#define QN_WIDE_DELIMITERS_MAX   400
#define QN_SPECIAL_DELIMITERS_MAX 30
static_assert(QN_KWD_TOKEN_SIZE > QN_WIDE_DELIMITERS_MAX, "the longest field fits a token");
static_assert(QN_HALF_DELIMITERS_MAX < QN_HALF_DELIMITERS_SIZE && QN_WIDE_DELIMITERS_MAX < QN_WIDE_DELIMITERS_SIZE &&
              QN_SPECIAL_DELIMITERS_MAX < QN_PAGE_SPECIAL_DELIMITERS_SIZE,
              "each delimiter set fits its page field with its NUL");

/* One field of an argument: its text between the commas, blanks cut. */
typedef struct KWDFIELD {
    const char *text;
    int length;                         /* 0 for an empty field */
} KWDFIELD;

/* The argument of a command cut at its commas (outside double quotes). */
typedef struct KWDARGS {
    KWDFIELD field[QN_KWD_FIELDS_MAX];
    int count;                          /* fields, QN_KWD_FIELDS_MAX + 1 when there are more */
} KWDARGS;

/* A token with its escapes resolved: "\t" (and a tab inside double quotes)
   becomes a tab byte. */
typedef struct KWDTOKEN {
    char text[QN_KWD_TOKEN_SIZE];       /* NUL-terminated; a longer token is cut here, never stored */
    int  length;                        /* bytes of the whole token, also those past the buffer */
    int  tabs;                          /* tab bytes in it */
    char bareEscape;                    /* '"' or '\'' escaped outside double quotes, else 0 */
} KWDTOKEN;

/* Commands, in the order their texts are tried. */
enum KWDCOMMAND {
    KWD_EXT, KWD_DH, KWD_DZ, KWD_SP, KWD_SS, KWD_CL, KWD_CF, KWD_CS, KWD_CE, KWD_CA,
    KWD_WD, KWD_WN, KWD_CD, KWD_CN, KWD_TS, KWD_TE, KWD_1S, KWD_1E, KWD_STC, KWD_TGC, KWD_EKP,
    KWD_COMMAND_COUNT
};

/* The command at the start of line and the byte behind it in *rest; -1
   when the line starts with no command. */
int FindKwdCommand(const char *line, const char **rest);
/* The checks every argument passes before its command reads it: escapes,
   quotes and commas (and for "/EXT" the characters of file names); fills
   args. 1, or 0 after the entry of the first problem. */
int CheckKwdArgument(const char *arg, int command, KWDARGS *args);
/* The token of field: 1 when the field is that token alone, 0 when other
   text follows it, -1 for an empty field (token empty). */
int TakeKwdToken(const KWDFIELD *field, KWDTOKEN *token);
/* A column of "/CF", "/CL" or "/CA" from its token: 1, or 0 after the
   entry saying it is no number or out of range. */
int TakeKwdColumn(const KWDTOKEN *token, int *column);
/* 1 when the length bytes of text (a token's, so a length that passed
   the token's buffer is no number) are all decimal digits, at least one;
   *value gets the number, capped above any bound of the files. */
int ParseKwdNumber(const char *text, int length, int *value);
/* 1 when the two bytes at text are one double-byte character. */
int IsKwdDoubleByte(const char *text);

/* ---- The reading and its pages ---- */

/* The reading's state. */
typedef struct KWDREAD {
    int   firstFile;                    /* "firstread.kwd" is being read */
    int   extSeen;                      /* a valid "/EXT" line was seen in this file */
    int   skipping;                     /* after a bad "/EXT" line, until a good one */
    int   listCount;
    DWORD list[QN_MM_KEYWORD_PAGE_MAX]; /* page offsets of the extension list, 0: dropped */
    BYTE *view[QN_MM_KEYWORD_PAGE_MAX]; /* the reading's views of keyword pages 4-123 */
    BYTE  halfSet[QN_MM_KEYWORD_PAGE_MAX][256]; /* 1 for a byte of the page's half-width delimiters */
    BYTE  halfSetMade[QN_MM_KEYWORD_PAGE_MAX];
} KWDREAD;
extern KWDREAD g_kwdRead;

/* The page in slot of the list, NULL when the slot was dropped. */
KEYWORDPAGE *GetKwdListPage(int slot);
/* The page at a keyword page's offset, mapped for the reading. */
KEYWORDPAGE *GetKwdPage(DWORD offset);
/* The offset of the page named name (lower-cased), 0 when none. */
DWORD FindKwdPage(const char *name);
/* Unmaps the reading's views. */
void ReleaseKwdPages(void);
/* The page's half-width delimiters changed: its byte set is made again. */
void ForgetKwdHalfSet(DWORD offset);
/* 1 when the page in slot has bytes of room left for nodes; else the entry
   saying it is full, and the page leaves the list. */
int CheckKwdRoom(int slot, DWORD bytes);
/* A node of bytes at the page's free offset (zeroed), put at the head of
   the chain *head; its page offset in *offset. The room was checked. */
BYTE *AddKwdNode(KEYWORDPAGE *page, DWORD *head, DWORD bytes, DWORD *offset);

/* Stores a keyword of kind (QN_KEYWORD_KIND_...) into every page of the
   list: word as its token, attributes QN_KWA_... without the blank bits,
   joined for option "c" (stored a second time without its "\t"). */
void StoreKeyword(int kind, const KWDTOKEN *word, WORD attributes, int joined);

#endif
