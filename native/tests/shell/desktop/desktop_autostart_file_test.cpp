// The autostart entry on disk: written when enabled, removed when disabled, errors reported
// and nothing else touched.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/gtk/desktop/autostart_entry.hpp"
#include "shell/gtk/desktop/autostart_xdg.hpp"

namespace chimelo::shell::gtk {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary root, removed in TearDown; the entry lies two folders below it,
// and those folders are left for the code under test to create.
class DesktopAutostartFile : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* dir = g_dir_make_tmp("chimelo-autostart-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    root_ = dir;
    g_free(dir);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path entry() const { return root_ / "config" / "autostart" / "ZOLBE-Chimelo.desktop"; }

  // Reads the whole file in binary mode, so comparisons see the exact bytes that were written.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
};

TEST_F(DesktopAutostartFile, EnableWritesTheEntryAndDisableRemovesIt) {
  XdgAutostart autostart(entry(), "/opt/My Apps/zolbe-chimelo");
  EXPECT_FALSE(autostart.is_enabled().value());

  ASSERT_TRUE(autostart.enable().ok());
  EXPECT_EQ(read(entry()), autostart_entry_text("/opt/My Apps/zolbe-chimelo").value());
  EXPECT_TRUE(autostart.is_enabled().value());
  // The autostart folder created by enable has owner-only read, write and execute; masking with
  // perms::all keeps special bits out of the comparison.
  EXPECT_EQ(fs::status(entry().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  // Nothing but the entry is left in the folder (no temporary files).
  EXPECT_EQ(std::distance(fs::directory_iterator(entry().parent_path()), {}), 1);

  ASSERT_TRUE(autostart.disable().ok());
  EXPECT_FALSE(fs::exists(entry()));
  EXPECT_FALSE(autostart.is_enabled().value());
  // Disabling again, with nothing there, is fine.
  EXPECT_TRUE(autostart.disable().ok());
}

// An existing entry with other content is overwritten with the text for the new program path.
TEST_F(DesktopAutostartFile, EnableReplacesAStaleEntry) {
  fs::create_directories(entry().parent_path());
  std::ofstream(entry()) << "[Desktop Entry]\nExec=/old/place/zolbe-chimelo\n";
  XdgAutostart autostart(entry(), "/new/place/zolbe-chimelo");
  ASSERT_TRUE(autostart.enable().ok());
  EXPECT_EQ(read(entry()), autostart_entry_text("/new/place/zolbe-chimelo").value());
}

TEST_F(DesktopAutostartFile, EnableLeavesAnIdenticalEntryAlone) {
  XdgAutostart autostart(entry(), "/usr/bin/zolbe-chimelo");
  ASSERT_TRUE(autostart.enable().ok());
  struct stat before {};
  ASSERT_EQ(::stat(entry().c_str(), &before), 0);
  ASSERT_TRUE(autostart.enable().ok());
  struct stat after {};
  ASSERT_EQ(::stat(entry().c_str(), &after), 0);
  // The same inode after a second enable shows the matching file was not replaced by a new one.
  EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(DesktopAutostartFile, ErrorsAreReportedAndTouchNothingElse) {
  {
    // A folder where the entry should be: neither written over nor deleted.
    fs::create_directories(entry());
    XdgAutostart autostart(entry(), "/usr/bin/zolbe-chimelo");
    EXPECT_FALSE(autostart.enable().ok());
    EXPECT_FALSE(autostart.disable().ok());
    EXPECT_TRUE(fs::is_directory(entry()));
    EXPECT_FALSE(autostart.is_enabled().value());
    fs::remove(entry());
  }
  {
    // A file where the autostart folder should be.
    fs::path blocked = root_ / "blocked" / "autostart" / "ZOLBE-Chimelo.desktop";
    // Creates root/blocked, then writes a plain file where the autostart folder would go, so
    // creating that folder must fail.
    fs::create_directories(blocked.parent_path().parent_path());
    std::ofstream(blocked.parent_path()) << "not a folder";
    XdgAutostart autostart(blocked, "/usr/bin/zolbe-chimelo");
    EXPECT_FALSE(autostart.enable().ok());
    // Disabling succeeds because no entry can exist below a file, and the file's own content is
    // checked to be untouched.
    EXPECT_TRUE(autostart.disable().ok());  // nothing can be there
    EXPECT_EQ(read(blocked.parent_path()), "not a folder");
  }
  {
    // An empty program path and a path that is not valid UTF-8 both make enable fail with nothing
    // written, as the final existence check shows.
    XdgAutostart unknown_program(entry(), "");
    EXPECT_FALSE(unknown_program.enable().ok());
    XdgAutostart unwritable_path(entry(), "/opt/\xff/zolbe-chimelo");
    EXPECT_FALSE(unwritable_path.enable().ok());
    EXPECT_FALSE(fs::exists(entry()));
  }
}

// Compares by file identity, since /proc/self/exe links to the running test binary and the
// returned path may be spelled differently.
TEST(DesktopAutostartExecutable, IsThisProgram) {
  std::string path = current_executable_path();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}

}  // namespace
}  // namespace chimelo::shell::gtk
