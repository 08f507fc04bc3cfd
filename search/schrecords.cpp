/* The records beside SEARCHSTR and REPLACESTR, the search bar's history and
   seven toggles kept in step with history entry 0, the default search text
   of a selection, and the one preparation every search applies to its
   pattern. Until the rebar exists the search bar is history entry 0 itself:
   its text is the bar's text and its option byte the toggles. Writes
   SEARCHSTR's history and working word, and the bar's controls. */
#include <string.h>
#include "search.h"
#include "qlntetc.h"
#include "select.h"
#include "settings.h"
#include "shell.h"
#include "textstore.h"
#include "qn_dialog_ids.h"

REPLACESTR g_confirmRep;
SCHSTR_STRC g_repSchHistory[QN_SCH_HISTORY];
SCHSTR_STRC g_repStrHistory[QN_SCH_HISTORY];
PENDINGPROJREP g_pendingProjRep;

/* The toggles, bit by bit in the order of AppData.hwndSchOption. */
static const BYTE kOptionBits[7] = {SCHOPT_DIST,     SCHOPT_LEFTWORD, SCHOPT_RIGHTWORD, SCHOPT_AIMAI,
                                    SCHOPT_WILDCARD, SCHOPT_SHORTEST, SCHOPT_REGEXP};

/* The option byte the toggles show: the boxes when the bar exists. */
static int ReadToggles(void)
{
    // Starting from the stored option byte means a toggle whose box is missing keeps its stored
    // bit. With no boxes at all the result is simply the low byte of entry 0.
    int option = SearchStr.schHistory[0].option & 0xFF;
    for (int i = 0; i < 7; i++) {
        HWND box = AppData.hwndSchOption[i];
        if (box == NULL)
            continue;
        if (SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED)
            option |= kOptionBits[i];
        else
            option &= ~kOptionBits[i];
    }
    return option;
}

void GetSchOptionButton(void)
{
    SearchStr.schHistory[0].option = (WORD)ReadToggles();
}

int IsSchOptionEnabled(int option, int bit)
{
    // Regular expression and wildcard shut each other out: while one is on, the other is disabled
    // and has to wait until the first is turned off. Shortest match needs wildcard on, and case
    // distinction is available in every state.
    int regex = (option & SCHOPT_REGEXP) != 0, wild = (option & SCHOPT_WILDCARD) != 0;
    switch (bit) {
    case SCHOPT_DIST: return 1;
    case SCHOPT_SHORTEST: return wild && !regex;
    case SCHOPT_REGEXP: return !wild;
    default: return !regex;
    }
}

void EnableSchOptionButton(int regexOn, int wildOn)
{
    int option = (regexOn ? SCHOPT_REGEXP : 0) | (wildOn ? SCHOPT_WILDCARD : 0);
    for (int i = 0; i < 7; i++) {
        if (AppData.hwndSchOption[i] != NULL)
            EnableWindow(AppData.hwndSchOption[i], IsSchOptionEnabled(option, kOptionBits[i]));
    }
}

void EnableSchDlgOptions(HWND dialog, int enable)
{
    static const int kBoxes[7] = {IDC_SCH_DIST,     IDC_SCH_LEFTWORD, IDC_SCH_RIGHTWORD, IDC_SCH_AIMAI,
                                  IDC_SCH_WILDCARD, IDC_SCH_SHORTEST, IDC_SCH_REGEXP};
    // The dialog's own boxes decide here, not history entry 0, so the two can differ while the
    // dialog is open.
    int option = (IsDlgButtonChecked(dialog, IDC_SCH_REGEXP) == BST_CHECKED ? SCHOPT_REGEXP : 0) |
                 (IsDlgButtonChecked(dialog, IDC_SCH_WILDCARD) == BST_CHECKED ? SCHOPT_WILDCARD : 0);
    for (int i = 0; i < 7; i++) {
        HWND box = GetDlgItem(dialog, kBoxes[i]);
        if (box)
            EnableWindow(box, enable && IsSchOptionEnabled(option, kOptionBits[i]));
    }
}

void SetSchComboList(void)
{
    SetReplaceCombo(AppData.hwndSchCombo, SearchStr.schHistory);
    int option = SearchStr.schHistory[0].option;
    for (int i = 0; i < 7; i++) {
        if (AppData.hwndSchOption[i] != NULL)
            SendMessageA(AppData.hwndSchOption[i], BM_SETCHECK,
                         (option & kOptionBits[i]) ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    EnableSchOptionButton(option & SCHOPT_REGEXP, option & SCHOPT_WILDCARD);
}

int IsSchComboTopHistory(void)
{
    if (AppData.hwndSchCombo == NULL)
        return 1;
    char edit[QN_SCH_TEXT_SIZE], top[QN_SCH_TEXT_SIZE] = "";
    GetWindowTextA(AppData.hwndSchCombo, edit, sizeof(edit));
    // CB_GETLBTEXT takes no buffer size, so the length is checked first; it excludes the NUL,
    // hence the strict comparison. With an empty list top stays "", and an empty edit field then
    // counts as a match.
    if (SendMessageA(AppData.hwndSchCombo, CB_GETCOUNT, 0, 0) > 0 &&
        SendMessageA(AppData.hwndSchCombo, CB_GETLBTEXTLEN, 0, 0) < (LRESULT)sizeof(top))
        SendMessageA(AppData.hwndSchCombo, CB_GETLBTEXT, 0, (LPARAM)top);
    return strcmp(edit, top) == 0;
}

int EntrySchComboStr(void)
{
    char text[QN_SCH_TEXT_SIZE];
    if (AppData.hwndSchCombo == NULL)
        return -1;
    int length = GetWindowTextA(AppData.hwndSchCombo, text, sizeof(text));
    if (length <= 0 || length > QN_SCH_INPUT_MAX)
        return -1;
    // The toggles are read before SetSchComboList runs, because that call sets the boxes from
    // entry 0 and would overwrite what the user chose.
    SetReplaceRecStr(SearchStr.schHistory, text, length, ReadToggles());
    SetSchComboList();
    return 1;
}

void EntrySchWordStr(int fromButtons, int clear)
{
    // The working word enters the history once. SetWorkWord resets wordFixed to 0, so repeated
    // searches with the same word return here.
    if (SearchStr.wordFixed == 1)
        return;
    SCHSTR_STRC *word = &SearchStr.workStr;
    if (!fromButtons) {
        // With clear the toggles replace the word's option; without it they are only added, so a
        // bit the word already carries stays on even when its box is unchecked.
        word->option = (WORD)((clear ? 0 : word->option) | ReadToggles());
        EnableSchOptionButton(word->option & SCHOPT_REGEXP, word->option & SCHOPT_WILDCARD);
    }
    // On failure wordFixed stays as it was, so a later call tries the same word again.
    if (!SetReplaceRecStr(SearchStr.schHistory, word->text, word->length, word->option))
        return;
    SearchStr.wordFixed = 1;
    SetSchComboList();
    RefreshToolBarButtons(8);
}

/* ---- The default search text ---- */

const BYTE *GetSchLineBytes(DWORD line, int *length)
{
    // A line is found either as a node in memory or as an offset into the temporary cache. On NULL
    // the length is left untouched, so callers set it to 0 beforehand.
    LINEDATA_STRC *node = NULL;
    DWORD offset = GetLineTmpCacheOffset(line, &node);
    if (node) {
        *length = node->length;
        return node->str;
    }
    TMPCACHE_LINEHEAD *head = offset ? GetTmpCacheLine(offset) : NULL;
    if (head == NULL)
        return NULL;
    *length = head->length;
    return (const BYTE *)(head + 1);
}

int GetSelectSchStr(char *buffer)
{
    buffer[0] = 0;
    if (!(DrawColor.select.flags & SELECT_ACTIVE))
        return 0;
    SELECTDATA s;
    GetOrderSelectData(&s, &DrawColor.select);
    int length = 0;
    const BYTE *text = GetSchLineBytes(s.startLine, &length);
    if (text == NULL || s.startCol < 0 || s.startCol >= length)
        return 0;
    // endCol is inclusive: columns 3 to 5 of one line give end 6 and n 3. A selection over several
    // lines is cut to the rest of its first line.
    int end = s.startLine == s.endLine && s.endCol + 1 < length ? s.endCol + 1 : length;
    int n = end - s.startCol;
    const BYTE *from = text + s.startCol;
    // A byte-by-byte scan is enough, since a Shift-JIS trail byte is 0x40 or higher and cannot be
    // a CR. A selection starting on the CR gives length 0.
    for (int i = 0; i < n; i++) {
        if (from[i] == '\r') {
            n = i;  /* the text stops at its line end */
            break;
        }
    }
    if (n > QN_SCH_INPUT_MAX) {
        /* cut to 256 bytes, or 255 when the 256th byte is a lead byte */
        int at = 0;
        // Lead bytes can only be told by walking from the start. If a pair begins at offset 255,
        // at ends at 257 and the cut falls back to 255, so no half character is kept.
        while (at < QN_SCH_INPUT_MAX)
            at += IsSchLeadByte(from[at]) ? 2 : 1;
        n = at > QN_SCH_INPUT_MAX ? at - 2 : at;
    }
    memcpy(buffer, from, (size_t)n);
    buffer[n] = 0;
    return n;
}

int CopySchSettings(COMMONSETTINGDATA *out)
{
    // PrepareBarSearch turns a 0 from here into a NULL block, and the search then uses the
    // built-in delimiters alone.
    if (g_hSettingMapping == NULL)
        return 0;
    int took = WaitMMFileMutex();
    int ok = took != 0 && CopySettingDataMMFile(out);
    ReleaseMMFileMutexTaken(took);
    return ok;
}

/* ---- Pattern preparation ---- */

int PrepareSchPattern(char *text, short *length, int option, HGLOBAL *pattern, int reversed)
{
    // The text is rewritten in place, and the steps build on each other: fuzzy conversion, then
    // case folding, then the wildcard pattern made from the result. A regular expression passes
    // through all three unchanged.
    int n = *length;
    int regex = (option & SCHOPT_REGEXP) != 0;
    if (n <= 0)
        return 0;
    if ((option & SCHOPT_AIMAI) && !regex) {
        // The map is static, so all calls share it and two must not run at once.
        static BYTE map[QN_SCH_RUNSTR_SIZE + 1];
        CnvWildProblemChar(text, &n, QN_SCH_RUNSTR_SIZE, option, reversed);
        int saved = CnvFuzzyStr(text, n, map);
        n -= saved > 0 ? saved : 0;
    }
    if (!(option & SCHOPT_DIST) && !regex)
        StrCnvUpperToLower2(text, n);
    text[n] = 0;
    // The handle must be NULL or a live block on entry, because any old pattern is freed here. An
    // empty text returns earlier and leaves it alone.
    if (*pattern) {
        GlobalFree(*pattern);
        *pattern = NULL;
    }
    if ((option & SCHOPT_WILDCARD) && !regex) {
        *pattern = CreateWildcardString(text, &n, (option & SCHOPT_SHORTEST) != 0, reversed);
        // Without a compiled pattern the text is searched literally, so its escape characters are
        // removed. RunBarSearch picks the wildcard or the plain search by whether this handle is
        // set.
        if (*pattern == NULL)
            DeleteEscapeChar(text, &n);
    }
    *length = (short)n;
    return 1;
}
