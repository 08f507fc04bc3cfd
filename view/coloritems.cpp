/* The colour items the colour dialog offers and the pair of colour slots
   each of them owns in DrawColorTable and SETTINGDATA.colorIndex. The
   texts are the system's own. Nothing here draws or reads settings. */
#include "view.h"

const COLORITEM ColorItemTable[QN_COLOR_ITEM_COUNT + 1] = {
    {"未定義", 0},
    {"ウィンドウ背景", QN_COLOR_ITEM_BACK},
    {"テキスト", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"記号", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"選択", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"キーワード1", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"キーワード2", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"キーワード3", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"キーワード4", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"コメント", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"End Of File", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"文字列", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"タグ", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"異常ｺﾒﾝﾄ", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"ﾌﾞｯｸﾏｰｸ", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"範囲設定行", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
    {"編集行の下線", QN_COLOR_ITEM_TEXT},
    {"検索文字列", QN_COLOR_ITEM_TEXT | QN_COLOR_ITEM_BACK},
};

/* The colour pair of item 0-16 (the table's rows behind "未定義"). Pair 9
   belongs to no item. */
static const BYTE kItemPairs[QN_COLOR_ITEM_COUNT] = {0, 1, 11, 2, 4, 5, 6, 7, 3, 13, 15, 14, 10, 12, 8, 16, 17};

int GetColorSlotIndex(int item, int background)
{
    if (item < 0 || item >= QN_COLOR_ITEM_COUNT)
        return -1;
    return 2 * kItemPairs[item] + (background ? 1 : 0);
}
