/*
 * Tests the home window, labelled "settings", as the app opens it over the fake shell: the
 * description of its first build, how an open window is brought back instead of rebuilt, which
 * parts follow a language change, how failures are reported and how work from another thread is
 * queued. Each test builds an AppHarness, calls set_up, then drives the app either directly or
 * through call_now. Assertions read the fake shell's recorded call lines, its built descriptions
 * and its told messages.
 */
#include <gtest/gtest.h>

#include "app/app_harness.hpp"
#include "app/home_window.hpp"

namespace chimelo::testing {
namespace {

using Calls = std::vector<std::string>;

// The single expected call is the build, and the description has visible false, so the window is
// never shown by this request itself.
TEST(HomeWindow, IsBuiltHiddenCentredAndFramelessOnTheFirstRequest) {
  AppHarness h;
  h.set_up();
  app::open_settings_on_main_thread(h.shell, h.state());
  ASSERT_EQ(h.shell.calls, Calls{"build settings"});
  const shell::WindowDescription& d = h.shell.built.at(0);
  EXPECT_EQ(d.page, "index.html?view=settings");
  EXPECT_EQ(d.title, "CHIMELO \u2014 건강 알림");
  EXPECT_EQ(d.inner_size, (shell::LogicalSize{384, 428}));
  EXPECT_EQ(d.min_inner_size, (shell::LogicalSize{384, 390}));
  EXPECT_EQ(d.max_inner_size, (shell::LogicalSize{500, 1400}));
  EXPECT_TRUE(d.centered);
  EXPECT_FALSE(d.decorated);
  EXPECT_TRUE(d.shadow);
  EXPECT_FALSE(d.transparent);
  EXPECT_TRUE(d.resizable);
  EXPECT_FALSE(d.always_on_top);
  EXPECT_FALSE(d.skip_taskbar);
  EXPECT_TRUE(d.focused);
  EXPECT_FALSE(d.visible);
  EXPECT_TRUE(d.init_script.empty());
  EXPECT_EQ(d.message_box.title, "CHIMELO");
  EXPECT_EQ(d.message_box.ok, "확인");
  EXPECT_EQ(d.message_box.cancel, "취소");
}

TEST(HomeWindow, AnOpenWindowIsShownRestoredAndFocusedNotRebuilt) {
  AppHarness h;
  h.set_up();
  h.call_now("open_settings");
  // Setting minimized on the fake's window directly forces the reopen to unminimize it, and
  // clear_calls leaves only the second request's calls to compare.
  h.shell.windows.at("settings").minimized = true;
  h.shell.clear_calls();

  EXPECT_EQ(h.call_now("open_settings"), shell::Reply::success("null"));
  EXPECT_EQ(h.shell.calls, (Calls{"show settings", "unminimize settings", "focus settings"}));
  EXPECT_FALSE(h.shell.windows.at("settings").minimized);
  EXPECT_TRUE(h.shell.windows.at("settings").visible);
  // One build in total proves the open window was reused rather than built again.
  EXPECT_EQ(h.shell.built.size(), 1u);

  h.shell.failing = {"show", "unminimize"};  // each step runs even when one before failed
  h.shell.clear_calls();
  h.call_now("open_settings");
  // The fake records each call before it checks failing, so a failed show still leaves its line.
  // Focus coming last shows the later steps were still tried.
  EXPECT_EQ(h.shell.calls.back(), "focus settings");
}

TEST(HomeWindow, TheTitleFollowsTheLanguageAtBuildTimeItsMessageBoxesAtOnce) {
  AppHarness h;
  h.set_up();
  h.call_now("open_settings");
  h.call_now("save_settings", R"({"settings":{"language":"en"}})");
  h.call_now("open_settings");
  // The title stays Korean because it is fixed when the window is built, before the language
  // became English.
  EXPECT_EQ(h.shell.windows.at("settings").description.title, "CHIMELO \u2014 건강 알림");

  // The open window's message boxes switch language at once, without a rebuild.
  EXPECT_EQ(h.shell.windows.at("settings").description.message_box.ok, "OK");
  EXPECT_EQ(h.shell.windows.at("settings").description.message_box.cancel, "Cancel");
  EXPECT_EQ(h.shell.built.size(), 1u);
  h.shell.clear_calls();
  h.call_now("save_settings", R"({"settings":{"language":"en","autostart":true}})");
  EXPECT_EQ(h.shell.calls, Calls{}) << "the same language again changes nothing";

  // user_closes drops the window from the fake's map, so the next open builds a new one with the
  // English title.
  h.shell.user_closes("settings");
  h.call_now("open_settings");
  EXPECT_EQ(h.shell.built.back().title, "CHIMELO \u2014 Health Reminder");
  EXPECT_EQ(h.shell.built.back().message_box.ok, "OK");
  EXPECT_EQ(h.shell.built.back().message_box.cancel, "Cancel");
}

TEST(HomeWindow, AFailedBuildIsToldAndTriedAgainOnTheNextRequest) {
  AppHarness h;
  h.set_up();
  // The fake's refused build reports "build refused", which is the text the told message quotes.
  h.shell.failing = {"build"};
  h.call_now("open_settings");
  EXPECT_TRUE(h.shell.windows.empty());
  EXPECT_EQ(h.shell.told,
            std::vector<std::string>{"The home window could not be shown: build refused."});
  h.shell.failing.clear();
  h.call_now("open_settings");
  EXPECT_EQ(h.shell.built.size(), 1u);
}

TEST(HomeWindow, AFailedWindowIsToldByItsOwner) {
  // The home window and the layout editor are not opened again: the user hears of them. The
  // pop-up's failure goes to its delivery, which says nothing of a toast already delivered.
  AppHarness h;
  h.set_up();
  const std::string cause = "the window host stopped answering for 10 s";
  // A failure of the notify window tells nothing here; the other two labels each add one told line
  // ending with the cause and a period.
  h.app.on_window_failed("notify", cause);
  EXPECT_TRUE(h.shell.told.empty());
  h.app.on_window_failed("settings", cause);
  h.app.on_window_failed("posedit", cause);
  EXPECT_EQ(h.shell.told,
            (std::vector<std::string>{"The home window could not be shown: " + cause + ".",
                                      "The layout editor could not be shown: " + cause + "."}));
}

TEST(HomeWindow, FromAnotherThreadTheWorkIsQueued) {
  AppHarness h;
  h.set_up();
  // With on_main_thread false, the fake's run_on_main_thread posts the task instead of running it,
  // so no call is recorded until run_pending.
  h.shell.on_main_thread = false;
  app::open_settings_on_main_thread(h.shell, h.state());
  EXPECT_TRUE(h.shell.calls.empty());
  h.shell.run_pending();
  EXPECT_EQ(h.shell.calls, Calls{"build settings"});
}

}  // namespace
}  // namespace chimelo::testing
