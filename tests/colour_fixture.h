// A keyword page made from definition lines, in a main mapping of this
// process, chosen as the page of a document of extension ".t" the way the
// editor chooses it, so that colouring reads it in place; plus the run
// words of a coloured line written out as "column:word" in hex.
#ifndef QN_COLOUR_FIXTURE_H
#define QN_COLOUR_FIXTURE_H

#include "edit_fixture.h"
#include "kwd_writer.h"
#include <stdio.h>

// The main mapping of this process: page 4 becomes the page of lines.
inline void MakeColourPage(const std::vector<std::string> &lines)
{
    if (g_hMainMapping == NULL) {
        g_mmPageSize = QN_MM_PAGE_SIZE_MIN;
        g_hMainMapping = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0,
                                            QN_MM_PAGE_TOTAL * QN_MM_PAGE_SIZE_MIN, NULL);
    }
    ASSERT_NE(g_hMainMapping, (HANDLE)NULL);
    g_mmPageCount = QN_MM_FIRST_KEYWORD_PAGE + 1;
    ASSERT_EQ(CreateMMFileView(QN_MM_FIRST_KEYWORD_PAGE * g_mmPageSize), 1);
    g_mainViewPage = QN_MM_FIRST_KEYWORD_PAGE * g_mmPageSize;
    ASSERT_TRUE(WriteKeywordPage((KEYWORDPAGE *)g_pMainView, g_mmPageSize, ".t", lines));
    DestroyMMFileView();
    lstrcpynA(TmpFile.filePath.ext, ".t", sizeof(TmpFile.filePath.ext));
    AppData.dummyExt[0] = AppData.extIdent[0] = 0;
    DrawColor.colorOn = 1;
    DrawColor.pageChecked = 0;
    ASSERT_EQ(SelectKeywordPage(NULL, 1), 1);
    SurroundSymbol.state = 0;
}

// The runs of DRAWCOLOR as "column:word" (the word without its column, hex),
// checking that they start at 0, rise and end with length + 1.
inline std::string RunText(int length)
{
    std::string text;
    const DRAWCOLOR *d = &DrawColor;
    for (DWORD r = 0; r < d->colorRunCount; r++) {
        char one[32];
        _snprintf(one, sizeof(one), "%s%u:%X", r ? " " : "", (unsigned)COLORRUN_COLUMN(d->colorRun[r]),
                  (unsigned)(d->colorRun[r] & 0x1FFFF));
        text += one;
        if (r > 0 && COLORRUN_COLUMN(d->colorRun[r]) <= COLORRUN_COLUMN(d->colorRun[r - 1]))
            text += "<not rising>";
    }
    if (COLORRUN_COLUMN(d->colorRun[d->colorRunCount]) != (DWORD)length + 1)
        text += " <end word not at length + 1>";
    return text;
}

// A line coloured as a visible row of pane 0, from state.
inline std::string ColourRow(const std::string &line, WORD state, DWORD *result = NULL, WORD *after = NULL)
{
    static LINEDATA_STRC node;
    static BYTE text[QN_MAX_LINE_LENGTH];
    memcpy(text, line.data(), line.size());
    node.str = text;
    node.length = (WORD)line.size();
    node.lineNo = 1;
    SurroundSymbol.state = state;
    DWORD r = MakeColorRunOfPaneLine(0, &node);
    if (result)
        *result = r;
    if (after)
        *after = SurroundSymbol.state;
    return RunText((int)line.size());
}

#endif
