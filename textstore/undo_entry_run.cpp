/* The undo records of the runs that change many places in steps: confirm-
   replace (a first record holding the texts, then one small record per
   replacement), replace-all (one record growing line by line) and insert
   file (one record growing piece by piece). The growing records stay open
   at undoPos and are counted only by their end step. The matched texts of
   a run whose matches may differ from the search text share a table of
   three texts in the run's first record. No window calls here. */
#include "undo_bytes.h"

/* The matchLength bytes from the 1-based column of the caret line, or NULL
   when they are not all in the line. */
static const BYTE *GetMatchBytes(WORD column, const LINEDATA_STRC *node, WORD matchLength)
{
    if (column == 0 || (DWORD)column - 1 + matchLength > node->length)
        return NULL;
    return node->str + column - 1;
}

static int IsVariableRun(const UNDO_REPRUN *run)
{
    return (run->flags & (UNDO_RUN_VARIABLE | UNDO_RUN_WILDCARD)) != 0;
}

/* ---- The table of matched texts ---- */

static BYTE *GetTableText(BYTE *table, int index)
{
    return table + 1 + (index - 1) * QN_UNDO_TABLE_TEXT_SIZE;
}

/* The entry (1-3) holding the text, after adding it when add is set and
   there is room; 4 when it must be kept verbatim. */
static BYTE FindTableEntry(BYTE *table, const BYTE *text, WORD length, int add)
{
    for (int i = 1; i <= table[0]; i++) {
        const BYTE *entry = GetTableText(table, i);
        if (memchr(entry, 0, QN_UNDO_TABLE_TEXT_SIZE) == entry + length && memcmp(entry, text, length) == 0)
            return (BYTE)i;
    }
    if (!add || table[0] >= QN_UNDO_TABLE_TEXTS || length >= QN_UNDO_TABLE_TEXT_SIZE)
        return 4;
    table[0]++;
    BYTE *entry = GetTableText(table, table[0]);
    memcpy(entry, text, length);
    entry[length] = 0;
    return table[0];
}

/* An empty table, or one whose first entry is the match. */
static BYTE *PutTable(BYTE *p, const BYTE *first, WORD length)
{
    memset(p, 0, QN_UNDO_TABLE_SIZE);
    if (first != NULL)
        FindTableEntry(p, first, length, 1);
    return p + QN_UNDO_TABLE_SIZE;
}

static BYTE *PutSearchAndReplace(BYTE *p, const UNDO_REPRUN *run)
{
    p = PutUndoWord(p, run->searchLength);
    p = PutUndoWord(p, run->replaceLength);
    p = PutUndoText(p, run->search, run->searchLength);
    return PutUndoText(p, run->replace, run->replaceLength);
}

static ULONGLONG GetSearchAndReplaceSize(const UNDO_REPRUN *run)
{
    return 4ull + run->searchLength + 1 + run->replaceLength + 1;
}

/* A growing record whose run went wrong: recording off, or a step called
   out of turn. */
static int RefuseRunStep(const char *function)
{
    if (CheckUndoRecording())
        StopUndoOnFault(function);
    return 0;
}

/* The end step has written the last byte at end; the record must read back
   whole before it counts. */
static int CompleteRunRecord(BYTE *end, const char *function)
{
    UNDO_RECORD rec;
    if (!ReadUndoRecordAt(MemData.undoPos, &rec) || rec.end != end) {
        StopUndoOnFault(function);
        return 0;
    }
    CompleteUndoRecord(end, 1);
    return 1;
}

/* ---- Confirm-replace ---- */

/* A wildcard match, or one too long for the table, is kept verbatim; a run
   that may match other texts starts its table with this match. */
int EntryUndoConfirmReplace(WORD column, const LINEDATA_STRC *caretNode, WORD matchLength,
                            UNDO_REPRUN *run)
{
    const BYTE *match = GetMatchBytes(column, caretNode, matchLength);
    if (match == NULL)
        return RefuseRunStep("EntryUndoConfirmReplace");
    BYTE storage = 0;
    if ((run->flags & UNDO_RUN_WILDCARD) || matchLength >= QN_UNDO_TABLE_TEXT_SIZE)
        storage = 4;
    else if (run->flags & UNDO_RUN_VARIABLE)
        storage = 1;
    ULONGLONG size = 2 + (storage ? QN_UNDO_TABLE_SIZE : 0) + (storage == 4 ? 3ull + matchLength : 0) +
                     GetSearchAndReplaceSize(run) + 13;
    BYTE *start = BeginUndoRecord(ClampUndoSize(size), 1);
    if (start == NULL)
        return 0;
    BYTE *p = PutUndoByte(start, UNDO_CONFIRMREP);
    p = PutUndoByte(p, storage);
    if (storage != 0)
        p = PutTable(p, storage == 1 ? match : NULL, matchLength);
    if (storage == 4)
        p = PutUndoText(PutUndoWord(p, matchLength), match, matchLength);
    p = PutSearchAndReplace(p, run);
    p = PutUndoWord(p, matchLength);
    p = PutUndoWord(p, column);
    p = PutUndoDword(p, caretNode->lineNo);
    run->storageRef = UndoLogRef(start) + 1;
    p = PutUndoDword(p, run->storageRef);
    CompleteUndoRecord(PutUndoByte(p, UNDO_CONFIRMREP), 1);
    return 1;
}

/* The run's first record, which must still be in the live log. */
static int ReadRunFirstRecord(DWORD storageRef, UNDO_RECORD *first)
{
    if (storageRef == 0 || storageRef - 1 >= (DWORD)(MemData.undoPos - MemData.undoBase))
        return 0;
    return ReadUndoRecordAt(MemData.undoBase + storageRef - 1, first) && first->kind == UNDO_CONFIRMREP &&
           first->end <= MemData.undoPos;
}

int EntryUndoConfirmReplaceNext(WORD column, const LINEDATA_STRC *caretNode, WORD matchLength,
                                const UNDO_REPRUN *run)
{
    UNDO_RECORD first;
    const BYTE *match = GetMatchBytes(column, caretNode, matchLength);
    if (!CheckUndoRecording())
        return 0;
    if (match == NULL || !ReadRunFirstRecord(run->storageRef, &first))
        return RefuseRunStep("EntryUndoConfirmReplaceNext");
    BYTE storage = 4;
    if (matchLength == first.searchLength && memcmp(match, first.search, matchLength) == 0)
        storage = 0;
    else if (first.table != NULL)
        storage = FindTableEntry((BYTE *)first.table, match, matchLength, 1);
    BYTE *p = BeginUndoRecord(storage == 4 ? 19u + matchLength : 15u, 1);
    if (p == NULL)
        return 0;
    p = PutUndoByte(p, UNDO_CONFIRMREPNEXT);
    p = PutUndoWord(p, column);
    p = PutUndoDword(p, caretNode->lineNo);
    p = PutUndoByte(p, storage);
    if (storage == 4)
        p = PutUndoByte(PutUndoText(PutUndoWord(p, matchLength), match, matchLength), 4);
    p = PutUndoWord(p, matchLength);
    p = PutUndoDword(p, run->storageRef);
    CompleteUndoRecord(PutUndoByte(p, UNDO_CONFIRMREPNEXT), 1);
    return 1;
}

/* ---- Replace-all ---- */

static int OpenReplaceAll(const UNDO_REPRUN *run)
{
    int variable = IsVariableRun(run);
    ULONGLONG size = 2 + (variable ? QN_UNDO_TABLE_SIZE : 0) + GetSearchAndReplaceSize(run);
    BYTE *p = BeginUndoRecord(ClampUndoSize(size), 1);
    if (p == NULL)
        return 0;
    p = PutUndoByte(p, UNDO_REPLACEALL);
    p = PutUndoByte(p, variable ? 1 : 0);
    if (variable)
        p = PutTable(p, NULL, 0);
    MemData.undoWritePos = PutSearchAndReplace(p, run);
    return 1;
}

static BYTE *GetReplaceAllTable(void)
{
    return MemData.undoPos[1] ? MemData.undoPos + 2 : NULL;
}

static BYTE *GetReplaceAllFirstLine(void)
{
    BYTE *q = MemData.undoPos + 2 + (MemData.undoPos[1] ? QN_UNDO_TABLE_SIZE : 0);
    return q + 4 + GetUndoWord(q) + 1 + GetUndoWord(q + 2) + 1;
}

static int CheckMatchesInLine(const UNDO_REPRUN *run, WORD lineLength, WORD matchCount,
                              const WORD *columns, const WORD *lengths)
{
    if (matchCount == 0 || (IsVariableRun(run) && lengths == NULL))
        return 0;
    for (WORD i = 0; i < matchCount; i++) {
        WORD length = lengths ? lengths[i] : run->searchLength;
        if ((DWORD)columns[i] + length > lineLength)
            return 0;
    }
    return 1;
}

/* Matches enter the table as they come, so sizing the entry already files
   them; writing it then only looks them up. */
static ULONGLONG SizeReplaceLine(BYTE *table, const BYTE *lineText, WORD matchCount, const WORD *columns,
                                 const WORD *lengths)
{
    ULONGLONG size = 6 + 2ull * matchCount;
    if (table == NULL)
        return size;
    size += 3ull * matchCount;
    for (WORD i = 0; i < matchCount; i++) {
        if (FindTableEntry(table, lineText + columns[i], lengths[i], 1) == 4)
            size += lengths[i] + 1ull;
    }
    return size;
}

static BYTE *PutReplaceLine(BYTE *p, BYTE *table, DWORD line, const BYTE *lineText, WORD matchCount,
                            const WORD *columns, const WORD *lengths)
{
    p = PutUndoDword(p, line);
    p = PutUndoWord(p, matchCount);
    for (WORD i = 0; i < matchCount; i++)
        p = PutUndoWord(p, columns[i]);
    if (table == NULL)
        return p;
    for (WORD i = 0; i < matchCount; i++)
        p = PutUndoWord(p, lengths[i]);
    BYTE *entries = p;
    for (WORD i = 0; i < matchCount; i++)
        p = PutUndoByte(p, FindTableEntry(table, lineText + columns[i], lengths[i], 0));
    for (WORD i = 0; i < matchCount; i++) {
        if (entries[i] == 4)
            p = PutUndoText(p, lineText + columns[i], lengths[i]);
    }
    return p;
}

int EntryUndoReplaceAllLine(const UNDO_REPRUN *run, DWORD line, const BYTE *lineText, WORD lineLength,
                            WORD matchCount, const WORD *columns, const WORD *lengths)
{
    if (!CheckMatchesInLine(run, lineLength, matchCount, columns, lengths))
        return RefuseRunStep("EntryUndoReplaceAllLine");
    if (!CheckOpenUndoRecord(UNDO_REPLACEALL) && !OpenReplaceAll(run))
        return 0;
    BYTE *table = GetReplaceAllTable();
    if ((table != NULL) != IsVariableRun(run))
        return RefuseRunStep("EntryUndoReplaceAllLine");
    ULONGLONG size = SizeReplaceLine(table, lineText, matchCount, columns, lengths);
    BYTE *p = ContinueUndoRecord(ClampUndoSize(size));
    if (p == NULL)
        return 0;
    PutReplaceLine(p, table, line, lineText, matchCount, columns, lengths);
    return 1;
}

int EntryUndoReplaceAllEnd(void)
{
    if (!CheckOpenUndoRecord(UNDO_REPLACEALL))
        return MemData.undoBase != NULL && !AppData.undoFull ? -1 : 0;
    BYTE *firstLine = GetReplaceAllFirstLine();
    BYTE *p = ContinueUndoRecord(13);
    if (p == NULL)
        return 0;
    p = PutUndoDword(p, 0xFFFFFFFFu);
    p = PutUndoDword(p, UndoLogRef(firstLine));
    p = PutUndoDword(p, UndoLogRef(MemData.undoPos) + 1);
    return CompleteRunRecord(PutUndoByte(p, UNDO_REPLACEALL), "EntryUndoReplaceAllEnd");
}

/* ---- Insert file ---- */

int EntryUndoInsertFileStart(DWORD caretLine)
{
    BYTE *p = BeginUndoRecord(5, 1);
    if (p == NULL)
        return 0;
    MemData.undoWritePos = PutUndoDword(PutUndoByte(p, UNDO_INSERTFILE), caretLine);
    return 1;
}

/* A cache offset of 0 ends the pieces, so no piece may claim it. */
int EntryUndoInsertFileLine(const BYTE *text, DWORD cacheOffset, WORD length)
{
    if (!CheckOpenUndoRecord(UNDO_INSERTFILE) || cacheOffset == 0)
        return RefuseRunStep("EntryUndoInsertFileLine");
    BYTE *p = ContinueUndoRecord(6u + length);
    if (p == NULL)
        return 0;
    PutUndoBytes(PutUndoWord(PutUndoDword(p, cacheOffset), length), text, length);
    return 1;
}

int EntryUndoInsertFileEnd(DWORD lines, WORD endColumn, int joined, DWORD caretLineAfter)
{
    if (!CheckOpenUndoRecord(UNDO_INSERTFILE))
        return RefuseRunStep("EntryUndoInsertFileEnd");
    BYTE *p = ContinueUndoRecord(20);
    if (p == NULL)
        return 0;
    p = PutUndoDword(p, 0);
    p = PutUndoDword(p, lines);
    p = PutUndoByte(p, joined ? 0 : 1);
    p = PutUndoWord(p, endColumn);
    p = PutUndoDword(p, caretLineAfter);
    p = PutUndoDword(p, UndoLogRef(MemData.undoPos));
    return CompleteRunRecord(PutUndoByte(p, UNDO_INSERTFILE), "EntryUndoInsertFileEnd");
}
