// A document opened for editing the way the editor holds one: the line
// store with the given lines, pane 0's window at the top, the caret on line
// 1, an empty undo log at the saved position and the built-in character
// flags; plus reading any line back (from its node when loaded, else from
// its record) and a plain model of the text to check edits against.
#ifndef QN_EDIT_FIXTURE_H
#define QN_EDIT_FIXTURE_H

#include "tmpcache_fixture.h"
#include "settings.h"
#include "undo.h"

inline void OpenEditDocument(const std::vector<std::string> &lines)
{
    OpenLineStore(QN_DEFAULT_PAGE_SIZE, 0);
    SetBuiltInCharFlagTable();
    ASSERT_TRUE(LoadLines(lines));
    ASSERT_EQ(CreateUndoBuffer(), 1);
    ASSERT_EQ(CreateDelLineBuffer(), 1);
    ASSERT_EQ(MoveLineWindow(0, 1), 1);
    memset(g_paneCaret, 0, sizeof(g_paneCaret));
    memset(&DrawColor, 0, sizeof(DrawColor));
    g_insertMode = 1;
    g_lineCountWarning = 1;
    SettingData.autoIndent = 0;
    ASSERT_EQ(MoveCaretToPos(NULL, 1, 1, 0), 1);
    SetUndoSavePos();
    ResetTestHooks();
}

inline void CloseEditDocument(void)
{
    DestroyUndoBuffer();
    DestroyDelLineBuffer();
    CloseLineStore();
    g_curLine = NULL;
}

inline std::string LineText(DWORD line)
{
    LINEDATA_STRC *node = NULL;
    DWORD offset = GetLineTmpCacheOffset(line, &node);
    if (node)
        return std::string((const char *)node->str, node->length);
    return offset ? RecordText(offset) : std::string("<no line>");
}

inline std::vector<std::string> DocumentLines(void)
{
    std::vector<std::string> lines;
    for (DWORD line = 1; line <= AppData.lineCount; line++)
        lines.push_back(LineText(line));
    return lines;
}

inline int CaretColumn(void)
{
    return g_paneCaret[ActivePane].column;
}

inline int CaretLine(void)
{
    return g_paneCaret[ActivePane].line;
}

inline void TypeText(const std::string &text)
{
    for (unsigned char c : text)
        InputCharToEdit(NULL, c, 1);
}

// An active selection from (startLine, startCol) to (endLine, endCol), as
// stored: columns 0-based, the end column inclusive.
inline SELECTDATA Range(DWORD startLine, int startCol, DWORD endLine, int endCol)
{
    SELECTDATA s = {};
    s.startLine = startLine;
    s.startCol = (short)startCol;
    s.endLine = endLine;
    s.endCol = (short)endCol;
    s.flags = SELECT_ACTIVE;
    return s;
}

// Undoes (or redoes) until there is nothing left; the steps taken.
inline int UndoAll(void)
{
    int steps = 0;
    while (ExecUndo() == 1)
        steps++;
    return steps;
}

inline int RedoAll(void)
{
    int steps = 0;
    while (ExecRedo() == 1)
        steps++;
    return steps;
}

class EditTest : public ::testing::Test {
protected:
    void TearDown() override { CloseEditDocument(); }
};

#endif
