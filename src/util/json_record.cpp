#include "util/json_record.h"

#include <limits>
#include <set>

#include <fmt/format.h>

namespace tk::json_record {

namespace {

// Our files nest four levels at most. Printing a value (as the error texts do)
// recurses once per level, so a hand-made file nested thousands deep would
// otherwise overflow the stack instead of being rejected.
constexpr int max_nesting = 127;

}  // namespace

Json parse_strict(std::string_view text) {
  // nlohmann skips a byte-order mark on its own; our files must not carry one.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    throw Error("the file starts with a byte-order mark");
  }
  // One set of member names per object still open, innermost last.
  std::vector<std::set<std::string, std::less<>>> open_objects;
  auto watch = [&open_objects](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::array_start:
        if (depth >= max_nesting) throw Error("the arrays and objects are nested too deeply");
        break;
      case Json::parse_event_t::object_start:
        if (depth >= max_nesting) throw Error("the arrays and objects are nested too deeply");
        open_objects.emplace_back();
        break;
      case Json::parse_event_t::key: {
        const std::string& key = parsed.get_ref<const std::string&>();
        if (!open_objects.back().insert(key).second) {
          throw Error(fmt::format("the member \"{}\" appears twice in one object", key));
        }
        break;
      }
      case Json::parse_event_t::object_end:
        open_objects.pop_back();
        break;
      default:
        break;
    }
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/true, /*ignore_comments=*/false);
  } catch (const Json::exception& e) {
    throw Error(e.what());
  }
}

std::vector<const Json*> record_fields(const Json& record, std::span<const std::string_view> names) {
  std::vector<const Json*> fields(names.size(), nullptr);
  if (record.is_array()) {
    if (record.size() != names.size()) {
      throw Error(fmt::format("expected an array of {} fields, got {}", names.size(), record.size()));
    }
    for (size_t i = 0; i < names.size(); ++i) fields[i] = &record[i];
    return fields;
  }
  if (!record.is_object()) throw Error(fmt::format("expected an object or an array, got {}", record.type_name()));
  for (size_t i = 0; i < names.size(); ++i) {
    auto it = record.find(std::string(names[i]));
    if (it == record.end()) throw Error(fmt::format("missing field \"{}\"", names[i]));
    fields[i] = &*it;
  }
  return fields;
}

bool read_bool(const Json& value) {
  if (!value.is_boolean()) throw Error(fmt::format("expected a boolean, got {}", value.dump()));
  return value.get<bool>();
}

int32_t read_i32(const Json& value) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  if (value.is_number_unsigned()) {
    uint64_t n = value.get<uint64_t>();
    if (n <= uint64_t(hi)) return static_cast<int32_t>(n);
  } else if (value.is_number_integer()) {
    int64_t n = value.get<int64_t>();
    if (n >= lo && n <= hi) return static_cast<int32_t>(n);
  }
  throw Error(fmt::format("expected an integer that fits 32 bits, got {}", value.dump()));
}

std::string read_string(const Json& value) {
  if (!value.is_string()) throw Error(fmt::format("expected a string, got {}", value.dump()));
  return value.get<std::string>();
}

IVec2 read_ivec2(const Json& value) {
  try {
    return value.get<IVec2>();
  } catch (const Json::exception& e) {
    throw Error(e.what());
  }
}

Variant read_variant(const Json& value) {
  if (value.is_string()) return {value.get<std::string>(), nullptr};
  if (value.is_object() && value.size() == 1) return {value.begin().key(), &value.begin().value()};
  throw Error(fmt::format("expected a variant name or an object with one member, got {}", value.dump()));
}

Json write_variant(std::string_view name) { return Json(name); }

Json write_variant(std::string_view name, Json payload) {
  Json j = Json::object();
  j[std::string(name)] = std::move(payload);
  return j;
}

std::string write_pretty(const Json& document) {
  try {
    return document.dump(2);
  } catch (const Json::exception& e) {
    throw Error(e.what());
  }
}

Result<std::string> write_within(const Json& document, uint64_t max_bytes) {
  std::string text = write_pretty(document);
  if (text.size() <= max_bytes) return Result<std::string>::ok(std::move(text));
  try {
    text = document.dump();
  } catch (const Json::exception& e) {
    throw Error(e.what());
  }
  if (text.size() <= max_bytes) return Result<std::string>::ok(std::move(text));
  return Result<std::string>::err(fmt::format(
      "the text takes {} bytes even without line breaks, more than the {} the game reads back", text.size(),
      max_bytes));
}

}  // namespace tk::json_record
