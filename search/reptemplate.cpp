/* Replacement templates of a regular-expression replace: the replacement
   text of ReplaceStr read once, left to right, into the text that replaces
   the last match, with the whole match and groups 1-9 inserted, bytes made
   by octal and hexadecimal escapes, tabs and line breaks, and case changes
   carried from one part to the next. The output lives in one movable block
   that grows geometrically; every write is checked against it. The boxes
   go through the shell's funnel. */
#include <string.h>
#include "search.h"
#include "qlntetc.h"
#include "shell.h"

typedef struct EXPANSION {
    HGLOBAL block;
    char  *text;      /* the locked block */
    DWORD  size;      /* its bytes */
    DWORD  used;      /* bytes written */
    int    breaks;    /* CR LF written */
    int    column;    /* bytes since the last one */
    int    caseState; /* REPCASE_ bits */
} EXPANSION;

int GrowOutBuffer(HGLOBAL *buffer, char **text, DWORD *size, DWORD used, DWORD add, DWORD extra, char **write)
{
    DWORD need = used + add + extra;
    if (need <= *size)
        return 1;
    DWORD offset = (DWORD)(*write - *text);
    GlobalUnlock(*buffer);
    HGLOBAL grown = GlobalReAlloc(*buffer, (SIZE_T)need * 2, GMEM_MOVEABLE | GMEM_ZEROINIT);
    char *locked = grown ? (char *)GlobalLock(grown) : NULL;
    if (locked == NULL) {
        GlobalFree(grown ? grown : *buffer);
        *buffer = NULL;
        *text = *write = NULL;
        return 0;
    }
    *buffer = grown;
    *text = locked;
    *size = need * 2;
    *write = locked + offset;
    return 1;
}

/* Writes bytes through the case conversion; inserted says they come from
   the match (their CR LF count) rather than the template (counted before). */
static int PutText(EXPANSION *x, const char *bytes, int length, int inserted)
{
    if (length <= 0)
        return 1;
    char *write = x->text + x->used;
    if (!GrowOutBuffer(&x->block, &x->text, &x->size, x->used, (DWORD)length, 1, &write))
        return 0;
    CnvRepCase(write, bytes, &x->caseState, length);
    for (int i = 0; i < length; i++) {
        BYTE c = (BYTE)write[i];
        if (c == '\r' && i + 1 < length && write[i + 1] == '\n') {
            x->breaks += inserted;
            x->column = 0;
            i++;
        } else if (IsSchLeadByte(c) && i + 1 < length) {
            x->column += 2;
            i++;
        } else {
            x->column++;
        }
    }
    x->used += (DWORD)length;
    return 1;
}

/* One byte made by an escape: an LF right after a CR is a line break. */
static int PutByte(EXPANSION *x, BYTE c)
{
    char *write = x->text + x->used;
    if (!GrowOutBuffer(&x->block, &x->text, &x->size, x->used, 1, 1, &write))
        return 0;
    *write = (char)c;
    if (c == '\n' && x->used > 0 && x->text[x->used - 1] == '\r') {
        x->breaks++;
        x->column = 0;
    } else {
        x->column++;
    }
    x->used++;
    return 1;
}

static int OctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* A byte from 2 or 3 octal digits or "x" and 1 or 2 hexadecimal digits at
   t (after the backslash): the bytes read, 0 when it is no such escape. */
static int ReadByteEscape(const char *t, int left, BYTE *value)
{
    if (left >= 2 && OctalDigit(t[0]) && OctalDigit(t[1])) {
        int v = (t[0] - '0') * 8 + (t[1] - '0');
        if (left >= 3 && OctalDigit(t[2]) && v * 8 + (t[2] - '0') <= 0xFF) {
            *value = (BYTE)(v * 8 + (t[2] - '0'));
            return 3;
        }
        *value = (BYTE)v;
        return 2;
    }
    if (left >= 2 && t[0] == 'x' && HexValue(t[1]) >= 0) {
        int v = HexValue(t[1]);
        if (left >= 3 && HexValue(t[2]) >= 0) {
            *value = (BYTE)(v * 16 + HexValue(t[2]));
            return 3;
        }
        *value = (BYTE)v;
        return 2;
    }
    return 0;
}

/* The case escapes: 1 when c is one (the state changed). */
static int ApplyCaseEscape(EXPANSION *x, char c)
{
    switch (c) {
    case 'E': x->caseState &= ~(REPCASE_LOWER | REPCASE_UPPER); return 1;
    case 'L': x->caseState = (x->caseState & ~REPCASE_UPPER) | REPCASE_LOWER; return 1;
    case 'U': x->caseState = (x->caseState & ~REPCASE_LOWER) | REPCASE_UPPER; return 1;
    case 'l': x->caseState = (x->caseState & ~REPCASE_UPPER_NEXT) | REPCASE_LOWER_NEXT; return 1;
    case 'u': x->caseState = (x->caseState & ~REPCASE_LOWER_NEXT) | REPCASE_UPPER_NEXT; return 1;
    default: return 0;
    }
}

static const char *SimpleEscape(char c)
{
    switch (c) {
    case '$': return "$";
    case '\\': return "\\";
    case 't': return "\t";
    case 'r': return "\r";
    case 'n': return "\n";
    default: return NULL;
    }
}

/* Group n of the match: 0 the match itself. */
static int PutGroup(EXPANSION *x, const REGEXP_ENDATA *groups, int n, const char *matched, int matchedLength)
{
    if (n == 0)
        return PutText(x, matched, matchedLength, 1);
    return groups->text[n] ? PutText(x, groups->text[n], groups->length[n], 1) : 1;
}

/* Reads the template into x. 1, or 0 when the buffer could not grow. */
static int ExpandTemplateText(EXPANSION *x, const char *t, int n, const REGEXP_ENDATA *groups, const char *matched,
                              int matchedLength)
{
    int literal = 0;
    for (int at = 0; at < n;) {
        BYTE c = (BYTE)t[at];
        if (IsSchLeadByte(c) && at + 1 < n) {
            at += 2;
            continue;
        }
        int isDollarRef = c == '$' && at + 1 < n && t[at + 1] >= '0' && t[at + 1] <= '9';
        if (c != '\\' && !isDollarRef) {
            at++;
            continue;
        }
        if (at + 1 >= n)
            break;
        /* a backslash or dollar sign ahead: the pending literal goes first */
        if (!PutText(x, t + literal, at - literal, 0))
            return 0;
        char e = t[at + 1];
        BYTE value;
        int used = c == '\\' ? ReadByteEscape(t + at + 1, n - at - 1, &value) : 0;
        int ok = 1;
        if (used > 0) {
            ok = PutByte(x, value);
            at += 1 + used;
        } else if (e >= '0' && e <= '9') {
            ok = PutGroup(x, groups, e - '0', matched, matchedLength);
            at += 2;
        } else if (ApplyCaseEscape(x, e)) {
            at += 2;
        } else if (SimpleEscape(e)) {
            ok = PutByte(x, (BYTE)*SimpleEscape(e));
            at += 2;
        } else {
            /* no escape: the backslash stays, the next character is read as usual */
            ok = PutText(x, t + at, 1, 0);
            at++;
        }
        if (!ok)
            return 0;
        literal = at;
    }
    return PutText(x, t + literal, n - literal, 0);
}

static int CountCrlf(const char *t, int n)
{
    int count = 0;
    for (int i = 0; i + 1 < n; i++)
        count += t[i] == '\r' && t[i + 1] == '\n';
    return count;
}

int ExpandRepTemplate(HGLOBAL *buffer, char **text, int *column, const char *matched, int matchedLength)
{
    EXPANSION x;
    memset(&x, 0, sizeof(x));
    x.block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, QN_REP_BUFFER_SIZE);
    if (x.block == NULL) {
        char reason[256];
        CreateLastErrorMessage(reason, sizeof(reason));
        ShowMessageBox("メモリ確保に失敗しました。", QN_CAPTION, MB_ICONERROR | MB_TOPMOST);
        ShowMessageBox(reason, "Quillnote debug", MB_ICONERROR | MB_TOPMOST);
        return -1;
    }
    x.text = (char *)GlobalLock(x.block);
    if (x.text == NULL) {
        GlobalFree(x.block);
        ShowMessageBox("メモリロックに失敗しました。", QN_CAPTION, MB_ICONERROR | MB_TOPMOST);
        return -1;
    }
    x.size = QN_REP_BUFFER_SIZE;
    const char *t = ReplaceStr.repStr;
    int n = ReplaceStr.repLen < QN_SCH_TEXT_SIZE ? ReplaceStr.repLen : QN_SCH_TEXT_SIZE - 1;
    x.breaks = CountCrlf(t, n);
    REGEXP_ENDATA groups;
    GetRegExpEnData(&groups);
    int ok = ExpandTemplateText(&x, t, n, &groups, matched, matchedLength);
    ReleaseRegExpEnData(&groups);
    if (!ok)
        return -1;  /* the growth released the block */
    x.text[x.used] = 0;
    *buffer = x.block;
    *text = x.text;
    *column = x.column;
    return x.breaks;
}
