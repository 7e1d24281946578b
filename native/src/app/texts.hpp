// The native texts (tray items, tray tooltip, home window title, message box
// buttons) in Korean
// and English.
#pragma once

#include <string>
#include <string_view>

namespace chimelo::app {

// The text for `key` in `language`: English only when the language is
// exactly "en", Korean for every other value (also "", "EN", "en-US").
// A key that is not in the table comes back unchanged.
std::string tr(std::string_view language, std::string_view key);

}  // namespace chimelo::app
