/* Splitting a received message into its keyword and fields. A message
   comes from another process and is taken as untrusted: every field must
   have the form its kind asks for, numbers must fit 32 bits, and nothing
   is read beyond the bytes received (the caller puts a NUL behind them).
   The dispatcher range-checks the numbers against what they index. No
   allocation, no system calls. */
#include <string.h>
#include "messaging.h"

/* The field starting at at: its end (the next blank, NUL or the end of
   the message). */
static DWORD FieldEnd(const char *raw, DWORD size, DWORD at)
{
    while (at < size && raw[at] != ' ' && raw[at] != 0)
        at++;
    return at;
}

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* Bytes [at, end) as a decimal ("-" allowed) or hexadecimal number within
   32 signed bits. 1/0. */
static int ParseNumber(const char *raw, DWORD at, DWORD end, int hex, int *out)
{
    int negative = !hex && at < end && raw[at] == '-';
    at += negative;
    if (at >= end || end - at > 10)
        return 0;
    long long value = 0;
    for (; at < end; at++) {
        int digit = hex ? HexDigit(raw[at]) : (raw[at] >= '0' && raw[at] <= '9' ? raw[at] - '0' : -1);
        if (digit < 0)
            return 0;
        value = value * (hex ? 16 : 10) + digit;
    }
    value = negative ? -value : value;
    if (value > 0x7FFFFFFFLL || value < -0x80000000LL)
        return 0;
    *out = (int)value;
    return 1;
}

static int AddText(MAILSLOTMSG *out, const char *text, int length)
{
    if (out->textCount >= QN_MSG_TEXTS_MAX)
        return 0;
    out->text[out->textCount] = text;
    out->textLength[out->textCount++] = length;
    return 1;
}

/* The text from at to the message's end or its first NUL. */
static int TakeRestText(const char *raw, DWORD size, DWORD at, MAILSLOTMSG *out)
{
    DWORD end = at;
    while (end < size && raw[end] != 0)
        end++;
    return AddText(out, raw + at, (int)(end - at));
}

/* The text up to the 0x01 separator, which becomes its NUL, and the text
   after it. A message without the separator is refused. */
static int TakeSeparatedTexts(char *raw, DWORD size, DWORD at, MAILSLOTMSG *out)
{
    DWORD sep = at;
    while (sep < size && raw[sep] != 0 && raw[sep] != QN_MSG_REPLACE_SEPARATOR)
        sep++;
    if (sep >= size || raw[sep] != QN_MSG_REPLACE_SEPARATOR)
        return 0;
    raw[sep] = 0;
    return AddText(out, raw + at, (int)(sep - at)) && TakeRestText(raw, size, sep + 1, out);
}

/* One field of kind at offset *at; *at moves past it and its blank, *more
   tells whether a blank followed (another field may come). 1/0. */
static int ParseField(char *raw, DWORD size, char kind, DWORD *at, int *more, MAILSLOTMSG *out)
{
    DWORD end = FieldEnd(raw, size, *at);
    *more = end < size && raw[end] == ' ';
    DWORD next = *more ? end + 1 : size;
    int index = out->fieldCount++;
    switch (kind) {
    case 'd':
    case 'x':
        if (index >= QN_MSG_FIELDS_MAX || !ParseNumber(raw, *at, end, kind == 'x', &out->num[index]))
            return 0;
        break;
    case 'w':
        if (!AddText(out, raw + *at, (int)(end - *at)))
            return 0;
        raw[end] = 0;  /* the blank, or the NUL already there */
        break;
    case 't':
        *more = 0;
        return TakeRestText(raw, size, *at, out);
    case 'a':
        *more = 0;
        return TakeSeparatedTexts(raw, size, *at, out);
    default:
        return 0;
    }
    *at = next;
    return 1;
}

/* The keyword into out; *more tells whether a blank follows it. The offset
   of its first field. */
static DWORD TakeKeyword(const char *raw, DWORD size, int *more, MAILSLOTMSG *out)
{
    DWORD end = FieldEnd(raw, size, 0);
    DWORD n = end < sizeof(out->keyword) - 1 ? end : sizeof(out->keyword) - 1;
    memcpy(out->keyword, raw, n);
    out->keyword[n] = 0;
    *more = end < size && raw[end] == ' ';
    return *more ? end + 1 : size;
}

int ParseMailslotFields(char *raw, DWORD size, const char *kinds, MAILSLOTMSG *out)
{
    memset(out, 0, sizeof(*out));
    if (size == 0 || raw[0] != '@')
        return 0;
    int more;
    DWORD at = TakeKeyword(raw, size, &more, out);
    int optional = 0;
    for (const char *k = kinds; *k; k++) {
        if (*k == '|') {
            optional = 1;
            continue;
        }
        if (!more)
            return optional;
        if (!ParseField(raw, size, *k, &at, &more, out))
            return 0;
    }
    return 1;
}
