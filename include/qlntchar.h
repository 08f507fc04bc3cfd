/* Declarations of QLNTchar, the character-code library: code detection,
   reading a file into the work area as Shift-JIS, and line conversion to and
   from EUC-JP, UTF-8 and UTF-16. Exported by name with C linkage. The sizes
   below are the worst cases of each conversion; every buffer a caller hands
   over is passed with its size and never written beyond it. */
#ifndef QLNTCHAR_H
#define QLNTCHAR_H

#include <windows.h>
#include "qn_limits.h"

/* Bytes a reader takes from the file in one call, at most; also the most
   Shift-JIS bytes it writes. */
#define QN_READ_CHUNK_SIZE      262144

/* Worst-case output, in bytes, of converting a Shift-JIS line of len bytes
   whose closing CR LF is replaced by a newline of up to QN_CRLF_BYTES bytes.
   A half-width katakana byte becomes three UTF-8 bytes or an SS2 pair in
   EUC-JP; every Shift-JIS byte becomes at most one 16-bit unit. */
#define QN_SJIS_TO_UTF8_MAX(len)   (3 * (len) + QN_CRLF_BYTES)
#define QN_SJIS_TO_UTF16_MAX(len)  (2 * (len) + QN_CRLF_BYTES)
#define QN_SJIS_TO_EUC_MAX(len)    (2 * (len) + QN_CRLF_BYTES)
#define QN_SJIS_TO_SJIS_MAX(len)   ((len) + QN_CRLF_BYTES)
/* Converting into Shift-JIS never lengthens a line: no character has a
   longer Shift-JIS form than its EUC-JP, UTF-8 or UTF-16 form, and "?" is
   one byte. Only the readers lengthen text, by making a lone CR or LF into
   CR LF, and they stop when their destination is full. */
#define QN_TO_SJIS_MAX(len)        (len)

/* The writer's destination for one line: four times the line limit plus 2. */
#define QN_SAVE_LINE_BUFFER     61442
/* The insert reader: a line read backwards holds at most this many file
   bytes, CR LF appended (8-bit codes, UTF-16), and its destination. */
#define QN_INSERT_READ_MAX      30720
#define QN_INSERT_READ_MAX_W    46080
#define QN_INSERT_LINE_BUFFER   61443

static_assert(QN_SAVE_LINE_BUFFER >= QN_SJIS_TO_UTF8_MAX(QN_MAX_LINE_LENGTH),
              "the save buffer holds the longest line in UTF-8");
static_assert(QN_SAVE_LINE_BUFFER >= QN_SJIS_TO_UTF16_MAX(QN_MAX_LINE_LENGTH)
              && QN_SAVE_LINE_BUFFER >= QN_SJIS_TO_EUC_MAX(QN_MAX_LINE_LENGTH),
              "the save buffer holds the longest line in UTF-16 and EUC-JP");
static_assert(QN_INSERT_LINE_BUFFER >= QN_TO_SJIS_MAX(QN_INSERT_READ_MAX_W + 4)
              && QN_INSERT_LINE_BUFFER >= QN_TO_SJIS_MAX(QN_INSERT_READ_MAX + 2),
              "the insert buffer holds the longest line read backwards");

/* What the codes mean here. Shift-JIS is code page 932 as the platform
   reads it. Read as Shift-JIS, a file keeps every byte except a lead byte
   without its second byte, which becomes "?"; converted to another code, an
   unassigned pair becomes "?" as well. EUC-JP is JIS X 0208 in all 94 rows,
   so NEC row 13 and the NEC-selected IBM extensions (rows 89-92) travel
   both ways: an IBM extension is written as its NEC-selected or JIS form,
   and every EUC-JP character is read as the code that code page 932 gives
   its Unicode character, as the UTF readers do, so each character comes
   in one form whatever the file's code; user-defined characters have no
   EUC-JP form; an SS3 (JIS X 0212) character has no Shift-JIS form. UTF-8
   is strict (no overlong forms, no surrogates, nothing above U+10FFFF); a
   broken sequence becomes one "?" for its longest valid beginning. A UTF-16
   surrogate pair, whole, has no Shift-JIS form; a lone surrogate is broken.
   Lengths are always bytes, for UTF-16 too. */

/* Bits of the EUC-JP byte-class table a caller may hand to the EUC-JP
   converters (256 bytes indexed by byte value); other bits are ignored. */
#define QN_EUC_PAIR_FIRST       0x01     /* first byte of a two-byte character */
#define QN_EUC_PAIR_SECOND      0x02     /* second byte of a two- or three-byte character */
#define QN_EUC_SS2              0x04     /* 0x8E: a half-width katakana follows */
#define QN_EUC_SS3              0x08     /* 0x8F: a JIS X 0212 pair follows */

#ifdef __cplusplus
extern "C" {
#endif

int GetQLNTchar_version(void);

/* Writes the newline of kind crlfKind (CRLFKIND 1-3) in character code
   charCode (CHARCODE: 16-bit units for the two UTF-16 codes, bytes for every
   other) into out, which holds QN_CRLF_BYTES bytes, zero-padded. Returns
   the bytes written, or 0 with out untouched for another kind. */
int SetCrlfChar(int charCode, int crlfKind, BYTE *out);
/* Finds the first newline (CR LF, CR or LF) of the length bytes at bytes
   read in charCode (16-bit units for the two UTF-16 codes, bytes for every
   other) and writes it into newline (none, or QN_CRLF_BYTES bytes) as
   SetCrlfChar does; all zero when there is none. Returns its CRLFKIND, 0
   for none. */
int FindCrlfChar(const BYTE *bytes, DWORD length, int charCode, BYTE *newline);

/* Detects the character code of the first bytes of a file. Returns CHARCODE
   1, 2, 4, 5 or 6, or -4, -5, -6 when the bytes begin with the byte-order
   mark of UTF-8 (3 bytes), UTF-16BE or UTF-16LE (2 bytes). Bytes without
   one at or above 0x80 (and not UTF-16) are Shift-JIS: they decide nothing
   between the byte codes, and a caller may judge a later part of the file
   instead. newline (none, or QN_CRLF_BYTES bytes) receives the first
   newline of the text behind any mark, in the detected code as FindCrlfChar
   writes it. bytes may end inside a character. */
long JudgmentCode(const BYTE *bytes, DWORD length, BYTE *newline);

/* The readers: each reads at most n (at most QN_READ_CHUNK_SIZE) bytes from
   the file's current position and writes their Shift-JIS form to dest,
   which holds QN_READ_CHUNK_SIZE bytes: every newline of the file (CR LF, CR
   or LF) as CR LF, every character without a Shift-JIS form, or broken, as
   "?". *outLength = Shift-JIS bytes written, *outConsumed = file bytes used;
   the file position is left right behind the bytes used. A character, or a
   CR whose LF may follow, cut by the end of the chunk is left for the next
   call unless isLast. A lone CR or LF takes two bytes, so a chunk of many
   may fill dest first: the rest is then left for the next call too, even
   with isLast. Every call with n > 0 uses at least one byte, unless isLast
   is 0 and the chunk holds no more than one cut character or CR. Returns 1 when all was converted, -1 when some
   characters became "?", 0 on a failed read or seek, bad arguments, or a
   file that ends before any byte was read. One read at a time: the readers
   share one chunk buffer. */
int ReadFileToWorkSJIS(HANDLE file, BYTE *dest, DWORD n, DWORD *outLength, DWORD *outConsumed,
                       int isLast);
/* classTable: the program's EUC-JP byte classes (QN_EUC_ bits), or none for
   the library's own, which are the same. */
int ReadFileToWorkEUC(HANDLE file, BYTE *dest, DWORD n, DWORD *outLength, DWORD *outConsumed,
                      int isLast, const BYTE *classTable);
int ReadFileToWorkUTF8(HANDLE file, BYTE *dest, DWORD n, DWORD *outLength, DWORD *outConsumed,
                       int isLast);
int ReadFileToWorkUTF16BE(HANDLE file, BYTE *dest, DWORD n, DWORD *outLength,
                          DWORD *outConsumed, int isLast);
int ReadFileToWorkUTF16LE(HANDLE file, BYTE *dest, DWORD n, DWORD *outLength,
                          DWORD *outConsumed, int isLast);

/* Line converters out of Shift-JIS (the writer's): convert one line of
   length bytes into dest (destSize bytes, at least the QN_SJIS_TO_..._MAX of
   length). When newline is given and holds a newline (QN_CRLF_BYTES bytes
   in the target code, zero-padded: bytes, or 16-bit units for UTF-16), a
   closing CR LF of the line is replaced by it; without one the line's own
   bytes, CR LF included, are converted. Characters without a form in the
   target code, and broken ones, become "?". Returns the bytes to write, or
   -1 with nothing written when dest is smaller than the worst case or an
   argument is missing. ShiftJis2ShiftJis keeps every byte as it is. */
int ShiftJis2EUC(const BYTE *line, int length, BYTE *dest, int destSize, const BYTE *newline);
int ShiftJis2ShiftJis(const BYTE *line, int length, BYTE *dest, int destSize,
                      const BYTE *newline);
int SJistoUTF8(BYTE *dest, int destSize, const BYTE *line, int length, const BYTE *newline);
int SJistoUTF16BE(BYTE *dest, int destSize, const BYTE *line, int length, const BYTE *newline);
int SJistoUTF16LE(BYTE *dest, int destSize, const BYTE *line, int length, const BYTE *newline);

/* Line converters into Shift-JIS (the insert reader's): convert length
   bytes as they are, CR and LF included, into dest (destSize bytes, at least
   QN_TO_SJIS_MAX(length)); a character cut by the end of the line, or
   without a Shift-JIS form, becomes "?". Returns the Shift-JIS length,
   negated when some characters became "?", or 0 with nothing written for an
   empty line, a destination smaller than the line or a missing argument. */
int EUC2ShiftJis(const BYTE *line, int length, BYTE *dest, int destSize, const BYTE *classTable);
int UTF8toSJis(BYTE *dest, int destSize, const BYTE *line, int length);
int UTF16BEtoSJis(BYTE *dest, int destSize, const BYTE *line, int length);
int UTF16LEtoSJis(BYTE *dest, int destSize, const BYTE *line, int length);

#ifdef __cplusplus
}
#endif

#endif
