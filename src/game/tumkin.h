// Tumkins: the seven tumkin kinds with their names and sprite base names, and
// the random tumkin names. Combat stats live with the wave simulation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tk {

enum class TumkinKind : uint8_t {
  KnifeTumkin = 0,
  SpearTumkin = 1,
  ArcherTumkin = 2,
  AxeTumkin = 3,
  FlailTumkin = 4,
  BlunderbussTumkin = 5,
  WizardTumkin = 6,
};

namespace tumkin {

inline constexpr uint32_t kind_count = 7;

// `TumkinKind::fmt_name`: the names that build text keys ("Entity_Tumkin_" + name).
inline constexpr std::array<std::string_view, kind_count> kind_names = {
    "KnifeTumkin", "SpearTumkin",       "ArcherTumkin", "AxeTumkin",
    "FlailTumkin", "BlunderbussTumkin", "WizardTumkin",
};

// `TumkinKind::asset_name`: the base of the kind's sprite names.
inline constexpr std::array<std::string_view, kind_count> asset_names = {
    "knife_tumkin", "spear_tumkin",       "archer_tumkin", "axe_tumkin",
    "flail_tumkin", "blunderbuss_tumkin", "wizard_tumkin",
};

constexpr uint32_t code(TumkinKind k) { return static_cast<uint32_t>(k); }
// The kind of a code read from a file; none for 7 and above.
std::optional<TumkinKind> kind_from_code(uint32_t code);
std::optional<TumkinKind> kind_from_name(std::string_view name);
// Out of range is a fatal error in both.
std::string_view fmt_name(TumkinKind k);
std::string_view asset_name(TumkinKind k);

}  // namespace tumkin
}  // namespace tk
