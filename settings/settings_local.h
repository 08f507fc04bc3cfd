/* Helpers shared by the files of the settings subsystem; never included
   from outside settings/. */
#ifndef SETTINGS_LOCAL_H
#define SETTINGS_LOCAL_H

#include "settings.h"

#define QN_ERROR_TEXT_SIZE 512

/* Shows the text of the last system error under caption (topmost, error
   icon) and returns 0, so a failing step can end with it. */
int ShowLastErrorBox(const char *caption);
/* Shows text under the caption "Quillnote" with style and returns 0. */
int ShowFailure(const char *text, UINT style);
/* Copies src into a lower-cased out of size bytes; 0 when it does not fit. */
int CopyLower(char *out, int size, const char *src);
/* Replaces every single-byte backslash (not the second byte of a
   double-byte character) of text by a dollar sign. */
void ReplaceBackslashes(char *text);

/* The per-extension records behind a common block of extCount: extCount +
   1, at least the default record and at most what the mapping holds. */
int CountExtRecords(int extCount);
/* Record index of a mapped settings view. */
EXTSETTINGDATA *ExtRecordAt(BYTE *view, int index);

/* The message shown when a mapping of our name holds something else, and
   the one when no more editors can be registered. */
extern const char kForeignMappingMessage[];
extern const char kTableFullMessage[];

#endif
