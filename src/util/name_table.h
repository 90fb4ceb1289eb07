// Name tables of dense enumerations (codes 0 … N-1, as the save files store
// them) whose names are text keys or debug texts: a fixed array of names in
// code order, looked up both ways. Each enumeration's module keeps its own
// public functions as one-liners over these.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lib/lib.h"

namespace tk::name_table {

// The code whose name is exactly `name`, or none.
template <size_t N>
constexpr std::optional<uint32_t> code_of(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<uint32_t>(i);
  }
  return std::nullopt;
}

// The value of a code read from a file; none for `count` and above.
template <typename E, uint32_t count>
constexpr std::optional<E> from_code(uint32_t code) {
  if (code >= count) return std::nullopt;
  return static_cast<E>(code);
}

// The value whose name is exactly `name`, or none.
template <typename E, size_t N>
constexpr std::optional<E> from_name(const std::array<std::string_view, N>& names, std::string_view name) {
  auto c = code_of(names, name);
  return c ? from_code<E, static_cast<uint32_t>(N)>(*c) : std::nullopt;
}

// The entry of `table` for `value`. A value out of range is a fatal error,
// logged as "<what> <code> out of range" at the caller's line.
// (The builtins rather than std::source_location: the fuzzing build's clang
// has no std::source_location.)
template <typename T, size_t N, typename E>
const T& entry(const std::array<T, N>& table, E value, std::string_view what, const char* file = __builtin_FILE(),
               int line = __builtin_LINE()) {
  const auto code = static_cast<uint32_t>(value);
  if (code >= N) [[unlikely]] {
    lib::fatal_error(fmt::format("{} {} out of range", what, code), file, line);
  }
  return table[code];
}

}  // namespace tk::name_table
