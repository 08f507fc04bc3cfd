/* The key table: which command each key combination runs, read by the
   first instance from the key-definition file "Quillnote.kdf" into page 0
   of the main mapping, copied from there by every instance, and written
   back to the file from the process copy. Holds the process copies of the
   key table and of the virtual-key codes of the symbol keys. A command
   number from the file or from page 0 is stored only when it names one of
   the commands; every other entry stays 0. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "definitions_local.h"
#include "commands.h"
#include "shell.h"
#include "textstore.h"

BYTE KeyTable[QN_KEY_TABLE_ROWS][QN_KEY_TABLE_COLUMNS];
BYTE SymbolKeyVkTable[QN_SYMBOL_KEY_VK_SIZE];

static const char kKeyFileName[] = "Quillnote.kdf";

/* The keys of "b-^\@[;:],./" on a Japanese keyboard, "b" being the
   backslash beside the right Shift and "\" the yen key. */
static const char kSymbolKeys[] = "b-^\\@[;:],./";
static const BYTE kBuiltInSymbolKeyVk[QN_SYMBOL_KEY_COUNT] = {
    0xE2, 0xBD, 0xDE, 0xDC, 0xC0, 0xDB, 0xBB, 0xBA, 0xDD, 0xBC, 0xBE, 0xBF,
};
static_assert(sizeof(kSymbolKeys) == QN_SYMBOL_KEY_COUNT + 1, "one code per symbol key");

/* The named keys in the order the file is written; "BackSlash" takes its
   code from SymbolKeyVkTable. */
static const struct {
    const char *name;
    BYTE vk;
} kKeyNames[] = {
    {"BackSlash", 0}, {"Up", 0x26},     {"Down", 0x28},     {"Left", 0x25},      {"Right", 0x27},
    {"Insert", 0x2D}, {"Delete", 0x2E}, {"F1", 0x70},       {"F2", 0x71},        {"Home", 0x24},
    {"End", 0x23},    {"PageUp", 0x21}, {"PageDown", 0x22}, {"BackSpace", 0x08}, {"Space", 0x20},
    {"Enter", 0x0D},  {"Tab", 0x09},    {"F3", 0x72},       {"F4", 0x73},        {"F5", 0x74},
    {"F6", 0x75},     {"F7", 0x76},     {"F8", 0x77},       {"F9", 0x78},        {"F10", 0x79},
    {"F11", 0x7A},    {"F12", 0x7B},
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 27, "27 named keys");

/* The rows of the table and the prefixes of their lines ("F" lines name
   the function key itself). */
#define QN_ROW_CTRL       0
#define QN_ROW_CTRL_SHIFT 1
#define QN_ROW_SHIFT      2
#define QN_ROW_PLAIN      3
static const struct {
    const char *prefix;
    int row;
} kRowPrefixes[] = {{"S^", QN_ROW_CTRL_SHIFT}, {"S-", QN_ROW_SHIFT}, {"^", QN_ROW_CTRL}, {"F", QN_ROW_PLAIN}};

static const DEFFILETEXTS kKeyFileTexts = {
    "キー定義ファイルが見つかりません。デフォルト設定で起動します。",
    "キー定義ファイルが大きすぎます。余計な文字を削除して６４ＫＢ以下にして下さい。",
    "キー定義ファイルの読み込みに失敗しました。",
    "キー定義ファイルの読み込みに失敗しました。",
    "キー定義ファイルのクローズに失敗しました。",
};
static const char kKeyUnknown[] = "エラー：識別記号（キャラクタ）に誤りがあります。\r\n";
static const char kKeyTwice[] = "警告：同じキーに２つ以上割り当てされています。\r\n";
static const char kKeyNoCommand[] = "警告：一致するキーワードが見つかりませんでした。\r\n";
static const char kVkNotNumber[] = "エラー：仮想キーコードを数値として認識できません。\r\n";
static const char kVkAfterKeys[] = "エラー：キー定義行の後に仮想キーコード登録行が存在します。\r\n";

void SetBuiltInSymbolKeyVk(BYTE *table)
{
    memset(table, 0, QN_SYMBOL_KEY_VK_SIZE);
    memcpy(table, kBuiltInSymbolKeyVk, sizeof(kBuiltInSymbolKeyVk));
}

void CopyKeyTableFromMMFile(void)
{
    const MMFILEHEADER *head = (const MMFILEHEADER *)g_pMainView;
    if (head == NULL || g_mainViewPage != 0)
        return;
    memcpy(SymbolKeyVkTable, head->symbolKeyVk, sizeof(SymbolKeyVkTable));
    memcpy(KeyTable, head->keyTable, sizeof(KeyTable));
    for (auto &row : KeyTable) {
        for (BYTE &code : row) {
            if (!IsCommandCode(code))
                code = 0;
        }
    }
}

/* ---- Reading ---- */

/* Bytes of the word at text: up to a blank or the end. */
static int WordLength(const char *text)
{
    int n = 0;
    while (text[n] != 0 && !IsDefBlank(text[n]))
        n++;
    return n;
}

static const char *SkipKeyBlanks(const char *text)
{
    while (IsDefBlank(*text))
        text++;
    return text;
}

/* The index of a named key of length bytes, -1 when none; names are
   matched in any case. */
static int FindKeyName(const char *text, int length)
{
    for (int i = 0; i < (int)(sizeof(kKeyNames) / sizeof(kKeyNames[0])); i++) {
        if ((int)strlen(kKeyNames[i].name) == length && _strnicmp(kKeyNames[i].name, text, (size_t)length) == 0)
            return i;
    }
    return -1;
}

static BYTE NamedKeyVk(int index, const BYTE *symbolVk)
{
    return index == 0 ? symbolVk[0] : kKeyNames[index].vk;
}

/* The virtual-key code of the key of length bytes at text in row, 0 when
   it names no key: a digit or letter (either case) is its own code, a
   symbol key takes its entry of symbolVk, a name its code. Row 3 knows only
   the function keys. */
static BYTE KeyVk(const char *text, int length, int row, const BYTE *symbolVk)
{
    int name = FindKeyName(text, length);
    if (row == QN_ROW_PLAIN)
        return name >= 0 && kKeyNames[name].vk >= 0x70 ? kKeyNames[name].vk : 0;
    if (name >= 0)
        return NamedKeyVk(name, symbolVk);
    if (length != 1)
        return 0;
    char c = text[0];
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return (BYTE)c;
    if (c >= 'a' && c <= 'z')
        return (BYTE)(c - 32);
    const char *symbol = c != 0 ? strchr(kSymbolKeys + 1, c) : NULL;
    return symbol != NULL ? symbolVk[symbol - kSymbolKeys] : 0;
}

/* A "/C" line: the symbol key and its code into symbolVk. */
static void ReadSymbolKeyLine(const char *arg, BYTE *symbolVk)
{
    const char *key = SkipKeyBlanks(arg);
    int keyLength = WordLength(key);
    const char *value = SkipKeyBlanks(key + keyLength);
    int valueLength = WordLength(value);
    if (keyLength == 0 || valueLength == 0 || *SkipKeyBlanks(value + valueLength) != 0) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    int index = -1;
    if ((keyLength == 9 && _strnicmp(key, "BackSlash", 9) == 0) || (keyLength == 1 && key[0] == 'b'))
        index = 0;
    else if (keyLength == 1 && key[0] != 0 && strchr(kSymbolKeys, key[0]) != NULL)
        index = (int)(strchr(kSymbolKeys, key[0]) - kSymbolKeys);
    if (index < 0) {
        LogDefinitionError(kKeyUnknown);
        return;
    }
    int hex = valueLength > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
    char digits[16];
    int n = valueLength - 2 * hex;
    unsigned long code = 0;
    char *end = NULL;
    if (n > 0 && n < (int)sizeof(digits)) {
        memcpy(digits, value + 2 * hex, (size_t)n);
        digits[n] = 0;
        code = strtoul(digits, &end, hex ? 16 : 10);
    }
    /* A code of 0 or 255 names no key. */
    if (end == NULL || *end != 0 || digits[0] == '-' || digits[0] == '+' || code < 1 || code > 254) {
        LogDefinitionError(kVkNotNumber);
        return;
    }
    symbolVk[index] = (BYTE)code;
}

/* A key line: its command into the table of head. */
static void ReadKeyLine(const char *line, MMFILEHEADER *head)
{
    int row = -1;
    const char *key = line;
    for (const auto &p : kRowPrefixes) {
        size_t n = strlen(p.prefix);
        if (strncmp(line, p.prefix, n) == 0) {
            row = p.row;
            key = p.row == QN_ROW_PLAIN ? line : line + n;
            break;
        }
    }
    int keyLength = WordLength(key);
    if (row < 0 || keyLength == 0) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    /* A key without a command assigns nothing and is not looked at. */
    const char *command = SkipKeyBlanks(key + keyLength);
    int commandLength = WordLength(command);
    if (commandLength == 0)
        return;
    BYTE vk = KeyVk(key, keyLength, row, head->symbolKeyVk);
    if (vk == 0) {
        LogDefinitionError(kKeyUnknown);
        return;
    }
    if (*SkipKeyBlanks(command + commandLength) != 0) {
        LogDefinitionError(kDefMalformedLine);
        return;
    }
    BYTE *entry = &head->keyTable[row][vk];
    if (*entry != 0)
        LogDefinitionError(kKeyTwice);
    *entry = (BYTE)FindCommandCode(command, commandLength);
    if (*entry == 0)
        LogDefinitionError(kKeyNoCommand);
}

static void ReadKeyLines(MMFILEHEADER *head)
{
    int keyLineSeen = 0;
    int lateSymbolLogged = 0;
    char *line;
    int length;
    while (NextDefinitionLine(0, &line, &length)) {
        int symbolLine = line[0] == '/' && line[1] == 'C' && (line[2] == 0 || IsDefBlank(line[2]));
        if (!symbolLine) {
            keyLineSeen = 1;
            ReadKeyLine(line, head);
        } else if (!keyLineSeen) {
            ReadSymbolKeyLine(line + 2, head->symbolKeyVk);
        } else if (!lateSymbolLogged) {
            LogDefinitionError(kVkAfterKeys);
            lateSymbolLogged = 1;
        }
    }
}

int ReadKeyDefinitionFile(void)
{
    if (!CreateFileWorkArea())
        return 0;
    if (!MakeSettingFilePath(g_defFile.path, sizeof(g_defFile.path), kKeyFileName))
        g_defFile.path[0] = 0;
    int read = LoadDefinitionFile(&kKeyFileTexts);
    int took = WaitMMFileMutex();
    if (ChagenMMFileView(0, 0)) {
        if (read)
            ReadKeyLines((MMFILEHEADER *)g_pMainView);
        CopyKeyTableFromMMFile();
    }
    ReleaseMMFileMutexTaken(took);
    return read;
}

/* ---- Writing ---- */

#define QN_KEY_FILE_TEXT_SIZE 16384     /* the whole file: about 190 lines of at most 40 bytes */

typedef struct KEYFILETEXT {
    char text[QN_KEY_FILE_TEXT_SIZE];
    int length;
    int overflow;                       /* something did not fit */
} KEYFILETEXT;

static void AppendKeyText(KEYFILETEXT *out, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int room = QN_KEY_FILE_TEXT_SIZE - out->length;
    int n = _vsnprintf(out->text + out->length, (size_t)room, format, args);
    va_end(args);
    if (n < 0 || n >= room)
        out->overflow = 1;
    else
        out->length += n;
}

/* One key line: the key, then its command after one tab (two for a key
   text shorter than 8 characters), or the key alone. */
static void AppendKeyLine(KEYFILETEXT *out, const char *key, int row, BYTE vk)
{
    BYTE code = KeyTable[row][vk];
    if (!IsCommandCode(code)) {
        AppendKeyText(out, "%s\r\n", key);
        return;
    }
    AppendKeyText(out, "%s%s%s\r\n", key, strlen(key) < 8 ? "\t\t" : "\t", CommandNameTable[code - 1]);
}

/* The Ctrl or Ctrl+Shift section: digits, letters, symbol keys, names. */
static void AppendCtrlSection(KEYFILETEXT *out, const char *prefix, int row)
{
    char key[32];
    for (const char *c = "0123456789abcdefghijklmnopqrstuvwxyz"; *c; c++) {
        _snprintf(key, sizeof(key), "%s%c", prefix, *c);
        AppendKeyLine(out, key, row, (BYTE)(*c >= 'a' ? *c - 32 : *c));
    }
    for (int i = 1; i < QN_SYMBOL_KEY_COUNT; i++) {
        _snprintf(key, sizeof(key), "%s%c", prefix, kSymbolKeys[i]);
        AppendKeyLine(out, key, row, SymbolKeyVkTable[i]);
    }
    for (int i = 0; i < (int)(sizeof(kKeyNames) / sizeof(kKeyNames[0])); i++) {
        _snprintf(key, sizeof(key), "%s%s", prefix, kKeyNames[i].name);
        AppendKeyLine(out, key, row, NamedKeyVk(i, SymbolKeyVkTable));
    }
}

/* The file from the process tables. Codes of symbol keys that differ from
   the built-in ones come first as "/C" lines, so that the keys read back
   land where they were. */
static void MakeKeyFileText(KEYFILETEXT *out)
{
    int symbolLines = 0;
    for (int i = 0; i < QN_SYMBOL_KEY_COUNT; i++) {
        if (SymbolKeyVkTable[i] == kBuiltInSymbolKeyVk[i])
            continue;
        if (i == 0)
            AppendKeyText(out, "/C BackSlash 0x%02X\r\n", SymbolKeyVkTable[i]);
        else
            AppendKeyText(out, "/C %c 0x%02X\r\n", kSymbolKeys[i], SymbolKeyVkTable[i]);
        symbolLines++;
    }
    if (symbolLines)
        AppendKeyText(out, "\r\n");
    AppendKeyText(out, "// FUNCTIONキー\r\n");
    for (int i = 1; i <= 12; i++) {
        char key[8];
        _snprintf(key, sizeof(key), "F%d", i);
        AppendKeyLine(out, key, QN_ROW_PLAIN, (BYTE)(0x6F + i));
    }
    AppendKeyText(out, "\r\n// Ctrl + ? キー\r\n");
    AppendCtrlSection(out, "^", QN_ROW_CTRL);
    AppendKeyText(out, "\r\n// Ctrl + Shift + ? キー\r\n");
    AppendCtrlSection(out, "S^", QN_ROW_CTRL_SHIFT);
    AppendKeyText(out, "\r\n// Shift + ? キー\r\n");
    for (int i = 1; i < (int)(sizeof(kKeyNames) / sizeof(kKeyNames[0])); i++) {
        char key[32];
        _snprintf(key, sizeof(key), "S-%s", kKeyNames[i].name);
        AppendKeyLine(out, key, QN_ROW_SHIFT, kKeyNames[i].vk);
    }
}

int WriteKeyDefinitionFile(int test)
{
    char path[QN_PATH_SIZE];
    if (!MakeSettingFilePath(path, sizeof(path), kKeyFileName))
        return 0;
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, test ? OPEN_EXISTING : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int written = 1;
    if (!test) {
        static KEYFILETEXT text;
        text.length = text.overflow = 0;
        MakeKeyFileText(&text);
        DWORD n = 0;
        written = !text.overflow && WriteFile(h, text.text, (DWORD)text.length, &n, NULL) && n == (DWORD)text.length;
    }
    return CloseHandle(h) && written;
}
