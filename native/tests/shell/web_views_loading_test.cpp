// What builds the windows is found when the first window is built: the window host (a process
// of its own) in the program, the web-view module inside the host. One that does not start or
// that dies fails its windows with a clear error and leaves the shell usable for the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "shell/gtk/app_context.hpp"
#include "shell/gtk/gtk_shell.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/main_loop.hpp"

namespace chimelo::shell::gtk {
namespace {

WindowDescription notify_window() {
  WindowDescription d;
  d.label = "notify";
  d.page = "index.html?view=notify";
  return d;
}

// Built hidden: its page shows it once it has run.
WindowDescription home_window() {
  WindowDescription d;
  d.label = "settings";
  d.page = "index.html?view=settings";
  d.visible = false;
  return d;
}

using testing::pump_for;
using testing::pump_until;

class WindowBuilders : public ::testing::Test {
 protected:
  void SetUp() override {
    mark_main_thread();
    auto context = build_app_context(app_bundle());
    ASSERT_TRUE(context.ok()) << context.error();
    context_.emplace(std::move(context).value());
    shell_.set_context(*context_);
  }

  /// The shell builds its windows in `host` (a program), ended `idle_ms` after the last hides.
  RemoteWebViews& use_host(const std::string& host, unsigned idle_ms = 60000) {
    auto views = std::make_shared<std::unique_ptr<WebViews>>(
        std::make_unique<RemoteWebViews>(host, idle_ms));
    auto& kept = static_cast<RemoteWebViews&>(**views);
    // The shell keeps what its loader gave once it has succeeded.
    shell_.set_web_views_loader(
        [views] { return Result<std::unique_ptr<WebViews>>::of(std::move(*views)); });
    return kept;
  }

  /// A stand-in host that reads the socket until the tray closes it, then ends.
  std::string quiet_host() {
    const auto path =
        std::filesystem::path(::testing::TempDir()) / ("quiet-host-" + std::to_string(::getpid()));
    std::ofstream(path) << "#!/bin/sh\nexec cat <&3 >/dev/null\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }

  std::optional<AppContext> context_;
  GtkShell shell_;
};

TEST(WebViewsLoading, NoModuleBesideThisProgramIsAClearError) {
  // This test program is not installed beside the module.
  auto views = load_web_views();
  ASSERT_FALSE(views.ok());
  EXPECT_NE(views.error().find("cannot load the web engine"), std::string::npos) << views.error();
  EXPECT_NE(views.error().find(kWebViewsModule), std::string::npos) << views.error();
}

TEST_F(WindowBuilders, AFailedLoadFailsTheWindowAndIsTriedAgainForTheNext) {
  int attempts = 0;
  shell_.set_web_views_loader([&attempts] {
    ++attempts;
    return Result<std::unique_ptr<WebViews>>::failure("cannot load the web engine: gone");
  });

  for (int i = 1; i <= 2; ++i) {
    const Status built = shell_.build_window(notify_window());
    EXPECT_FALSE(built.ok());
    EXPECT_EQ(built.error(), "cannot load the web engine: gone");
    EXPECT_FALSE(shell_.window_exists("notify"));
    EXPECT_EQ(attempts, i);
  }
  EXPECT_FALSE(shell_.show("notify").ok());
}

TEST_F(WindowBuilders, AHostThatCannotStartFailsEachWindowClearly) {
  use_host("/nonexistent/chimelo-window-host");
  for (int i = 1; i <= 2; ++i) {
    const Status built = shell_.build_window(notify_window());
    ASSERT_FALSE(built.ok());
    EXPECT_NE(built.error().find("cannot start the window host"), std::string::npos)
        << built.error();
    EXPECT_FALSE(shell_.window_exists("notify"));
  }
}

TEST_F(WindowBuilders, AHostThatDiesClosesItsWindowAndTheNextWindowStartsAnother) {
  RemoteWebViews& views = use_host("/bin/false");
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(shell_.build_window(notify_window()).ok());
    EXPECT_TRUE(views.host_running());
    EXPECT_TRUE(
        pump_until([&] { return !shell_.window_exists("notify"); }, std::chrono::seconds(10)));
    EXPECT_FALSE(views.host_running());
  }
}

TEST_F(WindowBuilders, TheHostEndsAWhileAfterTheLastWindowHides) {
  RemoteWebViews& views = use_host(quiet_host(), 300);
  ASSERT_TRUE(shell_.build_window(notify_window()).ok());
  ASSERT_TRUE(shell_.build_window(home_window()).ok());
  ASSERT_TRUE(shell_.hide("notify").ok());
  // The home window's page has not run yet: it will show the window itself.
  EXPECT_FALSE(pump_until([&] { return !views.host_running(); }, std::chrono::seconds(1)));
  ASSERT_TRUE(shell_.close("settings").ok());

  // Showing again in time keeps the host and the window.
  pump_for(std::chrono::milliseconds(150));
  ASSERT_TRUE(shell_.show("notify").ok());
  EXPECT_FALSE(pump_until([&] { return !views.host_running(); }, std::chrono::seconds(1)));
  EXPECT_TRUE(shell_.window_exists("notify"));

  ASSERT_TRUE(shell_.hide("notify").ok());
  EXPECT_TRUE(pump_until([&] { return !views.host_running(); }, std::chrono::seconds(5)));
  EXPECT_TRUE(pump_until([&] { return !shell_.window_exists("notify"); }, std::chrono::seconds(1)));
  // The next pop-up starts a new host.
  ASSERT_TRUE(shell_.build_window(notify_window()).ok());
  EXPECT_TRUE(views.host_running());
}

TEST_F(WindowBuilders, ASoundKeepsTheHostUntilItEnds) {
  // A stand-in host whose page plays a sound until the test lets it end.
  const auto dir = std::filesystem::path(::testing::TempDir());
  const auto ended = dir / ("sound-ended-" + std::to_string(::getpid()));
  const auto host = dir / ("sounding-host-" + std::to_string(::getpid()));
  std::ofstream(host) << "#!/bin/sh\n"
                      << "echo '{\"op\":\"sound\",\"playing\":true}' >&3\n"
                      << "while [ ! -e '" << ended.string() << "' ]; do sleep 0.05; done\n"
                      << "echo '{\"op\":\"sound\",\"playing\":false}' >&3\n"
                      << "exec cat <&3 >/dev/null\n";
  std::filesystem::permissions(host, std::filesystem::perms::owner_all);
  RemoteWebViews& views = use_host(host.string(), 300);
  ASSERT_TRUE(shell_.build_window(notify_window()).ok());
  ASSERT_TRUE(shell_.hide("notify").ok());
  EXPECT_FALSE(pump_until([&] { return !views.host_running(); }, std::chrono::seconds(1)));

  std::ofstream(ended).flush();
  EXPECT_TRUE(pump_until([&] { return !views.host_running(); }, std::chrono::seconds(5)));
  std::filesystem::remove(ended);
  std::filesystem::remove(host);
}

}  // namespace
}  // namespace chimelo::shell::gtk
