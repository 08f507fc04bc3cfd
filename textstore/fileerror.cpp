/* The boxes of the file routines, by code: every file error of reading,
   saving and the definition files is worded here once. Nothing else. */
#include "textstore.h"
#include "shell.h"

void ShowFileErrorMessage(int code)
{
    static const char *const texts[] = {
        "ファイルのオープンに失敗しました。",
        "編集中のファイルのクローズに失敗しました。",
        "ファイルの保存に失敗しました。ディスク容量が不足しているものと思われます。",
        "キーワードファイルのオープンに失敗しました｡",
        "キーワードファイルのクローズに失敗しました｡",
        "キーワードファイルが大きすぎます｡分割するなどして６４ＫＢ以下にして下さい｡",
        "キー定義ファイルが見つかりません。デフォルト設定で起動します。",
        "キー定義ファイルのクローズに失敗しました。",
        "キー定義ファイルが大きすぎます。余計な文字を削除して６４ＫＢ以下にして下さい。",
        "バックアップファイルの作成に失敗しました。",
    };
    if (code < 0 || code >= (int)(sizeof(texts) / sizeof(texts[0])))
        return;
    ShowMessageBox(texts[code], QN_CAPTION, MB_ICONERROR | MB_TOPMOST);
}
