// UTF-8 checks shared by the JSON reader and writer, the settings file store and the theme files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace chimelo::utf8 {

// Length of the well-formed UTF-8 sequence that starts `s` (1 to 4), or 0 when `s` does not
// start with one: overlong forms, surrogates and code points above U+10FFFF are ill-formed.
std::size_t sequence_length(std::string_view s);

// For `s` not starting with a well-formed sequence: how many bytes make up its maximal
// ill-formed prefix, which one U+FFFD replaces (at least 1).
std::size_t ill_formed_prefix_length(std::string_view s);

// Whether all of `s` is well-formed UTF-8.
bool is_valid(std::string_view s);

// `s` with each maximal ill-formed part replaced by U+FFFD, as the Unicode standard recommends
// (for texts that arrive as raw bytes: theme files, paths).
std::string to_lossy(std::string_view s);

// Appends the UTF-8 encoding of a code point (not a surrogate, at most U+10FFFF).
void append(std::string& out, std::uint32_t code_point);

}  // namespace chimelo::utf8
