/*
 * Tests App::setup and the app-level handlers through AppHarness. Setup loads the settings file,
 * applies launch at login, builds the tray in the settings' language and starts the scheduler. A
 * failing tray step, a missing default icon or a scheduler that cannot start makes setup fail, and
 * a failing launch-at-login service does not. The file also covers the scheduler's show and
 * prepare hooks, which go through queued pop-up windows, the exit rule keyed on the quitting flag,
 * and second-instance activation of the home window.
 */
#include <gtest/gtest.h>

#include "app/app_harness.hpp"

namespace chimelo::testing {
namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// With no settings file, setup builds the four tray items in this exact order and a "main" icon
// using the shell's default icon. It starts the scheduler once, and neither opens nor queues any
// window.
TEST(Setup, BuildsTheTrayInKoreanByDefaultAndOpensNoWindow) {
  AppHarness h;
  h.set_up();

  EXPECT_EQ(h.tray.items, (Items{{"open", "설정 열기"},
                                 {"pause", "\u23F8 잠시 멈춤"},
                                 {"test", "테스트 알림"},
                                 {"quit", "종료"}}));
  EXPECT_EQ(h.tray.menu, (std::vector<std::string>{"open", "pause", "test", "quit"}));
  ASSERT_TRUE(h.tray.icon);
  EXPECT_EQ(h.tray.icon->id, "main");
  EXPECT_EQ(h.tray.icon->tooltip, "CHIMELO 건강 알림");
  EXPECT_EQ(h.tray.icon->icon, *h.shell.icon);
  EXPECT_FALSE(h.tray.icon->menu_on_left_click);
  EXPECT_EQ(h.scheduler_starts, 1);
  EXPECT_TRUE(h.shell.calls.empty());
  EXPECT_EQ(h.shell.queued(), 0u);
  EXPECT_FALSE(h.state().paused);
  EXPECT_FALSE(h.state().quitting);
}

// Only the exact string "en" switches to English. Upper case, empty or absent values all fall back
// to Korean.
TEST(Setup, UsesEnglishOnlyForTheLanguageEn) {
  struct Case {
    const char* file;
    const char* open_label;
    const char* tooltip;
  };
  const Case cases[] = {
      {R"({"language":"en"})", "Open settings", "CHIMELO health reminder"},
      {R"({"language":"EN"})", "설정 열기", "CHIMELO 건강 알림"},
      {R"({"language":""})", "설정 열기", "CHIMELO 건강 알림"},
      {R"({})", "설정 열기", "CHIMELO 건강 알림"},
  };
  for (const Case& c : cases) {
    AppHarness h;
    h.with_settings_file(c.file);
    h.set_up();
    EXPECT_EQ(h.tray.items.front().second, c.open_label) << c.file;
    EXPECT_EQ(h.tray.icon->tooltip, c.tooltip) << c.file;
  }
  AppHarness h;
  h.with_settings_file(R"({"language":"en"})");
  h.set_up();
  EXPECT_EQ(h.tray.items, (Items{{"open", "Open settings"},
                                 {"pause", "\u23F8 Pause"},
                                 {"test", "Test notification"},
                                 {"quit", "Quit"}}));
}

// Launch at login is applied on every start: "enable" when the file asks for it, "disable" for the
// defaults, which carry three reminders.
TEST(Setup, LoadsTheSettingsFileAndAppliesLaunchAtLogin) {
  {
    AppHarness h;
    h.with_settings_file(R"({"autostart":true,"uiSize":"l"})");
    h.set_up();
    EXPECT_EQ(h.autostart.calls, std::vector<std::string>{"enable"});
    EXPECT_EQ(h.state().settings.copy().uiSize, "l");
  }
  {
    AppHarness h;  // no file: the defaults, with launch at login off
    h.set_up();
    EXPECT_EQ(h.autostart.calls, std::vector<std::string>{"disable"});
    EXPECT_EQ(h.state().settings.copy().reminders.size(), 3u);
  }
  {
    AppHarness h;  // a failing launch-at-login service does not stop the start
    h.autostart.fails = true;
    h.with_settings_file(R"({"autostart":true})");
    // setup() is called directly here so its status can be checked.
    EXPECT_TRUE(h.app.setup());
  }
}

// A refused step ends setup with that step's error, and the scheduler is never started, so the
// scheduler starts only after the whole tray is built.
TEST(Setup, AnyTrayStepFailingEndsSetupWithItsErrorAndStartsNoScheduler) {
  struct Case {
    const char* failing;
    const char* error;
  };
  const Case cases[] = {
      {"item:open", "item refused"}, {"item:pause", "item refused"}, {"item:test", "item refused"},
      {"item:quit", "item refused"}, {"menu", "menu refused"},       {"icon", "icon refused"},
  };
  for (const Case& c : cases) {
    AppHarness h;
    h.tray.failing.insert(c.failing);
    const shell::Status status = h.app.setup();
    EXPECT_FALSE(status) << c.failing;
    EXPECT_EQ(status.error(), c.error) << c.failing;
    EXPECT_EQ(h.scheduler_starts, 0) << c.failing;
  }
}

// Without a default window icon, setup fails before any tray icon is made or the scheduler
// started.
TEST(Setup, NoDefaultIconIsFatal) {
  AppHarness h;
  h.shell.icon.reset();
  const shell::Status status = h.app.setup();
  EXPECT_FALSE(status);
  EXPECT_EQ(status.error(), "the application has no default window icon");
  EXPECT_FALSE(h.tray.icon);
  EXPECT_EQ(h.scheduler_starts, 0);
}

// An exception thrown by the scheduler starter becomes a failed status whose text mentions the
// scheduler. The App is built directly so it uses these options.
TEST(Setup, SchedulerThatCannotStartIsFatal) {
  AppHarness h;
  AppOptions options;
  options.store = SettingsStore(h.settings_dir());
  options.start_scheduler = [](state::AppState&, scheduler::ReminderHandlers) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  App app({h.shell, h.tray, h.dialogs, h.autostart}, options);
  const shell::Status status = app.setup();
  EXPECT_FALSE(status);
  EXPECT_NE(status.error().find("scheduler"), std::string::npos);
}

// The first show is queued and builds the "notify" window only on run_pending. The page then
// confirms delivery 1 and the user closes it, after which a prepare builds a second window whose
// script sets the prepare flag.
TEST(Setup, TheSchedulerShowsAndPreparesRemindersThroughThePopUp) {
  AppHarness h;
  h.set_up();
  Reminder reminder;
  reminder.id = "r1";
  reminder.name = "물";
  h.scheduler_show(reminder);
  EXPECT_TRUE(h.shell.calls.empty());  // queued, not shown on the scheduler's thread
  h.shell.run_pending();
  ASSERT_EQ(h.shell.built.size(), 1u);
  EXPECT_EQ(h.shell.built[0].label, "notify");

  // A reminder due at the next tick is made ready in a window of its own, once the one before
  // is on screen, as its page says, and gone.
  EXPECT_EQ(h.call_now("notify_shown", R"({"delivery":1})"), shell::Reply::success("null"));
  h.shell.user_closes("notify");
  h.scheduler_prepare(reminder);
  h.shell.run_pending();
  ASSERT_EQ(h.shell.built.size(), 2u);
  EXPECT_NE(h.shell.built[1].init_script.find("__NOTIFY_PREPARE__ = true"), std::string::npos);
}

// Only the quitting flag decides; the requested exit code, present or not, makes no difference.
TEST(ExitRule, RefusesEveryExitRequestUntilQuitIsChosen) {
  struct Case {
    bool quitting;
    std::optional<int> code;
    bool allowed;
  };
  const Case cases[] = {
      {false, std::nullopt, false}, {false, 0, false}, {false, 3, false},
      {true, std::nullopt, true},   {true, 0, true},   {true, 3, true},
  };
  for (const Case& c : cases) {
    AppHarness h;
    h.set_up();
    h.state().quitting = c.quitting;
    EXPECT_EQ(h.app.on_exit_requested(c.code), c.allowed)
        << "quitting " << c.quitting << " code " << c.code.value_or(-1);
  }
}

// Before setup, exit requests are refused as well.
TEST(ExitRule, RefusesBeforeSetup) {
  AppHarness h;
  EXPECT_FALSE(h.app.on_exit_requested(0));
}

// A request with no code is the one sent when the last window closes. Choosing quit in the tray
// sets quitting and asks the shell to exit with code 0, which is then allowed.
TEST(ExitRule, TrayQuitSetsQuittingAndAsksForCodeZero) {
  AppHarness h;
  h.set_up();
  EXPECT_FALSE(h.app.on_exit_requested(std::nullopt));  // last window closed: keep running
  h.tray.choose("quit");
  EXPECT_TRUE(h.state().quitting);
  EXPECT_EQ(h.shell.exit_codes, std::vector<int>{0});
  EXPECT_TRUE(h.app.on_exit_requested(0));
}

// The arguments and working directory are ignored, so "--quit" does not quit. The first call
// builds the settings window; later calls show, unminimize and focus it without building again.
TEST(SecondInstance, OpensTheHomeWindowOrBringsItForwardIgnoringArguments) {
  AppHarness h;
  h.set_up();
  h.app.on_second_instance({"zolbe-chimelo", "--quit", "settings.json"}, "/somewhere");
  ASSERT_EQ(h.shell.built.size(), 1u);
  EXPECT_EQ(h.shell.built[0].label, "settings");
  h.shell.clear_calls();
  h.app.on_second_instance({}, "");
  EXPECT_EQ(h.shell.calls,
            (std::vector<std::string>{"show settings", "unminimize settings", "focus settings"}));
  EXPECT_EQ(h.shell.built.size(), 1u);
  EXPECT_FALSE(h.state().quitting);
}

}  // namespace
}  // namespace chimelo::testing
