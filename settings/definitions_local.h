/* What the readers of the two definition files of the settings folder (the
   keyword-definition files and the key-definition file) share: the file
   being read, taken whole into the file work area and then line by line,
   and the definition log that every problem found in a line goes to.
   Never included from outside settings/. */
#ifndef DEFINITIONS_LOCAL_H
#define DEFINITIONS_LOCAL_H

#include "settings_local.h"

#define QN_DEF_FILE_MAX 262143          /* bytes of one definition file */
static_assert(QN_DEF_FILE_MAX + 1 <= QN_FILE_WORK_AREA_SIZE, "a definition file and its NUL fit the work area");

/* The boxes a reader shows about its file, all with the error icon. */
typedef struct DEFFILETEXTS {
    const char *openFailed;             /* the file cannot be opened */
    const char *tooLarge;               /* the file passes QN_DEF_FILE_MAX */
    const char *tooLargeThen;           /* shown after tooLarge, NULL for none */
    const char *readFailed;             /* the bytes cannot be read */
    const char *closeFailed;
} DEFFILETEXTS;

/* The file being read. Its text lives in the work area and is cut into
   lines in place. */
typedef struct DEFFILE {
    char  path[QN_PATH_SIZE];           /* named in every log entry */
    char *text;                         /* length bytes and a NUL */
    int   length;
    int   next;                         /* byte where the next line starts */
    int   lineNo;                       /* 1-based number of the line taken last */
} DEFFILE;
extern DEFFILE g_defFile;

/* The settings folder of the shared common settings with a trailing
   backslash, followed by name ("" for the folder alone), into out (size
   bytes); the main mutex is taken unless held. 1, or 0 when the settings
   cannot be read or the path does not fit. */
int MakeSettingFilePath(char *out, int size, const char *name);
/* Reads the file at g_defFile.path into the work area, a final 0x1A
   dropped, and starts its lines. 1, or 0 after the reader's boxes when it
   cannot be opened or read or is too large (the work area's own box when
   it cannot be had). */
int LoadDefinitionFile(const DEFFILETEXTS *texts);
/* The next line that holds a definition: its text, NUL-terminated in
   place with its trailing comment and blanks cut, and its length. With
   quotes, "//" inside double quotes belongs to the line. A line holding a
   NUL byte is logged as malformed and passed over. 0 at the end. */
int NextDefinitionLine(int quotes, char **line, int *length);

/* The entry of a problem in the line taken last: message (ending in CR
   LF), the file's path and the line number. The log is made at the first
   entry of a start-up (a box tells the user where); when it cannot be
   made the user is told once and nothing is logged until CloseKeywordLog. */
void LogDefinitionError(const char *message);
void LogDefinitionErrorF(const char *format, ...);
/* The message both readers log for a line of no known form. */
extern const char kDefMalformedLine[];

/* 1 for a lead byte of a Shift-JIS double-byte character. */
static inline int IsDefLeadByte(BYTE c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

/* 1 for a space or a tab. */
static inline int IsDefBlank(char c)
{
    return c == ' ' || c == '\t';
}

#endif
