/*
 * Tests the tr(language, key) lookup of native texts. For every key in the table, English is
 * returned only for the exact language "en", and every other language string gets the Korean text.
 * A key not in the table is returned unchanged in both languages.
 */
#include "app/texts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace chimelo::app {
namespace {

// One lookup key with its expected Korean and English texts.
struct TextCase {
  const char* key;
  const char* korean;
  const char* english;
};

// Byte-exact: U+23F8 and U+25B6 with no variation selector, U+2014 dashes.
const TextCase kTable[] = {
    {"open", "\xEC\x84\xA4\xEC\xA0\x95 \xEC\x97\xB4\xEA\xB8\xB0", "Open settings"},
    {"test", "\xED\x85\x8C\xEC\x8A\xA4\xED\x8A\xB8 \xEC\x95\x8C\xEB\xA6\xBC", "Test notification"},
    {"quit", "\xEC\xA2\x85\xEB\xA3\x8C", "Quit"},
    {"pause", "\xE2\x8F\xB8 \xEC\x9E\xA0\xEC\x8B\x9C \xEB\xA9\x88\xEC\xB6\xA4",
     "\xE2\x8F\xB8 Pause"},
    {"resume", "\xE2\x96\xB6 \xEB\x8B\xA4\xEC\x8B\x9C \xEC\x8B\x9C\xEC\x9E\x91",
     "\xE2\x96\xB6 Resume"},
    {"tooltip", "CHIMELO \xEA\xB1\xB4\xEA\xB0\x95 \xEC\x95\x8C\xEB\xA6\xBC",
     "CHIMELO health reminder"},
    {"winTitle", "CHIMELO \xE2\x80\x94 \xEA\xB1\xB4\xEA\xB0\x95 \xEC\x95\x8C\xEB\xA6\xBC",
     "CHIMELO \xE2\x80\x94 Health Reminder"},
    {"ok", "\xED\x99\x95\xEC\x9D\xB8", "OK"},
    {"cancel", "\xEC\xB7\xA8\xEC\x86\x8C", "Cancel"},
};

// Variants differing in case, region, trailing space, and other languages all fall back to the
// Korean text.
TEST(NativeTexts, EnglishOnlyForExactlyEn) {
  for (const auto& text : kTable) {
    SCOPED_TRACE(text.key);
    EXPECT_EQ(tr("en", text.key), text.english);
    for (const char* language : {"ko", "", "EN", "En", "en-US", "en ", "fr"}) {
      EXPECT_EQ(tr(language, text.key), text.korean) << '"' << language << '"';
    }
  }
}

// Unknown keys are echoed unchanged in both languages, including empty strings, a case variant of
// a known key, a known key with a trailing space, and a byte string that is not a key.
TEST(NativeTexts, UnknownKeyComesBackUnchanged) {
  for (const char* key : {"missing", "", "Open", "winTitle ", "\xEC\xA2\x85\xEB\xA3\x8C"}) {
    EXPECT_EQ(tr("en", key), key);
    EXPECT_EQ(tr("ko", key), key);
  }
}

}  // namespace
}  // namespace chimelo::app
