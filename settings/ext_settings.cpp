/* The per-extension settings records (EXTSETTINGDATA behind the common
   block in the settings data): filling their four parts from the values in
   force, storing parts for a list of extensions, finding the record of a
   key, and making a record's values the process's. The records in the
   mapping are untrusted: the record count is bounded by the mapping and
   keys by their field before use. Everything here runs under the main
   mutex; a function that takes it releases only what it took. The ".kv1"
   file is written through the status-file writers, never here. */
#include <stdio.h>
#include <string.h>
#include "settings_local.h"
#include "shell.h"
#include "view.h"
#include "qlntetc.h"

EXTSETTINGDATA g_extSettingInForce;

/* The key remembered by SearchExtSettingData and its record number. */
static char s_lastKey[QN_EXT_KEY_SIZE];
static int  s_lastIndex = -1;

static const char kDefaultKey[] = ".???";
static const char kRecordsFullMessage[] =
    "拡張子名に対するデータ格納領域が不足しています。\n一部の拡張子に対して設定データを登録することができません。";

/* Byte spans [from, to) of a record, per part, taken whole from the record
   in force; the display part's flags come from SETTINGDATA besides. */
typedef struct PARTSPAN {
    int from, to;
} PARTSPAN;
#define SPAN(first, end) {(int)offsetof(EXTSETTINGDATA, first), (int)offsetof(EXTSETTINGDATA, end)}
static const PARTSPAN kDisplaySpan = SPAN(lineNumFont, printCharHeight);
static const PARTSPAN kPrintSpans[] = {SPAN(printCharHeight, colorScheme), SPAN(printFaceName, bgFlags)};
static const PARTSPAN kBackgroundSpan = SPAN(bgFlags, areaPatterns);
static const PARTSPAN kAreaSpan = {(int)offsetof(EXTSETTINGDATA, areaPatterns), (int)sizeof(EXTSETTINGDATA)};
#undef SPAN

static void CopySpan(EXTSETTINGDATA *to, const EXTSETTINGDATA *from, const PARTSPAN *span)
{
    memcpy((BYTE *)to + span->from, (const BYTE *)from + span->from, (size_t)(span->to - span->from));
}

/* The one-byte display flags of a record and the SETTINGDATA fields they
   hold, pair by pair. */
typedef struct DISPLAYFLAG {
    int recordOffset;
    int settingOffset;
} DISPLAYFLAG;
#define FLAG(name) {(int)offsetof(EXTSETTINGDATA, name), (int)offsetof(SETTINGDATA, name)}
static const DISPLAYFLAG kDisplayFlags[] = {
    FLAG(autoIndent),      FLAG(eofMarkOnSave),   FLAG(backupCopy),        FLAG(writeBom),
    FLAG(showEofMark),     FLAG(showTabMark),     FLAG(showNewlineMark),   FLAG(showWideSpaceMark),
    FLAG(showSpaceMark),   FLAG(showLineNumbers), FLAG(caretLineMark),     FLAG(markSameStr),
    FLAG(sameStrMatchCase), FLAG(sameStrWholeWord), FLAG(sameStrSkipBlank),
};
#undef FLAG

static int *SettingFlag(const DISPLAYFLAG *flag)
{
    return (int *)((BYTE *)&SettingData + flag->settingOffset);
}

void SetDisplayExtSettingData(EXTSETTINGDATA *r)
{
    const SETTINGDATA *s = &SettingData;
    for (const DISPLAYFLAG &flag : kDisplayFlags)
        *((BYTE *)r + flag.recordOffset) = *SettingFlag(&flag) ? 1 : 0;
    r->tabSize = (BYTE)s->tabSize;
    r->lineSpacing = (BYTE)s->lineSpacing;
    memcpy(r->colorIndex, s->colorIndex, sizeof(r->colorIndex));
    memcpy(r->palette, s->palette, sizeof(r->palette));
    r->colorScheme = (BYTE)s->colorScheme;
    CopySpan(r, &g_extSettingInForce, &kDisplaySpan);
    if (EditFont != NULL)
        GetEditLogFont(&r->editFont);
    if (LineNumFont != NULL)
        GetLineNumLogFont(&r->lineNumFont);
}

void SetPrintExtSettingData(EXTSETTINGDATA *r)
{
    for (const PARTSPAN &span : kPrintSpans)
        CopySpan(r, &g_extSettingInForce, &span);
}

void SetBGImageExtSettingData(EXTSETTINGDATA *r)
{
    CopySpan(r, &g_extSettingInForce, &kBackgroundSpan);
}

void SetAreaSelExtSettingData(EXTSETTINGDATA *r)
{
    CopySpan(r, &g_extSettingInForce, &kAreaSpan);
}

/* A folder or file beside the program into out; empty when it does not fit. */
static void MakeProgramPath(char *out, int size, const char *name)
{
    int n = _snprintf(out, (size_t)size, "%s%s", AppData.exePath.folder, name);
    if (n < 0 || n >= size)
        out[0] = 0;
}

void SetDefaultExtSettingInForce(void)
{
    EXTSETTINGDATA *r = &g_extSettingInForce;
    memset(r, 0, sizeof(*r));
    lstrcpynA(r->key, kDefaultKey, sizeof(r->key));
    r->printCharHeight = 26;
    r->printCharWidth = 26;
    r->printFontWeight = 1;
    lstrcpynA(r->printFaceName, "ＭＳ ゴシック", sizeof(r->printFaceName));
    lstrcpynA(r->printHeader, "&L&F", sizeof(r->printHeader));
    lstrcpynA(r->printFooter, "&C&P/&A", sizeof(r->printFooter));
    MakeProgramPath(r->bgSlideFolder, sizeof(r->bgSlideFolder), "背景画像");
    MakeProgramPath(r->bgDefaultImage, sizeof(r->bgDefaultImage), "背景画像\\sample1.jpg");
}

int CountExtRecords(int extCount)
{
    int count = extCount + 1;
    if (count < 1)
        return 1;
    return count > (int)QN_EXT_RECORD_MAX ? (int)QN_EXT_RECORD_MAX : count;
}

EXTSETTINGDATA *ExtRecordAt(BYTE *view, int index)
{
    return (EXTSETTINGDATA *)(view + sizeof(COMMONSETTINGDATA) + (size_t)index * sizeof(EXTSETTINGDATA));
}

/* The records the mapped settings view holds. */
static int RecordCount(const BYTE *view)
{
    return CountExtRecords(((const COMMONSETTINGDATA *)view)->extCount);
}

/* 1 when the record's key, bounded by its field, equals key. */
static int HasKey(const EXTSETTINGDATA *record, const char *key)
{
    return strncmp(record->key, key, sizeof(record->key)) == 0;
}

/* The record number of key in the mapped view, -1 when there is none; the
   remembered number is used when it still holds the key. */
static int FindRecord(BYTE *view, const char *key)
{
    int count = RecordCount(view);
    if (s_lastIndex >= 0 && s_lastIndex < count && strcmp(s_lastKey, key) == 0 &&
        HasKey(ExtRecordAt(view, s_lastIndex), key))
        return s_lastIndex;
    for (int i = 0; i < count; i++) {
        if (HasKey(ExtRecordAt(view, i), key)) {
            lstrcpynA(s_lastKey, key, sizeof(s_lastKey));
            s_lastIndex = i;
            return i;
        }
    }
    return -1;
}

int SearchExtSettingData(EXTSETTINGDATA *out, const char *key)
{
    if (key == NULL || key[0] == 0 || lstrlenA(key) >= QN_EXT_KEY_SIZE || !CreateSettingDataMMFileView2())
        return 0;
    int index = FindRecord(g_pSettingView, key);
    if (index >= 0)
        memcpy(out, ExtRecordAt(g_pSettingView, index), sizeof(*out));
    DestroySettingDataMMFileView2();
    return index >= 0;
}

int SearchExtNameArray(const char *name, const char names[][QN_EXT_KEY_SIZE], int n)
{
    char entry[QN_EXT_KEY_SIZE];
    for (int i = 0; i < n; i++) {
        lstrcpynA(entry, names[i], sizeof(entry));
        if (OrgStrCmp(name, entry) == 0)
            return 1;
    }
    return 0;
}

/* Refills one part of record from the values in force; any other part
   number leaves it as it was. */
static void RefillPart(EXTSETTINGDATA *record, int part)
{
    switch (part) {
    case QN_EXT_PART_DISPLAY: SetDisplayExtSettingData(record); break;
    case QN_EXT_PART_PRINT: SetPrintExtSettingData(record); break;
    case QN_EXT_PART_BACKGROUND: SetBGImageExtSettingData(record); break;
    case QN_EXT_PART_AREA: SetAreaSelExtSettingData(record); break;
    default: break;
    }
}

void EndExtRecordTexts(EXTSETTINGDATA *r)
{
    struct {
        char *text;
        int size;
    } const texts[] = {
        {r->key, sizeof(r->key)},
        {r->lineNumFont.lfFaceName, sizeof(r->lineNumFont.lfFaceName)},
        {r->editFont.lfFaceName, sizeof(r->editFont.lfFaceName)},
        {r->displayExtList, sizeof(r->displayExtList)},
        {r->printFaceName, sizeof(r->printFaceName)},
        {r->printHeader, sizeof(r->printHeader)},
        {r->printFooter, sizeof(r->printFooter)},
        {r->printExtList, sizeof(r->printExtList)},
        {r->bgSlideFolder, sizeof(r->bgSlideFolder)},
        {r->bgDefaultImage, sizeof(r->bgDefaultImage)},
        {r->bgExtList, sizeof(r->bgExtList)},
        {r->areaExtList, sizeof(r->areaExtList)},
    };
    for (const auto &t : texts)
        t.text[t.size - 1] = 0;
}

void FillNewExtSettingData(EXTSETTINGDATA *record, const char *key)
{
    memset(record, 0, sizeof(*record));
    lstrcpynA(record->key, key, sizeof(record->key));
    for (int part = QN_EXT_PART_DISPLAY; part <= QN_EXT_PART_AREA; part++)
        RefillPart(record, part);
}

/* Items of one extension list: a list is at most an apply list's text,
   and every item takes a dot and a name. */
#define QN_EXT_LIST_ITEMS (QN_EXT_APPLY_LIST_SIZE / 2)

/* 1 when item stands among the first count items. */
static int IsListedBefore(char items[][QN_EXT_KEY_SIZE], int count, const char *item)
{
    for (int i = 0; i < count; i++) {
        if (strcmp(items[i], item) == 0)
            return 1;
    }
    return 0;
}

/* The items of an extension list, each a dot, the extension and maybe a
   colon and an identifier, lower-cased; an empty list is ".???". Items
   too long for a key are skipped, and so is an item listed twice, which
   would otherwise be appended as a second record that no lookup finds.
   The count. */
static int SplitExtList(const char *list, char items[][QN_EXT_KEY_SIZE])
{
    if (list == NULL || list[0] == 0) {
        lstrcpynA(items[0], kDefaultKey, QN_EXT_KEY_SIZE);
        return 1;
    }
    int count = 0;
    for (const char *p = strchr(list, '.'); p != NULL && count < QN_EXT_LIST_ITEMS;) {
        const char *next = strchr(p + 1, '.');
        int length = next ? (int)(next - p) : lstrlenA(p);
        if (length < QN_EXT_KEY_SIZE) {
            memcpy(items[count], p, (size_t)length);
            items[count][length] = 0;
            StrCnvUpperToLower(items[count]);
            count += !IsListedBefore(items, count, items[count]);
        }
        p = next;
    }
    return count;
}

/* Step 3: refills the part of every record that an unused item names;
   a used item is blotted out. */
static void RefillListedRecords(BYTE *view, int part, char items[][QN_EXT_KEY_SIZE], int itemCount)
{
    int count = RecordCount(view);
    for (int i = 0; i < count; i++) {
        EXTSETTINGDATA *record = ExtRecordAt(view, i);
        for (int k = 0; k < itemCount; k++) {
            if (items[k][0] != (char)0xFF && HasKey(record, items[k])) {
                RefillPart(record, part);
                memset(items[k], 0xFF, QN_EXT_KEY_SIZE);
                break;
            }
        }
    }
}

/* Step 4: a complete new record for every unused item, while the mapping
   has room; the records appended. */
static int AppendListedRecords(BYTE *view, char items[][QN_EXT_KEY_SIZE], int itemCount)
{
    int count = RecordCount(view);
    int appended = 0;
    for (int k = 0; k < itemCount; k++) {
        if (items[k][0] == (char)0xFF)
            continue;
        if (count + appended >= (int)QN_EXT_RECORD_MAX) {
            ShowFailure(kRecordsFullMessage, MB_TOPMOST | MB_ICONERROR);
            break;
        }
        FillNewExtSettingData(ExtRecordAt(view, count + appended), items[k]);
        appended++;
    }
    return appended;
}

int EntryExtSettingData(int part, const char *list)
{
    char items[QN_EXT_LIST_ITEMS][QN_EXT_KEY_SIZE];
    int itemCount = SplitExtList(list, items);
    int took = WaitMMFileMutex();
    if (!CreateSettingDataMMFileView2()) {
        ReleaseMMFileMutexTaken(took);
        return 0;
    }
    COMMONSETTINGDATA *block = (COMMONSETTINGDATA *)g_pSettingView;
    RefillListedRecords(g_pSettingView, part, items, itemCount);
    int count = RecordCount(g_pSettingView);
    count += AppendListedRecords(g_pSettingView, items, itemCount);
    block->extCount = (short)(count - 1);
    SaveKv1AllSettingData(count - 1);
    DestroySettingDataMMFileView2();
    ReleaseMMFileMutexTaken(took);
    return 1;
}

/* Step 4.2: the colour slots that name a palette entry take it. */
static void ApplyColorIndex(void)
{
    const SETTINGDATA *s = &SettingData;
    for (int slot = 0; slot < QN_COLOR_SLOTS; slot++) {
        int entry = s->colorIndex[slot];
        if (entry >= 1 && entry <= (int)sizeof(s->palette) / 3) {
            const BYTE *rgb = s->palette + 3 * (entry - 1);
            DrawColorTable[slot] = RGB(rgb[0], rgb[1], rgb[2]);
        }
    }
}

/* Steps 4.1 to 4.6: the record's values become the process's; an image or
   slide-show folder that has gone since it was stored comes up switched
   off. */
static void ApplyExtRecord(const EXTSETTINGDATA *record)
{
    SETTINGDATA *s = &SettingData;
    memcpy(&g_extSettingInForce, record, sizeof(g_extSettingInForce));
    for (const DISPLAYFLAG &flag : kDisplayFlags)
        *SettingFlag(&flag) = *((const BYTE *)record + flag.recordOffset) ? 1 : 0;
    s->tabSize = record->tabSize == 0 ? 4 : record->tabSize > QN_TAB_SIZE_MAX ? QN_TAB_SIZE_MAX : record->tabSize;
    s->lineSpacing = record->lineSpacing == 0                   ? 1
                     : record->lineSpacing > QN_LINE_SPACING_MAX ? QN_LINE_SPACING_MAX
                                                                 : record->lineSpacing;
    s->colorScheme = record->colorScheme ? 1 : 0;
    SetDefaultColorTable(s->colorScheme, 1);
    memcpy(s->colorIndex, record->colorIndex, sizeof(s->colorIndex));
    memcpy(s->palette, record->palette, sizeof(s->palette));
    ApplyColorIndex();
    /* A stored font counts once it has a height and a weight; a font chosen
       in the font dialog carries no width, so the line-number font is
       tested the same way. */
    if (record->editFont.lfHeight != 0 && record->editFont.lfWeight != 0)
        SetEditLogFont(&record->editFont);
    if (record->lineNumFont.lfHeight != 0 && record->lineNumFont.lfWeight != 0)
        SetLineNumLogFont(&record->lineNumFont);
    EXTSETTINGDATA *f = &g_extSettingInForce;
    EndExtRecordTexts(f);
    DWORD image = GetFileAttributesA(f->bgDefaultImage);
    DWORD folder = GetFileAttributesA(f->bgSlideFolder);
    if (image == INVALID_FILE_ATTRIBUTES || (image & FILE_ATTRIBUTE_DIRECTORY))
        f->bgFlags[QN_BG_FLAG_ENABLE] = 0;
    if (folder == INVALID_FILE_ATTRIBUTES || !(folder & FILE_ATTRIBUTE_DIRECTORY))
        f->bgFlags[QN_BG_FLAG_SLIDESHOW] = 0;
}

/* Step 3: neither the key nor ".???" has a record. */
static void ApplyBuiltInExtSettings(void)
{
    SetDefaultDisplaySettingData();
    SetDefaultColorTable(0, 1);
    CreateEditFonts();
    SetDefaultExtSettingInForce();
    SetEditFontMetrics(1, NULL, 0, 1);
}

static void InvalidatePanes(void)
{
    HWND panes[] = {AppData.hwndEdit1, AppData.hwndLineNum1, AppData.hwndEdit2};
    for (HWND pane : panes) {
        if (pane != NULL)
            InvalidateRect(pane, NULL, FALSE);
    }
}

int SetExtSettingData(const char *key, int noRedraw)
{
    char lower[QN_EXT_KEY_SIZE];
    if (key == NULL || key[0] == 0 || !CopyLower(lower, sizeof(lower), key))
        lstrcpynA(lower, kDefaultKey, sizeof(lower));
    EXTSETTINGDATA record;
    int took = WaitMMFileMutex();
    int found = SearchExtSettingData(&record, lower) || (strcmp(lower, kDefaultKey) != 0 &&
                                                         SearchExtSettingData(&record, kDefaultKey));
    ReleaseMMFileMutexTaken(took);
    if (found)
        ApplyExtRecord(&record);
    else
        ApplyBuiltInExtSettings();
    for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
        HWND lineNum = GetLineNumWindow(pane);
        if (lineNum != NULL)
            SetLineNumWidth(lineNum);
    }
    if (!noRedraw)
        InvalidatePanes();
    return 1;
}
