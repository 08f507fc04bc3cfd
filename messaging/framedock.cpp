/* The frame placed beside the information window: "@MOVEWINDOW@" in both
   directions, and the window's request to leave the background-only view. The window tells where it stands and on which side the
   frame goes; a position that arrives while the frame is minimised or
   maximised is kept and applied once the frame is restored. The frame
   keeps its width and takes the window's top and height. Writes
   APPDATA.dockSide. */
#include "msg_local.h"
#include "shell.h"
#include "view.h"

#define QN_DOCK_LEFT_OF   1   /* the frame left of the rectangle */
#define QN_DOCK_RIGHT_OF  2   /* the frame right of it */
#define QN_COORD_LIMIT    32767

typedef struct DOCKSTATE {
    int  kept;         /* a rectangle waits for the frame to be restored */
    RECT keptRect;
    int  keptSide;
} DOCKSTATE;

static DOCKSTATE s_dock;

static int IsFrameMinOrMax(void)
{
    return IsIconic(AppData.hFrame) || IsZoomed(AppData.hFrame);
}

int ApplyMoveWindowRect(const RECT *rect, int side)
{
    if (AppData.hFrame == NULL)
        return 0;
    if (rect != NULL && IsFrameMinOrMax()) {
        s_dock.keptRect = *rect;
        s_dock.keptSide = side;
        s_dock.kept = 1;
        return 0;
    }
    if (rect == NULL) {
        if (!s_dock.kept)
            return 0;
        s_dock.kept = 0;
        rect = &s_dock.keptRect;
        side = s_dock.keptSide;
    }
    RECT frame;
    if (!GetWindowRect(AppData.hFrame, &frame))
        return 0;
    int width = frame.right - frame.left;
    int x = side == QN_DOCK_LEFT_OF ? rect->left - width : side == QN_DOCK_RIGHT_OF ? rect->right : frame.left;
    SetWindowPos(AppData.hFrame, NULL, x, rect->top, width, rect->bottom - rect->top,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
    AppData.dockSide = side;
    AppData.infoWinRect = *rect;
    return 1;
}

static int IsCoord(int v)
{
    return v >= -QN_COORD_LIMIT && v <= QN_COORD_LIMIT;
}

int OnMoveWindowMsg(const MAILSLOTMSG *m)
{
    RECT r = {m->num[0], m->num[1], m->num[2], m->num[3]};
    int mode = m->num[4];
    if (!IsCoord(r.left) || !IsCoord(r.top) || !IsCoord(r.right) || !IsCoord(r.bottom) || r.bottom <= r.top)
        return 1;
    if (!AppData.dockModeSeen) {
        AppData.dockModeSeen = 1;
        AppData.dockSide = mode;
        return 1;
    }
    ApplyMoveWindowRect(&r, mode);
    return 1;
}

int SendMoveWindowInfoWin(const RECT *frame, int side)
{
    if (!OpenInfoWinMailslot())
        return 0;
    return QueueInfoWinText(-1, "%s %d %d %d %d %d", QN_KW_MOVEWINDOW, (int)frame->left, (int)frame->top,
                            (int)frame->right, (int)frame->bottom, side);
}

int OnBulkHaikeiEndMsg(const MAILSLOTMSG *m)
{
    (void)m;
    ExitHaikeiEnjoy();
    return 1;
}
