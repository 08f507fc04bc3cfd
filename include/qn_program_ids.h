/* Identifiers of the editor's own resources (shell/quillnote.rc). Read by
   windres as well as the compiler, so nothing but #defines may stand here. */
#ifndef QN_PROGRAM_IDS_H
#define QN_PROGRAM_IDS_H

#define IDC_LINENUM_CURSOR  103   /* the line-number pane's cursor, pointing at the text */
#define IDI_QUILLNOTE       106   /* the program icon */

/* String-table entries naming an untitled file. */
#define IDS_UNTITLED_FOLDER 122   /* a folder text with its trailing backslash */
#define IDS_UNTITLED_NAME   123   /* "新規ﾌｧｲﾙ1" */
/* The face of the edit, line-number and print fonts and of the fixed small
   fonts, and the face of the proportional dialog fonts. */
#define IDS_EDIT_FONT_FACE  124   /* "ＭＳ ゴシック" */
#define IDS_DLG_FONT_FACE   148   /* "ＭＳ Ｐゴシック" */

/* Status texts of the searches. */
#define IDS_SCH_NOT_FOUND      129   /* "検索文字列が見つかりませんでした。" */
#define IDS_SCH_EMPTY          130   /* "検索文字列が設定されていません。" */
#define IDS_REGEXP_NOT_FOUND   454   /* "マッチする文字列は見つかりませんでした。" */
#define IDS_REGEXP_NO_UPWARD   500   /* "正規表現検索は上方向検索できません。" */
#define IDS_REGEXP_ERROR       501   /* "正規表現検索でエラーが発生しました。" */
#define IDS_REGEXP_TIMEOUT     502   /* "正規表現検索タイムアウトエラー" */
#define IDS_REGEXP_SYNTAX      503   /* a pattern that does not compile */

#endif
