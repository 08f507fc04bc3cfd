/* The keyword page that colouring reads: the key the edited file names its
   page by, the page made current through the shared store, and its symbol
   lists taken out of the page into checked tables (g_colorPage), so that
   scanning a line follows no link of a page another process may have
   damaged. The keyword buckets stay in the page and are read in place by
   the keyword pass. Writes DRAWCOLOR's page flags; never writes a page. */
#include <stdio.h>
#include <string.h>
#include "view.h"
#include "settings.h"
#include "shell.h"
#include "qlntetc.h"
#include "colour_local.h"

COLORPAGE g_colorPage;

int IsColorPageMapped(void)
{
    return g_colorPage.page != NULL && (const BYTE *)g_colorPage.page == g_pMainView &&
           g_mainViewPage == g_colorPage.mappedAt;
}

/* Copies length bytes (at most size - 1) of text and a NUL; 0 when they do
   not fit. */
static int CopySymbol(BYTE *out, int size, const char *text, int length)
{
    if (length < 0 || length >= size)
        return 0;
    memcpy(out, text, (size_t)length);
    out[length] = 0;
    return 1;
}

/* The nodes of a list from head on, while they are sound and the table has
   room; each is handed to take, which returns 1 when it kept the node. */
template <typename T, typename F>
static int TakeList(DWORD head, T *out, F take)
{
    const KEYWORDPAGE *page = g_colorPage.page;
    DWORD limit = g_colorPage.limit;
    int n = 0;
    for (DWORD at = head; at != 0 && n < QN_COLOR_LIST_MAX; at = GetKeywordPageNext(page, limit, at)) {
        if (GetKeywordPageNode(page, limit, at, sizeof(DWORD)) == NULL)
            break;
        n += take(at, &out[n]);
    }
    return n;
}

/* A block-comment or tag symbol of minLength to 15 bytes. */
static int TakeSymbol(DWORD at, DWORD symbolAt, int minLength, COLORSYMBOL *out)
{
    int length;
    const char *symbol =
        GetKeywordPageSymbol(g_colorPage.page, g_colorPage.limit, at, symbolAt, QN_PAGE_SYMBOL_MAX, &length);
    if (symbol == NULL || length < minLength || !CopySymbol(out->text, sizeof(out->text), symbol, length))
        return 0;
    out->length = length;
    out->id = 0;
    out->option = 0;
    return 1;
}

static int TakeCommentSymbol(DWORD at, COLORSYMBOL *out)
{
    return TakeSymbol(at, offsetof(COMMENTSYMBOLNODE, symbol), 1, out);
}

static int TakeTagSymbol(DWORD at, COLORSYMBOL *out)
{
    if (!TakeSymbol(at, offsetof(TAGNODE, symbol), 1, out))
        return 0;
    const TAGNODE *tag = (const TAGNODE *)((const BYTE *)g_colorPage.page + at);
    if (tag->id < 1 || tag->id > QN_TAG_ID_MAX)
        return 0;
    out->id = tag->id;
    out->option = tag->option == 'd' || tag->option == 'D' ? 'd' : 0;
    return 1;
}

static int TakeString(DWORD at, COLORSTRING *out)
{
    const STRINGDEFNODE *def = GetStringDefNode(g_colorPage.page, g_colorPage.limit, at);
    if (def == NULL)
        return 0;
    int open = (int)strlen(def->startSymbol), escape = (int)strlen(def->escape), close = (int)strlen(def->endSymbol);
    const char *closing = close ? def->endSymbol : def->startSymbol;
    if (open == 0 || !CopySymbol(out->open, sizeof(out->open), def->startSymbol, open) ||
        !CopySymbol(out->escape, sizeof(out->escape), def->escape, escape) ||
        !CopySymbol(out->close, sizeof(out->close), closing, close ? close : open))
        return 0;
    out->openLength = open;
    out->escapeLength = escape;
    out->closeLength = close ? close : open;
    out->id = def->id;
    BYTE option = (BYTE)def->option[0];
    out->option = option == 'o' || option == 'O' ? 'o' : option == 'r' || option == 'R' ? 'r' : 0;
    return 1;
}

static int TakeLineComment(DWORD at, COLORLINECOMMENT *out)
{
    int length;
    const char *symbol = GetKeywordPageSymbol(g_colorPage.page, g_colorPage.limit, at,
                                              offsetof(LINECOMMENTNODE, symbol), QN_PAGE_SYMBOL_MAX, &length);
    if (symbol == NULL || length < 1 || !CopySymbol(out->text, sizeof(out->text), symbol, length))
        return 0;
    const LINECOMMENTNODE *node = (const LINECOMMENTNODE *)((const BYTE *)g_colorPage.page + at);
    const char *end = (const char *)memchr(node->escape, 0, sizeof(node->escape));
    if (end == NULL || !CopySymbol(out->prefix, sizeof(out->prefix), node->escape, (int)(end - node->escape)))
        return 0;
    out->length = length;
    out->prefixLength = (int)(end - node->escape);
    out->where = QN_LCW_ANYWHERE;
    out->column = 0;
    BYTE letter = (BYTE)(node->position | 0x20);
    if (node->fieldKind == QN_LC_COLUMN) {
        if (node->position < 1 || node->position > QN_COMMENT_COLUMN_MAX)
            return 0;
        out->where = QN_LCW_COLUMN;
        out->column = node->position;
    } else if (node->fieldKind == QN_LC_POSITION) {
        if (node->position > 0xFF || (letter != 'b' && letter != 't'))
            return 0;
        out->where = letter == 'b' ? QN_LCW_LINE_START : QN_LCW_AFTER_BLANKS;
    }
    return 1;
}

static int TakeWholeLine(DWORD at, COLORWHOLELINE *out)
{
    int length;
    const char *symbol = GetKeywordPageSymbol(g_colorPage.page, g_colorPage.limit, at,
                                              offsetof(COMMENTLINENODE, symbol), QN_PAGE_SYMBOL_MAX, &length);
    const COMMENTLINENODE *node = (const COMMENTLINENODE *)((const BYTE *)g_colorPage.page + at);
    if (symbol == NULL || length != node->symbolLength || node->column < 1 ||
        node->column > QN_COMMENT_COLUMN_MAX || !CopySymbol(out->text, sizeof(out->text), symbol, length))
        return 0;
    out->length = length;
    out->column = node->column;
    return 1;
}

/* The first bytes and lengths of the words that can be keywords: of every
   one-word keyword and every first part, read out of all buckets. */
static void TakeWordStarts(void)
{
    COLORPAGE *c = &g_colorPage;
    for (int b = 0; b < QN_KEYWORD_BUCKETS; b++) {
        for (DWORD at = c->page->hashBucket[b]; at != 0; at = GetKeywordPageNext(c->page, c->limit, at)) {
            const KEYWORDNODE *node = (const KEYWORDNODE *)GetKeywordPageNode(c->page, c->limit, at, sizeof(KEYWORDNODE));
            int length;
            const char *text = node ? GetKeywordNodeText(c->page, c->limit, at, &length) : NULL;
            if (node == NULL)
                break;
            int kind = (node->kind & (QN_KWK_KEYWORD | QN_KWK_COMMENT)) == QN_KWK_COMMENT ? 1 : 0;
            if (text == NULL || !IsKeywordWordNode(node))
                continue;
            BYTE first = (BYTE)text[0];
            c->wordStarts[kind][length][first >> 3] |= (BYTE)(1 << (first & 7));
            c->hasCommentKeywords |= kind;
        }
    }
}

/* The first bytes of every symbol the scanner searches for, tags in both
   cases (they are searched in the lower-cased line). */
static void TakeSymbolStarts(void)
{
    COLORPAGE *c = &g_colorPage;
    const struct {
        const COLORSYMBOL *list;
        int count;
    } lists[] = {{c->commentStart, c->commentStartCount}, {c->commentEnd, c->commentEndCount},
                 {c->tagStart, c->tagStartCount},         {c->tagEnd, c->tagEndCount},
                 {c->outerStart, c->outerStartCount},     {c->outerEnd, c->outerEndCount}};
    for (const auto &l : lists) {
        for (int i = 0; i < l.count; i++) {
            BYTE first = l.list[i].text[0];
            c->symbolStart[first] = 1;
            c->symbolStart[first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first] = 1;
        }
    }
    for (int i = 0; i < c->stringCount; i++)
        c->symbolStart[c->string[i].open[0]] = c->symbolStart[c->string[i].close[0]] = 1;
    for (int i = 0; i < c->lineCommentCount; i++)
        c->symbolStart[c->lineComment[i].text[0]] = 1;
}

void TakeColorPage(const KEYWORDPAGE *page, DWORD pageSize, int mappedAt)
{
    COLORPAGE *c = &g_colorPage;
    memset(c, 0, sizeof(*c));
    c->commentColumn = -1;
    c->mappedAt = mappedAt;
    c->limit = GetKeywordPageLimit(page, pageSize);
    if (c->limit == 0)
        return;
    c->page = page;
    if (page->commentColumn >= 1 && page->commentColumn <= QN_COMMENT_COLUMN_MAX)
        c->commentColumn = page->commentColumn;
    c->wholeLineCount = TakeList(page->commentLineList, c->wholeLine, TakeWholeLine);
    c->lineCommentCount = TakeList(page->lineCommentList, c->lineComment, TakeLineComment);
    c->commentStartCount = TakeList(page->commentStartList, c->commentStart, TakeCommentSymbol);
    c->commentEndCount = TakeList(page->commentEndList, c->commentEnd, TakeCommentSymbol);
    c->stringCount = TakeList(page->stringList, c->string, TakeString);
    c->tagStartCount = TakeList(page->tagStartList, c->tagStart, TakeTagSymbol);
    c->tagEndCount = TakeList(page->tagEndList, c->tagEnd, TakeTagSymbol);
    c->outerStartCount = TakeList(page->outerTagStartList, c->outerStart, TakeTagSymbol);
    c->outerEndCount = TakeList(page->outerTagEndList, c->outerEnd, TakeTagSymbol);
    TakeWordStarts();
    TakeSymbolStarts();
    c->stringCarry = page->stringCarry != 0;
    c->tagCarry = page->tagCarry != 0;
    c->noKeywordAfterDot = page->noKeywordAfterDot != 0;
}

void RenewColorPage(void)
{
    DrawColor.pageChecked = 0;
}

/* The identifier chosen for the file names a page variant; "/NASI/" (in
   any case) chose the plain page. */
static int HasPageIdentifier(void)
{
    char upper[QN_EXT_IDENT_SIZE];
    lstrcpynA(upper, AppData.extIdent, sizeof(upper));
    StrCnvLowerToUpper(upper);
    return upper[0] != 0 && OrgStrCmp(upper, "/NASI/") != 0;
}

int GetKeywordPageKey(char *key)
{
    const char *name = AppData.dummyExt[0] ? AppData.dummyExt : TmpFile.filePath.ext;
    key[0] = 0;
    if (name[0] == 0)
        return 0;
    int n = !AppData.dummyExt[0] && HasPageIdentifier() ? _snprintf(key, QN_EXT_KEY_SIZE, "%s:%s", name, AppData.extIdent)
                                                        : _snprintf(key, QN_EXT_KEY_SIZE, "%s", name);
    if (n < 0 || n >= QN_EXT_KEY_SIZE) {
        key[0] = 0;  /* no page has a name that long */
        return 0;
    }
    return 1;
}

int SelectKeywordPage(char *key, int reload)
{
    char own[QN_EXT_KEY_SIZE];
    if (key == NULL)
        key = own;
    int named = GetKeywordPageKey(key);
    if (!DrawColor.colorOn)
        return 0;
    if (!reload && DrawColor.pageChecked && IsColorPageMapped())
        return 1;
    DrawColor.pageChecked = 1;
    if (!named || !SearchKeywordPageView(key, reload)) {
        DrawColor.colorOn = 0;
        DrawColor.multiLineSyntax = 0;
        TakeColorPage(NULL, 0, QN_NO_VIEW);
        return 0;
    }
    TakeColorPage((const KEYWORDPAGE *)g_pMainView, g_mmPageSize, g_mainViewPage);
    /* first-layer blocks carry from line to line like block comments */
    const COLORPAGE *c = &g_colorPage;
    DrawColor.multiLineSyntax = (c->stringCount && c->stringCarry) || HasBlockComments() || (HasTags() && c->tagCarry) ||
                                HasOuterTags();
    return 1;
}
