// Where each page request goes: the dispatcher, a built-in command, or a refusal.
#include <gtest/gtest.h>

#include "shell/gtk/pages/packed_bundle.hpp"
#include "shell/gtk/pages/page_router.hpp"

namespace chimelo::shell::gtk {
namespace {

using Kind = Route::Kind;

// Resolves the grants from the bundled permissions and capabilities JSON before any case runs,
// since every route depends on them; if they fail to resolve, the assertion stops the test and
// prints the reason.
TEST(PageRouter, RoutesByGrantAndOrigin) {
  const PackedBundle& bundle = app_bundle();
  auto grants = resolve_grants(bundle.text("permissions.json"), bundle.text("capabilities.json"));
  ASSERT_TRUE(grants.ok()) << grants.error();

  struct Case {
    const char* uri;
    const char* cmd;
    Kind kind;
    // A case that leaves this unset skips the exact-message check below, so only routes with a
    // fixed message are compared word for word.
    const char* error = "";
  };
  // The page's own address carries a query string, and these cases still expect it to be treated
  // as one of the app's own pages.
  const char* const own = "chimelo://app/index.html?view=settings";
  const Case cases[] = {
      // granted and carried out
      {own, "window.set_size", Kind::builtin},
      {own, "window.hide", Kind::builtin},
      {own, "window.inner_size", Kind::builtin},
      {own, "event.listen", Kind::builtin},
      {own, "event.emit", Kind::builtin},
      {own, "sound.beep", Kind::builtin},
      {own, "sound.play", Kind::builtin},
      {own, "sound.stop", Kind::builtin},
      // granted, not carried out by this shell
      {own, "app.version", Kind::unsupported, "app.version is not supported"},
      {own, "menu.new", Kind::unsupported, "menu.new is not supported"},
      {own, "dialog.open", Kind::unsupported, "dialog.open is not supported"},
      {own, "event.emit_to", Kind::unsupported, "event.emit_to is not supported"},
      // not granted
      {own, "window.maximize", Kind::refused, "window.maximize not allowed"},
      {own, "window.set_title", Kind::refused, "window.set_title not allowed"},
      {own, "window.create", Kind::refused, "window.create not allowed"},
      {own, "autostart.enable", Kind::refused, "autostart.enable not allowed"},
      {own, "autostart.is_enabled", Kind::refused, "autostart.is_enabled not allowed"},
      {own, "nothing.at_all", Kind::refused, "nothing.at_all not allowed"},
      {own, "sound.pause", Kind::refused, "sound.pause not allowed"},
      // application commands, known or not, go to the dispatcher
      {own, "get_settings", Kind::app},
      {own, "open_pos_editor", Kind::app},
      {own, "no_such_command", Kind::app},
      // not one of our pages
      {"https://example.com/", "get_settings", Kind::refused},
      {"https://example.com/", "window.show", Kind::refused},
      {"chimelo://file/%2Ftmp%2Fx.html", "get_settings", Kind::refused},
      {"chimelo://evil/index.html", "get_settings", Kind::refused},
      {"chimelo://app.evil/index.html", "get_settings", Kind::refused},
      {"file:///index.html", "get_settings", Kind::refused},
      {"about:blank", "get_settings", Kind::refused},
      {"", "get_settings", Kind::refused},
  };
  // Every case runs under each of the three page labels, so an expected kind must hold whichever
  // page asks.
  for (const char* label : {"settings", "notify", "posedit"}) {
    for (const auto& c : cases) {
      const Route route = route_request(grants.value(), c.uri, label, c.cmd);
      EXPECT_EQ(route.kind, c.kind) << label << " " << c.uri << " " << c.cmd;
      // A refused route must carry some message even where the text is not pinned, as in the
      // foreign-origin cases that give no expected error.
      if (*c.error) {
        EXPECT_EQ(route.error, c.error);
      }
      if (c.kind == Kind::refused) {
        EXPECT_FALSE(route.error.empty());
      }
    }
  }
}

// Each built-in the pages call must be reported as implemented, while window.maximize, which the
// routing test above expects to be refused, must not be.
TEST(PageRouter, EveryBuiltinThePagesUseIsCarriedOut) {
  for (const char* cmd :
       {"window.show", "window.hide", "window.close", "window.minimize", "window.set_focus",
        "window.set_size", "window.set_position", "window.set_always_on_top",
        "window.start_dragging", "window.start_resize_dragging", "window.inner_size",
        "window.scale_factor", "event.listen", "event.unlisten", "event.emit"}) {
    EXPECT_TRUE(is_implemented_builtin(cmd)) << cmd;
  }
  EXPECT_FALSE(is_implemented_builtin("window.maximize"));
}

}  // namespace
}  // namespace chimelo::shell::gtk
