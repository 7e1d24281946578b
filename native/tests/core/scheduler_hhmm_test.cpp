/*
 * Pins the syntax parse_hhmm accepts: two colon-separated signed decimal pieces, each optionally
 * padded by ASCII or Unicode white space, read into 64-bit values with no hour or minute range
 * check. Pieces after the second are ignored. An empty piece, a second sign, a non-decimal or
 * fullwidth digit, zero-width or byte-order format characters, ill-formed UTF-8, or a value
 * outside the signed 64-bit range yields nullopt.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "core/scheduler.hpp"

namespace chimelo::scheduler {
namespace {

using HhMm = std::optional<std::pair<std::int64_t, std::int64_t>>;

struct ParseCase {
  std::string text;
  HhMm expected;
};

// The ends of the signed 64-bit range, written out in the last accepted case, must parse exactly
// without wrapping.
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

TEST(ParseHhmm, AcceptsSignedDecimalPiecesWithoutRangeCheck) {
  const ParseCase cases[] = {
      {"09:00", HhMm{{9, 0}}},
      {"9:5", HhMm{{9, 5}}},
      {" 9 : 05 ", HhMm{{9, 5}}},
      {"+9:-5", HhMm{{9, -5}}},
      {"-1:30", HhMm{{-1, 30}}},
      {"24:00", HhMm{{24, 0}}},
      {"7:75", HhMm{{7, 75}}},
      {"0009:0000", HhMm{{9, 0}}},
      {"9:00:59", HhMm{{9, 0}}},  // later pieces ignored
      {"9:00:xx", HhMm{{9, 0}}},
      {"\t9\n:\r0\v", HhMm{{9, 0}}},
      {"\u00A09:00\u3000", HhMm{{9, 0}}},  // no-break space, ideographic space
      {"\u2028\u20099:\u202F00\u0085", HhMm{{9, 0}}},
      {"9223372036854775807:-9223372036854775808", HhMm{{kMax, kMin}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_hhmm(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseHhmm, RejectsAnythingElse) {
  // White space alone never replaces the colon, so "9 00" fails while " 9 : 05 " is accepted.
  const char* const cases[] = {
      "",
      "09",
      "9am",
      "9:am",
      ":00",
      "9:",
      "9 00",
      "9.5:00",
      "++9:00",
      "+-9:00",
      "+:00",
      "-:00",
      "9:0x1",
      "1e3:00",
      "\xEF\xBC\x99:00",             // fullwidth digit nine
      "9:\xEF\xBC\x90\xEF\xBC\x90",  // fullwidth zeros
      "\xEF\xBB\xBF\x39:00",         // U+FEFF is not white space ("\x39" is the 9)
      "9\xE2\x80\x8B:00",            // nor is U+200B
      "9223372036854775808:00",      // one past the signed 64-bit range
      "9:-9223372036854775809",
      "99999999999999999999999:00",
      "9\xFF:00",  // ill-formed UTF-8
  };
  for (const char* text : cases) {
    EXPECT_EQ(parse_hhmm(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace chimelo::scheduler
