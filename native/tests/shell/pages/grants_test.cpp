// The built-in capability resolves to exactly the granted built-in commands, and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shell/gtk/app_context.hpp"
#include "shell/gtk/pages/permission_grants.hpp"

namespace chimelo::shell::gtk {
namespace {

// Every command the built-in capability must grant, written as module.command. std::less<> lets
// contains() and comparisons take string views and C strings without building a std::string.
const std::set<std::string, std::less<>> kGranted = {
    // app
    "app.bundle_type",
    "app.identifier",
    "app.name",
    "app.register_listener",
    "app.remove_listener",
    "app.shell_version",
    "app.supports_multiple_windows",
    "app.version",
    // event
    "event.emit",
    "event.emit_to",
    "event.listen",
    "event.unlisten",
    // image
    "image.from_bytes",
    "image.from_path",
    "image.new",
    "image.rgba",
    "image.size",
    // menu
    "menu.append",
    "menu.create_default",
    "menu.get",
    "menu.insert",
    "menu.is_checked",
    "menu.is_enabled",
    "menu.items",
    "menu.new",
    "menu.popup",
    "menu.prepend",
    "menu.remove",
    "menu.remove_at",
    "menu.set_accelerator",
    "menu.set_as_app_menu",
    "menu.set_as_help_menu_for_nsapp",
    "menu.set_as_window_menu",
    "menu.set_as_windows_menu_for_nsapp",
    "menu.set_checked",
    "menu.set_enabled",
    "menu.set_icon",
    "menu.set_text",
    "menu.text",
    // path
    "path.basename",
    "path.dirname",
    "path.extname",
    "path.is_absolute",
    "path.join",
    "path.normalize",
    "path.resolve",
    "path.resolve_directory",
    // resources
    "resources.close",
    // tray
    "tray.get_by_id",
    "tray.new",
    "tray.remove_by_id",
    "tray.set_icon",
    "tray.set_icon_as_template",
    "tray.set_icon_with_as_template",
    "tray.set_menu",
    "tray.set_show_menu_on_left_click",
    "tray.set_temp_dir_path",
    "tray.set_title",
    "tray.set_tooltip",
    "tray.set_visible",
    // webview
    "webview.get_all_webviews",
    "webview.internal_toggle_devtools",
    "webview.webview_position",
    "webview.webview_size",
    // window, default set
    "window.activity_name",
    "window.available_monitors",
    "window.current_monitor",
    "window.cursor_position",
    "window.get_all_windows",
    "window.inner_position",
    "window.inner_size",
    "window.internal_toggle_maximize",
    "window.is_always_on_top",
    "window.is_closable",
    "window.is_decorated",
    "window.is_enabled",
    "window.is_focused",
    "window.is_fullscreen",
    "window.is_maximizable",
    "window.is_maximized",
    "window.is_minimizable",
    "window.is_minimized",
    "window.is_resizable",
    "window.is_visible",
    "window.monitor_from_point",
    "window.outer_position",
    "window.outer_size",
    "window.primary_monitor",
    "window.scale_factor",
    "window.scene_identifier",
    "window.theme",
    "window.title",
    // window, granted singly
    "window.close",
    "window.hide",
    "window.minimize",
    "window.set_always_on_top",
    "window.set_focus",
    "window.set_position",
    "window.set_size",
    "window.show",
    "window.start_dragging",
    "window.start_resize_dragging",
    // file dialogs
    "dialog.message",
    "dialog.open",
    "dialog.save",
    // sounds, played by the window host
    "sound.beep",
    "sound.play",
    "sound.stop",
};

// The three window labels checked against every grant and refusal.
const char* const kLabels[] = {"settings", "notify", "posedit"};

// Resolves the bundled permissions.json catalogue against capabilities.json. If that fails, it
// records a test failure and returns empty Grants, so the caller's expectations fail instead of
// the test crashing.
Grants builtin_grants() {
  const PackedBundle& bundle = app_bundle();
  auto grants = resolve_grants(bundle.text("permissions.json"), bundle.text("capabilities.json"));
  EXPECT_TRUE(grants.ok()) << grants.error();
  return grants.ok() ? grants.value() : Grants{};
}

TEST(Grants, BuiltInCapabilityGrantsExactlyTheListedCommands) {
  const Grants grants = builtin_grants();
  // The count is pinned, so adding or dropping an entry in kGranted must be matched by changing
  // this number.
  ASSERT_EQ(kGranted.size(), 108u);
  EXPECT_EQ(grants.granted(), kGranted);
}

TEST(Grants, EveryGrantedCommandIsAllowedFromEveryWindow) {
  const Grants grants = builtin_grants();
  for (const char* label : kLabels) {
    for (const auto& command : kGranted) {
      EXPECT_TRUE(grants.allows(label, command)) << label << " " << command;
    }
  }
}

// Besides commands that really exist but are not granted, the list holds near misses: a bare
// module, the empty string, an extra segment and a different case. Matching is exact.
TEST(Grants, CommandsOutsideTheListAreRefusedFromEveryWindow) {
  const Grants grants = builtin_grants();
  const char* const refused[] = {
      "window.maximize",
      "window.set_title",
      "window.create",
      "window.set_fullscreen",
      "window.unminimize",
      "window.set_skip_taskbar",
      "webview.create_webview_window",
      "webview.print",
      "app.app_hide",
      "autostart.enable",
      "autostart.disable",
      "autostart.is_enabled",
      "shell.open",
      "fs.read_file",
      "window",
      "",
      "window.show.extra",
      "WINDOW.SHOW",
  };
  for (const char* label : kLabels) {
    for (const char* command : refused) {
      EXPECT_FALSE(grants.allows(label, command)) << label << " " << command;
    }
  }
  // Every command the catalogue knows but does not grant is refused too.
  for (const auto& command : grants.known()) {
    EXPECT_EQ(grants.allows("settings", command), kGranted.contains(command)) << command;
  }
}

// A small catalogue shows the rules. "core:default" takes each core module's default (a.x, b.q).
// "allow-y-z" turns hyphens into underscores (a.y_z). A deny removes a command whichever side of
// the default it appears on. "plug:..." names a plugin's module directly, including its named
// sets. Any unknown module, command, plugin or verb, or a bare "core", fails the whole resolution.
TEST(Grants, ResolverRules) {
  const char* catalogue = R"({
    "core": {
      "a": {"commands": ["x", "y_z", "w"], "default": ["x"]},
      "b": {"commands": ["q"], "default": ["q"]}
    },
    "plug": {"plug": {"commands": ["m", "n"], "default": ["n"], "sets": {"ask": ["m"]}}}
  })";
  struct Case {
    const char* permissions;
    std::set<std::string, std::less<>> granted;  // empty with ok=false: must fail
    bool ok = true;
  };
  const Case cases[] = {
      {R"(["core:default"])", {"a.x", "b.q"}},
      {R"(["core:a:default"])", {"a.x"}},
      {R"(["core:a:allow-y-z"])", {"a.y_z"}},
      {R"(["core:default", "core:a:deny-x"])", {"b.q"}},
      {R"(["core:a:deny-x", "core:default"])", {"b.q"}},
      {R"(["plug:default"])", {"plug.n"}},
      {R"(["plug:ask"])", {"plug.m"}},
      {R"(["plug:allow-m"])", {"plug.m"}},
      {R"(["core:a:allow-nope"])", {}, false},
      {R"(["core:c:default"])", {}, false},
      {R"(["other:default"])", {}, false},
      {R"(["core:a:bogus"])", {}, false},
      {R"(["core"])", {}, false},
  };
  for (const auto& c : cases) {
    // Each case is wrapped in a capability that covers all windows and local pages.
    const std::string capability =
        std::string(R"({"windows": ["*"], "local": true, "permissions": )") + c.permissions + "}";
    auto grants = resolve_grants(catalogue, capability);
    ASSERT_EQ(grants.ok(), c.ok) << c.permissions << " " << grants.error();
    if (grants.ok()) {
      EXPECT_EQ(grants.value().granted(), c.granted) << c.permissions;
    }
  }
}

// "set*" matches "settings" but not "notify". A capability with local false is refused outright,
// as is invalid JSON in either input.
TEST(Grants, WindowPatternAndLocalPagesOnly) {
  const char* catalogue = R"({"core": {"a": {"commands": ["x"], "default": ["x"]}}})";
  auto some = resolve_grants(catalogue, R"({"windows": ["set*"], "local": true,
                                             "permissions": ["core:default"]})");
  ASSERT_TRUE(some.ok()) << some.error();
  EXPECT_TRUE(some.value().allows("settings", "a.x"));
  EXPECT_FALSE(some.value().allows("notify", "a.x"));

  // A capability that would cover remote pages is not built in.
  EXPECT_FALSE(resolve_grants(catalogue, R"({"windows": ["*"], "local": false,
                                             "permissions": ["core:default"]})")
                   .ok());
  EXPECT_FALSE(resolve_grants(catalogue, "not json").ok());
  EXPECT_FALSE(resolve_grants("{", R"({"windows": ["*"], "local": true, "permissions": []})").ok());
}

}  // namespace
}  // namespace chimelo::shell::gtk
