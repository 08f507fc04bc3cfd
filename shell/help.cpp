/* The HTML help viewer, loaded when first needed and initialised for the
   message loop. A missing viewer is no failure: help then does nothing, and
   nothing here ever shows a message. */
#include "shell.h"
#include <htmlhelp.h>

// Finds the HtmlHelpA entry point and routes calls to it through CallHtmlHelp. LoadHelpControl
// keeps the module and the entry in statics, so later calls reuse them. InitHelpViewer must
// succeed before PreTranslateHelpMessage offers messages to the viewer or UninitHelpViewer ends
// the session with the stored cookie.
typedef HWND(WINAPI *HTMLHELPPROC)(HWND, LPCSTR, UINT, DWORD_PTR);

DWORD_PTR g_helpCookie;
int g_helpInitialised;

static HMODULE g_helpModule;
static HTMLHELPPROC g_htmlHelp;

/* The in-process server registered for the viewer control, when there is one. */
static HMODULE LoadRegisteredHelpControl(void)
{
    static const char kServerKey[] = "CLSID\\{52A2AAAE-085D-4187-97EA-8C30DB990436}\\InprocServer32";
    char path[QN_PATH_SIZE];
    DWORD size = sizeof(path);
    DWORD type = 0;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kServerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return NULL;
    LONG got = RegQueryValueExA(key, NULL, NULL, &type, (BYTE *)path, &size);
    RegCloseKey(key);
    // The size returned counts the terminating zero, so a value stored without one is refused
    // before path is used as a string.
    if (got != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || path[size - 1] != 0)
        return NULL;
    if (type == REG_SZ)
        return LoadLibraryA(path);
    char expanded[QN_PATH_SIZE];
    DWORD n = ExpandEnvironmentStringsA(path, expanded, sizeof(expanded));
    // The count includes the terminating zero; one above the buffer size means the expanded path
    // did not fit.
    if (n == 0 || n > sizeof(expanded))
        return NULL;
    return LoadLibraryA(expanded);
}

int LoadHelpControl(void)
{
    if (g_htmlHelp != NULL)
        return 1;
    // A module kept from an earlier call that lacked HtmlHelpA is not loaded again.
    if (g_helpModule == NULL)
        g_helpModule = LoadRegisteredHelpControl();
    if (g_helpModule == NULL)
        g_helpModule = LoadLibraryA("hhctrl.ocx");
    if (g_helpModule == NULL)
        return 0;
    g_htmlHelp = (HTMLHELPPROC)(void *)GetProcAddress(g_helpModule, "HtmlHelpA");
    return g_htmlHelp != NULL;
}

HWND CallHtmlHelp(HWND caller, const char *path, UINT command, DWORD_PTR data)
{
    if (!LoadHelpControl())
        return NULL;
    return g_htmlHelp(caller, path, command, data);
}

int InitHelpViewer(void)
{
    if (!LoadHelpControl())
        return 0;
    CallHtmlHelp(NULL, NULL, HH_INITIALIZE, (DWORD_PTR)&g_helpCookie);
    g_helpInitialised = 1;
    return 1;
}

int PreTranslateHelpMessage(MSG *msg)
{
    if (!g_helpInitialised)
        return 0;
    // Nonzero means the viewer consumed the message, and RunMessageLoop then neither translates
    // nor dispatches it.
    return CallHtmlHelp(NULL, NULL, HH_PRETRANSLATEMESSAGE, (DWORD_PTR)msg) != NULL;
}

int UninitHelpViewer(void)
{
    if (!g_helpInitialised)
        return -1;
    CallHtmlHelp(NULL, NULL, HH_UNINITIALIZE, g_helpCookie);
    // Clearing the flag makes a second call return -1 and stops further pretranslation.
    g_helpInitialised = 0;
    return 1;
}
