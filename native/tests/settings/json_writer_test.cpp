/*
 * Tests the JSON writer: append_json_string and append_json_double for single values, and the
 * reminder, custom font and settings writers in compact and pretty form. Several tests feed writer
 * output back through parse_json_text or settings_from_json_text, so writer and reader must agree.
 * Strings must come back byte for byte, and doubles must come back as the same value and sign with
 * float kind. A settings record written and read again must compare equal and write the same
 * bytes. Named reminder fields are written in a fixed order, followed by the extra keys in byte
 * order.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "settings/defaults.hpp"
#include "settings/json_read.hpp"
#include "settings/json_write.hpp"

namespace chimelo {
namespace {

// Returns the quoted, escaped text that append_json_string adds to an empty buffer.
std::string string_json(std::string_view s) {
  std::string out;
  append_json_string(out, s);
  return out;
}

// Returns the text that append_json_double adds to an empty buffer; non-finite values come out as
// null.
std::string double_json(double d) {
  std::string out;
  append_json_double(out, d);
  return out;
}

// Sets only id, name and kind, so every other field shows its default in the expected output.
Reminder minimal_reminder() {
  Reminder r;
  r.id = "r1_1";
  r.name = "n";
  r.kind = "daily";
  return r;
}

TEST(JsonWriterTest, StringEscapes) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"plain", R"("plain")"},
      {"q\"b\\", R"("q\"b\\")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"/ \x7f", "\"/ \x7f\""},  // slash and DEL unescaped
      {"물 💧·", "\"물 💧·\""},
      // Invalid UTF-8: each maximal ill-formed piece becomes one U+FFFD.
      {"a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"\xE2\x82", "\"\xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xF0\x9F\x92", "\"\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) EXPECT_EQ(string_json(c.in), c.out) << c.in;
}

// Bytes 1 to 0x7F, which cover every control byte that needs escaping, plus multibyte text, must
// survive a write followed by a parse.
TEST(JsonWriterTest, WrittenStringsReadBackUnchanged) {
  std::string all_bytes;
  for (int b = 1; b < 0x80; ++b) all_bytes += static_cast<char>(b);
  all_bytes += "한💧";
  const auto back = parse_json_text(string_json(all_bytes));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(*back, all_bytes);
}

// Output is the shortest text that reads back to the same double, and it always carries a fraction
// or exponent so it reads back as a float. Magnitudes from 1e-6 up to just below 1e21 are written
// plain with at least one decimal place. Others are written in exponent form, without a fraction
// when none is needed.
TEST(JsonWriterTest, DoublesShortestWithFractionAndFixedExponentRule) {
  const struct {
    double in;
    const char* out;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {0.5, "0.5"},
      {428.0, "428.0"},
      {0.1, "0.1"},
      {-3.75, "-3.75"},
      {123456789.125, "123456789.125"},
      {1e20, "100000000000000000000.0"},  // below 1e21: plain
      {1e21, "1e+21"},                    // from 1e21: exponent form
      {1.5e300, "1.5e+300"},
      {1e-6, "0.000001"},  // from 1e-6: plain
      {1.25e-6, "0.00000125"},
      {1e-7, "1e-7"},  // below 1e-6: exponent form
      {-1.5e-7, "-1.5e-7"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(double_json(c.in), c.out) << c.in;
}

// Random 64-bit patterns reinterpreted as doubles cover subnormals, huge exponents and negative
// zero. Non-finite patterns are skipped because they are written as null.
TEST(JsonWriterTest, DoublesReadBackExactlyAsDoubles) {
  std::mt19937_64 rng(20240601);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    const std::string text = double_json(d);
    const auto back = parse_json_text(text);
    ASSERT_TRUE(back.ok()) << text;
    ASSERT_TRUE(back->is_number_float()) << text;  // never mistaken for an integer
    // The sign bit is checked on its own because -0.0 == 0.0 compares equal.
    ASSERT_EQ(std::signbit(back->get<double>()), std::signbit(d)) << text;
    ASSERT_EQ(back->get<double>(), d) << text;
  }
}

// Named fields come out in their fixed order whatever the input order, followed by the extra keys
// in byte order. The empty key sorts first and "Z" sorts before lowercase keys. é, escaped in the
// input, comes last as raw UTF-8 because its first byte is above ASCII.
TEST(JsonWriterTest, ReminderWritesNamedKeysThenExtraInByteOrder) {
  Reminder r = minimal_reminder();
  EXPECT_EQ(reminder_to_json_compact(r),
            R"({"id":"r1_1","name":"n","enabled":true,"kind":"daily","intervalMinutes":50,)"
            R"("startTime":"09:00","endTime":"18:00","times":[],"weekdays":[0,1,2,3,4,5,6],)"
            "\"emoji\":\"\xF0\x9F\x94\x94\",\"message\":\"\",\"imagePath\":\"\",\"soundOn\":true,"
            R"("soundPath":"","durationSeconds":10,"style":"image","dim":false})");

  const auto read = reminder_from_json_text(
      R"({"name":"n","kind":"daily","id":"r1_1","toastW":240,"posY":0.25,"msgBg":"none",)"
      R"("Z":{"y":1.0,"x":[true,null]},"":1,"\u00e9":2})");
  ASSERT_TRUE(read.ok()) << read.error();
  const std::string compact = reminder_to_json_compact(*read);
  // Nested extra objects are sorted too (x before y), and 1.0 stays a float.
  EXPECT_TRUE(compact.ends_with(
      R"("dim":false,"":1,"Z":{"x":[true,null],"y":1.0},"msgBg":"none","posY":0.25,"toastW":240,)"
      "\"\u00e9\":2}"))
      << compact;
}

// Pretty form indents two spaces per level and puts each element on its own line. Empty arrays and
// objects are written as [] and {}, and nested extra keys are sorted (a, b, c).
TEST(JsonWriterTest, PrettyFormLayout) {
  Reminder r = minimal_reminder();
  r.weekdays.clear();
  r.times = {"09:00"};
  r.extra["layout"] =
      JsonValue{{"b", JsonValue::array()}, {"a", JsonValue::object()}, {"c", JsonValue{{"d", 1}}}};
  const std::string pretty = reminder_to_json_pretty(r);
  EXPECT_TRUE(pretty.starts_with("{\n  \"id\": \"r1_1\",\n  \"name\": \"n\",\n")) << pretty;
  EXPECT_NE(pretty.find("  \"times\": [\n    \"09:00\"\n  ],\n"), std::string::npos) << pretty;
  EXPECT_NE(pretty.find("  \"weekdays\": [],\n"), std::string::npos) << pretty;
  EXPECT_TRUE(
      pretty.ends_with("  \"dim\": false,\n  \"layout\": {\n    \"a\": {},\n"
                       "    \"b\": [],\n    \"c\": {\n      \"d\": 1\n    }\n  }\n}"))
      << pretty;

  EXPECT_EQ(custom_font_to_json_pretty({"F", "/f"}),
            "{\n  \"name\": \"F\",\n  \"path\": \"/f\"\n}");
  EXPECT_EQ(custom_font_to_json_compact({"F", "/f"}), R"({"name":"F","path":"/f"})");
  // Empty containers stay on one line even at the top level.
  EXPECT_EQ(json_to_pretty_text(JsonValue::array()), "[]");
  EXPECT_EQ(json_to_pretty_text(JsonValue{1, 2}), "[\n  1,\n  2\n]");
}

// Double fields are written with a fraction even when whole (1 becomes 1.0), while the integer
// field is written without one. toastDefaults keeps sorted keys and its number kinds. reminders is
// the last key.
TEST(JsonWriterTest, SettingsValueForms) {
  Settings s;
  s.homeHeight = 0;
  s.listOpacity = 1;
  s.idleMinutes = 5;
  s.toastDefaults = *parse_json_text(R"({"posY":0.5,"posX":1})");
  s.customFonts = {{"A", "/a"}};
  const std::string compact = settings_to_json_compact(s);
  EXPECT_NE(compact.find(R"("listOpacity":1.0,)"), std::string::npos);
  EXPECT_NE(compact.find(R"("homeHeight":0.0,)"), std::string::npos);
  EXPECT_NE(compact.find(R"("idleMinutes":5,)"), std::string::npos);
  EXPECT_NE(compact.find(R"("toastDefaults":{"posX":1,"posY":0.5},)"), std::string::npos);
  EXPECT_NE(compact.find(R"("customFonts":[{"name":"A","path":"/a"}],)"), std::string::npos);
  EXPECT_TRUE(compact.ends_with(R"("reminders":[]})"));
  // A default Settings writes toastDefaults as null.
  EXPECT_TRUE(settings_to_json_compact(Settings{}).find(R"("toastDefaults":null)") !=
              std::string::npos);

  const std::string pretty = settings_to_json_pretty(s);
  EXPECT_NE(pretty.find("\n  \"reminders\": []\n}"), std::string::npos);
  // No newline follows the closing brace.
  EXPECT_EQ(pretty.back(), '}');
}

// The values stress the round trip: a quote and non-ASCII text in a path, and 0.1 + 0.2, whose
// shortest form needs 17 digits. They also include a tiny double written in exponent form, nested
// toastDefaults, extra keys with null and negative values, and control characters in a message.
// default_settings() must supply at least two reminders for the indexing below.
TEST(JsonWriterTest, SettingsSurviveAWriteAndReadUnchanged) {
  Settings s = default_settings();
  s.customFonts = {{"폰트", "/home/u/font \"x\".ttf"}};
  s.homeBgScrim = 0.1 + 0.2;
  s.homeHeight = 1e-9;
  s.toastDefaults = *parse_json_text(R"({"msgScale":1.0,"posX":1,"deep":[[{"k":-1}]]})");
  s.reminders[0].extra = {{"posX", 0.5}, {"toastW", nullptr}, {"n", -7}};
  s.reminders[1].message = "tab\there\nline";
  // Both the pretty and the compact form must read back equal to s.
  for (const std::string& text : {settings_to_json_pretty(s), settings_to_json_compact(s)}) {
    const auto back = settings_from_json_text(text);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, s);
    // Same bytes once more: number kinds survived too.
    EXPECT_EQ(settings_to_json_compact(*back), settings_to_json_compact(s));
  }
}

}  // namespace
}  // namespace chimelo
