/* What both pane painters share: whether painting is held, the paint's
   target (an off-screen bitmap of the update rectangle when buffered
   drawing is on, else the window itself, and the window itself for a
   paint whose bitmap cannot be had), solid fills of a colour slot, the
   background behind the text, and the dimmed text colours of a project
   job. Every GDI object made here is deleted before the paint ends. */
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

/* The bitmap's DC with the window's coordinates kept: its origin lies at
   the update rectangle's left-top corner. 0, with nothing left made, when
   the DC or the bitmap cannot be had. */
static int OpenPaintBuffer(PANETARGET *t)
{
    const RECT *r = &t->ps.rcPaint;
    int w = r->right - r->left, h = r->bottom - r->top;
#ifdef QN_TEST_BUILD
    if (g_testHooks.failPaintBuffer)
        return 0;
#endif
    t->dc = CreateCompatibleDC(t->screen);
    if (t->dc == NULL)
        return 0;
    t->bitmap = CreateCompatibleBitmap(t->screen, w > 0 ? w : 1, h > 0 ? h : 1);
    if (t->bitmap == NULL) {
        DeleteDC(t->dc);
        t->dc = NULL;
        return 0;
    }
    t->oldBitmap = SelectObject(t->dc, t->bitmap);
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
        SelectObject(t->dc, t->oldBitmap);
        DeleteObject(t->bitmap);
        DeleteDC(t->dc);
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
