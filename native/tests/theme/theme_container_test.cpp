/*
 * Checks the theme container: a 4-byte magic, a 12-byte nonce, a 32-byte tag and a body as long as
 * the document, so the header is 48 bytes. Encoding draws the nonce from a RandomSource, applies a
 * keystream made from key and nonce (applying it twice restores the input) and tags the encrypted
 * body; decoding must refuse any changed byte after the magic, a wrong key, a wrong length or a
 * body that is not UTF-8. A fixed key, nonce and FixedRandom make encoding repeatable, so whole
 * files are compared with known hex, and has_theme_magic is tested apart from decoding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "theme/theme_container.hpp"

namespace chimelo::theme {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two hex digits at a time; an odd last digit is dropped.
Bytes from_hex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Key 00..1f and nonce a0..ab; the expected files below were computed
// independently with Python's hashlib.
ThemeKey test_key() {
  ThemeKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
  return key;
}

ThemeNonce test_nonce() {
  ThemeNonce nonce{};
  for (std::size_t i = 0; i < nonce.size(); ++i) nonce[i] = static_cast<std::uint8_t>(0xa0 + i);
  return nonce;
}

// Hands out fixed bytes; fills at most `limit` bytes of a request.
class FixedRandom final : public RandomSource {
 public:
  explicit FixedRandom(Bytes bytes, std::size_t limit = SIZE_MAX)
      : bytes_(std::move(bytes)), limit_(limit) {}
  // Copies from the start of its bytes on every call, at most the request, its store or the limit;
  // the rest of `out` is left as it was, which the zero-nonce test relies on.
  void fill(std::span<std::uint8_t> out) noexcept override {
    const std::size_t n = std::min({out.size(), bytes_.size(), limit_});
    std::copy_n(bytes_.begin(), n, out.begin());
  }

 private:
  Bytes bytes_;
  std::size_t limit_;
};

// A document and its complete expected container file in hex.
struct KnownAnswer {
  std::string document;
  const char* file_hex;
};

// Entry 0 is the empty document and gives a bare 48-byte file, entry 2 serves the truncation test
// and entry 3, with multi-byte UTF-8, the tampering test.
const KnownAnswer kKnownAnswers[] = {
    {"",
     "51533201a0a1a2a3a4a5a6a7a8a9aaabe0b28209c4caa87953147a58c2914f5b04f259dc061c4875d05f135b8bf6"
     "9028"},
    {R"({"_chimelo":"theme","v":1})",
     "51533201a0a1a2a3a4a5a6a7a8a9aaaba760674c2b1a03d55ed2d43ae1b5f35ac6a0bf8030a16c61a5822e047e23"
     "e0e44bc5f734e588002e72825699c0fe2eb3ba8dd2a48f37bdf8c5cd"},
    {std::string(33, 'A'),  // two keystream blocks, the second used for one byte
     "51533201a0a1a2a3a4a5a6a7a8a9aaabab7d9caafdf2a34971d8476babe1d2e78a3ceddce0e9a38f5fa18a925744"
     "256f71a6e916cca02c0a5fac35e2a3cb079796a9b1c9ec00de83b5f1b5cdd479a36d50"},
    {"{\"theme\":\"white\",\"bodyFont\":\"감자꽃 🌸\"}",
     "51533201a0a1a2a3a4a5a6a7a8a9aaabc881b482950d81d62251067e3d07e7010cfc61e3633ab2fa99b803e11ecc"
     "a9044bc5dc3fe88c086924cf03cb8bfe23f4fbca92e7c938d9ad9ac4d6b6b7d252bcfd2bb221a027750d722f10bf"
     "73"},
};

TEST(ThemeContainer, EncodesAndDecodesKnownAnswers) {
  for (const auto& known : kKnownAnswers) {
    SCOPED_TRACE(known.document);
    const ThemeNonce nonce = test_nonce();
    // FixedRandom hands the encoder the test nonce, so the result is one fixed file.
    FixedRandom random(Bytes(nonce.begin(), nonce.end()));
    const Bytes file = encode_theme_container(test_key(), known.document, random);
    EXPECT_EQ(file, from_hex(known.file_hex));
    // No padding: the file is the document length plus the header, e.g. 26 + 48 = 74 bytes for the
    // second document.
    EXPECT_EQ(file.size(), known.document.size() + kThemeHeaderSize);
    // Decodes the expected hex rather than `file`, so decoding is checked even when encoding is
    // off.
    EXPECT_EQ(decode_theme_container(test_key(), from_hex(known.file_hex)), known.document);
  }
}

TEST(ThemeContainer, KeystreamAndTagMatchKnownAnswers) {
  Bytes buffer(64, 0);
  // The keystream is applied in place; over zeros it yields the raw keystream for 64 bytes.
  theme_container_keystream(test_key(), test_nonce(), buffer);
  EXPECT_EQ(buffer, from_hex("30e7a8578de16d4b1eed74a3e28a46d6d7e8f088ad419fc2f4b0f48c9538e22c"
                             "11b522cb1da455fdeda3a89d0ed6adf9c7c3024d6772c72dce2a21dcca133753"));
  // Applying it again restores the buffer.
  theme_container_keystream(test_key(), test_nonce(), buffer);
  EXPECT_EQ(buffer, Bytes(64, 0));

  // The tag over an empty body for the same key and nonce.
  const ThemeTag tag = theme_container_tag(test_key(), test_nonce(), {});
  EXPECT_EQ(Bytes(tag.begin(), tag.end()),
            from_hex("e0b28209c4caa87953147a58c2914f5b04f259dc061c4875d05f135b8bf69028"));
}

TEST(ThemeContainer, AnyChangedByteAfterTheMagicFailsToDecode) {
  const Bytes good = from_hex(kKnownAnswers[3].file_hex);
  // Every byte from the end of the magic on, through nonce, tag and body, is flipped in its lowest
  // and highest bit; each single change must be refused.
  for (std::size_t at = kThemeMagicSize; at < good.size(); ++at) {
    for (std::uint8_t flip : {0x01, 0x80}) {
      Bytes bad = good;
      bad[at] ^= flip;
      EXPECT_EQ(decode_theme_container(test_key(), bad), std::nullopt)
          << "byte " << at << " ^ " << int{flip};
    }
  }
}

TEST(ThemeContainer, TagDoesNotCoverTheMagic) {
  Bytes file = from_hex(kKnownAnswers[1].file_hex);
  // Bytes 0 and 3 are changed yet decoding still succeeds, so decoding ignores the magic while
  // has_theme_magic reports the change.
  file[0] = 'X';
  file[3] = 0x02;
  EXPECT_EQ(decode_theme_container(test_key(), file), kKnownAnswers[1].document);
  EXPECT_FALSE(has_theme_magic(file));
}

TEST(ThemeContainer, LengthAndTruncation) {
  const Bytes empty_doc = from_hex(kKnownAnswers[0].file_hex);
  // An empty document makes a 48-byte file; one byte less must fail.
  ASSERT_EQ(empty_doc.size(), 48u);
  EXPECT_EQ(decode_theme_container(test_key(), empty_doc), "");
  EXPECT_EQ(decode_theme_container(test_key(), Bytes(empty_doc.begin(), empty_doc.end() - 1)),
            std::nullopt);

  const Bytes longer = from_hex(kKnownAnswers[2].file_hex);
  // The 33-byte document makes an 81-byte file; no prefix is accepted, including the bare 48-byte
  // header whose tag was made for the full body.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{4}, std::size_t{47}, std::size_t{48}, longer.size() - 1}) {
    EXPECT_EQ(decode_theme_container(test_key(), Bytes(longer.begin(), longer.begin() + size)),
              std::nullopt)
        << size;
  }
  Bytes extended = longer;
  // One extra byte at the end fails as well.
  extended.push_back(0);
  EXPECT_EQ(decode_theme_container(test_key(), extended), std::nullopt);
}

TEST(ThemeContainer, MatchingTagOverInvalidUtf8FailsToDecode) {
  for (const Bytes& plain :
       {Bytes{0xff}, Bytes{'{', 0xc0, 0x80, '}'}, Bytes{0xed, 0xa0, 0x80}, Bytes{0xe2, 0x82}}) {
    Bytes body = plain;
    // The file is assembled by hand: body run through the keystream, tag made over that encrypted
    // body, then magic, nonce, tag and body in order; the tag matches, so the refusal comes from
    // the UTF-8 check on the decoded document.
    theme_container_keystream(test_key(), test_nonce(), body);
    const ThemeTag tag = theme_container_tag(test_key(), test_nonce(), body);
    const ThemeNonce nonce = test_nonce();
    Bytes file(kThemeMagic.begin(), kThemeMagic.end());
    file.insert(file.end(), nonce.begin(), nonce.end());
    file.insert(file.end(), tag.begin(), tag.end());
    file.insert(file.end(), body.begin(), body.end());
    EXPECT_EQ(decode_theme_container(test_key(), file), std::nullopt);
  }
}

TEST(ThemeContainer, WrongKeyFailsToDecode) {
  ThemeKey other = test_key();
  // One bit of the last key byte is enough to fail.
  other[31] ^= 1;
  EXPECT_EQ(decode_theme_container(other, from_hex(kKnownAnswers[1].file_hex)), std::nullopt);
}

TEST(ThemeContainer, UnfilledNonceBytesStayZeroAndStillDecode) {
  // A source that fills nothing leaves nonce bytes 4 to 16 zero, and the file still decodes
  // because the nonce is read back from the file.
  FixedRandom nothing({});
  const Bytes file = encode_theme_container(test_key(), "{}", nothing);
  EXPECT_TRUE(std::all_of(file.begin() + 4, file.begin() + 16, [](auto b) { return b == 0; }));
  EXPECT_EQ(decode_theme_container(test_key(), file), "{}");

  // With a limit of 5, only the first five nonce bytes take 0xee.
  FixedRandom partial(Bytes(12, 0xee), 5);
  const Bytes half = encode_theme_container(test_key(), "{}", partial);
  EXPECT_EQ(Bytes(half.begin() + 4, half.begin() + 16),
            (Bytes{0xee, 0xee, 0xee, 0xee, 0xee, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(decode_theme_container(test_key(), half), "{}");
}

TEST(ThemeContainer, BuiltinKeyRoundTripsWithFreshNonces) {
  const std::string document = R"({"_chimelo":"theme","v":1,"theme":"white"})";
  // The overloads without a key use a built-in key and draw a nonce each call, so two encodings of
  // one document differ in bytes 4 to 16 and both decode.
  const Bytes first = encode_theme_container(document);
  const Bytes second = encode_theme_container(document);
  EXPECT_TRUE(has_theme_magic(first));
  EXPECT_NE(Bytes(first.begin() + 4, first.begin() + 16),
            Bytes(second.begin() + 4, second.begin() + 16));
  EXPECT_EQ(decode_theme_container(first), document);
  EXPECT_EQ(decode_theme_container(second), document);
  // The built-in key is not the test key.
  EXPECT_EQ(decode_theme_container(test_key(), first), std::nullopt);
}

TEST(ThemeContainer, DocumentWithNulBytesRoundTrips) {
  // Built with an explicit length of 3 so the NUL is part of the document.
  const std::string document("a\0b", 3);
  FixedRandom random(Bytes(12, 7));
  EXPECT_EQ(
      decode_theme_container(test_key(), encode_theme_container(test_key(), document, random)),
      document);
}

TEST(ThemeContainer, MagicNeedsAllFourBytes) {
  // Only the first four bytes count: trailing bytes are allowed, while three bytes, a changed
  // version byte or a lower-case letter fail.
  EXPECT_TRUE(has_theme_magic(Bytes{'Q', 'S', '2', 1}));
  EXPECT_TRUE(has_theme_magic(Bytes{'Q', 'S', '2', 1, '{'}));
  EXPECT_FALSE(has_theme_magic(Bytes{'Q', 'S', '2'}));
  EXPECT_FALSE(has_theme_magic(Bytes{'Q', 'S', '2', 2}));
  EXPECT_FALSE(has_theme_magic(Bytes{'q', 'S', '2', 1}));
  EXPECT_FALSE(has_theme_magic(Bytes{}));
}

}  // namespace
}  // namespace chimelo::theme
