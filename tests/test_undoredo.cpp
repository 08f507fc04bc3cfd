// UNDO and REDO over real edits: a seeded model test on documents around
// the window size and a large one, the saved position and the modified
// state, the Enter chained to its indent, groups, and records that no
// longer fit the text they are replayed on.
#include <random>
#include "edit_fixture.h"
#include "select.h"

namespace {

using UndoRedo = EditTest;

// ---- The plain model ----

bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

size_t BodyLength(const std::string &s)
{
    return s.size() >= 2 && s[s.size() - 2] == '\r' && s.back() == '\n' ? s.size() - 2 : s.size();
}

// The character boundaries of a line, counted from its start.
std::vector<size_t> Boundaries(const std::string &s)
{
    std::vector<size_t> starts;
    size_t body = BodyLength(s);
    for (size_t i = 0; i < body; i += IsLeadByte((unsigned char)s[i]) && i + 1 < body ? 2 : 1)
        starts.push_back(i);
    starts.push_back(body);
    return starts;
}

size_t Indent(const std::string &s)
{
    size_t n = 0;
    while (n < s.size() && (s[n] == ' ' || s[n] == '\t'))
        n++;
    return n;
}

const char *const kPieces[] = {"a", "b", "z", " ", "\t", "\xB1", "あ", "漢", "ア", "表"};

struct Model {
    std::vector<std::string> lines;
    size_t line = 1, column = 1;  // 1-based, as the caret
    bool overwrite = false;

    std::string &Cur() { return lines[line - 1]; }

    bool AtLineBreak() { return column - 1 == BodyLength(Cur()) && line < lines.size(); }

    // Overwriting takes the character at the caret, or the line break there.
    void Type(const std::string &piece)
    {
        if (Cur().size() + piece.size() > QN_MAX_LINE_LENGTH)
            return;
        if (overwrite)
            Delete();
        Cur().insert(column - 1, piece);
        column += piece.size();
    }

    void Indent(bool autoIndent)
    {
        size_t n = ::Indent(lines[line - 2]), i = ::Indent(Cur());
        if (autoIndent && (n || i)) {
            Cur() = lines[line - 2].substr(0, n) + Cur().substr(i);
            column = n + 1;
        }
    }

    // Overwriting at a line end only steps onto the next line.
    void Enter(bool autoIndent)
    {
        if (overwrite && AtLineBreak()) {
            line++;
            column = 1;
            Indent(autoIndent);
            return;
        }
        if (overwrite)
            Delete();
        std::string head = Cur().substr(0, column - 1) + "\r\n", tail = Cur().substr(column - 1);
        Cur() = head;
        lines.insert(lines.begin() + (long)line, tail);
        line++;
        column = 1;
        Indent(autoIndent);
    }

    bool JoinBelow()
    {
        if (line == lines.size() || Cur().size() + lines[line].size() > QN_MAX_LINE_LENGTH + 2)
            return false;
        Cur() = Cur().substr(0, BodyLength(Cur())) + lines[line];
        lines.erase(lines.begin() + (long)line);
        return true;
    }

    void Delete()
    {
        std::vector<size_t> starts = Boundaries(Cur());
        size_t at = column - 1;
        if (at < BodyLength(Cur())) {
            size_t k = std::find(starts.begin(), starts.end(), at) - starts.begin();
            Cur().erase(at, starts[k + 1] - at);
            return;
        }
        JoinBelow();
    }

    void Backspace()
    {
        if (column > 1) {
            std::vector<size_t> starts = Boundaries(Cur());
            size_t k = std::find(starts.begin(), starts.end(), column - 1) - starts.begin();
            Cur().erase(starts[k - 1], column - 1 - starts[k - 1]);
            column = starts[k - 1] + 1;
            return;
        }
        if (line == 1)
            return;
        line--;
        size_t body = BodyLength(Cur());
        if (JoinBelow())
            column = body + 1;
        else
            line++;
    }

    // A TAB before, or the common first blank taken from, every line of
    // the ordered range; false when it is refused and nothing changes.
    bool ChangeLineStarts(size_t first, size_t last, bool insert)
    {
        if (last - first + 1 > 400)
            return false;
        char blank = lines[first - 1].empty() ? 0 : lines[first - 1][0];
        for (size_t i = first; i <= last; i++) {
            const std::string &l = lines[i - 1];
            if (insert ? l.size() + 1 > QN_MAX_LINE_LENGTH : (blank != ' ' && blank != '\t') || l.empty() || l[0] != blank)
                return false;
        }
        for (size_t i = first; i <= last; i++) {
            if (insert)
                lines[i - 1].insert(0, 1, '\t');
            else
                lines[i - 1].erase(0, 1);
        }
        if (line >= first && line <= last && column > 1)
            column += insert ? 1 : -1;
        return true;
    }

    // Where the caret lands when asked for (column, line).
    void Place(size_t wantColumn, size_t wantLine)
    {
        line = std::min(std::max<size_t>(wantLine, 1), lines.size());
        std::vector<size_t> starts = Boundaries(Cur());
        // Beyond the end of the last line, which has no line end, the caret
        // lands on its last character.
        if (line == lines.size() && wantColumn - 1 > starts.back() && starts.size() > 1)
            starts.pop_back();
        size_t at = std::min(wantColumn - 1, starts.back());
        column = *std::prev(std::upper_bound(starts.begin(), starts.end(), at)) + 1;
    }
};

std::string MakeLine(std::mt19937 &random, bool last)
{
    std::string text(random() % 5, random() % 2 ? ' ' : '\t');
    for (int n = (int)(random() % 12); n > 0; n--)
        text += kPieces[random() % (sizeof(kPieces) / sizeof(kPieces[0]))];
    return last ? text : text + "\r\n";
}

struct ModelCase {
    DWORD lines;
    unsigned seed;
    int steps;
    int wholeEvery;  // steps between whole-document comparisons
};

class EditModel {
public:
    explicit EditModel(const ModelCase &c) : c_(c), random_(c.seed) {}

    void Open()
    {
        for (DWORD i = 1; i <= c_.lines; i++)
            model_.lines.push_back(MakeLine(random_, i == c_.lines));
        original_ = model_.lines;
        OpenEditDocument(model_.lines);
    }

    void Run()
    {
        for (int step = 1; step <= c_.steps && !::testing::Test::HasFailure(); step++) {
            Step();
            CheckNeighbourhood(step);
            if (step % c_.wholeEvery == 0)
                CheckWhole(step);
        }
        CheckWhole(c_.steps);
    }

    void UndoAndRedoEverything()
    {
        std::vector<std::string> final = model_.lines;
        DWORD records = MemData.undoCount;
        EXPECT_GT(records, (DWORD)c_.steps / 3) << "most steps edit";
        UndoAll();
        EXPECT_EQ(MemData.undoCount, 0u);
        EXPECT_EQ(MemData.redoCount, records);
        EXPECT_EQ(CheckUndoInvariants(), 1);
        EXPECT_TRUE(DocumentLines() == original_) << "undoing everything gives the original text";
        EXPECT_EQ(AppData.modified, 0);
        RedoAll();
        EXPECT_EQ(MemData.undoCount, records);
        EXPECT_EQ(MemData.redoCount, 0u);
        EXPECT_EQ(CheckUndoInvariants(), 1);
        EXPECT_TRUE(DocumentLines() == final) << "redoing everything gives the final text";
        EXPECT_EQ(AppData.modified, 1);
        EXPECT_STORE_SOUND();
    }

private:
    void Step()
    {
        unsigned roll = random_() % 100;
        if (roll < 40) {
            std::string piece = kPieces[random_() % (sizeof(kPieces) / sizeof(kPieces[0]))];
            TypeText(piece);
            model_.Type(piece);
        } else if (roll < 52) {
            bool indent = random_() % 2;
            SettingData.autoIndent = indent;
            TypeText("\r");
            model_.Enter(indent);
        } else if (roll < 64) {
            DeleteCaretChar(NULL, 1, 0);
            model_.Delete();
        } else if (roll < 76) {
            InputCharToEdit(NULL, '\b', 1);
            model_.Backspace();
        } else if (roll < 80) {
            model_.overwrite = !model_.overwrite;
            g_insertMode = !model_.overwrite;
        } else if (roll < 88) {
            ChangeLineStarts(roll < 84);
        } else {
            Move();
        }
    }

    void Move()
    {
        size_t count = model_.lines.size();
        size_t line = random_() % 10 == 0 ? 1 + random_() % count
                                          : std::min(count, model_.line + random_() % 7 - std::min<size_t>(3, model_.line - 1));
        size_t column = 1 + random_() % (model_.lines[std::max<size_t>(line, 1) - 1].size() + 2);
        MoveCaretToPos(NULL, (int)column, (int)line, 0);
        model_.Place(column, line);
    }

    // A range near the caret, now and then anywhere or wider than 400
    // lines; after an indent the unindent often takes the same lines.
    void PickRange(bool insert, size_t *first, size_t *last)
    {
        size_t count = model_.lines.size();
        if (!insert && lastRange_[0] && random_() % 2) {
            *first = std::min(lastRange_[0], count);
            *last = std::min(lastRange_[1], count);
            return;
        }
        *first = random_() % 10 == 0 ? 1 + random_() % count : model_.line;
        size_t span = random_() % 5 == 0 ? 380 + random_() % 40 : random_() % 6;
        *last = std::min(count, *first + span);
    }

    // The selection the block change works on, stored either way round;
    // afterwards it is still active, its columns moved with the text.
    void ChangeLineStarts(bool insert)
    {
        size_t first, last;
        PickRange(insert, &first, &last);
        int startCol = (int)(random_() % (model_.lines[first - 1].size() + 1));
        int endCol = (int)(random_() % (model_.lines[last - 1].size() + 1));
        if (first == last && endCol < startCol)
            std::swap(startCol, endCol);
        bool reversed = random_() % 2;
        SELECTDATA &s = DrawColor.select;
        s = SELECTDATA();
        s.startLine = (DWORD)(reversed ? last : first);
        s.endLine = (DWORD)(reversed ? first : last);
        s.startCol = (short)(reversed ? endCol : startCol);
        s.endCol = (short)(reversed ? startCol : endCol);
        s.flags = SELECT_ACTIVE;
        bool done = model_.ChangeLineStarts(first, last, insert);
        ASSERT_EQ(insert ? InsertSelectLineTab(&s) : DeleteSelectLineIndent(&s), done ? 1 : 0);
        if (!done)
            return;
        lastRange_[0] = first;
        lastRange_[1] = last;
        SELECTDATA ordered;
        GetOrderSelectData(&ordered, &s);
        ASSERT_TRUE(s.flags & SELECT_ACTIVE);
        ASSERT_EQ(ordered.startCol, insert ? (startCol ? startCol + 1 : 0) : std::max(startCol - 1, 0));
        ASSERT_EQ(ordered.endCol, insert ? endCol + 1 : std::max(endCol - 1, 0));
        ASSERT_EQ(ordered.startLine, (DWORD)first);
        ASSERT_EQ(ordered.endLine, (DWORD)last);
        model_.Place(model_.column, model_.line);
    }

    void CheckNeighbourhood(int step)
    {
        ASSERT_EQ(AppData.lineCount, model_.lines.size()) << "step " << step;
        ASSERT_EQ((size_t)CaretLine(), model_.line) << "step " << step;
        ASSERT_EQ((size_t)CaretColumn(), model_.column) << "step " << step;
        ASSERT_EQ(CheckUndoInvariants(), 1) << "step " << step;
        for (size_t line = model_.line > 1 ? model_.line - 1 : 1; line <= std::min(model_.lines.size(), model_.line + 1); line++)
            ASSERT_EQ(LineText((DWORD)line), model_.lines[line - 1]) << "step " << step << " line " << line;
    }

    void CheckWhole(int step)
    {
        ASSERT_TRUE(DocumentLines() == model_.lines) << "step " << step;
        EXPECT_STORE_SOUND();
    }

    ModelCase c_;
    std::mt19937 random_;
    Model model_;
    std::vector<std::string> original_;
    size_t lastRange_[2] = {0, 0};  // the lines of the last block change that was done
};

TEST_F(UndoRedo, RandomEditsMatchTheModelAndUndoAndRedoAsAWhole)
{
    const ModelCase cases[] = {
        {1, 11, 400, 1}, {400, 12, 500, 10}, {401, 13, 500, 10}, {100000, 14, 300, 100},
    };
    for (const ModelCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines");
        EditModel model(c);
        model.Open();
        model.Run();
        model.UndoAndRedoEverything();
        CloseEditDocument();
    }
}

// ---- The saved position ----

void Save(void)
{
    SetUndoSavePos();
    AppData.modified = AppData.modifiedAtLoad = 0;
}

TEST_F(UndoRedo, TheModifiedStateFollowsTheSavedPosition)
{
    OpenEditDocument({""});
    EXPECT_EQ(AppData.modified, 0);
    TypeText("a");
    EXPECT_EQ(AppData.modified, 1);
    Save();
    TypeText("b");
    EXPECT_EQ(AppData.modified, 1);
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(AppData.modified, 0) << "back at the save";
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(AppData.modified, 1);
    EXPECT_EQ(ExecRedo(), 1);
    EXPECT_EQ(AppData.modified, 0);
    EXPECT_EQ(LineText(1), "a");
    EXPECT_EQ(g_testHooks.lastToolBarGroup, 1);

    // with recording switched off neither command does anything
    AppData.undoFull = 1;
    EXPECT_EQ(ExecUndo(), -1);
    EXPECT_EQ(ExecRedo(), -1);
    EXPECT_EQ(LineText(1), "a");
    AppData.undoFull = 0;
}

TEST_F(UndoRedo, NewEditsOverTheSavedStateLeaveTheDocumentModified)
{
    OpenEditDocument({""});
    TypeText("ab");
    Save();
    EXPECT_EQ(UndoAll(), 2);
    EXPECT_EQ(AppData.modified, 1);
    TypeText("xy");
    TypeText("z");
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(LineText(1), "xy");
    EXPECT_EQ(AppData.modified, 1) << "the saved text cannot be reached any more";
}

// A file read with a cut line differs from the file from the start: no
// undo leads back to an unmodified state, and neither does emptying the log.
TEST_F(UndoRedo, ADocumentReadWithACutLineStaysModified)
{
    OpenEditDocument({""});
    ASSERT_EQ(CreateFileWorkArea(), 1);
    char folder[MAX_PATH];
    GetTempPathA(sizeof(folder), folder);
    std::string path = std::string(folder) + "qn_cutline_" + std::to_string(GetCurrentProcessId()) + ".txt";
    std::string bytes = std::string(QN_MAX_LINE_LENGTH + 10, 'c') + "\r\nshort";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL));
    CloseHandle(file);
    DWORD size = 0;
    int readOnly = 0;
    ASSERT_EQ(OpenEditFileForRead(path.c_str(), &size, &readOnly), 1);
    ASSERT_EQ(ReadEditFileToStore(size, readOnly, 0), 1);
    DeleteFileA(path.c_str());
    ASSERT_EQ(MoveCaretToPos(NULL, 1, 2, 0), 1);
    EXPECT_EQ(AppData.modified, 1) << "the cut line";
    TypeText("ab");
    EXPECT_EQ(UndoAll(), 2);
    EXPECT_EQ(LineText(2), "short");
    EXPECT_EQ(AppData.modified, 1) << "back at the state as read, which is not the file's";
    EXPECT_EQ(ClearUndoBuffer(), 1);
    EXPECT_EQ(AppData.modified, 1);
    TypeText("x");
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(AppData.modified, 1);
}

// Undoing a Delete leaves the caret on the character put back; undoing a
// Backspace leaves it behind that character, where the key found it. A
// pair counts as one character both ways, and redo puts the caret back
// where the key left it.
TEST_F(UndoRedo, UndoneDeletionsPutTheCaretWhereTheKeyWas)
{
    const struct { const char *what; bool backspace; int column, undone, redone; } cases[] = {
        {"Delete of a byte", false, 1, 1, 1},      {"Delete of a pair", false, 2, 2, 2},
        {"Backspace of a byte", true, 2, 2, 1},    {"Backspace of a pair", true, 4, 4, 2},
        {"Delete of the last byte", false, 4, 4, 4}, {"Backspace of the last byte", true, 5, 5, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OpenEditDocument({"a\x88\x9F" "b"});
        ASSERT_EQ(MoveCaretToPos(NULL, c.column, 1, 0), 1);
        ASSERT_EQ(c.backspace ? DeleteBackChar(NULL, 0) : DeleteCaretChar(NULL, 1, 0), 1);
        std::string deleted = LineText(1);
        EXPECT_EQ(ExecUndo(), 1);
        EXPECT_EQ(LineText(1), "a\x88\x9F" "b");
        EXPECT_EQ(CaretColumn(), c.undone);
        EXPECT_EQ(ExecRedo(), 1);
        EXPECT_EQ(LineText(1), deleted);
        EXPECT_EQ(CaretColumn(), c.redone);
        CloseEditDocument();
    }
}

// ---- Steps of more than one record ----

TEST_F(UndoRedo, EnterAndItsIndentAreOneStep)
{
    OpenEditDocument({"    foo"});
    SettingData.autoIndent = 1;
    ASSERT_EQ(MoveCaretToPos(NULL, 8, 1, 0), 1);
    TypeText("\r");
    ASSERT_EQ(AppData.lineCount, 2u);
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"    foo"}));
    EXPECT_EQ(CaretColumn(), 8);
    EXPECT_EQ(MemData.undoCount, 0u);
    EXPECT_EQ(ExecUndo(), -1);
    EXPECT_EQ(ExecRedo(), 1);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"    foo\r\n", "    "}));
    EXPECT_EQ(CaretLine(), 2);
    EXPECT_EQ(CaretColumn(), 5);
    EXPECT_EQ(MemData.redoCount, 0u);

    // without the group the chain alone still joins them
    SettingData.autoIndent = 1;
    ASSERT_EQ(ExecUndo(), 1);
    InputCharToEdit(NULL, '\r', 0);
    EXPECT_EQ(MemData.undoCount, 2u);
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"    foo"}));
}

TEST_F(UndoRedo, GroupsAreUndoneAndRedoneWhole)
{
    const struct {
        int (*start)(void);
        int (*end)(void);
    } groups[] = {{EntryUndoGroupStart, EntryUndoGroupEnd}, {EntryUndoMacroStart, EntryUndoMacroEnd}};
    for (const auto &g : groups) {
        OpenEditDocument({"x"});
        TypeText("a");
        g.start();
        TypeText("bc");
        g.start();
        TypeText("d");
        g.end();
        g.end();
        EXPECT_EQ(LineText(1), "abcdx");
        EXPECT_EQ(ExecUndo(), 1);
        EXPECT_EQ(LineText(1), "ax");
        EXPECT_EQ(g_testHooks.panesUpdated, 4 + 1) << "four typed characters and the group's one update";
        EXPECT_EQ(ExecRedo(), 1);
        EXPECT_EQ(LineText(1), "abcdx");
        EXPECT_EQ(UndoAll(), 2);
        EXPECT_EQ(LineText(1), "x");
        EXPECT_EQ(CheckUndoInvariants(), 1);
        CloseEditDocument();
    }
}

// ---- Records that span lines ----

void ExpectSelection(const SELECTDATA &want)
{
    const SELECTDATA &s = DrawColor.select;
    EXPECT_TRUE(s.flags & SELECT_ACTIVE);
    EXPECT_EQ(s.startLine, want.startLine);
    EXPECT_EQ(s.startCol, want.startCol);
    EXPECT_EQ(s.endLine, want.endLine);
    EXPECT_EQ(s.endCol, want.endCol);
}

// Pieces in the record's order: middle lines, the last line's, the first line's.
void RecordPieces(const std::vector<std::string> &pieces)
{
    for (const std::string &p : pieces)
        ASSERT_EQ(EntryUndoSelectPiece(0, (WORD)p.size(), (const BYTE *)p.data()), 1);
}

DWORD SumLengths(const std::vector<std::string> &pieces)
{
    DWORD sum = 0;
    for (const std::string &p : pieces)
        sum += (DWORD)p.size();
    return sum;
}

TEST_F(UndoRedo, ABlockDeletionIsPutBackSelectedAndDeletedAgain)
{
    for (int middles : {0, 1, 450}) {
        SCOPED_TRACE(std::to_string(middles) + " middle lines");
        std::vector<std::string> whole = {"a1234\r\n"}, pieces;
        for (int i = 0; i < middles; i++) {
            whole.push_back("mid " + std::to_string(i) + "\r\n");
            pieces.push_back(whole.back());
        }
        whole.push_back("xyzef");
        pieces.push_back("xyz");
        pieces.push_back("1234\r\n");
        OpenEditDocument({"aef"});
        SELECTDATA range = Range(1, 1, (DWORD)whole.size(), 2);
        ASSERT_EQ(EntryUndoBlockDelete((DWORD)pieces.size(), SumLengths(pieces)), 1);
        RecordPieces(pieces);
        ASSERT_EQ(EntryUndoBlockDeleteEnd(&range), 1);
        EXPECT_EQ(ExecUndo(), 1);
        EXPECT_TRUE(DocumentLines() == whole);
        ExpectSelection(range);
        EXPECT_EQ(CaretLine(), 1);
        EXPECT_EQ(CaretColumn(), 2);
        EXPECT_EQ(ExecRedo(), 1);
        EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"aef"}));
        EXPECT_FALSE(DrawColor.select.flags & SELECT_ACTIVE);
        EXPECT_STORE_SOUND();
        CloseEditDocument();
    }
}

TEST_F(UndoRedo, ABlockEndingOnALineBreakTakesTheBreakAlong)
{
    OpenEditDocument({"ade"});
    SELECTDATA range = Range(1, 1, 1, 4);
    ASSERT_EQ(EntryUndoBlockDelete(1, 4), 1);
    RecordPieces({"bc\r\n"});
    ASSERT_EQ(EntryUndoBlockDeleteEnd(&range), 1);
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"abc\r\n", "de"}));
    EXPECT_EQ(ExecRedo(), 1);
    EXPECT_EQ(DocumentLines(), (std::vector<std::string>{"ade"}));
}

TEST_F(UndoRedo, ACharacterTypedOverASelectionBringsTheSelectionBack)
{
    OpenEditDocument({"aXd"});
    SELECTDATA range = Range(1, 1, 1, 2);
    ASSERT_EQ(EntryUndoCharInput('X', 0, 0, 2, 1, 1, 2), 1);
    RecordPieces({"bc"});
    ASSERT_EQ(EntryUndoBlockDeleteEnd(&range), 1);
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(LineText(1), "abcd");
    ExpectSelection(range);
    EXPECT_EQ(ExecRedo(), 1);
    EXPECT_EQ(LineText(1), "aXd");
    EXPECT_EQ(CaretColumn(), 3);
}

TEST_F(UndoRedo, AConversionGroupRestoresTheSelectionOfItsSide)
{
    OpenEditDocument({"abc"});
    SELECTDATA before = Range(1, 0, 1, 1), after = Range(1, 0, 1, 2);
    ASSERT_EQ(EntryUndoCnvStart(&before), 1);
    TypeText("x");
    ASSERT_EQ(EntryUndoCnvEnd(&after), 1);
    AppData.lastLookupLine = 1;
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(LineText(1), "abc");
    ExpectSelection(before);
    EXPECT_EQ(MemData.undoCount, 0u);
    EXPECT_EQ(ExecRedo(), 1);
    EXPECT_EQ(LineText(1), "xabc");
    ExpectSelection(after);
    EXPECT_EQ(MemData.undoCount, 3u);
    EXPECT_EQ(CheckUndoInvariants(), 1);
}

struct LineRangeCase {
    const char *name;
    std::vector<std::string> before, after;  // the text the record was written on, and after its change
    SELECTDATA recorded, shifted;            // the selection as recorded, and on the changed text
    BYTE removed;                            // 0 for a TAB inserted
};

TEST_F(UndoRedo, IndentsOfLineRangesAreReplayedLineByLine)
{
    const LineRangeCase cases[] = {
        {"tab", {"a\r\n", "b\r\n", "c"}, {"\ta\r\n", "\tb\r\n", "c"}, Range(1, 0, 2, 1), Range(1, 0, 2, 2), 0},
        {"blank", {" a\r\n", " b\r\n", "c"}, {"a\r\n", "b\r\n", "c"}, Range(1, 1, 2, 2), Range(1, 0, 2, 1), ' '},
    };
    for (const LineRangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditDocument(c.after);
        ASSERT_EQ(c.removed ? EntryUndoBlankDelete(&c.recorded, c.removed) : EntryUndoTabInsert(&c.recorded), 1);
        EXPECT_EQ(ExecUndo(), 1);
        EXPECT_TRUE(DocumentLines() == c.before);
        ExpectSelection(c.recorded);
        EXPECT_EQ(ExecRedo(), 1);
        EXPECT_TRUE(DocumentLines() == c.after);
        ExpectSelection(c.shifted);
        EXPECT_EQ(CaretLine(), 2);
        CloseEditDocument();
    }
}

// ---- Records that do not fit ----

TEST_F(UndoRedo, ARecordThatWouldOverfillALineStopsTheUndo)
{
    OpenEditDocument({"xy\r\n", "z"});
    ASSERT_EQ(DeleteCaretChar(NULL, 1, 0), 1);  // 'x' deleted and recorded
    SetNodeText(g_curLine, std::string(QN_MAX_LINE_LENGTH - 2, 'y') + "\r\n");
    EXPECT_EQ(ExecUndo(), 0);
    EXPECT_STREQ(g_testHooks.lastStatus, "1行の文字数が制限値を超えてしまいます。");
    EXPECT_EQ(LineText(1).size(), (size_t)QN_MAX_LINE_LENGTH);
    EXPECT_EQ(MemData.undoCount, 1u) << "the position stays before the record";
    EXPECT_EQ(CheckUndoInvariants(), 1);
    CloseEditDocument();

    // a selection typed over comes back only when it fits beside the rest
    OpenEditDocument({"aX" + std::string(QN_MAX_LINE_LENGTH - 2, 'd')});
    SELECTDATA range = Range(1, 1, 1, 2);
    ASSERT_EQ(EntryUndoCharInput('X', 0, 0, 2, 1, 1, 2), 1);
    RecordPieces({"bc"});
    ASSERT_EQ(EntryUndoBlockDeleteEnd(&range), 1);
    EXPECT_EQ(ExecUndo(), 0);
    EXPECT_EQ(LineText(1), "aX" + std::string(QN_MAX_LINE_LENGTH - 2, 'd')) << "not even the X went";
    EXPECT_EQ(g_testHooks.beepCount, 1);
    DeleteLineStr(g_curLine, 2, 2);
    EXPECT_EQ(ExecUndo(), 1);
    EXPECT_EQ(LineText(1), "abc" + std::string(QN_MAX_LINE_LENGTH - 3, 'd'));
}

TEST_F(UndoRedo, ARecordThatNoLongerMatchesTheTextChangesNothing)
{
    OpenEditDocument({"ab"});
    TypeText("c");
    SetNodeText(g_curLine, "qqq");
    EXPECT_EQ(ExecUndo(), 0);
    EXPECT_EQ(LineText(1), "qqq");
    EXPECT_EQ(MemData.undoCount, 1u);
}

}  // namespace
