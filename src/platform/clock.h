// Time for the whole game: the millisecond frame clock, the nanosecond clock
// that paces frames, wall-clock time as 100-ns file time and its calendar split.
#pragma once

#include <cstdint>

// A calendar date; all zeros stands for a missing date.
struct DateRecord {
    uint16_t year;
    uint16_t month;      // 1..12
    uint16_t dayOfWeek;  // 0..6, 0 = Sunday
    uint16_t day;        // 1..31
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};

// File time: 100-ns ticks since 1601-01-01 00:00 UTC.
constexpr int64_t kFileTimeAt1970 = 116444736000000000LL;
// The frame clock starts one day in, so "now minus a delay" never wraps below 0.
constexpr uint32_t kFrameClockOffsetMs = 86400000u;

uint32_t SysGetTicks();
uint64_t SysPerformanceCounter();

// The nanosecond clock and the precise delay that frame pacing uses. Tests
// replace both to drive pacing against a clock of their own.
uint64_t SysNowNs();
void SysDelayNs(uint64_t ns);
using SysNowNsFn = uint64_t (*)();
using SysDelayNsFn = void (*)(uint64_t);
void SysSetClockForTesting(SysNowNsFn now, SysDelayNsFn delay);  // nulls restore SDL's

// The wall clock (SDL time: nanoseconds since 1970 UTC) under the file time,
// the local time and the system time. Tests hold it with a clock of their
// own, as they hold the frame clock, since a new profile's id and a save's
// token draw on the local time. A held clock has no time zone: its local time
// is its system time, the same on every machine.
using SysWallClockFn = int64_t (*)();
void SysSetWallClockForTesting(SysWallClockFn now);  // null restores SDL's

int64_t SysGetFileTime();
void SysFileTimeToDate(int64_t fileTime, DateRecord* out);
void SysTimeToDate(int64_t sdlTimeNs, bool local, DateRecord* out);
void SysGetLocalTime(DateRecord* out);
void SysGetSystemTime(DateRecord* out);
