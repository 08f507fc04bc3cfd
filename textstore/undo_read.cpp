/* Reading the undo log back: finding a record's start from the kind byte at
   its end, parsing its fields into UNDO_RECORD, walking the parts of the
   long records, and moving undoPos over a record once undo or redo has
   replayed it. Every length and reference is checked against the log before
   a byte is read: nothing here reads before undoBase or past what was
   committed, and a malformed record is simply not found. It never writes a
   record and never calls a window. */
#include <string.h>
#include "undo.h"
#include "shell.h"

/* Sizes of the kinds whose records have no lengths in them; 0 = variable. */
static const BYTE kFixedSize[UNDO_OP_COUNT] = {
    0, 11, 8, 9, 0, 0, 0, 0, 0, 0, 0, 16, 23, 0, 1, 1, 1, 1, 11, 0, 18, 18, 10, 0, 14, 15,
};

#define QN_BLOCK_TAIL 17  /* start line, start column, end line, end column, lines, kind */

// The bytes are joined low first, so 34 12 reads as 0x1234. Fields follow texts of any length and
// may sit at odd addresses, hence no cast to a WORD pointer. Nothing is checked here: the caller
// must know that both bytes lie in the log.
WORD GetUndoWord(const BYTE *p)
{
    return (WORD)(p[0] | (p[1] << 8));
}

DWORD GetUndoDword(const BYTE *p)
{
    // Each byte is widened before its shift; p[3] << 24 done as int would overflow for a byte of
    // 0x80 or more.
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

// The bounds of macro and compound groups move the position but not the counters. A conversion's
// bounds lie outside this range of kinds and do count. The test relies on the four group kinds
// being consecutive.
static int CountsAsStep(BYTE kind)
{
    return kind < UNDO_MACROSTART || kind > UNDO_GROUPEND;
}

// The limit is the high-water mark, not undoPos: records already undone lie past the position and
// must stay readable for redo.
static const BYTE *LogLimit(void)
{
    return MemData.undoBase + MemData.undoHighWater;
}

static DWORD LogRef(const BYTE *p)
{
    return (DWORD)(p - MemData.undoBase);
}

/* ---- Forward scanning with bounds ---- */

typedef struct UNDOSCAN {
    // The next byte to read; it stays where it was when a take fails.
    const BYTE *p;
    // The first byte that may no longer be read.
    const BYTE *limit;
    int ok;             /* 0 once anything did not fit or did not match */
} UNDOSCAN;

// Takes n bytes, or fails for good: once ok is 0 every later take returns NULL, so the parsers run
// straight through their fields and ParseRecord tests ok once at the end. With 3 bytes left, a
// take of 4 fails and moves nothing.
static const BYTE *ScanTake(UNDOSCAN *s, DWORD n)
{
    // Comparing n with the bytes left, instead of forming p + n first, keeps a huge length read
    // from the log from producing a pointer out of range.
    if (!s->ok || (DWORD)(s->limit - s->p) < n) {
        s->ok = 0;
        return NULL;
    }
    const BYTE *at = s->p;
    s->p += n;
    return at;
}

static BYTE ScanByte(UNDOSCAN *s)
{
    const BYTE *p = ScanTake(s, 1);
    // A failed read also gives 0, which is a valid value too; where the difference matters, look
    // at ok.
    return p ? p[0] : 0;
}

static WORD ScanWord(UNDOSCAN *s)
{
    const BYTE *p = ScanTake(s, 2);
    return p ? GetUndoWord(p) : 0;
}

static DWORD ScanDword(UNDOSCAN *s)
{
    const BYTE *p = ScanTake(s, 4);
    return p ? GetUndoDword(p) : 0;
}

// Can only clear ok, so a later condition that holds does not hide an earlier failure.
static void ScanExpect(UNDOSCAN *s, int condition)
{
    if (!condition)
        s->ok = 0;
}

/* n bytes and the NUL after them. */
static const BYTE *ScanText(UNDOSCAN *s, DWORD n)
{
    // The length decides where the text ends, so it may itself contain zero bytes; an empty text
    // still has its NUL.
    const BYTE *text = ScanTake(s, n);
    ScanExpect(s, ScanByte(s) == 0);
    return s->ok ? text : NULL;
}

/* A count and three NUL-terminated texts of QN_UNDO_TABLE_TEXT_SIZE. */
static const BYTE *ScanTable(UNDOSCAN *s)
{
    const BYTE *t = ScanTake(s, QN_UNDO_TABLE_SIZE);
    if (t == NULL)
        return NULL;
    ScanExpect(s, t[0] <= QN_UNDO_TABLE_TEXTS);
    // Unused places are checked as well; PutTable zeroes the whole table, so they pass as empty
    // texts.
    for (int i = 0; i < QN_UNDO_TABLE_TEXTS; i++)
        ScanExpect(s, memchr(t + 1 + i * QN_UNDO_TABLE_TEXT_SIZE, 0, QN_UNDO_TABLE_TEXT_SIZE) != NULL);
    return t;
}

static void ScanRange(UNDOSCAN *s, SELECTDATA *range)
{
    range->startLine = ScanDword(s);
    range->startCol = (short)ScanWord(s);
    range->endLine = ScanDword(s);
    range->endCol = (short)ScanWord(s);
}

/* A reference to the byte at start + adjust, which every such record holds. */
static void ScanSelfReference(UNDOSCAN *s, const UNDO_RECORD *r, DWORD adjust)
{
    // A record starting at offset 100 must hold 101 when adjust is 1. FindFromReference goes the
    // other way, from this number to the start, so both must use the same adjust for a kind.
    ScanExpect(s, ScanDword(s) == LogRef(r->start) + adjust);
}

/* ---- The kinds ---- */

/* The caret position most records carry: its column, then its line. */
static void ScanCaret(UNDOSCAN *s, UNDO_RECORD *r)
{
    r->column = ScanWord(s);
    r->line = ScanDword(s);
}

static int ParseRecord(const BYTE *start, const BYTE *limit, UNDO_RECORD *out);

/* The slot of kinds 0, 6 and 23: a 0 byte or a whole block deletion. */
static void ScanBlockSlot(UNDOSCAN *s, UNDO_RECORD *r)
{
    UNDO_RECORD block;
    // The slot's first byte is looked at without ScanTake, so the bound has to be tested here.
    if (!s->ok || s->p >= s->limit) {
        s->ok = 0;
        return;
    }
    if (s->p[0] == 0) {
        s->p++;
        return;
    }
    // Only a block deletion is accepted, and that kind has no slot of its own, so the recursion
    // into ParseRecord goes one level deep.
    if (s->p[0] != UNDO_BLOCKDELETE || !ParseRecord(s->p, s->limit, &block)) {
        s->ok = 0;
        return;
    }
    // Only the address is kept; the fields parsed into the local block are dropped, and whoever
    // replays the slot has to read that record again.
    r->block = (BYTE *)s->p;
    s->p = block.end;
}

// Kind, mode, two characters and caret make 1 + 1 + 2 + 2 + 2 + 4 = 12 bytes before the slot.
// FindRecordStart counts on that 12, and on 14 as the least size with a one-byte slot and the
// closing kind.
static void ParseCharInput(UNDOSCAN *s, UNDO_RECORD *r)
{
    r->mode = ScanByte(s);
    r->char1 = ScanWord(s);
    r->char2 = ScanWord(s);
    ScanCaret(s, r);
    ScanBlockSlot(s, r);
}

static void ParseCaretRecord(UNDOSCAN *s, UNDO_RECORD *r, int hasMode)
{
    if (hasMode)
        r->mode = ScanByte(s);
    ScanCaret(s, r);
}

static void ParseCharDelete(UNDOSCAN *s, UNDO_RECORD *r)
{
    r->mode = ScanByte(s);
    r->char1 = ScanWord(s);
    ScanCaret(s, r);
}

static void ParseDeleteLine(UNDOSCAN *s, UNDO_RECORD *r)
{
    ScanCaret(s, r);
    r->cacheOffset = ScanDword(s);
    // The offset of the length word, taken before the scan moves on. The two StepUndoPos functions
    // hand it to the deleted-line ring.
    r->reference = LogRef(s->p);
    WORD length = ScanWord(s);
    r->text = ScanTake(s, length);
    r->textLength = length;
    // The length is repeated after the text so that FindRecordStart can reach the start from the
    // end: 16 fixed bytes plus the length.
    ScanExpect(s, ScanWord(s) == length);
}

static void ParseBlockDelete(UNDOSCAN *s, UNDO_RECORD *r)
{
    r->lines = ScanDword(s);
    r->bytes = ScanDword(s);
    r->first = s->p;
    ScanExpect(s, r->lines != 0);
    DWORD sum = 0;
    // Testing ok in the loop ends it at the first piece that does not fit, however large the line
    // count claims to be.
    for (DWORD i = 0; i < r->lines && s->ok; i++) {
        ScanDword(s);
        WORD length = ScanWord(s);
        ScanTake(s, length);
        ScanExpect(s, ScanWord(s) == length);
        sum += length;
    }
    ScanExpect(s, sum == r->bytes);
    ScanRange(s, &r->range);
    ScanExpect(s, ScanDword(s) == r->lines);
}

// Paste carries a variant byte near both ends, the select-replace record none. That makes the head
// 10 or 9 bytes and the part after the text's NUL 18 or 17, the figures FindRecordStart passes on;
// a change of layout must be made in both places.
static void ParseTextRecord(UNDOSCAN *s, UNDO_RECORD *r, int hasVariant)
{
    if (hasVariant)
        r->mode = ScanByte(s);
    r->length = ScanDword(s);
    r->byteSum = ScanDword(s);
    ScanBlockSlot(s, r);
    r->text = ScanText(s, r->length);
    r->textLength = r->length;
    ScanRange(s, &r->range);
    ScanExpect(s, ScanDword(s) == r->length);
    if (hasVariant)
        ScanExpect(s, ScanByte(s) == r->mode);
}

static void ParseSearchAndReplace(UNDOSCAN *s, UNDO_RECORD *r)
{
    r->searchLength = ScanWord(s);
    r->replaceLength = ScanWord(s);
    r->search = ScanText(s, r->searchLength);
    r->replace = ScanText(s, r->replaceLength);
}

static void ParseConfirmRep(UNDOSCAN *s, UNDO_RECORD *r)
{
    r->mode = ScanByte(s);
    ScanExpect(s, r->mode == 0 || r->mode == 1 || r->mode == 4);
    // Mode 4 has a table as well, though its own match is stored verbatim: later replacements of
    // the run file their texts there.
    if (r->mode != 0)
        r->table = ScanTable(s);
    // The match itself is the first entry. The count may be higher than 1, because
    // EntryUndoConfirmReplaceNext adds to this table after the record was completed.
    if (r->mode == 1)
        ScanExpect(s, r->table != NULL && r->table[0] >= 1);
    if (r->mode == 4) {
        r->textLength = ScanWord(s);
        r->text = ScanText(s, r->textLength);
    }
    ParseSearchAndReplace(s, r);
    r->length = ScanWord(s);
    ScanCaret(s, r);
    // The offset plus one, so 0 can stand for no reference. The run's follow-up records hold the
    // same number, and both kinds thus lead to the record with the texts.
    r->reference = LogRef(r->start) + 1;
    ScanSelfReference(s, r, 1);
    if (r->mode == 4)
        ScanExpect(s, r->textLength == r->length);
}

static void ParseConfirmRepNext(UNDOSCAN *s, UNDO_RECORD *r)
{
    ScanCaret(s, r);
    r->mode = ScanByte(s);
    ScanExpect(s, r->mode <= 4);
    if (r->mode == 4) {
        r->textLength = ScanWord(s);
        r->text = ScanText(s, r->textLength);
        // The 4 is repeated behind the text so that the byte 8 before the record's end is the
        // storage byte in the short and the long layout alike. FindRecordStart reads it there to
        // choose between 15 bytes and 19 plus the text length.
        ScanExpect(s, ScanByte(s) == 4);
    }
    r->length = ScanWord(s);
    r->reference = ScanDword(s);
    if (r->mode == 4)
        ScanExpect(s, r->textLength == r->length);
    /* the run's first record lies before this one */
    ScanExpect(s, r->reference >= 1 && r->reference < LogRef(r->start) &&
                      MemData.undoBase[r->reference - 1] == UNDO_CONFIRMREP);
}

/* 1 a line entry, 0 the end mark, -1 malformed. */
static int ScanReplaceLine(UNDOSCAN *s, int variable, const BYTE *table, UNDO_REPLINE *out)
{
    // Clearing first leaves lengths, tableBytes and verbatim NULL for a run with a single search
    // text, whose lines store only columns.
    memset(out, 0, sizeof(*out));
    out->line = ScanDword(s);
    if (s->ok && out->line == 0xFFFFFFFFu)
        return 0;
    out->matchCount = ScanWord(s);
    ScanExpect(s, out->matchCount != 0);
    // Columns stay as raw byte pairs in the log, to be read with GetUndoWord. They count from 0,
    // unlike the caret columns of the confirm-replace records.
    out->columns = ScanTake(s, 2u * out->matchCount);
    if (variable) {
        out->lengths = ScanTake(s, 2u * out->matchCount);
        out->tableBytes = ScanTake(s, out->matchCount);
        // The verbatim texts follow one another in match order, only for entries of 4. With table
        // bytes 1, 4, 2, 4 and lengths 3, 20, 3, 18, the area holds 21 + 19 = 40 bytes, so a
        // reader has to step through the matches from the first.
        out->verbatim = s->p;
        for (WORD i = 0; i < out->matchCount && s->ok; i++) {
            BYTE entry = out->tableBytes[i];
            if (entry == 4)
                ScanText(s, GetUndoWord(out->lengths + 2 * i));
            else
                ScanExpect(s, table != NULL && entry >= 1 && entry <= table[0]);
        }
    }
    return s->ok ? 1 : -1;
}

static void ParseReplaceAll(UNDOSCAN *s, UNDO_RECORD *r)
{
    UNDO_REPLINE line;
    r->mode = ScanByte(s);
    ScanExpect(s, r->mode <= 1);
    if (r->mode)
        r->table = ScanTable(s);
    ParseSearchAndReplace(s, r);
    r->first = s->p;
    int got;
    DWORD lines = 0;
    // The number of lines is not stored in the record; it is counted here on the way to the end
    // mark.
    while ((got = ScanReplaceLine(s, r->mode, r->table, &line)) == 1)
        lines++;
    ScanExpect(s, got == 0 && lines != 0);
    r->lines = lines;
    // The stored offset of the first line entry has to agree with where the search and replace
    // texts ended.
    ScanExpect(s, ScanDword(s) == LogRef(r->first));
    r->reference = LogRef(r->start) + 1;
    ScanSelfReference(s, r, 1);
}

/* 1 a piece, 0 the end mark, -1 malformed. */
static int ScanInsertPiece(UNDOSCAN *s, UNDO_PIECE *out)
{
    out->cacheOffset = ScanDword(s);
    // A failed read gives 0 as well, so it must be sorted out before 0 is taken as the end mark.
    if (!s->ok)
        return -1;
    if (out->cacheOffset == 0)
        return 0;
    out->length = ScanWord(s);
    out->bytes = ScanTake(s, out->length);
    return s->ok ? 1 : -1;
}

static void ParseInsertFile(UNDOSCAN *s, UNDO_RECORD *r)
{
    UNDO_PIECE piece;
    r->line = ScanDword(s);
    r->first = s->p;
    int got;
    // The walk only serves to find the fields behind the end mark; the pieces are read again later
    // through ReadUndoInsertFilePiece.
    while ((got = ScanInsertPiece(s, &piece)) == 1) {
    }
    ScanExpect(s, got == 0);
    r->lines = ScanDword(s);
    // EntryUndoInsertFileEnd writes 0 here when joined is set and 1 when it is not.
    r->mode = ScanByte(s);
    ScanExpect(s, r->mode <= 1);
    r->column = ScanWord(s);
    r->lineAfter = ScanDword(s);
    // This reference is to the kind byte itself, not to the byte after it, hence the 0 here and in
    // FindRecordStart.
    ScanSelfReference(s, r, 0);
}

static void ParseMoveStr(UNDOSCAN *s, UNDO_RECORD *r)
{
    r->range.startLine = ScanDword(s);
    r->range.startCol = (short)ScanWord(s);
    r->target = ScanDword(s);
    r->targetCol = ScanWord(s);
    r->length = ScanWord(s);
}

// The fields with both kind bytes come to 23 bytes. FindRecordStart subtracts the figure from
// kFixedSize without looking at the fields, so a field added to a fixed-size kind needs its new
// size there too.
static void ParseMoveLines(UNDOSCAN *s, UNDO_RECORD *r)
{
    ScanRange(s, &r->range);
    r->target = ScanDword(s);
    r->targetCol = ScanWord(s);
    r->span = ScanWord(s);
    r->mode = ScanByte(s);
}

/* Kinds 13 and 19: two runs of bytes whose lengths come first. */
static void ParseTwoRuns(UNDOSCAN *s, UNDO_RECORD *r)
{
    WORD first = ScanWord(s);
    WORD second = ScanWord(s);
    r->text = ScanTake(s, first);
    r->textLength = first;
    r->text2 = ScanTake(s, second);
    r->text2Length = second;
    r->reference = LogRef(r->start) + 1;
    ScanSelfReference(s, r, 1);
}

static void ParseAutoIndent(UNDOSCAN *s, UNDO_RECORD *r)
{
    // Nonzero ties the indent to the Enter before it, so that undo_exec.cpp replays the two as one
    // step.
    r->mode = ScanByte(s);
    r->line = ScanDword(s);
    ParseTwoRuns(s, r);
}

static void ParseCaseCnv(UNDOSCAN *s, UNDO_RECORD *r)
{
    ScanCaret(s, r);
    r->length = ScanWord(s);
    r->mode = ScanByte(s);
}

static void ParseWidthCnv(UNDOSCAN *s, UNDO_RECORD *r)
{
    ScanCaret(s, r);
    ParseTwoRuns(s, r);
}

// Here a column comes before its line and a line length after it, so ScanRange cannot read this
// layout.
static void ParseStoredSelection(UNDOSCAN *s, UNDO_RECORD *r)
{
    r->range.startCol = (short)ScanWord(s);
    r->range.startLine = ScanDword(s);
    r->range.startLineLen = ScanWord(s);
    r->range.endCol = (short)ScanWord(s);
    r->range.endLine = ScanDword(s);
    r->range.endLineLen = ScanWord(s);
}

static void ParseInsDelLine(UNDOSCAN *s, UNDO_RECORD *r)
{
    r->line = ScanDword(s);
    r->reference = ScanDword(s);
}

static void ParseLineRange(UNDOSCAN *s, UNDO_RECORD *r, int hasRemoved)
{
    if (hasRemoved)
        r->mode = ScanByte(s);
    r->range.startCol = (short)ScanWord(s);
    r->range.endCol = (short)ScanWord(s);
    r->range.startLine = ScanDword(s);
    r->range.endLine = ScanDword(s);
}

// Each parser must stop exactly at the closing kind byte, which ParseRecord then compares with the
// first one.
static void ParseFields(UNDOSCAN *s, UNDO_RECORD *r)
{
    switch (r->kind) {
    case UNDO_CHARINPUT:      ParseCharInput(s, r); break;
    case UNDO_CHARDELETE:     ParseCharDelete(s, r); break;
    case UNDO_INSERTLINE:     ParseCaretRecord(s, r, 0); break;
    case UNDO_COPYINSERTLINE: ParseCaretRecord(s, r, 1); break;
    case UNDO_DELETELINE:     ParseDeleteLine(s, r); break;
    case UNDO_BLOCKDELETE:    ParseBlockDelete(s, r); break;
    case UNDO_PASTE:          ParseTextRecord(s, r, 1); break;
    case UNDO_CONFIRMREP:     ParseConfirmRep(s, r); break;
    case UNDO_CONFIRMREPNEXT: ParseConfirmRepNext(s, r); break;
    case UNDO_REPLACEALL:     ParseReplaceAll(s, r); break;
    case UNDO_INSERTFILE:     ParseInsertFile(s, r); break;
    case UNDO_MOVESTR:        ParseMoveStr(s, r); break;
    case UNDO_MOVELINES:      ParseMoveLines(s, r); break;
    case UNDO_AUTOINDENT:     ParseAutoIndent(s, r); break;
    case UNDO_CASECNV:        ParseCaseCnv(s, r); break;
    case UNDO_WIDTHCNV:       ParseWidthCnv(s, r); break;
    case UNDO_CNVSTART:
    case UNDO_CNVEND:         ParseStoredSelection(s, r); break;
    case UNDO_INSDELLINE:     ParseInsDelLine(s, r); break;
    case UNDO_REPLACESELECT:  ParseTextRecord(s, r, 0); break;
    case UNDO_TABINSERT:      ParseLineRange(s, r, 0); break;
    case UNDO_BLANKDELETE:    ParseLineRange(s, r, 1); break;
    default:                  break;  /* the group bytes are single bytes */
    }
}

static int ParseRecord(const BYTE *start, const BYTE *limit, UNDO_RECORD *out)
{
    // Fields a kind does not carry read as 0 or NULL. After a failure out may be partly filled and
    // must not be used.
    memset(out, 0, sizeof(*out));
    if (start >= limit || start[0] >= UNDO_OP_COUNT)
        return 0;
    UNDOSCAN s = {start + 1, limit, 1};
    out->kind = start[0];
    out->start = (BYTE *)start;
    ParseFields(&s, out);
    if (kFixedSize[out->kind] != 1)  /* a group byte is both its ends */
        ScanExpect(&s, ScanByte(&s) == out->kind);
    if (!s.ok)
        return 0;
    out->end = (BYTE *)s.p;
    return 1;
}

/* ---- Finding a record's start from its end ---- */

/* end - n, or NULL when that lies before the log. */
static const BYTE *BackFrom(const BYTE *end, ULONGLONG n)
{
    // The sum is 64 bits wide, so a length near the DWORD limit plus the fixed part does not wrap
    // into a small, believable distance.
    return (ULONGLONG)(end - MemData.undoBase) >= n ? end - n : NULL;
}

/* Pieces are read back one by one; each step moves at least 8 bytes, so a
   false line count runs off the log's start instead of looping. */
static const BYTE *FindBlockStart(const BYTE *end)
{
    // 9 bytes of head, 17 of tail and 8 for one empty piece are the least a block deletion can
    // have.
    if (BackFrom(end, 26 + 8) == NULL || end[-1] != UNDO_BLOCKDELETE)
        return NULL;
    DWORD lines = GetUndoDword(end - 5);
    const BYTE *q = end - QN_BLOCK_TAIL;
    // For a record at offset 0 with pieces of 3 and 5 bytes, end is 50 and q starts at 33. Length
    // 5 takes it to 20, length 3 to 9, and the 9 head bytes to 0. The inner test makes sure the
    // length word can be read before it is used.
    for (DWORD i = 0; i < lines && q != NULL; i++)
        q = BackFrom(q, 8) ? BackFrom(q, 8 + (ULONGLONG)GetUndoWord(q - 2)) : NULL;
    return q ? BackFrom(q, 9) : NULL;
}

/* Kinds 0, 6 and 23: what comes before the slot is headSize bytes long. */
static const BYTE *FindBeforeSlot(const BYTE *slot, DWORD headSize)
{
    // slot is the last byte of the slot: the lone 0, or the closing kind byte of the nested block
    // deletion, whose end is therefore slot + 1.
    if (slot[0] == 0)
        return BackFrom(slot, headSize);
    if (slot[0] != UNDO_BLOCKDELETE)
        return NULL;
    const BYTE *block = FindBlockStart(slot + 1);
    return block ? BackFrom(block, headSize) : NULL;
}

/* Kinds 6 and 23: the text length sits lengthAt bytes before the end, and
   tailSize bytes follow the text's NUL. */
static const BYTE *FindTextRecordStart(const BYTE *end, DWORD lengthAt, DWORD tailSize, DWORD headSize)
{
    if (BackFrom(end, tailSize + 2 + headSize) == NULL)
        return NULL;
    // For a paste of 5 bytes the step back is 18 + 2 + 5 = 25: the tail, the NUL, the text and the
    // slot's last byte.
    const BYTE *slot = BackFrom(end, (ULONGLONG)tailSize + 2 + GetUndoDword(end - lengthAt));
    return slot ? FindBeforeSlot(slot, headSize) : NULL;
}

static const BYTE *FindFromReference(const BYTE *end, DWORD adjust)
{
    if (BackFrom(end, 6) == NULL)
        return NULL;
    DWORD ref = GetUndoDword(end - 5);
    // The first test keeps the subtraction from wrapping below 0, the second makes the start lie
    // before the end.
    if (ref < adjust || ref - adjust >= (DWORD)(end - MemData.undoBase))
        return NULL;
    return MemData.undoBase + ref - adjust;
}

// Gives only a candidate: the bytes used are taken at face value, and ReadUndoRecordBefore
// confirms the start by parsing forward from it. The caller must pass an end past undoBase, since
// the byte before it is read at once.
static const BYTE *FindRecordStart(const BYTE *end)
{
    BYTE kind = end[-1];
    if (kind >= UNDO_OP_COUNT)
        return NULL;
    if (kFixedSize[kind] != 0)
        return BackFrom(end, kFixedSize[kind]);
    switch (kind) {
    case UNDO_CHARINPUT:
        return BackFrom(end, 14) ? FindBeforeSlot(end - 2, 12) : NULL;
    case UNDO_DELETELINE:
        return BackFrom(end, 16) ? BackFrom(end, 16 + (ULONGLONG)GetUndoWord(end - 3)) : NULL;
    case UNDO_BLOCKDELETE:
        return FindBlockStart(end);
    case UNDO_PASTE:
        return FindTextRecordStart(end, 6, 18, 10);
    case UNDO_REPLACESELECT:
        return FindTextRecordStart(end, 5, 17, 9);
    case UNDO_CONFIRMREPNEXT:
        if (BackFrom(end, 15) == NULL)
            return NULL;
        return end[-8] == 4 ? BackFrom(end, 19 + (ULONGLONG)GetUndoWord(end - 7)) : end - 15;
    case UNDO_INSERTFILE:
        return FindFromReference(end, 0);
    default:  /* 7, 9, 13, 19 refer to the byte after their leading kind */
        return FindFromReference(end, 1);
    }
}

int ReadUndoRecordBefore(const BYTE *pos, UNDO_RECORD *out)
{
    if (MemData.undoBase == NULL || pos <= MemData.undoBase || pos > LogLimit())
        return 0;
    const BYTE *start = FindRecordStart(pos);
    // The forward parse may not read past pos and has to end exactly there; otherwise the bytes
    // before pos merely resembled a record.
    return start != NULL && ParseRecord(start, pos, out) && out->end == pos;
}

int ReadUndoRecordAt(const BYTE *pos, UNDO_RECORD *out)
{
    // A position at the high-water mark has no record to read, which is how redo finds the end of
    // the log.
    if (MemData.undoBase == NULL || pos < MemData.undoBase || pos >= LogLimit())
        return 0;
    return ParseRecord(pos, LogLimit(), out);
}

/* ---- The parts of the long records ---- */

int ReadUndoPiece(const UNDO_RECORD *rec, const BYTE **cursor, UNDO_PIECE *out)
{
    if (rec->kind != UNDO_BLOCKDELETE)
        return 0;
    const BYTE *piecesEnd = rec->end - QN_BLOCK_TAIL;
    // A NULL cursor starts at the first piece. It moves only after a piece was read, so calls
    // after the last piece keep returning 0.
    if (*cursor == NULL)
        *cursor = rec->first;
    if (*cursor < rec->first || *cursor >= piecesEnd)
        return 0;
    UNDOSCAN s = {*cursor, piecesEnd, 1};
    out->cacheOffset = ScanDword(&s);
    out->length = ScanWord(&s);
    out->bytes = ScanTake(&s, out->length);
    // The repeated length is just skipped; ParseBlockDelete has already compared it.
    ScanWord(&s);
    if (!s.ok)
        return 0;
    *cursor = s.p;
    return 1;
}

// Walks the same pieces from the last to the first, using the length repeated at each piece's end.
// The cursor stands at the start of the piece just returned, which is the end of the one before
// it.
int ReadUndoPieceBack(const UNDO_RECORD *rec, const BYTE **cursor, UNDO_PIECE *out)
{
    if (rec->kind != UNDO_BLOCKDELETE)
        return 0;
    const BYTE *piecesEnd = rec->end - QN_BLOCK_TAIL;
    if (*cursor == NULL)
        *cursor = piecesEnd;
    if (*cursor > piecesEnd || *cursor < rec->first + 8)
        return 0;
    WORD length = GetUndoWord(*cursor - 2);
    if ((DWORD)(*cursor - rec->first) < 8u + length)
        return 0;
    const BYTE *piece = *cursor - 8 - length;
    out->cacheOffset = GetUndoDword(piece);
    out->length = length;
    out->bytes = piece + 6;
    *cursor = piece;
    return 1;
}

int ReadUndoInsertFilePiece(const UNDO_RECORD *rec, const BYTE **cursor, UNDO_PIECE *out)
{
    if (rec->kind != UNDO_INSERTFILE)
        return 0;
    if (*cursor == NULL)
        *cursor = rec->first;
    // A cursor outside the record starts the scan with ok at 0, so the first take refuses it
    // without reading.
    UNDOSCAN s = {*cursor, rec->end, *cursor >= rec->first && *cursor < rec->end};
    if (ScanInsertPiece(&s, out) != 1)
        return 0;
    *cursor = s.p;
    return 1;
}

int ReadUndoReplaceLine(const UNDO_RECORD *rec, const BYTE **cursor, UNDO_REPLINE *out)
{
    if (rec->kind != UNDO_REPLACEALL)
        return 0;
    if (*cursor == NULL)
        *cursor = rec->first;
    UNDOSCAN s = {*cursor, rec->end, *cursor >= rec->first && *cursor < rec->end};
    // The end mark and a malformed entry both return 0 here, with the cursor left in place.
    if (ScanReplaceLine(&s, rec->mode, rec->table, out) != 1)
        return 0;
    *cursor = s.p;
    return 1;
}

int GetUndoTableText(const BYTE *table, int index, const BYTE **text, WORD *length)
{
    // Entries count from 1; storage values 0 (the search text) and 4 (verbatim) are refused, as
    // their texts are not in the table.
    if (table == NULL || index < 1 || index > table[0] || index > QN_UNDO_TABLE_TEXTS)
        return 0;
    const BYTE *t = table + 1 + (index - 1) * QN_UNDO_TABLE_TEXT_SIZE;
    const BYTE *nul = (const BYTE *)memchr(t, 0, QN_UNDO_TABLE_TEXT_SIZE);
    if (nul == NULL)
        return 0;
    *text = t;
    *length = (WORD)(nul - t);
    return 1;
}

/* ---- Moving the position ---- */

static int CheckAtRecordBoundary(void)
{
    // The two positions differ while a growing record is open, and the position must not move
    // then.
    return MemData.undoBase != NULL && MemData.undoWritePos == MemData.undoPos;
}

int StepUndoPosBack(const UNDO_RECORD *rec)
{
    int counted = CountsAsStep(rec->kind);
    // All tests come before the first write, so a refused step leaves the position and counters as
    // they were.
    if (!CheckAtRecordBoundary() || rec->end != MemData.undoPos || (counted && MemData.undoCount == 0))
        return 0;
    MemData.undoPos = MemData.undoWritePos = rec->start;
    // The committed size drops with the position, but undoHighWater stays, which keeps the undone
    // record readable for redo.
    MemData.undoCommitSize = LogRef(rec->start);
    if (counted) {
        MemData.undoCount--;
        MemData.redoCount++;
    }
    if (rec->kind == UNDO_DELETELINE)
        RetreatDelLineRing(rec->reference);
    SetStatusUndoRest(0);
    return 1;
}

int StepUndoPosForward(const UNDO_RECORD *rec)
{
    int counted = CountsAsStep(rec->kind);
    if (!CheckAtRecordBoundary() || rec->start != MemData.undoPos || (counted && MemData.redoCount == 0))
        return 0;
    MemData.undoPos = MemData.undoWritePos = rec->end;
    MemData.undoCommitSize = LogRef(rec->end);
    if (counted) {
        MemData.undoCount++;
        MemData.redoCount--;
    }
    if (rec->kind == UNDO_DELETELINE)
        AdvanceDelLineRing(rec->reference);
    SetStatusUndoRest(0);
    return 1;
}

#if defined(QN_TEST_BUILD) || !defined(NDEBUG)
// The order kept is base, undoPos, undoWritePos, committed size, high-water mark, each no higher
// than the next; with no record open the middle three coincide.
static int CheckUndoPositions(void)
{
    const BYTE *base = MemData.undoBase;
    if (MemData.undoPos < base || MemData.undoPos > LogLimit() || MemData.undoWritePos < MemData.undoPos)
        return 0;
    if (MemData.undoCommitSize > MemData.undoHighWater ||
        MemData.undoWritePos > base + MemData.undoCommitSize)
        return 0;
    if (MemData.undoWritePos == MemData.undoPos && MemData.undoCommitSize != LogRef(MemData.undoPos))
        return 0;
    return MemData.undoSavePos == NULL || (MemData.undoSavePos >= base && MemData.undoSavePos <= LogLimit());
}

/* Every record before the position reads back and the counted ones number
   undoCount; redoCount counted records follow it. */
static int CheckUndoCounters(void)
{
    UNDO_RECORD rec;
    DWORD counted = 0;
    for (const BYTE *p = MemData.undoPos; p > MemData.undoBase; p = rec.start) {
        if (!ReadUndoRecordBefore(p, &rec))
            return 0;
        counted += CountsAsStep(rec.kind);
    }
    if (counted != MemData.undoCount)
        return 0;
    counted = 0;
    // Stops as soon as redoCount is reached, so uncounted group bounds after the last counted
    // record are not visited.
    for (const BYTE *p = MemData.undoPos; counted < MemData.redoCount; p = rec.end) {
        if (!ReadUndoRecordAt(p, &rec))
            return 0;
        counted += CountsAsStep(rec.kind);
    }
    return 1;
}

int CheckUndoInvariants(void)
{
    if (MemData.undoBase == NULL)
        return MemData.undoCount == 0 && MemData.redoCount == 0 && CheckDelLineRingInvariants();
    // The positions are checked first because the counter walks start from undoPos.
    return CheckUndoPositions() && CheckUndoCounters() && CheckDelLineRingInvariants();
}
#endif
