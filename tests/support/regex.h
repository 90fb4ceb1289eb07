// <regex> for the tests. GCC 12 at -O1 with the address sanitizer (the
// sanitizer build) warns "may be used uninitialized" inside std::regex's own
// pattern compiler for every pattern a file compiles: a known false positive
// of GCC (bug 105616; the std::function it names is moved from a state built
// just before). The warning is turned off for <regex>'s code only, so a
// warning in the tests themselves still shows.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
