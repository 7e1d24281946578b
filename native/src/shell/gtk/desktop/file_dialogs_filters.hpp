// File-dialog filters in the form GTK takes them.
#pragma once

#include <string>
#include <string_view>

namespace chimelo::shell::gtk {

// The glob that matches names ending in "." + `extension`, whatever the letters' case: users
// name files "PHOTO.JPG" as often as "photo.jpg". "ttf" -> "*.[tT][tT][fF]". A glob
// metacharacter in `extension` stands for any one character (no real extension has one).
std::string extension_glob(std::string_view extension);

}  // namespace chimelo::shell::gtk
