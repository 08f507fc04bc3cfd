/* The chunk readers: a chunk of the file, in any of the five codes, into
   the program's work area as Shift-JIS with CR LF newlines. Nothing is kept
   between calls: a character or a CR cut by the chunk's end is simply not
   consumed, and the file position is put back in front of it so the next
   chunk starts with it. One chunk buffer, so one read at a time. */
#include "char_core.h"

static BYTE g_rawChunk[QN_READ_CHUNK_SIZE];

static int ReadChunkToSjis(int code, HANDLE file, BYTE *dest, DWORD n, DWORD *outLength,
                           DWORD *outConsumed, int isLast, const BYTE *eucTable)
{
    if (!dest || !outLength || !outConsumed || n > QN_READ_CHUNK_SIZE)
        return 0;
    *outLength = 0;
    *outConsumed = 0;
    DWORD got = 0;
    if (n && (!ReadFile(file, g_rawChunk, n, &got, NULL) || got == 0))
        return 0;
    /* A short read is the file's end, whatever the caller expected. */
    int flags = RUN_NEWLINES | (isLast || got < n ? RUN_FINAL : 0);
    /* The whole work chunk, not n bytes: a last chunk of one lone LF still
       needs two. */
    CONVRUN run = {g_rawChunk, g_rawChunk + got, dest, dest + QN_READ_CHUNK_SIZE, flags, 0};
    RunToSjis(&run, code, eucTable ? eucTable : g_eucClass);
    DWORD consumed = (DWORD)(run.src - g_rawChunk);
    if (consumed < got) {
        LARGE_INTEGER back;
        back.QuadPart = -(LONGLONG)(got - consumed);
        if (!SetFilePointerEx(file, back, NULL, FILE_CURRENT))
            return 0;
    }
    *outLength = (DWORD)(run.dst - dest);
    *outConsumed = consumed;
    return run.replaced ? -1 : 1;
}

int ReadFileToWorkSJIS(HANDLE file, BYTE *dest, DWORD n, DWORD *outLength, DWORD *outConsumed,
                       int isLast)
{
    return ReadChunkToSjis(QN_CODE_SJIS, file, dest, n, outLength, outConsumed, isLast, NULL);
}

int ReadFileToWorkEUC(HANDLE file, BYTE *dest, DWORD n, DWORD *outLength, DWORD *outConsumed,
                      int isLast, const BYTE *classTable)
{
    return ReadChunkToSjis(QN_CODE_EUC, file, dest, n, outLength, outConsumed, isLast,
                           classTable);
}

int ReadFileToWorkUTF8(HANDLE file, BYTE *dest, DWORD n, DWORD *outLength, DWORD *outConsumed,
                       int isLast)
{
    return ReadChunkToSjis(QN_CODE_UTF8, file, dest, n, outLength, outConsumed, isLast, NULL);
}

int ReadFileToWorkUTF16BE(HANDLE file, BYTE *dest, DWORD n, DWORD *outLength,
                          DWORD *outConsumed, int isLast)
{
    return ReadChunkToSjis(QN_CODE_UTF16BE, file, dest, n, outLength, outConsumed, isLast,
                           NULL);
}

int ReadFileToWorkUTF16LE(HANDLE file, BYTE *dest, DWORD n, DWORD *outLength,
                          DWORD *outConsumed, int isLast)
{
    return ReadChunkToSjis(QN_CODE_UTF16LE, file, dest, n, outLength, outConsumed, isLast,
                           NULL);
}
