/* The undo record writers of the editing operations: characters, lines,
   block deletions and the records that embed one (typing, paste, put in
   place of a selection), moves, auto-indent, conversions, line ranges and
   the group bytes. Each writes its whole record at undoPos before the edit
   is made, or nothing; the layouts are those listed in undo.h. No window
   calls and no reading of the text store here: callers pass what to record. */
#include "undo_bytes.h"
#include "textstore.h"

#define QN_FIELDS_MAX 24  /* the largest fixed record's fields */

static int IsSjisLead(BYTE b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

static int IsSjisTrail(BYTE b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

int GetUndoCharAt(const BYTE *text, DWORD length, DWORD index, WORD *value)
{
    if (index >= length)
        return 0;
    BYTE b = text[index];
    int pair = index + 1 < length &&
               ((b == '\r' && text[index + 1] == '\n') || (IsSjisLead(b) && IsSjisTrail(text[index + 1])));
    *value = pair ? (WORD)(b | (text[index + 1] << 8)) : b;
    return pair ? 2 : 1;
}

/* A record whose fields (already encoded, n bytes) sit between its kind bytes. */
static int WriteUndoFields(BYTE kind, const BYTE *fields, DWORD n, int beep)
{
    BYTE *p = BeginUndoRecord(n + 2, beep);
    if (p == NULL)
        return 0;
    p = PutUndoByte(p, kind);
    p = PutUndoBytes(p, fields, n);
    p = PutUndoByte(p, kind);
    CompleteUndoRecord(p, 1);
    return 1;
}

/* ---- Block deletions ---- */

static ULONGLONG GetBlockSize(DWORD lines, DWORD bytes)
{
    return 26 + 8ull * lines + bytes;
}

/* The head of a block at p; the pieces follow from undoWritePos on. */
static void OpenBlockAt(BYTE *p, DWORD lines, DWORD bytes)
{
    p = PutUndoByte(p, UNDO_BLOCKDELETE);
    p = PutUndoDword(p, lines);
    p = PutUndoDword(p, bytes);
    MemData.undoWritePos = p;
}

/* Where the slot of a record that can embed a block lies. */
static DWORD GetBlockSlotOffset(BYTE kind)
{
    switch (kind) {
    case UNDO_CHARINPUT:     return 12;
    case UNDO_PASTE:         return 10;
    case UNDO_REPLACESELECT: return 9;
    default:                 return 0;
    }
}

/* The open block: a record of its own at undoPos, or the one in the slot of
   the open record there. NULL when none is open. */
static BYTE *FindOpenBlock(void)
{
    if (CheckOpenUndoRecord(UNDO_BLOCKDELETE))
        return MemData.undoPos;
    if (MemData.undoBase == NULL || MemData.undoWritePos == MemData.undoPos)
        return NULL;
    DWORD slot = GetBlockSlotOffset(MemData.undoPos[0]);
    if (slot == 0 || MemData.undoPos[slot] != UNDO_BLOCKDELETE)
        return NULL;
    return MemData.undoPos + slot;
}

/* The open block for a step of it; none open while recording is on is a
   step out of turn. */
static BYTE *FindOpenBlockFor(const char *function)
{
    BYTE *block = FindOpenBlock();
    if (block == NULL && !AppData.undoFull)
        StopUndoOnFault(function);
    return block;
}

static BYTE *GetPiecesEnd(const BYTE *block)
{
    return (BYTE *)block + 9 + 8 * GetUndoDword(block + 1) + GetUndoDword(block + 5);
}

/* With blockLines 0 the slot gets its 0 byte and the record is complete;
   otherwise the block is opened in it and the record waits for its pieces.
   The tail after the slot has been written already. */
static void FillBlockSlot(BYTE *slot, BYTE *end, DWORD blockLines, DWORD blockBytes)
{
    if (blockLines == 0) {
        PutUndoByte(slot, 0);
        CompleteUndoRecord(end, 1);
        return;
    }
    OpenBlockAt(slot, blockLines, blockBytes);
}

static DWORD GetSlotSize(DWORD blockLines, DWORD blockBytes)
{
    return blockLines == 0 ? 1 : ClampUndoSize(GetBlockSize(blockLines, blockBytes));
}

int EntryUndoBlockDelete(DWORD lines, DWORD bytes)
{
    int off = MemData.undoBase == NULL || AppData.undoFull;
    if (lines == 0) {
        StopUndoOnFault("EntryUndoBlockDelete");
        return 0;
    }
    BYTE *p = BeginUndoRecord(ClampUndoSize(GetBlockSize(lines, bytes)), 1);
    if (p == NULL)
        return off ? -1 : 0;
    OpenBlockAt(p, lines, bytes);
    return 1;
}

int EntryUndoSelectPiece(DWORD cacheOffset, WORD length, const BYTE *bytes)
{
    BYTE *block = FindOpenBlockFor("EntryUndoSelectPiece");
    if (block == NULL)
        return 0;
    BYTE *p = MemData.undoWritePos;
    if ((DWORD)(GetPiecesEnd(block) - p) < 8u + length) {
        StopUndoOnFault("EntryUndoSelectPiece");
        return 0;
    }
    p = PutUndoDword(p, cacheOffset);
    p = PutUndoWord(p, length);
    p = PutUndoBytes(p, bytes, length);
    MemData.undoWritePos = PutUndoWord(p, length);
    return 1;
}

/* The whole record, read back, must be what the block's head promised
   before it is counted. */
int EntryUndoBlockDeleteEnd(const SELECTDATA *ordered)
{
    UNDO_RECORD rec;
    BYTE *block = FindOpenBlockFor("EntryUndoBlockDeleteEnd");
    if (block == NULL)
        return 0;
    BYTE *p = MemData.undoWritePos;
    if (p != GetPiecesEnd(block)) {
        StopUndoOnFault("EntryUndoBlockDeleteEnd");
        return 0;
    }
    p = PutUndoDword(p, ordered->startLine);
    p = PutUndoWord(p, (WORD)ordered->startCol);
    p = PutUndoDword(p, ordered->endLine);
    p = PutUndoWord(p, (WORD)ordered->endCol);
    p = PutUndoDword(p, GetUndoDword(block + 1));
    PutUndoByte(p, UNDO_BLOCKDELETE);
    int whole = ReadUndoRecordAt(MemData.undoPos, &rec) &&
                ((rec.kind == UNDO_BLOCKDELETE && rec.start == block) || rec.block == block);
    if (!whole) {
        StopUndoOnFault("EntryUndoBlockDeleteEnd");
        return 0;
    }
    CompleteUndoRecord(rec.end, 1);
    return 1;
}

/* ---- Characters and lines ---- */

int EntryUndoCharInput(WORD typed, WORD overwritten, BYTE deleteMode, WORD column, DWORD line,
                       DWORD blockLines, DWORD blockBytes)
{
    DWORD slotSize = GetSlotSize(blockLines, blockBytes);
    BYTE *p = BeginUndoRecord(ClampUndoSize(13ull + slotSize), 1);
    if (p == NULL)
        return 0;
    p = PutUndoByte(p, UNDO_CHARINPUT);
    p = PutUndoByte(p, deleteMode);
    p = PutUndoWord(p, typed);
    p = PutUndoWord(p, overwritten);
    p = PutUndoWord(p, column);
    p = PutUndoDword(p, line);
    FillBlockSlot(p, PutUndoByte(p + slotSize, UNDO_CHARINPUT), blockLines, blockBytes);
    return 1;
}

int EntryUndoCharDelete(BYTE key, WORD column, const LINEDATA_STRC *caretNode)
{
    WORD deleted;
    if (column == 0 || GetUndoCharAt(caretNode->str, caretNode->length, column - 1u, &deleted) == 0)
        return -1;
    BYTE f[QN_FIELDS_MAX];
    BYTE *q = PutUndoByte(f, key);
    q = PutUndoWord(q, deleted);
    q = PutUndoWord(q, column);
    q = PutUndoDword(q, caretNode->lineNo);
    return WriteUndoFields(UNDO_CHARDELETE, f, (DWORD)(q - f), 1);
}

int EntryUndoInsertLine(WORD column, DWORD line)
{
    BYTE f[QN_FIELDS_MAX];
    BYTE *q = PutUndoDword(PutUndoWord(f, column), line);
    return WriteUndoFields(UNDO_INSERTLINE, f, (DWORD)(q - f), 1);
}

int EntryUndoCopyInsertLine(int noNewline, WORD column, DWORD line)
{
    BYTE f[QN_FIELDS_MAX];
    BYTE *q = PutUndoDword(PutUndoWord(PutUndoByte(f, noNewline ? 1 : 0), column), line);
    return WriteUndoFields(UNDO_COPYINSERTLINE, f, (DWORD)(q - f), 1);
}

int EntryUndoDeleteLine(WORD column, const LINEDATA_STRC *caretNode)
{
    WORD length = caretNode->length;
    BYTE *p = BeginUndoRecord(16u + length, 1);
    if (p == NULL) {
        EmptyDelLineRing();
        return 0;
    }
    p = PutUndoByte(p, UNDO_DELETELINE);
    p = PutUndoWord(p, column);
    p = PutUndoDword(p, caretNode->lineNo);
    p = PutUndoDword(p, caretNode->cacheOffset);
    DWORD ref = UndoLogRef(p);
    p = PutUndoWord(p, length);
    p = PutUndoBytes(p, caretNode->str, length);
    p = PutUndoWord(p, length);
    p = PutUndoByte(p, UNDO_DELETELINE);
    CompleteUndoRecord(p, 1);
    PushDeletedLine(ref);
    return 1;
}

int EntryUndoInsDelLine(DWORD line)
{
    DWORD ref;
    if (!PeekDeletedLine(&ref))
        return 0;
    BYTE f[QN_FIELDS_MAX];
    BYTE *q = PutUndoDword(PutUndoDword(f, line), ref);
    return WriteUndoFields(UNDO_INSDELLINE, f, (DWORD)(q - f), 1);
}

/* ---- Texts put in ---- */

/* Kinds 6 and 23; only the paste carries its variant, at both ends. */
static int WriteTextRecord(BYTE kind, BYTE variant, const char *text, DWORD startLine, WORD startCol,
                           DWORD blockLines, DWORD blockBytes)
{
    PASTEMEASURE m;
    DWORD endLine;
    int endCol;
    MeasureTextLines(text, &m);
    if (m.length == 0)
        return 0;
    GetTextEndPos(&m, startLine, startCol, &endLine, &endCol);
    int hasVariant = kind == UNDO_PASTE;
    DWORD slotSize = GetSlotSize(blockLines, blockBytes);
    ULONGLONG size = (hasVariant ? 29ull : 27ull) + m.length + slotSize;
    BYTE *p = BeginUndoRecord(ClampUndoSize(size), 1);
    if (p == NULL)
        return 0;
    p = PutUndoByte(p, kind);
    if (hasVariant)
        p = PutUndoByte(p, variant);
    p = PutUndoDword(p, m.length);
    p = PutUndoDword(p, m.byteSum);
    BYTE *slot = p;
    p = PutUndoText(slot + slotSize, text, m.length);
    p = PutUndoDword(p, startLine);
    p = PutUndoWord(p, startCol);
    p = PutUndoDword(p, endLine);
    p = PutUndoWord(p, (WORD)endCol);
    p = PutUndoDword(p, m.length);
    if (hasVariant)
        p = PutUndoByte(p, variant);
    FillBlockSlot(slot, PutUndoByte(p, kind), blockLines, blockBytes);
    return 1;
}

int EntryUndoPaste(const char *text, BYTE variant, DWORD startLine, WORD startCol,
                   DWORD blockLines, DWORD blockBytes)
{
    return WriteTextRecord(UNDO_PASTE, variant, text, startLine, startCol, blockLines, blockBytes);
}

int EntryUndoReplaceSelect(const char *text, DWORD startLine, WORD startCol,
                           DWORD blockLines, DWORD blockBytes)
{
    return WriteTextRecord(UNDO_REPLACESELECT, 0, text, startLine, startCol, blockLines, blockBytes);
}

/* ---- Moves and auto-indent ---- */

int EntryUndoMoveStr(const SELECTDATA *ordered, WORD caretColumn, DWORD caretLine)
{
    BYTE f[QN_FIELDS_MAX];
    BYTE *q = PutUndoDword(f, ordered->startLine);
    q = PutUndoWord(q, (WORD)ordered->startCol);
    q = PutUndoDword(q, caretLine);
    q = PutUndoWord(q, (WORD)(caretColumn - 1));
    q = PutUndoWord(q, (WORD)(ordered->endCol - ordered->startCol + 1));
    return WriteUndoFields(UNDO_MOVESTR, f, (DWORD)(q - f), 1);
}

int EntryUndoMoveLines(const SELECTDATA *ordered, BYTE mode, WORD caretColumn, DWORD caretLine,
                       WORD caretLineLength)
{
    WORD targetCol = (WORD)(caretColumn - 1);
    WORD span = caretLine == ordered->startLine ? (WORD)(ordered->startCol - targetCol)
                                                 : (WORD)(caretLineLength - targetCol);
    BYTE f[QN_FIELDS_MAX];
    BYTE *q = PutUndoDword(f, ordered->startLine);
    q = PutUndoWord(q, (WORD)ordered->startCol);
    q = PutUndoDword(q, ordered->endLine);
    q = PutUndoWord(q, (WORD)ordered->endCol);
    q = PutUndoDword(q, caretLine);
    q = PutUndoWord(q, targetCol);
    q = PutUndoWord(q, span);
    q = PutUndoByte(q, mode);
    return WriteUndoFields(UNDO_MOVELINES, f, (DWORD)(q - f), 1);
}

/* Kinds 13 and 19 end with two runs of bytes and a reference to their own
   second byte, which lets undo find their start. */
static BYTE *PutTwoRuns(BYTE *p, const BYTE *start, const BYTE *first, WORD firstLength,
                        const BYTE *second, WORD secondLength)
{
    p = PutUndoWord(p, firstLength);
    p = PutUndoWord(p, secondLength);
    p = PutUndoBytes(p, first, firstLength);
    p = PutUndoBytes(p, second, secondLength);
    return PutUndoDword(p, UndoLogRef(start) + 1);
}

int EntryUndoAutoIndent(const BYTE *indent, WORD indentLength, WORD removedLength, int chained,
                        const LINEDATA_STRC *caretNode)
{
    if (removedLength > caretNode->length) {
        StopUndoOnFault("EntryUndoAutoIndent");
        return 0;
    }
    BYTE *start = BeginUndoRecord(15u + indentLength + removedLength, 1);
    if (start == NULL)
        return 0;
    BYTE *p = PutUndoByte(start, UNDO_AUTOINDENT);
    p = PutUndoByte(p, chained ? 1 : 0);
    p = PutUndoDword(p, caretNode->lineNo);
    p = PutTwoRuns(p, start, indent, indentLength, caretNode->str, removedLength);
    CompleteUndoRecord(PutUndoByte(p, UNDO_AUTOINDENT), 1);
    return 1;
}

/* ---- Groups ---- */

static int WriteGroupByte(BYTE kind)
{
    if (MemData.undoBase == NULL || AppData.undoFull) {
        RefreshToolBarButtons(4);
        return 0;
    }
    BYTE *p = BeginUndoRecord(1, 1);
    if (p == NULL)
        return 0;
    CompleteUndoRecord(PutUndoByte(p, kind), 0);
    return 1;
}

/* An end right after its start leaves no trace: the start is taken back. */
static int CloseGroup(BYTE endKind, BYTE startKind)
{
    if (MemData.undoBase != NULL && !AppData.undoFull && MemData.undoWritePos == MemData.undoPos &&
        MemData.undoPos > MemData.undoBase && MemData.undoPos[-1] == startKind) {
        MemData.undoPos--;
        MemData.undoWritePos = MemData.undoPos;
        MemData.undoCommitSize--;
        SetStatusUndoRest(0);
        return 1;
    }
    return WriteGroupByte(endKind);
}

int EntryUndoMacroStart(void)
{
    return WriteGroupByte(UNDO_MACROSTART);
}

int EntryUndoMacroEnd(void)
{
    return CloseGroup(UNDO_MACROEND, UNDO_MACROSTART);
}

int EntryUndoGroupStart(void)
{
    return WriteGroupByte(UNDO_GROUPSTART);
}

int EntryUndoGroupEnd(void)
{
    return CloseGroup(UNDO_GROUPEND, UNDO_GROUPSTART);
}

/* ---- Conversions and line ranges ---- */

int EntryUndoCaseCnv(WORD column, DWORD line, WORD length, BYTE direction)
{
    BYTE f[QN_FIELDS_MAX];
    BYTE *q = PutUndoByte(PutUndoWord(PutUndoDword(PutUndoWord(f, column), line), length), direction);
    return WriteUndoFields(UNDO_CASECNV, f, (DWORD)(q - f), 0);
}

int EntryUndoWidthCnv(WORD column, DWORD line, const BYTE *oldText, WORD oldLength,
                      const BYTE *newText, WORD newLength)
{
    BYTE *start = BeginUndoRecord(16u + oldLength + newLength, 0);
    if (start == NULL)
        return 0;
    BYTE *p = PutUndoByte(start, UNDO_WIDTHCNV);
    p = PutUndoWord(p, column);
    p = PutUndoDword(p, line);
    p = PutTwoRuns(p, start, oldText, oldLength, newText, newLength);
    CompleteUndoRecord(PutUndoByte(p, UNDO_WIDTHCNV), 1);
    return 1;
}

/* The selection as stored, not put in text order: undo restores it as it was. */
static int WriteStoredSelection(BYTE kind, const SELECTDATA *selection)
{
    BYTE f[QN_FIELDS_MAX];
    BYTE *q = PutUndoWord(f, (WORD)selection->startCol);
    q = PutUndoDword(q, selection->startLine);
    q = PutUndoWord(q, selection->startLineLen);
    q = PutUndoWord(q, (WORD)selection->endCol);
    q = PutUndoDword(q, selection->endLine);
    q = PutUndoWord(q, selection->endLineLen);
    return WriteUndoFields(kind, f, (DWORD)(q - f), 1);
}

int EntryUndoCnvStart(const SELECTDATA *selection)
{
    return WriteStoredSelection(UNDO_CNVSTART, selection);
}

int EntryUndoCnvEnd(const SELECTDATA *selection)
{
    return WriteStoredSelection(UNDO_CNVEND, selection);
}

static BYTE *PutLineRange(BYTE *q, const SELECTDATA *selection)
{
    q = PutUndoWord(q, (WORD)selection->startCol);
    q = PutUndoWord(q, (WORD)selection->endCol);
    q = PutUndoDword(q, selection->startLine);
    return PutUndoDword(q, selection->endLine);
}

int EntryUndoTabInsert(const SELECTDATA *selection)
{
    BYTE f[QN_FIELDS_MAX];
    BYTE *q = PutLineRange(f, selection);
    return WriteUndoFields(UNDO_TABINSERT, f, (DWORD)(q - f), 1);
}

int EntryUndoBlankDelete(const SELECTDATA *selection, BYTE removed)
{
    BYTE f[QN_FIELDS_MAX];
    BYTE *q = PutLineRange(PutUndoByte(f, removed), selection);
    return WriteUndoFields(UNDO_BLANKDELETE, f, (DWORD)(q - f), 1);
}
