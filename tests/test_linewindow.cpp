// The two pane windows and the line-number index as the panes move, split
// and unsplit, lines are inserted through a loaded line or through their
// records and deleted, one by one or in blocks, and lines are marked and
// unmarked. After every step each slot holds line
// first+i with exactly the pane bits of the windows holding it, loaded
// neighbours are linked, no node outlives both windows, every line outside
// the windows reads back from its record with the last text an edit gave
// it (so leaving nodes were written back), the index keeps its invariants
// and every mark of the model on its own entry, and line numbers resolve
// to their records as a walk of the chain finds them (every line on small
// documents, a sample on the big one with all lines every few steps).
// Seeded random scripts with a cache small enough that pages go to the
// work file and back.
#include <algorithm>
#include <random>
#include <set>
#include "tmpcache_fixture.h"

namespace {

struct WindowCase {
    const char *name;
    DWORD lines;
    unsigned seed;
    int steps;
    DWORD padding;       // bytes of filler a line gets at most
    int fullCheckEvery;  // steps between lookups of every line (1: each step)
};

std::string LineText(DWORD line, int version, DWORD padding = 300)
{
    std::string text = "line " + std::to_string(line) + " v" + std::to_string(version) + " ";
    text.append((line * 37 + (DWORD)version * 11) % padding, 'x');
    return text + "\r\n";
}

// The chain head to tail as record offsets.
std::vector<DWORD> ChainOffsets(void)
{
    std::vector<DWORD> offsets;
    for (DWORD offset = TpAllCacheMng.headOffset; offset && offsets.size() <= AppData.lineCount;) {
        offsets.push_back(offset);
        const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offset);
        offset = r ? r->nextOffset : 0;
    }
    return offsets;
}

class LineWindowModel {
public:
    explicit LineWindowModel(const WindowCase &c) : c_(c), random_(c.seed) {}

    bool Start()
    {
        for (DWORD line = 1; line <= c_.lines; line++)
            texts_.push_back(LineText(line, 0, c_.padding));
        bookmarks_.assign(c_.lines, 0);
        areaSels_.assign(c_.lines, 0);
        if (!LoadLines(texts_))
            return Fail("the document could not be loaded");
        AppData.splitMode = 0;
        return MoveTo(0, 1);
    }

    bool Step(int n)
    {
        step_ = n;
        int pane = AppData.splitMode && random_() % 2 ? 1 : 0;
        DWORD first = firsts_[pane];
        switch (random_() % 13) {
        case 0:
            return MoveTo(pane, first + 66);
        case 1:
            return MoveTo(pane, first > 66 ? first - 66 : 1);
        case 2:
            return MoveTo(pane, first + 400);
        case 3:
            return MoveTo(pane, first > 400 ? first - 400 : 1);
        case 4:
            return MoveTo(pane, 1 + random_() % Lines());
        case 5:
            return Split();
        case 6:
            return LookUp();
        case 7:
        case 8:
            return Mark();
        case 9:
            return ChangeLines();
        case 10:
            return InsertThroughNode(pane);
        default:
            return Edit(pane);
        }
    }

    bool Check()
    {
        std::set<LINEDATA_STRC *> held;
        int panes = AppData.splitMode ? QN_PANE_COUNT : 1;
        for (int pane = 0; pane < panes; pane++) {
            if (!CheckWindow(pane, held))
                return false;
        }
        if (AppData.lineNodeCount != held.size())
            return Fail("nodes allocated " + std::to_string(AppData.lineNodeCount) + ", held " +
                        std::to_string(held.size()));
        for (LINEDATA_STRC *node : held) {
            if (!CheckNode(node, held))
                return false;
        }
        std::vector<DWORD> offsets = ChainOffsets();
        if (offsets.size() != Lines())
            return Fail("the chain holds " + std::to_string(offsets.size()) + " lines");
        bool all = Lines() <= 2000 || step_ % c_.fullCheckEvery == 0;
        bool ok = CheckRecords(offsets, all) && CheckIndex(offsets, all) && CheckLookups(offsets, all);
        RememberWindows();
        return ok;
    }

    const std::string &Failure() const { return failure_; }

private:
    DWORD Lines() const { return (DWORD)texts_.size(); }

    DWORD ExpectedFirst(DWORD first) const
    {
        DWORD maxFirst = Lines() > QN_LINE_WINDOW_SIZE ? Lines() - QN_LINE_WINDOW_SIZE + 1 : 1;
        return first > maxFirst ? maxFirst : first;
    }

    bool MoveTo(int pane, DWORD first)
    {
        firsts_[pane] = ExpectedFirst(first);
        if (MoveLineWindow(pane, first) == 0)
            return Fail("the window could not move");
        return true;
    }

    // A split starts pane 1 as a copy of pane 0 or, from an empty window,
    // anywhere; the end of a split releases what pane 1 alone held.
    bool Split()
    {
        if (AppData.splitMode) {
            if (!ReleaseSecondLineWindow())
                return Fail("pane 1's window could not be released");
            AppData.splitMode = 0;
            return true;
        }
        AppData.splitMode = 1;
        if (random_() % 2)
            return MoveTo(1, 1 + random_() % Lines());
        firsts_[1] = firsts_[0];
        return CopyLineWindowToSecond() == 1;
    }

    // Near the last lookup (walked to from it) or anywhere (the index).
    bool LookUp()
    {
        static const int kNear[] = {-50, -49, -1, 0, 1, 49, 50};
        long line = (long)AppData.lastLookupLine + kNear[random_() % 7];
        if (random_() % 3 == 0 || line < 1 || line > (long)Lines())
            line = 1 + (long)(random_() % Lines());
        LINEDATA_STRC *node = NULL;
        DWORD offset = GetLineTmpCacheOffset((DWORD)line, &node);
        if (offset != LineOffset((DWORD)line))
            return Fail("lookup of line " + std::to_string(line) + " found another record");
        return CheckLookupNode((DWORD)line, node);
    }

    bool Edit(int pane)
    {
        DWORD span = Lines() < QN_LINE_WINDOW_SIZE ? Lines() : QN_LINE_WINDOW_SIZE;
        LINEDATA_STRC *node = MemData.lineWindow[pane][random_() % span];
        if (!node)
            return Fail("an empty slot inside the document");
        std::string text = LineText(node->lineNo, step_, c_.padding);
        SetNodeText(node, text);
        texts_[node->lineNo - 1] = text;
        return true;
    }

    // A loaded line of the pane takes a new text and its old text becomes
    // the next line, as putting a line back in front of it does; both
    // windows make room. The line's marks go along with its old text.
    bool InsertThroughNode(int pane)
    {
        DWORD span = Lines() < QN_LINE_WINDOW_SIZE ? Lines() : QN_LINE_WINDOW_SIZE;
        LINEDATA_STRC *node = MemData.lineWindow[pane][random_() % span];
        DWORD line = node->lineNo;
        std::string text = LineText(line, 1000 + step_, c_.padding);
        bool lastOfFull = MemData.lineWindow[pane][QN_LINE_WINDOW_SIZE - 1] == node;
        ActivePane = (BYTE)pane;
        int ok = InsertTextLineBefore(NULL, node, (int)text.size(), (const BYTE *)text.data(), 0);
        ActivePane = 0;
        if (!ok)
            return Fail("insert through the node of line " + std::to_string(line));
        texts_.insert(texts_.begin() + (line - 1), text);
        bookmarks_.insert(bookmarks_.begin() + (line - 1), 0);
        areaSels_.insert(areaSels_.begin() + (line - 1), 0);
        if (lastOfFull)
            firsts_[pane]++;
        if (AppData.splitMode && line < firsts_[1 - pane])
            firsts_[1 - pane]++;
        return true;
    }

    // ---- Marks ----

    BYTE FreeBookmarkNo()
    {
        std::set<BYTE> used(bookmarks_.begin(), bookmarks_.end());
        for (int n = 1; n <= QN_BOOKMARK_MAX; n++) {
            if (!used.count((BYTE)n))
                return (BYTE)n;
        }
        return 0;
    }

    WORD FreeAreaSelNo()
    {
        std::set<WORD> used(areaSels_.begin(), areaSels_.end());
        WORD n = (WORD)(1 + random_() % QN_AREASEL_MAX);
        while (used.count(n))
            n = (WORD)(n % QN_AREASEL_MAX + 1);
        return n;
    }

    // A bookmark or range-set line set or cleared, as the bookmark command
    // and the range-set dialogs do; now and then all of one kind go.
    bool Mark()
    {
        DWORD line = 1 + random_() % Lines();
        unsigned pick = random_() % 20;
        if (pick == 0) {
            DeleteAllBookmarkTmpOffset();
            bookmarks_.assign(Lines(), 0);
        } else if (pick == 1) {
            ClearAllAreaSel();
            areaSels_.assign(Lines(), 0);
        } else if (pick < 8) {
            BYTE n = FreeBookmarkNo();
            if (n && !bookmarks_[line - 1] && !SetBookmarkTmpOffset(line, n))
                return Fail("bookmark " + std::to_string(n) + " on line " + std::to_string(line));
            if (n && !bookmarks_[line - 1])
                bookmarks_[line - 1] = n;
        } else if (pick < 12) {
            BYTE old = ClearBookmarkTmpOffset(line);
            if (old != bookmarks_[line - 1])
                return Fail("line " + std::to_string(line) + " lost bookmark " + std::to_string(old));
            bookmarks_[line - 1] = 0;
        } else if (pick < 17) {
            return SetAreaSel(line);
        } else if (areaSels_[line - 1]) {
            WORD n = areaSels_[line - 1];
            ClearAreaSelTmpOffset(line);
            AppData.areaSelCount--;
            areaSels_[line - 1] = 0;
            if (g_areaSelName[n - 1])
                return Fail("the name of range-set line " + std::to_string(n) + " was not freed");
        }
        return true;
    }

    bool SetAreaSel(DWORD line)
    {
        if (areaSels_[line - 1])
            return true;
        WORD n = FreeAreaSelNo();
        g_areaSelName[n - 1] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
        if (!SetAreaSelTmpOffset(line, n))
            return Fail("range-set line " + std::to_string(n) + " on line " + std::to_string(line));
        AppData.areaSelCount++;
        areaSels_[line - 1] = n;
        return true;
    }

    // ---- Lines inserted and deleted ----

    // The windows are written back and emptied, the lines change through
    // their records (a block of them inside an index block), and the panes
    // load their windows again where they were.
    bool ChangeLines()
    {
        if (!FreeAllLineData())
            return Fail("the windows could not be written back");
        DWORD count = random_() % 4 ? 1 + random_() % 3 : 100 + random_() % 250;
        bool ok = random_() % 2 || Lines() == 1 ? InsertLines(count) : DeleteLines(count);
        if (!ok)
            return false;
        firsts_[0] = ExpectedFirst(firsts_[0]);
        firsts_[1] = ExpectedFirst(firsts_[1]);
        if (MoveLineWindow(0, firsts_[0]) == 0 || (AppData.splitMode && MoveLineWindow(1, firsts_[1]) == 0))
            return Fail("the windows could not be loaded again");
        return true;
    }

    // New lines at line x, x + 1, ... before the old line x, whose marks
    // stay with it.
    bool InsertLines(DWORD count)
    {
        DWORD x = 1 + random_() % (Lines() + 1);
        DWORD prev = x > 1 ? LineOffset(x - 1) : 0, next = x <= Lines() ? LineOffset(x) : 0;
        if (count > 1)
            BeginTmpOffsetBlock();
        for (DWORD i = 0; i < count; i++) {
            std::string text = LineText(x + i, -step_, c_.padding);
            DWORD offset = CreateOneLineTmpCache3((const BYTE *)text.data(), (int)text.size(), 0, 0, prev, next);
            if (!offset)
                return Fail("insert at line " + std::to_string(x + i));
            AppData.lineCount++;
            InsertLineTmpOffset(x + i, offset);
            texts_.insert(texts_.begin() + (x + i - 1), text);
            bookmarks_.insert(bookmarks_.begin() + (x + i - 1), 0);
            areaSels_.insert(areaSels_.begin() + (x + i - 1), 0);
            prev = offset;
        }
        EndTmpOffsetBlock();
        return true;
    }

    // Lines x .. x + count - 1 go, their marks with them.
    bool DeleteLines(DWORD count)
    {
        if (count >= Lines())
            count = Lines() - 1;
        DWORD x = 1 + random_() % (Lines() - count + 1);
        DWORD offset = LineOffset(x);
        if (count > 1)
            BeginTmpOffsetBlock();
        for (DWORD i = 0; i < count; i++) {
            if (!DeleteLineRecord(x, &offset))
                return Fail("delete of line " + std::to_string(x));
            texts_.erase(texts_.begin() + (x - 1));
            bookmarks_.erase(bookmarks_.begin() + (x - 1));
            areaSels_.erase(areaSels_.begin() + (x - 1));
        }
        EndTmpOffsetBlock();
        return true;
    }

    // ---- Checks ----

    bool CheckWindow(int pane, std::set<LINEDATA_STRC *> &held)
    {
        BYTE bit = pane ? LINEDATA_PANE1 : LINEDATA_PANE0;
        for (DWORD slot = 0; slot < QN_LINE_WINDOW_SIZE; slot++) {
            LINEDATA_STRC *node = MemData.lineWindow[pane][slot];
            DWORD line = firsts_[pane] + slot;
            std::string where = "pane " + std::to_string(pane) + " slot " + std::to_string(slot);
            if (line > Lines()) {
                if (node)
                    return Fail(where + " is past the last line but holds a node");
                continue;
            }
            if (!node)
                return Fail(where + " is empty");
            if (node->lineNo != line)
                return Fail(where + " holds line " + std::to_string(node->lineNo) + ", not " + std::to_string(line));
            if (!(node->flags & bit))
                return Fail(where + " lacks its pane bit");
            if (node->cacheOffset != LineOffset(line))
                return Fail(where + " does not point at its line's record");
            if (std::string((const char *)node->str, node->length) != texts_[line - 1])
                return Fail(where + " holds the wrong text");
            if (node->areaSelNo != areaSels_[line - 1])
                return Fail(where + " holds range-set number " + std::to_string(node->areaSelNo));
            held.insert(node);
        }
        return true;
    }

    bool InWindow(int pane, DWORD line) const
    {
        if (pane == 1 && !AppData.splitMode)
            return false;
        return line >= firsts_[pane] && line < firsts_[pane] + QN_LINE_WINDOW_SIZE && line <= Lines();
    }

    bool Loaded(DWORD line) const { return InWindow(0, line) || InWindow(1, line); }

    bool CheckNode(const LINEDATA_STRC *node, const std::set<LINEDATA_STRC *> &held)
    {
        std::string where = "line " + std::to_string(node->lineNo);
        BYTE bits = (BYTE)((InWindow(0, node->lineNo) ? LINEDATA_PANE0 : 0) |
                           (InWindow(1, node->lineNo) ? LINEDATA_PANE1 : 0));
        if ((node->flags & (LINEDATA_PANE0 | LINEDATA_PANE1)) != bits)
            return Fail(where + " has pane bits " + std::to_string(node->flags & 3) + ", not " + std::to_string(bits));
        bool nextLoaded = Loaded(node->lineNo + 1);
        if (nextLoaded != (node->next != NULL))
            return Fail(where + (nextLoaded ? " is not linked to its loaded next line" : " links to an unloaded line"));
        if (node->next && (!held.count(node->next) || node->next->lineNo != node->lineNo + 1 || node->next->prev != node))
            return Fail(where + " is linked to the wrong next node");
        bool prevLoaded = node->lineNo > 1 && Loaded(node->lineNo - 1);
        if (prevLoaded != (node->prev != NULL))
            return Fail(where + (prevLoaded ? " is not linked to its loaded previous line" : " links to an unloaded line"));
        return true;
    }

    void RememberWindows()
    {
        lastLoaded_.clear();
        for (int pane = 0; pane < QN_PANE_COUNT; pane++) {
            for (DWORD line = firsts_[pane]; InWindow(pane, line); line++)
                lastLoaded_.push_back(line);
        }
    }

    // Lines without a node must hold their last text and range-set number
    // in their records: all of them, or those that were loaded before the
    // step and a sample.
    bool CheckRecords(const std::vector<DWORD> &offsets, bool all)
    {
        std::vector<DWORD> lines = lastLoaded_;
        DWORD stride = all ? 1 : Lines() / 97 + 1;
        for (DWORD line = 1 + (all ? 0 : random_() % stride); line <= Lines(); line += stride)
            lines.push_back(line);
        for (DWORD line : lines) {
            if (line > Lines() || Loaded(line))
                continue;
            const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offsets[line - 1]);
            if (!r || std::string((const char *)(r + 1), r->length) != texts_[line - 1])
                return Fail("line " + std::to_string(line) + " left the windows without being written back");
            if (r->areaSelNo != areaSels_[line - 1])
                return Fail("line " + std::to_string(line) + "'s record holds range-set number " +
                            std::to_string(r->areaSelNo));
        }
        return true;
    }

    // Every mark on its line's own entry and no other marks; the first
    // bookmark of a random range found as the model has it.
    bool CheckIndex(const std::vector<DWORD> &offsets, bool all)
    {
        char why[512] = "";
        if (!CheckTmpOffsetInvariants(why, sizeof(why)) || (all && !CheckTmpCacheInvariants(why, sizeof(why))))
            return Fail(why);
        size_t marked = 0;
        for (DWORD i = 0; i < TmpOffsetMng.count; i++) {
            const TMPOFFSET &e = TmpOffsetMng.array[i];
            if (e.cacheOffset != offsets[e.lineNo - 1])
                return Fail("the entry of line " + std::to_string(e.lineNo) + " names another record");
            if (e.bookmarkNo != bookmarks_[e.lineNo - 1] || e.areaSelNo != areaSels_[e.lineNo - 1])
                return Fail("the entry of line " + std::to_string(e.lineNo) + " holds the marks " +
                            std::to_string(e.bookmarkNo) + " " + std::to_string(e.areaSelNo));
            marked += e.bookmarkNo || e.areaSelNo;
        }
        size_t expected = 0;
        for (DWORD line = 1; line <= Lines(); line++)
            expected += bookmarks_[line - 1] || areaSels_[line - 1];
        if (marked != expected)
            return Fail(std::to_string(expected - marked) + " marked lines have no entry of their own");
        if (AppData.areaSelCount != Lines() - std::count(areaSels_.begin(), areaSels_.end(), 0))
            return Fail("range-set count " + std::to_string(AppData.areaSelCount));
        if (CheckAreaSelExist() != (AppData.areaSelCount > 0))
            return Fail("CheckAreaSelExist disagrees with the count");
        return CheckBookmarkSearch();
    }

    bool CheckBookmarkSearch()
    {
        DWORD a = 1 + random_() % Lines(), b = a + random_() % 120;
        DWORD first = 0;
        for (DWORD line = a; line <= b && line <= Lines() && !first; line++)
            first = bookmarks_[line - 1] ? line : 0;
        const TMPOFFSET *found = SearchBookmarkTmpOffset(a, b);
        if (first ? !found || found->lineNo != first : found && found->lineNo <= b)
            return Fail("the first bookmark of lines " + std::to_string(a) + "-" + std::to_string(b) + " is not " +
                        std::to_string(found ? found->lineNo : 0));
        return true;
    }

    bool CheckLookupNode(DWORD line, const LINEDATA_STRC *node)
    {
        if (Loaded(line) ? !node || node->lineNo != line : node != NULL)
            return Fail("the lookup of line " + std::to_string(line) + " gave the wrong node");
        return true;
    }

    // Every line or a sample of lines resolves to its record, in order so that most lookups walk from the
    // remembered one, and then in random order through the index.
    bool CheckLookups(const std::vector<DWORD> &offsets, bool all)
    {
        DWORD stride = all ? 1 : Lines() / 97 + 1;
        for (DWORD line = 1 + (all ? 0 : random_() % stride); line <= Lines(); line += stride) {
            if (!CheckLookup(line, offsets))
                return false;
        }
        for (int i = 0; i < 20; i++) {
            if (!CheckLookup(1 + random_() % Lines(), offsets))
                return false;
        }
        return true;
    }

    bool CheckLookup(DWORD line, const std::vector<DWORD> &offsets)
    {
        LINEDATA_STRC *node = NULL;
        if (GetLineTmpCacheOffset(line, &node) != offsets[line - 1])
            return Fail("line " + std::to_string(line) + " resolves to another record");
        return CheckLookupNode(line, node);
    }

    bool Fail(const std::string &why)
    {
        failure_ = "step " + std::to_string(step_) + ": " + why;
        return false;
    }

    WindowCase c_;
    std::mt19937 random_;
    std::vector<std::string> texts_;
    std::vector<BYTE> bookmarks_;
    std::vector<WORD> areaSels_;
    std::vector<DWORD> lastLoaded_;  // lines the windows held after the last step
    DWORD firsts_[QN_PANE_COUNT] = {1, 1};
    int step_ = 0;
    std::string failure_;
};

class LineWindow : public ::testing::TestWithParam<WindowCase> {
protected:
    // 32 KB pages and the least memory: a 2,000-line document pages out.
    void SetUp() override { OpenLineStore(32768, 8); }
    void TearDown() override
    {
        ClearAllAreaSel();
        CloseLineStore();
    }
};

TEST_P(LineWindow, SlotsAndIndexFollowTheScript)
{
    LineWindowModel model(GetParam());
    ASSERT_TRUE(model.Start()) << model.Failure();
    ASSERT_TRUE(model.Check()) << model.Failure();
    for (int n = 1; n <= GetParam().steps; n++) {
        ASSERT_TRUE(model.Step(n)) << model.Failure();
        ASSERT_TRUE(model.Check()) << model.Failure();
    }
    EXPECT_EQ(g_testHooks.messageCount, 0) << g_testHooks.lastMessage;
    TMPCACHE_STATS stats;
    GetTmpCacheStats(&stats);
    if (GetParam().lines >= 2000) {
        EXPECT_GT(stats.pagesRead, 0u) << "no page came back from the work file";
    }
}

const WindowCase kCases[] = {
    {"OneLine", 1, 11, 150, 300, 1},
    {"OneShortOfAWindow", 399, 12, 250, 300, 1},
    {"OneWindow", 400, 13, 250, 300, 1},
    {"OneLineMoreThanAWindow", 401, 14, 300, 300, 1},
    {"FiveWindows", 2000, 15, 400, 300, 1},
    {"HundredThousandLines", 100000, 16, 300, 40, 50},
};

INSTANTIATE_TEST_SUITE_P(Documents, LineWindow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

std::vector<std::string> NumberedTexts(DWORD lines)
{
    std::vector<std::string> texts;
    for (DWORD line = 1; line <= lines; line++)
        texts.push_back(LineText(line, 0));
    return texts;
}

// Moving by exactly a window's height leaves no overlap: the old last node
// stays only when pane 1 holds it, and then it is linked to the new first.
TEST(LineWindowMoves, ExactlyOneWindowDownKeepsOnlySharedNodes)
{
    OpenLineStore(32768, 8);
    std::vector<std::string> texts = NumberedTexts(1200);
    ASSERT_TRUE(LoadLines(texts));
    ASSERT_EQ(MoveLineWindow(0, 1), 1);
    AppData.splitMode = 1;
    ASSERT_EQ(MoveLineWindow(1, 301), 1);
    EXPECT_EQ(AppData.lineNodeCount, 700u);
    LINEDATA_STRC *shared = MemData.lineWindow[0][399];
    EXPECT_EQ(shared->flags & 3, LINEDATA_PANE0 | LINEDATA_PANE1);
    ASSERT_EQ(MoveLineWindow(0, 401), 1);
    EXPECT_EQ(MemData.lineWindow[0][0]->lineNo, 401u);
    EXPECT_EQ(shared->flags & 3, LINEDATA_PANE1);
    EXPECT_EQ(shared->next, MemData.lineWindow[0][0]);
    EXPECT_EQ(MemData.lineWindow[0][0]->prev, shared);
    EXPECT_EQ(AppData.lineNodeCount, 500u) << "lines 301-800 are loaded, 401-700 shared";
    EXPECT_EQ(MoveLineWindow(0, 401), -1);
    EXPECT_EQ(MoveLineWindow(0, 5000), 1);
    EXPECT_EQ(MemData.lineWindow[0][0]->lineNo, 801u);
    EXPECT_EQ(MemData.lineWindow[0][399]->next, nullptr);
    EXPECT_STORE_SOUND();
    CloseLineStore();
}

// A split that made room in a full window and then cannot get a page for
// its record leaves the window one line short but sound (no slot names a
// freed node), and the next move fills it again.
TEST(LineWindowMoves, FailedSplitLeavesTheRoomSound)
{
    OpenLineStore(32768, 0);
    std::vector<std::string> texts = NumberedTexts(500);
    ASSERT_TRUE(LoadLines(texts));
    ASSERT_EQ(MoveLineWindow(0, 1), 1);
    std::string longText(15000, 'L');
    while (SettingData.cachePageSize - (TpAllCacheMng.appendOffset - TpAllCacheMng.appendPage) >= 15016)
        ASSERT_NE(InsertLine(AppData.lineCount + 1, longText), 0u);
    g_testHooks.failNewPageAt = g_testHooks.newPageRequests + 1;
    LINEDATA_STRC *node = MemData.lineWindow[0][100];
    EXPECT_EQ(InsertTextLineBefore(NULL, node, (int)longText.size(), (const BYTE *)longText.data(), 0), 0);
    EXPECT_EQ(g_testHooks.messageCount, 1);
    EXPECT_EQ(MemData.lineWindow[0][QN_LINE_WINDOW_SIZE - 1], nullptr);
    EXPECT_EQ(MemData.lineWindow[0][QN_LINE_WINDOW_SIZE - 2]->lineNo, 399u);
    EXPECT_EQ(AppData.lineNodeCount, 399u);
    EXPECT_STORE_SOUND();
    ASSERT_EQ(MoveLineWindow(0, 2), 1);
    EXPECT_EQ(MemData.lineWindow[0][QN_LINE_WINDOW_SIZE - 1]->lineNo, 401u);
    EXPECT_EQ(AppData.lineNodeCount, 400u);
    EXPECT_EQ(std::string((const char *)MemData.lineWindow[0][398]->str, MemData.lineWindow[0][398]->length), texts[399]);
    EXPECT_STORE_SOUND();
    CloseLineStore();
}

// A split in a full window gives up the window's last line; asked to keep
// the document's end in the window, one that ends there gives up its first.
TEST(LineWindowMoves, ASplitCanKeepTheDocumentsEndInTheWindow)
{
    const struct { DWORD first; int keepEnd; DWORD firstAfter, lastAfter; } cases[] = {
        {101, 0, 101, 500}, {101, 1, 102, 501}, {1, 1, 1, 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + (c.keepEnd ? " keeping the end" : ""));
        OpenLineStore(32768, 0);
        ASSERT_TRUE(LoadLines(NumberedTexts(500)));
        ASSERT_EQ(MoveLineWindow(0, c.first), 1);
        LINEDATA_STRC *node = MemData.lineWindow[0][200 - c.first], *added = NULL;
        ASSERT_EQ(DivideOneLine(node, 3, NULL, &added, c.keepEnd, 0), 0);
        EXPECT_EQ(added->lineNo, 201u);
        EXPECT_EQ(MemData.lineWindow[0][0]->lineNo, c.firstAfter);
        EXPECT_EQ(GetLastWindowNode(0)->lineNo, c.lastAfter);
        EXPECT_EQ(AppData.lineNodeCount, 400u);
        EXPECT_STORE_SOUND();
        CloseLineStore();
    }
}

// The line above the first and below the last is no line; a middle line's
// neighbour comes back linked and with its record's text.
TEST(LineWindowMoves, LoadNextLineDataStopsAtTheEnds)
{
    OpenLineStore(32768, 8);
    std::vector<std::string> texts = {LineText(1, 0), LineText(2, 0), LineText(3, 0)};
    ASSERT_TRUE(LoadLines(texts));
    LINEDATA_STRC *first = LoadLineNode(1);
    ASSERT_NE(first, nullptr);
    DWORD nodes = AppData.lineNodeCount;
    EXPECT_EQ(LoadNextLineData(first, -1, NULL), nullptr);
    EXPECT_EQ(AppData.lineNodeCount, nodes);
    LINEDATA_STRC *second = LoadNextLineData(first, 1, NULL);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->lineNo, 2u);
    EXPECT_EQ(second->prev, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(std::string((const char *)second->str, second->length), texts[1]);
    EXPECT_EQ(TpAllCacheMng.pinnedPage, QN_NO_PIN);
    LINEDATA_STRC *third = LoadNextLineData(second, 1, NULL);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(LoadNextLineData(third, 1, NULL), nullptr);
    EXPECT_EQ(AppData.lineNodeCount, nodes + 2);
    SetLineWindow(0, first, 0);  // so that closing frees all three
    CloseLineStore();
}

}  // namespace
