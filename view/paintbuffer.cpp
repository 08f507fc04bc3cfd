/* What both pane painters share: whether painting is held, the paint's
   target (an off-screen bitmap when buffered drawing is on, else the
   window itself, and the window itself for a paint whose bitmap cannot be
   had), solid fills of a colour slot, the background behind the text, and
   the dimmed text colours of a project job. The off-screen bitmap is kept
   from paint to paint and only made anew when a paint needs a larger one:
   making a bitmap of a whole pane costs more than painting the pane. It is
   released with the frame; nothing else made here outlives a paint. */
#include "view.h"
#include "settings.h"
#include "shell.h"
#include "qn_testhooks.h"

static const char kNoPaintBuffer[] =
    "ﾒﾓﾘ確保に失敗しました。\nこの後、正常に表示されないときはｴﾃﾞｨﾀを終了して下さい。\n"
    "※頻繁にこのﾒｯｾｰｼﾞが表示される場合には、\n　「環境設定-その他-ちらつき防止」をOFFにしてご利用下さい。";

int IsPaintHeld(void)
{
    return AppData.ready == 0 || AppData.repaintHeld != 0;
}

/* The kept off-screen bitmap, selected into its DC; NULL while none. */
static HDC     s_bufferDC;
static HBITMAP s_buffer;
static HGDIOBJ s_bufferOld;
static int     s_bufferWidth, s_bufferHeight;

void ReleasePaintBuffer(void)
{
    if (s_bufferDC == NULL)
        return;
    SelectObject(s_bufferDC, s_bufferOld);
    DeleteObject(s_buffer);
    DeleteDC(s_bufferDC);
    s_bufferDC = NULL;
    s_buffer = NULL;
    s_bufferWidth = s_bufferHeight = 0;
}

/* A bitmap of at least width x height in its DC, made anew when the kept
   one is smaller. 0, with none kept, when the DC or the bitmap cannot be
   had. */
static int TakePaintBuffer(HDC screen, int width, int height)
{
    if (s_bufferDC != NULL && width <= s_bufferWidth && height <= s_bufferHeight)
        return 1;
    width = width > s_bufferWidth ? width : s_bufferWidth;
    height = height > s_bufferHeight ? height : s_bufferHeight;
    ReleasePaintBuffer();
#ifdef QN_TEST_BUILD
    if (g_testHooks.failPaintBuffer)
        return 0;
#endif
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = dc != NULL ? CreateCompatibleBitmap(screen, width > 0 ? width : 1, height > 0 ? height : 1) : NULL;
    if (bitmap == NULL) {
        if (dc != NULL)
            DeleteDC(dc);
        return 0;
    }
    s_bufferDC = dc;
    s_buffer = bitmap;
    s_bufferOld = SelectObject(dc, bitmap);
    s_bufferWidth = width;
    s_bufferHeight = height;
    return 1;
}

/* The bitmap's DC with the window's coordinates kept: its origin lies at
   the update rectangle's left-top corner. */
static int OpenPaintBuffer(PANETARGET *t)
{
    const RECT *r = &t->ps.rcPaint;
#ifdef QN_TEST_BUILD
    if (g_testHooks.failPaintBuffer)
        ReleasePaintBuffer();
#endif
    if (!TakePaintBuffer(t->screen, r->right - r->left, r->bottom - r->top))
        return 0;
    t->dc = s_bufferDC;
    t->bitmap = s_buffer;
    SetViewportOrgEx(t->dc, -r->left, -r->top, NULL);
    return 1;
}

int BeginPanePaint(HWND window, PANETARGET *t, int *warned)
{
    memset(t, 0, sizeof(*t));
    t->window = window;
    t->screen = BeginPaint(window, &t->ps);
    if (IsPaintHeld() || t->screen == NULL) {
        EndPaint(window, &t->ps);
        return 0;
    }
    t->dc = t->screen;
    if (!SettingData.bufferedDraw && !IsBGImageLoaded())
        return 1;
    if (OpenPaintBuffer(t))
        return 1;
    t->dc = t->screen;
    if (!*warned) {
        *warned = 1;
        ShowMessageBox(kNoPaintBuffer, QN_CAPTION, MB_ICONWARNING);
    }
    return 1;
}

void EndPanePaint(PANETARGET *t)
{
    if (t->bitmap != NULL) {
        const RECT *r = &t->ps.rcPaint;
        BitBlt(t->screen, r->left, r->top, r->right - r->left, r->bottom - r->top, t->dc, r->left, r->top, SRCCOPY);
        SelectClipRgn(t->dc, NULL);
    }
    EndPaint(t->window, &t->ps);
    memset(t, 0, sizeof(*t));
}

void FillSlotRect(HDC dc, const RECT *rect, int slot)
{
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    SetBkColor(dc, DrawColorTable[slot]);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, rect, NULL, 0, NULL);
}

int IsBGImageLoaded(void)
{
    /* No background image is loaded in this editor yet: the image loader
       sets this state once it is built. */
    return 0;
}

int PaintPaneBackground(HWND window, HDC dc, const RECT *rect, HWND partner)
{
    (void)window;
    (void)partner;
    if (IsBGImageLoaded())
        return 1;
    FillSlotRect(dc, rect, QN_SLOT_BACKGROUND);
    return 0;
}

/* Dark colours are lightened and light ones darkened while a project-wide
   request is worked, so that the panes show the editor is busy for others. */
COLORREF DimColorForProjectJob(COLORREF color)
{
    if (!IsProjectJobRunning())
        return color;
    int c[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    int dark = (c[0] | c[1] | c[2]) <= 112;
    for (int &v : c) {
        v += dark ? 80 : -50;
        v = v > 255 ? 255 : v < 0 ? 0 : v;
    }
    return RGB(c[0], c[1], c[2]);
}

int IsProjectJobRunning(void)
{
    return AppData.projectJob != 0;
}
