// Tumkins: the seven tumkin kinds with their names and sprite base names, and
// the random tumkin names. Combat stats live with the wave simulation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tk {

struct Locale;  // util/locale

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

// Sizes of the four name-part lists every translation provides, under the
// entry keys "first_name_prefix", "first_name_suffix", "last_name_prefix" and
// "last_name_suffix" with the fields "0", "1", ….
inline constexpr std::array<uint32_t, 4> name_part_counts = {33, 18, 48, 34};

// The longest name a tumkin gets. English names are at most 22 bytes, and four
// missing parts ("first_name_prefix 32 MISSING" …) 111; a translation's parts
// could be any length, so a name is cut here, and the level reader refuses a
// longer one.
inline constexpr size_t max_name_bytes = 256;

// A new tumkin name, "<A><B> <C><D>": four translated parts picked by four
// steps of `state`, which it advances in place; cut to max_name_bytes at a
// character boundary.
std::string random_name(uint32_t& state, const Locale& locale);

}  // namespace tumkin
}  // namespace tk
