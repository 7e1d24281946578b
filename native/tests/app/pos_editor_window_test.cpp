/*
 * Tests how the position editor window is opened. It covers reading the page's area JSON into an
 * EditorArea with per-field defaults, and the init script and init event carrying the same
 * reminder and area text. It also checks that the window is built only when the shell's queued
 * work runs, that an open window is reused, that geometry comes from the primary monitor's work
 * area, and that work stops after a refused build. FakeShell records each shell call as a text
 * line and holds deferred work until run_pending executes it.
 */
#include <gtest/gtest.h>

#include "app/fake_shell.hpp"
#include "app/pos_editor_window.hpp"
#include "settings/json_read.hpp"
#include "settings/json_write.hpp"

namespace chimelo::testing {
namespace {

using app::EditorArea;
using Calls = std::vector<std::string>;

// Test inputs are expected to parse, so value() is taken without checking the result.
JsonValue json(std::string_view text) {
  return parse_json_text(text).value();
}

Reminder make_reminder() {
  Reminder r;
  r.id = "r9";
  r.name = "stretch";
  r.kind = "interval";
  return r;
}

// Numeric fields are taken as they are, with no clamping: negative and zero sizes stay. Any
// missing or non-numeric field takes its default of x 0, y 0, w 800, h 600. For example, the third
// case has no "h", so it gets 600 while keeping x 10, y 20, w 300.
TEST(EditorArea, TakesNumbersAndDefaultsTheRest) {
  struct Case {
    const char* area;
    EditorArea expected;
  };
  const Case cases[] = {
      {R"({"x":0,"y":0,"w":1920,"h":1040})", {0, 0, 1920, 1040}},
      {R"({"x":-1.5,"y":2.25,"w":0,"h":-10,"extra":true})", {-1.5, 2.25, 0, -10}},
      {R"({"x":10,"y":20,"w":300})", {10, 20, 300, 600}},
      {R"({"w":"1920","h":null,"x":true,"y":[1]})", {0, 0, 800, 600}},
      {R"({"w":{"v":1}})", {0, 0, 800, 600}},
      {"null", {0, 0, 800, 600}},
      {R"("1920x1080")", {0, 0, 800, 600}},
      {"[0,0,1920,1040]", {0, 0, 800, 600}},
      {"18446744073709551615", {0, 0, 800, 600}},
      {R"({"w":18446744073709551615})", {0, 0, 18446744073709551615.0, 600}},
  };
  // Each case's source text is printed with a failure, so the failing row can be found.
  for (const Case& c : cases) EXPECT_EQ(app::editor_area(json(c.area)), c.expected) << c.area;
}

// The script embeds both texts verbatim. The event payload is a JSON string whose content is an
// object with "reminder" and "area" keys, so the same content arrives escaped once.
TEST(PosEditInit, ScriptAndEventCarryTheSameContent) {
  EXPECT_EQ(app::posedit_init_script(R"({"id":"r"})", "null"),
            R"(window.__POSEDIT__ = { reminder: {"id":"r"}, area: null };)");
  const std::string payload = app::posedit_init_event_payload(R"({"id":"r"})", R"({"h":1})");
  EXPECT_EQ(payload, R"("{\"reminder\":{\"id\":\"r\"},\"area\":{\"h\":1}}")");
}

// open_pos_editor only queues work: nothing reaches the shell until run_pending, and then the
// order is build, on_top, focus. Here the built window's size and position equal the given area.
TEST(PosEditor, IsBuiltAfterTheCallerReturnsAtTheArea) {
  FakeShell shell;
  const Reminder reminder = make_reminder();
  const JsonValue area = json(R"({"y":0,"x":0,"w":1920,"h":1040,"zz":"kept"})");
  app::open_pos_editor(shell, reminder, area);
  EXPECT_TRUE(shell.calls.empty());
  shell.run_pending();

  EXPECT_EQ(shell.calls, (Calls{"build posedit", "on_top posedit true", "focus posedit"}));
  const shell::WindowDescription& d = shell.built.at(0);
  EXPECT_EQ(d.page, "index.html?view=posedit");
  EXPECT_EQ(d.title, "위치 지정");
  EXPECT_EQ(d.inner_size, (shell::LogicalSize{1920, 1040}));
  EXPECT_EQ(d.position, (shell::LogicalPosition{0, 0}));
  EXPECT_FALSE(d.centered);
  EXPECT_FALSE(d.decorated);
  EXPECT_FALSE(d.shadow);
  EXPECT_TRUE(d.transparent);
  EXPECT_FALSE(d.resizable);
  EXPECT_TRUE(d.always_on_top);
  EXPECT_TRUE(d.skip_taskbar);
  EXPECT_TRUE(d.focused);
  EXPECT_TRUE(d.visible);
  // The area is written back re-serialised with its keys sorted ("y" came first in the input), and
  // the unknown key "zz" is kept.
  EXPECT_EQ(d.init_script,
            "window.__POSEDIT__ = { reminder: " + reminder_to_json_compact(reminder) +
                R"(, area: {"h":1040,"w":1920,"x":0,"y":0,"zz":"kept"} };)");
}

// The first open builds the window with a null area. The second open finds it open and sends size,
// position, init event, on_top, show and focus instead of building again.
TEST(PosEditor, AnOpenEditorIsResizedMovedReinitialisedAndBroughtForward) {
  FakeShell shell;
  app::open_pos_editor(shell, make_reminder(), json("null"));
  shell.run_pending();
  EXPECT_NE(shell.built.at(0).init_script.find("area: null };"), std::string::npos);
  shell.clear_calls();

  const Reminder second = make_reminder();
  app::open_pos_editor(shell, second, json(R"({"x":5,"y":6,"w":700,"h":500})"));
  shell.run_pending();
  EXPECT_EQ(shell.calls, (Calls{"size posedit 700x500", "position posedit 5,6",
                                "emit posedit-init " + app::posedit_init_event_payload(
                                                           reminder_to_json_compact(second),
                                                           R"({"h":500,"w":700,"x":5,"y":6})"),
                                "on_top posedit true", "show posedit", "focus posedit"}));
  EXPECT_EQ(shell.built.size(), 1u);

  // Every step but focus is made to fail. All six calls are still recorded and focus still comes
  // last, so one failed step does not stop the rest.
  shell.failing = {"size", "position", "emit", "on_top", "show"};
  shell.clear_calls();
  app::open_pos_editor(shell, second, json("{}"));
  shell.run_pending();
  EXPECT_EQ(shell.calls.size(), 6u);
  EXPECT_EQ(shell.calls.back(), "focus posedit");
}

// Geometry comes from the primary monitor's work area divided by its scale 2.0: position
// (2560,80)/2 gives 1280,40 and size (2560,1520)/2 gives 1280x760. The page's own area is ignored
// for this.
TEST(PosEditor, CoversTheWorkAreaOfThePrimaryMonitorWhateverThePageSent) {
  // The home window (and so the page's own screen) on the left monitor; the right one is
  // primary, where the toast will show.
  FakeShell shell;
  shell.attached_monitors = {
      shell::Monitor{{0, 0}, {1280, 800}, {0, 0}, {1280, 800}, 1.0, false},
      shell::Monitor{{2560, 0}, {2560, 1600}, {2560, 80}, {2560, 1520}, 2.0, true}};
  const JsonValue page_area = json(R"({"x":0,"y":0,"w":1280,"h":800})");
  app::open_pos_editor(shell, make_reminder(), page_area);
  shell.run_pending();
  EXPECT_EQ(shell.built.at(0).inner_size, (shell::LogicalSize{1280, 760}));
  EXPECT_EQ(shell.built.at(0).position, (shell::LogicalPosition{1280, 40}));
  // The page is given what it sent.
  EXPECT_NE(shell.built.at(0).init_script.find(R"(area: {"h":800,"w":1280,"x":0,"y":0} };)"),
            std::string::npos);

  shell.clear_calls();
  // The reused window is moved to the same work-area geometry through size and position calls,
  // before anything else.
  app::open_pos_editor(shell, make_reminder(), page_area);  // reused
  shell.run_pending();
  ASSERT_GE(shell.calls.size(), 2u);
  EXPECT_EQ(shell.calls[0], "size posedit 1280x760");
  EXPECT_EQ(shell.calls[1], "position posedit 1280,40");
}

// When the build is refused, only a "tell" message carrying the shell's error text follows; on_top
// and focus are never called.
TEST(PosEditor, AFailedBuildDoesNothingMore) {
  FakeShell shell;
  shell.failing = {"build"};
  app::open_pos_editor(shell, make_reminder(), json("{}"));
  shell.run_pending();
  EXPECT_EQ(shell.calls,
            (Calls{"build posedit", "tell The layout editor could not be shown: build refused."}));
}

}  // namespace
}  // namespace chimelo::testing
