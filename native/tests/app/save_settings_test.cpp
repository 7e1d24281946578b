#include <gtest/gtest.h>

#include "app/app_harness.hpp"
#include "settings/json_read.hpp"
#include "settings/json_write.hpp"

namespace chimelo::testing {
namespace {

using shell::Reply;

void arm_next_due(state::AppState& state) {
  state.scheduler_state.with([](state::SchedulerState& s) {
    s.today = "20250101";
    s.next_due["a"] = 100;
    s.fired.insert("b|09:00|20250101");
  });
}

TEST(SaveSettings, ReplacesWritesAppliesLaunchAtLoginAndClearsNextDueInThatOrder) {
  AppHarness h;
  h.set_up();
  arm_next_due(h.state());
  h.autostart.calls.clear();

  // At the moment launch at login is switched: the value is current, the file written, no
  // lock held (the copies below would block otherwise), next-due not yet cleared.
  bool looked = false;
  h.autostart.on_call = [&] {
    looked = true;
    EXPECT_EQ(h.state().settings.copy().uiSize, "l");
    EXPECT_NE(read_file(h.settings_file()).find(R"("uiSize": "l")"), std::string::npos);
    EXPECT_EQ(h.state().scheduler_state.copy().next_due.size(), 1u);
  };
  EXPECT_EQ(h.call_now("save_settings", R"({"settings":{"uiSize":"l","autostart":true}})"),
            Reply::success("null"));
  EXPECT_TRUE(looked);
  EXPECT_EQ(h.autostart.calls, std::vector<std::string>{"enable"});

  const state::SchedulerState after = h.state().scheduler_state.copy();
  EXPECT_TRUE(after.next_due.empty());
  EXPECT_EQ(after.today, "20250101");  // daily bookkeeping is left alone
  EXPECT_EQ(after.fired.size(), 1u);

  // The keys left out take their defaults, in memory and in the pretty file.
  const Settings saved = h.state().settings.copy();
  EXPECT_TRUE(saved.reminders.empty());
  EXPECT_EQ(saved.language, "ko");
  EXPECT_EQ(read_file(h.settings_file()), settings_to_json_pretty(saved));
  EXPECT_EQ(h.call_now("get_settings").text, settings_to_json_compact(saved));

  h.autostart.on_call = nullptr;
  h.call_now("save_settings", R"({"settings":{"autostart":false}})");
  EXPECT_EQ(h.autostart.calls, (std::vector<std::string>{"enable", "disable"}));
}

// A refused write changes nothing: the page that asks again is shown, and the reminders keep
// running with, what the file holds and the next start loads.
TEST(SaveSettings, AFailedWriteAnswersAnErrorAndKeepsWhatIsStored) {
  AppHarness h;
  h.set_up();
  const std::string stored = h.call_now("get_settings").text;
  arm_next_due(h.state());
  h.autostart.calls.clear();
  // A folder standing where the file should be makes every write fail.
  std::filesystem::remove(h.settings_file());
  std::filesystem::create_directories(h.settings_file() / "blocked");

  EXPECT_EQ(h.call_now("save_settings", R"({"settings":{"theme":"dark","autostart":true}})"),
            Reply::error("the settings could not be written to disk"));
  EXPECT_EQ(h.call_now("get_settings").text, stored);
  EXPECT_TRUE(h.autostart.calls.empty());
  EXPECT_EQ(h.state().scheduler_state.copy().next_due.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(h.settings_file()));
}

TEST(SaveSettings, AnArgumentThatDoesNotReadChangesNothing) {
  AppHarness h;
  h.set_up();
  arm_next_due(h.state());
  h.autostart.calls.clear();
  const Settings before = h.state().settings.copy();
  const std::string file_before = read_file(h.settings_file());

  for (const char* args : {R"({"settings":{"reminders":[{"name":"x"}]}})", R"({"settings":null})",
                           R"({"settings":"{}"})", "{}"}) {
    EXPECT_FALSE(h.call_now("save_settings", args).ok) << args;
  }
  EXPECT_EQ(h.state().settings.copy(), before);
  EXPECT_EQ(read_file(h.settings_file()), file_before);
  EXPECT_EQ(h.state().scheduler_state.copy().next_due.size(), 1u);
  EXPECT_TRUE(h.autostart.calls.empty());
}

TEST(SaveSettings, ReminderLayoutKeysSurviveTheRoundTrip) {
  AppHarness h;
  h.set_up();
  const char* args =
      R"({"settings":{"reminders":[{"id":"u1","name":"n","kind":"interval","posX":0.3,)"
      R"("toastW":null,"toastLock":true}],"toastDefaults":{"msgScale":1.2}}})";
  h.call_now("save_settings", args);
  const std::string reply = h.call_now("get_settings").text;
  EXPECT_NE(reply.find(R"("posX":0.3,"toastLock":true,"toastW":null)"), std::string::npos);
  EXPECT_NE(reply.find(R"("toastDefaults":{"msgScale":1.2})"), std::string::npos);
  // And the file reads back to the same value.
  EXPECT_EQ(settings_from_json_text(read_file(h.settings_file())).value(),
            h.state().settings.copy());
}

// Whatever the settings file may hold, the page's save of it back must be accepted: here a
// `toastDefaults` as deep as the file's reader allows.
TEST(SaveSettings, SettingsAsDeepAsTheFileAllowsSaveBack) {
  const int depth = kMaxJsonDepth - 1;  // the settings object is the first level
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  AppHarness h;
  h.with_settings_file(R"({"theme":"berry","toastDefaults":)" + deep + "}");
  h.set_up();
  ASSERT_EQ(h.state().settings.copy().theme, "berry");

  const std::string stored = h.call_now("get_settings").text;
  EXPECT_EQ(h.call_now("save_settings", R"({"settings":)" + stored + "}"), Reply::success("null"));
  EXPECT_EQ(settings_from_json_text(read_file(h.settings_file())).value().theme, "berry");
}

}  // namespace
}  // namespace chimelo::testing
