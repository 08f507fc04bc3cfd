/* The names of the kernel objects that the editors of one Windows user
   share, and the main page size. Every name is built afresh from the user
   name, bounded to the kernel's limit; nothing here creates an object. */
#include <stdio.h>
#include <string.h>
#include "settings_local.h"
#include "qlntetc.h"

// Builds the names under which editors find each other's mutexes and mappings, from the user name,
// a path or a key. GetQnUserName supplies the user part, and FormatName turns a text that does not
// fit into a failure instead of a shortened name. The two names of the main store go into the
// globals below; the other builders fill the caller's buffer. A name may be used only after its
// builder returned 1. The mark-jump name differs: it comes from a path alone and is cut at the
// limit.
char g_mmFileMutexName[QN_OBJECT_NAME_SIZE];
char g_mmFileName[QN_OBJECT_NAME_SIZE];

#define QN_NAME_VERSION "0171"
/* "#" and eight hex digits standing for the part of a path cut off. */
#define QN_HASH_TEXT_LENGTH 9

int GetQnUserName(char *out, int size)
{
    DWORD n = (DWORD)size;
    // On success n counts the terminator too, so a valid result lies between 1 and size. An empty
    // user name ends as length 0, which the callers treat as failure.
    if (size <= 0 || !GetUserNameA(out, &n) || n == 0 || (int)n > size) {
        if (size > 0)
            out[0] = 0;
        return 0;
    }
    out[size - 1] = 0;
    return lstrlenA(out);
}

/* _snprintf into out that reports truncation: 1, or 0 with out empty. */
static int FormatName(char *out, int size, const char *format, const char *a, const char *b)
{
    int n = _snprintf(out, (size_t)size, format, a, b);
    // _snprintf returns a negative number when the text is too long, and exactly size when it fits
    // without its terminator. "abcd" into 4 bytes gives 4 and is refused, as out would be
    // unterminated.
    if (n < 0 || n >= size) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

static int MakeUserName(const char *format, char *out, int size)
{
    char user[QN_USER_NAME_SIZE];
    if (!GetQnUserName(user, sizeof(user)))
        return 0;
    return FormatName(out, size, format, user, "");
}

int MakeMMFileMutexName(void)
{
    return MakeUserName("$QLNT$mutex$V1.71$%s$%s", g_mmFileMutexName, sizeof(g_mmFileMutexName));
}

int MakeMMFileName(void)
{
    return MakeUserName("$QLNT$mMFile$V1.71$%s$%s", g_mmFileName, sizeof(g_mmFileName));
}

// Both buffers must hold size bytes. Use the names only when the result is 1: mapName may already
// be filled when mutexName turns out not to fit.
int MakeInputSupportNames(const char *key, char *mapName, char *mutexName, int size)
{
    char lowerKey[QN_OBJECT_NAME_SIZE];
    mapName[0] = mutexName[0] = 0;
    if (lstrlenA(key) >= (int)sizeof(lowerKey))
        return 0;
    lstrcpynA(lowerKey, key, sizeof(lowerKey));
    StrCnvUpperToLower(lowerKey);
    char user[QN_USER_NAME_SIZE];
    if (!GetQnUserName(user, sizeof(user)))
        return 0;
    return FormatName(mapName, size, "QuillnoteExtMMFile" QN_NAME_VERSION "%s%s", user, lowerKey) &&
           FormatName(mutexName, size, "QuillnoteExtMutex" QN_NAME_VERSION "%s%s", user, lowerKey);
}

void ReplaceBackslashes(char *text)
{
    BYTE *p = (BYTE *)text;
    while (*p) {
        // The second byte of a Shift-JIS character can have the code of a backslash, so both bytes
        // are stepped over. The test of p[1] keeps a lone lead byte at the end from carrying p
        // past the terminator.
        if (CheckSiftJisCode(p, 0) == 2 && p[1] != 0) {
            p += 2;
            continue;
        }
        if (*p == '\\')
            *p = '$';
        p++;
    }
}

int CopyLower(char *out, int size, const char *src)
{
    if (lstrlenA(src) >= size) {
        out[0] = 0;
        return 0;
    }
    lstrcpynA(out, src, size);
    StrCnvUpperToLower(out);
    return 1;
}

/* The length of the first at most limit bytes of text that end on a
   character boundary. */
static int CutAtCharacter(const char *text, int limit)
{
    int length = lstrlenA(text);
    if (length <= limit)
        return length;
    // The limit can reach zero or below when the suffix uses up the room; the head is then empty,
    // and the index limit - 1 below stays inside the text.
    if (limit <= 0)
        return 0;
    // A lead byte in the last kept place would lose its partner. With limit 5 and a double-byte
    // character at offsets 4 and 5, the cut falls at 4.
    return CheckSiftJisCode((const BYTE *)text, limit - 1) == 2 ? limit - 1 : limit;
}

// Lowering the path gives one name to a file however its letters are cased, which the edited-file
// check in CreateEditFileMutex depends on.
int MakeEditFileMutexName(const char *path, char *out, int size)
{
    char user[QN_USER_NAME_SIZE];
    char suffix[QN_USER_NAME_SIZE + 8];
    char lower[QN_PATH_SIZE];
    if (!GetQnUserName(user, sizeof(user)) || !CopyLower(lower, sizeof(lower), path) ||
        !FormatName(suffix, sizeof(suffix), "_%s%s", user, QN_NAME_VERSION))
        return 0;
    StrCnvUpperToLower(suffix);
    int limit = (size < QN_OBJECT_NAME_SIZE ? size : QN_OBJECT_NAME_SIZE) - 1;
    int suffixLength = lstrlenA(suffix);
    int ok;
    if (lstrlenA(lower) + suffixLength <= limit) {
        ok = FormatName(out, size, "%s%s", lower, suffix);
    } else {
        /* Too long for the kernel: keep the head and let a hash of the whole
           path tell paths with the same head apart. */
        char hashed[QN_PATH_SIZE];
        // Reserves room for the hash text and the suffix. With a limit of 259 and a 10-byte
        // suffix, the head gets at most 240 bytes, and 240 + 9 + 10 is 259 again.
        int head = CutAtCharacter(lower, limit - suffixLength - QN_HASH_TEXT_LENGTH);
        int n = _snprintf(hashed, sizeof(hashed), "%.*s#%08lx", head, lower,
                          (unsigned long)CalcHashCode32(lower, -1));
        ok = n > 0 && n < (int)sizeof(hashed) && FormatName(out, size, "%s%s", hashed, suffix);
    }
    if (ok)
        ReplaceBackslashes(out);
    return ok;
}

int MakeKbdMacroMutexName(char *out, int size)
{
    if (!MakeUserName("KBDMACRO_V1.71_%s" QN_NAME_VERSION "%s", out, size))
        return 0;
    // Kernel object names are case-sensitive, so the fixed prefix is lowered along with the user
    // name and must stay so for editors to meet.
    StrCnvUpperToLower(out);
    ReplaceBackslashes(out);
    return 1;
}

/* Each byte b at position i of user + "0171" + path adds (b + i) x 26. */
static int ProjectChecksum(const char *user, const char *path)
{
    const char *parts[] = {user, QN_NAME_VERSION, path};
    int sum = 0;
    int i = 0;
    for (const char *part : parts) {
        // The position i runs on across the three parts. User "a" and path "b" give (97 + 49 + 51
        // + 58 + 53 + 103) x 26 = 10686.
        for (const BYTE *p = (const BYTE *)part; *p; p++, i++)
            sum += ((int)*p + i) * 26;
    }
    return sum;
}

// Only the file name and extension appear as text; the folder counts through the checksum, which
// tells apart most projects of the same name in different folders.
int BuildProjectMutexName(const char *user, const char *path, char *out, int size)
{
    FILEPATH parts;
    char fileName[2 * QN_PATH_SIZE];
    if (!DivFullPath(path, &parts) || !FormatName(fileName, sizeof(fileName), "%s%s", parts.name, parts.ext))
        return 0;
    int limit = size < QN_OBJECT_NAME_SIZE ? size : QN_OBJECT_NAME_SIZE;
    int n = _snprintf(out, (size_t)limit, "$QLNT$V1.71$%s%s%d", user, fileName, ProjectChecksum(user, path));
    if (n < 0 || n >= limit) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

// CreateProjectSchMutex passes a size three bytes smaller than its buffer to append "SCH", so size
// must be respected exactly.
int MakeProjectMutexName(char *out, int size)
{
    char user[QN_USER_NAME_SIZE];
    char path[QN_PATH_SIZE];
    if (!GetQnUserName(user, sizeof(user)))
        return ShowFailure("ユーザー名の取得に失敗しました。", MB_TOPMOST | MB_ICONERROR);
    if (!GetProjectPathMMFile(path, sizeof(path), NULL))
        return 0;
    return BuildProjectMutexName(user, path, out, size);
}

// The size must be at least 1. The result is 1 even when the path was cut, so paths that agree up
// to the limit get the same name.
int MakeMJDataMMFileName(char *out, int size, const char *path)
{
    static const char prefix[] = "$QLNT$MJDATA$V1.71";
    int limit = (size < QN_OBJECT_NAME_SIZE ? size : QN_OBJECT_NAME_SIZE) - 1;
    int n = lstrlenA(prefix) < limit ? lstrlenA(prefix) : limit;
    memcpy(out, prefix, (size_t)n);
    for (const BYTE *p = (const BYTE *)path; *p && n < limit; p++) {
        if (CheckSiftJisCode(p, 0) == 2 && p[1] != 0) {
            // With one byte left a double-byte character is dropped whole rather than split.
            if (n + 2 > limit)
                break;
            out[n++] = (char)p[0];
            out[n++] = (char)*++p;
            continue;
        }
        out[n++] = (*p == ':' || *p == '\\') ? '$' : (char)*p;
    }
    out[n] = 0;
    return 1;
}

DWORD CalcMMPageSize(DWORD granularity)
{
    if (granularity == 0)
        return QN_MM_PAGE_SIZE_MIN;
    DWORD size = granularity > QN_MM_PAGE_SIZE_MIN ? granularity : QN_MM_PAGE_SIZE_MIN;
    // Rounds up to a multiple of the granularity, because view offsets must be such multiples. A
    // size of 100000 with granularity 65536 becomes 131072.
    return (size + granularity - 1) / granularity * granularity;
}
