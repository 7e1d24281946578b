// The two options the program answers by itself: --help and --version print their text and
// the program ends before anything starts. Every other argument is left alone.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace chimelo::app {

// The text to print for the first --help or --version among `args` (the program's arguments
// without its name), or nothing when neither is there.
std::optional<std::string> informational_reply(std::span<char* const> args);

}  // namespace chimelo::app
