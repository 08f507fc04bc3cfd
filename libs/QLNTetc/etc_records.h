/* The program's records as QLNTetc sees them: the addresses received by
   SetStructPointer. Private to the library. */
#ifndef ETC_RECORDS_H
#define ETC_RECORDS_H

#include "qlntetc.h"

extern QN_STRUCT_POINTERS g_etc;

#endif
