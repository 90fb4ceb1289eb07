#include "state/settings.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/gl_window.h"
#include "render/render_context.h"
#include "lib/lib.h"
#include "util/atomic_file.h"
#include "util/json_record.h"
#include "util/log.h"
#include "util/sound_context.h"

namespace tk {
namespace {

constexpr const char* kFileName = "settings.json";

using json_record::Json;

Json to_document(const Settings& s) {
  Json j = Json::object();
  j["crt"] = s.crt;
  j["screen_shake"] = s.screen_shake;
  j["fullscreen"] = s.fullscreen;
  j["enable_tumkin_warning"] = s.enable_tumkin_warning;
  j["scroll_background"] = s.scroll_background;
  j["vol_master"] = s.vol_master;
  j["vol_sfx"] = s.vol_sfx;
  j["vol_music"] = s.vol_music;
  j["vol_ambient"] = s.vol_ambient;
  j["tutorial"] = s.tutorial;
  j["fps_cap"] = s.fps_cap;
  j["vsync"] = s.vsync;
  j["damage_numbers"] = s.damage_numbers;
  j["resolution"] = s.resolution;
  j["locale"] = s.locale;
  j["edge_scrolling"] = s.edge_scrolling;
  return j;
}

Settings from_document(const Json& j) {
  using namespace json_record;
  std::vector<const Json*> f = record_fields(j, Settings::kFieldNames);
  Settings s;
  s.crt = read_bool(*f[0]);
  s.screen_shake = read_bool(*f[1]);
  s.fullscreen = read_bool(*f[2]);
  s.enable_tumkin_warning = read_bool(*f[3]);
  s.scroll_background = read_bool(*f[4]);
  s.vol_master = read_i32(*f[5]);
  s.vol_sfx = read_i32(*f[6]);
  s.vol_music = read_i32(*f[7]);
  s.vol_ambient = read_i32(*f[8]);
  s.tutorial = read_bool(*f[9]);
  s.fps_cap = read_i32(*f[10]);
  s.vsync = read_bool(*f[11]);
  s.damage_numbers = read_bool(*f[12]);
  s.resolution = read_ivec2(*f[13]);
  s.locale = read_string(*f[14]);
  s.edge_scrolling = read_bool(*f[15]);
  return s;
}

// A free name beside the settings file for a copy of a rejected one.
std::filesystem::path backup_path() {
  std::string stem = "settings_backup_" + log::timestamp_text();
  std::filesystem::path path = stem + ".json";
  for (int n = 2; std::filesystem::exists(path); ++n) path = fmt::format("{}_{}.json", stem, n);
  return path;
}

// The next save replaces a rejected file, so a copy keeps what the player had
// (a hand edit with one typo, a file from a newer version) recoverable.
void keep_rejected_file(const std::string& why) {
  std::error_code ec;
  if (!std::filesystem::exists(kFileName, ec)) return;  // a first start: nothing to keep
  Result<std::vector<uint8_t>> bytes = atomic_file::read(kFileName);
  if (!bytes) {
    TK_LOG("settings.json could not be read ({}); using defaults", bytes.error());
    return;
  }
  if (bytes.value().empty()) {
    TK_LOG("settings.json is empty; using defaults");
    return;
  }
  std::filesystem::path backup = backup_path();
  if (std::optional<std::string> error = atomic_file::write(backup, std::span<const uint8_t>(bytes.value()))) {
    TK_LOG("settings.json was rejected ({}); using defaults. Keeping a copy as {} failed: {}", why,
           backup.string(), *error);
    return;
  }
  TK_LOG("settings.json was rejected ({}); using defaults. The rejected file is kept as {}", why, backup.string());
}

}  // namespace

Settings Settings::create(std::string_view locale_code) {
  TK_LOG("Creating new settings instance for language: {}", locale_code);
  Settings s;
  s.locale = std::string(locale_code);
  return s;
}

Result<Settings> Settings::parse(std::string_view text) {
  try {
    return Result<Settings>::ok(from_document(json_record::parse_strict(text)));
  } catch (const json_record::Error& e) {
    return Result<Settings>::err(e.what());
  }
}

Result<Settings> Settings::load() {
  Result<std::vector<uint8_t>> bytes = atomic_file::read(kFileName);
  if (!bytes) return Result<Settings>::err(bytes.error());
  const std::vector<uint8_t>& b = bytes.value();
  Result<Settings> loaded = parse(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  if (loaded) TK_LOG("Loaded settings: locale {}", loaded.value().locale);
  return loaded;
}

Settings Settings::load_or_new(std::string_view locale_code) {
  Result<Settings> loaded = load();
  if (loaded) return std::move(loaded).value();
  keep_rejected_file(loaded.error());
  return create(locale_code);
}

std::optional<std::string> Settings::write_file() const {
  std::string text;
  try {
    text = json_record::write_pretty(to_document(*this));
  } catch (const json_record::Error& e) {
    return e.what();
  }
  return atomic_file::write(kFileName, std::string_view(text));
}

void Settings::save() const {
  if (std::optional<std::string> error = write_file()) TK_LOG("Error saving settings: {}", *error);
}

void Settings::reset_to_defaults() { *this = create(locale); }

IVec2 Settings::window_size() const {
  // The largest window side the window layer creates.
  constexpr int32_t kLargestSide = 16384;
  auto usable = [](int32_t side) { return side >= 1 && side <= kLargestSide; };
  return usable(resolution.x) && usable(resolution.y) ? resolution : IVec2{640, 360};
}

void Settings::apply(GlWindow* window, RenderContext& render, SoundContext* sound) const {
  TK_LOG("Applying settings");
  if (sound && sound->present()) {
    sound->set_vca_volume("vca:/Master", static_cast<float>(vol_master) / 100.0f);
    sound->set_vca_volume("vca:/SFX", static_cast<float>(vol_sfx) / 100.0f);
    sound->set_vca_volume("vca:/Music", static_cast<float>(vol_music) / 100.0f);
    sound->set_vca_volume("vca:/Ambience", static_cast<float>(vol_ambient) / 100.0f);
  }
  IVec2 size = resolution;
  if (window && fullscreen) {
    if (std::optional<std::string> error = window->set_fullscreen(true)) TK_FATAL("{}", *error);
    size = window->size();
  } else {
    // The file is not range-checked; a hand-edited resolution must not leave
    // the game without a usable window.
    size = window_size();
    if (size != resolution) TK_LOG("Window size {} is not usable; using 640x360", to_debug_string(resolution));
    if (window) {
      if (std::optional<std::string> error = window->set_fullscreen(false)) TK_FATAL("{}", *error);
      window->set_size(size);
    }
  }
  render.window_size = size;
  if (window) {
    if (std::optional<std::string> error = window->set_swap_interval(vsync ? 1 : 0)) {
      TK_LOG("Setting the swap interval to {} failed: {}", vsync ? 1 : 0, *error);
    }
  }
}

}  // namespace tk
