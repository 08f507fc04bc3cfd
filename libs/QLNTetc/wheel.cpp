/* The mouse wheel's scroll step as the user set it in the system. Reads a
   system parameter; nothing else. */
#include "qlntetc.h"

int GetNumScrollLines(void)
{
    UINT lines = 3;  /* the system's own default when the parameter cannot be read */
    if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        return 3;
    return lines == WHEEL_PAGESCROLL ? -1 : (int)lines;
}
