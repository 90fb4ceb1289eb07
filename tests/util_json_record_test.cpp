/*
 * Tests for strict JSON reading and for the typed readers and writers built on it. Text goes
 * through parse_strict first, and the document it returns is handed to record_fields, the read_
 * functions or write_pretty. Bad input is reported by throwing Error, except in write_within,
 * which returns a Result carrying a message. Some results are pointers that are read after the
 * call, so those tests hold the parsed document in a local variable.
 */
#include "util/json_record.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tk {
namespace {

using json_record::Error;
using json_record::Json;

// Space, tab, carriage return and line feed may surround the value, and the top level may be an
// array or a bare literal as well as an object.
TEST(JsonRecord, ParseStrictAcceptsOneValueWithWhitespaceAround) {
  const char* accepted[] = {
      "{}", " \t\r\n{\"a\": 1} \t\r\n", "[1, 2]", "true", R"({"a": {"b": 1}, "b": {"b": 2}})",
      R"([{"a": 1}, {"a": 2}])",  // the same name in two objects is fine
  };
  for (const char* text : accepted) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(json_record::parse_strict(text));
  }
}

TEST(JsonRecord, ParseStrictRejects) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Repeated names are refused at each depth tried, even when both values are equal. In the UTF-8
  // row, C3 opens a two-byte sequence but 28 is not a continuation byte.
  const Case cases[] = {
      {"empty", ""},
      {"only whitespace", " \n"},
      {"byte-order mark", "\xEF\xBB\xBF{}"},
      {"repeated key", R"({"a": 1, "a": 1})"},
      {"repeated key in a nested object", R"({"a": {"x": 1, "y": 2, "x": 3}})"},
      {"repeated key in an object inside an array", R"([{"x": 1, "x": 1}])"},
      {"text after the value", "{} x"},
      {"a second value", "{} {}"},
      {"trailing comma", R"({"a": 1,})"},
      {"comment", "{} // note"},
      {"form feed is not whitespace", "{}\f"},
      {"invalid UTF-8 in a string", "\"\xC3\x28\""},
      {"unquoted key", "{a: 1}"},
  };
  for (const Case& c : cases) {
    // Traces by label, since a text here may be empty or not valid UTF-8.
    SCOPED_TRACE(c.what);
    EXPECT_THROW(json_record::parse_strict(c.text), Error);
  }
}

// Error texts print the offending value, which recurses once per level: a file
// nested far deeper than any of ours must be rejected, not crash.
TEST(JsonRecord, NestingIsLimitedTo127Levels) {
  // Builds inner wrapped in the given number of levels: two levels of "[" and "]" around nothing
  // give "[[]]".
  auto nested = [](size_t levels, const char* open, const char* close, const char* inner) {
    std::string text;
    for (size_t i = 0; i < levels; ++i) text += open;
    text += inner;
    for (size_t i = 0; i < levels; ++i) text += close;
    return text;
  };
  EXPECT_NO_THROW(json_record::parse_strict(nested(127, "[", "]", "")));
  // Arrays and objects share one count, and the innermost "[]" is a level too: 126 objects plus
  // that array make 127. The same shape with 127 objects makes 128 and is refused below.
  EXPECT_NO_THROW(json_record::parse_strict(nested(126, "{\"a\": ", "}", "[]")));
  EXPECT_THROW(json_record::parse_strict(nested(128, "[", "]", "")), Error);
  EXPECT_THROW(json_record::parse_strict(nested(127, "{\"a\": ", "}", "[]")), Error);
  EXPECT_THROW(json_record::parse_strict(nested(1'000'000, "[", "]", "")), Error);
}

// Members stay in their written order, nested ones included, so a document
// read and written again is the same text.
TEST(JsonRecord, ReadingKeepsTheWrittenOrder) {
  // The names are deliberately out of alphabetical order, so a container that sorts its members
  // would fail both checks.
  const std::string text = "{\n  \"z\": 1,\n  \"a\": {\n    \"y\": [\n      true,\n      null\n    ],\n    \"b\": \"t\"\n  },\n  \"m\": -2.5\n}";
  const Json j = json_record::parse_strict(text);
  std::vector<std::string> names;
  for (const auto& [name, value] : j.items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(json_record::write_pretty(j), text);
}

// A hand-made file of a hundred thousand members the game does not know:
// read whole, its fields found, and a name repeated at its very end still
// rejects it.
TEST(JsonRecord, ManyUnknownMembersAreReadAndARepeatAmongThemIsFound) {
  // Each piece ends in a comma, so the body is only valid JSON once a last member follows it.
  std::string body;
  for (int i = 0; i < 100'000; ++i) body += fmt::format("\"unknown_{}\": {}, ", i, i);
  const std::string_view names[] = {"a", "b"};
  const Json j = json_record::parse_strict("{" + body + R"("b": 2, "a": 1})");
  EXPECT_EQ(j.size(), 100'002u);
  // Fields come back in the order of names, not of the document: "b" is written first, yet
  // fields[0] is the value of "a".
  const std::vector<const Json*> fields = json_record::record_fields(j, names);
  EXPECT_EQ(*fields[0], 1);
  EXPECT_EQ(*fields[1], 2);
  EXPECT_EQ(j.begin().key(), "unknown_0");
  // Repeats the very first unknown member at the end, so the two are as far apart as possible. The
  // next check repeats the last one, inside a nested object.
  EXPECT_THROW(json_record::parse_strict("{" + body + R"("a": 1, "unknown_0": 0})"), Error);
  EXPECT_THROW(json_record::parse_strict("{\"n\": {" + body + R"("unknown_99999": 0}})"), Error);
}

TEST(JsonRecord, RecordFieldsFromObjectOrArray) {
  const std::string_view names[] = {"a", "b"};
  {
    Json j = json_record::parse_strict(R"({"b": 2, "other": [1], "a": 1})");
    auto f = json_record::record_fields(j, names);
    EXPECT_EQ(*f[0], 1);
    EXPECT_EQ(*f[1], 2);
  }
  {
    Json j = json_record::parse_strict("[1, 2]");
    auto f = json_record::record_fields(j, names);
    EXPECT_EQ(*f[0], 1);
    EXPECT_EQ(*f[1], 2);
  }
  // An array must have exactly one element per name, while an object may hold extra members, such
  // as "other" above, but must not lack a named one.
  const char* rejected[] = {R"({"a": 1})", "[1]", "[1, 2, 3]", "1", "\"a\"", "null"};
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    // Parsed outside the EXPECT_THROW, so the error can only come from record_fields.
    Json j = json_record::parse_strict(text);
    EXPECT_THROW(json_record::record_fields(j, names), Error);
  }
}

TEST(JsonRecord, TypedValuesAreNeverConverted) {
  struct Case {
    const char* text;
    bool is_i32;
    bool is_bool;
    bool is_string;
  };
  // The integers sit on both edges of the 32-bit range and one past each. 75.0 and 1e2 have whole
  // values but are not written as integers, so they are refused.
  const Case cases[] = {
      {"0", true, false, false},           {"-2147483648", true, false, false},
      {"2147483647", true, false, false},  {"2147483648", false, false, false},
      {"-2147483649", false, false, false}, {"75.0", false, false, false},
      {"1e2", false, false, false},        {"\"75\"", false, false, true},
      {"true", false, true, false},        {"\"true\"", false, false, true},
      {"null", false, false, false},       {"[1]", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Json j = json_record::parse_strict(c.text);
    if (c.is_i32) {
      // Compared with the 64-bit value, so a truncated result would show.
      EXPECT_EQ(json_record::read_i32(j), j.get<int64_t>());
    } else {
      EXPECT_THROW(json_record::read_i32(j), Error);
    }
    if (c.is_bool) {
      // The one boolean row is "true", so the expected value is fixed; a "false" row would need
      // its own.
      EXPECT_EQ(json_record::read_bool(j), true);
    } else {
      EXPECT_THROW(json_record::read_bool(j), Error);
    }
    if (c.is_string) {
      EXPECT_NO_THROW(json_record::read_string(j));
    } else {
      EXPECT_THROW(json_record::read_string(j), Error);
    }
  }
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(json_record::read_ivec2(json_record::parse_strict("[1280, 720]")), (IVec2{1280, 720}));
  EXPECT_EQ(json_record::read_ivec2(json_record::parse_strict(R"({"y": -2, "x": 1})")), (IVec2{1, -2}));
  EXPECT_THROW(json_record::read_ivec2(json_record::parse_strict("[1, 2, 3]")), Error);
  EXPECT_THROW(json_record::read_ivec2(json_record::parse_strict(R"({"x": 1.5, "y": 2})")), Error);
}

TEST(JsonRecord, VariantsAsNameOrOneMemberObject) {
  json_record::Variant bare = json_record::read_variant(json_record::parse_strict("\"Pause\""));
  EXPECT_EQ(bare.name, "Pause");
  EXPECT_EQ(bare.payload, nullptr);

  Json with = json_record::parse_strict(R"({"MoveCamera": "Up"})");
  json_record::Variant v = json_record::read_variant(with);
  EXPECT_EQ(v.name, "MoveCamera");
  // Stops the test here on null, before the payload is dereferenced.
  ASSERT_NE(v.payload, nullptr);
  EXPECT_EQ(*v.payload, "Up");

  const char* rejected[] = {"{}", R"({"A": 1, "B": 2})", "1", "[\"A\"]", "null"};
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    EXPECT_THROW(json_record::read_variant(json_record::parse_strict(text)), Error);
  }
  EXPECT_EQ(json_record::write_variant("Pause").dump(), "\"Pause\"");
  EXPECT_EQ(json_record::write_variant("MoveCamera", "Up").dump(), R"({"MoveCamera":"Up"})");
}

TEST(JsonRecord, PrettyTextKeepsOrderAndEndsAtTheBrace) {
  Json j = Json::object();
  j["z"] = 1;
  // A brace list made only of pairs that start with a string becomes an object, not an array of
  // arrays.
  j["a"] = Json{{"x", 2}, {"y", 3}};
  EXPECT_EQ(json_record::write_pretty(j), "{\n  \"z\": 1,\n  \"a\": {\n    \"x\": 2,\n    \"y\": 3\n  }\n}");
  // FF never occurs in UTF-8. A Json built in code can still hold it, so the writer has to refuse
  // it.
  EXPECT_THROW(json_record::write_pretty(Json("\xFF")), Error);
}

// The text within what the reader takes: pretty while that fits, then compact
// while that fits, then an error; each at its cap and one byte past it.
TEST(JsonRecord, TextWithinTheReadersCap) {
  Json j = Json::object();
  j["z"] = 1;
  j["a"] = Json{{"x", 2}, {"y", 3}};
  const std::string pretty = json_record::write_pretty(j);
  const std::string compact = R"({"z":1,"a":{"x":2,"y":3}})";
  struct Case {
    size_t cap;
    const char* expected;  // null: refused
  };
  // Pretty takes 49 bytes and compact 25, so the caps are 49, 48, 25 and 24. The rows point into
  // the two strings above, which must outlive the table.
  const Case cases[] = {
      {pretty.size(), pretty.c_str()},
      {pretty.size() - 1, compact.c_str()},
      {compact.size(), compact.c_str()},
      {compact.size() - 1, nullptr},
  };
  for (const Case& c : cases) {
    Result<std::string> text = json_record::write_within(j, c.cap);
    if (c.expected) {
      ASSERT_TRUE(text) << c.cap;
      EXPECT_EQ(text.value(), c.expected);
    } else {
      ASSERT_FALSE(text);
      // The message gives the compact size, the smallest form tried: 25 bytes against a cap of 24.
      EXPECT_EQ(text.error(), fmt::format("the text takes {} bytes even without line breaks, more than the {} the "
                                          "game reads back",
                                          compact.size(), c.cap));
    }
  }
}

}  // namespace
}  // namespace tk
