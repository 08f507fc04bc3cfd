/* The process copies of the key table and of the virtual-key codes of the
   symbol keys, taken from page 0 of the main mapping, their built-in
   values, and what start-up does while no key-definition file is read.
   Nothing here writes page 0 except through the caller's InitMMFileHeader. */
#include <string.h>
#include "settings_local.h"
#include "shell.h"

BYTE KeyTable[QN_KEY_TABLE_ROWS][QN_KEY_TABLE_COLUMNS];
BYTE SymbolKeyVkTable[QN_SYMBOL_KEY_VK_SIZE];

/* The keys of "b-^\@[;:],./" on a Japanese keyboard, "b" being the
   backslash beside the right Shift and "\" the yen key. */
static const BYTE kBuiltInSymbolKeyVk[QN_SYMBOL_KEY_COUNT] = {
    0xE2, 0xBD, 0xDE, 0xDC, 0xC0, 0xDB, 0xBB, 0xBA, 0xDD, 0xBC, 0xBE, 0xBF,
};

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
}

int ReportMissingKeyDefinitionFile(void)
{
    if (CanOpenSettingFile("Quillnote.kdf"))
        return 0;
    ShowFailure("キー定義ファイルが見つかりません。デフォルト設定で起動します。", MB_TOPMOST | MB_ICONWARNING);
    return 1;
}
