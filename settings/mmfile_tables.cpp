/* Page 0 of the main mapping, the file-name table and the project table:
   their first filling by the first instance and every operation that reads
   or writes them. All of it runs under the main mutex; a helper that takes
   the mutex releases it again, and one that finds it held leaves it held.
   Counts, lengths and indexes read from the tables are checked against
   their bounds before use, since another program may have written them.
   Nothing here creates or opens a mapping. */
#include <stdio.h>
#include <string.h>
#include "settings_local.h"
#include "shell.h"
#include "qlntetc.h"

// Keeps one numbered record per running editor in the file-name table and one entry per open
// project in the project table, so that editors can find each other by path. The first instance
// writes everything through InitMMFileHeader, later ones join through EntryFileNameMMFile, and
// after that a process reaches its own data by AppData.editorNo and AppData.projectNo. A path
// length of 0 marks a record or entry as free. The header and the project table share the view
// pointer g_pMainView, so header fields must be finished with before the project table is mapped;
// the file-name table has a view of its own and can stay mapped beside either.
WORD  g_mmPageCount;
DWORD g_mmNextFreePage;
int   g_mmFreeKeywordPages;

const char kTableFullMessage[] = "オープンできる最大数を超えてしまいました。エディタを強制終了します。";

// Needs g_mmPageSize to be set already. With a page size of 65536, page 2 starts at 131072.
static DWORD PageOffset(int page)
{
    return (DWORD)page * g_mmPageSize;
}

// Makes the page at offset the current main view and returns 1, or 0 on failure. With load set,
// the page must also be a keyword page and its contents are taken over; with load 0 it is just
// mapped, as the table helpers below need. A page that is already current returns 1 at once,
// whatever load says.
int ChagenMMFileView(DWORD offset, int load)
{
    /* The colouring state is renewed here once colouring keeps one. */
    if (g_pMainView != NULL && (int)offset == g_mainViewPage)
        return 1;
    // Pages 1 and 3, file names and settings, are reached through views of their own, so a request
    // for them here is a mistake in the calling code and is reported instead of mapped.
    if (offset == PageOffset(1))
        return ShowFailure("ChagenMMFileView(offset)関数で「ファイル名ページ」が指定されました。\n"
                           "誤りがありますので確認してください", MB_TOPMOST | MB_ICONERROR);
    if (offset == PageOffset(3))
        return ShowFailure("ChagenMMFileView(offset)関数で「設定データページ」が指定されました。\n"
                           "誤りがありますので確認してください", MB_TOPMOST | MB_ICONERROR);
    // The offset must be a page start inside the mapping; the test short-circuits below, so a bad
    // offset never reaches CreateMMFileView.
    int valid = offset % g_mmPageSize == 0 && offset / g_mmPageSize < QN_MM_PAGE_TOTAL;
    const KEYWORDPAGE *page = valid && CreateMMFileView(offset) ? (const KEYWORDPAGE *)g_pMainView : NULL;
    if (page == NULL || (load && page->kind != QN_AREA_KEYWORD)) {
        // On failure the keyword state falls back to the defaults, so nothing of a previously
        // loaded page stays in force. This happens for a failed mapping with load 0 too.
        SetDefaultDelimiterCharClass();
        ClearKeywordPageState();
        return 0;
    }
    if (!load)
        return 1;
    TakeKeywordPage(page);
    SetExtDelimiterCharClass();
    return 1;
}

// The slot count is the number of records in use and the high-water mark the highest number handed
// out, so the first can't pass the second. The page size must equal this process's own, because
// PageOffset computes positions from it.
int CheckMMFileHeader(const MMFILEHEADER *head)
{
    return head->kind == QN_AREA_HEADER && strncmp(head->identStr, QN_MM_IDENT, QN_IDENT_SIZE) == 0 &&
           head->pageCount >= QN_MM_FIRST_KEYWORD_PAGE && head->pageCount <= QN_MM_PAGE_TOTAL &&
           head->slotCount <= head->slotHighWater && head->slotHighWater <= QN_FILENAME_SLOT_MAX &&
           head->pageSize == g_mmPageSize;
}

/* Page 0 as the current view, for reading its header. */
static MMFILEHEADER *MapHeader(void)
{
    // The pointer is good until the main view moves to another page, for instance through
    // MapProjectTable.
    return ChagenMMFileView(0, 0) ? (MMFILEHEADER *)g_pMainView : NULL;
}

static PROJECTTABLE *MapProjectTable(void)
{
    return ChagenMMFileView(PageOffset(2), 0) ? (PROJECTTABLE *)g_pMainView : NULL;
}

static FILENAMETABLE *MapFileNameTable(void)
{
    // A view that is already open is reused, so nested helpers share one table pointer and whoever
    // unmaps it ends it for all of them.
    return g_pFileNameView != NULL || CreateFileNameMMFileView(0) ? g_pFileNameView : NULL;
}

static void UnmapTables(void)
{
    DestroyMMFileView();
    DestroyFileNameMMFileView();
}

/* Entries that a project table may hold within its page. */
static int ProjectCapacity(void)
{
    return (int)QN_PROJECT_ENTRY_MAX(g_mmPageSize);
}

/* The entry count, bounded by the page. */
static int ProjectCount(const PROJECTTABLE *table)
{
    // Loops and index checks use this value instead of the raw count, so a count larger than the
    // page can hold never leads past its end.
    return table->count < ProjectCapacity() ? table->count : ProjectCapacity();
}

/* The length of a record's path when it holds a NUL-terminated path of
   pathLength bytes; 0 for a free record or a length that passes its field. */
static int RecordPathLength(const FILENAMEDATA *record)
{
    // The range test comes first, so an oversized length is never used as an index into path.
    return record->pathLength < QN_PATH_SIZE && record->path[record->pathLength] == 0 ? record->pathLength : 0;
}

// Expects a path already lower-cased that fits the field, and AppData.projectNo already set, since
// the record takes its project from there.
static void FillRecord(FILENAMEDATA *record, int number, const char *lowerPath)
{
    memset(record, 0, sizeof(*record));
    record->pathLength = (WORD)lstrlenA(lowerPath);
    record->instanceNo = (WORD)number;
    record->projectIndex = AppData.projectNo;
    record->modified = 0;
    lstrcpynA(record->path, lowerPath, sizeof(record->path));
}

/* The built-in common settings and the default per-extension record. */
static void WriteDefaultSettingData(void)
{
    // The settings view must be mapped. The common block lies at its start and the default
    // extension record directly behind it.
    COMMONSETTINGDATA *block = (COMMONSETTINGDATA *)g_pSettingView;
    SetDefaultCommonSettingData(block);
    EXTSETTINGDATA *record = (EXTSETTINGDATA *)(g_pSettingView + sizeof(COMMONSETTINGDATA));
    FillNewExtSettingData(record, ".???");
    record->reserved371 = record->printApplyExtList;
}

// Runs in the first instance, with AppData.projectNo set beforehand. On 0 the store may be partly
// written and views may still be open; CreateFirstMMFile then closes all mappings.
int InitMMFileHeader(const char *path)
{
    char lower[QN_PATH_SIZE];
    if (!CopyLower(lower, sizeof(lower), path) || !ChagenMMFileView(0, 0))
        return 0;
    MMFILEHEADER *head = (MMFILEHEADER *)g_pMainView;
    memset(head, 0, sizeof(*head));
    head->kind = QN_AREA_HEADER;
    lstrcpynA(head->identStr, QN_MM_IDENT, sizeof(head->identStr));
    // No keyword page is in use yet, so the page count equals the index of the first one.
    head->pageCount = QN_MM_FIRST_KEYWORD_PAGE;
    SetBuiltInSymbolKeyVk(head->symbolKeyVk);
    // Both counters start at 1 because the first instance takes record 1 further down.
    head->slotCount = 1;
    head->slotHighWater = 1;
    head->pageSize = g_mmPageSize;

    FILENAMETABLE *table = MapFileNameTable();
    if (table == NULL || !CreateSettingDataMMFileView(0))
        return 0;
    memset(table, 0, sizeof(*table));
    table->kind = QN_AREA_FILENAME;
    lstrcpynA(table->identStr, QN_FILENAME_IDENT, sizeof(table->identStr));
    FillRecord(&table->record[0], 1, lower);
    AppData.editorNo = 1;
    DestroyFileNameMMFileView();

    // This moves the main view from page 0 to page 2, so head must not be used from here on.
    PROJECTTABLE *projects = MapProjectTable();
    if (projects == NULL)
        return 0;
    // Clearing the whole page sets the count to 0 and marks each entry free, so
    // GetFreeProjectIndex then returns 0.
    memset(projects, 0, g_mmPageSize);
    projects->kind = QN_AREA_PROJECT;

    WriteDefaultSettingData();
    DestroySettingDataMMFileView();
    g_mmNextFreePage = PageOffset(QN_MM_FIRST_KEYWORD_PAGE);
    g_mmFreeKeywordPages = QN_MM_KEYWORD_PAGE_MAX;
    g_mmPageCount = QN_MM_FIRST_KEYWORD_PAGE;
    return 1;
}

/* The record a new instance takes: the first free one up to the high-water
   mark, else the one behind it; 0 when none is left. */
static int ChooseFreeRecord(const FILENAMETABLE *table, int count, int highWater)
{
    // Fewer records in use than the mark means there is a gap below it. With count 3 and mark 5,
    // numbers 1 to 5 are searched and the first free one is reused; with count 5 and mark 5, the
    // result is 6.
    if (count < highWater) {
        for (int n = 1; n <= highWater; n++) {
            if (table->record[n - 1].pathLength == 0)
                return n;
        }
    }
    return highWater < QN_FILENAME_SLOT_MAX ? highWater + 1 : 0;
}

// Registers a later instance and sets AppData.editorNo. Expects the main mutex to be held, since
// choosing a record and filling it must not be interleaved with another start. Both views are
// closed on each path once the header has been mapped.
int EntryFileNameMMFile(const char *path)
{
    char lower[QN_PATH_SIZE];
    if (!CopyLower(lower, sizeof(lower), path))
        return 0;
    MMFILEHEADER *head = MapHeader();
    if (head == NULL)
        return 0;
    if (!CheckMMFileHeader(head)) {
        UnmapTables();
        return ShowFailure(kForeignMappingMessage, MB_TOPMOST | MB_ICONERROR);
    }
    int count = head->slotCount;
    int highWater = head->slotHighWater;
    // Full means that both the count and the mark have reached the limit. With 7,699 in use and
    // the mark at 7,700 there is still a gap for ChooseFreeRecord to find.
    int full = count >= QN_FILENAME_SLOT_MAX && highWater >= QN_FILENAME_SLOT_MAX;
    FILENAMETABLE *table = full ? NULL : MapFileNameTable();
    if (!full && table == NULL) {
        UnmapTables();
        return 0;
    }
    int number = full ? 0 : ChooseFreeRecord(table, count, highWater);
    if (number == 0) {
        UnmapTables();
        return ShowFailure(kTableFullMessage, MB_TOPMOST | MB_ICONERROR);
    }
    g_mmPageCount = head->pageCount;
    head->slotCount = (WORD)(count + 1);
    // The mark rises only when the new number lies beyond it: taking number 2 under mark 5 leaves
    // 5, taking number 6 makes it 6.
    head->slotHighWater = (WORD)(number > highWater ? number : highWater);
    FillRecord(&table->record[number - 1], number, lower);
    AppData.editorNo = number;
    UnmapTables();
    return 1;
}

/* Records in use among all 7,700. */
static int CountUsedRecords(const FILENAMETABLE *table)
{
    int used = 0;
    for (int i = 0; i < QN_FILENAME_SLOT_MAX; i++)
        used += table->record[i].pathLength != 0;
    return used;
}

/* 1 when another record in use than number belongs to project. */
static int IsProjectInUse(const FILENAMETABLE *table, int project, int number)
{
    // Record number is left out, so the caller can ask whether anyone besides that editor still
    // uses the project.
    for (int i = 0; i < QN_FILENAME_SLOT_MAX; i++) {
        const FILENAMEDATA *r = &table->record[i];
        if (i + 1 != number && r->pathLength != 0 && r->projectIndex == project)
            return 1;
    }
    return 0;
}

/* The project's entry becomes free when no instance uses it any more, so a
   project or file opened again later is not taken for one still open and
   the table does not grow with every start. */
static void FreeUnusedProject(const FILENAMETABLE *table, int project, int number)
{
    if (IsProjectInUse(table, project, number))
        return;
    // Mapping the project table replaces page 0 as the main view, so callers must have finished
    // with the header.
    PROJECTTABLE *projects = MapProjectTable();
    if (projects == NULL || project >= ProjectCount(projects))
        return;
    // The table's count stays as it is, so other editors' project indexes remain valid and the gap
    // is found again by GetFreeProjectIndex.
    memset(&projects->entry[project], 0, sizeof(projects->entry[project]));
}

/* Frees record number and recounts the records in use; the high-water mark
   stays. Caller holds the main mutex. */
static int FreeFileNameRecord(int number)
{
    if (number < 1 || number > QN_FILENAME_SLOT_MAX)
        return 0;
    MMFILEHEADER *head = MapHeader();
    FILENAMETABLE *table = head ? MapFileNameTable() : NULL;
    if (table == NULL) {
        UnmapTables();
        return 0;
    }
    FILENAMEDATA *record = &table->record[number - 1];
    // Read before the memset, which wipes the front of the record.
    int project = record->projectIndex;
    memset(record, 0, 8);
    // Counting afresh instead of subtracting one keeps the count right even if the record was
    // already free. It must come before FreeUnusedProject, which takes the main view away from
    // head.
    head->slotCount = (WORD)CountUsedRecords(table);
    FreeUnusedProject(table, project, number);
    UnmapTables();
    return 1;
}

// With clear 0 the record stays in the table; the ready flag is dropped in both cases.
void DeleteFileNameMMFile(int clear)
{
    if (clear && AppData.editorNo >= 1 && AppData.editorNo <= QN_FILENAME_SLOT_MAX) {
        int took = WaitMMFileMutex();
        FreeFileNameRecord(AppData.editorNo);
        ReleaseMMFileMutexTaken(took);
    }
    AppData.ready = 0;
}

int FreeStaleFileNameMMFile(int instanceNo)
{
    int took = WaitMMFileMutex();
    int done = FreeFileNameRecord(instanceNo);
    ReleaseMMFileMutexTaken(took);
    return done;
}

/* The number of the first record in use holding lowerPath, 0 when none;
   at most count records in use are visited. */
static int FindRecord(const FILENAMETABLE *table, int count, const char *lowerPath)
{
    // Counting the used records seen ends the search early: with two in use, at numbers 1 and 4,
    // it stops after number 4 instead of walking the whole table.
    int length = lstrlenA(lowerPath);
    int seen = 0;
    for (int i = 0; i < QN_FILENAME_SLOT_MAX && seen < count; i++) {
        const FILENAMEDATA *r = &table->record[i];
        if (r->pathLength == 0)
            continue;
        seen++;
        if (RecordPathLength(r) == length && OrgStrCmp(r->path, lowerPath) == 0)
            return i + 1;
    }
    return 0;
}

// Returns 0 when the path is found and 1 when it is not, the reverse of most functions here. A
// path that CopyLower refuses or a table that cannot be mapped also counts as not found, and
// *instanceNo is then left unchanged.
int SearchFileNameMMFile(const char *path, int *instanceNo)
{
    char lower[QN_PATH_SIZE];
    if (!CopyLower(lower, sizeof(lower), path))
        return 1;
    int took = WaitMMFileMutex();
    MMFILEHEADER *head = MapHeader();
    FILENAMETABLE *table = head ? MapFileNameTable() : NULL;
    int number = table ? FindRecord(table, head->slotCount, lower) : 0;
    UnmapTables();
    ReleaseMMFileMutexTaken(took);
    if (number == 0)
        return 1;
    *instanceNo = number;
    return 0;
}

// Returns the sum of what visit returns. The record passed points into the shared view while the
// main mutex is held, so visit must not keep the pointer, nor call functions here that unmap the
// tables, such as SearchFileNameMMFile.
int ForEachEditorMMFile(int (*visit)(const FILENAMEDATA *record, void *context), void *context)
{
    int took = WaitMMFileMutex();
    MMFILEHEADER *head = MapHeader();
    FILENAMETABLE *table = head != NULL && CheckMMFileHeader(head) ? MapFileNameTable() : NULL;
    int count = table != NULL ? head->slotCount : 0;
    int visited = 0;
    for (int i = 0, seen = 0; i < QN_FILENAME_SLOT_MAX && seen < count; i++) {
        const FILENAMEDATA *r = &table->record[i];
        if (r->pathLength == 0)
            continue;
        // Counted before the soundness test, so a damaged record is skipped but still uses up its
        // share of the count.
        seen++;
        if (RecordPathLength(r) != 0 && r->instanceNo == i + 1)
            visited += visit(r, context);
    }
    UnmapTables();
    ReleaseMMFileMutexTaken(took);
    return visited;
}

/* This instance's record, the file-name table mapped; NULL when it has none. */
static FILENAMEDATA *MapOwnRecord(void)
{
    if (AppData.editorNo < 1 || AppData.editorNo > QN_FILENAME_SLOT_MAX)
        return NULL;
    FILENAMETABLE *table = MapFileNameTable();
    return table ? &table->record[AppData.editorNo - 1] : NULL;
}

int SetModifyFlagMMFile(void)
{
    int took = WaitMMFileMutex();
    FILENAMEDATA *record = MapOwnRecord();
    // The slot count does not change here, so page 0 is not mapped and only the file-name view is
    // closed afterwards.
    if (record != NULL)
        record->modified = AppData.modified ? 1 : 0;
    DestroyFileNameMMFileView();
    ReleaseMMFileMutexTaken(took);
    return record != NULL;
}

// TmpFile.fullPath must already hold the new name. If it cannot be lower-cased into the buffer,
// the per-file mutex and the record both stay as they were.
int ChangeFileNameMMFile(void)
{
    char lower[QN_PATH_SIZE];
    if (!CopyLower(lower, sizeof(lower), TmpFile.fullPath))
        return 0;
    DestroyEditFileMutex();
    CreateEditFileMutex(TmpFile.fullPath);
    int took = WaitMMFileMutex();
    FILENAMEDATA *record = MapOwnRecord();
    if (record != NULL) {
        record->pathLength = (WORD)lstrlenA(lower);
        record->projectIndex = AppData.projectNo;
        lstrcpynA(record->path, lower, sizeof(record->path));
    }
    DestroyFileNameMMFileView();
    ReleaseMMFileMutexTaken(took);
    return record != NULL;
}

int SetOwnProjectMMFile(int project)
{
    // The bound is checked before anything changes, which also keeps the index within the project
    // table for the later calls.
    if (project < 0 || project >= ProjectCapacity())
        return 0;
    int took = WaitMMFileMutex();
    FILENAMEDATA *record = MapOwnRecord();
    if (record != NULL) {
        int old = record->projectIndex;
        record->projectIndex = (WORD)project;
        // The record already points to the new project, so the old entry is freed unless another
        // editor still uses it. The file-name view that MapOwnRecord opened is still mapped here.
        if (old != project)
            FreeUnusedProject(g_pFileNameView, old, AppData.editorNo);
    }
    AppData.projectNo = (WORD)project;
    UnmapTables();
    ReleaseMMFileMutexTaken(took);
    return record != NULL;
}

// Returns the first free entry, or the count when there is no gap, or -1 when the table cannot be
// mapped. With four entries and number 2 free it gives 2; with all four in use it gives 4. Nothing
// is reserved: the entry stays free until SetProjectEntryMMFile writes a path.
int GetFreeProjectIndex(void)
{
    int took = WaitMMFileMutex();
    PROJECTTABLE *table = MapProjectTable();
    int index = -1;
    if (table != NULL) {
        int count = ProjectCount(table);
        for (index = 0; index < count && table->entry[index].pathLength != 0; index++) {
        }
    }
    ReleaseMMFileMutexTaken(took);
    return index;
}

// Stores path in entry AppData.projectNo. A negative flag leaves the stored project flag alone.
int SetProjectEntryMMFile(const char *path, int flag)
{
    int length = lstrlenA(path);
    int index = AppData.projectNo;
    if (length >= QN_PATH_SIZE || index >= ProjectCapacity())
        return 0;
    int took = WaitMMFileMutex();
    PROJECTTABLE *table = MapProjectTable();
    if (table != NULL) {
        PROJECTDATA *entry = &table->entry[index];
        entry->pathLength = (WORD)length;
        lstrcpynA(entry->path, path, sizeof(entry->path));
        if (flag >= 0)
            entry->projectFlag = (BYTE)flag;
        // An index handed out just behind the last entry extends the table: index 3 with count 3
        // makes the count 4.
        if (index >= ProjectCount(table))
            table->count = (WORD)(index + 1);
    }
    ReleaseMMFileMutexTaken(took);
    return table != NULL;
}

/* Entry AppData.projectNo of the mapped table, NULL when it lies beyond it. */
static const PROJECTDATA *OwnProjectEntry(const PROJECTTABLE *table)
{
    // An index equal to the count is normal for an editor whose project has not been written yet,
    // so it gives NULL here.
    return table != NULL && AppData.projectNo < ProjectCount(table) ? &table->entry[AppData.projectNo] : NULL;
}

int GetProjectPathMMFile(char *out, int size, int *flag)
{
    int took = WaitMMFileMutex();
    const PROJECTDATA *entry = OwnProjectEntry(MapProjectTable());
    // The length must leave room for the terminator in out and lie inside the path field before
    // the byte behind it is read.
    int fits = entry != NULL && entry->pathLength < size && entry->pathLength < QN_PATH_SIZE &&
               entry->path[entry->pathLength] == 0;
    if (fits)
        lstrcpynA(out, entry->path, size);
    else if (size > 0)
        out[0] = 0;
    // The flag is reported even when the path does not fit, and is 0 when there is no entry.
    if (flag != NULL)
        *flag = entry ? entry->projectFlag : 0;
    ReleaseMMFileMutexTaken(took);
    return fits;
}

int CheckProjectMode(void)
{
    int took = WaitMMFileMutex();
    const PROJECTDATA *entry = OwnProjectEntry(MapProjectTable());
    int flag = entry ? entry->projectFlag : 0;
    ReleaseMMFileMutexTaken(took);
    return flag;
}

// Returns the entry's index, or -1 when none matches, the path is refused or the table cannot be
// mapped.
int SearchProjectMMFile(const char *path)
{
    char lower[QN_PATH_SIZE];
    char entryLower[QN_PATH_SIZE];
    if (!CopyLower(lower, sizeof(lower), path))
        return -1;
    int length = lstrlenA(lower);
    int took = WaitMMFileMutex();
    PROJECTTABLE *table = MapProjectTable();
    int found = -1;
    int count = table ? ProjectCount(table) : 0;
    for (int i = 0; i < count && found < 0; i++) {
        const PROJECTDATA *e = &table->entry[i];
        if (e->pathLength != length || e->path[length] != 0)
            continue;
        // SetProjectEntryMMFile stores paths in their original case, so a local copy is
        // lower-cased for the comparison and the shared entry stays untouched.
        lstrcpynA(entryLower, e->path, sizeof(entryLower));
        StrCnvUpperToLower(entryLower);
        if (OrgStrCmp(entryLower, lower) == 0)
            found = i;
    }
    DestroyMMFileView();
    ReleaseMMFileMutexTaken(took);
    return found;
}

#ifdef QN_TEST_BUILD
static int Fault(char *why, int size, const char *text, int number)
{
    _snprintf(why, (size_t)size, "%s (%d)", text, number);
    // _snprintf leaves out the terminator when the text is cut, so it is set by hand.
    why[size - 1] = 0;
    return 0;
}

/* 1 when the record holds a NUL-terminated lower-case path of its length. */
static int IsSoundRecordPath(const FILENAMEDATA *r)
{
    char lower[QN_PATH_SIZE];
    // Lower-casing the stored path again must change nothing, since searches compare it with a
    // lower-cased path byte by byte.
    return RecordPathLength(r) == r->pathLength && CopyLower(lower, sizeof(lower), r->path) &&
           OrgStrCmp(lower, r->path) == 0;
}

// Needs all three areas readable at once, so the caller cannot take both head and projects from
// the one main view. It stops at the first fault, with the reason in why; on success why is not
// written.
int CheckSharedStoreInvariants(const MMFILEHEADER *head, const FILENAMETABLE *table,
                               const PROJECTTABLE *projects, char *why, int size)
{
    if (!CheckMMFileHeader(head))
        return Fault(why, size, "page 0 out of its bounds", 0);
    int used = 0;
    for (int n = 1; n <= QN_FILENAME_SLOT_MAX; n++) {
        const FILENAMEDATA *r = &table->record[n - 1];
        if (r->pathLength == 0)
            continue;
        used++;
        if (r->instanceNo != n)
            return Fault(why, size, "record numbered elsewhere", n);
        if (n > head->slotHighWater)
            return Fault(why, size, "record beyond the high-water mark", n);
        if (!IsSoundRecordPath(r))
            return Fault(why, size, "record path not its length in lower case", n);
    }
    if (used != head->slotCount)
        return Fault(why, size, "slot count is not the records in use", used);
    if (projects->kind != QN_AREA_PROJECT || projects->count > ProjectCapacity())
        return Fault(why, size, "project table out of its page", projects->count);
    return 1;
}
#endif
