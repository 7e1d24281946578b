/*
 * Builds the path of a file kept next to the running executable, found by reading the
 * /proc/self/exe link; a failed read returns the glib error message as the failure.
 */
#include "shell/gtk/program_folder.hpp"

#include <glib.h>

#include <filesystem>

namespace chimelo::shell::gtk {

Result<std::string> beside_program(std::string_view name) {
  GError* error = nullptr;
  gchar* exe = g_file_read_link("/proc/self/exe", &error);
  if (!exe) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return Result<std::string>::failure("cannot find the program's folder: " + message);
  }
  std::filesystem::path path = std::filesystem::path(exe).parent_path() / name;
  g_free(exe);
  return Result<std::string>::of(path.string());
}

}  // namespace chimelo::shell::gtk
