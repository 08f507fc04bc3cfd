/* The test display as a user meets it: screenshots of windows read back
   from the display itself, the checks the paint tests make on them (solid
   fills over computed cells), and the real mouse. */
#ifndef QN_SCREEN_H
#define QN_SCREEN_H

#include <windows.h>
#include <string>
#include <vector>

struct SCREENSHOT {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;   // row by row from the top
};

/* Brings the top-level window of window to the front, lets every pending
   paint and the display catch up, then reads window's client area from the
   screen. false when it cannot be read. */
bool CaptureClientArea(HWND window, SCREENSHOT *shot);
/* Writes the shot to path as a 24-bit BMP, for a look at a failed check. */
bool SaveShot(const SCREENSHOT &shot, const char *path);
/* The pixel at (x, y) of the shot, CLR_INVALID outside it. */
COLORREF PixelAt(const SCREENSHOT &shot, int x, int y);
/* Pixels of rect (cut to the shot) that are not color: 0 when rect is one
   solid fill of it. */
int CountOtherPixels(const SCREENSHOT &shot, const RECT &rect, COLORREF color);
/* Pixels of rect that are color. */
int CountColorPixels(const SCREENSHOT &shot, const RECT &rect, COLORREF color);
/* The first pixel of rect that is not color, as "(x,y)=#rrggbb", for a
   failure message; empty when there is none. */
std::string DescribeOtherPixel(const SCREENSHOT &shot, const RECT &rect, COLORREF color);
/* The GDI objects this process holds. Under Wine a handle whose upper word
   is 0 names its slot whatever the slot's generation, so every live slot
   answers GetObjectType. */
int CountGdiObjects(void);
/* Runs this thread's pending messages for about ms milliseconds. */
void PumpMessagesFor(DWORD ms);
/* The real mouse: the left button pressed at client point from of window,
   moved to each further point in turn and released at the last one, the
   messages run between the steps. */
void DragMouse(HWND window, const POINT *points, int count);

#endif
