/* String values of an open registry key, read and written for the program,
   which opens and closes the key itself. A value read is untrusted: it may
   be of another type, longer than the caller's buffer or lack its NUL, and
   is never copied beyond the buffer. Nothing here opens a key or shows a
   message. */
#include <string.h>
#include "qlntetc.h"

int ReadRegistryKey(HKEY key, const char *name, char *out, int size)
{
    if (out == NULL || size <= 0)
        return 0;
    out[0] = 0;
    DWORD type = 0;
    DWORD bytes = (DWORD)size;
    if (RegQueryValueExA(key, name, NULL, &type, (BYTE *)out, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        out[0] = 0;
        return 0;
    }
    /* The stored text may lack its NUL and fill the whole buffer. */
    if (bytes >= (DWORD)size && out[size - 1] != 0) {
        out[0] = 0;
        return 0;
    }
    out[bytes < (DWORD)size ? bytes : (DWORD)size - 1] = 0;
    return 1;
}

int WriteRegistryKey(HKEY key, const char *name, const char *text)
{
    size_t length = strlen(text);
    if (length >= QN_REGISTRY_TEXT_SIZE)
        return 0;
    return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)text, (DWORD)(length + 1)) == ERROR_SUCCESS;
}
