// The file dialogs on a real display: what they offer, and that each answers its own caller
// exactly once.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/gtk/desktop/file_dialogs_native.hpp"
#include "shell/main_loop.hpp"

namespace chimelo::shell::gtk {
namespace {

namespace fs = std::filesystem;
using Answer = std::optional<fs::path>;

// Fixture that drives NativeFileDialogs on a live GTK display and finds its dialogs by scanning
// the toplevel windows, so each test answers a dialog the way a user would, through
// gtk_dialog_response. Each test gets its own temporary folder for the files it chooses.
class DesktopFileDialogsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The desktop portal would show its own dialog out of the test's reach.
    g_setenv("GTK_USE_PORTAL", "0", TRUE);
    // Without a display the test is skipped rather than failed; folder_ then stays empty, which
    // TearDown checks before removing anything.
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    // g_dir_make_tmp replaces the XXXXXX with a unique suffix and returns a string the caller must
    // g_free, so it is copied into folder_ first.
    gchar* dir = g_dir_make_tmp("chimelo-dialogs-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    folder_ = dir;
    g_free(dir);
  }
  void TearDown() override {
    // Destroys any dialog a failed test left visible, so the next test's open_dialogs scan cannot
    // find it. The pump that follows lets GTK finish the destruction before the folder goes.
    for (GtkFileChooserDialog* dialog : open_dialogs()) gtk_widget_destroy(GTK_WIDGET(dialog));
    // The condition is never true, so this just runs the main loop for the whole 100 ms.
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  // Every wait in the fixture goes through here, with a 20 s default that gives a real dialog time
  // to appear and load its folder.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return testing::pump_until(done, timeout);
  }

  // Only visible file chooser dialogs count, so a dialog that was hidden after answering is not
  // found again. Only the list is freed, not the windows in it.
  static std::vector<GtkFileChooserDialog*> open_dialogs() {
    std::vector<GtkFileChooserDialog*> found;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l != nullptr; l = l->next) {
      if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
        found.push_back(GTK_FILE_CHOOSER_DIALOG(l->data));
      }
    }
    g_list_free(toplevels);
    return found;
  }

  // Waits until exactly count dialogs are visible and returns the last in toplevel order, or
  // nullptr if that count never came. The two-dialog test does not rely on this order: it finds
  // the second dialog by excluding the first.
  GtkFileChooserDialog* wait_dialog(std::size_t count = 1) {
    EXPECT_TRUE(pump_until([&] { return open_dialogs().size() == count; }))
        << open_dialogs().size() << " dialogs open";
    auto dialogs = open_dialogs();
    return dialogs.size() == count ? dialogs.back() : nullptr;
  }

  // Only the list itself is freed; the filters stay with the chooser. Names come back in the
  // chooser's own list order.
  static std::vector<std::string> filter_names(GtkFileChooser* chooser) {
    std::vector<std::string> names;
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    for (GSList* l = filters; l != nullptr; l = l->next) {
      names.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(l->data)));
    }
    g_slist_free(filters);
    return names;
  }

  // Writes one byte so the file exists and the chooser can select it.
  fs::path make_file(const std::string& name) {
    fs::path path = folder_ / name;
    std::ofstream(path) << "x";
    return path;
  }

  fs::path folder_;
  NativeFileDialogs dialogs_;
};

TEST_F(DesktopFileDialogsWindow, OpenOffersTheFiltersAndAnswersTheChosenFile) {
  fs::path font = make_file("Gamja Flower.TTF");
  std::vector<Answer> answers;
  // The callback records every call, so the final equality check also proves the caller was
  // answered exactly once.
  dialogs_.open_file({std::nullopt, {{"글씨체 (ttf/otf)", {"ttf", "otf"}}}},
                     [&](Answer answer) { answers.push_back(answer); });
  GtkFileChooserDialog* dialog = wait_dialog();
  ASSERT_NE(dialog, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_OPEN);
  EXPECT_FALSE(gtk_file_chooser_get_select_multiple(chooser));
  EXPECT_EQ(filter_names(chooser), std::vector<std::string>{"글씨체 (ttf/otf)"});
  EXPECT_TRUE(answers.empty()) << "answered before the user chose";

  // The selection may not read back at once, so it is polled until it matches before the dialog is
  // accepted.
  gtk_file_chooser_set_filename(chooser, font.c_str());
  ASSERT_TRUE(pump_until([&] {
    gchar* chosen = gtk_file_chooser_get_filename(chooser);
    bool same = chosen != nullptr && font == chosen;
    g_free(chosen);
    return same;
  }));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pump_until([&] { return !answers.empty(); }));
  // Extra pumping after the first answer gives a second answer time to arrive, so a duplicate call
  // would show in the check below.
  pump_until([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(answers, std::vector<Answer>{font});
  EXPECT_TRUE(open_dialogs().empty());
}

TEST_F(DesktopFileDialogsWindow, CancelledOrClosedDialogsAnswerNothing) {
  // Cancel and closing the window (DELETE_EVENT) must both answer once, with nullopt.
  for (int response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT}) {
    std::vector<Answer> answers;
    dialogs_.open_file({}, [&](Answer answer) { answers.push_back(answer); });
    GtkFileChooserDialog* dialog = wait_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(filter_names(GTK_FILE_CHOOSER(dialog)).empty());
    gtk_dialog_response(GTK_DIALOG(dialog), response);
    ASSERT_TRUE(pump_until([&] { return !answers.empty(); }));
    pump_until([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(answers, std::vector<Answer>{std::nullopt}) << response;
  }
}

TEST_F(DesktopFileDialogsWindow, SaveProposesTheNameAndAsksBeforeReplacing) {
  std::vector<Answer> answers;
  dialogs_.save_file({{{"CHIMELO theme", {"quibeS2"}}}, "my-theme.quibeS2"},
                     [&](Answer answer) { answers.push_back(answer); });
  GtkFileChooserDialog* dialog = wait_dialog();
  ASSERT_NE(dialog, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
  // With overwrite confirmation on, GTK itself asks before an existing file is replaced.
  EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(chooser));
  EXPECT_EQ(filter_names(chooser), std::vector<std::string>{"CHIMELO theme"});
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  EXPECT_STREQ(name, "my-theme.quibeS2");
  g_free(name);

  // After the folder switch the chosen filename is the folder joined with the proposed name; the
  // poll waits for exactly that.
  gtk_file_chooser_set_current_folder(chooser, folder_.c_str());
  ASSERT_TRUE(pump_until([&] {
    gchar* chosen = gtk_file_chooser_get_filename(chooser);
    bool there = chosen != nullptr && folder_ / "my-theme.quibeS2" == chosen;
    g_free(chosen);
    return there;
  }));
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pump_until([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<Answer>{folder_ / "my-theme.quibeS2"});
}

TEST_F(DesktopFileDialogsWindow, TwoOpenDialogsEachAnswerTheirOwnCaller) {
  fs::path image = make_file("photo.png");
  // Both answers start as the path "unset", which differs from nullopt (a cancel) and from any
  // real choice, so each shows whether its callback has run.
  Answer first = fs::path("unset"), second = fs::path("unset");
  dialogs_.open_file({}, [&](Answer answer) { first = answer; });
  GtkFileChooserDialog* first_dialog = wait_dialog(1);
  dialogs_.open_file({}, [&](Answer answer) { second = answer; });
  ASSERT_NE(wait_dialog(2), nullptr);
  ASSERT_NE(first_dialog, nullptr);
  GtkFileChooserDialog* second_dialog = nullptr;
  for (GtkFileChooserDialog* d : open_dialogs()) {
    if (d != first_dialog) second_dialog = d;
  }
  ASSERT_NE(second_dialog, nullptr);

  // Cancelling the second dialog must answer only the second caller; first keeps "unset".
  gtk_dialog_response(GTK_DIALOG(second_dialog), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(pump_until([&] { return second != fs::path("unset"); }));
  EXPECT_EQ(second, std::nullopt);
  EXPECT_EQ(first, fs::path("unset"));

  GtkFileChooser* chooser = GTK_FILE_CHOOSER(first_dialog);
  gtk_file_chooser_set_filename(chooser, image.c_str());
  ASSERT_TRUE(pump_until([&] {
    gchar* chosen = gtk_file_chooser_get_filename(chooser);
    bool same = chosen != nullptr && image == chosen;
    g_free(chosen);
    return same;
  }));
  gtk_dialog_response(GTK_DIALOG(first_dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pump_until([&] { return first != fs::path("unset"); }));
  EXPECT_EQ(first, image);
}

TEST_F(DesktopFileDialogsWindow, ClosedByTheUserTheyGiveTheFocusBackBeforeTheyAnswer) {
  // The dialogs' windows live in another process: the focus goes back through the callback.
  std::string caller = "home";
  std::vector<std::string> seen;
  // The first callback gives the calling window's label, the second is told which label gets the
  // focus back. Focus calls and answers go into one list so their order can be checked.
  NativeFileDialogs dialogs(
      [&] { return caller; },
      [&](const std::string& label, std::uint32_t) { seen.push_back("focus back to " + label); });
  // Every answer takes the same way: a choice or none.
  for (int response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT}) {
    dialogs.open_file({}, [&](Answer) { seen.push_back("answer"); });
    GtkFileChooserDialog* dialog = wait_dialog();
    ASSERT_NE(dialog, nullptr);
    gtk_dialog_response(GTK_DIALOG(dialog), response);
    ASSERT_TRUE(pump_until([&] { return !seen.empty() && seen.back() == "answer"; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"focus back to home", "answer"})) << response;
    seen.clear();
  }

  // One that closes because its window went has no window to give the focus to; one that no
  // window's page opened neither.
  dialogs.open_file({}, [&](Answer) { seen.push_back("answer"); });
  // This dialog was opened for "home"; window_gone then makes it close, and its answer must come
  // with no focus call.
  ASSERT_NE(wait_dialog(), nullptr);
  dialogs.window_gone("home");
  // With the caller label empty, the next dialog has no window to give the focus to.
  caller.clear();
  dialogs.open_file({}, [&](Answer) { seen.push_back("answer"); });
  // Waiting for exactly one dialog also shows the first one has gone by now.
  GtkFileChooserDialog* dialog = wait_dialog();
  ASSERT_NE(dialog, nullptr);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  // One answer from each dialog and no focus entries.
  ASSERT_TRUE(pump_until([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"answer", "answer"}));
}

}  // namespace
}  // namespace chimelo::shell::gtk
