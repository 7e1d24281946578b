/*
 * Exports each engine variable with overwrite off, so a value already in the environment stays.
 */
#include "shell/gtk/software_rendering.hpp"

#include <glib.h>

namespace chimelo::shell::gtk {

void use_engine_process_rendering() {
  for (const auto& [name, value] : kEngineProcessEnvironment) g_setenv(name, value, FALSE);
}

}  // namespace chimelo::shell::gtk
