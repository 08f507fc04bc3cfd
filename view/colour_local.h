/* What the files of the syntax colouring share and nobody else sees: the
   current keyword page's symbol lists taken out of the shared page into
   short checked tables, and the line being coloured, held as one run word
   per byte while its runs are built and packed into DRAWCOLOR.colorRun
   once at the end. Never include this from another subsystem. */
#ifndef QN_COLOUR_LOCAL_H
#define QN_COLOUR_LOCAL_H

#include "qn_records.h"
#include "qn_shared_records.h"

#define QN_COLOR_LIST_MAX   64   /* entries of one symbol list that colouring takes from a page */
#define QN_SYMBOL_TEXT_SIZE 16   /* a comment or tag symbol of at most 15 bytes and its NUL */

/* A block-comment or tag symbol. */
typedef struct COLORSYMBOL {
    BYTE text[QN_SYMBOL_TEXT_SIZE];
    int  length;                 /* 1-15 bytes */
    BYTE id;                     /* tags 1-8; 0 for comments */
    BYTE option;                 /* tags: 'd' for a tag of a double-tag block, else 0 */
} COLORSYMBOL;

/* A string definition. */
typedef struct COLORSTRING {
    BYTE open[QN_STRING_SYMBOL_SIZE];
    BYTE escape[QN_STRING_SYMBOL_SIZE];
    BYTE close[QN_STRING_SYMBOL_SIZE];   /* the opening symbol when the page gives none */
    int  openLength, escapeLength, closeLength;  /* 0-12 bytes; the opening one at least 1 */
    BYTE id;                     /* 1-4 */
    BYTE option;                 /* 'o' opens anywhere, 'r' only outside tags, 0 only inside tags */
} COLORSTRING;
static_assert(QN_STRING_SYMBOL_SIZE == QN_SURROUND_SYMBOL_SIZE, "SURROUNDSYMBOL keeps a definition's symbols");

/* Where a line comment counts. */
#define QN_LCW_ANYWHERE     0
#define QN_LCW_COLUMN       1    /* exactly at its column */
#define QN_LCW_LINE_START   2    /* option 'b': at the line's start */
#define QN_LCW_AFTER_BLANKS 3    /* option 't': only blanks before it */

typedef struct COLORLINECOMMENT {
    BYTE text[QN_SYMBOL_TEXT_SIZE];
    int  length;                 /* 1-15 bytes */
    BYTE prefix[QN_ESCAPE_SIZE]; /* an occurrence right behind this is not a comment */
    int  prefixLength;           /* 0-2 bytes */
    int  where;                  /* QN_LCW_... */
    int  column;                 /* 1-based, for QN_LCW_COLUMN */
} COLORLINECOMMENT;

/* A whole-line comment: a line with text at column, or with any byte but a
   blank or a line end there when the text is empty. */
typedef struct COLORWHOLELINE {
    BYTE text[QN_SYMBOL_TEXT_SIZE];
    int  length;                 /* 0-15 bytes */
    int  column;                 /* 1-based */
} COLORWHOLELINE;

/* The current keyword page as colouring reads it: the page itself (its
   keyword buckets are read in place through the checked walkers of the
   shared records) and its symbol lists in page order, checked once when
   the page is taken. A list longer than QN_COLOR_LIST_MAX keeps its first
   entries. */
typedef struct COLORPAGE {
    const KEYWORDPAGE *page;     /* the mapped page, NULL when there is none */
    DWORD limit;                 /* the end of its used part (GetKeywordPageLimit), 0 none */
    int   mappedAt;              /* the page's offset in the main mapping (g_mainViewPage) */
    int   hasCommentKeywords;    /* a bucket holds a comment keyword */
    BYTE  symbolStart[256];      /* 1 for a byte that begins a comment, string or tag symbol */
    /* per keyword kind (0 keywords, 1 comment keywords) and length: the
       first bytes that keywords (or first parts) of that length begin with,
       one bit per byte value; a word that no bit names is looked up no further */
    BYTE  wordStarts[2][QN_KEYWORD_TEXT_MAX + 1][256 / 8];
    int   stringCarry;           /* strings run over line ends */
    int   tagCarry;              /* tags run over line ends */
    int   noKeywordAfterDot;     /* a word right behind a period is no keyword */
    int   commentColumn;         /* 1-based, -1 none */
    int   wholeLineCount, lineCommentCount, commentStartCount, commentEndCount;
    int   stringCount, tagStartCount, tagEndCount, outerStartCount, outerEndCount;
    COLORWHOLELINE   wholeLine[QN_COLOR_LIST_MAX];
    COLORLINECOMMENT lineComment[QN_COLOR_LIST_MAX];
    COLORSYMBOL      commentStart[QN_COLOR_LIST_MAX];
    COLORSYMBOL      commentEnd[QN_COLOR_LIST_MAX];
    COLORSTRING      string[QN_COLOR_LIST_MAX];
    COLORSYMBOL      tagStart[QN_COLOR_LIST_MAX];
    COLORSYMBOL      tagEnd[QN_COLOR_LIST_MAX];
    COLORSYMBOL      outerStart[QN_COLOR_LIST_MAX];
    COLORSYMBOL      outerEnd[QN_COLOR_LIST_MAX];
} COLORPAGE;
extern COLORPAGE g_colorPage;

/* Takes page (pageSize bytes, mapped at mappedAt in the main mapping) as
   the page colouring reads; a page whose head is damaged counts as empty.
   NULL forgets the page. */
void TakeColorPage(const KEYWORDPAGE *page, DWORD pageSize, int mappedAt);

/* 1 while g_colorPage.page is still the mapped main view it was taken from. */
int IsColorPageMapped(void);

/* The line being coloured. text is the caller's and must outlive the
   colouring of the line. */
typedef struct COLORLINE {
    const BYTE *text;
    int   length;                /* bytes, at most QN_MAX_LINE_LENGTH */
    int   keepRuns;              /* 0: only the scanner's result word is wanted, no run is written */
    BYTE  trail[QN_MAX_LINE_LENGTH + 1];  /* 1 on the second byte of a pair; trail[length] is 0 */
    BYTE  lower[QN_MAX_LINE_LENGTH + 1];  /* the text with its single-byte letters lower-cased */
    int   lowerMade;             /* bytes of lower made for this line */
    DWORD word[QN_MAX_LINE_LENGTH + 1];   /* each byte's run word without its column */
} COLORLINE;
extern COLORLINE g_colorLine;

/* ---- Run words (colorrun.cpp) ---- */

/* The run word of kind with colour pair (slots 2 * pair and 2 * pair + 1). */
constexpr DWORD MakeRunWord(int kind, int pair)
{
    return ((DWORD)kind << 12) | ((DWORD)(2 * pair) << 6) | (DWORD)(2 * pair + 1);
}
/* Takes text as the line being coloured: its pair bytes marked and, with
   keepRuns, every byte plain text. */
void BeginColorLine(const BYTE *text, int length, int keepRuns);
/* Bytes from..to - 1 (within the line) take word, except those whose kind
   is keepKind (-1: none). Nothing without keepRuns. */
void SetColorLineWord(DWORD word, int from, int to, int keepKind);
/* The kind of byte column of the line being coloured. */
static inline int GetColorLineKind(int column)
{
    return (int)COLORRUN_KIND(g_colorLine.word[column]);
}
/* The lower-cased copy of the line, made as far as upTo on demand. */
const BYTE *GetLowerColorLine(int upTo);
/* The run words of the line being coloured into DRAWCOLOR.colorRun. */
void PackColorLine(void);
/* DRAWCOLOR.colorRun back into one word per byte of text. */
void ExpandColorRuns(const BYTE *text, int length);
/* Bytes from..min(to, length) - 1 take kind (kind 18 in pair 4), except
   those of kind keepKind (-1: none). */
void SetColorRunRange(int kind, int from, int to, int length, int keepKind);
/* Kind 3 from column to the line's end; the scan then covers the bytes
   before column (*scanLength). 1 when column > 0. */
int SetCommentToLineEnd(int column, int length, int *scanLength);

/* The page's constructs: both lists of a pair are there. */
static inline int HasBlockComments(void) { return g_colorPage.commentStartCount && g_colorPage.commentEndCount; }
static inline int HasTags(void) { return g_colorPage.tagStartCount && g_colorPage.tagEndCount; }
static inline int HasOuterTags(void) { return g_colorPage.outerStartCount && g_colorPage.outerEndCount; }

/* ---- Words and keywords (colorkeyword.cpp) ---- */

/* A keyword found in the line being coloured. */
typedef struct KEYWORDMATCH {
    int  start, end;             /* its bytes, the parts of a keyword of several words included */
    int  wordEnd;                /* the end of its first word */
    WORD attributes;             /* QN_KWA_... of the keyword */
} KEYWORDMATCH;

/* 1 for the node of a one-word keyword or of a first part, the nodes a
   word of a line is looked up among. */
static inline int IsKeywordWordNode(const KEYWORDNODE *node)
{
    return GetKeywordPartNumber(node) <= 1;
}
/* The first keyword of kind (QN_KWK_KEYWORD or QN_KWK_COMMENT) at or after from, looked up word by word as
   the keyword pass does; its start, or -1 when none follows. */
int FindNextKeyword(int from, int kind, KEYWORDMATCH *match);
/* 1 when the option letter of match allows it where it stands ('b' at the
   line's start, 't' after blanks only). */
int CheckKeywordPlace(const KEYWORDMATCH *match);
/* The keyword pass over the line being coloured: each keyword gets a run
   of kind 4 (18 when it stays coloured outside tags) in pair 4 + colour. */
void ColorKeywordsOfLine(void);
/* The start of the first comment keyword at or after from that counts
   where it stands, -1 when the line has none. */
int SearchCommentKeyword(int from);

/* ---- The scanner (colorscan.cpp) ---- */

/* Result word fields: per construct what is open at the line's end and
   what the line closed. */
#define QN_RES_OUTER_OPEN     0x0000000Fu
#define QN_RES_OUTER_CLOSED   0x000000F0u
#define QN_RES_STRING_OPEN    0x00000F00u
#define QN_RES_STRING_CLOSED  0x0000F000u
#define QN_RES_TAG_OPEN       0x000F0000u
#define QN_RES_TAG_CLOSED     0x00F00000u
#define QN_RES_COMMENT_OPEN   0x0F000000u
#define QN_RES_COMMENT_CLOSED 0x10000000u

/* Scans the line being coloured from SURROUNDSYMBOL.state for comments,
   strings and tags, writing their runs (with keepRuns), and returns the
   result word: per construct an open-at-end and a closed-here field,
   first-layer blocks bits 0-3 and 4-7, strings 8-11 and 12-15, tags 16-19
   and 20-23, block comments 24-27 and bit 28. */
DWORD ScanColorLine(void);
/* 1 when the line lies wholly inside the block comment or string carried
   into it, so that nothing of it but that construct shows. */
int IsLineWhollyCarried(void);

#endif
