// The timer module's owner rules on real window timers: each arming fires
// once, re-arm setters start the delay anew, only-if-idle setters leave a
// running timer alone, and a failed arming leaves no owner behind.
#include <gtest/gtest.h>
#include "timers.h"
#include "shell.h"
#include "qn_testhooks.h"

namespace {

int g_fired[QN_TIMER_LAST + 1];
DWORD g_firedAt[QN_TIMER_LAST + 1];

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
    PumpFor(400);
    ASSERT_EQ(g_fired[QN_TIMER_KAKKO], 1);
    EXPECT_GE(g_firedAt[QN_TIMER_KAKKO] - start, 240u);
}

TEST_F(Timers, OnlyIfIdleLeavesAnArmedTimerAloneAndReturnsItsId)
{
    DWORD start = GetTickCount();
    ASSERT_NE(ArmTimerIfIdle(QN_TIMER_SELSCROLL, window, 100, CountingProc), 0u);
    PumpFor(50);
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
    HWND gone = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    DestroyWindow(gone);
    EXPECT_EQ(ArmTimer(QN_TIMER_KAKKO, gone, 20, CountingProc), 0u);
    EXPECT_EQ(GetTimerOwner(QN_TIMER_KAKKO), (HWND)NULL);
}

TEST_F(Timers, IdsOutsideTheTableAreRefused)
{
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
    PumpFor(3000);  // 6 s after the first, 3 s after the second
    EXPECT_STREQ(g_testHooks.lastStatus, "二つ目");
    PumpFor(2600);
    EXPECT_STREQ(g_testHooks.lastStatus, "");
    EXPECT_FALSE(IsTimerArmed(QN_TIMER_STATUSMSG));
}
