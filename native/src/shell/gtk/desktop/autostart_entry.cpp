#include "shell/gtk/desktop/autostart_entry.hpp"

#include <glib.h>

namespace chimelo::shell::gtk {

std::optional<std::string> desktop_exec_argument(std::string_view argument) {
  if (!g_utf8_validate(argument.data(), static_cast<gssize>(argument.size()), nullptr)) {
    return std::nullopt;
  }
  // Readers undo the string escapes first, then the Exec quoting, then the field codes, so
  // the escapes are applied here in the opposite order.
  std::string quoted = "\"";
  for (char c : argument) {
    switch (c) {
      case '"':
      case '`':
      case '$':
      case '\\':
        quoted += '\\';
        quoted += c;
        break;
      case '%':
        quoted += "%%";
        break;
      default:
        quoted += c;
    }
  }
  quoted += '"';

  std::string value;
  value.reserve(quoted.size());
  for (char c : quoted) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

std::optional<std::string> autostart_entry_text(std::string_view executable) {
  auto exec = desktop_exec_argument(executable);
  if (!exec) return std::nullopt;
  std::string text;
  text += "[Desktop Entry]\n";
  text += "Type=Application\n";
  // The newest version that the validators of older desktops (Debian 12's) know.
  text += "Version=1.4\n";
  text += "Name=";
  text += kAutostartEntryName;
  text += "\n";
  text += "Exec=" + *exec + "\n";
  text += "Icon=";
  text += kAutostartEntryIcon;
  text += "\n";
  text += "Terminal=false\n";
  return text;
}

std::filesystem::path autostart_entry_path(const char* xdg_config_home,
                                           const std::filesystem::path& home) {
  std::filesystem::path config;
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    config = xdg_config_home;
  } else {
    config = home / ".config";
  }
  return config / "autostart" / (std::string(kAutostartEntryName) + ".desktop");
}

}  // namespace chimelo::shell::gtk
