/* The small file routines around a read: the work area, opening the
   edited file for a read, emptying the store before a read or a new
   document, replacing the document with a file and closing the file
   handle. Writes TMPFILE.hEditFile, MEMDATA's work area, code,
   newline and mark fields, and APPDATA's document state. No window calls
   here but the message and status funnels. */
#include <string.h>
#include "textstore.h"
#include "undo.h"
#include "qlntchar.h"
#include "shell.h"

static const char kNoWorkArea[] = "ファイル入出力ワークエリアの確保に失敗しました。";
static const char kNoWorkAreaForRead[] = "ワークエリアの確保に失敗しました。\nファイル読み込みを中止します。";
static const char kNoFileSize[] = "ファイルサイズの取得に失敗しました。";
static const char kFileTooLarge[] = "ファイルサイズが大きすぎます。";
static const char kReadFailed[] = "何らかの理由でファイルの読み込みに失敗しました。";
static const char kReadOnlyFile[] = "読み取り専用ﾌｧｲﾙです。";
static const char kWriteNotAllowed[] = "書き込みが許可されていないファイルです。";
static const char kInitializeOk[] = "Initialize OK";

#define QN_MAX_READ_SIZE 0x7FFFFFFFu

int CreateFileWorkArea(void)
{
    if (MemData.pWorkArea)
        return 1;
    MemData.pWorkArea = (BYTE *)VirtualAlloc(NULL, QN_FILE_WORK_AREA_SIZE, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (MemData.pWorkArea)
        return 1;
    ShowMessageBox(kNoWorkArea, QN_CAPTION, MB_ICONERROR | MB_TOPMOST);
    return 0;
}

static int IsEditFileHeld(void)
{
    return TmpFile.hEditFile != NULL && TmpFile.hEditFile != INVALID_HANDLE_VALUE;
}

int CloseEditFile(void)
{
    if (!IsEditFileHeld())
        return 1;
    int closed = CloseHandle(TmpFile.hEditFile) != 0;
    TmpFile.hEditFile = NULL;
    if (closed)
        return 1;
    ShowFileErrorMessage(1);
    return 0;
}

int CheckEditFileExist(void)
{
    if (!TmpFile.filePath.name[0] && !TmpFile.filePath.ext[0])
        return 0;
    DWORD attributes = GetFileAttributesA(TmpFile.fullPath);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

/* A new or emptied document records CR LF and no byte-order mark. */
static void SetEmptyDocumentNewline(int code)
{
    SetCrlfChar(code == QN_CODE_DETECT ? QN_CODE_SJIS : code, QN_CRLF_CRLF, MemData.crlfChars);
}

int InitializeEditData(int keepMarkJump)
{
    AppData.extIdent[0] = 0;
    AppData.busyFlags = 0;
    /* a reload keeps the numbering along with the bookmarks it puts back */
    if (!keepMarkJump)
        g_markJumpNo[0] = g_markJumpNo[1] = 1;
    SetStatusText(kInitializeOk, 1);
    int ok = ResetDocumentStore();
    AppData.savePosLost = 0;
    MemData.hadBom = 0;
    SetEmptyDocumentNewline(QN_CODE_SJIS);
    return ok;
}

static HANDLE OpenForRead(const char *path, DWORD access)
{
    return CreateFileA(path, access, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
}

/* Refuses the read after its box, the file closed again. */
static int RefuseRead(const char *text, UINT icon)
{
    CloseEditFile();
    ShowMessageBox(text, QN_CAPTION, icon | MB_TOPMOST);
    return 0;
}

int OpenEditFileForRead(const char *path, DWORD *size, int *readOnly)
{
    DWORD attributes = GetFileAttributesA(path);
    *readOnly = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                (attributes & FILE_ATTRIBUTE_READONLY);
    if (*readOnly)
        SetStatusText(kReadOnlyFile, 1);
    HANDLE file = OpenForRead(path, *readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE);
    if (file == INVALID_HANDLE_VALUE && !*readOnly) {
        *readOnly = 1;
        file = OpenForRead(path, GENERIC_READ);
        if (file != INVALID_HANDLE_VALUE)
            SetStatusText(kWriteNotAllowed, 1);
    }
    if (file == INVALID_HANDLE_VALUE) {
        ShowFileErrorMessage(0);
        return 0;
    }
    TmpFile.hEditFile = file;
    DWORD high = 0;
    *size = GetFileSize(file, &high);
    if (*size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return RefuseRead(kNoFileSize, 0);
    if (high || *size >= QN_MAX_READ_SIZE)
        return RefuseRead(kFileTooLarge, 0);
    if (!CreateFileWorkArea())
        return RefuseRead(kNoWorkAreaForRead, MB_ICONERROR);
    return 1;
}

int StartEmptyDocument(int keepMarkJump, int code, int hadBom)
{
    if (!InitializeEditData(keepMarkJump))
        return 0;
    LINEDATA_STRC *node = CreateFirstLineData();
    if (!node)
        return 0;
    SetLineWindow(0, node, 0);
    if (AppData.splitMode)
        CopyLineWindowToSecond();
    MemData.charCode = code;
    MemData.hadBom = hadBom;
    SetEmptyDocumentNewline(code);
    return 1;
}

/* The document now stands for the file as read. */
static void SettleReadDocument(int changed, int readOnly)
{
    AppData.readOnly = readOnly;
    AppData.modified = AppData.modifiedAtLoad = changed;
    SetUndoSavePos();
    ShowModifiedState();
}

/* An empty file, or one holding only an end-of-file mark (one byte, or one
   16-bit unit), is no text to read. Leaves the file at its start. */
static int IsEmptyEditFile(HANDLE file, DWORD size)
{
    if (size == 0)
        return 1;
    if (size > 2)
        return 0;
    BYTE bytes[2] = {0, 0};
    DWORD got = 0;
    int read = ReadFile(file, bytes, size, &got, NULL) && got == size;
    SetFilePointer(file, 0, NULL, FILE_BEGIN);
    if (!read)
        return 0;
    if (size == 1)
        return bytes[0] == QN_EOF_MARK;
    return (bytes[0] == QN_EOF_MARK && bytes[1] == 0) || (bytes[0] == 0 && bytes[1] == QN_EOF_MARK);
}

int ReadEditFileToStore(DWORD size, int readOnly, int keepMarkJump)
{
    int changed = 0, result = -1, empty = 0;
    AppData.readState = 0;
    if (!InitializeEditData(keepMarkJump))
        result = 0;
    else if (!(empty = IsEmptyEditFile(TmpFile.hEditFile, size)))
        result = ReadFileToTmpCache(TmpFile.hEditFile, size, &changed);
    CloseEditFile();
    SurroundSymbol.state = 0;
    if (result == 1) {
        SettleReadDocument(changed, readOnly);
        return 1;
    }
    int failed = result == 0 || (AppData.readState & QN_READSTATE_ABANDONED);
    int code = failed || empty ? MemData.openCharCode : MemData.charCode;
    int started = StartEmptyDocument(keepMarkJump, code, !failed && !empty && MemData.hadBom);
    /* an empty document under the file's name must not be saved over it */
    SettleReadDocument(0, readOnly || failed || !started);
    if (result == 0)
        ShowMessageBox(kReadFailed, QN_CAPTION, MB_ICONWARNING | MB_TOPMOST);
    return !failed && started;
}
