/*
 * Tests the reminder reader through the two inputs that read_via offers: reminder_from_json_text
 * on raw text and reminder_from_json_value on a parsed tree. Parameterised tests must pass on both
 * paths, and error_matches allows a trailing position only on the text path. Only name and kind
 * are required; other named fields take defaults and unknown keys go to extra. An id is drawn from
 * the process-wide counter only when none is given. The unparameterised tests cover what only text
 * shows: document order, repeated keys, syntax errors and reading one value from a shared
 * JsonTextReader.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "read_paths.hpp"
#include "settings/json_read.hpp"
#include "settings/reminder_id.hpp"

namespace chimelo {
namespace {

using testing::ReadPath;

// reminder_from_json_text is also called with a JsonTextReader, so this wrapper gives read_via a
// single function of the exact pointer type it takes.
ReadResult<Reminder> from_text(std::string_view text) {
  return reminder_from_json_text(text);
}

ReadResult<Reminder> read(ReadPath path, const std::string& json) {
  return testing::read_via<Reminder>(path, json, from_text, reminder_from_json_value);
}

// Each TEST_P runs once per path, and the instances are named "text" and "value" by path_name.
class ReminderReadPaths : public ::testing::TestWithParam<ReadPath> {};

INSTANTIATE_TEST_SUITE_P(BothInputs, ReminderReadPaths,
                         ::testing::Values(ReadPath::Text, ReadPath::Value),
                         [](const auto& info) { return testing::path_name(info.param); });

struct ErrorCase {
  const char* json;
  const char* error;
};

// Keys match with exact case. A wrong kind is reported with the JSON kind and value against the
// expected type. Integer fields need an integer that fits i64, so 5e0 fails as a float even though
// it is whole. Numbers above INT64_MAX fail as invalid values, and one below INT64_MIN has already
// become a float during parsing. The array form is refused: only an object is a reminder.
TEST_P(ReminderReadPaths, RejectsWrongKindsAndMissingKeys) {
  const ErrorCase cases[] = {
      {R"({})", "missing field `name`"},
      {R"({"kind":"daily"})", "missing field `name`"},
      {R"({"name":"a"})", "missing field `kind`"},
      {R"({"Name":"a","kind":"daily"})", "missing field `name`"},
      {R"({"name":null,"kind":"daily"})", "invalid type: null, expected a string"},
      {R"({"name":"a","kind":"d","enabled":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"name":"a","kind":"d","enabled":null})", "invalid type: null, expected a boolean"},
      {R"({"name":"a","kind":"d","intervalMinutes":5.5})",
       "invalid type: floating point `5.5`, expected i64"},
      {R"({"name":"a","kind":"d","intervalMinutes":5e0})",
       "invalid type: floating point `5.0`, expected i64"},
      {R"({"name":"a","kind":"d","intervalMinutes":"50"})",
       "invalid type: string \"50\", expected i64"},
      {R"({"name":"a","kind":"d","intervalMinutes":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"name":"a","kind":"d","durationSeconds":18446744073709551615})",
       "invalid value: integer `18446744073709551615`, expected i64"},
      {R"({"name":"a","kind":"d","durationSeconds":-9223372036854775809})",
       "invalid type: floating point `-9223372036854776000.0`, expected i64"},
      {R"({"name":"a","kind":"d","weekdays":[1,1.0]})",
       "invalid type: floating point `1.0`, expected i64"},
      {R"({"name":"a","kind":"d","weekdays":null})", "invalid type: null, expected a sequence"},
      {R"({"name":"a","kind":"d","times":["09:00",9]})",
       "invalid type: integer `9`, expected a string"},
      {R"({"name":"a","kind":"d","times":"09:00"})",
       "invalid type: string \"09:00\", expected a sequence"},
      {R"({"name":"a","kind":"d","times":{}})", "invalid type: map, expected a sequence"},
      {R"({"name":"a","kind":"d","emoji":["x"]})", "invalid type: sequence, expected a string"},
      {R"({"name":"a","kind":"d","dim":"false"})",
       "invalid type: string \"false\", expected a boolean"},
      {R"(["i","n",true,"daily"])", "invalid type: sequence, expected struct Reminder"},
      {R"("reminder")", "invalid type: string \"reminder\", expected struct Reminder"},
      {R"(7)", "invalid type: integer `7`, expected struct Reminder"},
      {R"(null)", "invalid type: null, expected struct Reminder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto result = read(GetParam(), c.json);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(testing::error_matches(GetParam(), result.error(), c.error));
  }
}

// The counter is read first because the reader draws its next value for the missing id. Every
// field but id must equal a default Reminder, and kind is stored without checking.
TEST_P(ReminderReadPaths, OnlyNameAndKindGivesEveryDefault) {
  const auto next = reminder_id_counter().peek_counter();
  const auto r = read(GetParam(), R"({"name":"stand up","kind":"weekly"})");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r->id.starts_with("r")) << r->id;
  EXPECT_TRUE(r->id.ends_with("_" + std::to_string(next))) << r->id;
  EXPECT_EQ(r->name, "stand up");
  EXPECT_EQ(r->kind, "weekly");  // not judged
  Reminder expected;
  expected.id = r->id;
  expected.name = "stand up";
  expected.kind = "weekly";
  EXPECT_EQ(*r, expected);
  EXPECT_EQ(r->emoji, "\U0001F514");
  EXPECT_EQ(r->weekdays, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6}));
}

// Named fields are stored as given, with no checks on times, ranges or styles. A key that only
// resembles a named one, "intervalMinutes_", lands in extra.
TEST_P(ReminderReadPaths, StoresEveryNamedFieldUnchanged) {
  const auto r = read(GetParam(), R"({
    "id": "", "name": " x ", "enabled": false, "kind": "daily", "intervalMinutes": -3,
    "startTime": "25:99", "endTime": "", "times": ["9", ""], "weekdays": [7, -1],
    "emoji": "", "message": "물\n", "imagePath": "/p.png", "soundOn": false,
    "soundPath": "/s.wav", "durationSeconds": 0, "style": "card", "dim": true,
    "intervalMinutes_": 1})");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->id, "");  // an empty id stays the id
  EXPECT_EQ(r->name, " x ");
  EXPECT_FALSE(r->enabled);
  EXPECT_EQ(r->intervalMinutes, -3);
  EXPECT_EQ(r->startTime, "25:99");
  EXPECT_EQ(r->endTime, "");
  EXPECT_EQ(r->times, (std::vector<std::string>{"9", ""}));
  EXPECT_EQ(r->weekdays, (std::vector<std::int64_t>{7, -1}));
  EXPECT_EQ(r->emoji, "");
  EXPECT_EQ(r->message, "물\n");
  EXPECT_EQ(r->imagePath, "/p.png");
  EXPECT_FALSE(r->soundOn);
  EXPECT_EQ(r->soundPath, "/s.wav");
  EXPECT_EQ(r->durationSeconds, 0);
  EXPECT_EQ(r->style, "card");  // only the file loader migrates styles
  EXPECT_TRUE(r->dim);
  ASSERT_EQ(r->extra.size(), 1u);
  EXPECT_EQ(r->extra.at("intervalMinutes_"), 1);
}

// Both int64 limits are accepted. An empty weekdays array replaces the default list rather than
// falling back to it.
TEST_P(ReminderReadPaths, IntegerFieldsTakeTheWholeInt64Range) {
  const auto r = read(GetParam(), R"({"name":"a","kind":"d","intervalMinutes":9223372036854775807,)"
                                  R"("durationSeconds":-9223372036854775808,"weekdays":[]})");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->intervalMinutes, INT64_MAX);
  EXPECT_EQ(r->durationSeconds, INT64_MIN);
  EXPECT_TRUE(r->weekdays.empty());
}

// Unknown keys keep their JSON kind: 1 stays an integer, 1.0 a float and null stays null. Nested
// objects are kept with their keys sorted.
TEST_P(ReminderReadPaths, ExtraKeysKeepTheirValuesAndKinds) {
  const auto r = read(GetParam(), R"({"name":"a","kind":"d","toastW":null,"posX":0.5,)"
                                  R"("toastLock":true,"msgScale":1,"msgBg":"white",)"
                                  R"("posY":1.0,"nested":{"b":[1,{"z":0,"y":-1}],"a":""}})");
  ASSERT_TRUE(r.ok()) << r.error();
  const auto& extra = r->extra;
  ASSERT_EQ(extra.size(), 7u);
  EXPECT_TRUE(extra.at("toastW").is_null());
  EXPECT_TRUE(extra.at("posX").is_number_float());
  EXPECT_EQ(extra.at("posX"), 0.5);
  EXPECT_EQ(extra.at("toastLock"), true);
  EXPECT_TRUE(extra.at("msgScale").is_number_integer());
  EXPECT_TRUE(extra.at("posY").is_number_float());
  EXPECT_EQ(extra.at("msgBg"), "white");
  EXPECT_EQ(extra.at("nested").dump(), R"({"a":"","b":[1,{"y":-1,"z":0}]})");
  // The map is in byte order whatever the input order.
  std::string keys;
  for (const auto& [k, v] : extra) keys += k + ",";
  EXPECT_EQ(keys, "msgBg,msgScale,nested,posX,posY,toastLock,toastW,");
}

// Draws are observed through peek_counter on the shared counter.
TEST_P(ReminderReadPaths, IdIsDrawnOnlyWhenTheKeysReadWell) {
  auto& counter = reminder_id_counter();
  // Reaching the end of the object draws an id even when `name` is then missing.
  auto start = counter.peek_counter();
  EXPECT_FALSE(read(GetParam(), "{}").ok());
  EXPECT_EQ(counter.peek_counter(), start + 1);
  // A failure among the keys draws none.
  start = counter.peek_counter();
  // A wrong kind for dim fails while the keys are read, before any id would be drawn.
  EXPECT_FALSE(read(GetParam(), R"({"name":"a","kind":"d","dim":0})").ok());
  EXPECT_EQ(counter.peek_counter(), start);
  // A given id, even empty, draws none.
  EXPECT_TRUE(read(GetParam(), R"({"id":"","name":"a","kind":"d"})").ok());
  EXPECT_EQ(counter.peek_counter(), start);
}

// Where the two inputs differ: document order against byte order, repeated keys, syntax.

TEST(ReminderTextReaderTest, RepeatedNamedKeyFailsAtItsSecondOccurrence) {
  const auto r = reminder_from_json_text(R"({"name":"a",
 "kind":"d", "name":"a"})");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "duplicate field `name` at line 2 column 14");
}

// Extra keys, unlike named ones, may repeat, and the last value wins.
TEST(ReminderTextReaderTest, RepeatedExtraKeyKeepsTheLastValue) {
  const auto r = reminder_from_json_text(R"({"posX":1,"name":"a","kind":"d","posX":2})");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->extra.at("posX"), 2);
}

// Text reading stops at the first bad value in document order, so the times error wins.
TEST(ReminderTextReaderTest, FirstFaultInTheDocumentIsReported) {
  const std::string json = R"({"times":5,"enabled":"x","name":"a","kind":"d"})";
  const auto text = reminder_from_json_text(json);
  ASSERT_FALSE(text.ok());
  EXPECT_TRUE(text.error().starts_with("invalid type: integer `5`, expected a sequence"));
  // A value tree holds keys in byte order, so `enabled` comes first there.
  const auto value = reminder_from_json_value(*parse_json_text(json));
  ASSERT_FALSE(value.ok());
  EXPECT_EQ(value.error(), "invalid type: string \"x\", expected a boolean");
}

// Values are checked as they are read, so 2.5 fails before the parser reaches the trailing comma
// after it.
TEST(ReminderTextReaderTest, TypeErrorComesBeforeALaterSyntaxError) {
  const auto r = reminder_from_json_text(R"({"weekdays":[1,2.5,}})");
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().starts_with("invalid type: floating point `2.5`")) << r.error();
}

// Reading from a caller's reader consumes exactly one value and makes no end-of-input check.
// Afterwards the reader sits before the comma and can go on to the next element.
TEST(ReminderTextReaderTest, ReadsOneValueAndLeavesTheReaderAfterIt) {
  JsonTextReader reader(R"([{"name":"a","kind":"d"} , 5])");
  ASSERT_TRUE(reader.begin_array().ok());
  ASSERT_TRUE(*reader.next_element());
  const auto r = reminder_from_json_text(reader);
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_TRUE(*reader.next_element());
  EXPECT_EQ(*reader.read_value(), 5);
}

// Each column is where the unexpected byte sits. Column 13 is the quote of "kind" where , or } was
// needed, and column 20 is one past the end of the text.
TEST(ReminderTextReaderTest, MalformedJsonGivesTheSyntaxError) {
  const struct {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"name":"a" "kind":"d"})", "expected `,` or `}` at line 1 column 13"},
      {R"({"name":"a","kind":"d",})", "trailing comma at line 1 column 24"},
      {R"({"name":"a","kind":)", "EOF while parsing a value at line 1 column 20"},
      {R"({"name":"a","kind":"d","x":tru})", "expected ident at line 1 column 31"},
      {R"({"name":"a","kind":"d"} x)", "trailing characters at line 1 column 25"},
  };
  for (const auto& c : cases) {
    const auto r = reminder_from_json_text(c.json);
    ASSERT_FALSE(r.ok()) << c.json;
    EXPECT_EQ(r.error(), c.error) << c.json;
  }
}

}  // namespace
}  // namespace chimelo
