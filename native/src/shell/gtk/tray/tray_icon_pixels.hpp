// The tray icon's image in the forms the desktop wants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/icon.hpp"

namespace chimelo::shell::gtk {

// Empty when `icon` can be shown; else why not (no pixels, or a buffer that does not match
// width x height x 4).
std::string icon_problem(const shell::Icon& icon);

// The pixels as ARGB32 words in network byte order (A, R, G, B bytes per pixel, straight
// alpha), as a StatusNotifierItem's IconPixmap carries them. `icon` must have no problem.
std::vector<std::uint8_t> argb32_network_order(const shell::Icon& icon);

}  // namespace chimelo::shell::gtk
