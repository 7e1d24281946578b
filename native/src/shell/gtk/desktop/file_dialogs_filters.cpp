/*
 * Turns a file extension into a GTK glob that matches it in any letter case.
 */
#include "shell/gtk/desktop/file_dialogs_filters.hpp"

#include <cctype>

namespace chimelo::shell::gtk {

std::string extension_glob(std::string_view extension) {
  std::string glob = "*.";
  for (char c : extension) {
    unsigned char u = static_cast<unsigned char>(c);
    // Only ASCII letters are bracketed; digits and bytes of 0x80 and above pass unchanged, so
    // "mp3" gives "*.[mM][pP]3".
    if (u < 0x80 && std::isalpha(u)) {
      glob += '[';
      glob += static_cast<char>(std::tolower(u));
      glob += static_cast<char>(std::toupper(u));
      glob += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      glob += '?';
    } else {
      glob += c;
    }
  }
  return glob;
}

}  // namespace chimelo::shell::gtk
