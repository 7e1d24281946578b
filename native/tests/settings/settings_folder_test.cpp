/*
 * Tests settings_folder_for, which picks the settings folder from a SettingsFolderEnvironment
 * holding an optional config home, home folder and runtime folder. It also tests
 * private_runtime_folder, which makes or checks the app's folder under a runtime folder. The
 * config home is used only when absolute, then the home's .config, then a private runtime folder.
 * Relative, empty or missing values are skipped, and when none is usable the result is empty.
 */
#include "settings/settings_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.hpp"

namespace chimelo {
namespace {

// Returns the permission and special bits of p itself, not of a symlink target, since lstat is
// used; returns 0 when p cannot be examined.
mode_t mode_of(const std::filesystem::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// An empty config home is skipped just like a missing one.
TEST(SettingsFolderTest, ConfigHomeThenHomeConfig) {
  const struct {
    SettingsFolderEnvironment env;
    std::optional<std::filesystem::path> folder;
  } cases[] = {
      {{"/x/cfg", "/home/u", "/run/user/1"}, "/x/cfg/ZOLBE-Chimelo"},
      {{"relative/cfg", "/home/u", "/run/user/1"}, "/home/u/.config/ZOLBE-Chimelo"},
      {{"", "/home/u", std::nullopt}, "/home/u/.config/ZOLBE-Chimelo"},
      {{std::nullopt, "/home/u", std::nullopt}, "/home/u/.config/ZOLBE-Chimelo"},
      {{std::nullopt, "home/u", std::nullopt}, std::nullopt},
      {{std::nullopt, std::nullopt, "relative/run"}, std::nullopt},
      {{std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(settings_folder_for(c.env), c.folder)
        << c.env.xdg_config_home.value_or("-") << " " << c.env.home.value_or("-");
  }
}

// With only a runtime folder, the app folder is created under it with mode 0700.
TEST(SettingsFolderTest, WithoutAHomeUsesAPrivateRuntimeFolder) {
  testing::TempFolder runtime;
  const auto folder = settings_folder_for({std::nullopt, std::nullopt, runtime.path().string()});
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(*folder, runtime / "ZOLBE-Chimelo");
  EXPECT_TRUE(std::filesystem::is_directory(*folder));
  EXPECT_EQ(mode_of(*folder), 0700u);
}

TEST(SettingsFolderTest, RuntimeFolderIsTightenedWhenTooOpen) {
  testing::TempFolder runtime;
  // The chmod after mkdir makes the mode exactly 0777 whatever the umask. The helper must still
  // succeed and narrow the mode to 0700.
  ASSERT_EQ(::mkdir((runtime / "ZOLBE-Chimelo").c_str(), 0777), 0);
  ::chmod((runtime / "ZOLBE-Chimelo").c_str(), 0777);
  ASSERT_TRUE(private_runtime_folder(runtime.path()).has_value());
  EXPECT_EQ(mode_of(runtime / "ZOLBE-Chimelo"), 0700u);
}

// A symlink to a real folder, a plain file at the folder's name and a relative runtime path are
// all refused.
TEST(SettingsFolderTest, RuntimeFolderRefusesSymlinksAndFiles) {
  testing::TempFolder runtime;
  testing::TempFolder elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.path(), runtime / "ZOLBE-Chimelo");
  EXPECT_EQ(private_runtime_folder(runtime.path()), std::nullopt);

  testing::TempFolder runtime2;
  testing::write_file(runtime2 / "ZOLBE-Chimelo", "x");
  EXPECT_EQ(private_runtime_folder(runtime2.path()), std::nullopt);

  EXPECT_EQ(private_runtime_folder("relative"), std::nullopt);
}

TEST(SettingsFolderTest, RuntimeFolderOwnedBySomeoneElseIsRefused) {
  // Handing the folder to another user needs root, so the test is skipped otherwise. A folder
  // owned by another user id is refused even with mode 0700.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder to another user";
  testing::TempFolder runtime;
  const auto folder = runtime / "ZOLBE-Chimelo";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::chown(folder.c_str(), 12345, 12345), 0);
  EXPECT_EQ(private_runtime_folder(runtime.path()), std::nullopt);
}

}  // namespace
}  // namespace chimelo
