/*
 * Tests app::run's start-up sequence against a fake launcher. The order is configure, then
 * build_context (on a thread other than the caller's with at least kStartupStackBytes of stack),
 * then build, then run_loop. The fake's run_loop calls the setup hook stored in configure, as the
 * loop's ready event would. A failed build_context or build ends the run with status 101 and one
 * line on the error stream.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <sstream>
#include <thread>

#include "app/app_harness.hpp"
#include "app/run.hpp"

namespace chimelo::testing {
namespace {

// Records the start-up steps and where the context was built.
class FakeLauncher : public shell::Launcher {
 public:
  FakeShell shell;
  FakeTray tray;
  FakeDialogs dialogs;
  FakeAutostart autostart;

  // Statuses the test sets to make a start-up step fail or to choose the loop's exit code.
  shell::Status context_status = shell::Status::success();
  shell::Status build_status = shell::Status::success();
  int loop_status = 0;

  std::vector<std::string> steps;
  shell::AppHooks* hooks = nullptr;
  // Filled in by build_context so the test can check which thread it ran on and how big that
  // thread's stack was.
  std::thread::id context_thread;
  std::size_t context_stack = 0;
  // Starts as a failure so a test can tell that setup was never reached.
  shell::Status setup_status = shell::Status::failure("not run");

  shell::Services services() override { return {shell, tray, dialogs, autostart}; }
  void configure(shell::AppHooks& h) override {
    steps.push_back("configure");
    hooks = &h;
  }
  shell::Status build_context() override {
    steps.push_back("build_context");
    context_thread = std::this_thread::get_id();
    pthread_attr_t attr;
    // pthread_getattr_np is a glibc extension. If it fails, context_stack stays 0 and the
    // stack-size expectation fails.
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &context_stack);
      pthread_attr_destroy(&attr);
    }
    return context_status;
  }
  shell::Status build() override {
    steps.push_back("build");
    return build_status;
  }
  int run_loop() override {
    steps.push_back("run_loop");
    // Relies on configure having stored the hooks first; run dereferences them without a null
    // check.
    setup_status = hooks->setup();  // the loop's ready event
    return loop_status;
  }
};

// Each fixture stores settings in its own temporary directory. Its scheduler starter does nothing,
// so no scheduler runs during these tests.
struct RunFixture {
  TempDir dir;
  FakeLauncher launcher;
  std::ostringstream errors;

  int run() {
    app::AppOptions options;
    options.store = SettingsStore(dir.path());
    options.start_scheduler = [](state::AppState&, scheduler::ReminderHandlers) {};
    return app::run(launcher, std::move(options), errors);
  }
};

// The setup hook called from run_loop must succeed and leave a tray icon, and nothing may be
// written to the error stream.
TEST(Run, ConfiguresBuildsTheContextOnABigStackThenBuildsAndRuns) {
  RunFixture f;
  f.launcher.loop_status = 0;
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.launcher.steps,
            (std::vector<std::string>{"configure", "build_context", "build", "run_loop"}));
  EXPECT_NE(f.launcher.context_thread, std::this_thread::get_id());
  EXPECT_GE(f.launcher.context_stack, app::kStartupStackBytes);
  EXPECT_TRUE(f.launcher.setup_status);
  EXPECT_TRUE(f.launcher.tray.icon);
  EXPECT_TRUE(f.errors.str().empty());
}

// Whatever run_loop returns is what run returns.
TEST(Run, ReturnsTheLoopsStatus) {
  RunFixture f;
  f.launcher.loop_status = 7;
  EXPECT_EQ(f.run(), 7);
}

// Each failure stops the sequence at the failing step and prefixes its error with a message naming
// that step.
TEST(Run, StartUpFailuresEndWithStatus101AndAMessage) {
  {
    RunFixture f;
    f.launcher.context_status = shell::Status::failure("asset table broken");
    EXPECT_EQ(f.run(), 101);
    EXPECT_EQ(f.errors.str(),
              "failed to create the generated application context: asset table broken\n");
    EXPECT_EQ(f.launcher.steps, (std::vector<std::string>{"configure", "build_context"}));
  }
  {
    RunFixture f;
    f.launcher.build_status = shell::Status::failure("no display");
    EXPECT_EQ(f.run(), 101);
    EXPECT_EQ(f.errors.str(), "error while building the application: no display\n");
    EXPECT_EQ(f.launcher.steps, (std::vector<std::string>{"configure", "build_context", "build"}));
  }
}

}  // namespace
}  // namespace chimelo::testing
