// The per-user lock that keeps one running copy when there is no session bus.
#include "shell/gtk/instance_lock.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "settings/test_support.hpp"

namespace chimelo::shell::gtk {
namespace {

namespace fs = std::filesystem;
using State = InstanceLock::State;

// state_in_another_process forks a child that tries the lock and exits with the State value as its
// exit status. The parent reads it back through WEXITSTATUS. This only works while every State
// value fits in the 0–255 exit-status range.
class InstanceLockTest : public ::testing::Test {
 protected:
  // What another process sees when it tries the lock at `file`.
  static State state_in_another_process(const fs::path& file) {
    const pid_t child = ::fork();
    // _exit ends the child without running the destructors and test-framework teardown it
    // inherited from the parent.
    if (child == 0) _exit(static_cast<int>(InstanceLock::try_take(file).state()));
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<State>(WEXITSTATUS(status));
  }

  chimelo::testing::TempFolder dir_;
};

TEST_F(InstanceLockTest, OneHolderAtATimeAndFreeAgainWhenItEnds) {
  const fs::path file = dir_ / "instance.lock";
  // Kept in an optional so this holder can be ended with reset() while the moved-to lock lives on.
  std::optional<InstanceLock> first = InstanceLock::try_take(file);
  ASSERT_EQ(first->state(), State::taken) << first->error();
  // The lock file is created readable and writable by its owner only, with no group or other bits.
  EXPECT_EQ((fs::status(file).permissions() & fs::perms::all),
            fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_EQ(InstanceLock::try_take(file).state(), State::held_by_another);
  EXPECT_EQ(state_in_another_process(file), State::held_by_another);

  // Moving keeps the one lock; only the end of the last holder frees it.
  InstanceLock moved = std::move(*first);
  first.reset();
  EXPECT_EQ(state_in_another_process(file), State::held_by_another);
  // Assigning a new lock over `moved` ends its hold on `file`, so both another process and this
  // one can now take it.
  moved = InstanceLock::try_take(dir_ / "other.lock");
  EXPECT_EQ(state_in_another_process(file), State::taken);
  EXPECT_EQ(InstanceLock::try_take(file).state(), State::taken);
}

// A directory, a path under a folder that does not exist, and a symlink to a missing target all
// give unavailable, each with an error that names the path. The link target is never created.
TEST_F(InstanceLockTest, AFileThatCannotBeLockedIsUnavailableNotHeld) {
  fs::create_directory(dir_ / "a-folder");
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_symlink(elsewhere, dir_ / "a-link");
  for (const fs::path& file :
       {dir_ / "a-folder", dir_ / "missing" / "instance.lock", dir_ / "a-link"}) {
    const InstanceLock lock = InstanceLock::try_take(file);
    EXPECT_EQ(lock.state(), State::unavailable) << file;
    EXPECT_NE(lock.error().find(file.string()), std::string::npos) << lock.error();
  }
  EXPECT_FALSE(fs::exists(elsewhere)) << "the link was followed";
}

}  // namespace
}  // namespace chimelo::shell::gtk
