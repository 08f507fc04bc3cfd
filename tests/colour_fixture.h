// A keyword page compiled from definition files by their reader into a
// private store, chosen as the page of a document of extension ".t" the
// way the editor chooses it, so that colouring reads it in place; plus the
// run words of a coloured line written out as "column:word" in hex.
#ifndef QN_COLOUR_FIXTURE_H
#define QN_COLOUR_FIXTURE_H

#include "edit_fixture.h"
#include <stdio.h>

// The folder the page's definition files are written to, one per test program.
inline std::string ColourSettingFolder(void)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    std::string folder = std::string(temp) + "qn_colour_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

// The page of extension ".t" compiled from definition lines by the
// definition-file reader, as a first instance compiles it at start-up, in
// a private store of this process; then chosen as the document's page.
// Delimiter commands go to "firstread.kwd", the others to "t.kwd".
inline void MakeColourPage(const std::vector<std::string> &lines)
{
    static const std::string folder = ColourSettingFolder();
    if (g_hMainMapping == NULL) {
        ASSERT_EQ(CreatePrivateStore(), 1);
    }
    ASSERT_EQ(InitMMFileHeader("C:\\colour.t"), 1);
    ASSERT_EQ(CreateSettingDataMMFileView(0), 1);
    lstrcpynA(((COMMONSETTINGDATA *)g_pSettingView)->settingFolder, folder.c_str(), QN_PATH_SIZE - 1);
    DestroySettingDataMMFileView();
    std::string first = "/EXT .t\r\n", other = "/EXT .t\r\n";
    for (const std::string &line : lines)
        (line.compare(0, 3, "/DH") == 0 || line.compare(0, 3, "/DZ") == 0 || line.compare(0, 3, "/SP") == 0
             ? first : other) += line + "\r\n";
    ASSERT_TRUE(WriteWholeFile((folder + "\\firstread.kwd").c_str(), first));
    ASSERT_TRUE(WriteWholeFile((folder + "\\t.kwd").c_str(), other));
    int messages = g_testHooks.messageCount;
    WaitMMFileMutex();
    int read = ReadKeywordDefinitionFiles();
    CloseKeywordLog();
    ReleaseMMFileMutex();
    ASSERT_EQ(read, 1);
    ASSERT_EQ(g_testHooks.messageCount, messages) << "the definitions are read without a problem: " << g_testHooks.lastMessage;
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
