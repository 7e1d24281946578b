/*
 * Tests parse_json_text, which turns JSON text into a JsonValue tree. Nesting depth is capped at
 * kMaxJsonDepth and reported as a positioned error rather than overflowing the stack. Numbers keep
 * an unsigned, signed or float kind. Strings decode escapes and refuse bad UTF-8, lone surrogates
 * and raw control bytes. A byte order mark is refused, and a repeated key keeps its last value.
 * The depth cap is also checked through settings_from_json_text, where the deep value sits inside
 * a settings field that the settings reader reads itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/json_read.hpp"

namespace chimelo {
namespace {

// Builds depth opening brackets followed by depth closing ones, so depth 2 gives "[[]]"; each
// bracket pair adds one nesting level.
std::string nested_arrays(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// Wraps a 0 in depth single-key objects, so depth 2 gives {"a":{"a":0}}.
std::string nested_objects(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "{\"a\":";
  s += "0";
  s.append(depth, '}');
  return s;
}

// Exactly kMaxJsonDepth levels must still parse, and one more level must fail with the recursion
// error, for arrays and objects alike.
TEST(JsonParseTest, NestingIsLimited) {
  EXPECT_TRUE(parse_json_text(nested_arrays(kMaxJsonDepth)).ok());
  EXPECT_TRUE(parse_json_text(nested_objects(kMaxJsonDepth)).ok());
  for (const std::string& deep :
       {nested_arrays(kMaxJsonDepth + 1), nested_objects(kMaxJsonDepth + 1)}) {
    const auto v = parse_json_text(deep);
    ASSERT_FALSE(v.ok());
    EXPECT_TRUE(v.error().starts_with("recursion limit exceeded at ")) << v.error();
  }
  // Far deeper input is an error too, not a stack overflow.
  EXPECT_FALSE(parse_json_text(nested_arrays(1'000'000)).ok());
}

// Each text hides a 200000-deep array under a different settings key, including keys inside
// reminder and font records, so the cap must hold wherever that value is read and not only at the
// top level.
TEST(JsonParseTest, NestingLimitHoldsInsideRecords) {
  const std::string deep = nested_arrays(200000);
  for (const std::string& json : {
           R"({"zoom":)" + deep + "}",
           R"({"toastDefaults":)" + deep + "}",
           R"({"reminders":[{"name":"a","kind":"d","posX":)" + deep + "}]}",
           R"({"customFonts":[{"name":"a","path":"b","x":)" + deep + "}]}",
       }) {
    const auto s = settings_from_json_text(json);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().starts_with("recursion limit exceeded at ")) << s.error();
  }
}

// Integers without a sign read as unsigned and with a minus sign as signed, even -0. Anything with
// a fraction or exponent is a float. Integers past the 64-bit ranges, 2^64 and -2^63-1 here, fall
// back to float. 1e-400 underflows to 0.0 instead of failing.
TEST(JsonParseTest, NumbersKeepTheirKind) {
  using Kind = JsonValue::value_t;
  const struct {
    const char* text;
    Kind kind;
    const char* dumped;
  } cases[] = {
      {"5", Kind::number_unsigned, "5"},
      {"0", Kind::number_unsigned, "0"},
      {"-5", Kind::number_integer, "-5"},
      {"-0", Kind::number_integer, "0"},
      {"18446744073709551615", Kind::number_unsigned, "18446744073709551615"},
      {"-9223372036854775808", Kind::number_integer, "-9223372036854775808"},
      {"18446744073709551616", Kind::number_float, "1.8446744073709552e+19"},
      {"-9223372036854775809", Kind::number_float, "-9.223372036854776e+18"},
      {"5.0", Kind::number_float, "5.0"},
      {"5e0", Kind::number_float, "5.0"},
      {"1E2", Kind::number_float, "100.0"},
      {"-2.5e-3", Kind::number_float, "-0.0025"},
      {"1e-400", Kind::number_float, "0.0"},
  };
  // dump() always writes floats with a fraction or exponent (5e0 dumps as 5.0), so the kind stays
  // visible in the text.
  for (const auto& c : cases) {
    const auto v = parse_json_text(c.text);
    ASSERT_TRUE(v.ok()) << c.text << ": " << v.error();
    EXPECT_EQ(v->type(), c.kind) << c.text;
    EXPECT_EQ(v->dump(), c.dumped) << c.text;
  }
}

// Leading zeros, bare signs, missing digits, a plus sign, hex and the non-finite words are
// refused. 1e400 overflows a double and fails, unlike 1e-400 above.
TEST(JsonParseTest, RejectsMalformedNumbers) {
  for (const char* text :
       {"01", "-", "1.", ".5", "1e", "1e+", "+1", "0x10", "1e400", "-1e400", "NaN", "Infinity"}) {
    EXPECT_FALSE(parse_json_text(text).ok()) << text;
  }
  // The range error points at the first column of the number.
  EXPECT_EQ(parse_json_text("1e400").error(), "number out of range at line 1 column 1");
}

// A surrogate pair written as two escapes joins into one code point, matching the raw UTF-8 of the
// same character in the third string.
TEST(JsonParseTest, StringsDecodeEscapesAndRefuseInvalidText) {
  const auto v = parse_json_text(R"(["\"\\\/\b\f\n\r\t", "\u00e9\uD83D\uDCA7", "한💧"])");
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ((*v)[0], "\"\\/\b\f\n\r\t");
  EXPECT_EQ((*v)[1], "\u00e9\U0001F4A7");
  EXPECT_EQ((*v)[2], "한\U0001F4A7");

  // Escape errors point at the backslash, column 2. UTF-8 errors point at the column of the first
  // byte that cannot form a valid sequence.
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {R"("\uD83D")", "lone leading surrogate in hex escape at line 1 column 2"},
      {R"("\uDCA7")", "lone trailing surrogate in hex escape at line 1 column 2"},
      {R"("\uD83Dx")", "lone leading surrogate in hex escape at line 1 column 2"},
      {R"("\u12")", "invalid escape at line 1 column 2"},
      {"\"a\xFF\"", "invalid UTF-8 in string at line 1 column 3"},
      {"\"\xC0\xAF\"", "invalid UTF-8 in string at line 1 column 2"},
      {"\"\xED\xA0\x80\"", "invalid UTF-8 in string at line 1 column 2"},
      {std::string("\"a\0b\"", 5),
       "control character (\\u0000-\\u001F) found while parsing a "
       "string at line 1 column 3"},
      {"\"abc", "EOF while parsing a string at line 1 column 5"},
  };
  for (const auto& c : cases) {
    const auto r = parse_json_text(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error(), c.error) << c.text;
  }
}

// A leading byte order mark is an error and is not skipped as whitespace.
TEST(JsonParseTest, ByteOrderMarkIsRefused) {
  const auto v = parse_json_text("\xEF\xBB\xBF{\"a\":1}");
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.error(), "unexpected byte order mark at line 1 column 1");
}

// The later "b" replaces the earlier one, and the dump lists keys in sorted order, not input
// order.
TEST(JsonParseTest, RepeatedKeyKeepsTheLastValue) {
  const auto v = parse_json_text(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->dump(), R"({"a":2,"b":3})");
}

}  // namespace
}  // namespace chimelo
