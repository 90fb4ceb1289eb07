// Name tables of enumerations whose names are text keys or debug texts: a
// fixed array of names in code order, looked up both ways.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tk::name_table {

// The code whose name is exactly `name`, or none.
template <size_t N>
constexpr std::optional<uint32_t> code_of(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<uint32_t>(i);
  }
  return std::nullopt;
}

}  // namespace tk::name_table
