// The timer module's owner rules on real window timers: each arming fires
// once, re-arm setters start the delay anew, only-if-idle setters leave a
// running timer alone, and a failed arming leaves no owner behind; the
// table of every timer with its interval, owner and kind, each row armed
// for real.
#include <gtest/gtest.h>
#include "timers.h"
#include "shell.h"
#include "qn_testhooks.h"

namespace {

// Both arrays are indexed by timer id, hence the extra element. SetUp clears g_fired but not the
// times, so a time means something only after its timer has fired in the test.
int g_fired[QN_TIMER_LAST + 1];
DWORD g_firedAt[QN_TIMER_LAST + 1];

// A Windows timer repeats until it is killed, so the proc disarms it first and an arming counts
// once. The id is used as an index unchecked, so it must not be above QN_TIMER_LAST.
void CALLBACK CountingProc(HWND, UINT, UINT_PTR id, DWORD)
{
    DisarmTimer((UINT)id);
    g_fired[id]++;
    g_firedAt[id] = GetTickCount();
}

// Runs the thread's messages for ms milliseconds.
void PumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps. DispatchMessage calls a
    // timer's proc itself, so the STATIC windows need no code of their own.
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(1);
    }
}

class Timers : public ::testing::Test {
protected:
    HWND window = NULL;
    void SetUp() override
    {
        window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        ASSERT_NE(window, (HWND)NULL);
        memset(g_fired, 0, sizeof(g_fired));
    }
    void TearDown() override
    {
        // Disarmed while the window still exists, so that no owner is left naming a destroyed
        // window.
        for (UINT id = 1; id <= QN_TIMER_LAST; id++)
            DisarmTimer(id);
        DestroyWindow(window);
    }
};

}  // namespace

TEST_F(Timers, AnArmingFiresOnceAndClearsItsOwner)
{
    ASSERT_NE(ArmTimer(QN_TIMER_KAKKO, window, 20, CountingProc), 0u);
    EXPECT_EQ(GetTimerOwner(QN_TIMER_KAKKO), window);
    PumpFor(200);
    EXPECT_EQ(g_fired[QN_TIMER_KAKKO], 1);
    EXPECT_FALSE(IsTimerArmed(QN_TIMER_KAKKO));
}

TEST_F(Timers, ReArmStartsTheDelayAnew)
{
    DWORD start = GetTickCount();
    ArmTimer(QN_TIMER_KAKKO, window, 150, CountingProc);
    PumpFor(100);
    ArmTimer(QN_TIMER_KAKKO, window, 150, CountingProc);
    // Armed at 0 and again at 100 for 150 ms, the timer is due at 250. A first arming left running
    // would fire at 150; the bound of 240 leaves some slack for the tick count.
    PumpFor(400);
    ASSERT_EQ(g_fired[QN_TIMER_KAKKO], 1);
    EXPECT_GE(g_firedAt[QN_TIMER_KAKKO] - start, 240u);
}

TEST_F(Timers, OnlyIfIdleLeavesAnArmedTimerAloneAndReturnsItsId)
{
    DWORD start = GetTickCount();
    ASSERT_NE(ArmTimerIfIdle(QN_TIMER_SELSCROLL, window, 100, CountingProc), 0u);
    PumpFor(50);
    // The second request asks for 1000 ms from 50 on. Had it been taken, nothing would have fired
    // by 350, when the pumping ends.
    EXPECT_EQ(ArmTimerIfIdle(QN_TIMER_SELSCROLL, window, 1000, CountingProc), (UINT_PTR)QN_TIMER_SELSCROLL);
    PumpFor(300);
    ASSERT_EQ(g_fired[QN_TIMER_SELSCROLL], 1);
    EXPECT_LT(g_firedAt[QN_TIMER_SELSCROLL] - start, 500u);
}

TEST_F(Timers, KillerOnlyActsOnAnArmedTimer)
{
    DisarmTimer(QN_TIMER_DRAGMOVE);  // idle: nothing to kill
    ArmTimer(QN_TIMER_DRAGMOVE, window, 20, CountingProc);
    DisarmTimer(QN_TIMER_DRAGMOVE);
    EXPECT_FALSE(IsTimerArmed(QN_TIMER_DRAGMOVE));
    PumpFor(150);
    EXPECT_EQ(g_fired[QN_TIMER_DRAGMOVE], 0);
}

TEST_F(Timers, AFailedArmingLeavesNoOwner)
{
    // SetTimer fails on the handle of a destroyed window. If the owner were recorded all the same,
    // the timer would look armed.
    HWND gone = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    DestroyWindow(gone);
    EXPECT_EQ(ArmTimer(QN_TIMER_KAKKO, gone, 20, CountingProc), 0u);
    EXPECT_EQ(GetTimerOwner(QN_TIMER_KAKKO), (HWND)NULL);
}

TEST_F(Timers, ATimerWithoutAWindowIsNeverArmed)
{
    EXPECT_EQ(ArmTimer(QN_TIMER_KAKKO, NULL, 20, CountingProc), 0u);
    EXPECT_FALSE(IsTimerArmed(QN_TIMER_KAKKO));
    AppData.hFrame = NULL;
    EXPECT_EQ(SetKakkoTimer('(', 0), 0u) << "no frame yet";
    EXPECT_FALSE(IsTimerArmed(QN_TIMER_KAKKO));
}

TEST_F(Timers, IdsOutsideTheTableAreRefused)
{
    // 0 is below the first id and the other two lie past the last. IsTimerArmed has to answer for
    // such ids as well.
    for (UINT id : {0u, (UINT)QN_TIMER_LAST + 1, 100u}) {
        EXPECT_EQ(ArmTimer(id, window, 20, CountingProc), 0u) << id;
        EXPECT_FALSE(IsTimerArmed(id)) << id;
    }
}

TEST_F(Timers, TheStatusMessageIsClearedFiveSecondsAfterTheLastTimedOne)
{
    SetStatusText("一つ目", 1);
    SetStatusMsgTimer(window);
    PumpFor(3000);
    SetStatusText("二つ目", 1);
    SetStatusMsgTimer(window);
    // The first text's five seconds end during this wait. The second arming moved the clearing to
    // 3 + 5 = 8 s, which the next wait passes, ending at 8.6 s.
    PumpFor(3000);  // 6 s after the first, 3 s after the second
    EXPECT_STREQ(g_testHooks.lastStatus, "二つ目");
    PumpFor(2600);
    EXPECT_STREQ(g_testHooks.lastStatus, "");
    EXPECT_FALSE(IsTimerArmed(QN_TIMER_STATUSMSG));
}

// ---- The table of every timer ----

namespace {

// A ms of 0 marks a timer whose delay comes from the caller. defaultMs is then what a caller gets
// who passes 0; rows with both at 0 have no interval of their own.
struct TimerRow {
    UINT id, ms, defaultMs;
    BYTE owner, arming;
};

const TimerRow kEveryTimer[] = {
    {1, 100, 0, QN_TIMER_OWNER_PANE, QN_TIMER_IF_IDLE},      {2, 100, 0, QN_TIMER_OWNER_LINENUM, QN_TIMER_IF_IDLE},
    {3, 100, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_IF_IDLE},    {4, 2, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_IF_IDLE},
    {5, 500, 0, QN_TIMER_OWNER_PAGEBOX, QN_TIMER_IF_IDLE},   {7, 5000, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_REARM},
    {8, 200, 0, QN_TIMER_OWNER_PANE, QN_TIMER_REARM},        {9, 300, 0, QN_TIMER_OWNER_PANE, QN_TIMER_REARM},
    {10, 5, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_REARM},       {11, 5, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_REARM},
    {12, 10, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_REARM},      {13, 10, 0, QN_TIMER_OWNER_WINDOW, QN_TIMER_REARM},
    {14, 5, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},        {15, 5, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {16, 10, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},       {17, 10, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {19, 100, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},      {20, 0, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {21, 50, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},       {23, 50, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_IF_IDLE},
    {24, 0, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},        {25, 0, 100, QN_TIMER_OWNER_FRAME, QN_TIMER_IF_IDLE},
    {26, 50, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_IF_IDLE},     {27, 250, 0, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
    {28, 0, 250, QN_TIMER_OWNER_FRAME, QN_TIMER_REARM},
};

UINT IntervalOf(const TimerRow &r)
{
    // Row 1 gives 100 and row 28 gives 250. Rows 20 and 24 give 0, which the firing test skips.
    return r.ms ? r.ms : r.defaultMs;
}

}  // namespace

TEST(TimerTable, EveryTimerHasItsIntervalOwnerAndArming)
{
    // Counts the rows met by the loop. A row of kEveryTimer with an id outside the loop's range
    // would be missed by the comparisons but shows in this count.
    size_t found = 0;
    // Runs from 0 to one past the last id, so the ids just outside the table are asked for too.
    for (UINT id = 0; id <= QN_TIMER_LAST + 1; id++) {
        SCOPED_TRACE(id);
        const TimerRow *want = NULL;
        for (const TimerRow &r : kEveryTimer)
            want = r.id == id ? &r : want;
        const TIMERSPEC *row = GetTimerSpec(id);
        if (want == NULL) {
            EXPECT_EQ(row, nullptr) << "not a timer of the editor";
            continue;
        }
        found++;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->ms, want->ms);
        EXPECT_EQ(row->defaultMs, want->defaultMs);
        EXPECT_EQ(row->owner, want->owner);
        EXPECT_EQ(row->arming, want->arming);
    }
    EXPECT_EQ(found, 25u) << "ids 1 to 28 but 6, 18 and 22";
}

class TableTimers : public Timers {
protected:
    HWND frame = NULL, other = NULL;
    void SetUp() override
    {
        Timers::SetUp();
        frame = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        other = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
        // Timers owned by the frame go on AppData.hFrame, whatever window is passed. With three
        // separate windows a test can tell which one was used.
        AppData.hFrame = frame;
    }
    void TearDown() override
    {
        // The base disarms the timers first, while the frame still exists, and AppData.hFrame is
        // cleared before its window goes.
        Timers::TearDown();
        AppData.hFrame = NULL;
        DestroyWindow(frame);
        DestroyWindow(other);
    }
    HWND OwnerFor(const TimerRow &r, HWND passed) { return r.owner == QN_TIMER_OWNER_FRAME ? frame : passed; }
};

TEST_F(TableTimers, EachTimerIsArmedOnItsOwnerAndASecondArmingFollowsItsKind)
{
    // No messages are run here, so nothing fires between the two armings. A timer owned by the
    // frame has the same owner after both; for the others a re-arm moves the owner to the second
    // window.
    for (const TimerRow &r : kEveryTimer) {
        SCOPED_TRACE(r.id);
        UINT_PTR first = ArmTableTimer(r.id, window, 1000, CountingProc);
        ASSERT_NE(first, 0u);
        EXPECT_EQ(GetTimerOwner(r.id), OwnerFor(r, window));
        UINT_PTR second = ArmTableTimer(r.id, other, 1000, CountingProc);
        if (r.arming == QN_TIMER_IF_IDLE) {
            EXPECT_EQ(second, (UINT_PTR)r.id) << "an armed timer is left alone";
            EXPECT_EQ(GetTimerOwner(r.id), OwnerFor(r, window));
        } else {
            EXPECT_NE(second, 0u);
            EXPECT_EQ(GetTimerOwner(r.id), OwnerFor(r, other)) << "armed anew on the window passed now";
        }
        DisarmTimer(r.id);
        EXPECT_EQ(GetTimerOwner(r.id), (HWND)NULL);
    }
}

TEST_F(TableTimers, TheShortTimersFireOnceAfterTheirIntervals)
{
    // Taken before the first arming, so the time spent arming can lengthen a measured wait but not
    // shorten it. The rows share one wait of 700 ms, well past the longest interval of 300.
    DWORD start = GetTickCount();
    for (const TimerRow &r : kEveryTimer) {
        if (IntervalOf(r) != 0 && IntervalOf(r) <= 300)
            ArmTableTimer(r.id, window, 0, CountingProc);
    }
    PumpFor(700);
    for (const TimerRow &r : kEveryTimer) {
        SCOPED_TRACE(r.id);
        UINT wait = IntervalOf(r);
        if (wait == 0 || wait > 300)
            continue;
        EXPECT_EQ(g_fired[r.id], 1);
        // Intervals below the platform's 10 ms run at that floor; none may run sooner than asked.
        EXPECT_GE(g_firedAt[r.id] - start + 2, wait);
    }
}

TEST_F(TableTimers, AVariableTimerRunsForWhatItIsTold)
{
    DWORD start = GetTickCount();
    ArmTableTimer(QN_TIMER_SLIDESHOW, window, 120, CountingProc);
    ArmTableTimer(QN_TIMER_SAMEWORD, window, 0, CountingProc);
    // At 180 ms the 120 ms timer has fired. The other is due at 250, so it fires during the second
    // wait, which ends at 380.
    PumpFor(180);
    EXPECT_EQ(g_fired[QN_TIMER_SLIDESHOW], 1);
    EXPECT_GE(g_firedAt[QN_TIMER_SLIDESHOW] - start + 2, 120u);
    EXPECT_EQ(g_fired[QN_TIMER_SAMEWORD], 0) << "0 asks for its 250 ms";
    PumpFor(200);
    EXPECT_EQ(g_fired[QN_TIMER_SAMEWORD], 1);
}
