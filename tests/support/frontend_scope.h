// The front end's table as the test found it, put back when the scope ends,
// so a stand-in a test puts in the table never outlives the test.
#pragma once

#include "core/frontendroutines.h"

namespace fixture {

class FrontEndScope {
public:
    FrontEndScope() = default;
    FrontEndScope(const FrontEndScope&) = delete;
    FrontEndScope& operator=(const FrontEndScope&) = delete;
    ~FrontEndScope() { g_frontEnd = saved_; }

private:
    FrontEndRoutines saved_ = g_frontEnd;
};

}  // namespace fixture
