#include "shell/gtk/tray/tray_icon_pixels.hpp"

#include <cstddef>

namespace chimelo::shell::gtk {

namespace {
// Larger icons make no sense in a tray, and this keeps the sizes far from int overflow in the
// D-Bus and GdkPixbuf APIs that take them.
constexpr std::uint32_t kMaxSide = 1024;
}  // namespace

std::string icon_problem(const shell::Icon& icon) {
  if (icon.width == 0 || icon.height == 0) return "the tray icon has no pixels";
  if (icon.width > kMaxSide || icon.height > kMaxSide) return "the tray icon is too large";
  std::size_t expected = std::size_t{icon.width} * icon.height * 4;
  if (icon.rgba.size() != expected) {
    return "the tray icon holds " + std::to_string(icon.rgba.size()) + " bytes, not " +
           std::to_string(expected);
  }
  return {};
}

std::vector<std::uint8_t> argb32_network_order(const shell::Icon& icon) {
  std::vector<std::uint8_t> argb(icon.rgba.size());
  for (std::size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
    argb[i] = icon.rgba[i + 3];
    argb[i + 1] = icon.rgba[i];
    argb[i + 2] = icon.rgba[i + 1];
    argb[i + 3] = icon.rgba[i + 2];
  }
  return argb;
}

}  // namespace chimelo::shell::gtk
