#include "shell/gtk/desktop/launch_path.hpp"

#include <sys/stat.h>

#include <filesystem>

namespace chimelo::shell::gtk {

namespace {

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

std::string launch_path(const std::string& program, const std::vector<std::string>& links) {
  if (program.empty()) return program;
  for (const auto& link : links) {
    if (same_file(link, program)) return link;
  }
  return program;
}

std::string launch_path(const std::string& program) {
  if (program.empty()) return program;
  // The program's path has no links in it (it comes from /proc/self/exe), so ".." steps can be
  // taken on the text.
  const auto beside = (std::filesystem::path(program).parent_path() / CHIMELO_LINK_FROM_PROGRAM)
                          .lexically_normal()
                          .string();
  return launch_path(program, {CHIMELO_INSTALLED_LINK, beside});
}

}  // namespace chimelo::shell::gtk
