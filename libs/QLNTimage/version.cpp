/* The version QLNTimage reports to the editor's start-up check. */
#include "qlntimage.h"
#include "qn_limits.h"

int GetQLNTimage_version(void)
{
    return QN_LIBRARY_VERSION;
}
