/* The text store as the other subsystems see it: the program's side of the
   line records in QLNTetc's cache pages, the line nodes with the two pane
   windows, and the line-number index. Everything here runs on the
   user-interface thread only. */
#ifndef TEXTSTORE_H
#define TEXTSTORE_H

#include "qn_records.h"

/* ---- Line records (tmpcache.cpp, tmpcache_divide.cpp, tmpcache_marge.cpp) ---- */

/* Appends the record of the next line while a file is read (text of length
   bytes, 0..QN_MAX_LINE_LENGTH; NULL allowed for 0) and gives line lineNo
   its index entry. The append page was set up by InitFirstTmpCachePage.
   Returns 1, 0 after the failure box when no new page can be had (the
   read stops) or when the index entry cannot be made. */
int CreateOneLineTmpCache(const BYTE *text, int length, DWORD lineNo);
/* Writes a record of |length| bytes (negative: reserved, the caller writes
   the text) with flags and areaSelNo into the append page and links it
   between prevOffset and nextOffset (0: head or tail). Both neighbours'
   pages are had and pinned before anything is written; the caller's pins
   are back on return. Returns the new offset, or 0 with the chain, the
   counters and the pins as they were (after the failure box when no new
   page can be had). */
DWORD CreateOneLineTmpCache3(const BYTE *text, int length, BYTE flags, WORD areaSelNo,
                             DWORD prevOffset, DWORD nextOffset);
/* Gives the line at offset, which has no node, a record of |length| bytes
   at the same place in the chain (negative length: reserved only). The new
   record is written before the old one is freed. Returns the new offset,
   or 0 with the old record kept. */
DWORD ResizeOneLineTmpCache(DWORD offset, const BYTE *text, int length);
/* Takes node's record out of the chain and the index (node->lineNo must be
   its line). Called before the node itself is removed. Returns 1, 0 with
   nothing changed when a page of the record or its neighbours cannot be had. */
int DeleteOneLineTmpCache(LINEDATA_STRC *node);
/* Splits node at 1-based position: without text the bytes from position on
   go to a new node behind it; with text the new node takes node's whole
   old text and node takes the first position - 1 bytes of text. first is
   the active pane's first window node (its window is refilled from it);
   givenOffset, when not 0, is a record the caller made for node's new
   text, else one is written here. Returns the new node, or NULL with
   nothing changed. */
LINEDATA_STRC *DivideOneLineTmpCache(LINEDATA_STRC *node, int position, const BYTE *text,
                                     LINEDATA_STRC *first, DWORD givenOffset);
/* node's line takes length bytes of text and its old text, with the
   line's marks, becomes the next line; with widen the widest line is
   raised by the new one (hdc is not needed: the widths come from the font's
   tables). Returns 1/0. */
int InsertTextLineBefore(HDC hdc, LINEDATA_STRC *node, int length, const BYTE *text, int widen);
/* Makes the first page of an empty cache the append page; the chain starts
   empty on it. newPageWanted asks for a new page instead of the current
   one. On failure the OK/Cancel box: OK tries again, Cancel gives 0. */
int InitFirstTmpCachePage(int newPageWanted);
/* Gives an empty document its first line: a node of line 1, held by pane 0,
   with its empty record. Returns the node, or NULL (the heaps stay). */
LINEDATA_STRC *CreateFirstLineData(void);
/* Packs source's live records into destination (both page pointers from
   GetTmpCachePage, neither the append page), or packs a page in place when
   both are the same. Moved records keep their chain, index entries and
   nodes. Returns 1, 0 with nothing moved when the records would not fit or
   a page cannot be had. */
int MargeTmpCachePage(BYTE *destination, BYTE *source);
/* Merges the first two merge candidates. Returns 1, -1 when there were not
   two, 0 when the merge failed (both leave the list). */
int MargeTmpCachePageList(void);
/* Empty EMPTYPAGEDATA and MARGEDATA. Return 1. */
int InitEmptyPageData(void);
int InitMargeData(void);
/* Closes the work file; on failure the box, the flag is cleared all the
   same and the result is 0. */
int DestroyTmpFile(void);
/* Empties the store for a new or reloaded document: nodes written back and
   freed, cache dropped, work file closed, lists emptied, a new cache, an
   empty index. The caller then reads a file or calls CreateFirstLineData.
   Returns 1, 0 when the work file could not be closed or no cache made. */
int ResetDocumentStore(void);

#ifdef QN_TEST_BUILD
/* The whole store's invariants: the chain both ways (APPDATA.lineCount
   records, head and tail), every page's records tiling it with live bytes
   plus free bytes = page size - 16 and the empty bit right, every live
   record in the chain, clean pages equal to their work-file copies, the
   lists (every half-free page on the merge list unless it is full), the
   index entries and the window nodes pointing at their lines' records, no
   pin left. Returns 1, or 0 with the first fault in why (size
   bytes). */
int CheckTmpCacheInvariants(char *why, int size);
/* One page's records and accounting, as above. Returns 1/0 likewise. */
int CheckTmpCachePage(DWORD baseOffset, char *why, int size);
#endif

/* ---- Reading a file (fileread.cpp, filework.cpp) ---- */

#define QN_EOF_MARK 0x1A  /* the end-of-file mark, dropped as a file's last character */

/* Empties the text store before a read or a new document: the file's
   settings identifier, the undo log, the nodes, the cache and its work
   file, the lists, the index; the recorded newline becomes CR LF and the
   byte-order-mark flag 0. Bookmark numbering starts again at 1 (g_markJumpNo)
   unless keepMarkJump. Returns 1, 0 when the work file could not be closed
   or no new cache made. */
int InitializeEditData(int keepMarkJump);
/* The emptied store holds one empty line, in pane 0's window (and pane 1's
   in a split view), recorded in code with CR LF and hadBom. Returns 1, 0
   when the store cannot be emptied or the line made. */
int StartEmptyDocument(int keepMarkJump, int code, int hadBom);
/* Makes the file I/O work area once. Returns 1 when it exists, 0 after the
   box when it cannot be had. */
int CreateFileWorkArea(void);
/* Reads size bytes of file, from its start, into the emptied store: code
   detection (or MEMDATA.openCharCode), the lines as records, the first
   QN_LOAD_NODE_LINES lines as nodes in pane 0's window (and pane 1's in a
   split view), the index. Sets MEMDATA.charCode, crlfChars (in the code
   read), hadBom, APPDATA.lineCount, readState, modified and modifiedAtLoad.
   The caller has emptied the store (InitializeEditData) and made the work
   area. Returns 1; -1 when nothing was read (a byte-order mark or an
   end-of-file mark alone, or QN_READSTATE_ABANDONED after its message);
   0 on failure. *changed = 1 when the text differs from the file (a cut
   line, a replaced character). */
int ReadFileToTmpCache(HANDLE file, DWORD size, int *changed);
/* Splits count converted bytes, which sit right behind the carry area,
   into line records; remaining is the bytes of the file after this chunk.
   Returns count, or -1 when a record or node cannot be made, when the
   file has more lines than a document holds (APPDATA.lineCount is then
   QN_MAX_LINE_COUNT) or count is not a chunk's length. *out is 0. */
int DivideWorkToLine(int count, DWORD remaining, int *out);
/* Converts the next n file bytes (at most QN_READ_CHUNK_SIZE) of code into
   the chunk part of the work area with the reader of QLNTchar; isLast
   when they end the file. The reader's result (0 failure, negative some
   characters became "?"), its Shift-JIS length and the file bytes used. */
int ReadChunkToWork(HANDLE file, int code, DWORD n, DWORD *length, DWORD *consumed, int isLast);
/* Opens path for reading with sequential scan, for writing too unless the
   file is read-only or only reading is allowed (status texts say which),
   into TMPFILE.hEditFile; *size = its size, *readOnly = 1 when it cannot be
   written. Makes the work area. Returns 1, or 0 after the box with the
   store untouched and no handle held. */
int OpenEditFileForRead(const char *path, DWORD *size, int *readOnly);
/* Replaces the document with the file held open by OpenEditFileForRead
   (size bytes), closing it afterwards. A file that cannot be read whole
   leaves one empty line, read-only, so a save cannot overwrite the file
   with it. Returns 1 when the document holds the file (or the file is
   empty), 0 after the failure box. */
int ReadEditFileToStore(DWORD size, int readOnly, int keepMarkJump);
/* 1 when the document has a name and that path is a file, not a folder. */
int CheckEditFileExist(void);
/* Closes TMPFILE.hEditFile when held. Returns 1, 0 after
   ShowFileErrorMessage(1). */
int CloseEditFile(void);
/* The file-error box of code 0-9; another code shows nothing
   (fileerror.cpp). */
void ShowFileErrorMessage(int code);

/* ---- Word motions and the bracket search (wordmove.cpp, kakkosearch.cpp) ---- */

/* NEXTWORD: the caret moves behind the run of characters it stands on, or
   from a line end behind the next line's indent. PREVWORD: to the first
   byte of the run before it, or from column 1 onto the end of the line
   above (behind its text when that ends in blanks). 1 moved, -1 nothing
   to do, 0 without a caret line or when a line cannot be loaded. */
int MoveNextWord(void);
int MovePrevWord(void);
/* The partner of the bracket at the caret (the byte before the caret with
   bracketBeforeCaret, else the one under it), forward from an opening
   bracket or backward from a closing one, over at most maxLines lines when
   maxLines > 0; brackets in comments and strings do not count. 1 found
   (KAKKOMARK filled, both lines repainted), 0 none (the highlight
   cleared), -1 when the caret's byte is not that bracket or stands in a
   comment or string (the highlight stays). */
int SearchKakkoPair(BYTE openChar, BYTE closeChar, int bracketBeforeCaret, int maxLines);
int SearchKakkoPairBack(BYTE closeChar, BYTE openChar, int bracketBeforeCaret, int maxLines);

/* ---- Line nodes and pane windows (linedata.cpp) ---- */

/* Buffer size for a text of length bytes: 128, 512, 1024, 2048, 8192,
   15,360, else 30,720. */
int GetLineStrSizeClass(int length);
/* A zero-filled text buffer of length's class, or NULL after the box
   (lengths above 30,720 are refused). */
BYTE *AllocLineStr(int length);
/* Zeroes the first byte and frees; NULL is no error. Returns 1/0. */
int FreeLineStr(BYTE *buffer);
/* A node with its fields not set, or NULL after the box. */
LINEDATA_STRC *AllocLineData(void);
/* Neighbours' links to the node are cleared, the node freed. Returns 1/0. */
int FreeLineData(LINEDATA_STRC *node);
/* Adds delta to the line numbers of node and every node after it. Returns 1
   when, in split view, that walk passed the other pane's first node. */
int AddLineDataNo(LINEDATA_STRC *node, int delta);
/* Fills pane's window from first along next links, each node getting the
   pane's bit; with relink, in split view of 400 lines or more, the ends of
   the two windows are linked or cut. */
void SetLineWindow(int pane, LINEDATA_STRC *first, int relink);
/* The last node of pane's window, NULL when the window is empty. */
LINEDATA_STRC *GetLastWindowNode(int pane);
/* The window node holding a cache offset (pane 1 only in split view), or NULL. */
LINEDATA_STRC *SearchLineDataInWindow(DWORD offset);
/* Room for one more line before a split of node: pane's full window gives
   up the node at its end (its first when node is the last, or, with
   keepDocumentEnd, when the window ends at the document's last line and
   node is not its first), and in split view the other full window its
   last when the new line lands inside it; a node the other pane holds only
   loses the bit, any other is written back and freed, and the slots close
   up. Returns pane's first node afterwards, NULL when a node could not be
   written back (the windows stay sound). */
LINEDATA_STRC *MakeLineWindowRoom(int pane, LINEDATA_STRC *node, int keepDocumentEnd);
/* Fills every field of a node but its text; the three flags become bits 0-2. */
void InitLineData(LINEDATA_STRC *node, DWORD lineNo, WORD length, LINEDATA_STRC *prev, LINEDATA_STRC *next,
                  DWORD cacheOffset, WORD areaSelNo, int pane0, int pane1, int modified);
/* The loaded node of a cache offset through MARGEDATA.offsetList (rebuilt
   by MakeOffsetList after windows change), or NULL. */
LINEDATA_STRC *SearchLineDataByOffset(DWORD offset);
/* Loads count lines for pane from line on, going down (step 1) or up (step
   -1): from from's neighbour record when from is given, else through the
   index, when neighbourGiven is not set the run's neighbour being the loaded
   node of the line one step back. Lines another pane holds are reused and
   get the pane's bit; the run is linked to the loaded nodes at both its
   ends. Stops early at a record or buffer that cannot be had. Returns the
   run's uppermost node, or NULL when nothing was loaded. */
LINEDATA_STRC *LoadLineDataList(int pane, DWORD line, LINEDATA_STRC *from, int step, int count, int neighbourGiven,
                                LINEDATA_STRC *neighbour);
/* The line above (direction < 0) or below node as a node (fill, or a new
   one), flags 0 but the record's bits 5-7, linked to node. NULL at the
   document's ends or when a record or buffer cannot be had (nothing left
   behind). */
LINEDATA_STRC *LoadNextLineData(LINEDATA_STRC *node, int direction, LINEDATA_STRC *fill);
/* Moves pane's window to start at firstLine (clamped so it ends at the last
   line; line 1 for 400 lines or fewer), an empty window being filled: nodes
   leaving both windows are written back and freed, entering lines loaded,
   the offset list rebuilt, the saved comment state at the new first line
   brought up to date, half-free pages merged. Returns 1, -1 when the
   window already starts there, 0 when a leaving node could not be written
   back (the window then holds the lines still loaded). */
int MoveLineWindow(int pane, DWORD firstLine);
/* In split view pane 1's window becomes a copy of pane 0's, each node
   getting bit 1 (whatever pane 1 held before is released first). Returns 1,
   0 when pane 1's old window could not be released (it is kept). */
int CopyLineWindowToSecond(void);
/* The split ends: pane 1's nodes that pane 0 also holds only lose bit 1,
   the others are written back and freed; pane 1's window is cleared.
   Returns 1, 0 when one of pane 1's own nodes could not be written back:
   nothing is freed and pane 1 keeps its whole window, so the caller keeps
   the view split. */
int ReleaseSecondLineWindow(void);
/* Bits 0 and 1 cleared on the nodes reachable from each window's slot 0,
   before the line operations rebuild the windows with SetLineWindow. */
void ClearLineWindowFlags(void);
/* Every node of both windows written back, its text and itself freed; both
   windows cleared. Returns 1, 0 when a node could not be written back. */
int FreeAllLineData(void);
/* The node heap (windows cleared) and the text heap with the empty
   document's first line in slot 0 of pane 0's window; the destroyer frees
   both heaps. Return 1/0 after their boxes. */
int CreateLineDataHeap(void);
int CreateLineStrHeap(void);
int DestroyLineDataHeap(void);

/* ---- Editing within lines (editline.cpp, editchar.cpp) ----
   Every operation works on the active pane's caret line g_curLine and
   caret g_paneCaret[ActivePane] (view.h); pane is that pane's window (NULL
   before the panes exist). */

/* What InsertCaretChar inserts. */
#define QN_CHAR_SINGLE 0   /* a single-byte character (only when CharFlagTable marks it printable) */
#define QN_CHAR_LEAD   1   /* the lead byte of a pair */
#define QN_CHAR_TRAIL  2   /* the trail byte of the pair whose lead byte was just inserted */
#define QN_CHAR_CR     4   /* the CR of a new line break */
#define QN_CHAR_LF     5   /* its LF: the line is split behind it */

/* 1 until the first warning about the line count has been shown. */
extern int g_lineCountWarning;

/* Inserts length bytes into node's text at the 0-based position (in a
   buffer of the new length's class) and sets the modified bit. Returns the
   new length, 0 when the line would pass QN_LINE_TEXT_CLASS_MAX or no
   buffer can be had (after the box; the line is unchanged). */
int InsertLineStr(LINEDATA_STRC *node, const BYTE *bytes, int length, int position);
/* Removes the bytes from index from to index to inclusive; modified bit. */
void DeleteLineStr(LINEDATA_STRC *node, int from, int to);
/* Splits node before the 1-based position (text NULL: node keeps the bytes
   before it, a new node behind it takes the rest; with text node's line
   takes the first position - 1 bytes of text and its whole old text goes
   to the new node), making room in the active pane's window first (see
   MakeLineWindowRoom; lastLineTest keeps the document's end in it). With
   moveMarks the line's bookmark and range-set number go along to the new
   line. Warns when the document already holds QN_MAX_LINE_COUNT lines but
   splits all the same. *newNode (when given) gets the new node. Returns 1
   when, in split view, the other pane's top line lies below the split line
   (that pane then scrolls one line down to keep its text still), 0 when
   not, -1 with nothing changed when the split failed. */
int DivideOneLine(LINEDATA_STRC *node, int position, const BYTE *text, LINEDATA_STRC **newNode, int lastLineTest,
                  int moveMarks);
/* node's text goes behind the previous line's (whose CR LF is dropped);
   node and its record are removed. Both lines must be in the active pane's
   window. Returns the previous line's node, NULL with nothing changed. */
LINEDATA_STRC *JoinPrevLine(LINEDATA_STRC *node);

/* A line's length from its node when it is loaded, else from its record;
   -1 when the line cannot be had. */
int GetLineLength(DWORD line);

/* One byte at the caret (kind QN_CHAR_...). Returns 1, 0 when it was not
   inserted, -1 for a single byte that is not printable. */
int InsertCaretChar(HWND pane, BYTE byte, int kind);
/* The character at the caret, or the line break there (a join with the next
   line, refused over 15,362 bytes unless overwrite). writeUndo records it
   as deleted by the Delete key. Returns 1, 0 refused, -1 nothing there or
   a read-only document. */
int DeleteCaretChar(HWND pane, int writeUndo, int overwrite);
/* The character before the caret, a pair whole, or at column 1 the line
   break above (a join, refused over 15,362 bytes); always recorded.
   Returns 1, 0 refused, -1 at the document's start. */
int DeleteBackChar(HWND pane, int fromInputSupport);
/* After Enter the caret line takes the leading blanks and TABs of the line
   above in place of its own; fromEnter chains the record to the Enter.
   Returns 1 when the line changed, -1 when there was nothing to do. */
int SetAutoIndent(int fromEnter);
/* 1 when count units of unitBytes typed at the caret keep the line within
   QN_MAX_LINE_LENGTH, else 0 after the status text and the beep. Overwrite
   counts the characters they replace; in insert mode an active selection
   counts as replaced, its lines' kept parts joining the text. */
int CheckInsertLineSize(HWND pane, LINEDATA_STRC *node, int overwrite, int unitBytes, int count);
/* The status text of a line that would pass QN_MAX_LINE_LENGTH, and the beep. */
void RefuseLineLength(void);
/* An IME result of length bytes: more than two bytes in insert mode go
   in as one paste (not selected afterwards, the caret behind them); else,
   or when the paste refuses, byte by byte through the character road in
   one undo group. Returns the bytes taken. */
int InsertImeStr(HWND pane, const BYTE *text, int length);
/* APPDATA.modified set and published (title, shared table). */
void MarkDocumentModified(void);
/* A refused edit: the timed status text and the beep. */
void RefuseEdit(const char *text);
/* The status text of a join that would pass QN_MAX_LINE_LENGTH, and the beep. */
void RefuseJoinLength(void);
/* The repaint rule after a change inside node's line: before is the state
   carried out of it before the change. */
void RepaintEditedLine(const LINEDATA_STRC *node, WORD before);

/* ---- Line commands (editlines.cpp) ----
   The commands write the undo records of the first four before calling
   (undo and redo replay these same functions without a record). Each
   works on the active pane and returns 1, 0 when the line cannot be had
   or changed (nothing changed then), -1 when there is nothing to do. */

/* INSERTLINE: an empty line above line, with the line's leading blanks
   and TABs under auto-indent; the caret goes behind them on it. */
int InsertOneLine(DWORD line);
/* COPYINSERTLINE: the line doubled, the caret staying on the upper copy;
   noNewline when the line is the last one (a CR LF goes between them). */
int CopyInsertOneLine(DWORD line, int noNewline);
/* DELETELINE: the line goes (the last line is only emptied). */
int DeleteOneLine(DWORD line);
/* INSDELLINE: length bytes of text (NULL: the deleted-line ring's newest
   entry, taken from it) become a line above line; a text without CR LF
   gets one, cut first to fit, with its status text. */
int InsertDeletedLine(DWORD line, const BYTE *text, WORD length);
/* The line a deleted text of length bytes makes into out (at least
   QN_MAX_LINE_LENGTH bytes): a text without CR LF gets one, cut first
   (never inside a double-byte character) to fit. Returns its length. */
int MakeDeletedLineText(const BYTE *text, int length, BYTE *out);
/* AFTERDELETE and BEFOREDELETE: the caret line's text from the caret to
   the line end, or before the caret, as a recorded block deletion. */
int DeleteAfterCaretStr(void);
int DeleteBeforeCaretStr(void);

/* ---- Removing lines and the selection (editdelete.cpp) ---- */

/* node's line and record leave the document (force: also the last line);
   the document's only line, and without force a last line, is emptied
   instead. Returns 1, 0 with nothing changed. */
int DeleteLineData(LINEDATA_STRC *node, int force);
/* The caret on column 1 of line and the node of the line below it, the
   window moved down to it when line ends the window; NULL when there is
   none. */
LINEDATA_STRC *HoldLineBelow(DWORD line);
/* Lines first..last, never the document's last line, leave the document
   through their records; the windows are filled again at the lines they
   showed. Returns 1, 0 when a record could not be had (the lines before
   it are gone, the document stays sound). */
int DeleteLineRun(DWORD first, DWORD last);
/* What deleting the active selection (in text order) removes: from
   (startLine, startCol) up to, not including, (endLine, endCol), where
   endCol 0 on a later line takes the line break before it. head and tail
   are the bytes that stay before and after it; they join into one line. */
typedef struct SELECTSPAN {
    DWORD startLine, endLine;
    int startCol, endCol;
    int head, tail;
} SELECTSPAN;
/* 1, -1 when nothing is selected or nothing would go, 0 when a line is
   missing. */
int GetSelectSpan(SELECTSPAN *span);
/* The active selection's ends made legal for an edit: an end on the CR of
   a CR LF takes the LF, a start on the LF stands on the CR, columns beyond
   a line come back to its end. Returns 1, 0 when nothing is selected or a
   line of it is missing (the selection is then made inactive). */
int TidySelectEnds(void);
/* The lines and bytes of the active selection as a block deletion embedded
   in a record, 0 and 0 when nothing is selected; then, once the caller's
   record is open, its pieces and end. */
void MeasureSelectBlock(DWORD *lines, DWORD *bytes);
int FinishSelectBlock(void);
/* Removes the active selection (in text order) from the text and makes it
   inactive; with placeCaret the caret goes to its start, with repaint the
   panes repaint what changed. The caller has checked the line the join
   leaves (CheckSelectJoinLength, or the text that will break it again:
   the join may hold up to QN_LINE_TEXT_CLASS_MAX bytes until then).
   Returns 1, 0 when a line could not be had, -1 when nothing is selected. */
int DeleteSelectArea(int repaint, int placeCaret);
/* CUT (cut 1) and the deletion of the selection (cut 0): 0 done or nothing
   to do, -1 refused for the joined line's length (status text, beep), 1
   when the clipboard did not take the text (nothing deleted). */
int DeleteSelectStr(int cut, int skipLengthCheck);

/* ---- Paste and text put in (editpaste.cpp) ---- */

/* What a text to be put in measures: filled by MeasurePasteStr before
   every insertion. */
typedef struct PASTEMEASURE {
    DWORD length;         /* bytes before the NUL */
    DWORD byteSum;        /* the sum of all byte values */
    DWORD breaks;         /* CR LF pairs */
    DWORD firstLine;      /* the first line with its CR LF (the whole text without one) */
    DWORD lastPart;       /* bytes after the last CR LF */
    DWORD lastComplete;   /* the last complete line with its CR LF */
} PASTEMEASURE;
extern PASTEMEASURE PasteMeasure;
/* Set by an insertion when the pane without the caret must repaint from
   the insertion line on. */
extern int g_otherPaneRepaint;

/* The measures of a NUL-terminated text, whatever its line lengths. */
void MeasureTextLines(const char *text, PASTEMEASURE *m);
/* Where a text of those measures put in at (startLine, 0-based startCol)
   ends: the line and 0-based column of its last byte (the LF of a final
   CR LF). */
void GetTextEndPos(const PASTEMEASURE *m, DWORD startLine, int startCol, DWORD *endLine, int *endCol);
/* 1 when a text of measures m put in between head and tail bytes of a
   line leaves every line it makes within QN_MAX_LINE_LENGTH. */
int CheckTextFitsBeside(int head, int tail, const PASTEMEASURE *m);
/* Fills PasteMeasure; 0 (PasteMeasure zeroed) when a line passes 15,358
   bytes before its CR LF or a run without CR LF passes 15,360. */
int MeasurePasteStr(const char *text);
/* PASTE: the clipboard's text at the caret in place of the selection,
   then selected. 1 pasted, 0 refused (after its message), -1 nothing to
   paste (no text, or the text already selected). */
int PasteClipboardStr(void);
/* A NUL-terminated text at the caret in place of an active selection;
   fromIme: no messages for a too long text, not selected afterwards.
   1 done, 0 refused (nothing changed). */
int PasteStr(const char *text, int fromIme);
/* The text in place of the active selection (the replace path: its own
   record kind, status texts instead of boxes, not selected). 1/0. */
int ReplacePasteStr(const char *text);
/* selection becomes the active selection and is replaced by text (an
   empty text deletes it). 1 done, 0 refused. */
int ReplaceSelectStr(const char *text, const SELECTDATA *selection);
/* The caret behind a text of measures m put in at (line, 0-based column). */
void MoveCaretBehindText(DWORD line, int column, const PASTEMEASURE *m);
/* The text of measures m just put in at (line, 0-based column) becomes
   the active selection. */
void SelectInsertedText(DWORD line, int column, const PASTEMEASURE *m);
/* A text measured into PasteMeasure put in at (column, line), no record
   written. Returns the length of the line that ends the inserted text, -1
   when it could not be put in. */
int InsertStrAtPos(const char *text, int length, int column, DWORD line);

/* ---- Block indent (editblock.cpp) ---- */

/* TAB with whole lines selected: a TAB at the start of every line of the
   selection, which stays active and keeps its text selected. 1; 0 after
   the box for more than 400 lines, a line that is full or a line that
   cannot grow (nothing changed then); -1 without an active selection of
   existing lines or in a read-only document. */
int InsertSelectLineTab(SELECTDATA *selection);
/* Backspace with whole lines selected: the blank or TAB that every line of
   the selection begins with is taken away. 1; 0 after the box for more
   than 400 lines or the status text when the first line starts with no
   blank or another line with another byte; -1 as above. */
int DeleteSelectLineIndent(SELECTDATA *selection);
/* 1 when every line from first to last can take one byte more (insert),
   or begins with byte (insert 0); else 0. */
int CheckLineStarts(DWORD first, DWORD last, BYTE byte, int insert);
/* byte put in at (insert) or the character taken from column 1 of every
   line from first to last, no record written, repainting deferred; the
   caret is left on the last line. 1; 0 when a line could not be changed,
   the lines before it turned back. */
int WalkLineStarts(DWORD first, DWORD last, BYTE byte, int insert);
/* The selection's columns follow a byte put in (by 1) or taken away (by
   -1) at the start of its lines; its lines' offsets and lengths are read
   again. */
void ShiftIndentedSelect(SELECTDATA *selection, int by);

/* ---- Undo and redo (undo_exec.cpp, undo_replay.cpp) ---- */

/* One step back or forward through the log: a record, or a whole group.
   Returns 1 done, 0 stopped (a record that does not fit the text, after
   its message; the position stays before that record), -1 nothing to do. */
int ExecUndo(void);
int ExecRedo(void);

/* ---- Line-number index (tmpoffset.cpp) ---- */

/* Reserves the index for QN_TMPOFFSET_RESERVE entries and commits the end
   entry; the destroyer releases it. Return 1/0. */
int CreateTmpOffsetArray(void);
int DestroyTmpOffsetArray(void);
/* n > 0 commits n more entries (count and commitCount + n); n < 0 gives up
   -n entries (the commitment stays). Returns 1, 0 after the box when an
   entry cannot be committed (the index is unchanged). */
int ResizeTmpOffset(int n);
/* No entries left; the first entry becomes the end entry; the remembered
   lookup is forgotten. Returns 1. */
int EmptyTmpOffset(void);
/* While a file is read: lines 1, 101, 201, ... get an entry. Returns 1/0. */
int AppendTmpOffset(DWORD line, DWORD offset);
/* After line was split and its first part got the record at offset (the
   caller moved the line's entry to it), or a new line got it before the
   old line: later entries move down a line, and so does the old line's
   entry when it carries a mark; a gap above 100 lines gets a sample entry
   50 lines below. Returns 1, 0 when an entry could not be committed. */
int InsertLineTmpOffset(DWORD line, DWORD offset);
/* Before the record at offset of line is removed: the line's entry goes (or
   line 1's takes the next record), later entries move up a line, close
   entries are thinned. Returns 1. */
int DeleteLineTmpOffset(DWORD line, DWORD offset);
/* The entry of exactly that line, or NULL. */
TMPOFFSET *SearchTmpOffsetLine(DWORD line);
/* The index in [0, count) whose key is exactly key, or -1; keyAt gives the
   keys, ascending. Serves every sorted table of the text store. */
long FindSortedKey(DWORD count, DWORD key, DWORD (*keyAt)(DWORD index));
/* A line's record through the nearer of the index entries around it, or 0. */
DWORD SearchLineOffsetByIndex(DWORD line);
/* A line's record (0 when there is none) and, in *node when given, its
   window node or NULL. Lines near the last lookup are walked to from it;
   every result is remembered until the next line insert or delete. */
DWORD GetLineTmpCacheOffset(DWORD line, LINEDATA_STRC **node);
/* The comment and string states saved from line on go out of date: the
   first entry at or after line (never line 1's, whose state is always 0)
   and every later one lose surroundValid. The colouring calls it after an
   edit changed the state carried out of a line. Returns 1, -1 when no
   entry lies there. */
int ClearTmpOffsetSurroundFrom(DWORD line);
/* After an edit at line changed the state carried out of a line: from the
   nearest entry at or before it whose state holds, the lines are scanned
   and the entries passed take the running state, until one already holds
   it. Only while the keyword page has constructs that carry. Returns 1, -1
   when there is nothing to do, 0 when a record cannot be had. */
int UpdateTmpOffsetSurround(DWORD line);
/* The state at the start of entry's line, made valid first by scanning
   from the nearest valid entry before it (every entry passed becomes
   valid). 0 for an entry outside the index or when a record is lost. */
WORD GetTmpOffsetSurround(TMPOFFSET *entry);
/* The same for the entry at or before line, and only while the keyword page
   has constructs that carry (otherwise every state is 0 and nothing is
   scanned): a window that moved there has its painting's start ready. */
WORD GetTmpOffsetSurroundOfLine(DWORD line);
/* A block of line inserts and deletes (InsertLineTmpOffset and, through
   DeleteOneLineTmpCache, DeleteLineTmpOffset, called line by line as
   without a block) renumbers the entries behind the block once, at its end;
   the index ends as it would line by line. Between the two calls the
   library's index readers (SearchOffsetArrArea) must not be asked; this
   file's lookups settle the renumbering first. Both return 1. */
int BeginTmpOffsetBlock(void);
int EndTmpOffsetBlock(void);

/* ---- Bookmarks and range-set lines on the index (tmpoffset_marks.cpp, markfind.cpp) ---- */

#define QN_MARK_AREASEL  0  /* a range-set number */
#define QN_MARK_BOOKMARK 1  /* a bookmark */
/* The nearest line before (direction -1) or after (+1) line that carries
   mark (QN_MARK_...); with atLine line itself counts. 0 when none. */
DWORD FindMarkedLine(DWORD line, int direction, int atLine, int mark);

/* Byte 0: the number the next bookmark gets; byte 1: the next number to
   hand out. Both 1 for a new document. */
extern BYTE g_markJumpNo[2];
/* The name of range-set number n in entry n - 1: a NUL-terminated text in
   its own movable global block, NULL when the number is free. */
extern HGLOBAL g_areaSelName[QN_AREASEL_MAX];
/* Chooses the number of a new bookmark into g_markJumpNo[0] (and the next
   to hand out into byte 1). Returns 1, 0 after the warning box when the
   information window cannot be reached or after the error box when the
   file has 255 bookmarks. */
int GetNewBookmarkNo(void);
/* line (1..lineCount) gets bookmark number (0: g_markJumpNo[0]) in its own
   entry, made when there is none. Returns 1, 0 when the line has no record,
   the number is 0 or no entry can be committed (after the box). */
int SetBookmarkTmpOffset(DWORD line, BYTE number);
/* line gets range-set number (1..QN_AREASEL_MAX) in its own entry and in
   its node, or in its record when it is not loaded. Returns 1/0 as above. */
int SetAreaSelTmpOffset(DWORD line, WORD number);
/* The bookmark of line's own entry goes (the entry stays); line 0 is the
   active caret's line. Returns the old number, 0 when there was none. */
BYTE ClearBookmarkTmpOffset(DWORD line);
/* line's range-set number goes from its entry, node or record, and its name
   is freed (line 0: the active caret's line); APPDATA.areaSelCount is the
   caller's. Returns 1. */
int ClearAreaSelTmpOffset(DWORD line);
/* The bookmark and range-set number of line go to line + 1, which has none,
   as the text they mark moved there (a split); the range-set name stays
   with its number, both lines' nodes or records follow. Returns 1, -1 when
   line has no mark, 0 when line + 1 cannot get an entry (the marks stay). */
int MoveMarksToNextLine(DWORD line);
/* Frees the name of range-set number n (1-based) and clears its slot. */
void FreeAreaSelName(WORD n);
/* Whether any line carries a range-set number. */
int CheckAreaSelExist(void);
/* Every range-set line loses its number (entries stay as spacing entries),
   APPDATA.areaSelCount counting down. Returns 1. */
int ClearAllAreaSel(void);
/* The first entry from firstLine on that carries a bookmark, NULL once the
   entries pass lastLine (the first entry at or after firstLine is returned
   when it carries one, even beyond lastLine). */
TMPOFFSET *SearchBookmarkTmpOffset(DWORD firstLine, DWORD lastLine);
/* Every bookmark goes in one pass: line 1's entry and range-set lines'
   entries lose only the number; other bookmark entries leave the index
   unless their neighbours would then lie more than 100 lines apart. The
   caller repaints the line-number panes. Returns 1. */
int DeleteAllBookmarkTmpOffset(void);

#ifdef QN_TEST_BUILD
/* The index's spacing invariants, beyond what CheckTmpCacheInvariants
   checks against the chain: line 1's entry with valid state 0, neighbours
   at most 100 lines apart (and the last entry from the last line),
   range-set numbers within 1..QN_AREASEL_MAX, no block left pending.
   Returns 1, or 0 with the first fault in why (size bytes). */
int CheckTmpOffsetInvariants(char *why, int size);
#endif

/* ---- Saving a file (filewrite.cpp, filesave.cpp, backup.cpp, fileerror.cpp) ----
   A save never writes over the file in place: the whole document goes to a
   temporary file beside the target, which then replaces the target keeping
   its attributes. A failure at any point leaves the old file as it was. */

/* Writes the whole document to file from its current position: the
   byte-order mark (SETTINGDATA.writeBom or MEMDATA.hadBom, UTF-8 and UTF-16
   only), every line converted into option->charCode with its CR LF made
   the save's newline (MakeSaveNewline), the end-of-file mark with
   SETTINGDATA.eofMarkOnSave; then the file ends there. The caller has
   written the nodes back (WriteBackLineListToTmpCache). Returns 1, 0 when a
   write was short or failed or the chain could not be read. Nothing of the
   document's records changes here. */
int WriteEditFile(HANDLE file, const SAVEOPTION *option);
/* The newline bytes a save with option writes (QN_CRLF_BYTES, zero-padded)
   into out: option's kind, else the document's recorded newline in the
   target code; CR LF when the recorded bytes are no newline of the
   document's code (none recorded, or recorded in another code). */
void MakeSaveNewline(const SAVEOPTION *option, BYTE *out);
/* Writes the document to a temporary file beside target and puts it in
   target's place (target need not exist), the attributes of an existing
   target kept. Returns 1; 0 with target untouched and the temporary file
   removed, after ShowFileErrorMessage(0) (temporary file not made) or (2)
   (write or replace failed) unless silent. */
int WriteDocumentToPath(const char *target, const SAVEOPTION *option, int silent);

/* Saves under TMPFILE.fullPath (1 saved, 0 not). silent: no dialog and no
   box, failures only on the status bar. An untitled document asks for a
   name (silent: 0), and a chosen name that exists asks before it is
   overwritten. statusArg is for the file's status record. option NULL: the
   document's code and newline. */
int SaveEditFile(int silent, int statusArg, const SAVEOPTION *option);
/* The save-as command. Returns 1 saved, 0 not (cancelled, refused, failed). */
int SaveAsEditFile(void);
/* Copies path into the backup folder beside it before it is overwritten,
   when SETTINGDATA.backupCopy is set. Returns 1 when no copy is wanted or
   it was made, 0 after its box (none when silent). */
int CreateBackupFile(const char *path, int silent);
/* The file boxes by code 0-9 (error icon, topmost); another code shows
   nothing. */
void ShowFileErrorMessage(int code);

/* ---- Opening the edited file (editopen.cpp) ---- */

#define QN_OPEN_STARTUP 1   /* the file named on the command line, in TMPFILE.fullPath */
#define QN_OPEN_COMMAND 0   /* a file chosen, or dropped (droppedPath) on an edit pane */
#define QN_OPEN_RELOAD  (-1)  /* the edited file again, after it changed on disk */
/* Opens and reads the file for mode: the start-up's, or droppedPath; a
   dropped file asks to save a modified document first and is refused
   while a search, a compile or an activation is busy, when it is the
   document already or another editor has it. The open command's dialog
   gives 0 so far. Returns 1 when the document stands for the file (one
   empty line when it could not be read, after the box) or already did, 0
   after the box when the file could not be opened, with the store
   untouched. */
int OpenEditFile(int mode, const char *droppedPath);
/* The new-file command: a modified document is saved first when the user
   wants (a read-only one is dropped without asking), then the document
   becomes one empty line under the next untitled name that no other
   editor uses. Returns 1, 0 when the user cancelled, the save failed or no
   name could be made (the document is then unchanged). */
int NewEditFile(void);

#endif
