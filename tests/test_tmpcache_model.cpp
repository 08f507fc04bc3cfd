// The line cache checked against a plain model: seeded random sequences of
// appends, inserts between records, resizes, deletes, splits of loaded
// lines, edits written back, merges and re-reads, with a memory budget of
// a few pages so that the work file is really used. Like an editor's, the
// edits stay near a caret that jumps now and then. After every step the
// touched lines are compared with the model and their pages' accounting is
// checked; every few thousand steps the whole store is.
#include <random>
#include "tmpcache_fixture.h"

namespace {

struct ModelCase {
    const char *name;
    unsigned seed;
    DWORD pageSize;
    // With 0 here the final checks on memory budget and work-file traffic are skipped.
    DWORD memoryPages;
    int steps;
    // Past either limit the next step is forced to insert or delete. Every step changes the count
    // by at most one, so it stays within minLines - 1 and maxLines + 1, and minLines must be large
    // enough that the store never runs empty.
    size_t minLines, maxLines;
    int longLinePercent;   // lines of 2,000 bytes up to the longest
};

class StoreModel {
public:
    explicit StoreModel(const ModelCase &c) : c_(c), rng_(c.seed) {}

    void Start()
    {
        // Starts midway between the limits, e.g. (300 + 2500) / 2 = 1400 lines. A failed load is
        // only recorded here and comes out at the next CheckAll.
        std::vector<std::string> lines;
        for (size_t i = 0; i < (c_.minLines + c_.maxLines) / 2; i++)
            lines.push_back(RandomLine());
        Reload(lines);
    }

    // One random step; false once the store disagrees with the model.
    bool Step(int n)
    {
        step_ = n;
        touched_.clear();
        int pick = Uniform(0, 99);
        bool grow = model_.size() < c_.minLines, shrink = model_.size() > c_.maxLines;
        // Within the limits, inserts (30%) and splits (10%) outnumber deletes (22%), so the count
        // drifts up to maxLines and then hovers there. A pick of 99 reloads only when n is a
        // multiple of 50, and otherwise changes nothing.
        if (grow || (!shrink && pick < 30))
            InsertBetween();
        else if (shrink || pick < 52)
            Delete();
        else if (pick < 70)
            Resize();
        else if (pick < 80)
            Split();
        else if (pick < 92)
            EditLoaded();
        else if (pick < 99)
            Merge();
        else if (n % 50 == 0)
            Reload(model_);
        RememberSomeLine();
        return ok_ && CheckTouched();
    }

    bool CheckAll()
    {
        if (!ok_)
            return false;
        char why[512] = "";
        if (!CheckTmpCacheInvariants(why, sizeof(why)))
            return Fail(std::string("invariants: ") + why);
        // Comparing the whole vectors catches a lost, doubled or misplaced line as well as wrong
        // text.
        if (ChainTexts() != model_)
            return Fail("chain differs from the model");
        return true;
    }

    const std::string &Failure() const { return failure_; }
    size_t Lines() const { return model_.size(); }

private:
    // Every random choice draws on the one generator, so an added, removed or reordered draw
    // changes all later steps of a seed. The distribution's algorithm is left to the standard
    // library, so another library may give another sequence.
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    std::string RandomLine()
    {
        int length = Uniform(0, 99) < c_.longLinePercent ? Uniform(2000, QN_MAX_LINE_LENGTH)
                     : Uniform(0, 9) == 0                ? Uniform(100, 600)
                                                         : Uniform(0, 70);
        std::string s((size_t)length, '\0');
        // Each draw fills four bytes and the last copy is cut to fit: a length of 10 copies 4, 4
        // and 2. Any byte value can occur, zero included, so texts must be handled by length.
        // Length 0 gives an empty line.
        for (size_t i = 0; i < s.size(); i += 4) {
            unsigned bits = rng_();
            memcpy(&s[i], &bits, s.size() - i < 4 ? s.size() - i : 4);
        }
        return s;
    }

    // A line near the caret, which jumps to any line one step in 50.
    DWORD NearCaretLine()
    {
        int lines = (int)model_.size();
        caret_ = Uniform(0, 49) == 0 ? Uniform(1, lines) : caret_ + Uniform(-20, 20);
        // Deletes can leave the caret beyond the last line, and the random move can take it off
        // either end, so it is clamped to 1..lines. The model must not be empty.
        caret_ = caret_ < 1 ? 1 : caret_ > lines ? lines : caret_;
        return (DWORD)caret_;
    }

    bool Fail(const std::string &what)
    {
        // Keeps the first failure only, as later ones may just follow from it. The constant false
        // lets checks return the call directly.
        if (ok_)
            failure_ = "step " + std::to_string(step_) + ": " + what;
        ok_ = false;
        return false;
    }

    void Touch(DWORD line) { touched_.push_back(line); }

    void Reload(const std::vector<std::string> &lines)
    {
        std::vector<std::string> copy = lines;
        if (!LoadLines(copy))
            Fail("reload failed");
        model_ = copy;
    }

    void InsertBetween()
    {
        DWORD line = Uniform(0, 19) == 0 ? (DWORD)model_.size() + 1 : NearCaretLine();
        std::string text = RandomLine();
        DWORD prev = line > 1 ? LineOffset(line - 1) : 0;
        DWORD next = line <= model_.size() ? LineOffset(line) : 0;
        DWORD offset = CreateOneLineTmpCache3((const BYTE *)text.data(), (int)text.size(), 0, 0, prev, next);
        if (!offset) {
            Fail("insert at line " + std::to_string(line));
            return;
        }
        AppData.lineCount++;
        InsertLineTmpOffset(line, offset);
        model_.insert(model_.begin() + (line - 1), text);
        Touch(line);
    }

    void Delete()
    {
        DWORD line = NearCaretLine();
        // Half of the deletes pass a loaded node, the others a bare one holding just the line
        // number and record offset, so both ways in are exercised.
        LINEDATA_STRC *node = Uniform(0, 1) ? LoadLineNode(line) : NULL;
        LINEDATA_STRC transient = {};
        transient.lineNo = line;
        transient.cacheOffset = LineOffset(line);
        if (!DeleteOneLineTmpCache(node ? node : &transient)) {
            Fail("delete of line " + std::to_string(line));
            return;
        }
        AppData.lineCount--;
        if (node) {
            // The window slot is cleared before the node is freed, so that it does not keep a
            // pointer to freed memory.
            MemData.lineWindow[0][0] = NULL;
            FreeLineStr(node->str);
            FreeLineData(node);
        }
        model_.erase(model_.begin() + (line - 1));
        // The number now belongs to the line that followed. After deleting the last line there is
        // none, and only the line count is checked.
        if (line <= model_.size())
            Touch(line);
    }

    void Resize()
    {
        DWORD line = NearCaretLine();
        std::string text = RandomLine();
        // One resize in ten passes no text and a negated length, then fills the record itself.
        bool reserveOnly = Uniform(0, 9) == 0;
        DWORD offset = ResizeOneLineTmpCache(LineOffset(line), reserveOnly ? NULL : (const BYTE *)text.data(),
                                             reserveOnly ? -(int)text.size() : (int)text.size());
        if (!offset) {
            Fail("resize of line " + std::to_string(line));
            return;
        }
        if (reserveOnly) {
            BYTE *page = GetTmpCachePage(1, offset, 0);
            // The text goes to the returned offset, not the old one, and + 1 steps over the
            // record's head. Writing straight into the page means it has to be flagged as changed
            // here too.
            memcpy(TmpCacheRecord(page, offset) + 1, text.data(), text.size());
            ((TMPCACHE_PAGEHEAD *)page)->flags |= TMPPAGE_CHANGED;
        }
        model_[line - 1] = text;
        Touch(line);
    }

    void Split()
    {
        DWORD line = NearCaretLine();
        LINEDATA_STRC *node = LoadLineNode(line);
        std::string old = model_[line - 1];
        bool withText = Uniform(0, 3) == 0;
        std::string text = withText ? RandomLine() : std::string();
        // Positions count from 1. Splitting "hello" at 3 gives "he" and "llo"; 1 leaves the first
        // part empty and 6 the second. With a text supplied, that text becomes this line and the
        // old one moves down whole.
        int position = withText ? (int)text.size() + 1 : Uniform(1, (int)old.size() + 1);
        if (!DivideOneLineTmpCache(node, position, withText ? (const BYTE *)text.data() : NULL, node, 0)) {
            Fail("split of line " + std::to_string(line));
            return;
        }
        // The checks read records, not loaded nodes, so the halves must be written back first.
        // Unlike insert and delete, this method leaves lineCount alone; CheckTouched expects the
        // calls to have raised it.
        if (!WriteBackLineListToTmpCache() || !FreeAllLineData())
            Fail("write-back after the split");
        if (withText) {
            model_.insert(model_.begin() + (line - 1), text);
        } else {
            model_[line - 1] = old.substr(0, (size_t)position - 1);
            model_.insert(model_.begin() + line, old.substr((size_t)position - 1));
        }
        Touch(line);
        Touch(line + 1);
    }

    void EditLoaded()
    {
        DWORD line = NearCaretLine();
        LINEDATA_STRC *node = LoadLineNode(line);
        std::string text = RandomLine();
        SetNodeText(node, text);
        // The model has no counterpart for this number; the text must read back the same with it
        // set.
        if (Uniform(0, 7) == 0)
            node->areaSelNo = (WORD)Uniform(1, 1024);
        if (!FreeAllLineData())  // every node leaving memory is written back
            Fail("write-back of line " + std::to_string(line));
        model_[line - 1] = text;
        Touch(line);
    }

    void Merge()
    {
        // No line is touched, so a text damaged by merging shows up when a later step touches it
        // or at the next full check.
        if (MargeTmpCachePageList() == 0)
            Fail("merge");
    }

    // The remembered lookup must follow every insertion and deletion.
    void RememberSomeLine()
    {
        if (Uniform(0, 15) != 0 || model_.empty())
            return;
        // Line and offset are set as a pair after the step's edit, so the next step begins with a
        // remembered position near the caret.
        AppData.lastLookupLine = NearCaretLine();
        AppData.lastLookupOffset = LineOffset(AppData.lastLookupLine);
    }

    bool CheckTouched()
    {
        char why[512] = "";
        for (DWORD line : touched_) {
            if (line == 0 || line > model_.size())
                continue;
            DWORD offset = LineOffset(line);
            if (RecordText(offset) != model_[line - 1])
                return Fail("line " + std::to_string(line) + " differs from the model");
            const TMPCACHE_LINEHEAD *r = GetTmpCacheLine(offset);
            // Linking a record in or out also alters its neighbours, which may lie on other pages.
            // Offset 0 means no neighbour, and the line's own page is then simply checked again.
            DWORD pages[3] = {PageOf(offset), r->prevOffset ? PageOf(r->prevOffset) : PageOf(offset),
                              r->nextOffset ? PageOf(r->nextOffset) : PageOf(offset)};
            for (DWORD base : pages) {
                if (!CheckTmpCachePage(base, why, sizeof(why)))
                    return Fail(std::string("page: ") + why);
            }
        }
        if (AppData.lineCount != model_.size())
            return Fail("line count " + std::to_string(AppData.lineCount));
        return true;
    }

    ModelCase c_;
    std::mt19937 rng_;
    std::vector<std::string> model_;
    std::vector<DWORD> touched_;
    bool ok_ = true;
    int step_ = 0;
    int caret_ = 1;
    std::string failure_;
};

class TmpCacheModel : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override { OpenLineStore(GetParam().pageSize, GetParam().memoryPages); }
    void TearDown() override { CloseLineStore(); }
};

// A full check walks every line, too slow for each step; 200,000 steps get 80 of them.
const int kFullCheckEvery = 2500;

TEST_P(TmpCacheModel, StoreFollowsTheModel)
{
    const ModelCase &c = GetParam();
    StoreModel model(c);
    model.Start();
    ASSERT_TRUE(model.CheckAll()) << model.Failure();
    for (int n = 1; n <= c.steps; n++) {
        // ASSERT ends the run at the first mismatch, so the reported step is the one that exposed
        // it.
        ASSERT_TRUE(model.Step(n)) << model.Failure();
        if (n % kFullCheckEvery == 0) {
            ASSERT_TRUE(model.CheckAll()) << model.Failure();
        }
    }
    ASSERT_TRUE(model.CheckAll()) << model.Failure();
    TMPCACHE_STATS stats;
    GetTmpCacheStats(&stats);
    if (c.memoryPages) {
        EXPECT_EQ(stats.memoryPages, c.memoryPages);
        EXPECT_GT(stats.pagesWritten, 0u) << "the work file was not used";
        EXPECT_GT(stats.pagesRead, 0u) << "no page came back from the work file";
    }
}

// 1,000,000 steps in all; the budgets hold some of the pages only.
const ModelCase kCases[] = {
    {"SmallPagesTightMemory", 1, 32768, 12, 200000, 300, 2500, 1},
    {"OddPageSize", 2, 36864, 9, 200000, 200, 2000, 1},
    {"LongLines", 3, 65536, 14, 100000, 100, 600, 12},
    {"DefaultPagesLeastMemory", 5, 65536, 8, 150000, 2000, 6000, 0},
    {"ManyPagesInMemory", 4, 32768, 0, 350000, 1000, 4000, 1},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Seeds, TmpCacheModel, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ModelCase> &info) { return std::string(info.param.name); });

}  // namespace
