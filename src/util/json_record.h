// Strict reading and the one writing form of the JSON files the game writes
// ("settings.json", "controls.json").
//
// Reading is all-or-nothing: any violation rejects the whole file. The rules:
// - exactly one JSON value, with nothing but blank, tab, CR and LF around it;
//   a leading UTF-8 byte-order mark is not skipped (the file is rejected), and
//   an object that names a member twice rejects the file, at any depth
//   (nlohmann itself would skip the mark and keep the last value); arrays and
//   objects nested more than 127 deep reject the file;
// - a record is an object holding each of its fields exactly once (other
//   members skipped) or an array of exactly its field values in declaration
//   order;
// - an enumeration value is its variant name as a string when it carries
//   nothing, or an object with exactly one member, named after the variant,
//   whose value is the payload.
//
// Reading keeps each object's members in their written order and takes time
// n log n in the file's size, whatever the number of members.
//
// Every reader throws json_record::Error; a loader catches it and returns
// what() as its error text. Values returned by pointer point into the parsed
// document, which must outlive them.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ivec2.h"
#include "util/result.h"

namespace tk::json_record {

using Json = nlohmann::ordered_json;

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole text as one JSON value, by the rules above.
Json parse_strict(std::string_view text);

// The values of a record's fields, in the order of `names`.
std::vector<const Json*> record_fields(const Json& record, std::span<const std::string_view> names);

// Typed values. Integers must be written as integers (no fraction, no
// exponent) and fit the type; nothing is converted.
bool read_bool(const Json& value);
int32_t read_i32(const Json& value);
std::string read_string(const Json& value);
// [x, y] or {"x": .., "y": ..} (other members skipped).
IVec2 read_ivec2(const Json& value);

// An enumeration value: the variant's name, and its payload or null when it
// was written as a bare string.
struct Variant {
  std::string name;
  const Json* payload = nullptr;
};
Variant read_variant(const Json& value);

// The written forms of an enumeration value.
Json write_variant(std::string_view name);
Json write_variant(std::string_view name, Json payload);

// The file text: pretty-printed with two blanks per level, members in the
// document's order, no line break after the final closing brace. Throws Error
// when a string is not valid UTF-8.
std::string write_pretty(const Json& document);
// The file text no longer than `max_bytes`, the most its reader takes: the
// pretty form when it fits, else the same without blanks or line breaks
// (which the reader takes as well); an error naming the size when even that
// does not fit, so the caller keeps its last good file. Throws as write_pretty.
Result<std::string> write_within(const Json& document, uint64_t max_bytes);

}  // namespace tk::json_record
