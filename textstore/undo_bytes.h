/* Little-endian, unaligned field writers for the undo record writers. Each
   returns the byte after what it wrote; the caller has reserved the room. */
#ifndef UNDO_BYTES_H
#define UNDO_BYTES_H

#include <string.h>
#include "undo.h"
#include "shell.h"

static inline BYTE *PutUndoByte(BYTE *p, BYTE v)
{
    *p = v;
    return p + 1;
}

static inline BYTE *PutUndoWord(BYTE *p, WORD v)
{
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
    return p + 2;
}

static inline BYTE *PutUndoDword(BYTE *p, DWORD v)
{
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
    p[2] = (BYTE)(v >> 16);
    p[3] = (BYTE)(v >> 24);
    return p + 4;
}

static inline BYTE *PutUndoBytes(BYTE *p, const void *src, DWORD n)
{
    if (n != 0)
        memcpy(p, src, n);
    return p + n;
}

/* A text and its NUL. */
static inline BYTE *PutUndoText(BYTE *p, const void *src, DWORD n)
{
    return PutUndoByte(PutUndoBytes(p, src, n), 0);
}

static inline DWORD UndoLogRef(const BYTE *p)
{
    return (DWORD)(p - MemData.undoBase);
}

/* Sizes are worked out in 64 bits; one that no log could hold is passed on
   as the largest, so the reservation refuses it as an overflow. */
static inline DWORD ClampUndoSize(ULONGLONG n)
{
    return n > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)n;
}

#endif
