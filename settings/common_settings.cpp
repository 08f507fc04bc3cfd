/* The common settings of all editors (COMMONSETTINGDATA in the settings
   data): their built-in values, the checks that make a block read from a
   file or a mapping safe, the copy that a caller takes out of the mapping,
   the writes back (the ".kv1" file through its writers), and how start-up
   applies them to the process. The block in the mapping is untrusted: it
   is sanitized before the process takes values from it. */
#include <stdio.h>
#include <string.h>
#include "settings_local.h"
#include "shell.h"
#include "qlntetc.h"

/* The extensions of binary files that project operations leave out. */
static const char kBinaryExtensions[] =
    ".exe.com.dll.obj.bmp.jpg.jpeg.jp2.png.gif.tif.tiff.ico.cur.mpg.avi.mp3.m4a.mp4.wav.ai.lib.lha.zip.chm.kv1.kv2";
static_assert(sizeof(kBinaryExtensions) <= sizeof(((COMMONSETTINGDATA *)0)->schExtList), "fits its field");

/* A folder beside the program; empty when it does not fit. */
static void MakeProgramSubfolder(char *out, int size, const char *name)
{
    char folder[QN_PATH_SIZE];
    lstrcpynA(folder, AppData.exePath.folder, sizeof(folder));
    int n = CheckAndAddEN(folder, sizeof(folder)) ? _snprintf(out, (size_t)size, "%s%s", folder, name) : -1;
    if (n < 0 || n >= size)
        out[0] = 0;
}

static void SetFolderChoice(FOLDERCHOICE *choice)
{
    memset(choice, 0, sizeof(*choice));
    choice->useProjectFolder = 1;
}

void SetDefaultCommonSettingData(COMMONSETTINGDATA *c)
{
    memset(c, 0, sizeof(*c));
    c->kind = QN_AREA_SETTING;
    lstrcpynA(c->identStr, QN_SETTING_IDENT, sizeof(c->identStr));
    c->extCount = 0;
    c->extCapacity = (WORD)((g_mmPageSize - sizeof(COMMONSETTINGDATA)) / sizeof(EXTSETTINGDATA));
    c->compileSave = 1;
    c->carried57 = 1;
    c->bufferedDraw = 1;
    c->undoBufferSize = QN_DEFAULT_UNDO_SIZE;
    c->carried68 = 32768;
    c->deletedLineMax = QN_DEFAULT_DELLINE_RING;
    c->cachePageSize = QN_DEFAULT_PAGE_SIZE;
    c->carried80 = 8;
    c->keepWindowSize = 1;
    c->mainWindowWidth = (DWORD)GetSystemMetrics(SM_CXSCREEN) / 2;
    c->mainWindowHeight = (DWORD)GetSystemMetrics(SM_CYSCREEN) / 2;
    c->useInfoWin = 1;
    c->infoWinOption97 = 1;
    c->saveSingleFileState = 1;
    c->infoWinOptions99[0] = 1;
    c->infoWinOptions99[1] = 1;
    c->infoWinNumbers[0] = 2054;
    c->infoWinNumbers[1] = 773;
    for (RECT &r : c->infoWinRects)
        SetRect(&r, 0, 0, 310, 310);
    c->resultLineLimit = 30000;
    c->infoWinBufferSize = 0x100000;
    c->keepFrameCreateSize = 1;
    SetRect(&c->frameCreateRect, 0, 0, 240, 240);
    c->regexTimeout = 3;
    lstrcpynA(c->schExtList, kBinaryExtensions, sizeof(c->schExtList));
    c->promptOption = 1;
    SetFolderChoice(&c->fileDialogFolder);
    MakeProgramSubfolder(c->settingFolder, sizeof(c->settingFolder), "settingfile");
    MakeProgramSubfolder(c->kbdMacroFolder, sizeof(c->kbdMacroFolder), "kbdmacrofile");
    SetFolderChoice(&c->folderChoice2);
    SetFolderChoice(&c->folderChoice3);
    lstrcpynA(c->fontFace, "ＭＳ ゴシック", sizeof(c->fontFace));
    c->fontPoint = 10;
}

void TakeAppCommonSettings(const COMMONSETTINGDATA *c)
{
    AppData.useInfoWin = c->useInfoWin;
    AppData.saveSingleFileState = c->saveSingleFileState;
    AppData.noWindowRestore = c->noWindowRestore;
    AppData.keepFrameCreateSize = c->keepFrameCreateSize;
    AppData.infoWinOption97 = c->infoWinOption97;
    memcpy(AppData.infoWinOptions99, c->infoWinOptions99, sizeof(AppData.infoWinOptions99));
    AppData.resultLineLimit = c->resultLineLimit;
    memcpy(AppData.infoWinNumbers, c->infoWinNumbers, sizeof(AppData.infoWinNumbers));
    AppData.infoWinBufferSize = c->infoWinBufferSize;
    memcpy(AppData.infoWinRects, c->infoWinRects, sizeof(AppData.infoWinRects));
    AppData.frameCreateRect = c->frameCreateRect;
}

static DWORD ClampValue(DWORD value, DWORD low, DWORD high)
{
    return value < low ? low : value > high ? high : value;
}

/* Ends a text field of size bytes within itself. */
static void EndField(char *field, int size)
{
    field[size - 1] = 0;
}

void SanitizeCommonSettingData(COMMONSETTINGDATA *c)
{
    c->kind = QN_AREA_SETTING;
    memset(c->identStr, 0, sizeof(c->identStr));
    lstrcpynA(c->identStr, QN_SETTING_IDENT, sizeof(c->identStr));
    c->extCount = (short)(CountExtRecords(c->extCount) - 1);
    c->undoBufferSize = ClampValue(c->undoBufferSize, QN_MIN_UNDO_SIZE, QN_MAX_UNDO_SIZE);
    c->deletedLineMax = ClampValue(c->deletedLineMax, QN_MIN_DELLINE_SETTING, QN_MAX_DELLINE_SETTING);
    c->cachePageSize = ClampValue(c->cachePageSize, QN_MIN_PAGE_SIZE, QN_MAX_PAGE_SIZE);
    c->cachePageSize -= c->cachePageSize % QN_PAGE_SIZE_STEP;
    c->extListCount = ClampValue(c->extListCount, 0, QN_EXT_LIST_MAX);
    EndField(c->schExtList, sizeof(c->schExtList));
    EndField(c->schDelimiters, sizeof(c->schDelimiters));
    EndField(c->schDelimiters2, sizeof(c->schDelimiters2));
    EndField(c->promptBatch, sizeof(c->promptBatch));
    EndField(c->settingFolder, sizeof(c->settingFolder));
    EndField(c->kbdMacroFolder, sizeof(c->kbdMacroFolder));
    FOLDERCHOICE *choices[] = {&c->fileDialogFolder, &c->folderChoice2, &c->folderChoice3};
    for (FOLDERCHOICE *f : choices)
        EndField(f->folder, sizeof(f->folder));
    EndField(c->fontFace, sizeof(c->fontFace));
    c->bgImageList[sizeof(c->bgImageList) - 2] = 0;
    EndField(c->bgImageList, sizeof(c->bgImageList));
    for (EXTLISTENTRY &e : c->extList)
        EndField(e.name, sizeof(e.name));
}

int CopySettingDataMMFile(COMMONSETTINGDATA *out)
{
    if (!CreateSettingDataMMFileView(0))
        return 0;
    memcpy(out, g_pSettingView, sizeof(*out));
    DestroySettingDataMMFileView();
    SanitizeCommonSettingData(out);
    return 1;
}

/* The frame's start-up placement from the common settings; nothing while
   there is no frame. */
static void PlaceFrame(const COMMONSETTINGDATA *c)
{
    if (AppData.hFrame == NULL)
        return;
    if (c->startTopMost)
        SetTopMostWindow(1);
    if (!c->keepWindowSize)
        SetWindowPos(AppData.hFrame, NULL, 0, 0, (int)c->mainWindowWidth, (int)c->mainWindowHeight,
                     SWP_NOMOVE | SWP_NOZORDER);
}

int SetCommonSettingData(void)
{
    COMMONSETTINGDATA c;
    if (!CopySettingDataMMFile(&c))
        return 0;
    SETTINGDATA *s = &SettingData;
    s->compileSave = c.compileSave;
    s->compileSecondFlag = c.compileSecondFlag;
    s->bufferedDraw = c.bufferedDraw;
    s->askIdentifier = c.askIdentifier;
    s->startTopMost = c.startTopMost;
    s->undoBufferSize = c.undoBufferSize;
    s->delLineRingSize = c.deletedLineMax;
    s->cachePageSize = c.cachePageSize;
    TakeAppCommonSettings(&c);
    SetSchDelimiterCharClass(&c);
    PlaceFrame(&c);
    return 1;
}

int SetSettingDataMMFile(const COMMONSETTINGDATA *block)
{
    int took = WaitMMFileMutex();
    if (!CreateSettingDataMMFileView2()) {
        ReleaseMMFileMutexTaken(took);
        return 0;
    }
    COMMONSETTINGDATA *shared = (COMMONSETTINGDATA *)g_pSettingView;
    short records = shared->extCount;
    memcpy(shared, block, sizeof(*shared));
    shared->extCount = records;
    SanitizeCommonSettingData(shared);
    SaveKv1SettingData(shared);
    DestroySettingDataMMFileView2();
    ReleaseMMFileMutexTaken(took);
    return 1;
}

int SetSettingData(const COMMONSETTINGDATA *block)
{
    return SetSettingDataMMFile(block);
}

/* Runs change on the block of the kept settings view under the main mutex
   and saves the block when change says so (1); the save's result, 1 when
   nothing changed, 0 when the view cannot be mapped. */
static int ChangeSharedBlock(int (*change)(COMMONSETTINGDATA *block, const void *arg), const void *arg)
{
    int took = WaitMMFileMutex();
    int result = 0;
    if (CreateSettingDataMMFileView2()) {
        result = change((COMMONSETTINGDATA *)g_pSettingView, arg) ? SaveKv1SettingData2() : 1;
        DestroySettingDataMMFileView2();
    }
    ReleaseMMFileMutexTaken(took);
    return result;
}

/* path first, then the old entries but one equal to it, as long as they fit
   with the empty entry that ends the list. */
static int PutImageFirst(COMMONSETTINGDATA *block, const void *arg)
{
    const char *path = (const char *)arg;
    char lowerPath[QN_PATH_SIZE];
    char lowerEntry[QN_PATH_SIZE];
    char list[QN_BG_IMAGE_LIST_SIZE];
    if (!CopyLower(lowerPath, sizeof(lowerPath), path))
        return 0;
    memset(list, 0, sizeof(list));
    int used = lstrlenA(path) + 1;
    memcpy(list, path, (size_t)used);
    const char *old = block->bgImageList;
    const char *end = block->bgImageList + sizeof(block->bgImageList);
    while (old < end && *old != 0) {
        int length = (int)strnlen(old, (size_t)(end - old));
        if (old + length >= end || used + length + 1 >= (int)sizeof(list))
            break;
        if (!CopyLower(lowerEntry, sizeof(lowerEntry), old) || OrgStrCmp(lowerEntry, lowerPath) != 0) {
            memcpy(list + used, old, (size_t)length + 1);
            used += length + 1;
        }
        old += length + 1;
    }
    memcpy(block->bgImageList, list, sizeof(list));
    return 1;
}

int EntryBGImageList(const char *path)
{
    if (path == NULL || path[0] == 0 || lstrlenA(path) >= QN_PATH_SIZE)
        return 0;
    return ChangeSharedBlock(PutImageFirst, path);
}

static int StoreMargins(COMMONSETTINGDATA *block, const void *arg)
{
    if (memcmp(block->printMargin, arg, sizeof(block->printMargin)) == 0)
        return 0;
    memcpy(block->printMargin, arg, sizeof(block->printMargin));
    return 1;
}

int SetPrintMarginSettingData(const DWORD margins[4])
{
    return ChangeSharedBlock(StoreMargins, margins);
}
