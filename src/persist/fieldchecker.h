// The readers of the game's own records (the settings file and each
// profile's record with its settings copy) bring every field into range one
// by one: a field out of range becomes its default, with one line in the
// debug log naming where the record came from, the field, the value read and
// the value used.
#pragma once

#include "engine/debuglog.h"

#include <cstdio>
#include <type_traits>

class FieldChecker {
public:
    // `where` begins each log line ("Settings (log-in)", "Profile 3").
    explicit FieldChecker(const char* where) { std::snprintf(where_, sizeof where_, "%s", where ? where : ""); }

    template <typename T, typename Ok>
    void Check(const char* name, T& value, Ok ok, T fallback)
    {
        if (ok(value)) {
            return;
        }
        if constexpr (std::is_floating_point_v<T>) {
            WriteDebugLogF("%s: %s = %g is out of range, using %g\r\n", where_, name, static_cast<double>(value),
                           static_cast<double>(fallback));
        } else {
            WriteDebugLogF("%s: %s = %lld is out of range, using %lld\r\n", where_, name, static_cast<long long>(value),
                           static_cast<long long>(fallback));
        }
        value = fallback;
        ++replaced_;
    }

    template <typename T>
    void Range(const char* name, T& value, long long lo, long long hi, T fallback)
    {
        Check(
            name, value, [lo, hi](T v) { return v >= lo && v <= hi; }, fallback);
    }

    void FloatRange(const char* name, float& value, float lo, float hi, float fallback)
    {
        // Written so that NaN fails too.
        Check(
            name, value, [lo, hi](float v) { return v >= lo && v <= hi; }, fallback);
    }

    template <typename T>
    void NotNegative(const char* name, T& value, T fallback = 0)
    {
        Check(
            name, value, [](T v) { return v >= 0; }, fallback);
    }

    // A repair that is not one field's default, told in its own words.
    void Note(const char* what)
    {
        WriteDebugLogF("%s: %s\r\n", where_, what);
        ++replaced_;
    }

    int Replaced() const { return replaced_; }

private:
    char where_[64] = {};
    int replaced_ = 0;
};
