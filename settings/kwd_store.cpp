/* The keyword pages while the first instance reads the keyword-definition
   files: making a page (EntryKeywordPage), the reading's own views of the
   pages, the room left in a page, and the nodes put into it, keywords of
   one or several parts above all. Runs only with the main mutex held, on
   pages this reading made. Every node is placed only after the room for it
   was checked against the page size, and every text is written with the
   bound of its field, so nothing is written past a page. */
#include <string.h>
#include "keywords_local.h"
#include "shell.h"
#include "qlntetc.h"

KWDREAD g_kwdRead;

static const char kPagesFull[] =
    "エラー：定義可能な拡張子の上限を超えてしまいました｡\r\n　　　　定義可能な数は %d 個までです｡\r\n"
    "　　　　以下の行に定義されている新しい拡張子へのキーワードは登録されません｡\r\n";
static const char kPageRoomShort[] =
    "エラー：格納領域が不足しています｡この拡張子に対するキーワード＆コメント記号はこれ以上登録できません｡\r\n"
    "　　　　拡張子名 = %s\r\n";
static const char kKeywordPageFull[] =
    "エラー：拡張子 %s のデータページが一杯になりました。一部のキーワードが登録できません。\r\n";

/* The index of a keyword page's offset in the reading's views, or -1. */
static int KwdPageIndex(DWORD offset)
{
    if (offset % g_mmPageSize != 0)
        return -1;
    DWORD page = offset / g_mmPageSize;
    return page >= QN_MM_FIRST_KEYWORD_PAGE && page < QN_MM_PAGE_TOTAL ? (int)(page - QN_MM_FIRST_KEYWORD_PAGE) : -1;
}

KEYWORDPAGE *GetKwdPage(DWORD offset)
{
    int i = KwdPageIndex(offset);
    if (i < 0)
        return NULL;
    if (g_kwdRead.view[i] == NULL) {
        g_kwdRead.view[i] = (BYTE *)MapViewOfFile(g_hMainMapping, FILE_MAP_ALL_ACCESS, 0, offset, g_mmPageSize);
        if (g_kwdRead.view[i] == NULL)
            ShowLastErrorBox(QN_CAPTION " 初期化エラー(EntryKeywordPage)");
    }
    return (KEYWORDPAGE *)g_kwdRead.view[i];
}

KEYWORDPAGE *GetKwdListPage(int slot)
{
    return g_kwdRead.list[slot] ? GetKwdPage(g_kwdRead.list[slot]) : NULL;
}

void ReleaseKwdPages(void)
{
    for (BYTE *&view : g_kwdRead.view) {
        if (view != NULL)
            UnmapViewOfFile(view);
        view = NULL;
    }
    memset(g_kwdRead.halfSetMade, 0, sizeof(g_kwdRead.halfSetMade));
}

DWORD FindKwdPage(const char *name)
{
    for (int n = QN_MM_FIRST_KEYWORD_PAGE; n < g_mmPageCount && n < QN_MM_PAGE_TOTAL; n++) {
        DWORD offset = (DWORD)n * g_mmPageSize;
        const KEYWORDPAGE *page = GetKwdPage(offset);
        if (page != NULL && GetKeywordPageLimit(page, g_mmPageSize) && strcmp(page->name, name) == 0)
            return offset;
    }
    return 0;
}

/* The name of a page: name up to a dot after its first byte, a blank or a
   line end, lower-cased, at most QN_EXT_KEY_SIZE - 1 bytes. */
static void SetKwdPageName(KEYWORDPAGE *page, const char *name)
{
    int n = 0;
    while (n < QN_EXT_KEY_SIZE - 1 && name[n] != 0 && !strchr(" \t\r\n", name[n]) && (n == 0 || name[n] != '.'))
        n++;
    memcpy(page->name, name, (size_t)n);
    page->name[n] = 0;
    StrCnvUpperToLower(page->name);
    page->nameLength = (WORD)n;
}

DWORD EntryKeywordPage(int kind, const char *name)
{
    if (g_mmFreeKeywordPages <= 0 || g_mmPageCount >= QN_MM_PAGE_TOTAL) {
        LogDefinitionErrorF(kPagesFull, QN_MM_KEYWORD_PAGE_MAX);
        return 0;
    }
    DWORD offset = g_mmNextFreePage;
    KEYWORDPAGE *page = GetKwdPage(offset);
    if (page == NULL)
        return 0;
    g_mmNextFreePage += g_mmPageSize;
    g_mmFreeKeywordPages--;
    g_mmPageCount++;
    memset(page, 0, sizeof(*page));
    page->kind = (WORD)kind;
    SetDefaultDelimiterCharClass();
    lstrcpynA(page->halfDelimiters, g_halfDelimiters, sizeof(page->halfDelimiters));
    lstrcpynA(page->wideDelimiters, g_wideDelimiters, sizeof(page->wideDelimiters));
    lstrcpynA(page->specialDelimiters, g_specialDelimiters, sizeof(page->specialDelimiters));
    memcpy(page->charFlags, CharFlagTable, sizeof(page->charFlags));
    SetKwdPageName(page, name);
    page->freeOffset = QN_KEYWORD_PAGE_HEAD_SIZE;
    page->commentColumn = -1;
    ForgetKwdHalfSet(offset);
    return offset;
}

int CheckKwdRoom(int slot, DWORD bytes)
{
    KEYWORDPAGE *page = GetKwdListPage(slot);
    if (page == NULL)
        return 0;
    if (page->freeOffset < g_mmPageSize && bytes < g_mmPageSize - page->freeOffset)
        return 1;
    LogDefinitionErrorF(kPageRoomShort, page->name);
    g_kwdRead.list[slot] = 0;
    return 0;
}

BYTE *AddKwdNode(KEYWORDPAGE *page, DWORD *head, DWORD bytes, DWORD *offset)
{
    DWORD at = page->freeOffset;
    BYTE *node = (BYTE *)page + at;
    memset(node, 0, bytes);
    *(DWORD *)node = *head;
    *head = at;
    page->freeOffset += bytes;
    *offset = at;
    return node;
}

/* ---- Delimiters that a keyword takes out of its page ---- */

void ForgetKwdHalfSet(DWORD offset)
{
    int i = KwdPageIndex(offset);
    if (i >= 0)
        g_kwdRead.halfSetMade[i] = 0;
}

/* 1 for each byte of the page's half-width delimiters, made on first use. */
static BYTE *KwdHalfSet(DWORD offset, const KEYWORDPAGE *page)
{
    int i = KwdPageIndex(offset);
    BYTE *set = g_kwdRead.halfSet[i];
    if (!g_kwdRead.halfSetMade[i]) {
        memset(set, 0, 256);
        for (int k = 0; k < QN_HALF_DELIMITERS_SIZE && page->halfDelimiters[k] != 0; k++)
            set[(BYTE)page->halfDelimiters[k]] = 1;
        g_kwdRead.halfSetMade[i] = 1;
    }
    return set;
}

/* Takes every occurrence of byte c out of the half-width string. */
static void RemoveHalfDelimiter(char *text, char c)
{
    int to = 0;
    for (int from = 0; from < QN_HALF_DELIMITERS_SIZE && text[from] != 0; from++) {
        if (text[from] != c)
            text[to++] = text[from];
    }
    text[to] = 0;
}

/* Takes every occurrence of the pair at c out of the double-byte string. */
static void RemoveWideDelimiter(char *text, const char *c)
{
    int to = 0;
    for (int from = 0; from + 1 < QN_WIDE_DELIMITERS_SIZE && text[from] != 0 && text[from + 1] != 0; from += 2) {
        if (text[from] != c[0] || text[from + 1] != c[1]) {
            text[to++] = text[from];
            text[to++] = text[from + 1];
        }
    }
    text[to] = 0;
}

static void RemoveKeywordDelimiters(DWORD offset, KEYWORDPAGE *page, const char *text, int length)
{
    BYTE *set = KwdHalfSet(offset, page);
    for (int i = 0; i < length; i++) {
        if (IsKwdDoubleByte(text + i)) {
            RemoveWideDelimiter(page->wideDelimiters, text + i);
            i++;
        } else if (set[(BYTE)text[i]]) {
            RemoveHalfDelimiter(page->halfDelimiters, text[i]);
            set[(BYTE)text[i]] = 0;
        }
    }
}

/* ---- Keywords ---- */

/* One part of a keyword: its text in the keyword and whether a blank
   separates it from the next part. */
typedef struct KWDPART {
    const char *text;
    int length;
    int blankNext;
} KWDPART;

/* Cuts a keyword (without leading and trailing "\t") into parts at each
   "\t" and before each special delimiter that follows other characters.
   The part count, or -1 when there would be more than QN_KEYWORD_PARTS_MAX. */
static int SplitKeyword(const char *text, int length, const char *special, KWDPART *parts)
{
    int count = 0;
    int start = 0;
    for (int i = 0; i <= length; i++) {
        int tab = i < length && text[i] == '\t';
        int cut = i == length || tab || (i > start && strchr(special, text[i]) != NULL);
        if (i < length && IsKwdDoubleByte(text + i)) {
            i++;
            continue;
        }
        if (!cut)
            continue;
        if (count == QN_KEYWORD_PARTS_MAX)
            return -1;
        parts[count].text = text + start;
        parts[count].length = i - start;
        parts[count].blankNext = tab;
        count++;
        start = tab ? i + 1 : i;
    }
    return count;
}

/* The bytes the nodes of parts take. */
static DWORD KeywordNodeBytes(const KWDPART *parts, int count)
{
    DWORD bytes = 0;
    for (int i = 0; i < count; i++)
        bytes += 2 * parts[i].length + (count == 1 ? sizeof(KEYWORDNODE) : sizeof(KEYWORDPARTNODE));
    return bytes;
}

/* Writes the nodes of parts into the page; the room was checked. */
static void WriteKeywordNodes(KEYWORDPAGE *page, const KWDPART *parts, int count, int kind, WORD attributes)
{
    KEYWORDPARTNODE *previous = NULL;
    for (int i = 0; i < count; i++) {
        char stored[QN_KEYWORD_TEXT_MAX + 1];
        int n = parts[i].length;
        memcpy(stored, parts[i].text, (size_t)n);
        stored[n] = 0;
        if (kind == QN_KEYWORD_KIND_WORD_LOWER || kind == QN_KEYWORD_KIND_COMMENT_LOWER)
            StrCnvUpperToLower(stored);
        DWORD fixed = count == 1 ? offsetof(KEYWORDNODE, text) : offsetof(KEYWORDPARTNODE, text);
        DWORD at;
        BYTE *node = AddKwdNode(page, &page->hashBucket[CalcHacheCode(stored)], fixed + 2 * n + 2, &at);
        KEYWORDNODE *head = (KEYWORDNODE *)node;
        head->attributes = attributes;
        head->kind = (BYTE)(kind << QN_KWK_KIND_SHIFT);
        if (count > 1) {
            head->flags = (BYTE)(QN_KWF_MULTI_PART | (parts[i].blankNext ? QN_KWF_BLANK_NEXT : 0));
            head->kind |= (BYTE)(((i + 1) & QN_KWK_PART_MASK) | (i == count - 1 ? QN_KWK_LAST_PART : 0));
            if (previous != NULL)
                previous->nextPart = at + offsetof(KEYWORDPARTNODE, text);
            previous = (KEYWORDPARTNODE *)node;
        }
        memcpy(node + fixed, stored, (size_t)n + 1);
        memcpy(node + fixed + n + 1, parts[i].text, (size_t)n);
    }
}

/* Stores one form of a keyword into the page in slot. */
static void StoreKeywordOnPage(int slot, const char *text, int length, int written, int kind, WORD attributes)
{
    KEYWORDPAGE *page = GetKwdListPage(slot);
    if (page == NULL)
        return;
    char special[QN_PAGE_SPECIAL_DELIMITERS_SIZE + 1];
    lstrcpynA(special, page->specialDelimiters, sizeof(special));
    KWDPART parts[QN_KEYWORD_PARTS_MAX];
    int count = SplitKeyword(text, length, special, parts);
    if (count < 0) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    for (int i = 0; i < count; i++)
        RemoveKeywordDelimiters(g_kwdRead.list[slot], page, parts[i].text, parts[i].length);
    /* The nodes of several parts may take more than the rule of thumb. */
    DWORD bytes = KeywordNodeBytes(parts, count);
    DWORD asked = 2 * ((DWORD)written + 8);
    char name[QN_EXT_KEY_SIZE];
    lstrcpynA(name, page->name, sizeof(name));
    if (!CheckKwdRoom(slot, bytes > asked ? bytes : asked)) {
        LogDefinitionErrorF(kKeywordPageFull, name);
        return;
    }
    WriteKeywordNodes(page, parts, count, kind, attributes);
}

static const char kOnlyTabs[] = "エラー：キーワードには'\\t'記号しかありません。\r\n";
static const char kEmptyPart[] = "エラー：'\\t'記号先頭にあるか、または連続しています。\r\n";

void StoreKeyword(int kind, const KWDTOKEN *word, WORD attributes, int joined)
{
    const char *text = word->text;
    int length = word->length;
    if (word->tabs == length) {
        LogDefinitionError(kOnlyTabs);
        return;
    }
    if (text[0] == '\t') {
        attributes |= QN_KWA_BLANK_BEFORE;
        text++;
        length--;
    }
    if (text[length - 1] == '\t') {
        attributes |= QN_KWA_BLANK_AFTER;
        length--;
    }
    if (text[0] == '\t' || text[length - 1] == '\t' || strstr(word->text, "\t\t") != NULL) {
        LogDefinitionError(kEmptyPart);
        return;
    }
    char together[QN_KEYWORD_TEXT_MAX + 1];
    int togetherLength = 0;
    for (int i = 0; i < length; i++) {
        if (text[i] != '\t')
            together[togetherLength++] = text[i];
    }
    for (int slot = 0; slot < g_kwdRead.listCount; slot++) {
        StoreKeywordOnPage(slot, text, length, word->length, kind, attributes);
        if (joined)
            StoreKeywordOnPage(slot, together, togetherLength, word->length, kind, attributes);
    }
}
