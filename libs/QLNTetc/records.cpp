/* QLNTetc's version and the hand-over of the program's records. The library
   keeps only the addresses; the records stay the program's. */
#include "etc_records.h"

// Static storage starts zeroed, so every address here is null until SetStructPointer runs.
QN_STRUCT_POINTERS g_etc;

int GetQLNTetc_version(void)
{
    return QN_LIBRARY_VERSION;
}

// Must run before TmpCacheInit or CreateTmpCache, which write through tpAllCache without a null
// test. The records must outlive the library's use of them.
int SetStructPointer(TPALLCACHE_MNG *tpAllCache, SETTINGDATA *setting, EMPTYPAGEDATA *emptyPage,
                     TMPFILE *tmpFile, PROCESSDATA *process, APPDATA *app, MEMDATA *mem,
                     MARGEDATA *marge, CTCP_CALL *ctcpCall, DRAWCOLOR *drawColor,
                     SELECTWORK *selectWork, SEARCHSTR *searchStr, REPLACESTR *replaceStr,
                     SURROUNDSYMBOL *surround, TMPOFFSET_MNG *tmpOffset, BYTE *charClassTable)
{
    g_etc.tpAllCache = tpAllCache;
    // CreateTmpCache writes the clamped page size back into this record.
    g_etc.setting = setting;
    g_etc.emptyPage = emptyPage;
    g_etc.tmpFile = tmpFile;
    g_etc.process = process;
    // Read afresh by each RegularExpression call; when null, the time-out is 3 seconds.
    g_etc.app = app;
    g_etc.mem = mem;
    g_etc.marge = marge;
    g_etc.ctcpCall = ctcpCall;
    g_etc.drawColor = drawColor;
    g_etc.selectWork = selectWork;
    g_etc.searchStr = searchStr;
    g_etc.replaceStr = replaceStr;
    g_etc.surround = surround;
    g_etc.tmpOffset = tmpOffset;
    g_etc.charClassTable = charClassTable;
    return 1;
}
