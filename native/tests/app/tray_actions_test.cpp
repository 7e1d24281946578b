/*
 * Tests the tray menu handlers and icon clicks. Pause flips the paused flag and relabels only its
 * own item, in the language of that moment. Test queues a pop-up for the first reminder. Open
 * builds the home window before returning. Unknown ids do nothing, and only a left-button release
 * on a click opens the home window.
 */
#include <gtest/gtest.h>

#include "app/app_harness.hpp"

namespace chimelo::testing {
namespace {

using shell::TrayButtonState;
using shell::TrayIconEvent;
using shell::TrayMouseButton;

// The expected Korean pause and resume labels.
constexpr const char* kPauseKo = "\u23F8 잠시 멈춤";
constexpr const char* kResumeKo = "\u25B6 다시 시작";

// The label reflects the state after the flip: paused shows resume, unpaused shows pause.
TEST(TrayPause, FlipsTheFlagAndRelabelsInTheLanguageOfThatMoment) {
  AppHarness h;
  h.set_up();

  h.tray.choose("pause");
  EXPECT_TRUE(h.state().paused);
  EXPECT_EQ(h.tray.labels["pause"], kResumeKo);
  h.tray.choose("pause");
  EXPECT_FALSE(h.state().paused);
  EXPECT_EQ(h.tray.labels["pause"], kPauseKo);

  // The language changes after start: only the pause item follows, when it is used.
  h.call_now("save_settings", R"({"settings":{"language":"en"}})");
  EXPECT_EQ(h.tray.labels["open"], "설정 열기");
  EXPECT_EQ(h.tray.labels["pause"], kPauseKo);
  // After saving "en", this third flip pauses again, so the pause item becomes the English resume
  // label, while open and the tooltip keep their start-up Korean.
  h.tray.choose("pause");
  EXPECT_EQ(h.tray.labels["pause"], "\u25B6 Resume");
  EXPECT_EQ(h.tray.labels["open"], "설정 열기");
  EXPECT_EQ(h.tray.icon->tooltip, "CHIMELO 건강 알림");
}

// set_paused changes the state without relabelling. The next tray pause toggles from the real
// state (paused to unpaused) and sets the pause label once.
TEST(TrayPause, MendsALabelLeftStaleBySetPaused) {
  AppHarness h;
  h.set_up();
  h.call_now("set_paused", R"({"paused":true})");
  EXPECT_EQ(h.tray.labels["pause"], kPauseKo);  // the command does not relabel
  EXPECT_TRUE(h.tray.relabels.empty());

  h.tray.choose("pause");  // resumes, and the label is right again
  EXPECT_FALSE(h.state().paused);
  EXPECT_EQ(h.tray.relabels, std::vector<std::string>{std::string("pause ") + kPauseKo});
}

// A refused relabel leaves the old label, but the pause state still changes.
TEST(TrayPause, AFailedRelabelKeepsTheNewState) {
  AppHarness h;
  h.set_up();
  h.tray.failing.insert("label");
  h.tray.choose("pause");
  EXPECT_TRUE(h.state().paused);
  EXPECT_EQ(h.tray.labels["pause"], kPauseKo);
}

// The first reminder is shown even though it is disabled and the app is paused. The pop-up runs as
// exactly one queued task, and its init script holds only reminder "a".
TEST(TrayTest, ShowsOnlyTheFirstReminderWhateverItsState) {
  AppHarness h;
  h.with_settings_file(R"({"reminders":[
      {"id":"a","name":"first","kind":"daily","enabled":false,"times":["03:00"],"weekdays":[]},
      {"id":"b","name":"second","kind":"interval"}]})");
  h.set_up();
  h.state().paused = true;

  h.tray.choose("test");
  EXPECT_TRUE(h.shell.calls.empty());  // the pop-up comes after the handler returns
  EXPECT_EQ(h.shell.run_pending(), 1);
  ASSERT_EQ(h.shell.built.size(), 1u);
  const std::string& script = h.shell.built[0].init_script;
  EXPECT_NE(script.find(R"("id":"a")"), std::string::npos);
  EXPECT_EQ(script.find(R"("id":"b")"), std::string::npos);
}

// With an empty reminder list, nothing is queued or called.
TEST(TrayTest, DoesNothingWithoutReminders) {
  AppHarness h;
  h.with_settings_file(R"({"reminders":[]})");
  h.set_up();
  h.tray.choose("test");
  EXPECT_EQ(h.shell.run_pending(), 0);
  EXPECT_TRUE(h.shell.calls.empty());
}

// Unlike the test item, open builds the window synchronously and leaves the queue empty.
TEST(TrayOpen, OpensTheHomeWindowBeforeReturning) {
  AppHarness h;
  h.set_up();
  h.tray.choose("open");
  EXPECT_EQ(h.shell.calls, std::vector<std::string>{"build settings"});
  EXPECT_EQ(h.shell.queued(), 0u);
}

// Ids must match exactly; case changes, blanks and extra characters are ignored.
TEST(TrayMenu, UnknownItemsDoNothing) {
  AppHarness h;
  h.set_up();
  for (const char* id : {"Open", "", "quit ", "pause2"}) h.tray.choose(id);
  EXPECT_TRUE(h.shell.calls.empty());
  EXPECT_FALSE(h.state().paused);
  EXPECT_FALSE(h.state().quitting);
}

// Only a click with the left button in the released state opens the window; each case runs on a
// fresh harness.
TEST(TrayIcon, OnlyALeftButtonReleaseOpensTheHomeWindow) {
  using Kind = TrayIconEvent::Kind;
  struct Case {
    TrayIconEvent event;
    bool opens;
  };
  const Case cases[] = {
      {{Kind::click, TrayMouseButton::left, TrayButtonState::released}, true},
      {{Kind::click, TrayMouseButton::left, TrayButtonState::pressed}, false},
      {{Kind::click, TrayMouseButton::right, TrayButtonState::released}, false},
      {{Kind::click, TrayMouseButton::middle, TrayButtonState::released}, false},
      {{Kind::double_click, TrayMouseButton::left, TrayButtonState::released}, false},
      {{Kind::enter, TrayMouseButton::left, TrayButtonState::released}, false},
      {{Kind::move, TrayMouseButton::left, TrayButtonState::released}, false},
      {{Kind::leave, TrayMouseButton::left, TrayButtonState::released}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    AppHarness h;
    h.set_up();
    h.tray.click(cases[i].event);
    EXPECT_EQ(h.shell.built.size(), cases[i].opens ? 1u : 0u) << "case " << i;
  }
}

// The press does nothing; the window is built once on the release.
TEST(TrayIcon, APressThenReleaseOpensOnce) {
  AppHarness h;
  h.set_up();
  h.tray.click({TrayIconEvent::Kind::click, TrayMouseButton::left, TrayButtonState::pressed});
  EXPECT_TRUE(h.shell.calls.empty());
  h.tray.click({TrayIconEvent::Kind::click, TrayMouseButton::left, TrayButtonState::released});
  EXPECT_EQ(h.shell.calls, std::vector<std::string>{"build settings"});
}

}  // namespace
}  // namespace chimelo::testing
