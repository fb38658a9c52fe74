// Sums, spans and percentages of counters that may come from a file: held at
// the ends of their range instead of overflowing, whatever a damaged or
// crafted file put in them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// total + add held to [0, the maximum of T], for totals of any width.
template <typename T>
T SaturatingAdd(T total, int64_t add)
{
    const int64_t max = std::numeric_limits<T>::max();
    int64_t sum = 0;
    if (__builtin_add_overflow(static_cast<int64_t>(total), add, &sum)) {
        sum = add > 0 ? std::numeric_limits<int64_t>::max() : 0;
    }
    return static_cast<T>(std::clamp<int64_t>(sum, 0, max));
}

// The play time between two stamps less the pauses, never negative; 0 when
// the stamps are too far apart for any clock (a broken stamp adds nothing).
inline int64_t PlaySpan(int64_t stop, int64_t start, int64_t paused)
{
    int64_t span = 0;
    if (__builtin_sub_overflow(stop, start, &span) || __builtin_sub_overflow(span, paused, &span)) {
        return 0;
    }
    return std::max<int64_t>(span, 0);
}

// The truncated percentage of part in whole, worked in double as the
// statistics always have: 0 for no whole, and held to [0, the largest int64]
// however large part is.
inline int64_t PercentOf(int64_t part, int64_t whole)
{
    if (whole <= 0) {
        return 0;
    }
    const double percent = static_cast<double>(part) / static_cast<double>(whole) * 100.0;
    if (!(percent > 0.0)) {
        return 0;
    }
    return percent >= 0x1p63 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(percent);
}

// The hit percentage of a game, a hall-of-fame entry or a profile's totals,
// 0..100: mirror images and escorts fire with a count of 0 and a beam hits on
// through a row, so hits may outnumber shots, and every screen and store
// that shows or keeps the percentage holds it at 100 alike. 0 without shots.
// Worked in double, multiplied first so that a percentage a game reaches
// (29 hits of 100 shots) truncates to itself.
inline int HitPercent(int64_t hits, int64_t shots)
{
    if (shots <= 0 || hits <= 0) {
        return 0;
    }
    const double percent = static_cast<double>(hits) * 100.0 / static_cast<double>(shots);
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}
