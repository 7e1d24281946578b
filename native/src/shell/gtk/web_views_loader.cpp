#include <gmodule.h>

#include <string>

#include "shell/gtk/program_folder.hpp"
#include "shell/gtk/web_views.hpp"

namespace chimelo::shell::gtk {

namespace {

using MakeWebViews = WebViews* (*)();

Result<MakeWebViews> open_module() {
  auto path = beside_program(kWebViewsModule);
  if (!path.ok()) return Result<MakeWebViews>::failure(path.error());
  GModule* module = g_module_open(path.value().c_str(), G_MODULE_BIND_LOCAL);
  if (!module) {
    return Result<MakeWebViews>::failure("cannot load the web engine: " +
                                         std::string(g_module_error()));
  }
  gpointer entry = nullptr;
  if (!g_module_symbol(module, kWebViewsEntry, &entry) || !entry) {
    std::string message = g_module_error();
    g_module_close(module);
    return Result<MakeWebViews>::failure("the web engine module has no entry point: " + message);
  }
  // Windows and their callbacks outlive any one owner: the code stays for the process's life.
  g_module_make_resident(module);
  return Result<MakeWebViews>::of(reinterpret_cast<MakeWebViews>(entry));
}

}  // namespace

Result<std::unique_ptr<WebViews>> load_web_views() {
  // Main thread only. A failed load is tried again next time (the module may be reinstalled).
  static MakeWebViews entry = nullptr;
  if (!entry) {
    auto opened = open_module();
    if (!opened.ok()) return Result<std::unique_ptr<WebViews>>::failure(opened.error());
    entry = opened.value();
  }
  std::unique_ptr<WebViews> views(entry());
  if (!views) return Result<std::unique_ptr<WebViews>>::failure("the web engine did not start");
  return Result<std::unique_ptr<WebViews>>::of(std::move(views));
}

}  // namespace chimelo::shell::gtk
