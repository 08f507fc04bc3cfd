// Saving the document to real files: the bytes of every code with every
// newline, mark and end-of-file mark; what the records say afterwards;
// failures that must leave the old file as it was; the backup copy and its
// numbered folders; and the saves that must never happen (untitled name,
// read-only document).
#include "save_fixture.h"

namespace {

// Gives each test a root folder and binds the document to doc.txt in it through BindTo. The tests
// then set up text and read records, save, and compare the bytes on disk with the records left in
// MemData, AppData and the test hooks.
class FileSave : public SaveFixture {
protected:
    std::string target;
    void SetUp() override
    {
        SaveFixture::SetUp();
        target = root + "doc.txt";
        BindTo(target);
    }
    // Saves with a message box allowed (first argument 0) and an explicit code and newline kind.
    // Tests that pass NULL instead of an option let the save use what the document's records hold.
    int Save(int code, int crlfKind)
    {
        SAVEOPTION option = {0, code, crlfKind, 0};
        return SaveEditFile(0, 0, &option);
    }
};

TEST_F(FileSave, EveryCodeNewlineAndMarkGivesItsExactBytes)
{
    // Only the first line ends in a newline, so the file must be mark, first character, newline,
    // "a", end-of-file mark, which is the order in which expected is put together.
    Document({"あ\r\n", "a"});
    // (kind asked, newline the read recorded) -> kind written
    struct { int asked, recorded, written; } newlines[] = {
        {QN_CRLF_CRLF, QN_CRLF_LF, QN_CRLF_CRLF}, {QN_CRLF_CR, QN_CRLF_CRLF, QN_CRLF_CR},
        {QN_CRLF_LF, QN_CRLF_CRLF, QN_CRLF_LF},   {QN_CRLF_KEEP, QN_CRLF_CRLF, QN_CRLF_CRLF},
        {QN_CRLF_KEEP, QN_CRLF_CR, QN_CRLF_CR},   {QN_CRLF_KEEP, QN_CRLF_LF, QN_CRLF_LF},
        {QN_CRLF_KEEP, QN_CRLF_KEEP, QN_CRLF_CRLF},  // a file without any newline
    };
    for (const CODEFORM &f : kForms) {
        for (const auto &n : newlines) {
            // The counter is used as two bits: bit 0 turns the byte order mark on, bit 1 the
            // end-of-file mark. So 2 means an end-of-file mark without a byte order mark, and 0 to
            // 3 cover all four pairs.
            for (int marks = 0; marks < 4; marks++) {
                SettingData.writeBom = marks & 1;
                SettingData.eofMarkOnSave = (marks & 2) != 0;
                // Must be repeated in every pass: a save puts the written code and newline into
                // the document's records, so the next QN_CRLF_KEEP case would otherwise start from
                // the result of the one before.
                RecordRead(QN_CODE_SJIS, n.recorded, 0);
                std::string expected = (SettingData.writeBom ? f.bom : "") + f.a + f.crlf[n.written] + f.latin +
                                       (SettingData.eofMarkOnSave ? f.eof : "");
                std::string why = std::string(f.name) + " asked " + std::to_string(n.asked) + " recorded " +
                                  std::to_string(n.recorded) + " marks " + std::to_string(marks);
                ASSERT_EQ(Save(f.code, n.asked), 1) << why;
                EXPECT_EQ(ReadWholeFile(target), expected) << why;
                // All six bytes are compared, so nothing of a longer earlier newline may remain.
                // The six zeros added to the expected text pad a short newline such as a lone LF
                // and keep memcmp inside the string.
                EXPECT_EQ(memcmp(MemData.crlfChars, (f.crlf[n.written] + std::string(6, '\0')).data(), 6), 0)
                    << why << ": the newline written becomes the document's";
                EXPECT_EQ(MemData.charCode, f.code) << why;
            }
        }
    }
    EXPECT_EQ(g_testHooks.messageCount, 0);
}

TEST_F(FileSave, ExamplesSpelledOut)
{
    Document({"あ\r\n", "a"});
    ASSERT_EQ(Save(QN_CODE_UTF16LE, QN_CRLF_KEEP), 1);
    // The length is passed because the bytes contain zeros. In little endian, あ (U+3042) is 42 30,
    // then come CR, LF and "a" with two bytes each: 8 in all, with no mark.
    EXPECT_EQ(ReadWholeFile(target), B("\x42\x30\x0D\x00\x0A\x00\x61\x00", 8));
    // The save above left a UTF-16LE newline in the records; this puts back a Shift-JIS read with
    // CR LF before the next QN_CRLF_KEEP.
    RecordRead(QN_CODE_SJIS, QN_CRLF_CRLF, 0);
    SettingData.writeBom = SettingData.eofMarkOnSave = 1;
    ASSERT_EQ(Save(QN_CODE_UTF16BE, QN_CRLF_KEEP), 1);
    // Two bytes for the mark FE FF, then あ, CR, LF, "a" and the end-of-file character 1A as 16-bit
    // units with the high byte first: 12 bytes.
    EXPECT_EQ(ReadWholeFile(target), B("\xFE\xFF\x30\x42\x00\x0D\x00\x0A\x00\x61\x00\x1A", 12));
}

// The recorded newline is read in the document's code and written in the
// target's; bytes that are no newline of the document's code (a read with
// a forced code records the file's own) never reach the file: CR LF.
TEST_F(FileSave, RecordedNewlineIsReExpressedOrReplacedByCrLf)
{
    Document({"a\r\n", "b"});
    // The first three cases hold a newline valid in docCode, which must come out as the same
    // newline in the target code. The last two hold bytes of the wrong width for docCode and must
    // come out as CR LF.
    struct { int docCode; std::string recorded; int target; std::string written; const char *why; } cases[] = {
        {QN_CODE_UTF16LE, B("\n\0", 2), QN_CODE_SJIS, "\n", "UTF-16LE LF as Shift-JIS"},
        {QN_CODE_UTF16BE, B("\0\r", 2), QN_CODE_UTF8, "\r", "UTF-16BE CR as UTF-8"},
        {QN_CODE_EUC, "\n", QN_CODE_UTF16BE, B("\0\n", 2), "EUC-JP LF as UTF-16BE"},
        {QN_CODE_SJIS, B("\0\r\0\n", 4), QN_CODE_SJIS, "\r\n", "UTF-16 bytes recorded for a Shift-JIS document"},
        {QN_CODE_UTF16LE, "\r\n", QN_CODE_UTF16LE, B("\r\0\n\0", 4), "8-bit bytes recorded for a UTF-16 document"},
    };
    for (const auto &c : cases) {
        MemData.charCode = c.docCode;
        // Cleared first, because a one-byte newline copied over a longer one would leave old bytes
        // behind it and be read as something else.
        memset(MemData.crlfChars, 0, sizeof(MemData.crlfChars));
        memcpy(MemData.crlfChars, c.recorded.data(), c.recorded.size());
        ASSERT_EQ(Save(c.target, QN_CRLF_KEEP), 1) << c.why;
        std::string text = ReadWholeFile(target);
        // Cuts out what lies between "a" and "b", with no marks in the file. The big endian slice
        // is two bytes because its one case writes a lone LF; the little endian case writes CR LF,
        // four bytes; in the 8-bit codes one byte is dropped at each end.
        std::string newline = c.target == QN_CODE_UTF16BE   ? text.substr(2, 2)
                              : c.target == QN_CODE_UTF16LE ? text.substr(2, 4)
                                                            : text.substr(1, text.size() - 2);
        EXPECT_EQ(newline, c.written) << c.why;
    }
}

TEST_F(FileSave, MarkOfTheReadFileIsKeptOnlyWhereACodeHasOne)
{
    Document({"a"});
    // The last argument records that the file read had a mark. It alone must bring the mark back
    // when the save is given no option.
    RecordRead(QN_CODE_UTF8, QN_CRLF_CRLF, 1);
    ASSERT_EQ(SaveEditFile(0, 0, NULL), 1);
    // The literal is split so that "a" is not taken as a further digit of the hex escape before
    // it.
    EXPECT_EQ(ReadWholeFile(target), "\xEF\xBB\xBF" "a") << "open then save keeps the mark";
    // Here both the recorded mark and the setting ask for one, and EUC-JP must still be written
    // without it.
    RecordRead(QN_CODE_SJIS, QN_CRLF_CRLF, 1);
    SettingData.writeBom = 1;
    ASSERT_EQ(Save(QN_CODE_EUC, QN_CRLF_KEEP), 1);
    EXPECT_EQ(ReadWholeFile(target), "a") << "never for EUC-JP";
}

TEST_F(FileSave, LastLineWithoutNewlineAndEmptyLastLine)
{
    // A final empty line stands for the text after the last newline and adds no bytes: "x", "y"
    // and "" with CR give x CR y CR. A document of one empty line gives a file of zero length.
    struct { std::vector<std::string> lines; int kind; std::string bytes; } cases[] = {
        {{"x\r\n", "y"}, QN_CRLF_LF, "x\ny"},
        {{"x\r\n", "y\r\n", ""}, QN_CRLF_CR, "x\ry\r"},
        {{""}, QN_CRLF_CRLF, ""},
    };
    for (const auto &c : cases) {
        Document(c.lines);
        ASSERT_EQ(Save(QN_CODE_SJIS, c.kind), 1);
        EXPECT_EQ(ReadWholeFile(target), c.bytes);
    }
}

// Lines of the longest length, in the widest code, through several
// flushes of the output buffer, and the half-width kana forms.
TEST_F(FileSave, LongLinesAcrossManyBufferFlushes)
{
    std::string line;
    // Each あ takes two bytes in the document, so the characters and CR LF together fill a line to
    // QN_MAX_LINE_LENGTH. In UTF-8 each becomes three bytes, so the output is about half as long
    // again as the text in memory.
    for (int i = 0; i < (QN_MAX_LINE_LENGTH - 2) / 2; i++)
        line += "あ";
    line += "\r\n";
    std::vector<std::string> lines(200, line);
    lines.push_back("ｱ");
    Document(lines);
    ASSERT_EQ(Save(QN_CODE_UTF8, QN_CRLF_KEEP), 1);
    std::string one;
    for (int i = 0; i < (QN_MAX_LINE_LENGTH - 2) / 2; i++)
        one += "\xE3\x81\x82";
    one += "\r\n";
    std::string expected;
    for (int i = 0; i < 200; i++)
        expected += one;
    expected += "\xEF\xBD\xB1";
    std::string text = ReadWholeFile(target);
    EXPECT_EQ(text.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two very long texts; the size
    // check above gives the first hint.
    EXPECT_TRUE(text == expected);
    ASSERT_EQ(Save(QN_CODE_EUC, QN_CRLF_LF), 1);
    text = ReadWholeFile(target);
    EXPECT_EQ(text.substr(text.size() - 3), "\n\x8E\xB1") << "half-width kana behind SS2";
}

TEST_F(FileSave, SavedDocumentCountsAsUnmodifiedInTheWrittenCode)
{
    Document({"a"});
    // A document with no known code yet: the save without an option has to choose one itself.
    RecordRead(QN_CODE_DETECT, QN_CRLF_CRLF, 0);
    ASSERT_EQ(SaveEditFile(0, 0, NULL), 1);
    EXPECT_EQ(ReadWholeFile(target), "a") << "a new document's code 0 is written as Shift-JIS";
    ASSERT_EQ(Save(QN_CODE_UTF16LE, QN_CRLF_LF), 1);
    EXPECT_EQ(MemData.charCode, QN_CODE_UTF16LE);
    EXPECT_EQ(MemData.openCharCode, QN_CODE_UTF16LE) << "the next read takes the saved code";
    EXPECT_EQ(AppData.modified, 0);
    EXPECT_EQ(AppData.modifiedAtLoad, 0);
    // The undo position at the time of the save becomes the saved position, which ties the
    // unmodified state to this point in the undo history.
    EXPECT_EQ(MemData.undoSavePos, MemData.undoPos);
    EXPECT_STREQ(g_testHooks.lastStatus, "上書き保存しました。");
    EXPECT_EQ(g_testHooks.lastStatusTimed, 1);
    EXPECT_GT(g_testHooks.modifiedShown, 0);
}

// ---- Failures leave the old file whole ----

class FailedSave : public FileSave {
protected:
    const std::string old = "old text\r\nkept\r\n";
    void SetUp() override
    {
        FileSave::SetUp();
        ASSERT_TRUE(WriteWholeFile(target, old));
        std::string line(QN_MAX_LINE_LENGTH - 2, 'x');
        // Each line is QN_MAX_LINE_LENGTH bytes with its CR LF. The size matters: a short text
        // would fit in one write, and a failure in a later write could not be provoked.
        Document(std::vector<std::string>(300, line + "\r\n"));  // several output buffers
    }
    // Checks disk and records together. The folder may list only doc.txt, and modified flag, code
    // and path must be as before the save; a code already switched to the one asked for would
    // describe a file that was never written.
    void ExpectOldFileWhole(const char *why)
    {
        EXPECT_TRUE(ReadWholeFile(target) == old) << why;
        EXPECT_EQ(ListFolder(root), std::vector<std::string>{"doc.txt"}) << why << ": no temporary file left";
        EXPECT_EQ(AppData.modified, 1) << why << ": the document stays modified";
        EXPECT_EQ(MemData.charCode, QN_CODE_SJIS) << why;
        EXPECT_STREQ(TmpFile.fullPath, target.c_str()) << why;
    }
};

TEST_F(FailedSave, ShortWriteAnywhereIsAFailure)
{
    // The number picks the write that comes up short: the first, the second or a later one, when
    // part of the new text has already been written. The hooks are reset in each pass so that
    // exactly one message is counted per save.
    for (int at : {1, 2, 5}) {
        ResetTestHooks();
        g_testHooks.shortSaveWriteAt = at;
        EXPECT_EQ(Save(QN_CODE_UTF16LE, QN_CRLF_KEEP), 0) << at;
        EXPECT_EQ(g_testHooks.messageCount, 1);
        EXPECT_STREQ(g_testHooks.lastMessage, "ファイルの保存に失敗しました。ディスク容量が不足しているものと思われます。");
        EXPECT_EQ(g_testHooks.lastType, (UINT)(MB_ICONERROR | MB_TOPMOST));
        ExpectOldFileWhole("short write");
    }
    ResetTestHooks();
    g_testHooks.shortSaveWriteAt = 2;
    // First argument 1 is the silent save: the same failure returns 0 and leaves the file whole,
    // but no box appears.
    EXPECT_EQ(SaveEditFile(1, 0, NULL), 0);
    EXPECT_EQ(g_testHooks.messageCount, 0) << "a silent save shows no box";
    ExpectOldFileWhole("silent short write");
}

// The attribute must survive the refusal: a save that cleared it to get at the file and then gave
// up would leave the file unprotected.
TEST_F(FailedSave, ReadOnlyTargetIsRefusedAndKeepsItsAttribute)
{
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(SaveEditFile(0, 0, NULL), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "ファイルのオープンに失敗しました。");
    ExpectOldFileWhole("read-only");
    EXPECT_EQ(GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY, (DWORD)FILE_ATTRIBUTE_READONLY);
    ResetTestHooks();
    EXPECT_EQ(SaveEditFile(1, 0, NULL), 0);
    EXPECT_EQ(g_testHooks.messageCount, 0);
    // A silent save reports the failed open in the status line instead of a box.
    EXPECT_STREQ(g_testHooks.lastStatus, "ﾌｧｲﾙのｵｰﾌﾟﾝに失敗しました。");
}

TEST_F(FailedSave, FileHeldByAnotherProgramIsRefused)
{
    // The handle shares reading only, so opening the file for writing or replacing it fails while
    // the handle is open. It is closed before the checks.
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SaveEditFile(0, 0, NULL), 0);
    CloseHandle(held);
    EXPECT_STREQ(g_testHooks.lastMessage, "ファイルのオープンに失敗しました。");
    ExpectOldFileWhole("held");
}

// A folder whose path leaves no room for the name of a new file beside the
// target: the target itself can be opened, but nothing may be written
// until the whole document has a place of its own.
TEST_F(FailedSave, NoRoomForTheTemporaryFileBesideTheTarget)
{
    std::string deep = root;
    // Adds folders of at most 60 characters until the path reaches MAX_PATH - 12. With MAX_PATH at
    // 260 it ends at 248 or 249 characters including the separator, so the one-letter file still
    // fits while a longer name beside it may not.
    while (deep.size() < MAX_PATH - 12) {
        deep += std::string(std::min<size_t>(60, MAX_PATH - 12 - deep.size()), 'd') + "\\";
        ASSERT_TRUE(CreateDirectoryA(deep.c_str(), NULL)) << deep.size();
    }
    std::string path = deep + "f";
    ASSERT_LT(path.size(), (size_t)MAX_PATH);
    ASSERT_TRUE(WriteWholeFile(path, old));
    BindTo(path);
    EXPECT_EQ(SaveEditFile(0, 0, NULL), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "ファイルのオープンに失敗しました。");
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(ListFolder(deep), std::vector<std::string>{"f"});
}

TEST_F(FailedSave, AttributesOfTheReplacedFileAreKept)
{
    DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesA(target.c_str(), kept));
    ASSERT_EQ(GetFileAttributesA(target.c_str()) & kept, kept) << "the file system keeps these attributes";
    ASSERT_EQ(Save(QN_CODE_SJIS, QN_CRLF_KEEP), 1);
    // FILE_ATTRIBUTE_READONLY is in the mask though not in kept, so the check also fails if the
    // save turns the new file read-only.
    EXPECT_EQ(GetFileAttributesA(target.c_str()) & (kept | FILE_ATTRIBUTE_READONLY), kept);
    // Shows that the new text really replaced the old: 300 lines, each of full length with its
    // newline.
    EXPECT_EQ(ReadWholeFile(target).size(), 300u * QN_MAX_LINE_LENGTH);
}

// ---- Saves that must not happen ----

// The untitled name is a relative text: even where a folder of its name
// exists, no save goes there; without a user a save of it simply fails.
TEST_F(FileSave, UntitledNameIsNeverWritten)
{
    Document({"new text"});
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof(cwd), cwd);
    // The untitled name is resolved against the current folder, so root is made current and given
    // a folder of that name. Otherwise the save would fail merely because the folder is missing,
    // and the test would prove nothing.
    ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
    ASSERT_TRUE(CreateDirectoryA("NO FolderName", NULL));
    lstrcpynA(TmpFile.fullPath, "NO FolderName\\新規ﾌｧｲﾙ1", sizeof(TmpFile.fullPath));
    memset(&TmpFile.filePath, 0, sizeof(TmpFile.filePath));
    int saved = SaveEditFile(1, 0, NULL);
    // Put back before the checks, because the current folder belongs to the whole process and
    // later tests would inherit it.
    SetCurrentDirectoryA(cwd);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(g_testHooks.messageCount, 0);
    EXPECT_TRUE(ListFolder(root + "NO FolderName\\").empty());
    EXPECT_STREQ(TmpFile.fullPath, "NO FolderName\\新規ﾌｧｲﾙ1") << "the untitled name stays";
    EXPECT_EQ(AppData.modified, 1);
}

// A read that failed leaves the document read-only: its text is not the
// file's, and no save without a user may replace the file with it.
TEST_F(FileSave, ReadOnlyDocumentIsNotWrittenOverItsFile)
{
    ASSERT_TRUE(WriteWholeFile(target, "the file"));
    Document({""});
    AppData.readOnly = 1;
    // The target can be written and the save is silent, so the document's readOnly flag alone has
    // to stop it.
    EXPECT_EQ(SaveEditFile(1, 0, NULL), 0);
    EXPECT_EQ(ReadWholeFile(target), "the file");
}

TEST_F(FileSave, MissingFileIsMadeAgainWhereItWas)
{
    Document({"back"});
    // No doc.txt has been written yet. With its folder present, a silent save makes the file
    // instead of asking for a name.
    ASSERT_EQ(SaveEditFile(1, 0, NULL), 1);
    EXPECT_EQ(ReadWholeFile(target), "back");
    BindTo(root + "gone\\doc.txt");
    EXPECT_EQ(SaveEditFile(1, 0, NULL), 0) << "its folder is gone: nothing to make it in, no one to ask";
    EXPECT_EQ(g_testHooks.messageCount, 0);
}

// ---- Backups ----

class Backup : public FileSave {
protected:
    void SetUp() override
    {
        FileSave::SetUp();
        SettingData.backupCopy = 1;
        ASSERT_TRUE(WriteWholeFile(target, "first"));
        Document({"second"});
    }
};

TEST_F(Backup, OldFileGoesToTheBackupFolderAndReplacesAnOlderCopy)
{
    ASSERT_EQ(SaveEditFile(0, 0, NULL), 1);
    EXPECT_EQ(ReadWholeFile(root + "backup_Quillnote\\doc.txt"), "first");
    EXPECT_EQ(ReadWholeFile(target), "second");
    Document({"third"});
    // The file on disk is now "second". The copy goes to the same folder and replaces "first"; a
    // new numbered folder is used only when the folder name itself cannot be used.
    ASSERT_EQ(SaveEditFile(0, 0, NULL), 1);
    EXPECT_EQ(ReadWholeFile(root + "backup_Quillnote\\doc.txt"), "second");
    EXPECT_EQ(g_testHooks.messageCount, 0);
}

TEST_F(Backup, TakenNamesMoveTheCopyToTheNextNumberedFolder)
{
    // A plain file of that name keeps the folder from being made, so the copy has to move on to
    // "(1)".
    ASSERT_TRUE(WriteWholeFile(root + "backup_Quillnote", "a plain file"));
    ASSERT_EQ(SaveEditFile(0, 0, NULL), 1);
    EXPECT_EQ(ReadWholeFile(root + "backup_Quillnote(1)\\doc.txt"), "first");
    ASSERT_TRUE(RemoveFolderTree((root + "backup_Quillnote(1)\\").c_str()));
    // Now both of the first two names are plain files. The disk holds "second" from the save
    // above, and that is what must arrive in "(2)".
    ASSERT_TRUE(WriteWholeFile(root + "backup_Quillnote(1)", "another file"));
    Document({"third"});
    ASSERT_EQ(SaveEditFile(0, 0, NULL), 1);
    EXPECT_EQ(ReadWholeFile(root + "backup_Quillnote(2)\\doc.txt"), "second");
}

TEST_F(Backup, TheLastNumberedFolderTakesTheCopyWhenAllBeforeItAreTaken)
{
    ASSERT_TRUE(WriteWholeFile(root + "backup_Quillnote", ""));
    // With the unnumbered name, these take 99 of the 100 possible names and leave only "(99)", the
    // upper end of the search.
    for (int i = 1; i <= 98; i++)
        ASSERT_TRUE(WriteWholeFile(root + "backup_Quillnote(" + std::to_string(i) + ")", ""));
    ASSERT_EQ(SaveEditFile(0, 0, NULL), 1);
    EXPECT_EQ(ReadWholeFile(root + "backup_Quillnote(99)\\doc.txt"), "first");
    EXPECT_EQ(ReadWholeFile(target), "second");
    EXPECT_EQ(g_testHooks.messageCount, 0);
}

TEST_F(Backup, AllHundredNamesTakenStopsTheSave)
{
    ASSERT_TRUE(WriteWholeFile(root + "backup_Quillnote", ""));
    for (int i = 1; i <= 99; i++)
        ASSERT_TRUE(WriteWholeFile(root + "backup_Quillnote(" + std::to_string(i) + ")", ""));
    EXPECT_EQ(SaveEditFile(0, 0, NULL), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "バックアップフォルダの作成に失敗しました。");
    // The backup comes before the target is replaced, so a save that cannot make one leaves the
    // old text in place.
    EXPECT_EQ(ReadWholeFile(target), "first");
    ResetTestHooks();
    EXPECT_EQ(SaveEditFile(1, 0, NULL), 0);
    EXPECT_EQ(g_testHooks.messageCount, 0) << "silent";
}

TEST_F(Backup, PathOf238CharactersOrMoreIsRefused)
{
    // The last length accepted and the first refused. The folder name and its separator add 17
    // characters, so a path of 237 gives a copy of 254, or 258 in a folder numbered "(99)", still
    // under MAX_PATH.
    for (size_t length : {237u, 238u}) {
        std::string folder = root + std::string(60, 'p') + "\\";
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
        std::string path = folder + std::string(length - folder.size(), 'f');
        ASSERT_EQ(path.size(), length);
        ASSERT_TRUE(WriteWholeFile(path, "first"));
        BindTo(path);
        ResetTestHooks();
        int saved = SaveEditFile(0, 0, NULL);
        if (length == 237) {
            EXPECT_EQ(saved, 1);
            EXPECT_EQ(ReadWholeFile(folder + "backup_Quillnote\\" + std::string(length - folder.size(), 'f')), "first");
        } else {
            EXPECT_EQ(saved, 0);
            EXPECT_STREQ(g_testHooks.lastMessage, "ファイル名が長すぎてバックアップファイルを作成できません。");
            EXPECT_EQ(ReadWholeFile(path), "first");
            // The one entry is the file itself: the length is checked before any folder is made.
            EXPECT_EQ(ListFolder(folder).size(), 1u) << "no backup folder made";
        }
        // Both lengths use the same folder name, and CreateDirectoryA fails on an existing folder,
        // so each pass has to remove its own.
        ASSERT_TRUE(RemoveFolderTree(folder.c_str()));
    }
}

TEST_F(Backup, FailedCopyIsReportedAndStopsTheSave)
{
    ASSERT_TRUE(CreateDirectoryA((root + "backup_Quillnote").c_str(), NULL));
    // The backup folder itself is usable here, so the failure belongs to the copy: it gets its own
    // message, and the save stops with the target untouched.
    ASSERT_TRUE(CreateDirectoryA((root + "backup_Quillnote\\doc.txt").c_str(), NULL));  // a folder where the copy goes
    EXPECT_EQ(SaveEditFile(0, 0, NULL), 0);
    EXPECT_STREQ(g_testHooks.lastMessage, "バックアップファイルの作成に失敗しました。");
    EXPECT_EQ(ReadWholeFile(target), "first");
}

// Runs without the fixture, so it resets the records itself. A number outside the table must
// return without a box instead of reading past either end; code 1 then shows that valid numbers
// still bring up their text.
TEST(FileErrorMessage, CodesOutsideTheTableShowNothing)
{
    ResetEngineRecords();
    ShowFileErrorMessage(10);
    ShowFileErrorMessage(-1);
    EXPECT_EQ(g_testHooks.messageCount, 0);
    ShowFileErrorMessage(1);
    EXPECT_STREQ(g_testHooks.lastMessage, "編集中のファイルのクローズに失敗しました。");
    EXPECT_STREQ(g_testHooks.lastCaption, "Quillnote");
}

}  // namespace
