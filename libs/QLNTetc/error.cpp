/* The text of the last system error, built at once where the failure
   happened, in the user's language. */
#include <stdio.h>
#include <string.h>
#include "qlntetc.h"

int CreateLastErrorMessage(char *buf, int size)
{
    DWORD code = GetLastError();
    if (size <= 0)
        return 0;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buf, (DWORD)size, NULL);
    if (n == 0) {
        int w = _snprintf(buf, (size_t)size, "error %lu", (unsigned long)code);
        if (w < 0 || w >= size)
            buf[size - 1] = 0;
        return (int)strlen(buf);
    }
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r'))
        buf[--n] = 0;
    SetLastError(code);
    return (int)n;
}
