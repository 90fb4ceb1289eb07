// The player's settings and "settings.json" in the working directory.
//
// Read once at start-up, written whole after every change (no pending-change
// flag, nothing saved at exit); app/settings_apply pushes them to the window,
// the swap interval and the sound mixer. Each field is described once, in
// setting_fields: its name in the file, its default and, for the numbers the
// menus step, their range. The file is those fields as one object in table
// order, two blanks per level, no line break at the end; on reading, the array
// of the sixteen values in order is accepted too, and any fault rejects the
// whole file (see util/json_record.h). A number outside its range is brought
// to the range's nearer end on reading, with one log line; the other values
// are kept as the file holds them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/ivec2.h"
#include "util/result.h"
#include "util/save_writer.h"

namespace tk {

struct Settings {
  bool crt;                    // draw through the CRT pass
  bool screen_shake;           // shake the camera when the game asks for it
  bool fullscreen;             // fullscreen instead of a window of `resolution`
  bool enable_tumkin_warning;  // the world overlay's yellow warning markers
  bool scroll_background;      // the map behind the title menus drifts down
  int32_t vol_master;          // percent
  int32_t vol_sfx;
  int32_t vol_music;
  int32_t vol_ambient;
  bool tutorial;
  int32_t fps_cap;  // frames per second when vsync is off
  bool vsync;       // swap interval 1 instead of 0
  bool damage_numbers;
  IVec2 resolution;    // window size when not fullscreen; also the last size resized to
  std::string locale;  // folder name under "./locale/"
  bool edge_scrolling;

  // Every field at its default from setting_fields (an empty `locale`).
  Settings();

  // The defaults with the given language code. Logs
  // "Creating new settings instance for language: " and the code.
  static Settings create(std::string_view locale_code);

  // Reads "settings.json"; the error is the system's text for an open or read
  // failure, or why the text was rejected. Logs "Loaded settings: locale "
  // and the code on success.
  static Result<Settings> load();
  // The reading rules applied to a file's whole text.
  static Result<Settings> parse(std::string_view text);
  // load(), else the defaults with the given code. A file that exists but
  // could not be read or was rejected is first renamed to
  // "settings_backup_<local time>.json" beside it, since the next save
  // replaces it; the log names the backup. An empty file is left as it is.
  // Nothing is written.
  static Settings load_or_new(std::string_view locale_code);

  // Writes "settings.json" crash-safely (temporary file, sync, rename); the
  // error text of a failure.
  std::optional<std::string> write_file() const;
  // write_file(); a failure is logged ("Error saving settings: ") and the game
  // goes on with the settings in memory.
  void save() const;
  // The same through the save writer: written out now, to disk on its thread.
  void save(SaveWriter& saves) const;
  // Every field back to its default but `locale`; logs like create().
  void reset_to_defaults();

  // The size to open or size the window at: `resolution`, or 640x360 when the
  // window layer would refuse it (a side below 1 or above 16384, which only a
  // hand-edited file holds). `resolution` itself is left as it is.
  IVec2 window_size() const;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The kinds of field, each with where it lives in Settings and its default.
struct FlagSetting {
  bool Settings::*member;
  bool default_value;
};
// A number kept within [min, max], by the menus and on reading.
struct NumberSetting {
  int32_t Settings::*member;
  int32_t default_value;
  int32_t min;
  int32_t max;
};
struct SizeSetting {
  IVec2 Settings::*member;
  IVec2 default_value;
};
struct TextSetting {
  std::string Settings::*member;
  std::string_view default_value;
};

struct SettingField {
  std::string_view name;  // the key in the file
  std::variant<FlagSetting, NumberSetting, SizeSetting, TextSetting> setting;
};

// Every setting, in the file's order. The array form of the file is read in
// this order, so a new field goes at the end.
inline constexpr std::array<SettingField, 16> setting_fields = {{
    {"crt", FlagSetting{&Settings::crt, true}},
    {"screen_shake", FlagSetting{&Settings::screen_shake, true}},
    {"fullscreen", FlagSetting{&Settings::fullscreen, true}},
    {"enable_tumkin_warning", FlagSetting{&Settings::enable_tumkin_warning, true}},
    {"scroll_background", FlagSetting{&Settings::scroll_background, true}},
    {"vol_master", NumberSetting{&Settings::vol_master, 75, 0, 100}},
    {"vol_sfx", NumberSetting{&Settings::vol_sfx, 75, 0, 100}},
    {"vol_music", NumberSetting{&Settings::vol_music, 75, 0, 100}},
    {"vol_ambient", NumberSetting{&Settings::vol_ambient, 75, 0, 100}},
    {"tutorial", FlagSetting{&Settings::tutorial, true}},
    {"fps_cap", NumberSetting{&Settings::fps_cap, 120, 30, 600}},
    {"vsync", FlagSetting{&Settings::vsync, false}},
    {"damage_numbers", FlagSetting{&Settings::damage_numbers, true}},
    {"resolution", SizeSetting{&Settings::resolution, {640, 360}}},
    {"locale", TextSetting{&Settings::locale, ""}},
    {"edge_scrolling", FlagSetting{&Settings::edge_scrolling, false}},
}};

namespace settings {

inline constexpr const char* file_name = "settings.json";
// The file the game writes holds about a kilobyte; a larger one is not read.
inline constexpr uint64_t max_file_bytes = uint64_t{1} << 20;

// `value` within the range setting_fields gives the number at `member`: what
// the menus step to and what a file's number is read as.
int32_t clamp(int32_t Settings::*member, int32_t value);

}  // namespace settings

}  // namespace tk
