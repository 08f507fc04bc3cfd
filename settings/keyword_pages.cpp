/* The keyword pages as every instance reads them: finding the page of a
   file's key and making it the current main view with its character flags,
   delimiter strings and carried comment, string and tag state taken into
   the process, the lists of page names, and the check of a whole page.
   Pages are shared with every other editor and untrusted: a page whose head
   or any node fails its check counts as no page, every string copied from
   a page is cut to its field, and nothing here writes a page. */
#include <string.h>
#include "settings_local.h"
#include "shell.h"
#include "qlntetc.h"

KEYWORDPAGESTATE g_keywordPageState = {0, 0, 0, 0, 0, 0, 0, 0, -1};

void ClearKeywordPageState(void)
{
    memset(&g_keywordPageState, 0, sizeof(g_keywordPageState));
    g_keywordPageState.commentColumn = -1;
}

/* Copies a NUL-terminated field of fieldSize bytes into out; the copy ends
   at the field's end when the field has no NUL. */
static void CopyField(char *out, int outSize, const char *field, int fieldSize)
{
    int n = 0;
    while (n < fieldSize && n < outSize - 1 && field[n] != 0)
        n++;
    memcpy(out, field, (size_t)n);
    out[n] = 0;
}

void TakeKeywordPage(const KEYWORDPAGE *page)
{
    memcpy(CharFlagTable, page->charFlags, sizeof(CharFlagTable));
    CopyField(g_halfDelimiters, sizeof(g_halfDelimiters), page->halfDelimiters, sizeof(page->halfDelimiters));
    CopyField(g_wideDelimiters, sizeof(g_wideDelimiters), page->wideDelimiters, sizeof(page->wideDelimiters));
    CopyField(g_specialDelimiters, sizeof(g_specialDelimiters), page->specialDelimiters,
              sizeof(page->specialDelimiters));
    KEYWORDPAGESTATE *s = &g_keywordPageState;
    s->blockComments = page->commentStartList != 0 && page->commentEndList != 0;
    s->tags = page->tagStartList != 0 && page->tagEndList != 0;
    s->doubleTags = page->outerTagStartList != 0 && page->outerTagEndList != 0;
    s->stringList = page->stringList;
    s->stringCarry = page->stringCarry != 0;
    s->tagCarry = page->tagCarry != 0;
    s->noKeywordAfterDot = page->noKeywordAfterDot != 0;
    s->carryState = (s->stringList != 0 && s->stringCarry) || s->blockComments || (s->tags && s->tagCarry);
    s->commentColumn = page->commentColumn;
}

/* ---- The check of a whole page ---- */

/* 1 when every node of the chain from head is sound by nodeSound and every
   link points below its node. */
static int CheckPageChain(const KEYWORDPAGE *page, DWORD limit, DWORD head,
                          int (*nodeSound)(const KEYWORDPAGE *page, DWORD limit, DWORD at))
{
    if (head != 0 && GetKeywordPageNode(page, limit, head, sizeof(DWORD)) == NULL)
        return 0;
    for (DWORD at = head; at != 0;) {
        if (!nodeSound(page, limit, at))
            return 0;
        DWORD next = GetKeywordPageNext(page, limit, at);
        if (next == 0 && *(const DWORD *)((const BYTE *)page + at) != 0)
            return 0;
        at = next;
    }
    return 1;
}

static int IsKeywordNodeSound(const KEYWORDPAGE *page, DWORD limit, DWORD at)
{
    int n;
    if (GetKeywordNodeText(page, limit, at, &n) == NULL)
        return 0;
    const KEYWORDNODE *node = (const KEYWORDNODE *)((const BYTE *)page + at);
    return GetKeywordPartNumber(node) == 0 || (node->kind & QN_KWK_LAST_PART) || GetKeywordNextPart(page, limit, at) != 0;
}

static int IsStringDefSound(const KEYWORDPAGE *page, DWORD limit, DWORD at)
{
    return GetStringDefNode(page, limit, at) != NULL;
}

/* A node whose symbol of at most QN_PAGE_SYMBOL_MAX bytes starts at
   symbolAt. */
static int IsSymbolSound(const KEYWORDPAGE *page, DWORD limit, DWORD at, DWORD symbolAt)
{
    int n;
    return GetKeywordPageSymbol(page, limit, at, symbolAt, QN_PAGE_SYMBOL_MAX, &n) != NULL;
}

static int IsLineCommentSound(const KEYWORDPAGE *page, DWORD limit, DWORD at)
{
    return IsSymbolSound(page, limit, at, offsetof(LINECOMMENTNODE, symbol));
}

static int IsCommentSymbolSound(const KEYWORDPAGE *page, DWORD limit, DWORD at)
{
    return IsSymbolSound(page, limit, at, offsetof(COMMENTSYMBOLNODE, symbol));
}

static int IsTagSound(const KEYWORDPAGE *page, DWORD limit, DWORD at)
{
    return IsSymbolSound(page, limit, at, offsetof(TAGNODE, symbol));
}

static int IsCommentLineSound(const KEYWORDPAGE *page, DWORD limit, DWORD at)
{
    int n;
    const char *symbol = GetKeywordPageSymbol(page, limit, at, offsetof(COMMENTLINENODE, symbol), QN_PAGE_SYMBOL_MAX, &n);
    return symbol != NULL && ((const COMMENTLINENODE *)((const BYTE *)page + at))->symbolLength == n;
}

int CheckKeywordPage(const KEYWORDPAGE *page, DWORD pageSize)
{
    DWORD limit = GetKeywordPageLimit(page, pageSize);
    if (limit == 0)
        return 0;
    for (DWORD head : page->hashBucket) {
        if (!CheckPageChain(page, limit, head, IsKeywordNodeSound))
            return 0;
    }
    const struct {
        DWORD head;
        int (*sound)(const KEYWORDPAGE *, DWORD, DWORD);
    } lists[] = {
        {page->stringList, IsStringDefSound},          {page->lineCommentList, IsLineCommentSound},
        {page->commentStartList, IsCommentSymbolSound}, {page->commentEndList, IsCommentSymbolSound},
        {page->tagStartList, IsTagSound},              {page->tagEndList, IsTagSound},
        {page->outerTagStartList, IsTagSound},         {page->outerTagEndList, IsTagSound},
        {page->commentLineList, IsCommentLineSound},
    };
    for (const auto &l : lists) {
        if (!CheckPageChain(page, limit, l.head, l.sound))
            return 0;
    }
    return 1;
}

/* ---- Finding the page of a key ---- */

static char  s_lastKey[QN_EXT_KEY_SIZE];  /* the key found last, and its page */
static DWORD s_lastPage;

/* The keyword page of the current main view when its head is sound, else NULL. */
static const KEYWORDPAGE *CurrentKeywordPage(void)
{
    if (g_pMainView == NULL || g_mainViewPage < (int)(QN_MM_FIRST_KEYWORD_PAGE * g_mmPageSize))
        return NULL;
    const KEYWORDPAGE *page = (const KEYWORDPAGE *)g_pMainView;
    return GetKeywordPageLimit(page, g_mmPageSize) ? page : NULL;
}

/* Maps keyword page number n as the main view; 1 when it is named key. */
static int IsPageOfKey(int n, const char *key)
{
    if (!ChagenMMFileView((DWORD)n * g_mmPageSize, 0))
        return 0;
    const KEYWORDPAGE *page = CurrentKeywordPage();
    return page != NULL && strcmp(page->name, key) == 0;
}

/* The number of the page named key, searched from first round to it
   again, or 0. */
static int FindPageOfKey(const char *key, int first)
{
    int count = g_mmPageCount < QN_MM_PAGE_TOTAL ? g_mmPageCount : QN_MM_PAGE_TOTAL;
    int pages = count - QN_MM_FIRST_KEYWORD_PAGE;
    for (int i = 0; i < pages; i++) {
        int n = QN_MM_FIRST_KEYWORD_PAGE + (first - QN_MM_FIRST_KEYWORD_PAGE + i) % pages;
        if (IsPageOfKey(n, key))
            return n;
    }
    return 0;
}

int SearchKeywordPageView(const char *key, int reload)
{
    char lower[QN_EXT_KEY_SIZE];
    if (key == NULL || !CopyLower(lower, sizeof(lower), key))
        lower[0] = 0;
    const KEYWORDPAGE *current = CurrentKeywordPage();
    if (!reload && lower[0] != 0 && current != NULL && strcmp(current->name, lower) == 0)
        return 1;
    int remembered = strcmp(lower, s_lastKey) == 0 && s_lastPage != 0;
    int first = remembered ? (int)(s_lastPage / g_mmPageSize) : QN_MM_FIRST_KEYWORD_PAGE;
    int n = lower[0] != 0 && first >= QN_MM_FIRST_KEYWORD_PAGE ? FindPageOfKey(lower, first) : 0;
    const KEYWORDPAGE *page = n != 0 ? CurrentKeywordPage() : NULL;
    DWORD offset = (DWORD)n * g_mmPageSize;
    if (page != NULL && remembered && offset == s_lastPage && !reload)
        return 1;
    if (page == NULL || !CheckKeywordPage(page, g_mmPageSize)) {
        ClearKeywordPageState();
        if (reload)
            SetDefaultDelimiterCharClass();
        return 0;
    }
    lstrcpynA(s_lastKey, lower, sizeof(s_lastKey));
    s_lastPage = offset;
    TakeKeywordPage(page);
    SetExtDelimiterCharClass();
    return 1;
}

/* ---- Lists of page names ---- */

/* Appends text to out (size bytes, NUL-terminated); 0 when it does not fit. */
static int AppendName(char *out, int size, int *used, const char *text)
{
    int n = lstrlenA(text);
    if (out == NULL)
        return 1;
    if (*used + n >= size)
        return 0;
    memcpy(out + *used, text, (size_t)n + 1);
    *used += n;
    return 1;
}

int GetExtNameListMMFile(const char *ext, char *out, int size, int skipDisabled)
{
    char lower[QN_EXT_KEY_SIZE] = "";
    if (ext != NULL && !CopyLower(lower, sizeof(lower), ext))
        return 0;
    int extLength = lstrlenA(lower);
    int used = 0;
    int count = 0;
    int plain = 0;
    if (out != NULL && size > 0)
        out[0] = 0;
    for (int n = QN_MM_FIRST_KEYWORD_PAGE; n < g_mmPageCount && n < QN_MM_PAGE_TOTAL; n++) {
        const KEYWORDPAGE *page = ChagenMMFileView((DWORD)n * g_mmPageSize, 0) ? CurrentKeywordPage() : NULL;
        if (page == NULL || (skipDisabled && page->disabled))
            continue;
        const char *entry = page->name;
        if (ext != NULL) {
            if (strncmp(page->name, lower, (size_t)extLength) != 0 ||
                (page->name[extLength] != 0 && page->name[extLength] != ':'))
                continue;
            plain |= page->name[extLength] == 0;
            entry = page->name[extLength] == 0 ? ":\x02" : page->name + extLength;
        }
        if (!AppendName(out, size, &used, entry))
            break;
        count++;
    }
    if (ext != NULL && plain && count == 1) {
        count = 0;
        if (out != NULL && size > 0)
            out[0] = 0;
    }
    return count;
}

int GetSortExtNameListMMFile(char out[][QN_EXT_KEY_SIZE])
{
    int count = 0;
    for (int n = QN_MM_FIRST_KEYWORD_PAGE; n < g_mmPageCount && n < QN_MM_PAGE_TOTAL; n++) {
        const KEYWORDPAGE *page = ChagenMMFileView((DWORD)n * g_mmPageSize, 0) ? CurrentKeywordPage() : NULL;
        char name[QN_EXT_KEY_SIZE];
        if (page == NULL || count == QN_MM_KEYWORD_PAGE_MAX || !CopyLower(name, sizeof(name), page->name))
            continue;
        int i = count++;
        for (; i > 0 && OrgStrCmp(out[i - 1], name) > 0; i--)
            memcpy(out[i], out[i - 1], QN_EXT_KEY_SIZE);
        memcpy(out[i], name, sizeof(name));
    }
    return count;
}
