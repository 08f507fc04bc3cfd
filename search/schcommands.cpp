/* The handlers of the search commands: setting the search word from the
   text or the selection, find next and previous from the search bar, the
   file or range mode, and the seven option toggles. Each passes the shared
   command guards it names and then runs the engine; refusals are status
   texts with the beep. */
#include <stdio.h>
#include <string.h>
#include "search.h"
#include "qlntetc.h"
#include "select.h"
#include "settings.h"
#include "shell.h"
#include "view.h"

void ResetSchContinue(int commit)
{
    if (!AppData.schWordContinue)
        return;
    AppData.schWordContinue = 0;
    if (commit)
        EntrySchWordStr(0, 1);
}

static int HasSelection(void)
{
    return (DrawColor.select.flags & SELECT_ACTIVE) != 0;
}

/* "検索文字列 = %s" with the word's tabs shown as blanks. */
static void ShowSearchWord(void)
{
    char word[QN_SCH_TEXT_SIZE], text[QN_STATUS_TEXT_SIZE];
    lstrcpynA(word, SearchStr.workStr.text, sizeof(word));
    for (char *p = word; *p; p++) {
        if (*p == '\t')
            *p = ' ';
    }
    int n = _snprintf(text, sizeof(text), "検索文字列 = %s", word);
    if (n < 0 || n >= (int)sizeof(text))
        text[sizeof(text) - 1] = 0;
    SetStatusText(text, 1);
}

static void SetWorkWord(const char *text, int length)
{
    SCHSTR_STRC *w = &SearchStr.workStr;
    int n = length < QN_SCH_INPUT_MAX ? length : QN_SCH_INPUT_MAX;
    memcpy(w->text, text, (size_t)n);
    w->text[n] = 0;
    w->length = (short)n;
    SearchStr.wordFixed = 0;
    ShowSearchWord();
}

/* Selects history entry 0 in the search bar when its text is another. */
static void ShowNewestEntry(void)
{
    if (!IsSchComboTopHistory())
        SendMessageA(AppData.hwndSchCombo, CB_SETCURSEL, 0, 0);
}

/* ---- SCHWORDSET ---- */

/* The class of the character at p for a word run (see CmdSchWordSet). */
#define WORDCLASS_DELIMITER 100
static int WordClassAt(const BYTE *p, int left)
{
    if (IsSchLeadByte(p[0]) && left >= 2) {
        if (CharClassTable[p[0] * 256 + p[1]] & QN_CC_WIDE_DELIMITER)
            return WORDCLASS_DELIMITER;
        int kind = GetDbCharKind(p);
        return kind == 0 ? 1 : kind;
    }
    if (CharClassTable[p[0]] & QN_CC_HALF_DELIMITER)
        return WORDCLASS_DELIMITER;
    int kind = GetSbCharKind(p);
    return kind == 0 ? 8 : kind;
}

/* The bytes of one run at text (left bytes up to the line end), with room
   for room bytes more in the word. */
static int TakeWordRun(const BYTE *text, int left, int room)
{
    if (left <= 0)
        return 0;
    int first = WordClassAt(text, left);
    int step = IsSchLeadByte(text[0]) && left >= 2 ? 2 : 1;
    if (first == WORDCLASS_DELIMITER)
        return step <= room ? step : 0;
    int taken = 0;
    while (taken < left) {
        int cls = WordClassAt(text + taken, left - taken);
        step = IsSchLeadByte(text[taken]) && taken + 1 < left ? 2 : 1;
        /* the prolonged sound mark carries a hiragana or katakana run */
        int same = cls == first || (cls == 7 && (first == 2 || first == 3));
        if (!same || taken + step > room)
            break;
        taken += step;
    }
    return taken;
}

void CmdSchWordSet(void)
{
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_S | CMDGUARD_V, "検索単語を設定"))
        return;
    ShowNewestEntry();
    PANECARET *caret = &g_paneCaret[ActivePane];
    int length = 0;
    const BYTE *line = GetSchLineBytes((DWORD)caret->line, &length);
    int textLen = line && length >= 2 && line[length - 2] == '\r' && line[length - 1] == '\n' ? length - 2 : length;
    if (line == NULL || caret->column - 1 >= textLen) {
        SetStatusText("検索文字列に設定できる文字列がありません。", 1);
        return;
    }
    int collected = 0;
    if (!AppData.schWordContinue || SearchStr.wordFixed) {
        AppData.schWordContinue = 1;
    } else {
        collected = SearchStr.workStr.length;
        collected = collected < 0 ? 0 : collected > QN_SCH_INPUT_MAX ? QN_SCH_INPUT_MAX : collected;
    }
    int from = caret->column - 1 + collected;
    char word[QN_SCH_TEXT_SIZE];
    memcpy(word, SearchStr.workStr.text, (size_t)collected);
    int run = from < textLen ? TakeWordRun(line + from, textLen - from, QN_SCH_INPUT_MAX - collected) : 0;
    memcpy(word + collected, line + from, (size_t)run);
    SetWorkWord(word, collected + run);
}

/* ---- SCHSELECTSET ---- */

void CmdSchSelectSet(void)
{
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_C | CMDGUARD_W_KEEP, NULL))
        return;
    if (!HasSelection()) {
        SetStatusText("選択されている文字列がありません", 1);
        BeepRefusal();
        return;
    }
    ShowNewestEntry();
    char text[QN_SCH_INPUT_SIZE];
    int n = GetSelectSchStr(text);
    if (n <= 0) {
        SetStatusText("検索文字列として設定できません。", 1);
        BeepRefusal();
        return;
    }
    SetWorkWord(text, n);
}

/* ---- SCHDOWN and SCHUP ---- */

/* The search bar's entry into the history and SEARCHSTR.runStr prepared;
   0 after the refusal. */
static int PrepareBarSearch(int up)
{
    if (IsSchComboTopHistory()) {
        EntrySchWordStr(0, 1);
    } else {
        ResetSchContinue(0);
        EntrySchComboStr();
    }
    GetSchOptionButton();
    const SCHSTR_STRC *entry = &SearchStr.schHistory[0];
    /* entries also come from status files: a length past the text is none */
    if (entry->length <= 0 || entry->length > QN_SCH_INPUT_MAX) {
        SetStatusMsgFromResource(IDS_SCH_EMPTY, 1);
        return 0;
    }
    if (up && (entry->option & SCHOPT_REGEXP)) {
        SetStatusMsgFromResource(IDS_REGEXP_NO_UPWARD, 1);
        return 0;
    }
    COMMONSETTINGDATA settings;
    SetSchDelimiterCharClass(CopySchSettings(&settings) ? &settings : NULL);
    if (SearchStr.hWildPattern) {
        GlobalFree(SearchStr.hWildPattern);
        SearchStr.hWildPattern = NULL;
    }
    memcpy(SearchStr.runStr, entry->text, (size_t)entry->length);
    SearchStr.runStr[entry->length] = 0;
    SearchStr.runStrLen = entry->length;
    if ((entry->option & SCHOPT_WILDCARD) && !(entry->option & SCHOPT_REGEXP)) {
        if (up)
            SwapMultiStr(SearchStr.runStr, SearchStr.runStrLen);
        PrepareSchPattern(SearchStr.runStr, &SearchStr.runStrLen, entry->option, &SearchStr.hWildPattern, up);
    }
    return 1;
}

static void FocusActivePane(void)
{
    HWND pane = GetActiveEditPane();
    if (pane)
        SetFocus(pane);
}

/* SCHDOWN and SCHUP: the selection left behind, the search bar's pattern
   prepared and the find of its kind run. */
static void RunBarSearch(int up)
{
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_C, NULL))
        return;
    AppData.noUpdate = 1;
    FocusActivePane();
    int selected = HasSelection();
    if (selected && up)
        MoveCaretToSelectTop();
    else if (selected)
        MoveCaretToSelectEnd(1);
    PANECARET before = g_paneCaret[ActivePane];
    if (PrepareBarSearch(up)) {
        int option = SearchStr.schHistory[0].option;
        int found;
        if (option & SCHOPT_REGEXP) {
            if (!selected)
                SearchStr.regContinue = 1;
            found = SchDownRegExp(option);
        } else if (SearchStr.hWildPattern) {
            found = up ? SchUpWild(option) : SchDownWild(option);
        } else {
            found = up ? SchUpStr() : SchDownStr();
        }
        if (!found && selected && up)
            MoveCaretToPos(GetActiveEditPane(), before.column, before.line, 0);
    }
    AppData.noUpdate = 0;
    UpdateEditAndLineNum();
}

void CmdSchDown(void)
{
    RunBarSearch(0);
}

void CmdSchUp(void)
{
    RunBarSearch(1);
}

/* ---- SCHMODE ---- */

void CmdSchMode(void)
{
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_C | CMDGUARD_W, NULL))
        return;
    if (HasSelection())
        MoveCaretToSelectEnd(1);
    SearchStr.schMode = SearchStr.schMode ? 0 : 1;
    SetStatusText(SearchStr.schMode ? "範内検索ﾓｰﾄﾞに変更しました" : "ﾌｧｲﾙ内検索ﾓｰﾄﾞに変更しました", 1);
}

/* ---- The seven toggles ---- */

static void ToggleSchOption(int bit, int index)
{
    if (!PassCommandGuards(CMDGUARD_X | CMDGUARD_C | CMDGUARD_W, NULL))
        return;
    SCHSTR_STRC *top = &SearchStr.schHistory[0];
    if (!IsSchOptionEnabled(top->option, bit))
        return;
    top->option ^= (WORD)bit;
    HWND box = AppData.hwndSchOption[index];
    if (box)
        SendMessageA(box, BM_SETCHECK, (top->option & bit) ? BST_CHECKED : BST_UNCHECKED, 0);
    EnableSchOptionButton(top->option & SCHOPT_REGEXP, top->option & SCHOPT_WILDCARD);
}

void CmdDistOnOff(void) { ToggleSchOption(SCHOPT_DIST, 0); }
void CmdLeftWordOnOff(void) { ToggleSchOption(SCHOPT_LEFTWORD, 1); }
void CmdRightWordOnOff(void) { ToggleSchOption(SCHOPT_RIGHTWORD, 2); }
void CmdAimaiOnOff(void) { ToggleSchOption(SCHOPT_AIMAI, 3); }
void CmdWildcardOnOff(void) { ToggleSchOption(SCHOPT_WILDCARD, 4); }
void CmdHaikeiEnjoyOnOff(void) { ToggleSchOption(SCHOPT_SHORTEST, 5); }
void CmdRegExpOnOff(void) { ToggleSchOption(SCHOPT_REGEXP, 6); }
