// The two pane windows as the panes move, split and unsplit them: after every step each slot
// holds line first+i with exactly the pane bits of the windows holding it,
// loaded neighbours are linked, no node outlives both windows, and every
// line outside the windows reads back from its record with the last text an
// edit gave it (so leaving nodes were written back). Seeded random scripts
// on documents around the 400-line window size, with a cache small enough
// that pages go to the work file and back.
#include <random>
#include <set>
#include "tmpcache_fixture.h"

namespace {

struct WindowCase {
    const char *name;
    DWORD lines;
    unsigned seed;
    int steps;
};

std::string LineText(DWORD line, int version)
{
    std::string text = "line " + std::to_string(line) + " v" + std::to_string(version) + " ";
    text.append((line * 37 + (DWORD)version * 11) % 300, 'x');
    return text + "\r\n";
}

class LineWindowModel {
public:
    explicit LineWindowModel(const WindowCase &c) : c_(c), random_(c.seed) {}

    bool Start()
    {
        for (DWORD line = 1; line <= c_.lines; line++)
            texts_.push_back(LineText(line, 0));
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
        switch (random_() % 9) {
        case 0:
            return MoveTo(pane, first + 66);
        case 1:
            return MoveTo(pane, first > 66 ? first - 66 : 1);
        case 2:
            return MoveTo(pane, first + 400);
        case 3:
            return MoveTo(pane, first > 400 ? first - 400 : 1);
        case 4:
            return MoveTo(pane, 1 + random_() % c_.lines);
        case 5:
            return Split();
        case 6:
            return LookUp();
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
        return CheckRecords();
    }

    const std::string &Failure() const { return failure_; }

private:
    DWORD ExpectedFirst(DWORD first) const
    {
        DWORD maxFirst = c_.lines > QN_LINE_WINDOW_SIZE ? c_.lines - QN_LINE_WINDOW_SIZE + 1 : 1;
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
            return MoveTo(1, 1 + random_() % c_.lines);
        firsts_[1] = firsts_[0];
        return CopyLineWindowToSecond() == 1;
    }

    // Near the last lookup (walked to from it) or anywhere (the index).
    bool LookUp()
    {
        static const int kNear[] = {-50, -49, -1, 0, 1, 49, 50};
        long line = (long)AppData.lastLookupLine + kNear[random_() % 7];
        if (random_() % 3 == 0 || line < 1 || line > (long)c_.lines)
            line = 1 + (long)(random_() % c_.lines);
        LINEDATA_STRC *node = NULL;
        DWORD offset = GetLineTmpCacheOffset((DWORD)line, &node);
        std::string where = "lookup of line " + std::to_string(line);
        if (offset != LineOffset((DWORD)line))
            return Fail(where + " found another record");
        if (InWindow(0, (DWORD)line) || InWindow(1, (DWORD)line)) {
            if (!node || node->lineNo != (DWORD)line)
                return Fail(where + " missed its node");
        } else if (node) {
            return Fail(where + " gave a node for an unloaded line");
        }
        return true;
    }

    bool Edit(int pane)
    {
        DWORD span = c_.lines < QN_LINE_WINDOW_SIZE ? c_.lines : QN_LINE_WINDOW_SIZE;
        LINEDATA_STRC *node = MemData.lineWindow[pane][random_() % span];
        if (!node)
            return Fail("an empty slot inside the document");
        std::string text = LineText(node->lineNo, step_);
        SetNodeText(node, text);
        texts_[node->lineNo - 1] = text;
        return true;
    }

    bool CheckWindow(int pane, std::set<LINEDATA_STRC *> &held)
    {
        BYTE bit = pane ? LINEDATA_PANE1 : LINEDATA_PANE0;
        for (DWORD slot = 0; slot < QN_LINE_WINDOW_SIZE; slot++) {
            LINEDATA_STRC *node = MemData.lineWindow[pane][slot];
            DWORD line = firsts_[pane] + slot;
            std::string where = "pane " + std::to_string(pane) + " slot " + std::to_string(slot);
            if (line > c_.lines) {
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
            held.insert(node);
        }
        return true;
    }

    bool InWindow(int pane, DWORD line) const
    {
        if (pane == 1 && !AppData.splitMode)
            return false;
        return line >= firsts_[pane] && line < firsts_[pane] + QN_LINE_WINDOW_SIZE && line <= c_.lines;
    }

    bool CheckNode(const LINEDATA_STRC *node, const std::set<LINEDATA_STRC *> &held)
    {
        std::string where = "line " + std::to_string(node->lineNo);
        BYTE bits = (BYTE)((InWindow(0, node->lineNo) ? LINEDATA_PANE0 : 0) |
                           (InWindow(1, node->lineNo) ? LINEDATA_PANE1 : 0));
        if ((node->flags & (LINEDATA_PANE0 | LINEDATA_PANE1)) != bits)
            return Fail(where + " has pane bits " + std::to_string(node->flags & 3) + ", not " + std::to_string(bits));
        bool nextLoaded = InWindow(0, node->lineNo + 1) || InWindow(1, node->lineNo + 1);
        if (nextLoaded != (node->next != NULL))
            return Fail(where + (nextLoaded ? " is not linked to its loaded next line" : " links to an unloaded line"));
        if (node->next && (!held.count(node->next) || node->next->lineNo != node->lineNo + 1 || node->next->prev != node))
            return Fail(where + " is linked to the wrong next node");
        bool prevLoaded = node->lineNo > 1 && (InWindow(0, node->lineNo - 1) || InWindow(1, node->lineNo - 1));
        if (prevLoaded != (node->prev != NULL))
            return Fail(where + (prevLoaded ? " is not linked to its loaded previous line" : " links to an unloaded line"));
        return true;
    }

    // Lines without a node must hold their last text in their records.
    bool CheckRecords()
    {
        std::vector<std::string> chain = ChainTexts();
        if (chain.size() != c_.lines)
            return Fail("the chain holds " + std::to_string(chain.size()) + " lines");
        for (DWORD line = 1; line <= c_.lines; line++) {
            if (InWindow(0, line) || InWindow(1, line))
                continue;
            if (chain[line - 1] != texts_[line - 1])
                return Fail("line " + std::to_string(line) + " left the windows without being written back");
        }
        return true;
    }

    bool Fail(const std::string &why)
    {
        failure_ = "step " + std::to_string(step_) + ": " + why;
        return false;
    }

    WindowCase c_;
    std::mt19937 random_;
    std::vector<std::string> texts_;
    DWORD firsts_[QN_PANE_COUNT] = {1, 1};
    int step_ = 0;
    std::string failure_;
};

class LineWindow : public ::testing::TestWithParam<WindowCase> {
protected:
    // 32 KB pages and the least memory: a 2,000-line document pages out.
    void SetUp() override { OpenLineStore(32768, 8); }
    void TearDown() override { CloseLineStore(); }
};

TEST_P(LineWindow, SlotsFollowTheScript)
{
    LineWindowModel model(GetParam());
    ASSERT_TRUE(model.Start()) << model.Failure();
    ASSERT_TRUE(model.Check()) << model.Failure();
    for (int n = 1; n <= GetParam().steps; n++) {
        ASSERT_TRUE(model.Step(n)) << model.Failure();
        ASSERT_TRUE(model.Check()) << model.Failure();
        EXPECT_STORE_SOUND();
    }
    EXPECT_EQ(g_testHooks.messageCount, 0) << g_testHooks.lastMessage;
    TMPCACHE_STATS stats;
    GetTmpCacheStats(&stats);
    if (GetParam().lines >= 2000) {
        EXPECT_GT(stats.pagesRead, 0u) << "no page came back from the work file";
    }
}

const WindowCase kCases[] = {
    {"OneLine", 1, 11, 60},
    {"OneShortOfAWindow", 399, 12, 150},
    {"OneWindow", 400, 13, 150},
    {"OneLineMoreThanAWindow", 401, 14, 200},
    {"FiveWindows", 2000, 15, 400},
};

INSTANTIATE_TEST_SUITE_P(Documents, LineWindow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

// Moving by exactly a window's height leaves no overlap: the old last node
// stays only when pane 1 holds it, and then it is linked to the new first.
TEST(LineWindowMoves, ExactlyOneWindowDownKeepsOnlySharedNodes)
{
    OpenLineStore(32768, 8);
    std::vector<std::string> texts;
    for (DWORD line = 1; line <= 1200; line++)
        texts.push_back(LineText(line, 0));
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
