/*
 * Tests how App::dispatch answers the commands the page sends. Immediate commands reply before
 * dispatch returns, and any window work they cause is queued on the fake shell for afterwards. Bad
 * arguments produce one fixed error format and change no state, file, window or dialog. Arguments
 * that fail to parse are an error only for commands that read them, and unknown names are not
 * found. A dialog command's reply can come after later calls, and every command is refused before
 * setup.
 */
#include <gtest/gtest.h>

#include "app/app_harness.hpp"
#include "settings/json_read.hpp"
#include "settings/json_write.hpp"

namespace chimelo::testing {
namespace {

using shell::Reply;

// A minimal reminder (id, name, kind) for the window-opening commands.
constexpr const char* kReminder = R"({"id":"p1","name":"물","kind":"interval"})";

TEST(Dispatcher, AnswersEveryImmediateCommand) {
  AppHarness h;
  h.shell.data_dir = h.dir.path() / "data";
  h.set_up();
  struct Case {
    const char* command;
    std::string args;
    std::string reply;
    // queued counts shell tasks still pending after the reply; run_pending then clears them, so
    // each case starts from zero.
    std::size_t queued;  // window work left for after the reply
  };
  const std::string settings_json = settings_to_json_compact(h.state().settings.copy());
  // With a data folder set, save_theme_image stores an empty PNG under data/theme-images and
  // answers with this path as a JSON string.
  const std::string image_path = (h.dir.path() / "data/theme-images/bg-cbf29ce484222325.png");
  // get_paused ignores its arguments, so the second call reports the true set just before it;
  // get_settings ignores a stray key; a data URL without a comma answers null.
  const Case cases[] = {
      {"get_paused", "{}", "false", 0},
      {"set_paused", R"({"paused":true})", "null", 0},
      {"get_paused", R"({"paused":false,"other":1})", "true", 0},
      {"get_settings", "{}", settings_json, 0},
      {"get_settings", R"({"settings":5})", settings_json, 0},
      {"open_settings", "{}", "null", 0},
      {"open_pos_editor", std::string(R"({"area":null,"reminder":)") + kReminder + "}", "null", 1},
      {"preview_reminder", std::string(R"({"reminder":)") + kReminder + "}", "null", 1},
      {"notify_shown", R"({"delivery":7})", "null", 0},
      {"save_theme_image", R"({"dataUrl":"data:image/png;base64,"})", "\"" + image_path + "\"", 0},
      {"save_theme_image", R"({"dataUrl":"no comma"})", "null", 0},
      {"save_settings", R"({"settings":{"uiSize":"m"}})", "null", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(h.call_now(c.command, c.args), Reply::success(c.reply)) << c.command << c.args;
    EXPECT_EQ(h.shell.queued(), c.queued) << c.command;
    h.shell.run_pending();
  }
  // After all cases, save_settings has taken uiSize, paused stayed set and each window command has
  // built its window.
  EXPECT_EQ(h.state().settings.copy().uiSize, "m");
  EXPECT_TRUE(h.state().paused);
  EXPECT_TRUE(h.shell.window_exists("settings"));
  EXPECT_TRUE(h.shell.window_exists("posedit"));
  EXPECT_TRUE(h.shell.window_exists("notify"));
}

TEST(Dispatcher, ArgumentErrorsUseTheExactTextsAndRunNothing) {
  struct Case {
    const char* command;
    const char* args;
    const char* error;
  };
  // Errors read "invalid args `key` for command `name`: " plus the cause; non-object arguments
  // count as a missing key, while null and wrong types are type errors.
  const Case cases[] = {
      {"set_paused", "{}",
       "invalid args `paused` for command `set_paused`: command set_paused missing required key "
       "paused"},
      {"set_paused", "[true]",
       "invalid args `paused` for command `set_paused`: command set_paused missing required key "
       "paused"},
      {"set_paused", R"({"paused":"true"})",
       "invalid args `paused` for command `set_paused`: invalid type: string \"true\", expected a "
       "boolean"},
      {"set_paused", R"({"paused":null})",
       "invalid args `paused` for command `set_paused`: invalid type: null, expected a boolean"},
      {"save_settings", R"({"settings":{"language":5}})",
       "invalid args `settings` for command `save_settings`: invalid type: integer `5`, expected "
       "a string"},
      {"save_settings", R"({"Settings":{}})",
       "invalid args `settings` for command `save_settings`: command save_settings missing "
       "required key settings"},
      {"open_pos_editor", R"({"reminder":{"name":"n","kind":"k"}})",
       "invalid args `area` for command `open_pos_editor`: command open_pos_editor missing "
       "required key area"},
      {"open_pos_editor", R"({"area":{}})",
       "invalid args `reminder` for command `open_pos_editor`: command open_pos_editor missing "
       "required key reminder"},
      {"open_pos_editor", R"({"reminder":[],"area":{}})",
       "invalid args `reminder` for command `open_pos_editor`: invalid type: sequence, expected "
       "struct Reminder"},
      {"preview_reminder", R"({"reminder":{"kind":"daily"}})",
       "invalid args `reminder` for command `preview_reminder`: missing field `name`"},
      {"notify_shown", "{}",
       "invalid args `delivery` for command `notify_shown`: command notify_shown missing "
       "required key delivery"},
      {"notify_shown", R"({"delivery":-1})",
       "invalid args `delivery` for command `notify_shown`: expected a delivery number"},
      {"save_theme_image", R"({"dataUrl":5})",
       "invalid args `dataUrl` for command `save_theme_image`: invalid type: integer `5`, "
       "expected a string"},
      {"pick_file", "{}",
       "invalid args `kind` for command `pick_file`: command pick_file missing required key kind"},
      {"pick_file", R"({"kind":null})",
       "invalid args `kind` for command `pick_file`: invalid type: null, expected a string"},
      {"export_theme", R"({"content":1.5})",
       "invalid args `content` for command `export_theme`: invalid type: floating point `1.5`, "
       "expected a string"},
  };
  // A fresh harness per case lets each check show that the failed call changed nothing: pause
  // state, settings in memory and on disk, queued window work and dialogs.
  for (const Case& c : cases) {
    AppHarness h;
    h.set_up();
    const Settings before = h.state().settings.copy();
    const std::string file_before = read_file(h.settings_file());
    EXPECT_EQ(h.call_now(c.command, c.args), Reply::error(c.error)) << c.command << c.args;
    EXPECT_FALSE(h.state().paused);
    EXPECT_EQ(h.state().settings.copy(), before);
    EXPECT_EQ(read_file(h.settings_file()), file_before);
    EXPECT_EQ(h.shell.queued(), 0u);
    EXPECT_TRUE(h.dialogs.open.empty());
  }
}

TEST(Dispatcher, ArgumentTextThatDoesNotParseIsTheArgumentsError) {
  AppHarness h;
  h.set_up();
  // An unclosed brace, arrays nested 200 deep and empty text all fail to parse; each is reported
  // under set_paused's own argument key.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const std::string nested = R"({"paused":)" + deep + "}";
  for (const std::string& args : {std::string("{"), nested, std::string("")}) {
    const Reply reply = h.call_now("set_paused", args);
    EXPECT_FALSE(reply.ok) << args;
    EXPECT_EQ(reply.text.rfind("invalid args `paused` for command `set_paused`: ", 0), 0u)
        << reply.text;
  }
  // A command that reads nothing does not care.
  EXPECT_TRUE(h.call_now("get_paused", "{").ok);
}

TEST(Dispatcher, UnknownNamesAreNotFound) {
  AppHarness h;
  h.set_up();
  // Names are matched exactly: a near miss, another case, a trailing space, the empty name and a
  // dotted name are all unknown.
  for (const char* name : {"get_setting", "GET_SETTINGS", "get_settings ", "", "window.show"}) {
    EXPECT_EQ(h.call_now(name), Reply::error("Command " + std::string(name) + " not found"));
  }
}

// The import dialog stays open while get_settings is answered at once; the import reply follows
// only when the dialog is answered.
TEST(Dispatcher, ADialogCommandIsAnsweredAfterALaterCall) {
  AppHarness h;
  h.set_up();
  h.call("import_theme");
  h.call("get_settings");
  ASSERT_EQ(h.replies.size(), 1u);
  EXPECT_EQ(h.replies[0].text, settings_to_json_compact(h.state().settings.copy()));
  h.dialogs.answer(std::nullopt);
  ASSERT_EQ(h.replies.size(), 2u);
  EXPECT_EQ(h.replies[1], Reply::success(R"({"kind":"cancelled"})"));
}

// Pausing from the page changes the state that get_paused reports but sends no relabel to the
// tray.
TEST(Dispatcher, SetPausedDoesNotRelabelTheTray) {
  AppHarness h;
  h.set_up();
  h.call_now("set_paused", R"({"paused":true})");
  EXPECT_TRUE(h.tray.relabels.empty());
  EXPECT_EQ(h.call_now("get_paused"), Reply::success("true"));
  h.call_now("set_paused", R"({"paused":false})");
  EXPECT_EQ(h.call_now("get_paused"), Reply::success("false"));
}

// The preview uses the reminder exactly as sent, disabled and not in settings, even while paused;
// the reply comes before run_pending builds the pop-up, whose init script carries that reminder's
// fields.
TEST(Dispatcher, PreviewShowsTheReminderAsReceivedEvenWhilePaused) {
  AppHarness h;
  h.set_up();
  h.state().paused = true;
  h.call_now("preview_reminder",
             R"({"reminder":{"name":"not saved","kind":"x","enabled":false,"posX":0.1}})");
  EXPECT_TRUE(h.shell.calls.empty());  // replied before the pop-up exists
  h.shell.run_pending();
  ASSERT_EQ(h.shell.built.size(), 1u);
  EXPECT_NE(h.shell.built[0].init_script.find(R"("name":"not saved")"), std::string::npos);
  EXPECT_NE(h.shell.built[0].init_script.find(R"("posX":0.1)"), std::string::npos);
}

// The harness sets no data folder here, so saving an image answers null instead of a path.
TEST(Dispatcher, SaveThemeImageAnswersNullWithoutADataFolder) {
  AppHarness h;
  h.set_up();
  EXPECT_EQ(h.call_now("save_theme_image", R"({"dataUrl":"data:image/png;base64,"})"),
            Reply::success("null"));
}

// Before setup, dispatch still answers at once, but with an error.
TEST(Dispatcher, CommandsBeforeSetupAreRefused) {
  AppHarness h;
  const Reply reply = h.call_now("get_settings");
  EXPECT_FALSE(reply.ok);
}

}  // namespace
}  // namespace chimelo::testing
