// Reading a Reminder from a value tree or from JSON text.
#include <array>
#include <bitset>
#include <utility>

#include "settings/json_kinds.hpp"
#include "settings/json_read.hpp"
#include "settings/reminder_id.hpp"

namespace chimelo {
namespace {

// The type name used in wrong-type error messages.
constexpr std::string_view kExpected = "struct Reminder";

// Positions match the Reminder members and the cases of with_field; each position is also the
// key's bit in ReminderDraft::seen.
constexpr std::array<std::string_view, 17> kNamedKeys = {
    "id",        "name",      "enabled", "kind",      "intervalMinutes",
    "startTime", "endTime",   "times",   "weekdays",  "emoji",
    "message",   "imagePath", "soundOn", "soundPath", "durationSeconds",
    "style",     "dim"};

// Positions in kNamedKeys of the keys that finish() checks; kind is 3 because enabled sits at 2.
enum Field : std::size_t { kId = 0, kName = 1, kKind = 3 };

// Linear search over 17 names; -1 marks a key that is not named, which the callers set aside for
// `extra`.
int named_key_index(std::string_view key) {
  for (std::size_t i = 0; i < kNamedKeys.size(); ++i) {
    if (kNamedKeys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

// Calls `f` with the member of `r` at `index` of kNamedKeys.
template <class F>
ReadStatus with_field(Reminder& r, std::size_t index, F&& f) {
  // Callers pass only indices from named_key_index, 0 to 16, so the default case is reached only
  // for 16, which is dim.
  switch (index) {
    case 0:
      return f(r.id);
    case 1:
      return f(r.name);
    case 2:
      return f(r.enabled);
    case 3:
      return f(r.kind);
    case 4:
      return f(r.intervalMinutes);
    case 5:
      return f(r.startTime);
    case 6:
      return f(r.endTime);
    case 7:
      return f(r.times);
    case 8:
      return f(r.weekdays);
    case 9:
      return f(r.emoji);
    case 10:
      return f(r.message);
    case 11:
      return f(r.imagePath);
    case 12:
      return f(r.soundOn);
    case 13:
      return f(r.soundPath);
    case 14:
      return f(r.durationSeconds);
    case 15:
      return f(r.style);
    default:
      return f(r.dim);
  }
}

// The keys read so far; turns them into a record once the object has ended.
struct ReminderDraft {
  Reminder reminder;
  // One bit per named key: the text reader uses it to refuse duplicates, and finish() uses it to
  // check required keys.
  std::bitset<17> seen;
  // Unknown keys in arrival order; they move into `extra` only when the record succeeds.
  std::vector<std::pair<std::string, JsonValue>> set_aside;

  ReadResult<Reminder> finish() && {
    // The id is drawn before the required keys are checked, so a reminder that gets this far
    // uses one counter value even when it is then refused.
    if (!seen[kId]) reminder.id = new_reminder_id();
    if (!seen[kName]) return json_kinds::missing_field("name");
    if (!seen[kKind]) return json_kinds::missing_field("kind");
    // insert_or_assign lets a later copy of a repeated unknown key replace the earlier one.
    for (auto& [key, value] : set_aside) reminder.extra.insert_or_assign(key, std::move(value));
    return std::move(reminder);
  }
};

}  // namespace

// Reads only from an object. Keys come in the tree's order, and a failing field ends the read with
// that field's error.
ReadResult<Reminder> reminder_from_json_value(const JsonValue& value) {
  if (!value.is_object()) {
    return json_kinds::invalid_type(json_kinds::describe(value), kExpected);
  }
  ReminderDraft draft;
  for (const auto& [key, field_value] : value.items()) {
    const int index = named_key_index(key);
    if (index < 0) {
      draft.set_aside.emplace_back(key, field_value);
      continue;
    }
    // Here `seen` only feeds finish(); a value tree cannot repeat a key, so no duplicate check is
    // needed.
    draft.seen.set(static_cast<std::size_t>(index));
    // Clang 14 cannot capture a structured binding in a lambda.
    const JsonValue& field = field_value;
    auto st = with_field(draft.reminder, static_cast<std::size_t>(index),
                         [&](auto& member) { return json_kinds::read(member, field); });
    if (!st) return ReadError{st.error()};
  }
  return std::move(draft).finish();
}

ReadResult<Reminder> reminder_from_json_text(JsonTextReader& reader) {
  if (reader.peek() != JsonTextReader::Next::Object) {
    return json_kinds::wrong_kind_at(reader, kExpected);
  }
  if (auto st = reader.begin_object(); !st) return ReadError{st.error()};
  ReminderDraft draft;
  for (;;) {
    std::size_t key_offset = 0;
    auto key = reader.next_key(&key_offset);
    if (!key) return ReadError{key.error()};
    // An empty optional means the object has closed.
    if (!key->has_value()) break;
    const std::string& name = **key;
    const int index = named_key_index(name);
    if (index < 0) {
      auto field_value = reader.read_value();
      if (!field_value) return ReadError{field_value.error()};
      draft.set_aside.emplace_back(name, std::move(*field_value));
      continue;
    }
    const auto i = static_cast<std::size_t>(index);
    if (draft.seen[i]) {
      // The duplicate is reported at the repeated key's own position in the text.
      return reader.error_at(json_kinds::duplicate_field(name).message, key_offset);
    }
    draft.seen.set(i);
    auto st = with_field(draft.reminder, i,
                         [&](auto& member) { return json_kinds::read(member, reader); });
    if (!st) return ReadError{st.error()};
  }
  auto result = std::move(draft).finish();
  // A missing name or kind is reported at the reader's position after the closing brace.
  if (!result) return reader.error_here(result.error());
  return result;
}

ReadResult<Reminder> reminder_from_json_text(std::string_view text) {
  JsonTextReader reader(text);
  auto reminder = reminder_from_json_text(reader);
  if (!reminder) return reminder;
  // Anything but trailing whitespace after the object fails here, even when the reminder itself
  // read correctly.
  if (auto st = reader.expect_end(); !st) return ReadError{st.error()};
  return reminder;
}

}  // namespace chimelo
