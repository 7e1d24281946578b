// Percent-decoding of URL parts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chimelo::shell::gtk {

/// Decodes every "%XX" escape; "+" stays "+". None for a malformed escape or a decoded NUL.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace chimelo::shell::gtk
