/*
 * Tests the settings reader through both inputs, as the reminder tests do. A Settings record reads
 * from an object keyed by field name, or from an array holding the fields in table order;
 * settings_field_of_key gives each key's 1-based place among the 22. Unknown keys are ignored,
 * missing ones keep the Settings{} defaults and values are stored without judging them. Any error
 * yields no record at all. The custom font list, read alone, takes objects or two-element pairs.
 * The unparameterised tests cover what only text shows: repeated keys, document order, array
 * length and whitespace around the value.
 */
#include <gtest/gtest.h>

#include <string>

#include "read_paths.hpp"
#include "settings/json_read.hpp"
#include "settings/json_write.hpp"

namespace chimelo {
namespace {

using testing::ReadPath;

ReadResult<Settings> read(ReadPath path, const std::string& json) {
  return testing::read_via<Settings>(path, json, settings_from_json_text, settings_from_json_value);
}

// custom_fonts_from_json_text reads one value and leaves the rest of the input, so this checks
// that the input ends there, matching the value path, where the whole text is parsed first.
ReadResult<std::vector<CustomFont>> fonts_from_text(std::string_view text) {
  JsonTextReader reader(text);
  auto fonts = custom_fonts_from_json_text(reader);
  // Only a successful read is checked for leftover input; a read error is returned as it is.
  if (fonts && !reader.expect_end()) return ReadError{"trailing"};
  return fonts;
}

ReadResult<std::vector<CustomFont>> read_fonts(ReadPath path, const std::string& json) {
  return testing::read_via<std::vector<CustomFont>>(path, json, fonts_from_text,
                                                    custom_fonts_from_json_value);
}

// The 22 keys in array form, each of the right kind.
constexpr const char* kFullArray =
    R"(["en","berry","/f.ttf",[["F","/f.ttf"]],"/bg.png","#fff",true,true,0.25,"#000",)"
    R"("#111","#222",0.75,"l",600,true,true,true,false,9,{"posX":0.1},)"
    R"([{"name":"n","kind":"daily"}]])";

class SettingsReadPaths : public ::testing::TestWithParam<ReadPath> {};

INSTANTIATE_TEST_SUITE_P(BothInputs, SettingsReadPaths,
                         ::testing::Values(ReadPath::Text, ReadPath::Value),
                         [](const auto& info) { return testing::path_name(info.param); });

// An empty object, an empty array and an object holding only unknown keys (wrong case, trailing
// space) all give Settings{}. Unknown keys are skipped whatever their value.
TEST_P(SettingsReadPaths, EmptyObjectAndEmptyArrayGiveTheReaderDefaults) {
  for (const char* json : {"{}", "[]", R"({"Language":1,"zoom":[null,{"a":2}],"language ":5})"}) {
    const auto s = read(GetParam(), json);
    ASSERT_TRUE(s.ok()) << json << ": " << s.error();
    EXPECT_EQ(*s, Settings{}) << json;
    EXPECT_TRUE(s->reminders.empty());  // never the built-ins
  }
}

// Two elements set only the first two fields in table order. The full array gives each field a
// value of its own kind, with the font list in pair form. The integer 600 in the homeHeight slot
// reads as 600.0.
TEST_P(SettingsReadPaths, ArrayFormFillsRowsInOrder) {
  const auto two = read(GetParam(), R"(["en","berry"])");
  ASSERT_TRUE(two.ok()) << two.error();
  Settings expected;
  expected.language = "en";
  expected.theme = "berry";
  EXPECT_EQ(*two, expected);

  const auto full = read(GetParam(), kFullArray);
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full->language, "en");
  EXPECT_EQ(full->customFonts, (std::vector<CustomFont>{{"F", "/f.ttf"}}));
  EXPECT_EQ(full->homeBgScrim, 0.25);
  EXPECT_EQ(full->homeHeight, 600.0);
  EXPECT_FALSE(full->idlePause);
  EXPECT_EQ(full->idleMinutes, 9);
  EXPECT_EQ(full->toastDefaults, (JsonValue{{"posX", 0.1}}));
  ASSERT_EQ(full->reminders.size(), 1u);
  EXPECT_EQ(full->reminders[0].kind, "daily");
}

// Double fields take integers as well as floats, integer fields take negative values, and nothing
// is range-checked.
TEST_P(SettingsReadPaths, NumbersAreReadByKind) {
  const auto s = read(GetParam(), R"({"homeBgScrim":1,"listOpacity":-4,"homeHeight":1e3,)"
                                  R"("idleMinutes":-3})");
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(s->homeBgScrim, 1.0);
  EXPECT_EQ(s->listOpacity, -4.0);  // values are not judged
  EXPECT_EQ(s->homeHeight, 1000.0);
  EXPECT_EQ(s->idleMinutes, -3);
}

// Unknown themes and sizes, out-of-range numbers and empty strings are all kept as given.
TEST_P(SettingsReadPaths, ValuesAreStoredUnjudged) {
  const auto s = read(GetParam(), R"({"uiSize":"xl","homeBgScrim":7,"theme":"pink",)"
                                  R"("titleColor":"#6b4423","language":""})");
  ASSERT_TRUE(s.ok()) << s.error();
  EXPECT_EQ(s->uiSize, "xl");
  EXPECT_EQ(s->homeBgScrim, 7.0);
  EXPECT_EQ(s->theme, "pink");  // migrations belong to the file loader
  EXPECT_EQ(s->titleColor, "#6b4423");
  EXPECT_EQ(s->language, "");
}

// toastDefaults takes any JSON value, null included, and stores it as a tree whose keys come out
// sorted at every level.
TEST_P(SettingsReadPaths, ToastDefaultsTakesAnyValueWithKeysInByteOrder) {
  const auto null_value = read(GetParam(), R"({"toastDefaults":null})");
  ASSERT_TRUE(null_value.ok()) << null_value.error();
  EXPECT_TRUE(null_value->toastDefaults.is_null());

  const auto object = read(GetParam(), R"({"toastDefaults":{"b":1,"a":{"d":2.0,"c":[]}}})");
  ASSERT_TRUE(object.ok()) << object.error();
  EXPECT_EQ(json_to_compact_text(object->toastDefaults), R"({"a":{"c":[],"d":2.0},"b":1})");
}

// Double fields refuse strings and booleans. Integer fields refuse floats, even whole ones, and
// values past INT64_MAX. A scalar at the top level is reported against struct Settings.
TEST_P(SettingsReadPaths, RejectsWrongKinds) {
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"alwaysOnTop":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"language":null})", "invalid type: null, expected a string"},
      {R"({"reminders":null})", "invalid type: null, expected a sequence"},
      {R"({"customFonts":{}})", "invalid type: map, expected a sequence"},
      {R"({"idleMinutes":2.5})", "invalid type: floating point `2.5`, expected i64"},
      {R"({"idleMinutes":5e0})", "invalid type: floating point `5.0`, expected i64"},
      {R"({"idleMinutes":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"homeHeight":"428"})", "invalid type: string \"428\", expected f64"},
      {R"({"homeBgScrim":true})", "invalid type: boolean `true`, expected f64"},
      // The last key being wrong still gives no record at all.
      {R"({"language":"en","theme":"x","bodyFont":"y","uiSize":"m","titleInBar":"no"})",
       "invalid type: string \"no\", expected a boolean"},
      {R"(["en",5])", "invalid type: integer `5`, expected a string"},
      {R"("settings")", "invalid type: string \"settings\", expected struct Settings"},
      {R"(42)", "invalid type: integer `42`, expected struct Settings"},
      {R"(-1.5)", "invalid type: floating point `-1.5`, expected struct Settings"},
      {R"(true)", "invalid type: boolean `true`, expected struct Settings"},
      {R"(false)", "invalid type: boolean `false`, expected struct Settings"},
      {R"(null)", "invalid type: null, expected struct Settings"},
      // An element error ends the list and the settings.
      {R"({"reminders":[{"name":"a","kind":"d"},{"kind":"d"}]})", "missing field `name`"},
      {R"({"reminders":[[]]})", "invalid type: sequence, expected struct Reminder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto s = read(GetParam(), c.json);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(testing::error_matches(GetParam(), s.error(), c.error));
  }
}

// Each font is either an object with name and path, where extra keys such as size are ignored, or
// a [name, path] pair. Empty strings are accepted.
TEST_P(SettingsReadPaths, CustomFontsReadAsObjectsOrPairs) {
  const auto fonts = read_fonts(
      GetParam(),
      R"([{"name":"A","size":12,"path":"/a.ttf"},["B","/b.otf"],{"path":"","name":""}])");
  ASSERT_TRUE(fonts.ok()) << fonts.error();
  EXPECT_EQ(*fonts, (std::vector<CustomFont>{{"A", "/a.ttf"}, {"B", "/b.otf"}, {"", ""}}));
  const auto empty = read_fonts(GetParam(), "[]");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
}

// A pair needs exactly two elements. A shorter pair is a length error here; a longer one is
// covered in ArrayLongerThanTheTable.
TEST_P(SettingsReadPaths, CustomFontErrors) {
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {R"([{"path":"/a.ttf"}])", "missing field `name`"},
      {R"([{"name":"A"}])", "missing field `path`"},
      {R"([{}])", "missing field `name`"},
      {R"([["A"]])", "invalid length 1, expected struct CustomFont with 2 elements"},
      {R"([[]])", "invalid length 0, expected struct CustomFont with 2 elements"},
      {R"([[1]])", "invalid type: integer `1`, expected a string"},
      {R"([{"name":"A","path":null}])", "invalid type: null, expected a string"},
      {R"([5])", "invalid type: integer `5`, expected struct CustomFont"},
      {R"([null])", "invalid type: null, expected struct CustomFont"},
      {R"("fonts")", "invalid type: string \"fonts\", expected a sequence"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto fonts = read_fonts(GetParam(), c.json);
    ASSERT_FALSE(fonts.ok());
    EXPECT_TRUE(testing::error_matches(GetParam(), fonts.error(), c.error));
  }
}

// Positions are 1-based in table order, and only exact, case-sensitive keys match.
TEST(SettingsFieldOfKeyTest, MatchesWholeKeysExactly) {
  EXPECT_EQ(settings_field_of_key("language"), 1u);
  EXPECT_EQ(settings_field_of_key("customFonts"), 4u);
  EXPECT_EQ(settings_field_of_key("toastDefaults"), 21u);
  EXPECT_EQ(settings_field_of_key("reminders"), 22u);
  EXPECT_EQ(settings_field_of_key("Language"), std::nullopt);
  EXPECT_EQ(settings_field_of_key("language "), std::nullopt);
  EXPECT_EQ(settings_field_of_key(""), std::nullopt);
}

// Where the two inputs differ.

TEST(SettingsTextReaderTest, RepeatedTableKeyFailsEvenWithEqualValues) {
  // Any repeat of a table key fails at the opening quote of the second key, column 18, even when
  // the values are equal. Nested records check their own keys the same way.
  const auto s = settings_from_json_text(R"({"language":"ko","language":"ko"})");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "duplicate field `language` at line 1 column 18");
  const auto fonts = settings_from_json_text(R"({"customFonts":[{"name":"a","name":"a"}]})");
  ASSERT_FALSE(fonts.ok());
  EXPECT_TRUE(fonts.error().starts_with("duplicate field `name` at ")) << fonts.error();
  // A key outside the table may repeat.
  EXPECT_TRUE(settings_from_json_text(R"({"zoom":1,"zoom":[2]})").ok());
}

// Text reports the first fault in written order, while the tree path, holding keys sorted, meets
// autostart first.
TEST(SettingsTextReaderTest, ReportsFirstFaultInDocumentOrderNotByteOrder) {
  const std::string json = R"({"theme":1,"autostart":"yes"})";
  const auto text = settings_from_json_text(json);
  ASSERT_FALSE(text.ok());
  EXPECT_TRUE(text.error().starts_with("invalid type: integer `1`, expected a string"));
  const auto value = settings_from_json_value(*parse_json_text(json));
  ASSERT_FALSE(value.ok());
  EXPECT_EQ(value.error(), "invalid type: string \"yes\", expected a boolean");
}

// With a 23rd element, text reading stops after the 22nd field and finds a comma where the closing
// bracket belongs, which it reports as trailing characters; the tree path reports the length
// instead. A three-element font pair fails the same way.
TEST(SettingsTextReaderTest, ArrayLongerThanTheTable) {
  std::string longer(kFullArray);
  // Inserting before the final bracket adds one element to the outer array.
  longer.insert(longer.size() - 1, ",0");
  const auto text = settings_from_json_text(longer);
  ASSERT_FALSE(text.ok());
  EXPECT_TRUE(text.error().starts_with("trailing characters at ")) << text.error();
  const auto value = settings_from_json_value(*parse_json_text(longer));
  ASSERT_FALSE(value.ok());
  EXPECT_EQ(value.error(), "invalid length 23, expected fewer elements in array");

  std::string trailing_comma(kFullArray);
  // A comma after the last field, with no element following, is reported as a trailing comma.
  trailing_comma.insert(trailing_comma.size() - 1, " , ");
  const auto comma = settings_from_json_text(trailing_comma);
  ASSERT_FALSE(comma.ok());
  EXPECT_TRUE(comma.error().starts_with("trailing comma at ")) << comma.error();

  const auto three = settings_from_json_text(R"({"customFonts":[["a","b","c"]]})");
  ASSERT_FALSE(three.ok());
  EXPECT_TRUE(three.error().starts_with("trailing characters at ")) << three.error();
  const auto three_value =
      settings_from_json_value(*parse_json_text(R"({"customFonts":[["a","b","c"]]})"));
  ASSERT_FALSE(three_value.ok());
  EXPECT_EQ(three_value.error(), "invalid length 3, expected fewer elements in array");
}

// Only space, tab, CR and LF count as whitespace, so form feed, vertical tab and a byte order mark
// are refused. Empty or blank text reports EOF one column past its end; "{} {}" points at the
// second brace, column 4.
TEST(SettingsTextReaderTest, WholeTextMustHoldOneValueWithOnlyWhitespaceAround) {
  const struct {
    const char* json;
    const char* error;  // nullptr: reads
  } cases[] = {
      {" \t\r\n{}\n\n \t\r", nullptr},
      {"", "EOF while parsing a value at line 1 column 1"},
      {"   \n ", "EOF while parsing a value at line 2 column 2"},
      {"{} {}", "trailing characters at line 1 column 4"},
      {"{}x", "trailing characters at line 1 column 3"},
      {"{}\f", "trailing characters at line 1 column 3"},
      {"\xEF\xBB\xBF{}", "unexpected byte order mark at line 1 column 1"},
      {"\v{}", "expected value at line 1 column 1"},
      {R"({"zoom":[1,]})", "trailing comma at line 1 column 12"},
      {R"({"zoom":[1,}})", "expected value at line 1 column 12"},
      {R"({"zoom":"\x"})", "invalid escape at line 1 column 10"},
      {"{\"language\":\"a\nb\"}",
       "control character (\\u0000-\\u001F) found while parsing a "
       "string at line 1 column 15"},
  };
  for (const auto& c : cases) {
    const auto s = settings_from_json_text(c.json);
    if (c.error == nullptr) {
      EXPECT_TRUE(s.ok()) << c.json << ": " << s.error();
    } else {
      ASSERT_FALSE(s.ok()) << c.json;
      EXPECT_EQ(s.error(), c.error) << c.json;
    }
  }
}

TEST(SettingsTextReaderTest, ErrorPositionCountsLinesAndColumns) {
  const auto s = settings_from_json_text("{\n  \"language\": \"ko\",\n  \"autostart\": 0\n}");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "invalid type: integer `0`, expected a boolean at line 3 column 16");
}

}  // namespace
}  // namespace chimelo
