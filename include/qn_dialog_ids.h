/* Control identifiers of the dialog templates in qnres, shared by the
   templates and the dialog procedures. Plain #defines so windres reads it. */
#ifndef QN_DIALOG_IDS_H
#define QN_DIALOG_IDS_H

/* VERSIONDLG */
#define IDC_VER_TITLE       1037
#define IDC_VER_LINK_WEB    1049
#define IDC_VER_LINK_MAIL   1050
#define IDC_VER_FOLDER      1174
#define IDC_VER_NOTICE      1175

/* SELECTKV1FOLDER; OK, Cancel and Help are IDOK, IDCANCEL and IDHELP (9) */
#define IDC_KV1_BROWSE      1029  /* button: pick the folder */
#define IDC_KV1_FOLDER      1030  /* edit: the folder of the settings file */

/* NSAVEFILE, the child template of the save-as dialog */
#define IDC_SAVE_PROJECT    1001  /* check box: register the file with the project */
#define IDC_SAVE_CODE       1003  /* drop-down list: the character code written */
#define IDC_SAVE_CRLF       1032  /* drop-down list: the newline written */

/* SCHDLG and REPDLG: the seven option check boxes, bits 0x01 to 0x40 */
#define IDC_SCH_DIST        1001
#define IDC_SCH_LEFTWORD    1002
#define IDC_SCH_RIGHTWORD   1004
#define IDC_SCH_AIMAI       1005
#define IDC_SCH_WILDCARD    1072
#define IDC_SCH_SHORTEST    1066
#define IDC_SCH_REGEXP      1017

#endif
