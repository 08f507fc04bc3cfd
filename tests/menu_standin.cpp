// A stand-in for the shell-menu library that the setup launcher registers:
// the registration tool calls its two entry points, and each writes what
// was asked into "menu_standin.log" beside the library.
#include <windows.h>
#include <stdio.h>

static HMODULE s_module;

static HRESULT Note(const char *what)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(s_module, path, sizeof(path));
    if (n == 0 || n >= sizeof(path))
        return E_FAIL;
    char *slash = strrchr(path, '\\');
    if (slash == NULL || (size_t)(slash - path) + 18 >= sizeof(path))
        return E_FAIL;
    lstrcpynA(slash + 1, "menu_standin.log", (int)(sizeof(path) - (size_t)(slash + 1 - path)));
    FILE *f = fopen(path, "ab");
    if (f == NULL)
        return E_FAIL;
    fprintf(f, "%s\n", what);
    fclose(f);
    return S_OK;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH)
        s_module = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllRegisterServer(void)
{
    return Note("register");
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllUnregisterServer(void)
{
    return Note("unregister");
}
