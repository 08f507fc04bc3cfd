/* The common settings of all editors (COMMONSETTINGDATA in the settings
   data): their built-in values, the copy that a caller takes out of the
   mapping, and how start-up applies them to the process. The block in the
   mapping is untrusted; the strings read from it are bounded by their
   fields. Nothing here writes the ".kv1" file. */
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

int CopySettingDataMMFile(COMMONSETTINGDATA *out)
{
    if (!CreateSettingDataMMFileView(0))
        return 0;
    memcpy(out, g_pSettingView, sizeof(*out));
    DestroySettingDataMMFileView();
    return 1;
}

/* The frame's start-up placement from the common settings; nothing while
   there is no frame. */
static void PlaceFrame(const COMMONSETTINGDATA *c)
{
    if (AppData.hFrame == NULL)
        return;
    if (c->startTopMost)
        SetWindowPos(AppData.hFrame, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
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

void SetDisplayExtSettingData(EXTSETTINGDATA *r)
{
    const SETTINGDATA *s = &SettingData;
    BYTE *flags[] = {&r->autoIndent, &r->eofMarkOnSave, &r->backupCopy, &r->writeBom,
                     &r->showEofMark, &r->showTabMark, &r->showNewlineMark, &r->showWideSpaceMark,
                     &r->showSpaceMark, &r->showLineNumbers, &r->caretLineMark};
    const int values[] = {s->autoIndent, s->eofMarkOnSave, s->backupCopy, s->writeBom,
                          s->showEofMark, s->showTabMark, s->showNewlineMark, s->showWideSpaceMark,
                          s->showSpaceMark, s->showLineNumbers, s->caretLineMark};
    static_assert(sizeof(flags) / sizeof(flags[0]) == sizeof(values) / sizeof(values[0]), "one value per flag");
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); i++)
        *flags[i] = values[i] ? 1 : 0;
    r->tabSize = (BYTE)s->tabSize;
    r->lineSpacing = (BYTE)s->lineSpacing;
    memcpy(r->colorIndex, s->colorIndex, sizeof(r->colorIndex));
    memcpy(r->palette, s->palette, sizeof(r->palette));
    r->colorScheme = (BYTE)s->colorScheme;
    r->markSameStr = s->markSameStr ? 1 : 0;
    r->sameStrMatchCase = s->sameStrMatchCase ? 1 : 0;
    r->sameStrWholeWord = s->sameStrWholeWord ? 1 : 0;
    r->sameStrSkipBlank = s->sameStrSkipBlank ? 1 : 0;
}

int CanOpenSettingFile(const char *name)
{
    COMMONSETTINGDATA c;
    char path[QN_PATH_SIZE];
    char folder[QN_PATH_SIZE];
    if (!CopySettingDataMMFile(&c))
        return 0;
    int length = 0;
    while (length < (int)sizeof(c.settingFolder) - 1 && c.settingFolder[length] != 0)
        length++;
    memcpy(folder, c.settingFolder, (size_t)length);
    folder[length] = 0;
    int n = CheckAndAddEN(folder, sizeof(folder)) ? _snprintf(path, sizeof(path), "%s%s", folder, name) : -1;
    if (n < 0 || n >= (int)sizeof(path))
        return 0;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(h);
    return 1;
}
