/* The test display: a top-down 32-bit copy of a window's client area made
   from the screen's device context, so the pixels are what the display
   shows after the window manager and the X server had their say, not what
   the program thinks it drew; and the real mouse moved over it. */
#include <stdio.h>
#include "screen.h"

void PumpMessagesFor(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

/* One read of width x height screen pixels from (x, y). */
static bool ReadScreen(int x, int y, int width, int height, std::vector<COLORREF> *out)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    bool ok = bitmap != NULL && bits != NULL;
    if (ok) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        ok = BitBlt(dc, 0, 0, width, height, screen, x, y, SRCCOPY) != 0;
        GdiFlush();
        const DWORD *p = (const DWORD *)bits;
        out->resize((size_t)width * height);
        for (size_t i = 0; i < out->size(); i++)
            (*out)[i] = RGB((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
        SelectObject(dc, old);
    }
    if (bitmap != NULL)
        DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return ok;
}

bool CaptureClientArea(HWND window, SCREENSHOT *shot)
{
    HWND top = GetAncestor(window, GA_ROOT);
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow(top, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT client;
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return false;
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    shot->width = client.right;
    shot->height = client.bottom;
    /* the display shows a window's pixels a little after they were drawn
       (Wine hands a window's surface to the X server when its thread has
       been idle a while): read until two reads 100 ms apart agree */
    std::vector<COLORREF> last;
    for (int tries = 0; tries < 20; tries++) {
        PumpMessagesFor(100);
        if (!ReadScreen(origin.x, origin.y, shot->width, shot->height, &shot->pixels))
            return false;
        if (tries > 0 && shot->pixels == last)
            return true;
        last = shot->pixels;
    }
    return true;
}

COLORREF PixelAt(const SCREENSHOT &shot, int x, int y)
{
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height)
        return CLR_INVALID;
    return shot.pixels[(size_t)y * shot.width + x];
}

/* rect cut to the shot. */
static RECT CutToShot(const SCREENSHOT &shot, const RECT &rect)
{
    RECT r = {rect.left < 0 ? 0 : rect.left, rect.top < 0 ? 0 : rect.top,
              rect.right > shot.width ? shot.width : rect.right, rect.bottom > shot.height ? shot.height : rect.bottom};
    return r;
}

int CountColorPixels(const SCREENSHOT &shot, const RECT &rect, COLORREF color)
{
    RECT r = CutToShot(shot, rect);
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += PixelAt(shot, x, y) == color;
    return n;
}

int CountOtherPixels(const SCREENSHOT &shot, const RECT &rect, COLORREF color)
{
    RECT r = CutToShot(shot, rect);
    int area = r.right > r.left && r.bottom > r.top ? (r.right - r.left) * (r.bottom - r.top) : 0;
    return area - CountColorPixels(shot, rect, color);
}

std::string DescribeOtherPixel(const SCREENSHOT &shot, const RECT &rect, COLORREF color)
{
    RECT r = CutToShot(shot, rect);
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) {
            COLORREF c = PixelAt(shot, x, y);
            if (c != color) {
                char text[64];
                _snprintf(text, sizeof(text), "(%d,%d)=#%02x%02x%02x", x, y, GetRValue(c), GetGValue(c), GetBValue(c));
                return text;
            }
        }
    return "";
}

/* The mouse at client point p of window, in the absolute units of SendInput. */
static void MoveMouseTo(HWND window, POINT p, DWORD flags)
{
    ClientToScreen(window, &p);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(p.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
    in.mi.dy = MulDiv(p.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    SendInput(1, &in, sizeof(in));
    PumpMessagesFor(30);
}

void DragMouse(HWND window, const POINT *points, int count)
{
    MoveMouseTo(window, points[0], 0);
    MoveMouseTo(window, points[0], MOUSEEVENTF_LEFTDOWN);
    for (int i = 1; i < count; i++)
        MoveMouseTo(window, points[i], 0);
    MoveMouseTo(window, points[count - 1], MOUSEEVENTF_LEFTUP);
}

int CountGdiObjects(void)
{
    int n = 0;
    for (UINT_PTR slot = 1; slot < 0x10000; slot++)
        n += GetObjectType((HGDIOBJ)slot) != 0;
    return n;
}

bool SaveShot(const SCREENSHOT &shot, const char *path)
{
    int stride = (shot.width * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = shot.width;
    ih.biHeight = -shot.height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + (DWORD)stride * shot.height;
    FILE *f = fopen(path, "wb");
    if (f == NULL)
        return false;
    fwrite(&fh, sizeof(fh), 1, f);
    fwrite(&ih, sizeof(ih), 1, f);
    std::vector<BYTE> line((size_t)stride, 0);
    for (int y = 0; y < shot.height; y++) {
        for (int x = 0; x < shot.width; x++) {
            COLORREF c = PixelAt(shot, x, y);
            line[(size_t)x * 3] = GetBValue(c);
            line[(size_t)x * 3 + 1] = GetGValue(c);
            line[(size_t)x * 3 + 2] = GetRValue(c);
        }
        fwrite(line.data(), 1, line.size(), f);
    }
    return fclose(f) == 0;
}
