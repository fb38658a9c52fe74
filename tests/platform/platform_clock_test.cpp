#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct CalendarCase {
    const char* what;
    int64_t fileTime;
    DateRecord want;  // year, month, dayOfWeek, day, hour, minute, second, ms
};

const CalendarCase kCalendarCases[] = {
    {"start of file time, a Monday", 0, {1601, 1, 1, 1, 0, 0, 0, 0}},
    {"start of the SDL epoch", kFileTimeAt1970, {1970, 1, 4, 1, 0, 0, 0, 0}},
    {"leap day with a time of day", 133536836967890000LL, {2024, 2, 4, 29, 12, 34, 56, 789}},
    {"leap day of a 400-year century", 125962560000000000LL, {2000, 2, 2, 29, 0, 0, 0, 0}},
    {"last millisecond of a day", 125911583999990000LL, {1999, 12, 5, 31, 23, 59, 59, 999}},
    {"the millisecond after it", 125911584000000000LL, {2000, 1, 6, 1, 0, 0, 0, 0}},
    {"first of March after a non-leap century", 157520160000000000LL, {2100, 3, 1, 1, 0, 0, 0, 0}},
    {"a negative time is a missing date", -1, {0, 0, 0, 0, 0, 0, 0, 0}},
};

TEST(CalendarSplit, MatchesTheCivilCalendar)
{
    for (const CalendarCase& c : kCalendarCases) {
        SCOPED_TRACE(c.what);
        DateRecord got;
        std::memset(&got, 0xAB, sizeof got);
        SysFileTimeToDate(c.fileTime, &got);
        EXPECT_EQ(got.year, c.want.year);
        EXPECT_EQ(got.month, c.want.month);
        EXPECT_EQ(got.dayOfWeek, c.want.dayOfWeek);
        EXPECT_EQ(got.day, c.want.day);
        EXPECT_EQ(got.hour, c.want.hour);
        EXPECT_EQ(got.minute, c.want.minute);
        EXPECT_EQ(got.second, c.want.second);
        EXPECT_EQ(got.milliseconds, c.want.milliseconds);
    }
}

TEST(CalendarSplit, AgreesWithSdlOverEveryDayOfFourHundredYears)
{
    // A 400-year cycle holds every leap rule; walk 1700..2100, which SDL's
    // nanosecond time can still hold, a day and a bit at a time.
    const int64_t start = 36159LL * 864000000000LL;       // 1700-01-01
    const int64_t step = 864000000000LL + 36610000000LL;  // one day, one hour, one minute, one second
    for (int64_t t = start; t < start + 146097LL * 864000000000LL; t += step) {
        DateRecord ours;
        DateRecord sdls;
        SysFileTimeToDate(t, &ours);
        SysTimeToDate((t - kFileTimeAt1970) * 100, false, &sdls);
        ASSERT_EQ(ours.year, sdls.year) << t;
        ASSERT_EQ(ours.month, sdls.month) << t;
        ASSERT_EQ(ours.day, sdls.day) << t;
        ASSERT_EQ(ours.dayOfWeek, sdls.dayOfWeek) << t;
        ASSERT_EQ(ours.hour, sdls.hour) << t;
        ASSERT_EQ(ours.minute, sdls.minute) << t;
        ASSERT_EQ(ours.second, sdls.second) << t;
    }
}

TEST(FrameClock, StartsOneDayIn) { EXPECT_GE(SysGetTicks(), kFrameClockOffsetMs); }

TEST(FileTime, IsNowInHundredNanosecondTicksSince1601)
{
    const int64_t t = SysGetFileTime();
    DateRecord d;
    SysFileTimeToDate(t, &d);
    EXPECT_GE(d.year, 2024);
    EXPECT_LT(d.year, 2200);
}

// A test holds the wall clock as it holds the frame clock: the file time and
// both calendar times read it, the local time with no time zone, so that what
// the game draws from the time of day is the same on every machine.
TEST(WallClock, AHeldClockIsWhatTheFileTimeAndBothCalendarTimesRead)
{
    constexpr int64_t kLeapDayNoon = 133536836967890000LL;  // 2024-02-29 12:34:56.789 UTC
    SysSetWallClockForTesting([] { return (kLeapDayNoon - kFileTimeAt1970) * 100; });
    const int64_t held = SysGetFileTime();
    DateRecord local;
    DateRecord system;
    SysGetLocalTime(&local);
    SysGetSystemTime(&system);
    SysSetWallClockForTesting(nullptr);
    EXPECT_EQ(held, kLeapDayNoon);
    for (const DateRecord& d : {local, system}) {
        EXPECT_EQ(d.year, 2024);
        EXPECT_EQ(d.month, 2);
        EXPECT_EQ(d.day, 29);
        EXPECT_EQ(d.hour, 12);
        EXPECT_EQ(d.minute, 34);
        EXPECT_EQ(d.second, 56);
        EXPECT_EQ(d.milliseconds, 789);
    }
    EXPECT_GT(SysGetFileTime(), kLeapDayNoon) << "the real clock is back";
}

}  // namespace
