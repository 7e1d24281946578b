/*
 * Scans the arguments in order and answers the first --help or --version with its text; other
 * arguments are skipped.
 */
#include "app/command_line.hpp"

#include <string_view>

namespace chimelo::app {

namespace {

constexpr std::string_view kHelp =
    "Usage: zolbe-chimelo [--help | --version]\n"
    "\n"
    "CHIMELO: health reminders that pop up from the tray.\n"
    "\n"
    "Started without options it stays in the tray and pops up the reminders you set. When it\n"
    "already runs, starting it again opens the running copy's home window. Other arguments\n"
    "are ignored.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Settings live in $XDG_CONFIG_HOME/ZOLBE-Chimelo/settings.json (~/.config by default).\n";

}  // namespace

std::optional<std::string> informational_reply(std::span<char* const> args) {
  for (const char* arg : args) {
    // A null entry is skipped rather than read.
    if (arg == nullptr) continue;
    const std::string_view option = arg;
    if (option == "--help") return std::string(kHelp);
    // CHIMELO_VERSION must expand to a string literal, since it is joined to its neighbours at
    // compile time.
    if (option == "--version") return "zolbe-chimelo " CHIMELO_VERSION "\n";
  }
  return std::nullopt;
}

}  // namespace chimelo::app
