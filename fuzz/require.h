// The checks of the fuzz targets. A failed one prints where it is and the
// condition as written before the abort, so the fuzzer's report of a
// crash-* input says which check broke without a debugger.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzcheck {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "check failed at %s:%d: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzcheck

// A macro only for the condition's text.
#define FUZZ_REQUIRE(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzzcheck::Fail(#condition, __FILE__, __LINE__))
