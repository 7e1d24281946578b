// The XDG autostart entry: where it lives and what it says. Pure text work, no file access.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace chimelo::shell::gtk {

// The entry's file name and its Name= value.
inline constexpr std::string_view kAutostartEntryName = "ZOLBE-Chimelo";
// The icon's name in the icon theme, as installed with the menu entry.
inline constexpr std::string_view kAutostartEntryIcon = "com.zolbe-chimelo.app";

// One Exec argument, quoted so that a launcher hands it over unchanged: always in double
// quotes, with `"`, `` ` ``, `$` and `\` backslash-escaped, `%` doubled (no field code), and the
// result escaped as a desktop-entry string value (`\` -> `\\`, newline -> `\n`, ...).
// nullopt when the text is not valid UTF-8, which a desktop entry cannot carry.
std::optional<std::string> desktop_exec_argument(std::string_view argument);

// The whole entry that starts `executable` at login. nullopt when the path cannot be written
// in an entry (see desktop_exec_argument).
std::optional<std::string> autostart_entry_text(std::string_view executable);

// "<config>/autostart/ZOLBE-Chimelo.desktop", where <config> is `xdg_config_home` when it is set
// and absolute, else `home`/.config.
std::filesystem::path autostart_entry_path(const char* xdg_config_home,
                                           const std::filesystem::path& home);

}  // namespace chimelo::shell::gtk
