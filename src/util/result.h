// Result<T>: a value or an error text, the return of every loader and decoder.
// A failed load never hands out a half-filled struct.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "lib/lib.h"

namespace tk {

template <typename T>
class Result {
 public:
  static Result ok(T value) {
    Result r;
    r.value_.emplace(std::move(value));
    return r;
  }
  static Result err(std::string error) {
    Result r;
    r.error_ = std::move(error);
    return r;
  }

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }

  T& value() & {
    TK_ASSERT(value_.has_value(), "Result::value on an error: {}", error_);
    return *value_;
  }
  const T& value() const& {
    TK_ASSERT(value_.has_value(), "Result::value on an error: {}", error_);
    return *value_;
  }
  T&& value() && {
    TK_ASSERT(value_.has_value(), "Result::value on an error: {}", error_);
    return std::move(*value_);
  }
  // The error text; empty for a success.
  const std::string& error() const { return error_; }

 private:
  Result() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace tk
