/* Path helpers: splitting a full path into folder, name and extension, and
   the trailing backslash of a folder. Paths are Shift-JIS, so a 0x5C byte
   that is the second byte of a double-byte character is not a separator. */
#include <string.h>
#include "qlntetc.h"
#include "etc_sjis.h"

/* Copies n bytes of src into dst of size QN_PATH_SIZE; 0 when they do not fit. */
static int CopyPart(char *dst, const char *src, size_t n)
{
    if (n >= QN_PATH_SIZE)
        return 0;
    memcpy(dst, src, n);
    dst[n] = 0;
    return 1;
}

int DivFullPath(const char *fullPath, FILEPATH *out)
{
    const BYTE *p = (const BYTE *)fullPath;
    size_t len = strlen(fullPath);
    size_t nameStart = 0;
    size_t dot = len;
    for (size_t i = 0; i < len; i++) {
        if (IsSjisLead(p[i]) && p[i + 1] != 0) {
            i++;
            continue;
        }
        if (p[i] == '\\' || p[i] == '/' || p[i] == ':') {
            nameStart = i + 1;
            dot = len;
        } else if (p[i] == '.') {
            dot = i;
        }
    }
    if (dot == nameStart)  /* a name that is only an extension, like ".kv1" */
        dot = len;
    out->folder[0] = out->name[0] = out->ext[0] = 0;
    if (!CopyPart(out->folder, fullPath, nameStart) ||
        !CopyPart(out->name, fullPath + nameStart, dot - nameStart) ||
        !CopyPart(out->ext, fullPath + dot, len - dot)) {
        out->folder[0] = out->name[0] = out->ext[0] = 0;
        return 0;
    }
    return 1;
}

int CheckAndAddEN(char *path, int size)
{
    int len = (int)strlen(path);
    if (len > 0) {
        BYTE last = (BYTE)path[len - 1];
        int lastIsSeparator = last == '\\' && CheckSiftJisCode((const BYTE *)path, len - 1) != 0;
        if (lastIsSeparator)
            return 1;
    }
    if (len + 2 > size)
        return 0;
    path[len] = '\\';
    path[len + 1] = 0;
    return 1;
}
