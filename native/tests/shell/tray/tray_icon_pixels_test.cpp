/*
 * Checks how tray icons are turned into the ARGB bytes the tray expects, and which icon sizes and
 * buffer lengths are rejected.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shell/gtk/tray/tray_icon_pixels.hpp"

namespace chimelo::shell::gtk {
namespace {

TEST(TrayIconPixels, RgbaBecomesArgbInNetworkOrder) {
  // Two pixels: an opaque orange and a half-transparent blue (straight alpha, not multiplied).
  shell::Icon icon{2, 1, {0xff, 0x80, 0x10, 0xff, 0x00, 0x20, 0xf0, 0x80}};
  // Each RGBA pixel becomes alpha first, with its colour bytes unchanged: ff 80 10 ff becomes ff
  // ff 80 10.
  EXPECT_EQ(argb32_network_order(icon),
            (std::vector<std::uint8_t>{0xff, 0xff, 0x80, 0x10, 0x80, 0x00, 0x20, 0xf0}));
}

TEST(TrayIconPixels, Problems) {
  struct Case {
    shell::Icon icon;
    bool ok;
  };
  const Case cases[] = {
      {{32, 32, std::vector<std::uint8_t>(32 * 32 * 4)}, true},
      {{1, 1, {1, 2, 3, 4}}, true},
      {{0, 0, {}}, false},
      {{0, 4, {}}, false},
      {{32, 32, std::vector<std::uint8_t>(32 * 32 * 4 - 1)}, false},
      {{32, 32, std::vector<std::uint8_t>(32 * 32 * 3)}, false},
      {{2048, 2048, std::vector<std::uint8_t>(2048 * 2048 * 4)}, false},
  };
  for (const auto& c : cases) {
    // An empty problem string means the icon is accepted; a 2048x2048 icon is rejected even though
    // its byte count matches.
    EXPECT_EQ(icon_problem(c.icon).empty(), c.ok)
        << c.icon.width << "x" << c.icon.height << " with " << c.icon.rgba.size() << " bytes";
  }
}

}  // namespace
}  // namespace chimelo::shell::gtk
