/*
 * Checks decode_base64_strict against tables: padded standard-alphabet input must give exactly the
 * listed bytes, with the empty string giving no bytes, and each malformed string must give
 * std::nullopt. Every case streams its input into the failure message, so a broken entry is named
 * while the loop goes on.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "theme/base64.hpp"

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

}  // namespace
}  // namespace chimelo::theme
