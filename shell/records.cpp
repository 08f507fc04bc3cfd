/* The global records of the process, defined once, and their hand-over to
   QLNTetc, which reads and writes them in place from then on. */
#include "shell.h"
#include "qlntetc.h"

TPALLCACHE_MNG TpAllCacheMng;
SETTINGDATA    SettingData;
EMPTYPAGEDATA  EmptyPageData;
TMPFILE        TmpFile;
PROCESSDATA    ProcessData;
APPDATA        AppData;
MEMDATA        MemData;
MARGEDATA      MargeData;
CTCP_CALL      CtcpCall;
DRAWCOLOR      DrawColor;
SELECTWORK     SelectWork;
SEARCHSTR      SearchStr;
REPLACESTR     ReplaceStr;
SURROUNDSYMBOL SurroundSymbol;
TMPOFFSET_MNG  TmpOffsetMng;
BYTE           CharClassTable[65536];
char           g_qnresPath[QN_PATH_SIZE - 1];

int HandRecordsToLibrary(void)
{
    return SetStructPointer(&TpAllCacheMng, &SettingData, &EmptyPageData, &TmpFile, &ProcessData,
                            &AppData, &MemData, &MargeData, &CtcpCall, &DrawColor, &SelectWork,
                            &SearchStr, &ReplaceStr, &SurroundSymbol, &TmpOffsetMng, CharClassTable);
}
