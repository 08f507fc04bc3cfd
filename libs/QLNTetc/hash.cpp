/* Hashes of texts: the keyword bucket that every writer and reader of a
   keyword page must agree on, and the 32-bit value behind it, which the
   program also uses to shorten names that would pass the kernel's limit.
   The functions are pure; changing them changes every stored page. */
#include "qlntetc.h"

/* FNV-1a over the bytes of text, up to its NUL or length bytes (length < 0:
   to the NUL). */
DWORD CalcHashCode32(const char *text, int length)
{
    DWORD hash = 2166136261u;
    const BYTE *p = (const BYTE *)text;
    for (int i = 0; length < 0 ? p[i] != 0 : i < length; i++) {
        hash ^= p[i];
        hash *= 16777619u;
    }
    return hash;
}

int CalcHacheCode2(const char *text, int length)
{
    DWORD hash = CalcHashCode32(text, length);
    return (int)((hash ^ (hash >> 11) ^ (hash >> 22)) & (QN_HASH_BUCKETS - 1));
}

int CalcHacheCode(const char *text)
{
    return CalcHacheCode2(text, -1);
}
