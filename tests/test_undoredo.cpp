// UNDO and REDO over real edits: a seeded model test of typing, deleting,
// selections typed over and deleted, block indents, the line commands,
// pastes and IME strings on documents around the window size and a large
// one, the saved position and the modified
// state, the Enter chained to its indent, groups, and records that no
// longer fit the text they are replayed on.
#include <map>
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
const size_t kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);

// A place in the text: a 1-based line and a 0-based byte.
struct Pos {
    size_t line, col;
    bool operator<(const Pos &o) const { return line < o.line || (line == o.line && col < o.col); }
    bool operator==(const Pos &o) const { return line == o.line && col == o.col; }
};

// The model's selection, stored as the editor stores it: columns 0-based,
// the end inclusive, either way round.
struct Sel {
    bool active = false;
    size_t startLine = 0, startCol = 0, endLine = 0, endCol = 0;
};

struct Model {
    std::vector<std::string> lines;
    size_t line = 1, column = 1;  // 1-based, as the caret
    bool overwrite = false;
    Sel sel;
    std::vector<std::string> ring;  // deleted lines, newest last
    bool ringTaken = false;         // a re-insert took lines since the last deletion

    std::string &Cur() { return lines[line - 1]; }

    bool AtLineBreak() { return column - 1 == BodyLength(Cur()) && line < lines.size(); }

    // What deleting the selection removes, from p up to (not including) q,
    // and the bytes that stay beside it.
    void Span(Pos *p, Pos *q, size_t *head, size_t *tail) const
    {
        Pos a{sel.startLine, sel.startCol}, b{sel.endLine, sel.endCol};
        if (b < a)
            std::swap(a, b);
        const std::string &end = lines[b.line - 1];
        *p = a;
        *q = Pos{b.line, std::min(b.col + 1, end.size())};
        bool crlf = end.size() >= 2 && end.substr(end.size() - 2) == "\r\n";
        if (crlf && q->col >= end.size() && b.line < lines.size())
            *q = Pos{b.line + 1, 0};
        *head = p->col;
        *tail = lines[q->line - 1].size() - q->col;
    }

    void RemoveSpan(Pos p, Pos q)
    {
        lines[p.line - 1] = lines[p.line - 1].substr(0, p.col) + lines[q.line - 1].substr(q.col);
        lines.erase(lines.begin() + (long)p.line, lines.begin() + (long)q.line);
        line = p.line;
        column = p.col + 1;
        sel.active = false;
    }

    // Typing over a selection takes it away first, when what stays beside
    // it takes the character.
    bool TakeSelection(size_t adding)
    {
        Pos p, q;
        size_t head, tail;
        Span(&p, &q, &head, &tail);
        if (head + tail + adding > QN_MAX_LINE_LENGTH)
            return false;
        RemoveSpan(p, q);
        return true;
    }

    bool PairAtCaret()
    {
        size_t at = column - 1;
        return at + 1 < BodyLength(Cur()) && IsLeadByte((unsigned char)Cur()[at]);
    }

    // Overwriting counts what it replaces: a pair always makes room, a line
    // break joins the next line.
    bool TypeFits(size_t bytes)
    {
        size_t size = Cur().size(), at = column - 1;
        if (!overwrite || (at >= BodyLength(Cur()) && !AtLineBreak()))
            return size + bytes <= QN_MAX_LINE_LENGTH;
        if (AtLineBreak())
            return size + lines[line].size() + bytes - 2 <= QN_MAX_LINE_LENGTH;
        return PairAtCaret() || size + bytes - 1 <= QN_MAX_LINE_LENGTH;
    }

    // Overwriting takes the character at the caret, or the line break there.
    bool Type(const std::string &piece)
    {
        if (sel.active) {
            if (!TakeSelection(piece.size()))
                return false;
        } else {
            if (!TypeFits(piece.size()))
                return false;
            if (overwrite)
                Delete();
        }
        Cur().insert(column - 1, piece);
        column += piece.size();
        return true;
    }

    void Indent(bool autoIndent)
    {
        size_t n = ::Indent(lines[line - 2]), i = ::Indent(Cur());
        if (n > i && Cur().size() - i + n > QN_MAX_LINE_LENGTH)
            n = QN_MAX_LINE_LENGTH - (Cur().size() - i);  // cut so that the line just fits
        if (autoIndent && (n || i)) {
            Cur() = lines[line - 2].substr(0, n) + Cur().substr(i);
            column = n + 1;
        }
    }

    // Overwriting at a line end only steps onto the next line.
    void Enter(bool autoIndent)
    {
        if (sel.active) {
            // the joined line may pass the limit: the break cuts it again
            Pos p, q;
            size_t head, tail;
            Span(&p, &q, &head, &tail);
            if (head > QN_MAX_LINE_LENGTH - 2)
                return;
            RemoveSpan(p, q);
        } else if (overwrite && AtLineBreak()) {
            line++;
            column = 1;
            Indent(autoIndent);
            return;
        } else if (column + 1 > QN_MAX_LINE_LENGTH && !(overwrite && PairAtCaret())) {
            return;
        } else if (overwrite) {
            Delete();
        }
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

    // Delete and Backspace over a selection delete it when the joined line fits.
    void DeleteSelection()
    {
        Pos p, q;
        size_t head, tail;
        Span(&p, &q, &head, &tail);
        if (head + tail <= QN_MAX_LINE_LENGTH)
            RemoveSpan(p, q);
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

    // ---- Line commands ----

    void InsertLine(bool autoIndent)
    {
        size_t n = autoIndent ? ::Indent(Cur().substr(0, BodyLength(Cur()))) : 0;
        lines.insert(lines.begin() + (long)(line - 1), Cur().substr(0, n) + "\r\n");
        column = n + 1;
    }

    bool CopyLine()
    {
        bool last = line == lines.size();
        if (Cur().size() + (last ? 2 : 0) > QN_MAX_LINE_LENGTH)
            return false;
        lines.insert(lines.begin() + (long)(line - 1), Cur() + (last ? "\r\n" : ""));
        return true;
    }

    // The last line is only emptied; an empty last line is left alone.
    bool DeleteLine()
    {
        if (Cur().empty())
            return false;
        if (ringTaken)
            ring.clear();
        ringTaken = false;
        ring.push_back(Cur());
        if (ring.size() > QN_DEFAULT_DELLINE_RING)
            ring.erase(ring.begin());
        if (line == lines.size())
            Cur().clear();
        else
            lines.erase(lines.begin() + (long)(line - 1));
        Place(column, line);
        return true;
    }

    bool InsertDeletedLine()
    {
        if (ring.empty())
            return false;
        std::string text = ring.back();
        ring.pop_back();
        ringTaken = true;
        if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") {
            // cut to fit with its CR LF, never inside a pair
            std::vector<size_t> starts = Boundaries(text);
            if (text.size() >= QN_MAX_LINE_LENGTH - 1)
                text.resize(std::find(starts.begin(), starts.end(), QN_MAX_LINE_LENGTH - 2) != starts.end()
                                ? QN_MAX_LINE_LENGTH - 2 : QN_MAX_LINE_LENGTH - 3);
            text += "\r\n";
        }
        lines.insert(lines.begin() + (long)(line - 1), text);
        Place(column, line);
        return true;
    }

    bool DeleteAfterCaret()
    {
        size_t body = BodyLength(Cur());
        if (column - 1 >= body)
            return false;
        Cur().erase(column - 1, body - (column - 1));
        return true;
    }

    bool DeleteBeforeCaret()
    {
        if (column == 1)
            return false;
        Cur().erase(0, column - 1);
        column = 1;
        return true;
    }

    // ---- Texts put in ----

    // A paste goes in at the selection's start or the caret when every
    // line it makes fits; the clipboard's text ends selected, an IME
    // string leaves the caret behind itself.
    bool Put(const std::string &text, bool fromIme)
    {
        size_t breaks = 0, first = text.size(), lastStart = 0;
        for (size_t i = 0; i + 1 < text.size(); i++) {
            if (text[i] == '\r' && text[i + 1] == '\n') {
                if (breaks++ == 0)
                    first = i + 2;
                lastStart = i + 2;
            }
        }
        size_t last = text.size() - lastStart;
        for (size_t from = 0, at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
            if (at - from > QN_MAX_LINE_LENGTH - 2)
                return false;
        }
        if (last > QN_MAX_LINE_LENGTH)
            return false;
        Pos p{line, column - 1}, q = p;
        size_t head = column - 1, tail = Cur().size() - head;
        if (sel.active)
            Span(&p, &q, &head, &tail);
        bool fits = breaks == 0 ? head + text.size() + tail <= QN_MAX_LINE_LENGTH
                                : head + first <= QN_MAX_LINE_LENGTH && last + tail <= QN_MAX_LINE_LENGTH;
        if (!fits)
            return false;
        if (sel.active)
            RemoveSpan(p, q);
        std::string rest = lines[p.line - 1].substr(p.col);
        std::vector<std::string> made;
        std::string now = lines[p.line - 1].substr(0, p.col);
        for (size_t i = 0; i < text.size(); i++) {
            now += text[i];
            if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') {
                made.push_back(now);
                now.clear();
            }
        }
        made.push_back(now + rest);
        lines[p.line - 1] = made[0];
        lines.insert(lines.begin() + (long)p.line, made.begin() + 1, made.end());
        if (fromIme) {
            line = p.line + breaks;
            column = (breaks ? last : p.col + text.size()) + 1;
            return true;
        }
        line = p.line;
        column = p.col + 1;
        sel.active = true;
        sel.startLine = p.line;
        sel.startCol = p.col;
        sel.endLine = p.line + breaks - (last == 0 ? 1 : 0);
        sel.endCol = last != 0 ? (breaks ? last - 1 : p.col + text.size() - 1)
                               : (breaks == 1 ? p.col + text.size() - 1 : made[breaks - 1].size() - 1);
        return true;
    }
};

std::string MakeLine(std::mt19937 &random, bool last)
{
    std::string text(random() % 5, random() % 2 ? ' ' : '\t');
    for (int n = (int)(random() % 12); n > 0; n--)
        text += kPieces[random() % kPieceCount];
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

    // Small documents keep the text after every step, so that each undo
    // and redo step is checked against the text it must give back.
    void Run()
    {
        keepTexts_ = c_.lines <= QN_LINE_WINDOW_SIZE + 1;
        for (int step = 1; step <= c_.steps && !::testing::Test::HasFailure(); step++) {
            Step();
            CheckNeighbourhood(step);
            if (step % c_.wholeEvery == 0)
                CheckWhole(step);
            if (keepTexts_)
                texts_[MemData.undoCount] = model_.lines;
        }
        CheckWhole(c_.steps);
    }

    // Every step both ways, each compared with the text kept for where it
    // lands; a step that gives another text names the kind it replayed.
    void WalkLog(int (*exec)(void), const char *way)
    {
        while (exec() == 1 && !::testing::Test::HasFailure()) {
            auto kept = texts_.find(MemData.undoCount);
            if (kept != texts_.end() && DocumentLines() != kept->second)
                ADD_FAILURE() << way << " to " << MemData.undoCount << " records gave another text, kind "
                              << (exec == ExecUndo ? KindAt() : KindBefore());
        }
    }

    void UndoAndRedoEverything()
    {
        std::vector<std::string> final = model_.lines;
        DWORD records = MemData.undoCount;
        EXPECT_GT(records, (DWORD)c_.steps / 3) << "most steps edit";
        texts_[0] = original_;
        WalkLog(ExecUndo, "undo");
        EXPECT_EQ(MemData.undoCount, 0u) << "stopped before a record of kind " << KindBefore();
        EXPECT_EQ(MemData.redoCount, records);
        EXPECT_EQ(CheckUndoInvariants(), 1);
        EXPECT_TRUE(DocumentLines() == original_) << "undoing everything gives the original text";
        EXPECT_EQ(AppData.modified, 0);
        SettingData.autoIndent = c_.seed % 2;
        WalkLog(ExecRedo, "redo");
        EXPECT_EQ(MemData.undoCount, records) << "stopped at a record of kind " << KindAt();
        EXPECT_EQ(MemData.redoCount, 0u);
        EXPECT_EQ(CheckUndoInvariants(), 1);
        EXPECT_TRUE(DocumentLines() == final) << "redoing everything gives the final text";
        EXPECT_EQ(AppData.modified, 1);
        EXPECT_STORE_SOUND();
    }

private:
    static int KindBefore()
    {
        UNDO_RECORD rec;
        return ReadUndoRecordBefore(MemData.undoPos, &rec) ? rec.kind : -1;
    }

    static int KindAt()
    {
        UNDO_RECORD rec;
        return ReadUndoRecordAt(MemData.undoPos, &rec) ? rec.kind : -1;
    }

    void Step()
    {
        unsigned roll = random_() % 100;
        op_ = std::to_string(roll) + (model_.sel.active ? " over a selection" : "") + (model_.overwrite ? " overwriting" : "") +
              " at " + std::to_string(model_.line) + ":" + std::to_string(model_.column);
        if (roll < 30) {
            TypePiece();
        } else if (roll < 38) {
            bool indent = random_() % 2;
            SettingData.autoIndent = indent;
            TypeText("\r");
            model_.Enter(indent);
        } else if (roll < 46) {
            DeleteKey();
        } else if (roll < 54) {
            BackspaceKey();
        } else if (roll < 57) {
            model_.overwrite = !model_.overwrite;
            g_insertMode = !model_.overwrite;
        } else if (roll < 62) {
            ChangeLineStarts(roll < 60);
        } else if (roll < 70) {
            Select();
        } else if (roll < 76) {
            LineCommand();
        } else if (roll < 80) {
            PutText(false);
        } else if (roll < 83) {
            PutText(true);
        } else {
            Move();
        }
    }

    // TAB and Backspace over whole selected lines are the block changes'
    // own steps: the typing here stays with one-line selections.
    bool SelectsBlock()
    {
        if (!model_.sel.active)
            return false;
        const Sel &s = model_.sel;
        if (s.startLine != s.endLine)
            return true;
        size_t from = std::min(s.startCol, s.endCol), to = std::max(s.startCol, s.endCol);
        const std::string &l = model_.lines[s.startLine - 1];
        size_t body = s.startLine < model_.lines.size() ? l.size() - 2 : l.size();
        return from == 0 && !l.empty() && to + 1 >= body;
    }

    void TypePiece()
    {
        std::string piece = kPieces[random_() % kPieceCount];
        if (piece == "\t" && SelectsBlock())
            piece = "a";
        TypeText(piece);
        model_.Type(piece);
    }

    void DeleteKey()
    {
        if (model_.sel.active) {
            DeleteSelectStr(0, 0);
            model_.DeleteSelection();
            return;
        }
        DeleteCaretChar(NULL, 1, 0);
        model_.Delete();
    }

    void BackspaceKey()
    {
        if (SelectsBlock())
            CancelSelection();
        InputCharToEdit(NULL, '\b', 1);
        if (model_.sel.active)
            model_.DeleteSelection();
        else
            model_.Backspace();
    }

    void CancelSelection()
    {
        CancelSelect(ActivePane);
        model_.sel.active = false;
    }

    // A place on a character boundary near the caret, now and then anywhere.
    Pos RandomPos()
    {
        size_t count = model_.lines.size();
        size_t line = random_() % 8 == 0 ? 1 + random_() % count
                                         : std::min(count, model_.line + random_() % 5 - std::min<size_t>(2, model_.line - 1));
        std::vector<size_t> starts = Boundaries(model_.lines[line - 1]);
        return Pos{line, starts[random_() % starts.size()]};
    }

    // A selection between two boundaries, stored either way round; its end
    // is the last byte before the later one (the LF when it is a line start).
    void Select()
    {
        Pos a = RandomPos(), b = RandomPos();
        if (b < a)
            std::swap(a, b);
        if (a == b && b.line < model_.lines.size())
            b = Pos{b.line + 1, 0};
        if (a == b)
            return;
        Pos end = b.col > 0 ? Pos{b.line, b.col - 1} : Pos{b.line - 1, model_.lines[b.line - 2].size() - 1};
        bool reversed = random_() % 2;
        Sel &m = model_.sel;
        m.active = true;
        m.startLine = reversed ? end.line : a.line;
        m.startCol = reversed ? end.col : a.col;
        m.endLine = reversed ? a.line : end.line;
        m.endCol = reversed ? a.col : end.col;
        SetSelectRange((DWORD)m.startLine, (int)m.startCol, (DWORD)m.endLine, (int)m.endCol, 1);
    }

    // The line commands as their handlers run them: a selection only sends
    // the caret to its start; the record first, then the change.
    void LineCommand()
    {
        if (model_.sel.active) {
            MoveCaretToSelectTop();
            Sel &s = model_.sel;
            Pos a{s.startLine, s.startCol}, b{s.endLine, s.endCol};
            Pos top = b < a ? b : a;
            model_.Place(top.col + 1, top.line);
            model_.sel.active = false;
            return;
        }
        WORD column = (WORD)CaretColumn();
        DWORD line = (DWORD)CaretLine();
        unsigned command = random_() % 6;
        op_ += " line command " + std::to_string(command);
        switch (command) {
        case 0:
            // its record keeps no indent: redo takes the setting of its time
            SettingData.autoIndent = c_.seed % 2;
            EntryUndoInsertLine(column, line);
            ASSERT_EQ(InsertOneLine(line), 1);
            model_.InsertLine(SettingData.autoIndent);
            break;
        case 1: {
            int noNewline = line == AppData.lineCount;
            bool done = model_.CopyLine();
            if (done)
                EntryUndoCopyInsertLine(noNewline, column, line);
            ASSERT_EQ(done ? CopyInsertOneLine(line, noNewline) : 1, 1);
            break;
        }
        case 2:
            if (g_curLine->length == 0)
                break;
            EntryUndoDeleteLine(column, g_curLine);
            ASSERT_EQ(DeleteOneLine(line), 1);
            model_.DeleteLine();
            break;
        case 3:
            if (!CheckDeletedLine()) {
                ASSERT_TRUE(model_.ring.empty());
                break;
            }
            EntryUndoInsDelLine(line);
            ASSERT_EQ(InsertDeletedLine(line, NULL, 0), 1);
            model_.InsertDeletedLine();
            break;
        case 4:
            DeleteAfterCaretStr();
            model_.DeleteAfterCaret();
            break;
        default:
            DeleteBeforeCaretStr();
            model_.DeleteBeforeCaret();
            break;
        }
    }

    // A text of a few pieces and line breaks, now and then with a long line.
    std::string MakeText()
    {
        std::string text;
        for (int n = 1 + (int)(random_() % 6); n > 0; n--) {
            unsigned pick = random_() % 10;
            text += pick < 3 ? std::string("\r\n") : kPieces[random_() % kPieceCount];
        }
        if (random_() % 20 == 0)
            text += std::string(QN_MAX_LINE_LENGTH - 100 + random_() % 200, 'w');
        return text;
    }

    void PutText(bool fromIme)
    {
        std::string text = MakeText();
        op_ += std::string(fromIme ? " ime " : " paste ") + std::to_string(text.size()) + " bytes, " +
               std::to_string(std::count(text.begin(), text.end(), '\n')) + " breaks";
        if (!fromIme) {
            ASSERT_EQ(PasteStr(text.c_str(), 0), model_.Put(text, false) ? 1 : 0);
            return;
        }
        // more than two bytes in insert mode go in as one paste; else, or
        // when that is refused, byte by byte through the typing, up to the
        // first byte refused (the LF of a line break is one)
        InsertImeStr(NULL, (const BYTE *)text.data(), (int)text.size());
        if (text.size() > 2 && !model_.overwrite && model_.Put(text, true))
            return;
        for (size_t i = 0; i < text.size();) {
            size_t n = IsLeadByte((unsigned char)text[i]) ? 2 : 1;
            std::string piece = text.substr(i, n);
            if (piece == "\r") {
                model_.Enter(SettingData.autoIndent);
                break;
            }
            if (!model_.Type(piece))
                break;
            i += n;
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
    // afterwards it is still active, its columns moved with the text, and
    // the step ends by cancelling it.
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
        if (done) {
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
        CancelSelection();
    }

    void CheckNeighbourhood(int step)
    {
        std::string where = "step " + std::to_string(step) + " (" + op_ + ")";
        ASSERT_EQ(AppData.lineCount, model_.lines.size()) << where;
        ASSERT_EQ((size_t)CaretLine(), model_.line) << where;
        ASSERT_EQ((size_t)CaretColumn(), model_.column) << where;
        ASSERT_EQ((DrawColor.select.flags & SELECT_ACTIVE) != 0, model_.sel.active) << where;
        ASSERT_EQ(CheckUndoInvariants(), 1) << where;
        for (size_t line = model_.line > 1 ? model_.line - 1 : 1; line <= std::min(model_.lines.size(), model_.line + 1); line++)
            ASSERT_EQ(LineText((DWORD)line), model_.lines[line - 1]) << where << " line " << line;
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
    std::string op_;                // what the step did, for the failure message
    bool keepTexts_ = false;
    std::map<DWORD, std::vector<std::string>> texts_;  // the text at each count of records
};

TEST_F(UndoRedo, RandomEditsMatchTheModelAndUndoAndRedoAsAWhole)
{
    const ModelCase cases[] = {
        {1, 11, 600, 1}, {400, 12, 600, 10}, {401, 13, 600, 10}, {100000, 14, 500, 100},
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
