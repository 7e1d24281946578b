// UTF-8 checks for texts that arrive as raw bytes (theme files, paths).
#pragma once

#include <string>
#include <string_view>

namespace chimelo::theme {

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). NUL bytes are allowed.
bool is_valid_utf8(std::string_view bytes);

// `bytes` with every ill-formed sequence replaced by U+FFFD (one per maximal
// ill-formed subpart, as the Unicode standard recommends).
std::string to_utf8_lossy(std::string_view bytes);

}  // namespace chimelo::theme
