// Files that ship beside the program (the web-view module, the window host) are found there and
// nowhere else, so no other copy on a search path can stand in for them.
#pragma once

#include <string>
#include <string_view>

#include "shell/status.hpp"

namespace chimelo::shell::gtk {

/// The path of `name` in the folder of the running program.
Result<std::string> beside_program(std::string_view name);

}  // namespace chimelo::shell::gtk
