// The path by which a launcher should start the program.
#pragma once

#include <string>
#include <vector>

namespace chimelo::shell::gtk {

// An installed program is started through its link in bin/, which stays put when a package
// moves the private folder; a program without such a link (a build tree, a copy elsewhere) is
// started by its own path. `program` is the program's own absolute path; the first of `links`
// that leads to that same file is the answer.
std::string launch_path(const std::string& program, const std::vector<std::string>& links);

// The same with the links an install makes: <bindir>/zolbe-chimelo as configured, and the one
// at the same place relative to the program (an install moved to another prefix, or staged).
std::string launch_path(const std::string& program);

}  // namespace chimelo::shell::gtk
