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
    // `what`, and `origin` in brackets when given, begin each log line
    // ("Settings (log-in)", "Profile 3"). Both are held, not copied, so that
    // a settings file deep in a long home folder is named whole.
    explicit FieldChecker(const char* what, const char* origin = nullptr)
        : what_(what ? what : ""), open_(origin ? " (" : ""), origin_(origin ? origin : ""), close_(origin ? ")" : "")
    {
    }

    template <typename T, typename Ok>
    void Check(const char* name, T& value, Ok ok, T fallback)
    {
        if (ok(value)) {
            return;
        }
        if constexpr (std::is_floating_point_v<T>) {
            WriteDebugLogF("%s%s%s%s: %s = %g is out of range, using %g\r\n", what_, open_, origin_, close_, name,
                           static_cast<double>(value), static_cast<double>(fallback));
        } else {
            WriteDebugLogF("%s%s%s%s: %s = %lld is out of range, using %lld\r\n", what_, open_, origin_, close_, name,
                           static_cast<long long>(value), static_cast<long long>(fallback));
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
        WriteDebugLogF("%s%s%s%s: %s\r\n", what_, open_, origin_, close_, what);
        ++replaced_;
    }

    int Replaced() const { return replaced_; }

private:
    const char* what_;
    const char* open_;
    const char* origin_;
    const char* close_;
    int replaced_ = 0;
};
