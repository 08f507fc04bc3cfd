/* The version QLNTchar reports to the editor's start-up check. */
#include "qlntchar.h"
#include "qn_limits.h"

int GetQLNTchar_version(void)
{
    return QN_LIBRARY_VERSION;
}
