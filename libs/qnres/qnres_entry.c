/* qnres.dll holds only dialog templates; this entry point lets the loader
   map it as an ordinary library without a C runtime. */
#include <windows.h>

BOOL WINAPI QnresEntry(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    (void)module;
    (void)reason;
    (void)reserved;
    return TRUE;
}
