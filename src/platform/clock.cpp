/*
 * Puts SDL's clocks behind function pointers that tests can replace, and turns wall-clock time
 * into 100-ns file time and calendar dates. SysNowNs and SysDelayNs go through s_nowNs and
 * s_delayNs, and SysGetTicks is derived from SysNowNs, so a clock set with SysSetClockForTesting
 * moves the frame clock too. File time and both dates read the wall clock through WallClockNow,
 * which takes a held clock before SDL's.
 */
#include "platform/clock.h"

#include <SDL3/SDL.h>

#include <cstring>

namespace {

uint64_t SdlNowNs() { return SDL_GetTicksNS(); }
void SdlDelayNs(uint64_t ns) { SDL_DelayPrecise(ns); }

// Never null: SysSetClockForTesting puts SDL's functions back when it is handed null.
SysNowNsFn s_nowNs = SdlNowNs;
SysDelayNsFn s_delayNs = SdlDelayNs;
SysWallClockFn s_wallClock = nullptr;  // SDL's

bool WallClockNow(SDL_Time* now)
{
    if (s_wallClock != nullptr) {
        *now = s_wallClock();
        return true;
    }
    return SDL_GetCurrentTime(now);
}

}  // namespace

// Through the nanosecond clock (SDL_GetTicks is the same count in ms), so a
// test that drives pacing with a clock of its own drives the frame clock too.
uint32_t SysGetTicks() { return static_cast<uint32_t>(SysNowNs() / 1000000ULL) + kFrameClockOffsetMs; }

uint64_t SysPerformanceCounter() { return SDL_GetPerformanceCounter(); }

uint64_t SysNowNs() { return s_nowNs(); }

void SysDelayNs(uint64_t ns) { s_delayNs(ns); }

void SysSetClockForTesting(SysNowNsFn now, SysDelayNsFn delay)
{
    s_nowNs = now ? now : SdlNowNs;
    s_delayNs = delay ? delay : SdlDelayNs;
}

void SysSetWallClockForTesting(SysWallClockFn now) { s_wallClock = now; }

int64_t SysGetFileTime()
{
    SDL_Time now = 0;
    if (!WallClockNow(&now)) {
        SDL_Log("SDL_GetCurrentTime failed: %s", SDL_GetError());
        return kFileTimeAt1970;
    }
    // SDL time counts nanoseconds, so dividing by 100 gives 100-ns ticks: one second after 1970
    // (1,000,000,000 ns) becomes kFileTimeAt1970 + 10,000,000.
    return now / 100 + kFileTimeAt1970;
}

void SysFileTimeToDate(int64_t fileTime, DateRecord* out)
{
    std::memset(out, 0, sizeof *out);
    // A negative time leaves the all-zero missing date.
    if (fileTime < 0) {
        return;
    }
    const uint64_t ticks = static_cast<uint64_t>(fileTime);
    // A day is 864,000,000,000 ticks: 86,400 s of 10,000,000 ticks each.
    const uint64_t days = ticks / 864000000000ULL;
    const uint64_t secondOfDay = ticks / 10000000ULL - days * 86400ULL;

    // With fileTime = kFileTimeAt1970, days is 134774, so dayOfWeek is 134775 % 7 = 4, a Thursday.
    out->dayOfWeek = static_cast<uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
    const uint64_t hour = secondOfDay / 3600;
    out->hour = static_cast<uint16_t>(hour);
    out->minute = static_cast<uint16_t>(secondOfDay / 60 - hour * 60);
    out->second = static_cast<uint16_t>(secondOfDay % 60);
    out->milliseconds = static_cast<uint16_t>((ticks / 10000ULL) % 1000);

    // Civil-from-days on a year that begins in March, so the leap day is last.
    const uint64_t z = days + 584694;  // days from 0000-03-01 to 1601-01-01
    // Eras of 400 years are 146097 days long. For kFileTimeAt1970, z = 719468 gives era 4, doe
    // 135080, yoe 369, doy 306, mp 10, day 1, month 1 and year 1600 + 369 + 1 = 1970.
    const uint64_t era = z / 146097;
    const uint64_t doe = z % 146097;
    const uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const uint64_t mp = (5 * doy + 2) / 153;
    const uint64_t day = doy - (153 * mp + 2) / 5 + 1;
    const uint64_t month = mp < 10 ? mp + 3 : mp - 9;
    const uint64_t year = era * 400 + yoe + (month <= 2 ? 1 : 0);
    out->year = static_cast<uint16_t>(year);
    out->month = static_cast<uint16_t>(month);
    out->day = static_cast<uint16_t>(day);
}

void SysTimeToDate(int64_t sdlTimeNs, bool local, DateRecord* out)
{
    std::memset(out, 0, sizeof *out);
    SDL_DateTime dt;
    // When SDL cannot convert the time, the date stays all zeros.
    if (!SDL_TimeToDateTime(sdlTimeNs, &dt, local)) {
        return;
    }
    out->year = static_cast<uint16_t>(dt.year);
    out->month = static_cast<uint16_t>(dt.month);
    out->dayOfWeek = static_cast<uint16_t>(dt.day_of_week);
    out->day = static_cast<uint16_t>(dt.day);
    out->hour = static_cast<uint16_t>(dt.hour);
    out->minute = static_cast<uint16_t>(dt.minute);
    out->second = static_cast<uint16_t>(dt.second);
    out->milliseconds = static_cast<uint16_t>(dt.nanosecond / 1000000);
}

static void NowToDate(bool local, DateRecord* out)
{
    SDL_Time now = 0;
    if (!WallClockNow(&now)) {
        std::memset(out, 0, sizeof *out);
        return;
    }
    SysTimeToDate(now, local && s_wallClock == nullptr, out);
}

void SysGetLocalTime(DateRecord* out) { NowToDate(true, out); }

void SysGetSystemTime(DateRecord* out) { NowToDate(false, out); }
