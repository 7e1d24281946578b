#include "shell/gtk/gl_kept_out.hpp"

#include <glib.h>

namespace chimelo::shell::gtk {

namespace {

std::vector<std::string>& set_here() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

void keep_gl_out_of_this_process() {
  // GTK 3 probes GLX for its visuals when the display opens unless this is set.
  if (!g_getenv("GDK_GL") && g_setenv("GDK_GL", "disable", FALSE)) {
    set_here().push_back("GDK_GL");
  }
}

const std::vector<std::string>& variables_keeping_gl_out() {
  return set_here();
}

}  // namespace chimelo::shell::gtk
