// The undo log: the bytes of every record kind, reading a mixed log back in
// both directions, the group bytes, the full log and its notices, emptying
// the log and the modified mark, and the deleted-line ring.
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include <stdio.h>
#include <string.h>
#include "support.h"
#include "shell.h"
#include "undo.h"
#include "qn_testhooks.h"

namespace {

// 100 × 1024 bytes. The full-log tests below compute to the byte which paste still fits a log of
// this size, so changing it shifts nothing as long as they keep deriving their lengths from it.
const DWORD kUndoUnit = 102400;  // the settings dialog sizes the log in these
// Compared with the status text byte for byte, so this string and the one the log shows have to be
// changed together; kNoDeletedLine below is bound in the same way.
const char kOverflowText[] = "アンドゥバッファオーバーフローによりアンドゥ・リドゥ機能が無効になりました。";
const char kNoDeletedLine[] = "「行削除」されたﾃﾞｰﾀがありません。";

// Gives the bytes as upper-case hex with single spaces between them, the form the expected strings
// below are written in. An empty range gives an empty string.
std::string HexOf(const BYTE *p, const BYTE *end)
{
    std::string out;
    // Room for a space, two digits and the terminating null, the longest piece snprintf writes
    // here.
    char b[4];
    for (; p < end; p++) {
        snprintf(b, sizeof(b), out.empty() ? "%02X" : " %02X", *p);
        out += b;
    }
    return out;
}

// A line node as the editing operations hand it over.
struct Line {
    // The node's str points into this string, so the text must stay unchanged in size and live as
    // long as the node is used. The member order matters too: text has to be constructed before
    // the constructor body takes its address.
    std::string text;
    LINEDATA_STRC node;
    Line(DWORD lineNo, const std::string &t, DWORD offset = 0x20) : text(t), node()
    {
        node.lineNo = lineNo;
        node.str = (BYTE *)&text[0];
        node.length = (WORD)text.size();
        node.cacheOffset = offset;
    }
    // A copy would take over node.str as it is and so point into the text of the object it came
    // from, which may be gone by then. Deleting the copy operations turns that into a compile
    // error.
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;
};

// A node for one call; a deque never moves the lines it holds, so each
// node's text pointer stays good.
const LINEDATA_STRC *KeptNode(DWORD lineNo, const std::string &text)
{
    // Lines pile up here until the test program ends, which costs little even with the 1001 lines
    // the ring test adds. Callers can therefore pass a temporary string and use the node in the
    // same expression.
    static std::deque<Line> kept;
    kept.emplace_back(lineNo, text);
    return &kept.back().node;
}

SELECTDATA Range(DWORD startLine, short startCol, DWORD endLine, short endCol)
{
    // Zeroing leaves startLineLen and endLineLen at 0. A case that needs them sets them on the
    // returned value itself.
    SELECTDATA s = {};
    s.startLine = startLine;
    s.startCol = startCol;
    s.endLine = endLine;
    s.endCol = endCol;
    return s;
}

// Keeps the two pointers and does not copy the strings, so callers pass literals or something else
// that outlives the run. Lengths come from strlen, so a search text with an embedded null would be
// cut short. storageRef starts at 0, the value a run has before its first record.
UNDO_REPRUN MakeRun(const char *search, const char *replace, DWORD flags)
{
    UNDO_REPRUN run = {};
    run.search = search;
    run.searchLength = (WORD)strlen(search);
    run.replace = replace;
    run.replaceLength = (WORD)strlen(replace);
    run.flags = flags;
    return run;
}

// Fixture that gives each test an empty undo log and an empty deleted-line ring. It destroys
// before it creates, so buffers left by whatever ran before do not matter. The hooks are reset
// last, so the counts of messages, status texts and beeps a test looks at start after the setup.
class UndoLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyUndoBuffer();
        DestroyDelLineBuffer();
        ResetEngineRecords();
        ASSERT_EQ(CreateUndoBuffer(), 1);
        ASSERT_EQ(CreateDelLineBuffer(), 1);
        SetUndoSavePos();
        ResetTestHooks();
    }
    void TearDown() override
    {
        DestroyUndoBuffer();
        DestroyDelLineBuffer();
    }
    // Swaps the log for one of the given size. The size has to be set before CreateUndoBuffer,
    // which goes by SettingData. The saved position is set again because the old one belonged to
    // the destroyed buffer. An ASSERT that fails in here leaves only this helper, and the calling
    // test runs on.
    void RecreateUndoBuffer(DWORD size)
    {
        DestroyUndoBuffer();
        SettingData.undoBufferSize = size;
        ASSERT_EQ(CreateUndoBuffer(), 1);
        SetUndoSavePos();
        ResetTestHooks();
    }
    // The bytes of the record that ends at undoPos.
    std::string LastRecord()
    {
        UNDO_RECORD rec;
        // A word that can match no hex string, so an unreadable record fails the comparison with a
        // message that says why.
        if (!ReadUndoRecordBefore(MemData.undoPos, &rec))
            return "unreadable";
        return HexOf(rec.start, rec.end);
    }
    std::string Log() { return HexOf(MemData.undoBase, MemData.undoPos); }
    // Typing one byte at (column, line): the smallest counted record, 14 bytes.
    static int Type(BYTE c, WORD column = 1, DWORD line = 1)
    {
        // The two zeros at the end are the line and byte counts of a replaced selection; with 0
        // and 0 no block deletion is embedded and the record is complete after this one call.
        return EntryUndoCharInput(c, 0, 0, column, line, 0, 0);
    }
    // Moves the log position back over one record and adjusts the counts; no document text is
    // touched. RedoOne is the counterpart, which reads the record starting at undoPos instead of
    // the one ending there.
    static void UndoOne()
    {
        UNDO_RECORD rec;
        ASSERT_TRUE(ReadUndoRecordBefore(MemData.undoPos, &rec));
        ASSERT_EQ(StepUndoPosBack(&rec), 1);
    }
    static void RedoOne()
    {
        UNDO_RECORD rec;
        ASSERT_TRUE(ReadUndoRecordAt(MemData.undoPos, &rec));
        ASSERT_EQ(StepUndoPosForward(&rec), 1);
    }
};

// ---- The bytes of every kind ----

struct GoldenCase {
    // Shown by SCOPED_TRACE when the case fails, as the cases share the same few checks.
    const char *name;
    std::function<int()> write;  // writes the record last in the log
    const char *bytes;
};

// Pins the stored layout of the records. Each expected string begins and ends with the same kind
// byte, which is what lets a record be found from either side. A changed layout has to show up
// here as a changed string, and the readers have to follow it.
TEST_F(UndoLog, EveryKindIsWrittenByteForByte)
{
    // These are static because the lambdas in the table capture nothing and can use only objects
    // with static lifetime.
    static Line abc(2, "abc\r\n"), pairLine(4, "a\x82\xA0\r\n"), indented(5, " x\r\n");
    static UNDO_REPRUN plain = MakeRun("ab", "XYZ", 0), caseless = MakeRun("ab", "-", UNDO_RUN_VARIABLE);
    static Line matchLine(9, "..ab..AB..");
    const GoldenCase cases[] = {
        {"typing A at column 3 of line 2", [] { return EntryUndoCharInput('A', 0, 0, 3, 2, 0, 0); },
         "00 00 41 00 00 00 03 00 02 00 00 00 00 00"},
        {"typing a pair over CR LF", [] { return EntryUndoCharInput(0xA082, 0x0A0D, 1, 5, 7, 0, 0); },
         "00 01 82 A0 0D 0A 05 00 07 00 00 00 00 00"},
        {"typing over a selection embeds it",
         [] {
             // The call for the typed character announces 1 line and 2 bytes, and the single piece
             // "bc" delivers just that. The record stays open until EntryUndoBlockDeleteEnd, which
             // adds the selection's range and closes both the block and the character record
             // around it.
             SELECTDATA sel = Range(1, 1, 1, 2);
             return EntryUndoCharInput('x', 0, 0, 2, 1, 1, 2) &&
                    EntryUndoSelectPiece(0x10, 2, (const BYTE *)"bc") && EntryUndoBlockDeleteEnd(&sel);
         },
         "00 00 78 00 00 00 02 00 01 00 00 00 "
         "05 01 00 00 00 02 00 00 00 10 00 00 00 02 00 62 63 02 00 01 00 00 00 01 00 01 00 00 00 02 00 "
         "01 00 00 00 05 00"},
        {"Delete on a pair", [] { return EntryUndoCharDelete(46, 2, &pairLine.node); },
         "01 2E 82 A0 02 00 04 00 00 00 01"},
        {"INSERTLINE", [] { return EntryUndoInsertLine(4, 10); }, "02 04 00 0A 00 00 00 02"},
        {"COPYINSERTLINE of a last line", [] { return EntryUndoCopyInsertLine(1, 1, 3); },
         "03 01 01 00 03 00 00 00 03"},
        {"DELETELINE of abc CR LF", [] { return EntryUndoDeleteLine(1, &abc.node); },
         "04 01 00 02 00 00 00 20 00 00 00 05 00 61 62 63 0D 0A 05 00 04"},
        {"block deletion over three lines",
         [] {
             // The 10 announced bytes are 4 + 2 + 4 over three pieces. The piece of the first
             // line, "cd", is handed over last, so a reader coming from the record's end meets it
             // first.
             SELECTDATA sel = Range(1, 2, 3, 1);
             // Compared with 1 and not just tested for truth, because EntryUndoBlockDelete returns
             // -1 when recording is off, and -1 would pass as true in the chain.
             return EntryUndoBlockDelete(3, 10) == 1 && EntryUndoSelectPiece(0x30, 4, (const BYTE *)"ef\r\n") &&
                    EntryUndoSelectPiece(0x40, 2, (const BYTE *)"gh") &&
                    EntryUndoSelectPiece(0x20, 4, (const BYTE *)"cd\r\n") && EntryUndoBlockDeleteEnd(&sel);
         },
         "05 03 00 00 00 0A 00 00 00 30 00 00 00 04 00 65 66 0D 0A 04 00 40 00 00 00 02 00 67 68 02 00 "
         "20 00 00 00 04 00 63 64 0D 0A 04 00 01 00 00 00 02 00 03 00 00 00 01 00 03 00 00 00 05"},
        {"paste of two lines", [] { return EntryUndoPaste("ab\r\nc", 0, 5, 3, 0, 0); },
         "06 00 05 00 00 00 3D 01 00 00 00 61 62 0D 0A 63 00 05 00 00 00 03 00 06 00 00 00 00 00 05 00 00 00 "
         "00 06"},
        {"confirm-replace, first of a plain run",
         [] { return EntryUndoConfirmReplace(3, &matchLine.node, 2, &plain); },
         "07 00 02 00 03 00 61 62 00 58 59 5A 00 02 00 03 00 09 00 00 00 01 00 00 00 07"},
        {"confirm-replace, a further match goes into the table",
         [] {
             // Columns count from 1 here: column 7 of "..ab..AB.." is "AB", column 3 is "ab",
             // which equals the search text and needs no table entry, and column 5 is "..", which
             // becomes the second entry. LastRecord returns just the third record, so that is the
             // one compared.
             return EntryUndoConfirmReplace(7, &matchLine.node, 2, &caseless) &&
                    EntryUndoConfirmReplaceNext(3, &matchLine.node, 2, &caseless) &&
                    EntryUndoConfirmReplaceNext(5, &matchLine.node, 2, &caseless);
         },
         "08 05 00 09 00 00 00 02 02 00 01 00 00 00 08"},
        {"replace-all of a plain run",
         [] {
             // Unlike the confirm-replace calls, these columns count from 0: "ab" starts at 1 and
             // 3 in "xabab". The lengths may be NULL because the matches of a plain run are as
             // long as its search text.
             static const WORD columns[] = {1, 3};
             return EntryUndoReplaceAllLine(&plain, 3, (const BYTE *)"xabab", 5, 2, columns, NULL) &&
                    EntryUndoReplaceAllEnd();
         },
         "09 00 02 00 03 00 61 62 00 58 59 5A 00 03 00 00 00 02 00 01 00 03 00 FF FF FF FF 0D 00 00 00 "
         "01 00 00 00 09"},
        {"insert file, joined",
         [] {
             // One record built by several calls: the start, a piece for each part with its
             // length, and the end, whose first argument is the number of pieces written, here 2.
             // The third argument, 1, stands for joined; the mixed log below passes 0 for the
             // other case.
             return EntryUndoInsertFileStart(7) && EntryUndoInsertFileLine((const BYTE *)"xyz", 0x100, 3) &&
                    EntryUndoInsertFileLine((const BYTE *)"\r\n", 0x120, 2) && EntryUndoInsertFileEnd(2, 3, 1, 8);
         },
         "0A 07 00 00 00 00 01 00 00 03 00 78 79 7A 20 01 00 00 02 00 0D 0A 00 00 00 00 02 00 00 00 00 03 00 "
         "08 00 00 00 00 00 00 00 0A"},
        {"drag-move within a line",
         [] {
             SELECTDATA sel = Range(4, 2, 4, 5);
             return EntryUndoMoveStr(&sel, 10, 6);
         },
         "0B 04 00 00 00 02 00 06 00 00 00 09 00 04 00 0B"},
        {"drag-move of lines",
         [] {
             SELECTDATA sel = Range(2, 1, 4, 0);
             return EntryUndoMoveLines(&sel, 1, 3, 7, 9);
         },
         "0C 02 00 00 00 01 00 04 00 00 00 00 00 07 00 00 00 02 00 07 00 01 0C"},
        {"auto-indent after Enter", [] { return EntryUndoAutoIndent((const BYTE *)"\t ", 2, 1, 1, &indented.node); },
         "0D 01 05 00 00 00 02 00 01 00 09 20 20 01 00 00 00 0D"},
        {"case conversion", [] { return EntryUndoCaseCnv(3, 8, 4, 1); }, "12 03 00 08 00 00 00 04 00 01 12"},
        {"width conversion",
         [] { return EntryUndoWidthCnv(1, 2, (const BYTE *)"ab", 2, (const BYTE *)"\x82\x81\x82\x82", 4); },
         "13 01 00 02 00 00 00 02 00 04 00 61 62 82 81 82 82 01 00 00 00 13"},
        {"conversion start keeps the selection as stored",
         [] {
             SELECTDATA sel = Range(3, 4, 1, 2);
             sel.startLineLen = 10;
             sel.endLineLen = 7;
             return EntryUndoCnvStart(&sel);
         },
         "14 04 00 03 00 00 00 0A 00 02 00 01 00 00 00 07 00 14"},
        {"conversion end",
         [] {
             SELECTDATA sel = Range(1, 0, 1, 3);
             return EntryUndoCnvEnd(&sel);
         },
         "15 00 00 01 00 00 00 00 00 03 00 01 00 00 00 00 00 15"},
        {"INSDELLINE refers to the line it takes",
         [] { return EntryUndoDeleteLine(1, &abc.node) && EntryUndoInsDelLine(2); },
         "16 02 00 00 00 0B 00 00 00 16"},
        {"text put in place of a selection",
         [] {
             // The new text is passed in first, yet it stands after the embedded block in the
             // expected bytes. The record is therefore complete only once the 3 announced bytes
             // have arrived and EntryUndoBlockDeleteEnd has been called.
             SELECTDATA sel = Range(2, 0, 2, 2);
             return EntryUndoReplaceSelect("XY", 2, 0, 1, 3) && EntryUndoSelectPiece(0x50, 3, (const BYTE *)"abc") &&
                    EntryUndoBlockDeleteEnd(&sel);
         },
         "17 02 00 00 00 B1 00 00 00 05 01 00 00 00 03 00 00 00 50 00 00 00 03 00 61 62 63 03 00 02 00 00 00 "
         "00 00 02 00 00 00 02 00 01 00 00 00 05 58 59 00 02 00 00 00 00 00 02 00 00 00 01 00 02 00 00 00 17"},
        {"TAB before lines",
         [] {
             SELECTDATA sel = Range(2, 0, 5, 3);
             return EntryUndoTabInsert(&sel);
         },
         "18 00 00 03 00 02 00 00 00 05 00 00 00 18"},
        {"blank removed from lines",
         [] {
             SELECTDATA sel = Range(2, 0, 5, 3);
             return EntryUndoBlankDelete(&sel, '\t');
         },
         "19 09 00 00 03 00 02 00 00 00 05 00 00 00 19"},
    };
    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ClearUndoBuffer(), 1);
        // The runs outlive the log they were stored in, so after ClearUndoBuffer a storageRef left
        // by an earlier case would refer to bytes that are gone. With 0 each case begins a new
        // run, which the expected bytes rely on.
        caseless.storageRef = plain.storageRef = 0;
        // Any nonzero result passes here, also -1; it is the byte comparison on the next line that
        // shows a record was really written.
        EXPECT_TRUE(c.write());
        EXPECT_EQ(LastRecord(), c.bytes);
        EXPECT_EQ(MemData.redoCount, 0u);
        EXPECT_TRUE(CheckUndoInvariants());
    }
}

// Groups are single bytes around what they hold and never count.
TEST_F(UndoLog, GroupBytesSurroundTheirRecordsUncounted)
{
    EXPECT_EQ(EntryUndoMacroStart(), 1);
    EXPECT_EQ(EntryUndoGroupStart(), 1);
    EXPECT_EQ(EntryUndoInsertLine(1, 1), 1);
    EXPECT_EQ(EntryUndoGroupEnd(), 1);
    EXPECT_EQ(EntryUndoMacroEnd(), 1);
    // Twelve bytes: four group bytes and the 8-byte INSERTLINE record. A group byte is its own
    // first and last byte, so it can be read from both sides without a repeated kind.
    EXPECT_EQ(Log(), "0E 10 02 01 00 01 00 00 00 02 11 0F");
    EXPECT_EQ(MemData.undoCount, 1u);
    EXPECT_TRUE(CheckUndoInvariants());
}

// Closing a group that holds nothing takes its start byte back. That has to work from the inside
// out: once the inner group has vanished, the macro around it is empty as well and vanishes too.
// The committed size must return with it, or empty groups would slowly use up the log.
TEST_F(UndoLog, AnEmptyGroupLeavesTheLogUnchanged)
{
    ASSERT_EQ(Type('a'), 1);
    const std::string before = Log();
    const DWORD commit = MemData.undoCommitSize;
    EXPECT_EQ(EntryUndoMacroStart(), 1);
    EXPECT_EQ(EntryUndoGroupStart(), 1);
    EXPECT_EQ(EntryUndoGroupEnd(), 1);
    EXPECT_EQ(EntryUndoMacroEnd(), 1);
    EXPECT_EQ(Log(), before);
    EXPECT_EQ(MemData.undoCommitSize, commit);
    EXPECT_EQ(MemData.undoCount, 1u);
    EXPECT_TRUE(CheckUndoInvariants());
}

// The character values and where a Delete finds nothing to record.
TEST_F(UndoLog, CharactersAreLeadLowWordsAndNothingBeyondTheLine)
{
    // The first byte of a pair ends up in the low half of the value, so 82 A0 gives 0xA082 and CR
    // LF gives 0x0A0D. The return value is the number of bytes the character takes, with 0 for an
    // index at or past the length.
    struct {
        const char *text;
        DWORD index;
        int bytes;
        WORD value;
    } cases[] = {
        {"\x82\xA0", 0, 2, 0xA082},  // a pair
        {"a\x82", 1, 1, 0x82},       // a lead byte as the last byte of the line
        {"\x82 ", 0, 1, 0x82},       // a lead byte without its trail byte
        {"\r\n", 0, 2, 0x0A0D},      // CR LF
        {"a\r", 1, 1, '\r'},         // CR without LF
        {"ab", 2, 0, 0},             // beyond the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        WORD value = 0;
        EXPECT_EQ(GetUndoCharAt((const BYTE *)c.text, (DWORD)strlen(c.text), c.index, &value), c.bytes);
        EXPECT_EQ(value, c.value);
    }
    Line last(3, "ab");
    // Column 3 counts from 1 and so means index 2, just past "ab", and the line has no line end to
    // delete. The result is -1 and not 0, which keeps "nothing to record" apart from a failed
    // write; the log stays empty.
    EXPECT_EQ(EntryUndoCharDelete(46, 3, &last.node), -1);
    EXPECT_EQ(MemData.undoPos, MemData.undoBase);
}

// Where the text put in ends: the line and 0-based column of its last byte.
TEST_F(UndoLog, PastedTextEndsAtItsLastByte)
{
    struct {
        const char *text;
        DWORD endLine;
        short endCol;
    } cases[] = {
        {"abc", 5, 5},            // within the line: column 3 + 3 - 1
        {"ab\r\n", 5, 6},         // its LF, still on the start line
        {"ab\r\ncd", 6, 1},       // the last part on the next line
        {"a\r\nbc\r\n", 6, 3},    // the LF of the last complete line
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        UNDO_RECORD rec;
        ASSERT_EQ(EntryUndoPaste(c.text, 1, 5, 3, 0, 0), 1);
        ASSERT_TRUE(ReadUndoRecordBefore(MemData.undoPos, &rec));
        EXPECT_EQ(rec.range.startLine, 5u);
        EXPECT_EQ(rec.range.startCol, 3);
        EXPECT_EQ(rec.range.endLine, c.endLine);
        EXPECT_EQ(rec.range.endCol, c.endCol);
        EXPECT_EQ(std::string((const char *)rec.text, rec.textLength), c.text);
    }
    // An empty text writes no record and returns 0, so there is never a paste record without a
    // last byte to end at.
    EXPECT_EQ(EntryUndoPaste("", 0, 1, 0, 0, 0), 0);
}

// ---- Reading back ----

struct Expected {
    // Where the record began and ended when it was written. The pointers stay good while the log
    // grows, as it is committed in place. The backward pass compares start, the forward pass
    // compares end, and both run check, so a check must not depend on the direction or change the
    // log.
    BYTE *start;
    BYTE *end;
    std::function<void(const UNDO_RECORD &)> check;
};

// One of each kind, in a mix that also nests, groups and shares tables.
class MixedLog : public UndoLog {
protected:
    // In the order of writing, groups included, so the index of a record equals its place in the
    // log.
    std::vector<Expected> records;
    Line deleted{12, "deleted\r\n", 0x400};
    Line indented{13, "  y\r\n"};
    Line matches{14, "AB ab Ab aB cd"};
    Line wide{2, "\x81\x40"};
    UNDO_REPRUN caseless = MakeRun("ab", "-", UNDO_RUN_VARIABLE);
    UNDO_REPRUN wild = MakeRun("a*", "=", UNDO_RUN_WILDCARD);

    // Runs one write and notes the stretch of log it filled, however many calls the write makes.
    // ASSERT_GT with 0 also turns down -1. A failed ASSERT returns from Add alone, so Build would
    // carry on with a record missing from the list.
    void Add(const std::function<int()> &write, std::function<void(const UNDO_RECORD &)> check)
    {
        BYTE *start = MemData.undoPos;
        ASSERT_GT(write(), 0);
        ASSERT_TRUE(CheckUndoInvariants());
        records.push_back({start, MemData.undoPos, check});
    }
    // The order of the calls matters: the INSDELLINE record refers to the line deleted just before
    // it, and the modes expected of the replace records depend on which texts their run has stored
    // so far. A record inserted in between can change what later checks have to expect.
    void Build()
    {
        Add([] { return EntryUndoMacroStart(); }, [](const UNDO_RECORD &r) { EXPECT_EQ(r.kind, UNDO_MACROSTART); });
        Add([] { return EntryUndoCharInput('q', 0, 0, 4, 3, 0, 0); }, [](const UNDO_RECORD &r) {
            EXPECT_EQ(r.kind, UNDO_CHARINPUT);
            EXPECT_EQ(r.char1, 'q');
            EXPECT_EQ(r.column, 4);
            EXPECT_EQ(r.line, 3u);
            EXPECT_EQ(r.block, nullptr);
        });
        Add([] {
            // Two lines and 3 bytes are announced: "z" from the last line and then the CR LF from
            // the first line, 1 + 2.
            SELECTDATA sel = Range(2, 3, 3, 0);
            return EntryUndoCharInput(0x0A0D, 0, 0, 4, 2, 2, 3) && EntryUndoSelectPiece(0x70, 1, (const BYTE *)"z") &&
                   EntryUndoSelectPiece(0x60, 2, (const BYTE *)"\r\n") && EntryUndoBlockDeleteEnd(&sel);
        }, [](const UNDO_RECORD &r) {
            EXPECT_EQ(r.char1, 0x0A0D);
            ASSERT_NE(r.block, nullptr);
            UNDO_RECORD b;
            // r.block points at the first byte of the embedded block, which is laid out like a
            // free-standing block deletion and is read by the same function.
            ASSERT_TRUE(ReadUndoRecordAt(r.block, &b));
            EXPECT_EQ(b.kind, UNDO_BLOCKDELETE);
            EXPECT_EQ(b.lines, 2u);
            EXPECT_EQ(b.range.endLine, 3u);
            // undo reads the first line's piece first
            const BYTE *cursor = NULL;
            UNDO_PIECE piece;
            // A null cursor starts the walk, and the reader moves it on with each piece until it
            // returns false. Going back yields 0x60 and then 0x70, the reverse of the writing
            // order.
            ASSERT_TRUE(ReadUndoPieceBack(&b, &cursor, &piece));
            EXPECT_EQ(piece.cacheOffset, 0x60u);
            EXPECT_EQ(std::string((const char *)piece.bytes, piece.length), "\r\n");
            ASSERT_TRUE(ReadUndoPieceBack(&b, &cursor, &piece));
            EXPECT_EQ(piece.cacheOffset, 0x70u);
            EXPECT_FALSE(ReadUndoPieceBack(&b, &cursor, &piece));
            // The cursor has to be cleared before walking the other way. Read forwards, the block
            // gives the piece written first, 0x70.
            cursor = NULL;
            ASSERT_TRUE(ReadUndoPiece(&b, &cursor, &piece));
            EXPECT_EQ(piece.cacheOffset, 0x70u);
        });
        Add([] { return EntryUndoMacroEnd(); }, [](const UNDO_RECORD &r) { EXPECT_EQ(r.kind, UNDO_MACROEND); });
        Add([] { return EntryUndoCopyInsertLine(0, 2, 8); }, [](const UNDO_RECORD &r) {
            EXPECT_EQ(r.kind, UNDO_COPYINSERTLINE);
            EXPECT_EQ(r.line, 8u);
        });
        Add([this] { return EntryUndoDeleteLine(3, &deleted.node); }, [](const UNDO_RECORD &r) {
            EXPECT_EQ(r.kind, UNDO_DELETELINE);
            EXPECT_EQ(r.cacheOffset, 0x400u);
            EXPECT_EQ(std::string((const char *)r.text, r.textLength), "deleted\r\n");
        });
        Add([] { return EntryUndoInsDelLine(12); }, [](const UNDO_RECORD &r) {
            const BYTE *text;
            WORD length;
            // The record holds no copy of the line, just a reference to the deletion's text in the
            // log. It can be resolved in both passes because the bytes of undone records stay
            // where they are.
            ASSERT_TRUE(GetDeletedLineText(r.reference, &text, &length));
            EXPECT_EQ(std::string((const char *)text, length), "deleted\r\n");
        });
        Add([this] { return EntryUndoConfirmReplace(1, &matches.node, 2, &caseless); }, [](const UNDO_RECORD &r) {
            EXPECT_EQ(r.mode, 1);
            const BYTE *text;
            WORD length;
            // The check runs after Build, so the table already holds the texts of the later
            // matches too: entry 1 is "AB" from this record, entry 2 is "Ab" from the match at
            // column 7.
            ASSERT_TRUE(GetUndoTableText(r.table, 1, &text, &length));
            EXPECT_EQ(std::string((const char *)text, length), "AB");
            ASSERT_TRUE(GetUndoTableText(r.table, 2, &text, &length));
            EXPECT_EQ(std::string((const char *)text, length), "Ab");
            EXPECT_EQ(std::string((const char *)r.search, r.searchLength), "ab");
            EXPECT_EQ(std::string((const char *)r.replace, r.replaceLength), "-");
        });
        Add([this] { return EntryUndoConfirmReplaceNext(4, &matches.node, 2, &caseless); },
            [](const UNDO_RECORD &r) { EXPECT_EQ(r.mode, 0); });  // equals the search text
        Add([this] { return EntryUndoConfirmReplaceNext(7, &matches.node, 2, &caseless); },
            [](const UNDO_RECORD &r) { EXPECT_EQ(r.mode, 2); });
        Add([this] { return EntryUndoConfirmReplace(1, &matches.node, 5, &wild); }, [](const UNDO_RECORD &r) {
            // In mode 4 the matched text is kept in the record itself and takes no table entry.
            // That is why the next match of this run, "cd" at column 13, can still become entry 1.
            EXPECT_EQ(r.mode, 4);
            EXPECT_EQ(std::string((const char *)r.text, r.textLength), "AB ab");
        });
        Add([this] { return EntryUndoConfirmReplaceNext(13, &matches.node, 2, &wild); }, [](const UNDO_RECORD &r) {
            EXPECT_EQ(r.mode, 1);  // the wildcard run's table was empty
            EXPECT_EQ(r.length, 2u);
        });
        Add([this] {
            // Start columns from 0 and the lengths for the two lines. In "AB ab Ab aB cd" the
            // first set picks AB, ab and Ab, the second picks aB and cd. The lengths are passed
            // because the matches of this run need not equal its search text.
            static const WORD c1[] = {0, 3, 6}, l1[] = {2, 2, 2}, c2[] = {9, 12}, l2[] = {2, 2};
            return EntryUndoReplaceAllLine(&caseless, 14, matches.node.str, matches.node.length, 3, c1, l1) &&
                   EntryUndoReplaceAllLine(&caseless, 15, matches.node.str, matches.node.length, 2, c2, l2) &&
                   EntryUndoReplaceAllEnd();
        }, [](const UNDO_RECORD &r) {
            EXPECT_EQ(r.kind, UNDO_REPLACEALL);
            EXPECT_EQ(r.lines, 2u);
            const BYTE *cursor = NULL;
            UNDO_REPLINE line;
            ASSERT_TRUE(ReadUndoReplaceLine(&r, &cursor, &line));
            EXPECT_EQ(line.line, 14u);
            EXPECT_EQ(HexOf(line.tableBytes, line.tableBytes + 3), "01 02 03");
            ASSERT_TRUE(ReadUndoReplaceLine(&r, &cursor, &line));
            EXPECT_EQ(GetUndoWord(line.columns + 2), 12);
            EXPECT_EQ(HexOf(line.tableBytes, line.tableBytes + 2), "04 04");
            EXPECT_STREQ((const char *)line.verbatim, "aB");
            // The texts are separated by a null, so the second begins 2 + 1 = 3 bytes after the
            // first.
            EXPECT_STREQ((const char *)line.verbatim + 3, "cd");
            EXPECT_FALSE(ReadUndoReplaceLine(&r, &cursor, &line));
        });
        Add([] {
            return EntryUndoInsertFileStart(20) && EntryUndoInsertFileLine((const BYTE *)"tail", 0x800, 4) &&
                   EntryUndoInsertFileLine((const BYTE *)"head\r\n", 0x810, 6) && EntryUndoInsertFileEnd(2, 4, 0, 21);
        }, [](const UNDO_RECORD &r) {
            EXPECT_EQ(r.line, 20u);
            EXPECT_EQ(r.lineAfter, 21u);
            EXPECT_EQ(r.mode, 1);  // not joined
            const BYTE *cursor = NULL;
            UNDO_PIECE piece;
            ASSERT_TRUE(ReadUndoInsertFilePiece(&r, &cursor, &piece));
            EXPECT_EQ(std::string((const char *)piece.bytes, piece.length), "tail");
            ASSERT_TRUE(ReadUndoInsertFilePiece(&r, &cursor, &piece));
            EXPECT_EQ(piece.cacheOffset, 0x810u);
            EXPECT_FALSE(ReadUndoInsertFilePiece(&r, &cursor, &piece));
        });
        Add([] { return EntryUndoGroupStart(); }, [](const UNDO_RECORD &r) { EXPECT_EQ(r.kind, UNDO_GROUPSTART); });
        Add([this] { return EntryUndoAutoIndent((const BYTE *)"\t", 1, 2, 0, &indented.node); },
            [](const UNDO_RECORD &r) {
                EXPECT_EQ(std::string((const char *)r.text, r.textLength), "\t");
                EXPECT_EQ(std::string((const char *)r.text2, r.text2Length), "  ");
            });
        Add([] { return EntryUndoWidthCnv(2, 6, (const BYTE *)"1", 1, (const BYTE *)"\x82\x50", 2); },
            [](const UNDO_RECORD &r) { EXPECT_EQ(r.text2Length, 2u); });
        Add([] { return EntryUndoGroupEnd(); }, [](const UNDO_RECORD &r) { EXPECT_EQ(r.kind, UNDO_GROUPEND); });
        Add([] {
            SELECTDATA sel = Range(6, 0, 6, 2);
            return EntryUndoReplaceSelect("new\r\ntext", 6, 0, 1, 3) && EntryUndoSelectPiece(0x90, 3, (const BYTE *)"old") &&
                   EntryUndoBlockDeleteEnd(&sel);
        }, [](const UNDO_RECORD &r) {
            EXPECT_EQ(r.kind, UNDO_REPLACESELECT);
            EXPECT_NE(r.block, nullptr);
            EXPECT_EQ(r.range.endLine, 7u);
            EXPECT_EQ(r.range.endCol, 3);
        });
        // The second byte of this pair, 0x40, is also a plain ASCII character. It must still be
        // taken together with its lead byte, giving 0x4081.
        Add([this] { return EntryUndoCharDelete(8, 1, &wide.node); },
            [](const UNDO_RECORD &r) { EXPECT_EQ(r.char1, 0x4081); });
        Add([] {
            SELECTDATA sel = Range(1, 0, 3, 1);
            return EntryUndoBlankDelete(&sel, ' ');
        }, [](const UNDO_RECORD &r) {
            EXPECT_EQ(r.mode, ' ');
            EXPECT_EQ(r.range.endLine, 3u);
        });
    }
};

// Walks the whole log back to its start and then forward to its end, checking each record on the
// way. Reading a record does not move the position; the Step calls do, and they accept the record
// just read.
TEST_F(MixedLog, ReadsBackwardsAndForwardsRecordByRecord)
{
    Build();
    const DWORD counted = MemData.undoCount;
    // Build adds 21 entries, and 4 of them are macro and group bytes that do not count.
    ASSERT_EQ(counted, 17u);
    // The index is unsigned, so it is tested before it is lowered; a condition of i >= 0 would
    // never end the loop.
    for (size_t i = records.size(); i-- > 0;) {
        SCOPED_TRACE(i);
        UNDO_RECORD rec;
        ASSERT_TRUE(ReadUndoRecordBefore(MemData.undoPos, &rec));
        EXPECT_EQ(rec.start, records[i].start);
        records[i].check(rec);
        DWORD before = MemData.undoCount;
        ASSERT_EQ(StepUndoPosBack(&rec), 1);
        // The four macro and group kinds have neighbouring values, so this range test covers them.
        // Stepping over one moves the position but leaves the count as it was.
        EXPECT_EQ(before - MemData.undoCount, rec.kind >= UNDO_MACROSTART && rec.kind <= UNDO_GROUPEND ? 0u : 1u);
        ASSERT_TRUE(CheckUndoInvariants());
    }
    EXPECT_EQ(MemData.undoPos, MemData.undoBase);
    EXPECT_EQ(MemData.redoCount, counted);
    UNDO_RECORD none;
    EXPECT_FALSE(ReadUndoRecordBefore(MemData.undoPos, &none));
    for (size_t i = 0; i < records.size(); i++) {
        SCOPED_TRACE(i);
        UNDO_RECORD rec;
        ASSERT_TRUE(ReadUndoRecordAt(MemData.undoPos, &rec));
        EXPECT_EQ(rec.end, records[i].end);
        records[i].check(rec);
        ASSERT_EQ(StepUndoPosForward(&rec), 1);
        ASSERT_TRUE(CheckUndoInvariants());
    }
    EXPECT_EQ(MemData.undoCount, counted);
    EXPECT_EQ(MemData.redoCount, 0u);
}

// Lengths and references that lie are found out without a read outside the
// log: the record sits at the very start of the reserved region.
TEST_F(UndoLog, AMalformedRecordIsNotFoundAndNothingIsReadOutsideTheLog)
{
    struct {
        const char *name;
        std::function<int()> write;
        // 1 is the closing kind byte itself, and larger values reach into the fields just before
        // it, which a reader coming from the end has to trust first.
        int fromEnd;  // the byte to spoil, counted back from the record's end
        BYTE value;
    } cases[] = {
        {"a line length reaching before the log", [] { return EntryUndoDeleteLine(1, KeptNode(1, "ab\r\n")); },
         3, 0xF0},
        {"a block with a huge line count",
         [] {
             SELECTDATA sel = Range(1, 0, 1, 0);
             return EntryUndoBlockDelete(1, 1) == 1 && EntryUndoSelectPiece(16, 1, (const BYTE *)"a") &&
                    EntryUndoBlockDeleteEnd(&sel);
         },
         2, 0x7F},
        {"a reference past the record", [] { return EntryUndoWidthCnv(1, 1, (const BYTE *)"a", 1, (const BYTE *)"b", 1); }, 2, 0x40},
        {"a paste length beyond the log", [] { return EntryUndoPaste("x", 0, 1, 0, 0, 0); }, 3, 0x80},
        {"a kind byte that names no kind", [] { return EntryUndoInsertLine(1, 1); }, 1, 26},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ClearUndoBuffer(), 1);
        ASSERT_EQ(c.write(), 1);
        // In the first case the deletion of a 4-byte text takes 20 bytes, and its closing length
        // is changed from 4 to 240, so the start worked out from it would lie in front of the log.
        // In the last case 26 is one more than 0x19, the highest kind byte in the table of
        // expected bytes above.
        MemData.undoPos[-c.fromEnd] = c.value;
        UNDO_RECORD rec;
        EXPECT_FALSE(ReadUndoRecordBefore(MemData.undoPos, &rec));
        EXPECT_FALSE(CheckUndoInvariants());
    }
}

TEST_F(UndoLog, ThePositionMovesOnlyOverTheRecordThatMeetsIt)
{
    ASSERT_EQ(Type('a'), 1);
    ASSERT_EQ(Type('b'), 1);
    UNDO_RECORD first, last;
    ASSERT_TRUE(ReadUndoRecordAt(MemData.undoBase, &first));
    ASSERT_TRUE(ReadUndoRecordBefore(MemData.undoPos, &last));
    // The first record ends at byte 14 while the position is at 28, so it may not be undone before
    // the second one.
    EXPECT_EQ(StepUndoPosBack(&first), 0);
    EXPECT_EQ(StepUndoPosForward(&last), 0);  // nothing to redo
    EXPECT_EQ(StepUndoPosBack(&last), 1);
    EXPECT_EQ(MemData.undoCount, 1u);
    EXPECT_EQ(MemData.redoCount, 1u);
    // One of two 14-byte records is left in front of the position. The size follows the position
    // back, although the undone record can still be redone.
    EXPECT_EQ(MemData.undoCommitSize, 14u);
    EXPECT_TRUE(CheckUndoInvariants());
}

// ---- Writing out of turn ----

TEST_F(UndoLog, AStepOutOfTurnSwitchesRecordingOffWithTheDebugBox)
{
    struct {
        const char *name;
        std::function<void()> write;
    } cases[] = {
        {"a piece without a block", [] { EntryUndoSelectPiece(16, 1, (const BYTE *)"a"); }},
        {"pieces short of what the block promised",
         [] {
             // The 3 bytes announced do arrive, but in one piece where two lines were promised.
             // The mismatch comes to light when the block is closed.
             SELECTDATA sel = Range(1, 0, 2, 0);
             EntryUndoBlockDelete(2, 3);
             EntryUndoSelectPiece(16, 3, (const BYTE *)"abc");
             EntryUndoBlockDeleteEnd(&sel);
         }},
        {"a piece beyond what the block promised",
         [] {
             EntryUndoBlockDelete(1, 1);
             EntryUndoSelectPiece(16, 2, (const BYTE *)"ab");
         }},
        {"a record begun while a block is open",
         [] {
             EntryUndoBlockDelete(1, 1);
             EntryUndoInsertLine(1, 1);
         }},
        {"a file piece without its start", [] { EntryUndoInsertFileLine((const BYTE *)"a", 16, 1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ClearUndoBuffer(), 1);
        ASSERT_EQ(Type('a'), 1);
        // Saved right after the typed a. The failed step puts the position back to this very
        // place, so the later check that the log is not at the saved state shows that switching
        // recording off counts more than an equal position.
        SetUndoSavePos();
        ResetTestHooks();
        c.write();
        // Exactly one box, even where a case makes several calls.
        EXPECT_EQ(g_testHooks.messageCount, 1);
        EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote debug");
        EXPECT_TRUE(AppData.undoFull);
        EXPECT_FALSE(CheckUndoAtSavePos());
        EXPECT_EQ(MemData.undoCount, 1u);
        EXPECT_TRUE(CheckUndoInvariants());  // back at the boundary after the typed a
    }
}

// ---- A full log ----

TEST_F(UndoLog, ARecordThatJustFitsIsKeptAndTheNextStopsRecording)
{
    RecreateUndoBuffer(kUndoUnit);
    // 30 + length + 4,096 headroom must stay below the buffer's size
    std::string fits(kUndoUnit - QN_UNDO_HEADROOM - 30 - 1, 'a');
    ASSERT_EQ(EntryUndoPaste(fits.c_str(), 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(MemData.undoCommitSize, kUndoUnit - QN_UNDO_HEADROOM - 1);
    EXPECT_FALSE(AppData.undoFull);
    EXPECT_EQ(g_testHooks.beepCount, 0);

    const std::string before = Log();
    // A group start takes a single byte: 98304 + 4096 = 102400, which is no longer below the size.
    // The record already written stays in the log.
    EXPECT_EQ(EntryUndoGroupStart(), 0);  // one byte more reaches the size
    EXPECT_TRUE(AppData.undoFull);
    EXPECT_STREQ(g_testHooks.lastStatus, kOverflowText);
    EXPECT_TRUE(g_testHooks.lastStatusTimed);
    EXPECT_STREQ(g_testHooks.undoRest, "***%");
    EXPECT_EQ(g_testHooks.beepCount, 1);
    EXPECT_EQ(Log(), before);

    // recording stays off: no record, no second notice
    EXPECT_EQ(Type('b'), 0);
    // Block deletion reports recording that is switched off with -1, where the other calls return
    // 0.
    EXPECT_EQ(EntryUndoBlockDelete(1, 1), -1);
    EXPECT_EQ(g_testHooks.statusCount, 1);
    EXPECT_EQ(g_testHooks.beepCount, 1);
    EXPECT_EQ(Log(), before);
    EXPECT_EQ(MemData.undoCount, 1u);
    EXPECT_TRUE(CheckUndoInvariants());
}

TEST_F(UndoLog, ARecordOneByteTooLargeIsRefused)
{
    RecreateUndoBuffer(kUndoUnit);
    // 98274 bytes of text, one more than in the test above, so the sum comes to exactly 102400.
    // The log was empty, and it has to stay so, without a partly written record or a larger
    // committed size.
    std::string tooLong(kUndoUnit - QN_UNDO_HEADROOM - 30, 'a');
    EXPECT_EQ(EntryUndoPaste(tooLong.c_str(), 0, 1, 0, 0, 0), 0);
    EXPECT_TRUE(AppData.undoFull);
    EXPECT_STREQ(g_testHooks.undoRest, "***%");
    EXPECT_EQ(g_testHooks.beepCount, 1);
    EXPECT_EQ(MemData.undoPos, MemData.undoBase);
    EXPECT_EQ(MemData.undoCommitSize, 0u);
}

// Conversions and the later steps of a growing record stop without a beep.
TEST_F(UndoLog, ConversionsAndContinuationsOverflowQuietly)
{
    // Leaves 20 bytes to write in. One case conversion of 11 bytes fits, and a second would bring
    // the total to 22.
    RecreateUndoBuffer(QN_UNDO_HEADROOM + 20);
    EXPECT_EQ(EntryUndoCaseCnv(1, 1, 30, 0), 1);  // 11 bytes
    EXPECT_EQ(EntryUndoCaseCnv(1, 1, 30, 0), 0);
    EXPECT_EQ(g_testHooks.beepCount, 0);
    EXPECT_STREQ(g_testHooks.lastStatus, kOverflowText);

    RecreateUndoBuffer(QN_UNDO_HEADROOM + 20);
    ASSERT_EQ(EntryUndoInsertFileStart(1), 1);
    EXPECT_EQ(EntryUndoInsertFileLine((const BYTE *)"abcdefghijklmnop", 16, 16), 0);
    EXPECT_EQ(g_testHooks.beepCount, 0);
    EXPECT_TRUE(AppData.undoFull);
    EXPECT_EQ(MemData.undoPos, MemData.undoBase);  // the open record is dropped
    EXPECT_TRUE(CheckUndoInvariants());
    // The end call still comes, because the caller works through its sequence. With recording off
    // it is turned away quietly with 0 and is not taken for a step out of turn, hence no message
    // box.
    EXPECT_EQ(EntryUndoInsertFileEnd(1, 0, 0, 1), 0);
    EXPECT_EQ(g_testHooks.messageCount, 0);
}

TEST_F(UndoLog, BufferFailuresShowTheirMessages)
{
    RecreateUndoBuffer(QN_DEFAULT_UNDO_SIZE);
    // Makes the first commit fail, so the record finds no memory although the log has room. The
    // position must not move, and recording goes off as it does for a full log.
    g_testHooks.failUndoCommitAt = 1;
    EXPECT_EQ(Type('a'), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "アンドゥバッファのコミットに失敗しました。");
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
    EXPECT_TRUE(AppData.undoFull);
    EXPECT_EQ(MemData.undoPos, MemData.undoBase);

    DestroyUndoBuffer();
    SettingData.undoBufferSize = 0;
    EXPECT_EQ(CreateUndoBuffer(), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "アンドゥバッファの確保に失敗しました。");
    // Without a buffer the calls return 0 instead of touching memory, so a program whose log could
    // not be created can still be edited, just without undo.
    EXPECT_EQ(ClearUndoBuffer(), 0);
    EXPECT_EQ(Type('a'), 0);

    DestroyDelLineBuffer();
    // The two values just outside the permitted range, 0 and one more than the maximum.
    for (DWORD size : {(DWORD)0, (DWORD)(QN_MAX_DELLINE_RING + 1)}) {
        SettingData.delLineRingSize = size;
        // Both rounds expect the same message, and the text of the first would still be there in
        // the second. Clearing the type first proves that a new box was shown.
        g_testHooks.lastType = 0;
        EXPECT_EQ(CreateDelLineBuffer(), 0);
        EXPECT_STREQ(g_testHooks.lastMessage,
                     "「行削除」機能で削除した行の挿入（復活）用バッファメモリの確保に失敗しました。");
        EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_TOPMOST | MB_ICONERROR));
    }
}

// ---- Emptying the log and the modified mark ----

TEST_F(UndoLog, EmptyingTheLogGivesEverythingBack)
{
    Line line(1, "gone\r\n");
    ASSERT_EQ(EntryUndoDeleteLine(1, &line.node), 1);
    ASSERT_EQ(Type('a'), 1);
    // Leaves one record to undo and one to redo, so that emptying has both counts to clear. The
    // deleted line goes as well, since the ring's text lives in the log.
    UndoOne();
    ASSERT_EQ(ClearUndoBuffer(), 1);
    EXPECT_EQ(MemData.undoPos, MemData.undoBase);
    EXPECT_EQ(MemData.undoSavePos, MemData.undoBase);
    EXPECT_EQ(MemData.undoCount + MemData.redoCount + MemData.undoCommitSize + MemData.undoHighWater, 0u);
    EXPECT_EQ(MemData.delLineCount, 0u);
    EXPECT_STREQ(g_testHooks.undoRest, "100%");
    EXPECT_TRUE(CheckUndoInvariants());
    // the decommitted pages are committed again for the next record
    ASSERT_EQ(Type('b'), 1);
    EXPECT_EQ(Log(), "00 00 62 00 00 00 01 00 01 00 00 00 00 00");
}

TEST_F(UndoLog, UndoingBackToTheSavedPositionClearsTheModifiedState)
{
    ASSERT_EQ(Type('a'), 1);
    SetUndoSavePos();
    ASSERT_EQ(Type('b'), 1);
    EXPECT_FALSE(CheckUndoAtSavePos());
    UndoOne();
    EXPECT_TRUE(CheckUndoAtSavePos());
    RedoOne();
    EXPECT_FALSE(CheckUndoAtSavePos());
}

// Undo past the save, then a new edit of the same size: the position the
// file was saved at now lies inside the new record's bytes and must not
// count as the saved state.
TEST_F(UndoLog, ANewRecordOverTheSavedPositionLosesIt)
{
    ASSERT_EQ(Type('a'), 1);
    SetUndoSavePos();
    // Both records are 14 bytes long, so typing b brings the position back to the value it had at
    // the save, though the document now holds b instead of a. Comparing positions alone would
    // wrongly call that saved; the new record has to drop the saved position.
    UndoOne();
    ASSERT_EQ(Type('b'), 1);
    EXPECT_FALSE(CheckUndoAtSavePos());
    UndoOne();
    EXPECT_FALSE(CheckUndoAtSavePos());
    // With the mark from loading cleared, the modified state found after emptying can come just
    // from the lost saved position.
    AppData.modifiedAtLoad = 0;
    ClearUndoBuffer();
    EXPECT_TRUE(AppData.modified);
}

TEST_F(UndoLog, EmptyingKeepsTheModifiedStateTheLogKnows)
{
    struct {
        const char *name;
        std::function<void()> edit;
        int modified;
    } cases[] = {
        {"nothing changed since the save", [] {}, 0},
        {"edited since the save", [] { Type('a'); }, 1},
        {"edited once the log had overflowed",
         [] {
             // Recording is off before the edit, so typing leaves no record and the position stays
             // at the saved one. The file must count as modified all the same.
             UndoOverflowOnCommit(0);
             Type('a');
         },
         1},
        {"overflowing on the first edit after the save",
         [] {
             // As many bytes as the default log is large, so the record cannot fit whatever else
             // it holds.
             std::string huge(QN_DEFAULT_UNDO_SIZE, 'x');
             EntryUndoPaste(huge.c_str(), 0, 1, 0, 0, 0);
         },
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngineRecords();
        ASSERT_EQ(ClearUndoBuffer(), 1);
        // Set after the log has been emptied and before the saved position is taken, so each case
        // starts as an unmodified file.
        AppData.modifiedAtLoad = 0;
        SetUndoSavePos();
        c.edit();
        ClearUndoBuffer();
        EXPECT_EQ(AppData.modified, c.modified);
        EXPECT_FALSE(AppData.undoFull);
        // the log cannot lead back to the saved state any more: the mark stays until saved
        ClearUndoBuffer();
        EXPECT_EQ(AppData.modified, c.modified);
    }
}

// ---- The deleted-line ring ----

TEST_F(UndoLog, TheRingKeepsTheLastThousandDeletedLinesNewestFirst)
{
    ASSERT_EQ(SettingData.delLineRingSize, 1000u);
    char text[32];
    for (int i = 1; i <= 1001; i++) {
        snprintf(text, sizeof(text), "line %d\r\n", i);
        ASSERT_EQ(EntryUndoDeleteLine(1, KeptNode(5, text)), 1);
    }
    EXPECT_EQ(MemData.delLineCount, 1000u);
    EXPECT_TRUE(CheckUndoInvariants());

    // INSDELLINE puts each line in above the caret line, so taking them
    // newest first rebuilds the deleted lines in their order
    std::vector<std::string> inserted;
    for (int i = 0; i < 1000; i++) {
        DWORD named, taken;
        const BYTE *line;
        WORD length;
        ASSERT_EQ(CheckDeletedLine(), 1);
        // The record is written before the line is taken, because it refers to the newest line
        // still in the ring. Taking first would make it name the next older one; the comparison of
        // taken with named checks this order.
        ASSERT_EQ(EntryUndoInsDelLine(5), 1);
        UNDO_RECORD rec;
        ASSERT_TRUE(ReadUndoRecordBefore(MemData.undoPos, &rec));
        named = rec.reference;
        ASSERT_EQ(TakeDeletedLine(&line, &length, &taken), 1);
        EXPECT_EQ(taken, named);
        inserted.insert(inserted.begin(), std::string((const char *)line, length));
    }
    for (int i = 0; i < 1000; i++) {
        snprintf(text, sizeof(text), "line %d\r\n", i + 2);
        ASSERT_EQ(inserted[i], text);
    }
    EXPECT_TRUE(CheckUndoInvariants());
    ResetTestHooks();
    EXPECT_EQ(CheckDeletedLine(), 0);
    EXPECT_STREQ(g_testHooks.lastStatus, kNoDeletedLine);
    EXPECT_TRUE(g_testHooks.lastStatusTimed);
    EXPECT_EQ(g_testHooks.beepCount, 1);
    const BYTE *line;
    WORD length;
    DWORD ref;
    EXPECT_EQ(TakeDeletedLine(&line, &length, &ref), 0);
}

TEST_F(UndoLog, DeletingAfterAReinsertRestartsTheRingWithTheNewLine)
{
    for (const char *t : {"one\r\n", "two\r\n", "three\r\n"})
        ASSERT_EQ(EntryUndoDeleteLine(1, KeptNode(1, t)), 1);
    const BYTE *line;
    WORD length;
    DWORD ref;
    ASSERT_EQ(TakeDeletedLine(&line, &length, &ref), 1);
    // "one" and "two" are still in the ring at this point. A deletion after a line has been taken
    // drops them, so the count is 1 and not 3, and the next re-insert run brings back "four"
    // alone.
    ASSERT_EQ(EntryUndoDeleteLine(1, KeptNode(1, "four\r\n")), 1);
    EXPECT_EQ(MemData.delLineCount, 1u);
    ASSERT_EQ(TakeDeletedLine(&line, &length, &ref), 1);
    EXPECT_EQ(std::string((const char *)line, length), "four\r\n");
    EXPECT_EQ(TakeDeletedLine(&line, &length, &ref), 0);
}

// A line deleted while nothing can be recorded cannot be put back; the ring
// must not offer the line deleted before it instead.
TEST_F(UndoLog, ALineDeletedWhileTheLogIsFullIsNeverReplacedByAnOlderOne)
{
    ASSERT_EQ(EntryUndoDeleteLine(1, KeptNode(1, "older\r\n")), 1);
    UndoOverflowOnCommit(0);
    EXPECT_EQ(EntryUndoDeleteLine(1, KeptNode(1, "newer\r\n")), 0);
    // Clears the overflow notice, so that the status text checked next is the one CheckDeletedLine
    // shows.
    ResetTestHooks();
    EXPECT_EQ(CheckDeletedLine(), 0);
    EXPECT_STREQ(g_testHooks.lastStatus, kNoDeletedLine);
}

// Undo and redo of a deletion take its line out of the ring and put it back;
// once a re-insert has taken lines, undo empties the ring.
TEST_F(UndoLog, UndoAndRedoOfADeletedLineMoveTheRing)
{
    ASSERT_EQ(EntryUndoDeleteLine(1, KeptNode(1, "first\r\n")), 1);
    ASSERT_EQ(EntryUndoDeleteLine(1, KeptNode(1, "second\r\n")), 1);
    UndoOne();
    EXPECT_EQ(MemData.delLineCount, 1u);
    EXPECT_TRUE(CheckUndoInvariants());
    RedoOne();
    EXPECT_EQ(MemData.delLineCount, 2u);
    EXPECT_TRUE(CheckUndoInvariants());

    const BYTE *line;
    WORD length;
    DWORD ref;
    ASSERT_EQ(EntryUndoInsDelLine(1), 1);
    // Takes "second" and leaves "first" in the ring. From here on the ring no longer matches the
    // deletions in the log one to one, so undoing the second deletion empties it, and "first" is
    // given up too.
    ASSERT_EQ(TakeDeletedLine(&line, &length, &ref), 1);
    UndoOne();  // the re-insert
    UndoOne();  // the second deletion
    EXPECT_EQ(MemData.delLineCount, 0u);
    EXPECT_TRUE(CheckUndoInvariants());
}

}  // namespace
