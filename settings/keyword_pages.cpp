/* The process's view of the current keyword page: its character flags,
   delimiter strings and the carried comment, string and tag state that
   colouring reads, and what start-up does while no keyword-definition file
   is read. The page is untrusted: every string copied from it is cut to
   its field. Nothing here writes a page. */
#include <string.h>
#include "settings_local.h"
#include "shell.h"

KEYWORDPAGESTATE g_keywordPageState = {0, 0, 0, 0, 0, 0, 0, 0, -1};

void ClearKeywordPageState(void)
{
    memset(&g_keywordPageState, 0, sizeof(g_keywordPageState));
    g_keywordPageState.commentColumn = -1;
}

/* Copies a NUL-terminated field of fieldSize bytes into out; the copy ends
   at the field's end when the field has no NUL. */
static void CopyField(char *out, int outSize, const char *field, int fieldSize)
{
    int n = 0;
    while (n < fieldSize && n < outSize - 1 && field[n] != 0)
        n++;
    memcpy(out, field, (size_t)n);
    out[n] = 0;
}

void TakeKeywordPage(const KEYWORDPAGE *page)
{
    memcpy(CharFlagTable, page->charFlags, sizeof(CharFlagTable));
    CopyField(g_halfDelimiters, sizeof(g_halfDelimiters), page->halfDelimiters, sizeof(page->halfDelimiters));
    CopyField(g_wideDelimiters, sizeof(g_wideDelimiters), page->wideDelimiters, sizeof(page->wideDelimiters));
    CopyField(g_specialDelimiters, sizeof(g_specialDelimiters), page->specialDelimiters,
              sizeof(page->specialDelimiters));
    KEYWORDPAGESTATE *s = &g_keywordPageState;
    s->blockComments = page->commentStartList != 0 && page->commentEndList != 0;
    s->tags = page->tagStartList != 0 && page->tagEndList != 0;
    s->doubleTags = page->outerTagStartList != 0 && page->outerTagEndList != 0;
    s->stringList = page->stringList;
    s->stringCarry = page->stringCarry != 0;
    s->tagCarry = page->tagCarry != 0;
    s->noKeywordAfterDot = page->noKeywordAfterDot != 0;
    s->carryState = (s->stringList != 0 && s->stringCarry) || s->blockComments || (s->tags && s->tagCarry);
    s->commentColumn = page->commentColumn;
}

int ReportMissingKeywordFiles(void)
{
    if (CanOpenSettingFile("firstread.kwd"))
        return 0;
    ShowFailure("キーワードファイルのオープンに失敗しました｡", MB_TOPMOST | MB_ICONWARNING);
    return 1;
}
