/* The selection as the other subsystems see it: putting a SELECTDATA in
   text order, activating and cancelling the active selection (the one at the
   start of DRAWCOLOR) with its repaint, measuring and copying the selected
   text straight from the line records, the clipboard commands and the small
   text helpers used with selections. User-interface thread only.

   Whole-document readers here write modified nodes back and rebuild the
   offset list themselves before they read the records, and they find the
   selection's lines by number: the cache offsets kept in a SELECTDATA go
   stale once a node is written back to a new record. */
#ifndef SELECT_H
#define SELECT_H

#include "qn_records.h"

/* out = selection with start before end: when the start line is below the
   end line, or both are one line and the end column lies before the start
   column, every start field is exchanged with its end field. */
void GetOrderSelectData(SELECTDATA *out, const SELECTDATA *selection);
/* The active selection becomes (startLine, startCol) to (endLine, endCol),
   columns 0-based, the end inclusive, with its lines' offsets and lengths;
   activate sets its flag without the repaint of SetSelectFlag. */
void SetSelectRange(DWORD startLine, int startCol, DWORD endLine, int endCol, int activate);
/* Activates the active selection when both its columns are >= 0. With
   same-text marking on and the selection in one line both panes are
   repainted (updated unless repainting is deferred) and the result is 1;
   otherwise 0. */
int SetSelectFlag(void);
/* Ends the active selection and keyboard selection mode, repainting what it
   covered in pane (both panes for a one-line selection or with same-text
   marking); the panes are updated at the end unless the caller deferred
   repainting. */
void CancelSelect(int pane);
/* CancelSelect with its repaint deferred: the caller updates the panes. */
void CancelSelectDeferred(int pane);
/* 1 when column (1-based) of the active caret line lies in the active
   selection; with beyondEnd a click right of the character's end (clickX
   beyond charEndX, pixels) lies outside. 0 without a selection. */
int CheckInSelectArea(int clickX, int charEndX, int column, int beyondEnd);
/* The caret to the first selected byte, and the selection cancelled. 1; 0
   when the line cannot be loaded; -1 when nothing is selected. */
int MoveCaretToSelectTop(void);
/* The caret behind the last selected byte, and the selection cancelled: a
   selection that takes its end line's CR LF puts it before the CR, or with
   stepRight at the next line's start. 1; 0 when the line cannot be had; -1
   when nothing is selected. */
int MoveCaretToSelectEnd(int stepRight);
/* Repaints in pane only the lines whose selected part differs between the
   old and the new selection (and the line after the last with oneMore).
   1 when a stretch of unchanged lines was left alone, else 0; nothing
   happens when the new selection is not active. */
int RedrawChangedSelectLine(int pane, const SELECTDATA *oldSelect, const SELECTDATA *newSelect, int oneMore);
/* 1 when deleting the active selection keeps the joined line within
   QN_MAX_LINE_LENGTH bytes (also when nothing is selected), else 0. */
int CheckSelectJoinLength(void);

/* The current text of a line (its newline included): its node's when a
   window holds it, else its record's, valid until the next few record
   lookups. 1, or 0 when the line does not exist or cannot be read. */
int GetSelectLineText(DWORD line, const BYTE **text, WORD *length);
/* Bytes of the selected text; 0 when the selection is not active or its
   lines cannot be read. */
DWORD GetSelectStrSize(const SELECTDATA *selection);
/* Copies the selected text in text order into buffer (size bytes, NUL
   added) when buffer is given and, with record set, appends it to the open
   block-deletion record in the log's order (the middle lines, the last
   line's piece, the first line's). An inactive selection gives an empty
   buffer. 1; 0 with an empty buffer and nothing recorded when the text and
   its NUL do not fit or the lines cannot be read. */
int CopySelectStr(const SELECTDATA *selection, char *buffer, DWORD size, int record);
/* 0 when text is empty or equals the selected text byte for byte, whole;
   1 when it differs, is a prefix or longer, or nothing is selected. */
int CompareSelectStr(const char *text, const SELECTDATA *selection);
/* A movable global block (the caller frees it) holding the whole lines of
   the selection and a NUL, or NULL after the message box. *bytes: their
   length; *lines: end line - start line, plus 1 when the selection ends on
   the LF of a CR LF. */
HGLOBAL CopySelectLineToGlobalMem(const SELECTDATA *selection, DWORD *bytes, DWORD *lines);
/* The text of a one-line active selection into buffer (size bytes, NUL
   added), from the line's node when a window holds it, else from its
   record. Returns its length; 0 and an empty buffer when there is no such
   selection or it does not fit. */
DWORD GetOneLineSelectStr(char *buffer, DWORD size);
/* The same for same-text marking: empty and 0 while the option is off. */
DWORD GetHighlightSelectStr(char *buffer, DWORD size);
/* For a one-line active selection: the line from the start column on, blanks
   skipped, cut before the first control or mark character (CharFlagTable
   QN_CF_CONTROL or QN_CF_4000) or double-byte character, into buffer (size
   bytes). 1; 0 with an empty buffer for a selection over several lines, none,
   or a word that does not fit. */
int GetSelectTopWord(char *buffer, DWORD size);
/* The first character of text that is not a blank, TAB or full-width blank,
   or NULL when text is empty or holds nothing else. */
const char *SkipAllBlankChar(const char *text);

/* COPY (cut 0) and CUT (cut 1): the active selection as CF_TEXT, the frame
   owning the clipboard when it exists. For a cut the block-deletion record
   is written once the clipboard holds the text; the caller then deletes the
   selection. 1; 0 when nothing is selected, the clipboard cannot be opened,
   the block cannot be had (after the message box) or the clipboard refuses
   it (the block is freed, nothing is recorded, the caller deletes nothing). */
int CopySelectToClipboard(int cut);
/* The clipboard's CF_TEXT as a NUL-terminated copy the caller frees with
   FreeClipboardText, read no further than the block's size; *length its
   bytes before the NUL; *heldNul (when given) 1 when more text followed
   that NUL inside the block. NULL when there is none or no memory. */
char *CopyClipboardText(DWORD *length, int *heldNul);
void FreeClipboardText(char *text);
/* The block-deletion record of the active selection, before it is deleted.
   1, 0 when nothing is selected or it could not be recorded. */
int EntryUndoSelectDelete(void);

#endif
