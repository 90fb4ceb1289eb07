#include "state/settings.h"

#include <algorithm>
#include <filesystem>
#include <type_traits>

#include "lib/lib.h"
#include "state/file_backup.h"
#include "util/atomic_file.h"
#include "util/json_record.h"
#include "util/log.h"

namespace tk {
namespace {

constexpr const char* settings_file_name = settings::file_name;

using json_record::Json;

// A slip in the table (a repeated name or member, a default outside its own
// range) would otherwise only show as a wrong file.
constexpr bool table_is_consistent() {
  for (size_t i = 0; i < setting_fields.size(); ++i) {
    const SettingField& field = setting_fields[i];
    // holds_alternative and get rather than get_if: GCC's null-pointer
    // sanitizer makes get_if's check unusable in a constant expression.
    if (std::holds_alternative<NumberSetting>(field.setting)) {
      const NumberSetting& number = std::get<NumberSetting>(field.setting);
      if (number.min > number.max || number.default_value < number.min ||
          number.default_value > number.max) {
        return false;
      }
    }
    for (size_t j = 0; j < i; ++j) {
      if (setting_fields[j].name == field.name) return false;
      bool same_member = std::visit(
          [](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<decltype(a), decltype(b)>) return a.member == b.member;
            return false;
          },
          setting_fields[j].setting, field.setting);
      if (same_member) return false;
    }
  }
  return true;
}
static_assert(table_is_consistent());

// The file's keys, in table order, for the strict record reader.
constexpr std::array<std::string_view, setting_fields.size()> field_names = [] {
  std::array<std::string_view, setting_fields.size()> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = setting_fields[i].name;
  return names;
}();

void read_value(const Json& value, bool& out) { out = json_record::read_bool(value); }
void read_value(const Json& value, int32_t& out) { out = json_record::read_i32(value); }
void read_value(const Json& value, IVec2& out) { out = json_record::read_ivec2(value); }
void read_value(const Json& value, std::string& out) { out = json_record::read_string(value); }

Json to_document(const Settings& s) {
  Json j = Json::object();
  for (const SettingField& field : setting_fields) {
    std::visit([&](const auto& f) { j[std::string(field.name)] = s.*f.member; }, field.setting);
  }
  return j;
}

Settings from_document(const Json& j) {
  std::vector<const Json*> values = json_record::record_fields(j, field_names);
  Settings s;
  // In table order, so the first bad value is the one named.
  for (size_t i = 0; i < setting_fields.size(); ++i) {
    std::visit([&](const auto& f) { read_value(*values[i], s.*f.member); }, setting_fields[i].setting);
  }
  // A hand-edited number outside its range is brought into it: the sound
  // layer refuses a volume past 100, and a frame cap of 0 turns the cap off.
  for (const SettingField& field : setting_fields) {
    const NumberSetting* number = std::get_if<NumberSetting>(&field.setting);
    if (number == nullptr) continue;
    int32_t& value = s.*number->member;
    const int32_t within = settings::clamp(number->member, value);
    if (within == value) continue;
    TK_LOG("settings.json: {} {} is outside {} ... {}; using {}", field.name, value, number->min, number->max, within);
    value = within;
  }
  return s;
}

// The next save replaces a rejected file, so it is moved aside first: what the
// player had (a hand edit with one typo, a file from a newer version, a file
// that could not be read at all) stays recoverable.
void keep_rejected_file(const std::string& why) {
  Result<std::optional<std::filesystem::path>> kept = file_backup::keep_aside(settings_file_name);
  if (!kept) {
    TK_LOG("settings.json was rejected ({}); using defaults. Keeping it as a backup failed: {}", why, kept.error());
  } else if (kept.value()) {
    TK_LOG("settings.json was rejected ({}); using defaults. The rejected file is kept as {}", why,
           kept.value()->string());
  } else if (std::error_code ec; std::filesystem::exists(settings_file_name, ec)) {
    TK_LOG("settings.json is empty; using defaults");
  }
}

}  // namespace

Settings::Settings() {
  for (const SettingField& field : setting_fields) {
    std::visit(
        [this](const auto& f) {
          using Value = std::remove_reference_t<decltype(this->*f.member)>;
          this->*f.member = Value(f.default_value);
        },
        field.setting);
  }
}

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
  Result<std::vector<uint8_t>> bytes = atomic_file::read(settings_file_name, settings::max_file_bytes);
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

namespace {

// Pretty, or compact when only that fits what the reader takes; refused when
// neither does, so the last good file stays (only a locale text of about a
// megabyte could do that).
Result<std::string> settings_text(const Settings& s) {
  try {
    return json_record::write_within(to_document(s), settings::max_file_bytes);
  } catch (const json_record::Error& e) {
    return Result<std::string>::err(e.what());
  }
}

}  // namespace

std::optional<std::string> Settings::write_file() const {
  Result<std::string> text = settings_text(*this);
  if (!text) return text.error();
  return atomic_file::write(settings_file_name, std::string_view(text.value()));
}

void Settings::save(SaveWriter& saves) const {
  Result<std::string> text = settings_text(*this);
  if (!text) {
    saves.refuse(settings_file_name, "settings", text.error());
    return;
  }
  saves.write(settings_file_name, std::vector<uint8_t>(text.value().begin(), text.value().end()), "settings");
}

void Settings::save() const {
  if (std::optional<std::string> error = write_file()) TK_LOG("Error saving settings: {}", *error);
}

void Settings::reset_to_defaults() { *this = create(locale); }

IVec2 Settings::window_size() const {
  // The largest window side the window layer creates.
  constexpr int32_t largest_side = 16384;
  auto usable = [](int32_t side) { return side >= 1 && side <= largest_side; };
  return usable(resolution.x) && usable(resolution.y) ? resolution : IVec2{640, 360};
}

namespace settings {

int32_t clamp(int32_t Settings::*member, int32_t value) {
  for (const SettingField& field : setting_fields) {
    const NumberSetting* number = std::get_if<NumberSetting>(&field.setting);
    if (number && number->member == member) return std::clamp(value, number->min, number->max);
  }
  TK_FATAL("a number setting missing from the settings table");
}

}  // namespace settings

}  // namespace tk
