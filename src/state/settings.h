// The player's settings and "settings.json" in the working directory.
//
// Read once at start-up, written whole after every change (no pending-change
// flag, nothing saved at exit), pushed to the window, the swap interval and the
// sound mixer by apply(). The file is the sixteen fields below as one object in
// declaration order, two blanks per level, no line break at the end; on
// reading, the array of the sixteen values in order is accepted too, and any
// fault rejects the whole file (see util/json_record.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ivec2.h"
#include "util/result.h"

namespace tk {

class GlWindow;
class RenderContext;
struct SoundContext;

struct Settings {
  // Defaults in one place: create() starts from these.
  bool crt = true;                    // draw through the CRT pass
  bool screen_shake = true;           // shake the camera when the game asks for it
  bool fullscreen = true;             // fullscreen instead of a window of `resolution`
  bool enable_tumkin_warning = true;  // the world overlay's yellow warning markers
  bool scroll_background = true;      // the map behind the title menus drifts down
  int32_t vol_master = 75;            // percent (the menus keep 0..100; the file is not checked)
  int32_t vol_sfx = 75;
  int32_t vol_music = 75;
  int32_t vol_ambient = 75;
  bool tutorial = true;
  int32_t fps_cap = 120;  // frames per second when vsync is off (menus keep 30..600)
  bool vsync = false;     // swap interval 1 instead of 0
  bool damage_numbers = true;
  IVec2 resolution{640, 360};  // window size when not fullscreen; also the last size resized to
  std::string locale;          // folder name under "./locale/"
  bool edge_scrolling = false;

  // Key names in the file, in declaration order.
  static constexpr std::array<std::string_view, 16> kFieldNames = {
      "crt",      "screen_shake", "fullscreen",     "enable_tumkin_warning", "scroll_background", "vol_master",
      "vol_sfx",  "vol_music",    "vol_ambient",    "tutorial",              "fps_cap",           "vsync",
      "damage_numbers", "resolution", "locale", "edge_scrolling",
  };

  // The defaults with the given language code. Logs
  // "Creating new settings instance for language: " and the code.
  static Settings create(std::string_view locale_code);

  // Reads "settings.json"; the error is the system's text for an open or read
  // failure, or why the text was rejected. Logs "Loaded settings: locale "
  // and the code on success.
  static Result<Settings> load();
  // The reading rules applied to a file's whole text.
  static Result<Settings> parse(std::string_view text);
  // load(), else the defaults with the given code. A file that exists but was
  // rejected is first copied to "settings_backup_<local time>.json" beside it,
  // since the next save replaces it; the log names the copy. Nothing else is
  // written.
  static Settings load_or_new(std::string_view locale_code);

  // Writes "settings.json" crash-safely (temporary file, sync, rename); the
  // error text of a failure.
  std::optional<std::string> write_file() const;
  // write_file(); a failure is logged ("Error saving settings: ") and the game
  // goes on with the settings in memory.
  void save() const;
  // Every field back to its default but `locale`; logs like create().
  void reset_to_defaults();

  // The size to open or size the window at: `resolution`, or 640x360 when the
  // window layer would refuse it (a side below 1 or above 16384, which only a
  // hand-edited file holds). `resolution` itself is left as it is.
  IVec2 window_size() const;

  // Pushes the settings to the running game, in this order: logs "Applying
  // settings"; sets the four VCA volumes (field / 100, unclamped) when the
  // sound system is up; switches the window to fullscreen and takes its size,
  // or back to a window of `resolution` and takes that; stores the size as the
  // renderer's window size; sets the swap interval (1 with vsync, else 0). A
  // failing fullscreen switch is fatal; a refused swap interval is logged (some
  // drivers refuse it) and the game goes on. A resolution the window cannot
  // take gives a 640x360 window instead (see window_size). Without a
  // window (a headless game) the window steps are skipped and `resolution`
  // is the size stored.
  void apply(GlWindow* window, RenderContext& render, SoundContext* sound) const;
};

}  // namespace tk
