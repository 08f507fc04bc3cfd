/* The grammar shared by every line of a keyword-definition file: the
   command at its start, the checks its argument passes (escapes, double
   quotes, commas), the fields between its commas and the tokens inside
   them, with their escapes resolved. Every scan steps over double-byte
   characters, whose second byte may be a backslash or a comma's code, and
   every token is bounded by its buffer while its full length is kept, so
   an over-long token is refused by its command instead of being cut. */
#include <string.h>
#include "keywords_local.h"

static const char *const kCommandTexts[KWD_COMMAND_COUNT] = {
    "/EXT", "/DH", "/DZ", "/SP", "/SS", "/CL", "/CF", "/CS", "/CE", "/CA",
    "/WD", "/WN", "/CD", "/CN", "/TS", "/TE", "/1S", "/1E", "/STC", "/TGC", "/EKP",
};

static const char kLoneBackslash[] = "エラー：''記号が単独で存在します。\r\n";
static const char kBadEscape[] =
    "エラー：'\\'記号に続く文字が異常です。この後に続けることの出来る文字は['\"\\t]だけです。\r\n";
static const char kEmptyQuotes[] = "エラー：ダブルクォーテーションが２つ並んでいます。\r\n";
static const char kOddQuotes[] = "エラー：ダブルクォーテーションの数が異常です。\r\n";
static const char kNothingAfterComma[] = "エラー：カンマ(,)の後に続く定義がありません。\r\n";
static const char kBadFileNameChar[] = "エラー：拡張子定義行でファイル名に使用できない文字が含まれています。\r\n";
static const char kLonePeriod[] = "エラー：拡張子定義行でピリオドが単独で存在しています。\r\n";
static const char kColumnNotNumber[] = "エラー：カラム数が数値として認識できません。\r\n";
static const char kColumnOutOfRange[] =
    "エラー:カラム指定が範囲外です。1 ≦ [カラム] ≦ 15360 の範囲で定義してください。\r\n";

/* The characters a command may be followed by, besides a blank. */
static int EndsCommand(char c)
{
    return c == 0 || IsDefBlank(c) || ((BYTE)c < 0x80 && strchr(kBuiltInHalfDelimiters, c) != NULL);
}

int FindKwdCommand(const char *line, const char **rest)
{
    for (int i = 0; i < KWD_COMMAND_COUNT; i++) {
        size_t n = strlen(kCommandTexts[i]);
        if (strncmp(line, kCommandTexts[i], n) == 0 && EndsCommand(line[n])) {
            *rest = line + n;
            return i;
        }
    }
    return -1;
}

/* Check 1: a backslash is followed by a double quote, an apostrophe, a
   backslash or "t". */
static int CheckEscapes(const char *arg)
{
    for (const char *p = arg; *p; p++) {
        if (IsDefLeadByte((BYTE)*p) && p[1] != 0) {
            p++;
        } else if (*p == '\\') {
            if (p[1] == 0) {
                LogDefinitionError(kLoneBackslash);
                return 0;
            }
            if (!strchr("\"'\\t", p[1])) {
                LogDefinitionError(kBadEscape);
                return 0;
            }
            p++;
        }
    }
    return 1;
}

static KWDFIELD TrimmedField(const char *start, const char *end)
{
    while (start < end && IsDefBlank(*start))
        start++;
    while (end > start && IsDefBlank(end[-1]))
        end--;
    KWDFIELD f = {start, (int)(end - start)};
    return f;
}

/* The unescaped double quotes of a field. */
static int CountQuotes(const KWDFIELD *f)
{
    int quotes = 0;
    for (int i = 0; i < f->length; i++) {
        if (IsDefLeadByte((BYTE)f->text[i]) || f->text[i] == '\\')
            i++;
        else if (f->text[i] == '"')
            quotes++;
    }
    return quotes;
}

/* Cuts arg at its commas outside double quotes into args. */
static void SplitFields(const char *arg, KWDARGS *args)
{
    args->count = 0;
    int inQuotes = 0;
    const char *start = arg;
    for (const char *p = arg;; p++) {
        if (*p != 0 && (IsDefLeadByte((BYTE)*p) || *p == '\\') && p[1] != 0) {
            p++;
            continue;
        }
        if (*p == '"')
            inQuotes = !inQuotes;
        if (*p != 0 && (*p != ',' || inQuotes))
            continue;
        if (args->count < QN_KWD_FIELDS_MAX)
            args->field[args->count] = TrimmedField(start, p);
        if (args->count <= QN_KWD_FIELDS_MAX)
            args->count++;
        if (*p == 0)
            return;
        start = p + 1;
    }
}

/* Check 3 on each kept field: quotes paired and not empty, no comma
   without a field behind it. */
static int CheckFields(const KWDARGS *args)
{
    int kept = args->count < QN_KWD_FIELDS_MAX ? args->count : QN_KWD_FIELDS_MAX;
    for (int i = 0; i < kept; i++) {
        const KWDFIELD *f = &args->field[i];
        if (i > 0 && i == args->count - 1 && f->length == 0) {
            LogDefinitionError(kNothingAfterComma);
            return 0;
        }
        if (CountQuotes(f) % 2 != 0) {
            LogDefinitionError(kOddQuotes);
            return 0;
        }
        if (f->length >= 2 && f->text[0] == '"' && f->text[1] == '"') {
            LogDefinitionError(kEmptyQuotes);
            return 0;
        }
    }
    return 1;
}

/* Check 4 of an extension list: no character a file name cannot hold
   before a colon, no period without a name behind it. */
static int CheckExtensionChars(const char *arg)
{
    int inIdent = 0;
    for (const char *p = arg; *p; p++) {
        if (IsDefLeadByte((BYTE)*p) && p[1] != 0) {
            p++;
        } else if (*p == '.') {
            inIdent = 0;
            if (p[1] == 0 || IsDefBlank(p[1])) {
                LogDefinitionError(kLonePeriod);
                return 0;
            }
        } else if (*p == ':') {
            inIdent = 1;
        } else if (!inIdent && strchr("\"*/<>?|", *p)) {
            LogDefinitionError(kBadFileNameChar);
            return 0;
        }
    }
    return 1;
}

int CheckKwdArgument(const char *arg, int command, KWDARGS *args)
{
    if (!CheckEscapes(arg))
        return 0;
    SplitFields(arg, args);
    return CheckFields(args) && (command != KWD_EXT || CheckExtensionChars(arg));
}

static void PutTokenByte(KWDTOKEN *t, char c)
{
    if (t->length < QN_KWD_TOKEN_SIZE - 1)
        t->text[t->length] = c;
    t->length++;
}

int TakeKwdToken(const KWDFIELD *field, KWDTOKEN *token)
{
    token->length = token->tabs = 0;
    token->bareEscape = 0;
    token->text[0] = 0;
    const char *p = field->text;
    const char *end = p + field->length;
    if (p == end)
        return -1;
    int quoted = *p == '"';
    p += quoted;
    while (p < end && (quoted ? *p != '"' : !IsDefBlank(*p))) {
        char c = *p++;
        if (IsDefLeadByte((BYTE)c) && p < end) {
            PutTokenByte(token, c);
            c = *p++;
        } else if (c == '\\' && p < end) {
            c = *p++;
            if (c == 't')
                c = '\t';
            else if (!quoted && (c == '"' || c == '\''))
                token->bareEscape = c;
        }
        token->tabs += c == '\t';
        PutTokenByte(token, c);
    }
    token->text[token->length < QN_KWD_TOKEN_SIZE ? token->length : QN_KWD_TOKEN_SIZE - 1] = 0;
    p += quoted && p < end;
    while (p < end && IsDefBlank(*p))
        p++;
    return p == end ? 1 : 0;
}

int ParseKwdNumber(const char *text, int length, int *value)
{
    if (length <= 0 || length >= QN_KWD_TOKEN_SIZE)
        return 0;
    int v = 0;
    for (int i = 0; i < length; i++) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        if (v < 1000000)
            v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return 1;
}

int TakeKwdColumn(const KWDTOKEN *token, int *column)
{
    if (!ParseKwdNumber(token->text, token->length, column)) {
        LogDefinitionError(kColumnNotNumber);
        return 0;
    }
    if (*column < 1 || *column > QN_COMMENT_COLUMN_MAX) {
        LogDefinitionError(kColumnOutOfRange);
        return 0;
    }
    return 1;
}

int IsKwdDoubleByte(const char *text)
{
    BYTE trail = (BYTE)text[1];
    return IsDefLeadByte((BYTE)text[0]) && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}
