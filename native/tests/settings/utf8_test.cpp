/*
 * Checks utf8::is_valid and utf8::to_lossy against tables of byte strings paired with the expected
 * verdict or converted text, printing each failing input with its escapes.
 */
#include "settings/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace chimelo {
namespace {

TEST(Utf8, ValidatesWellFormedSequencesOnly) {
  // Valid input includes an embedded NUL, built with an explicit length of 10 so the string does
  // not stop at it, and the highest scalar value; overlong forms, surrogates, values above that
  // maximum, lone continuation bytes and truncated sequences are rejected.
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"plain ascii", true},
      {std::string("nul\0inside", 10), true},
      {"한국어 🌸 \u00B7", true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xEF\xBB\xBF{}", true},     // a byte-order mark is a character
      {"\xC0\x80", false},          // overlong NUL
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\x80", false},      // lone continuation
      {"\xE2\x82", false},  // truncated
      {"a\xFF", false},
  };
  for (const auto& [bytes, valid] : cases) {
    EXPECT_EQ(utf8::is_valid(bytes), valid) << ::testing::PrintToString(bytes);
  }
}

// A well-started but truncated prefix such as E2 82 becomes one U+FFFD, while a lead byte whose
// next byte can never continue it (F0 80, ED A0) gives one U+FFFD per byte.
TEST(Utf8, LossyConversionReplacesEachMaximalIllFormedPart) {
  const std::pair<std::string, std::string> cases[] = {
      {"ok 한", "ok 한"},
      {"a\xFF"
       "b",
       "a\uFFFD"
       "b"},
      {"\xE2\x82", "\uFFFD"},  // one truncated sequence
      {"\xE2\x82z", "\uFFFDz"},
      {"\xF0\x80\x80", "\uFFFD\uFFFD\uFFFD"},  // F0 80 is never a prefix
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"/home/u/\xC3(", "/home/u/\uFFFD("},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(utf8::to_lossy(bytes), expected) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace chimelo
