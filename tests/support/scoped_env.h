// Sets (or, with nullptr, removes) an environment variable for one scope, then
// puts back what was there. Tests share one process when the binary runs
// without ctest, so a variable one test needs must not outlive it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include <time.h>

namespace tk::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void set(const char* value) {
    if (value) {
      ::setenv(name_.c_str(), value, 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The local time zone for one scope ("UTC", "UTC-2", ...), read again by the C
// library on the way in and on the way out.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) : env_(std::in_place, "TZ", tz) { ::tzset(); }
  ~ScopedTimeZone() {
    env_.reset();
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  void set(const char* tz) {
    env_->set(tz);
    ::tzset();
  }

 private:
  std::optional<ScopedEnv> env_;
};

}  // namespace tk::test
