/*
 * Routes a page request through checks in a fixed order. The page's origin is checked first. A dot
 * in the name then separates built-in commands from application commands. Built-in commands are
 * checked against the grants for the window label, then against the shell's list of implemented
 * built-ins.
 */
#include "shell/gtk/pages/page_router.hpp"

#include <array>

namespace chimelo::shell::gtk {

namespace {

constexpr std::array<std::string_view, 18> kImplemented{
    "event.emit",
    "event.listen",
    "event.unlisten",
    "sound.beep",
    "sound.play",
    "sound.stop",
    "window.close",
    "window.hide",
    "window.inner_size",
    "window.minimize",
    "window.scale_factor",
    "window.set_always_on_top",
    "window.set_focus",
    "window.set_position",
    "window.set_size",
    "window.show",
    "window.start_dragging",
    "window.start_resize_dragging",
};

}  // namespace

bool is_own_page(std::string_view uri) {
  // This is a prefix test: any URI that begins with the app base counts, whatever follows.
  return uri.starts_with(kAppPageBase);
}

bool is_implemented_builtin(std::string_view cmd) {
  for (auto name : kImplemented) {
    if (name == cmd) return true;
  }
  return false;
}

Route route_request(const Grants& grants, std::string_view page_uri, std::string_view label,
                    std::string_view cmd) {
  if (!is_own_page(page_uri)) {
    return {Route::Kind::refused, "calls are accepted only from the application's own pages"};
  }
  // Application commands skip the grant check; only built-in names are checked against the grants.
  if (cmd.find('.') == std::string_view::npos) return {Route::Kind::app, {}};
  if (!grants.allows(label, cmd)) {
    return {Route::Kind::refused, std::string(cmd) + " not allowed"};
  }
  // This is checked after the grants, so an ungranted unknown name is reported as not allowed
  // rather than unsupported.
  if (!is_implemented_builtin(cmd)) {
    return {Route::Kind::unsupported, std::string(cmd) + " is not supported"};
  }
  return {Route::Kind::builtin, {}};
}

}  // namespace chimelo::shell::gtk
