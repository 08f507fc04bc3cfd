/* ReadKeywordDefinitionFiles: the first instance compiles "firstread.kwd"
   and then every other "*.kwd" file of the settings folder into the keyword
   pages of the main mapping, one command line at a time. Every problem in a
   line goes to the definition log with its file and line and only that
   line (or, after a bad extension list, the lines up to the next good one)
   is passed over; the reading never stops for the text of a file. Runs
   with the main mutex held; shows no window but the readers' boxes. */
#include <stdio.h>
#include <string.h>
#include "keywords_local.h"
#include "shell.h"
#include "qlntetc.h"
#include "textstore.h"

// Names the file that is compiled first and that IsOtherKeywordFile then leaves out of the
// directory pass. It also fills the %s of the warnings telling the user that delimiters may be
// defined only there.
static const char kFirstFileName[] = "firstread.kwd";

static const DEFFILETEXTS kKeywordFileTexts = {
    "キーワードファイルのオープンに失敗しました｡",
    "キーワードファイルが大きすぎます｡分割するなどして６４ＫＢ以下にして下さい｡",
    NULL,
    "キーワードファイルのオープンに失敗しました｡",
    "キーワードファイルのクローズに失敗しました｡",
};

static const char kNoExtension[] = "エラー：登録する拡張子が定義されていません｡\r\n";
static const char kSymbolTooLong[] =
    "警告：定義されている記号が長すぎます。半角文字で 15 文字以内で定義してください。\r\n";
static const char kSymbolTooShort[] = "エラー：定義可能な記号の文字数は半角文字で %d文字以上です。\r\n";
static const char kSymbolTwoTabs[] = "エラー：コメント行記号に'\\t'記号は２回以上含めることは出来ません。\r\n";

/* ---- Extension lists ---- */

static const char kExtNoPeriod[] = "エラー：拡張子定義行の先頭がピリオドではありません。\r\n";
static const char kExtTwoPeriods[] = "エラー：拡張子定義行でピリオドが連続して定義されているところがあります。\r\n";
static const char kExtBad[] = "エラー：拡張子定義行に誤りがあります。\r\n";
static const char kExtEmptyName[] = "エラー：定義されている拡張子名の長さが０バイトです。\r\n";
static const char kExtLongName[] = "エラー：定義されている拡張子名が長すぎます｡\r\n";
static const char kExtLongIdent[] = "エラー：定義されている拡張子名の識別子（%dバイト以内）が長すぎます｡\r\n";
static const char kExtUnknown[] =
    "エラー：firstread.kwdファイルで未定義の拡張子が含まれているか、または定義に誤りがあります。\r\n";

#define QN_EXT_NAME_MAX  4              /* bytes of an extension after its period */
#define QN_EXT_IDENT_MAX 16             /* bytes of a settings identifier */
// The longest name is a period, 4 bytes, a colon and 16 bytes, 22 in all, and ParseExtensionList
// writes a NUL behind it. Raising either limit must keep this true, because the copy there has no
// bound of its own.
static_assert(1 + QN_EXT_NAME_MAX + 1 + QN_EXT_IDENT_MAX < QN_EXT_KEY_SIZE, "a page name fits its field");

/* Bytes from p to the first byte of stops (or a blank, or end). */
static int SpanName(const char *p, const char *end, const char *stops)
{
    int n = 0;
    // Stepping two bytes over a double-byte character keeps its second byte from being compared
    // with the stops or the blanks.
    while (p + n < end && !IsDefBlank(p[n]) && !strchr(stops, p[n]))
        n += IsKwdDoubleByte(p + n) ? 2 : 1;
    return n;
}

/* The names of an extension list, lower-cased, into names; their count, or
   -1 after the entry of the fault. */
static int ParseExtensionList(const KWDFIELD *f, char names[][QN_EXT_KEY_SIZE], int max)
{
    // Walks the list name by name, each a period, an extension and optionally a colon with an
    // identifier. For ".c.cpp:gnu" the first round copies ".c" and the second ".cpp:gnu", so the
    // count is 2. Lengths are checked before the copy, and one fault refuses the whole list, so
    // the caller never works with part of it.
    const char *p = f->text;
    const char *end = p + f->length;
    if (p == end || *p != '.') {
        LogDefinitionError(kExtNoPeriod);
        return -1;
    }
    int count = 0;
    while (p < end) {
        // After the first round p stands where the last name stopped, which must be the period of
        // the next one. A list with more than max names ends here too, before names is written
        // past its end.
        if (*p != '.' || count == max) {
            LogDefinitionError(kExtBad);
            return -1;
        }
        if (p[1] == '.') {
            LogDefinitionError(kExtTwoPeriods);
            return -1;
        }
        const char *name = p++;
        int ext = SpanName(p, end, ".:");
        // Only a colon straight after the period is refused here, as in ".:gnu". A lone period at
        // the end of the list passes and becomes the name ".".
        if (ext == 0 && p < end && *p == ':') {
            LogDefinitionError(kExtEmptyName);
            return -1;
        }
        if (ext > QN_EXT_NAME_MAX) {
            LogDefinitionError(kExtLongName);
            return -1;
        }
        p += ext;
        if (p < end && *p == ':') {
            int ident = SpanName(++p, end, ".");
            if (ident == 0) {
                LogDefinitionError(kExtBad);
                return -1;
            }
            if (ident > QN_EXT_IDENT_MAX) {
                LogDefinitionErrorF(kExtLongIdent, QN_EXT_IDENT_MAX);
                return -1;
            }
            p += ident;
        }
        int n = (int)(p - name);
        memcpy(names[count], name, (size_t)n);
        names[count][n] = 0;
        StrCnvUpperToLower(names[count++]);
        // SpanName also stops at a blank, so a blank inside the list shows up here. Without this
        // test the next round would report it as a missing period instead.
        if (p < end && IsDefBlank(*p)) {
            LogDefinitionError(kExtBad);
            return -1;
        }
    }
    return count;
}

static void AddToList(DWORD offset)
{
    // An offset that is already listed is passed over. Otherwise a list naming one extension twice
    // would have each following command stored twice in the same page.
    for (int i = 0; i < g_kwdRead.listCount; i++) {
        if (g_kwdRead.list[i] == offset)
            return;
    }
    if (offset != 0 && g_kwdRead.listCount < QN_MM_KEYWORD_PAGE_MAX)
        g_kwdRead.list[g_kwdRead.listCount++] = offset;
}

// Makes the named pages the target of the commands that follow, until the next list. In
// "firstread.kwd" missing pages are created, while in the other files each name must have a page
// already. Returns 1 when the list is accepted, which the caller turns into the skipping and
// extSeen flags.
static int ReadExtensionLine(const KWDARGS *args)
{
    char names[QN_MM_KEYWORD_PAGE_MAX][QN_EXT_KEY_SIZE];
    int count = args->count == 1 ? ParseExtensionList(&args->field[0], names, QN_MM_KEYWORD_PAGE_MAX) : -1;
    if (args->count != 1)
        LogDefinitionError(kExtBad);
    // All names are looked up before the list is touched, so one unknown name refuses the line as
    // a whole. The loop does not run for "firstread.kwd", nor when count is -1.
    for (int i = 0; i < count && !g_kwdRead.firstFile; i++) {
        if (FindKwdPage(names[i]) == 0) {
            LogDefinitionError(kExtUnknown);
            return 0;
        }
    }
    if (count < 0)
        return 0;
    g_kwdRead.listCount = 0;
    for (int i = 0; i < count; i++) {
        DWORD offset = FindKwdPage(names[i]);
        // The search is repeated for each name because an earlier round may have just made the
        // page: with ".c.c" the second round finds the page of the first and AddToList drops it. A
        // page that could not be made gives offset 0, which AddToList ignores.
        AddToList(offset != 0 ? offset : EntryKeywordPage(QN_AREA_KEYWORD, names[i]));
    }
    const KEYWORDPAGE *first = g_kwdRead.listCount > 0 ? GetKwdListPage(0) : NULL;
    if (g_kwdRead.firstFile) {
        SetDefaultDelimiterCharClass();
    } else if (first != NULL) {
        // Outside "firstread.kwd" the delimiters are fixed already, so the character classes are
        // set from the first page of the list, which stands for all the pages named with it.
        TakeKeywordPage(first);
        SetExtDelimiterCharClass();
    }
    return 1;
}

/* ---- Delimiters ---- */

typedef struct DELIMITERSET {
    // The set's description lets one routine serve "/DH", "/DZ" and "/SP". A limit must stay below
    // fieldSize, because the string is stored with its NUL.
    int limit;                          /* bytes */
    size_t field;                       /* offsetof the page's string */
    int fieldSize;
    const char *empty, *tooMany, *extraText;
    const char *doubleByte;             /* a double-byte character, NULL: only they may stand */
    const char *singleByte;             /* a letter or digit, or with doubleByte NULL any single byte */
} DELIMITERSET;

static const DELIMITERSET kHalfSet = {
    QN_HALF_DELIMITERS_MAX, offsetof(KEYWORDPAGE, halfDelimiters), QN_HALF_DELIMITERS_SIZE,
    "警告：区切り記号が定義されていません。\r\n",
    "エラー：定義文字数が多すぎます。\r\n",
    "警告：区切り記号登録行に複数の不明なデータが定義されています。\r\n　　　不明なデータを無視します。\r\n",
    "エラー：半角区切り記号登録行に全角文字が含まれています。\r\n",
    "エラー：半角区切り記号登録行に半角文字が含まれています。\r\n",
};
// Reads its shared texts from kHalfSet, so it must stay defined after it.
static const DELIMITERSET kWideSet = {
    QN_WIDE_DELIMITERS_MAX, offsetof(KEYWORDPAGE, wideDelimiters), QN_WIDE_DELIMITERS_SIZE,
    kHalfSet.empty, kHalfSet.tooMany, kHalfSet.extraText,
    NULL,
    "エラー：全角区切り記号登録行に半角文字が含まれています。\r\n",
};
static const DELIMITERSET kSpecialSet = {
    QN_SPECIAL_DELIMITERS_MAX, offsetof(KEYWORDPAGE, specialDelimiters), QN_PAGE_SPECIAL_DELIMITERS_SIZE,
    "警告：特殊区切り記号が定義されていません。\r\n",
    "エラー：特殊区切り記号の登録文字数が多すぎます。\r\n%d ﾊﾞｲﾄ以下にして下さい。\r\n",
    "警告：特殊区切り記号登録行に複数の不明なデータが定義されています。\r\n　　　不明なデータを無視します。\r\n",
    "エラー：特殊区切り記号登録行に全角文字が含まれています。\r\n",
    "エラー：特殊区切り記号登録行にアルファベットまたは数値の半角文字が含まれています。\r\n",
};

static int IsAsciiAlnum(char c)
{
    // Plain ranges keep the answer independent of the locale, and bytes above 0x7F are never
    // letters or digits here. Half-width katakana therefore passes as a delimiter.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/* 1 when every character of the set is of its kind, else the entry. A
   lead byte without its second byte counts as a double-byte character
   where none may stand, and as a single byte where only they may. */
static int CheckDelimiterChars(const DELIMITERSET *set, const KWDTOKEN *t)
{
    // The text can be indexed by t->length only because the caller has already compared the length
    // with the set's limit, which is below the token's buffer size. A longer token would have a
    // length that runs past the stored bytes.
    for (int i = 0; i < t->length; i++) {
        int wide = IsKwdDoubleByte(t->text + i);
        const char *fault = set->doubleByte == NULL          ? (wide ? NULL : set->singleByte)
                            : IsDefLeadByte((BYTE)t->text[i]) ? set->doubleByte
                            : IsAsciiAlnum(t->text[i])        ? set->singleByte
                                                              : NULL;
        if (fault != NULL) {
            LogDefinitionError(fault);
            return 0;
        }
        // Skips the second byte of a character just accepted. This matters for the double-byte set
        // only, as in the other sets a lead byte has already ended the check.
        i += wide;
    }
    return 1;
}

// Replaces the delimiter string of every listed page, unlike the symbol commands, which add nodes:
// a second "/DH" for the same pages overwrites the first.
static void ReadDelimiterLine(int command, const KWDARGS *args)
{
    if (!g_kwdRead.firstFile) {
        LogDefinitionErrorF(command == KWD_SP ? "警告：特殊区切り記号は%sファイル内で定義して下さい。\r\n"
                                              : "警告：区切り記号は%sファイル内で定義して下さい。\r\n",
                            kFirstFileName);
        return;
    }
    if (!g_kwdRead.extSeen) {
        LogDefinitionError(kNoExtension);
        return;
    }
    const DELIMITERSET *set = command == KWD_DH ? &kHalfSet : command == KWD_DZ ? &kWideSet : &kSpecialSet;
    KWDTOKEN t;
    int alone = TakeKwdToken(&args->field[0], &t);
    if (t.length == 0) {
        LogDefinitionError(set->empty);
        return;
    }
    if (t.length > set->limit) {
        LogDefinitionErrorF(set->tooMany, set->limit);
        return;
    }
    if (!CheckDelimiterChars(set, &t))
        return;
    for (int slot = 0; slot < g_kwdRead.listCount; slot++) {
        KEYWORDPAGE *page = GetKwdListPage(slot);
        if (page == NULL)
            continue;
        // The field offset selects which of the three strings is written, so the loop needs no
        // case for each command.
        lstrcpynA((char *)page + set->field, t.text, set->fieldSize);
        // The byte set made from the page's delimiters would otherwise go on describing the old
        // string when later lines are stored.
        ForgetKwdHalfSet(g_kwdRead.list[slot]);
    }
    // Extra text is reported after the store on purpose, since it is only a warning: the first
    // token counts and the rest is ignored.
    if (alone != 1 || args->count > 1)
        LogDefinitionError(set->extraText);
}

/* ---- Page switches and the comment column ---- */

static void ReadSwitchLine(int command, const char *rest)
{
    if (*rest != 0) {
        LogDefinitionError(command == KWD_STC
                               ? "エラー：/STC（文字列定義行を複数行に渡って有効にする）定義行に認識できない文字があります。\r\n"
                               : "エラー：/TGC（タグ定義記号を複数行に渡って有効にする）定義行に認識できない文字があります。\r\n");
        return;
    }
    // Without an accepted extension list there is no page to write to. The same test stands in the
    // other commands, mostly after their syntax checks, so a malformed line is reported as such
    // even when the list is missing too.
    if (!g_kwdRead.extSeen) {
        LogDefinitionError(kNoExtension);
        return;
    }
    for (int slot = 0; slot < g_kwdRead.listCount; slot++) {
        KEYWORDPAGE *page = GetKwdListPage(slot);
        if (page != NULL)
            (command == KWD_STC ? page->stringCarry : command == KWD_TGC ? page->tagCarry : page->noKeywordAfterDot) = 1;
    }
}

static void ReadCommentColumnLine(const KWDARGS *args)
{
    KWDTOKEN t;
    int column;
    if (args->count != 1 || TakeKwdToken(&args->field[0], &t) != 1) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    if (!TakeKwdColumn(&t, &column))
        return;
    if (!g_kwdRead.extSeen) {
        LogDefinitionError(kNoExtension);
        return;
    }
    for (int slot = 0; slot < g_kwdRead.listCount; slot++) {
        KEYWORDPAGE *page = GetKwdListPage(slot);
        if (page != NULL)
            page->commentColumn = (short)column;
    }
}

/* ---- Symbols of comments and tags ---- */

/* The checks of a comment or tag symbol: 1, or 0 after the entry. */
static int CheckSymbol(const KWDTOKEN *t, int minimum, int tabs)
{
    // This test must come first. Once the length is within QN_PAGE_SYMBOL_MAX the token is known
    // to be whole in its buffer, and SymbolVariants may copy it without cutting it.
    if (t->length > QN_PAGE_SYMBOL_MAX) {
        LogDefinitionError(kSymbolTooLong);
        return 0;
    }
    if (t->length < minimum) {
        LogDefinitionErrorF(kSymbolTooShort, minimum);
        return 0;
    }
    if (t->tabs > tabs) {
        LogDefinitionError(kSymbolTwoTabs);
        return 0;
    }
    return 1;
}

/* The variants a symbol is stored in: with a "\t", once with a blank and
   once with a tab in its place. Their count. */
static int SymbolVariants(const KWDTOKEN *t, char variants[2][QN_PAGE_SYMBOL_MAX + 1])
{
    // Needs a symbol that passed CheckSymbol with at most one tab. The tab is then certain to be
    // inside the copy, so strchr finds it, and no second tab is left in the blank variant. "rem\t"
    // gives "rem " in variants[0] and keeps the tab in variants[1].
    lstrcpynA(variants[0], t->text, QN_PAGE_SYMBOL_MAX + 1);
    if (t->tabs == 0)
        return 1;
    lstrcpynA(variants[1], t->text, QN_PAGE_SYMBOL_MAX + 1);
    *strchr(variants[0], '\t') = ' ';
    return 2;
}

/* 1 when a node of the list from head holds symbol (at symbolAt in it). */
static int ListHoldsSymbol(const KEYWORDPAGE *page, DWORD head, DWORD symbolAt, const char *symbol)
{
    DWORD limit = GetKeywordPageLimit(page, g_mmPageSize);
    // Compares byte for byte, so symbols that should match whatever their case must be lower-cased
    // before they are stored and searched, as ReadTagLine does. A node whose symbol cannot be read
    // is passed over and the walk goes on.
    for (DWORD at = head; at != 0; at = GetKeywordPageNext(page, limit, at)) {
        int n;
        const char *s = GetKeywordPageSymbol(page, limit, at, symbolAt, QN_PAGE_SYMBOL_MAX, &n);
        if (s != NULL && strcmp(s, symbol) == 0)
            return 1;
    }
    return 0;
}

/* The lists of a symbol command in a page, and the node layout. */
typedef struct SYMBOLLISTS {
    // Both are byte offsets into KEYWORDPAGE, so one storing routine can serve all symbol
    // commands. An opposite of 0 switches the duplicate check off.
    size_t list, opposite;              /* offsetof the page's list heads; opposite 0 when none */
    DWORD symbolAt;
    const char *duplicate;              /* the entry when the opposite list holds the symbol */
} SYMBOLLISTS;

/* Stores a node of each variant into every page of the list; fill writes
   the fields of a node besides its link and its symbol. */
static void StoreSymbolNodes(const SYMBOLLISTS *lists, char variants[2][QN_PAGE_SYMBOL_MAX + 1], int count,
                             void (*fill)(BYTE *node, const void *arg), const void *arg)
{
    for (int slot = 0; slot < g_kwdRead.listCount; slot++) {
        KEYWORDPAGE *page = GetKwdListPage(slot);
        if (page == NULL)
            continue;
        // The check is made page by page, so a symbol may be refused in one page and stored in the
        // others, with an entry for each page that refuses it. Whichever of the start and end
        // symbols comes second is the one refused.
        int clash = 0;
        for (int v = 0; v < count && lists->opposite != 0; v++)
            clash |= ListHoldsSymbol(page, *(DWORD *)((BYTE *)page + lists->opposite), lists->symbolAt, variants[v]);
        if (clash) {
            LogDefinitionError(lists->duplicate);
            continue;
        }
        // The room for all variants is asked for in one go, so a page gets both the blank and the
        // tab form or neither. Each variant takes symbolAt bytes, its text and a NUL: for "//"
        // that is symbolAt + 3.
        DWORD bytes = 0;
        for (int v = 0; v < count; v++)
            bytes += lists->symbolAt + (DWORD)lstrlenA(variants[v]) + 1;
        if (!CheckKwdRoom(slot, bytes))
            continue;
        for (int v = 0; v < count; v++) {
            DWORD at;
            DWORD n = (DWORD)lstrlenA(variants[v]);
            BYTE *node = AddKwdNode(page, (DWORD *)((BYTE *)page + lists->list), lists->symbolAt + n + 1, &at);
            // The symbol has to be in the node before fill runs, because FillCommentLine measures
            // it there.
            memcpy(node + lists->symbolAt, variants[v], n + 1);
            if (fill != NULL)
                fill(node, arg);
        }
    }
}

/* ---- Line comments ---- */

static const char kLineCommentNoSymbol[] = "エラー：区切り記号が定義されていません。\r\n";
static const char kEscapeTab[] = "エラー：エスケープ文字オプションに'\\t'記号を含めることはできません。\r\n";
static const char kEscapeTooLong[] = "エラー：登録可能なエスケープ文字数は１文字（2ﾊﾞｲﾄ）です。\r\n";
static const char kLineCommentBadOption[] = "エラー：行コメント定義行の[ｵﾌﾟｼｮﾝ]に誤りがあります。\r\n";

/* 1 when the token is one character: a single byte or one double-byte one. */
static int IsOneCharacter(const KWDTOKEN *t)
{
    return t->length == 1 || (t->length == 2 && IsKwdDoubleByte(t->text));
}

static void FillLineComment(BYTE *node, const void *arg)
{
    const LINECOMMENTNODE *from = (const LINECOMMENTNODE *)arg;
    LINECOMMENTNODE *to = (LINECOMMENTNODE *)node;
    // Copies field by field, leaving alone the link set by AddKwdNode and the symbol already
    // written.
    to->fieldKind = from->fieldKind;
    to->position = from->position;
    memcpy(to->escape, from->escape, sizeof(to->escape));
}

/* The third field of "/CL": a column or the letter 'b' or 't'. */
static int TakeLineCommentPosition(const KWDFIELD *f, LINECOMMENTNODE *node)
{
    KWDTOKEN t;
    if (TakeKwdToken(f, &t) != 1) {
        LogDefinitionError(kLineCommentBadOption);
        return 0;
    }
    int column;
    // Digits are tried first, and any other token must be a single letter. The range is checked
    // only after node has been filled, which does no harm because the caller drops node when 0
    // comes back.
    if (ParseKwdNumber(t.text, t.length, &column)) {
        node->fieldKind = QN_LC_COLUMN;
        node->position = (WORD)column;
        return TakeKwdColumn(&t, &column);
    }
    // Setting bit 0x20 turns 'B' into 'b' and 'T' into 't', so either case is accepted and the
    // lower-case letter is stored.
    char letter = t.length == 1 ? (char)(t.text[0] | 0x20) : 0;
    if (letter != 'b' && letter != 't') {
        LogDefinitionError(kLineCommentBadOption);
        return 0;
    }
    node->fieldKind = QN_LC_POSITION;
    node->position = (WORD)letter;
    return 1;
}

// Takes a symbol, then optionally an escape character and a position. All fields are checked into
// a local node first, and nothing reaches a page until the whole line has proved sound.
static void ReadLineCommentLine(const KWDARGS *args)
{
    KWDTOKEN symbol, escape;
    LINECOMMENTNODE node = {};
    if (args->count > 3) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    int alone = TakeKwdToken(&args->field[0], &symbol);
    if (alone < 0) {
        LogDefinitionError(kLineCommentNoSymbol);
        return;
    }
    if (alone == 0) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    if (!CheckSymbol(&symbol, 1, 1))
        return;
    // An empty second field gives -1 and leaves the zeroed escape as it is, so a position can be
    // given without an escape character. An empty third field, in contrast, is a fault.
    if (args->count >= 2 && (alone = TakeKwdToken(&args->field[1], &escape)) >= 0) {
        const char *fault = alone == 0 ? kDefMalformedLine
                            : escape.tabs ? kEscapeTab
                            : !IsOneCharacter(&escape) ? kEscapeTooLong : NULL;
        if (fault != NULL) {
            LogDefinitionError(fault);
            return;
        }
        memcpy(node.escape, escape.text, (size_t)escape.length);
    }
    if (args->count == 3 && !TakeLineCommentPosition(&args->field[2], &node))
        return;
    if (!g_kwdRead.extSeen) {
        LogDefinitionError(kNoExtension);
        return;
    }
    char variants[2][QN_PAGE_SYMBOL_MAX + 1];
    int count = SymbolVariants(&symbol, variants);
    static const SYMBOLLISTS lists = {offsetof(KEYWORDPAGE, lineCommentList), 0, offsetof(LINECOMMENTNODE, symbol), NULL};
    StoreSymbolNodes(&lists, variants, count, FillLineComment, &node);
}

/* ---- Block comments and whole-line comments ---- */

static void ReadBlockCommentLine(int command, const KWDARGS *args)
{
    KWDTOKEN symbol;
    if (args->count != 1 || TakeKwdToken(&args->field[0], &symbol) != 1) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    // Block comment symbols need at least 2 bytes, where line comments and tags accept 1. One "\t"
    // is allowed and yields two variants.
    if (!CheckSymbol(&symbol, 2, 1))
        return;
    if (!g_kwdRead.extSeen) {
        LogDefinitionError(kNoExtension);
        return;
    }
    char variants[2][QN_PAGE_SYMBOL_MAX + 1];
    int count = SymbolVariants(&symbol, variants);
    size_t start = offsetof(KEYWORDPAGE, commentStartList), end = offsetof(KEYWORDPAGE, commentEndList);
    // Start and end change places with the command, so each symbol is added to its own list and
    // looked for in the other. One symbol therefore cannot both open and close a comment in a
    // page.
    const SYMBOLLISTS lists = {command == KWD_CS ? start : end, command == KWD_CS ? end : start,
                               offsetof(COMMENTSYMBOLNODE, symbol),
                               "エラー：囲みコメント記号に開始記号と終了記号が重複するものがあります。\r\n"};
    StoreSymbolNodes(&lists, variants, count, NULL, NULL);
}

static void FillCommentLine(BYTE *node, const void *arg)
{
    COMMENTLINENODE *to = (COMMENTLINENODE *)node;
    // The argument is the bare column, not a node as in the other fill routines. The length is
    // taken from the node itself, so it fits the variant just copied.
    to->column = *(const WORD *)arg;
    to->symbolLength = (BYTE)strlen(to->symbol);
}

static void ReadCommentLineLine(const KWDARGS *args)
{
    KWDTOKEN t, symbol;
    int column;
    if (args->count > 2 || args->field[0].length == 0 || TakeKwdToken(&args->field[0], &t) != 1) {
        LogDefinitionError(args->count > 2 || args->field[0].length ? kDefMalformedLine
                                                                     : "エラー：全行コメント定義行に誤りがあります。\r\n");
        return;
    }
    if (!TakeKwdColumn(&t, &column))
        return;
    // The symbol is optional. Without a second field this empty token goes through SymbolVariants
    // and stores one node with an empty symbol, so its text and tab count must be set here.
    symbol.length = symbol.tabs = 0;
    symbol.text[0] = 0;
    if (args->count == 2 && TakeKwdToken(&args->field[1], &symbol) != 1) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    if (symbol.length > 0 && !CheckSymbol(&symbol, 1, 1))
        return;
    if (!g_kwdRead.extSeen) {
        LogDefinitionError(kNoExtension);
        return;
    }
    char variants[2][QN_PAGE_SYMBOL_MAX + 1];
    int count = SymbolVariants(&symbol, variants);
    WORD value = (WORD)column;
    static const SYMBOLLISTS lists = {offsetof(KEYWORDPAGE, commentLineList), 0, offsetof(COMMENTLINENODE, symbol), NULL};
    StoreSymbolNodes(&lists, variants, count, FillCommentLine, &value);
}

/* ---- Tags ---- */

typedef struct TAGTEXTS {
    size_t list, opposite;              /* offsetof the page's list heads */
    int option;                         /* 1 when ", d" may follow the id */
    const char *noId, *badId, *tab, *duplicate;
} TAGTEXTS;

static const TAGTEXTS kTagStart = {
    offsetof(KEYWORDPAGE, tagStartList), offsetof(KEYWORDPAGE, tagEndList), 1,
    "エラー：タグ記号の識別番号が定義されていません。\r\n",
    "エラー：タグ記号の識別番号が異常です。範囲は(1～8)です。\r\n",
    "エラー：タグ記号に'\\t'記号を含めることは出来ません。\r\n",
    "エラー：タグ記号に開始記号と終了記号が重複するものがあります。\r\n",
};
// The end lists are the start lists with list and opposite exchanged, and the texts are shared. It
// has to follow the entry it reads from, as kOuterTagEnd does below.
static const TAGTEXTS kTagEnd = {
    kTagStart.opposite, kTagStart.list, 1, kTagStart.noId, kTagStart.badId, kTagStart.tab, kTagStart.duplicate,
};
static const TAGTEXTS kOuterTagStart = {
    offsetof(KEYWORDPAGE, outerTagStartList), offsetof(KEYWORDPAGE, outerTagEndList), 0,
    "エラー：２重タグの１重目タグ記号の識別番号が定義されていません。\r\n",
    "エラー：２重タグの１重目タグ記号の識別番号が異常です。範囲は(1～8)です。\r\n",
    "エラー：２重タグの１重目タグ記号に'\\t'記号を含めることは出来ません。\r\n",
    "エラー：２重タグの１重目タグ記号に開始記号と終了記号が重複するものがあります。\r\n",
};
static const TAGTEXTS kOuterTagEnd = {
    kOuterTagStart.opposite, kOuterTagStart.list, 0,
    kOuterTagStart.noId, kOuterTagStart.badId, kOuterTagStart.tab, kOuterTagStart.duplicate,
};

static void FillTag(BYTE *node, const void *arg)
{
    const TAGNODE *from = (const TAGNODE *)arg;
    ((TAGNODE *)node)->id = from->id;
    ((TAGNODE *)node)->option = from->option;
}

/* The id of a tag or string definition (1 to max) from its field: 1, or 0
   after the entry noId (no field) or badId. */
static int TakeKwdId(const KWDARGS *args, int index, int max, const char *noId, const char *badId, int *id)
{
    KWDTOKEN t;
    if (args->count <= index || args->field[index].length == 0) {
        LogDefinitionError(noId);
        return 0;
    }
    // The order of the tests matters: *id is compared only after ParseKwdNumber has set it. Zero
    // and numbers above max share one entry with text that is no number.
    if (TakeKwdToken(&args->field[index], &t) != 1 || !ParseKwdNumber(t.text, t.length, id) || *id < 1 || *id > max) {
        LogDefinitionError(badId);
        return 0;
    }
    return 1;
}

// Serves four commands that differ in their lists, their texts and whether a third field is
// allowed. With option 1 up to 3 fields pass, with 0 only 2, so the option test further down is
// reached for "/TS" and "/TE" alone.
static void ReadTagLine(int command, const KWDARGS *args)
{
    const TAGTEXTS *texts = command == KWD_TS   ? &kTagStart
                            : command == KWD_TE ? &kTagEnd
                            : command == KWD_1S ? &kOuterTagStart
                                                : &kOuterTagEnd;
    KWDTOKEN symbol;
    if (args->count > 2 + texts->option || TakeKwdToken(&args->field[0], &symbol) != 1) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    // Tested before CheckSymbol so that a tab gets the tag's own text rather than the one about
    // repeated tabs in comment symbols.
    if (symbol.tabs) {
        LogDefinitionError(texts->tab);
        return;
    }
    int id;
    if (!CheckSymbol(&symbol, 1, 0) || !TakeKwdId(args, 1, QN_TAG_ID_MAX, texts->noId, texts->badId, &id))
        return;
    TAGNODE node = {};
    node.id = (BYTE)id;
    if (args->count == 3) {
        KWDTOKEN t;
        if (TakeKwdToken(&args->field[2], &t) != 1 || t.length != 1 || (t.text[0] != 'd' && t.text[0] != 'D')) {
            LogDefinitionError("エラー：２重タグオプションは'd'または'D'です。\r\n");
            return;
        }
        node.option = 'd';
    }
    if (!g_kwdRead.extSeen) {
        LogDefinitionError(kNoExtension);
        return;
    }
    char variants[2][QN_PAGE_SYMBOL_MAX + 1];
    SymbolVariants(&symbol, variants);
    // Tags are stored in lower case, so "TD" and "td" count as the same symbol in the duplicate
    // check. Having no tab, the symbol has one variant only, and variants[1] is left unset and
    // unread.
    StrCnvUpperToLower(variants[0]);
    const SYMBOLLISTS lists = {texts->list, texts->opposite, offsetof(TAGNODE, symbol), texts->duplicate};
    StoreSymbolNodes(&lists, variants, 1, FillTag, &node);
}

/* ---- String definitions ---- */

static const char kStringTab[] = "エラー：文字列定義記号に'\\t'記号を含めることは出来ません。\r\n";
static const char kStringLong[] = "エラー：文字列定義記号の長さは%dバイト以下でなければなりません。\r\n";
static const char kStringNoId[] = "エラー：文字列定義記号に識別番号が定義されていません。\r\n";
static const char kStringBadId[] = "エラー：文字列定義記号の識別番号が異常です。範囲は(1～4)です。\r\n";
static const char kStringBadEscape[] = "エラー：文字列定義記号のエスケープ文字が異常です。\r\n";
static const char kStringEscapeTab[] = "エラー：文字列定義記号の[ｵﾌﾟｼｮﾝ]に'\\t'記号を含めることは出来ません。\r\n";
static const char kStringEscapeLong[] = "エラー:文字列定義記号定義行で[ｵﾌﾟｼｮﾝ1]文字は２バイト以下でなければなりません。\r\n";
static const char kStringEscapeBad[] = "エラー：文字列定義記号定義行の[ｵﾌﾟｼｮﾝ1]に誤りがあります。\r\n";
static const char kStringEndTab[] = "エラー：文字列定義記号の[ｵﾌﾟｼｮﾝ2]に'\\t'記号を含めることは出来ません。\r\n";
static const char kStringEndLong[] =
    "エラー:文字列定義記号定義行で文字列定義終了記号[ｵﾌﾟｼｮﾝ2]は%dバイト以下でなければなりません。\r\n";
static const char kStringEndBad[] = "エラー：文字列定義記号定義行の[ｵﾌﾟｼｮﾝ2]に誤りがあります。\r\n";
static const char kStringOptionOnly[] = "エラー:文字列定義記号定義行で[ｵﾌﾟｼｮﾝ3]は o または r ｵﾌﾟｼｮﾝのみ指定できます。\r\n";
static const char kStringOptionBad[] = "エラー：文字列定義記号定義行の[ｵﾌﾟｼｮﾝ3]に誤りがあります。\r\n";

#define QN_STRING_SYMBOL_MAX (QN_STRING_SYMBOL_SIZE - 1)

/* An optional field of "/SS" into out (QN_STRING_SYMBOL_SIZE bytes): 1 when
   it is missing or sound, else 0 after its entry. */
static int TakeStringField(const KWDARGS *args, int index, int max, const char *bad, const char *tab,
                           const char *tooLong, char *out)
{
    KWDTOKEN t;
    // A field that is missing and one that is empty are treated alike. The caller's zeroed node
    // keeps its empty string, so a later option can be given while earlier ones are left out.
    int alone = args->count > index ? TakeKwdToken(&args->field[index], &t) : -1;
    if (alone < 0)
        return 1;
    if (alone == 0) {
        LogDefinitionError(bad);
        return 0;
    }
    if (t.tabs) {
        LogDefinitionError(tab);
        return 0;
    }
    if (t.length > max) {
        LogDefinitionErrorF(tooLong, max);
        return 0;
    }
    // The copy includes the NUL and relies on max being smaller than the field behind out. The
    // length test before it also ensures that the token was not cut in its buffer.
    memcpy(out, t.text, (size_t)t.length + 1);
    return 1;
}

static void FillStringDef(BYTE *node, const void *arg)
{
    // The first DWORD of the node is left as AddKwdNode set it, because it belongs to the chain.
    // Copying the zeroed one from def would lose the nodes added before.
    memcpy(node + sizeof(DWORD), (const BYTE *)arg + sizeof(DWORD), sizeof(STRINGDEFNODE) - sizeof(DWORD));
}

static void ReadStringLine(const KWDARGS *args)
{
    STRINGDEFNODE def = {};
    int id;
    // The count reaches QN_KWD_FIELDS_MAX + 1 when the line has more fields than are kept.
    // Refusing it here keeps the fields beyond the fifth from being dropped silently.
    if (args->count > QN_KWD_FIELDS_MAX) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    KWDTOKEN symbol;
    int alone = TakeKwdToken(&args->field[0], &symbol);
    if (alone != 1 || symbol.tabs || symbol.length > QN_STRING_SYMBOL_MAX) {
        if (alone != 1)
            LogDefinitionError(kDefMalformedLine);
        else if (symbol.tabs)
            LogDefinitionError(kStringTab);
        else
            LogDefinitionErrorF(kStringLong, QN_STRING_SYMBOL_MAX);
        return;
    }
    memcpy(def.startSymbol, symbol.text, (size_t)symbol.length + 1);
    // The fields are read in order and the first fault ends the line, with one entry. The limits
    // are 2 bytes for the escape, QN_STRING_SYMBOL_MAX for the end symbol and 1 for the option
    // letter.
    if (!TakeKwdId(args, 1, QN_STRING_ID_MAX, kStringNoId, kStringBadId, &id) ||
        !TakeStringField(args, 2, 2, kStringEscapeBad, kStringEscapeTab, kStringEscapeLong, def.escape) ||
        !TakeStringField(args, 3, QN_STRING_SYMBOL_MAX, kStringEndBad, kStringEndTab, kStringEndLong, def.endSymbol) ||
        !TakeStringField(args, 4, 1, kStringOptionBad, kStringOptionBad, kStringOptionBad, def.option))
        return;
    def.id = (BYTE)id;
    // Two bytes are allowed only as one double-byte character, so an escape of "ab" is refused
    // while a single byte passes.
    if (lstrlenA(def.escape) == 2 && !IsKwdDoubleByte(def.escape)) {
        LogDefinitionError(kStringBadEscape);
        return;
    }
    def.option[0] = (char)(def.option[0] >= 'A' && def.option[0] <= 'Z' ? def.option[0] + 32 : def.option[0]);
    if (def.option[0] != 0 && def.option[0] != 'o' && def.option[0] != 'r') {
        LogDefinitionError(kStringOptionOnly);
        return;
    }
    if (!g_kwdRead.extSeen) {
        LogDefinitionError(kNoExtension);
        return;
    }
    for (int slot = 0; slot < g_kwdRead.listCount; slot++) {
        KEYWORDPAGE *page = GetKwdListPage(slot);
        DWORD at;
        // Unlike the comment and tag symbols, strings are stored without looking for duplicates.
        // The room is checked before AddKwdNode, which relies on it, and a page that is full does
        // not stop the others.
        if (page != NULL && CheckKwdRoom(slot, sizeof(STRINGDEFNODE)))
            FillStringDef(AddKwdNode(page, &page->stringList, sizeof(STRINGDEFNODE), &at), &def);
    }
}

/* ---- Keywords ---- */

static const char kKeywordLong[] = "エラー：キーワードの文字数が 100 を超えています。\r\n";
static const char kKeywordColour[] = "警告：キーワードカラー値の最大値は %d です。\r\n";
static const char kKeywordOption[] =
    "エラー:キーワード定義行のオプション２は'C'と'O'と【'B'または'T'】（小文字可）だけです。\r\n";
static const char kKeywordRepeat[] = "警告：キーワード定義行に重複したオプションが定義されています。\r\n";
static const char kKeywordBAndT[] = "エラー：キーワード定義行のオプション２に'b'と't'を同時に指定することはできません。\r\n";
static const char kKeywordCommentO[] = "警告：コメントキーワードに'o'オプションを指定することはできません。\r\n";
static const char kKeywordBadEscape[] =
    "エラー：解釈不能な文字列(\\%c)が存在します｡\r\n'\\' に続く文字は (\\ or t, ﾀﾞﾌﾞﾙｺｰﾃｰｼｮﾝ内にのみ \" or ' も可) のみです｡\r\n";

#define QN_KEYWORD_COLORS 4
#define QN_KEYWORD_OPTIONS_MAX 3

/* The option field of a keyword line into attributes and *joined: 1, or
   0 after its entry. */
static int TakeKeywordOptions(const KWDFIELD *f, int comment, WORD *attributes, int *joined)
{
    KWDTOKEN t;
    // Three letters are enough for any valid combination, since 'b' and 't' exclude each other.
    if (TakeKwdToken(f, &t) != 1 || t.length > QN_KEYWORD_OPTIONS_MAX) {
        LogDefinitionError(kDefMalformedLine);
        return 0;
    }
    const char *letters = "bcot";
    int seen = 0;
    for (int i = 0; i < t.length; i++) {
        char c = t.text[i] >= 'A' && t.text[i] <= 'Z' ? (char)(t.text[i] + 32) : t.text[i];
        // The test for 0 is needed because strchr would find the NUL that ends letters and return
        // a position behind them.
        const char *at = c != 0 ? strchr(letters, c) : NULL;
        if (at == NULL) {
            LogDefinitionError(kKeywordOption);
            return 0;
        }
        // The position in letters gives the bit: b is 1, c is 2, o is 4 and t is 8. "Co" makes
        // seen 6, which sets joined and the outside-tags attribute. A repeated letter is logged
        // but changes nothing.
        int bit = 1 << (at - letters);
        if (seen & bit)
            LogDefinitionError(kKeywordRepeat);
        seen |= bit;
    }
    if ((seen & 1) && (seen & 8)) {
        LogDefinitionError(kKeywordBAndT);
        return 0;
    }
    // Only a warning for comment keywords: the 'o' is taken out and the line is stored with its
    // other options.
    if (comment && (seen & 4)) {
        LogDefinitionError(kKeywordCommentO);
        seen &= ~4;
    }
    *attributes |= (WORD)((seen & 1 ? 'b' : seen & 8 ? 't' : 0) | (seen & 4 ? QN_KWA_OUTSIDE_TAGS : 0));
    *joined = (seen & 2) != 0;
    return 1;
}

// Reads a word, then for "/WD" and "/WN" an optional colour, then optional letters, and hands the
// result to StoreKeyword, which puts it into the pages of the list.
static void ReadKeywordLine(int command, const KWDARGS *args)
{
    static const int kinds[] = {QN_KEYWORD_KIND_WORD, QN_KEYWORD_KIND_WORD_LOWER, QN_KEYWORD_KIND_COMMENT,
                                QN_KEYWORD_KIND_COMMENT_LOWER};
    // The table follows the order of KWD_WD, KWD_WN, KWD_CD and KWD_CN in KWDCOMMAND. Changing
    // their order, or putting another command among them, would select the wrong kind.
    int kind = kinds[command - KWD_WD];
    int comment = command == KWD_CD || command == KWD_CN;
    KWDTOKEN word;
    if (args->count > 3 - comment || TakeKwdToken(&args->field[0], &word) != 1) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    // Quotes may be escaped only inside double quotes, and bareEscape holds the character that
    // broke this, to be shown in the entry.
    if (word.bareEscape) {
        LogDefinitionErrorF(kKeywordBadEscape, word.bareEscape);
        return;
    }
    if (word.length > QN_KEYWORD_TEXT_MAX) {
        LogDefinitionError(kKeywordLong);
        return;
    }
    /* "/WD" and "/WN" may give a colour digit (or leave its field empty)
       before the options. */
    int colour = 1;
    int next = 1;
    const KWDFIELD *f = &args->field[1];
    // Only an empty field or a single digit is taken as the colour; anything else leaves next at 1
    // and is read as options. In "word,3,c" the colour is 3 and the options are field 2, in
    // "word,c" the options are field 1.
    if (!comment && args->count >= 2 && (f->length == 0 || (f->length == 1 && f->text[0] >= '0' && f->text[0] <= '9'))) {
        if (f->length == 1 && f->text[0] == '0') {
            LogDefinitionError(kDefMalformedLine);
            return;
        }
        colour = f->length ? f->text[0] - '0' : 1;
        if (colour > QN_KEYWORD_COLORS)
            LogDefinitionErrorF(kKeywordColour, QN_KEYWORD_COLORS);
        next = 2;
    }
    // Colours count from 1 in the file and from 0 in the attributes, so a line without a colour
    // stores 0. The option letters are joined to this value afterwards, which is why
    // TakeKeywordOptions uses |= on it.
    WORD attributes = (WORD)((colour - 1) << QN_KWA_COLOR_SHIFT);
    int joined = 0;
    // If a field is left it must be the last one. With "word,c,x" next is 1 while the last field
    // is 2, so the line is malformed; with "word,3" next equals the count and no options are read.
    if (next < args->count &&
        (next != args->count - 1 || !TakeKeywordOptions(&args->field[next], comment, &attributes, &joined))) {
        if (next != args->count - 1)
            LogDefinitionError(kDefMalformedLine);
        return;
    }
    if (!g_kwdRead.extSeen) {
        LogDefinitionError(kNoExtension);
        return;
    }
    StoreKeyword(kind, &word, attributes, joined);
}

/* ---- Lines and files ---- */

static void ReadKeywordDefinitionLine(const char *line)
{
    const char *rest;
    int command = FindKwdCommand(line, &rest);
    // Tested before the unknown-command entry, so a bad extension list logs its own fault and the
    // lines depending on it stay silent. Their commands would otherwise go into the pages of the
    // list before.
    if (g_kwdRead.skipping && command != KWD_EXT)
        return;
    if (command < 0) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    while (IsDefBlank(*rest))
        rest++;
    // The commands from KWD_STC on take no argument, so they go past the argument checks. Their
    // place at the end of KWDCOMMAND is what makes this comparison work.
    if (command >= KWD_STC) {
        ReadSwitchLine(command, rest);
        return;
    }
    KWDARGS args;
    if (*rest == 0 || !CheckKwdArgument(rest, command, &args)) {
        if (*rest == 0)
            LogDefinitionError(kDefMalformedLine);
        // An extension line that fails before ReadExtensionLine is reached must start the skipping
        // too. For other commands the flag keeps its value.
        g_kwdRead.skipping |= command == KWD_EXT;
        return;
    }
    switch (command) {
    case KWD_EXT:
        // Each list that arrives here decides anew whether lines are skipped, so a good one ends
        // the skipping. extSeen is only ever switched on within a file.
        g_kwdRead.skipping = !ReadExtensionLine(&args);
        g_kwdRead.extSeen |= !g_kwdRead.skipping;
        break;
    case KWD_DH:
    case KWD_DZ:
    case KWD_SP:
        ReadDelimiterLine(command, &args);
        break;
    case KWD_SS:
        ReadStringLine(&args);
        break;
    case KWD_CL:
        ReadLineCommentLine(&args);
        break;
    case KWD_CF:
        ReadCommentColumnLine(&args);
        break;
    case KWD_CS:
    case KWD_CE:
        ReadBlockCommentLine(command, &args);
        break;
    case KWD_CA:
        ReadCommentLineLine(&args);
        break;
    case KWD_TS:
    case KWD_TE:
    case KWD_1S:
    case KWD_1E:
        ReadTagLine(command, &args);
        break;
    // Exactly the four keyword commands get here. A new command placed before KWD_STC needs its
    // own case, or ReadKeywordLine would index its table of kinds beyond the end.
    default:
        ReadKeywordLine(command, &args);
        break;
    }
}

static void ReadKeywordFile(const char *folder, const char *name, int first)
{
    int n = _snprintf(g_defFile.path, sizeof(g_defFile.path), "%s%s", folder, name);
    // _snprintf leaves no NUL when the text fills or exceeds the buffer, so such a path is emptied
    // rather than used cut off.
    if (n < 0 || n >= (int)sizeof(g_defFile.path))
        g_defFile.path[0] = 0;
    g_kwdRead.firstFile = first;
    // Each file starts with no list, so it has to name its extensions itself before other
    // commands. The pages and their views are kept from file to file.
    g_kwdRead.extSeen = g_kwdRead.skipping = 0;
    g_kwdRead.listCount = 0;
    // A file that cannot be loaded ends only its own reading, and the caller goes on with the
    // next.
    if (!LoadDefinitionFile(&kKeywordFileTexts))
        return;
    char *line;
    int length;
    while (NextDefinitionLine(1, &line, &length))
        ReadKeywordDefinitionLine(line);
}

/* 1 for a file name other than "firstread.kwd" whose extension is ".kwd"
   (a match of "*.kwd" may be one through its short name). */
static int IsOtherKeywordFile(const char *name)
{
    // The last period decides, so "a.kwd.bak" is not taken. Both comparisons ignore case, as
    // Windows file names do; otherwise "FirstRead.kwd" would be read a second time as an ordinary
    // file.
    const char *dot = strrchr(name, '.');
    return dot != NULL && _stricmp(dot, ".kwd") == 0 && _stricmp(name, kFirstFileName) != 0;
}

// Returns 1 when any name matched "*.kwd", "firstread.kwd" included, whatever faults the files
// held. It returns 0 when the work area could not be made or nothing matched.
int ReadKeywordDefinitionFiles(void)
{
    char folder[QN_PATH_SIZE];
    char pattern[QN_PATH_SIZE];
    if (!CreateFileWorkArea())
        return 0;
    if (!MakeSettingFilePath(folder, sizeof(folder), "") || !MakeSettingFilePath(pattern, sizeof(pattern), "*.kwd"))
        return ShowFailure(kKeywordFileTexts.openFailed, MB_TOPMOST | MB_ICONERROR);
    // Must come before the directory pass: the other files may name only extensions whose pages
    // exist by then, and FindFirstFileA promises no useful order.
    ReadKeywordFile(folder, kFirstFileName, 1);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    int found = find != INVALID_HANDLE_VALUE;
    for (int more = found; more; more = FindNextFileA(find, &fd)) {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsOtherKeywordFile(fd.cFileName))
            ReadKeywordFile(folder, fd.cFileName, 0);
    }
    if (found)
        FindClose(find);
    // The views, the character classes and the current keyword page are state left behind by the
    // last file read, so all three are put back before returning.
    ReleaseKwdPages();
    SetDefaultDelimiterCharClass();
    ClearKeywordPageState();
    // The page count goes into the mapping's header once the reading is over, so that it includes
    // the pages made for new extensions.
    if (ChagenMMFileView(0, 0))
        ((MMFILEHEADER *)g_pMainView)->pageCount = g_mmPageCount;
    return found;
}
