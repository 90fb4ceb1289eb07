#include "util/json_record.h"

#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace tk::json_record {

namespace {

// Our files nest four levels at most. Printing a value (as the error texts do)
// recurses once per level, so a hand-made file nested thousands deep would
// otherwise overflow the stack instead of being rejected.
constexpr int max_nesting = 127;

// Builds the document from nlohmann's SAX events, checking the rules as it
// goes. An object's members are appended in the written order without the
// ordered object's own search for the name on every insert, which made a file
// of n members cost n² (100,000 unknown keys took seconds); each object keeps
// a sorted set of its names instead, so a repeated one is still found, in
// n log n for the whole file.
class StrictBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool value) { return add(Json(value)); }
  bool number_integer(number_integer_t value) { return add(Json(value)); }
  bool number_unsigned(number_unsigned_t value) { return add(Json(value)); }
  bool number_float(number_float_t value, const string_t& /*text*/) { return add(Json(value)); }
  bool string(string_t& value) { return add(Json(std::move(value))); }
  bool binary(binary_t& value) { return add(Json::binary(std::move(value))); }

  bool start_object(std::size_t /*size*/) {
    open(Json::object());
    names_.emplace_back();
    return true;
  }
  bool key(string_t& name) {
    if (!names_.back().insert(name).second) {
      throw Error(fmt::format("the member \"{}\" appears twice in one object", name));
    }
    key_ = std::move(name);
    return true;
  }
  bool end_object() {
    names_.pop_back();
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t /*size*/) {
    open(Json::array());
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const nlohmann::detail::exception& e) {
    throw Error(e.what());
  }

  Json take() { return std::move(root_); }

 private:
  // Places a value in the innermost open container (or as the whole
  // document) and returns where it now lives.
  Json* place(Json&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      Json::array_t& items = parent.get_ref<Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    // The names were checked in key(): append without the ordered map's search.
    Json::object_t& members = parent.get_ref<Json::object_t&>();
    members.Json::object_t::Container::emplace_back(std::move(key_), std::move(value));
    return &members.back().second;
  }
  bool add(Json&& value) {
    place(std::move(value));
    return true;
  }
  // Containers are placed while open; only the innermost one grows, so the
  // pointers to the ones around it stay valid.
  void open(Json&& container) {
    if (open_.size() >= size_t(max_nesting)) throw Error("the arrays and objects are nested too deeply");
    open_.push_back(place(std::move(container)));
  }

  Json root_;
  std::vector<Json*> open_;
  std::vector<std::set<std::string, std::less<>>> names_;  // one per open object, innermost last
  std::string key_;
};

}  // namespace

Json parse_strict(std::string_view text) {
  // nlohmann skips a byte-order mark on its own; our files must not carry one.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    throw Error("the file starts with a byte-order mark");
  }
  StrictBuilder builder;
  try {
    // Strict: nothing but blanks may follow the value.
    Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, /*strict=*/true,
                    /*ignore_comments=*/false);
  } catch (const Json::exception& e) {
    throw Error(e.what());
  }
  return builder.take();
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
