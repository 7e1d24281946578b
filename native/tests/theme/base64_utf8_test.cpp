/*
 * Repeats the strict base64 tables, then checks the UTF-8 helpers: is_valid_utf8 must accept only
 * well-formed sequences, and to_utf8_lossy must swap ill-formed bytes for U+FFFD. Failures print
 * the input through PrintToString, which shows raw bytes readably.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "theme/base64.hpp"
#include "theme/utf8.hpp"

namespace chimelo::theme {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Base64Strict, DecodesPaddedStandardAlphabet) {
  const std::pair<const char*, Bytes> cases[] = {
      {"", {}},
      {"QQ==", {'A'}},
      {"QUI=", {'A', 'B'}},
      {"QUJD", {'A', 'B', 'C'}},
      {"QUJDRA==", {'A', 'B', 'C', 'D'}},
      {"+/8=", {0xfb, 0xff}},
      {"AAA=", {0, 0}},
      {"////", {0xff, 0xff, 0xff}},
  };
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(decode_base64_strict(text), bytes) << text;
  }
}

TEST(Base64Strict, RejectsEverythingNotStrict) {
  // An entry without a note shares the reason of the noted entry above it.
  const char* const cases[] = {
      "QQ",           // padding missing
      "QQ=",          // padding short
      "QUI",          //
      "Q",            //
      "QUJDRA",       //
      "QQ==\n",       // line break
      "QU JD",        // white space
      " QUJD",        //
      "QUJD\r\n",     //
      "QQ==QUJD",     // padding in the middle
      "Q=Q=",         //
      "A===",         // too much padding
      "====",         //
      "-_8=",         // URL-safe alphabet
      "QUJ*",         //
      "QR==",         // unused bits not zero
      "QUJ=",         //
      "QUI\xC3\xA9",  // non-ASCII
  };
  for (const char* text : cases) {
    EXPECT_EQ(decode_base64_strict(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(Utf8, ValidatesWellFormedSequencesOnly) {
  // The NUL case is built with an explicit length of 10, since a C string would end at the NUL;
  // overlong forms, surrogates and values above U+10FFFF must all fail even though each has the
  // right byte count for its lead byte.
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
    EXPECT_EQ(is_valid_utf8(bytes), valid) << ::testing::PrintToString(bytes);
  }
}

TEST(Utf8, LossyConversionReplacesEachMaximalIllFormedPart) {
  // A valid prefix cut short, like E2 82, becomes a single U+FFFD and the following byte is kept;
  // bytes that cannot continue their lead, as after F0 80 or ED A0, are replaced one by one,
  // giving three U+FFFD for three bytes.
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
    EXPECT_EQ(to_utf8_lossy(bytes), expected) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace chimelo::theme
