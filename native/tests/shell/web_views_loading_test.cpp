// The web engine is a module loaded when the first window is built; a module that does not
// load fails that window with a clear error and leaves the shell usable.
#include <gtest/gtest.h>

#include "shell/gtk/app_context.hpp"
#include "shell/gtk/gtk_shell.hpp"

namespace chimelo::shell::gtk {
namespace {

WindowDescription notify_window() {
  WindowDescription d;
  d.label = "notify";
  d.page = "index.html?view=notify";
  return d;
}

TEST(WebViewsLoading, NoModuleBesideThisProgramIsAClearError) {
  // This test program is not installed beside the module.
  auto views = load_web_views();
  ASSERT_FALSE(views.ok());
  EXPECT_NE(views.error().find("cannot load the web engine"), std::string::npos) << views.error();
  EXPECT_NE(views.error().find(kWebViewsModule), std::string::npos) << views.error();
}

TEST(WebViewsLoading, AFailedLoadFailsTheWindowAndIsTriedAgainForTheNext) {
  auto context = build_app_context(app_bundle());
  ASSERT_TRUE(context.ok()) << context.error();
  GtkShell shell;
  shell.set_context(context.value());
  int attempts = 0;
  shell.set_web_views_loader([&attempts] {
    ++attempts;
    return Result<std::unique_ptr<WebViews>>::failure("cannot load the web engine: gone");
  });

  for (int i = 1; i <= 2; ++i) {
    const Status built = shell.build_window(notify_window());
    EXPECT_FALSE(built.ok());
    EXPECT_EQ(built.error(), "cannot load the web engine: gone");
    EXPECT_FALSE(shell.window_exists("notify"));
    EXPECT_EQ(attempts, i);
  }
  EXPECT_FALSE(shell.show("notify").ok());
}

}  // namespace
}  // namespace chimelo::shell::gtk
