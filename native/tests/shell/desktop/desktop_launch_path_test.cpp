// Which path the launch-at-login entry names: the bin/ link of an install when it leads to the
// running program, the program's own path otherwise.
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "shell/gtk/desktop/launch_path.hpp"

namespace chimelo::shell::gtk {
namespace {

namespace fs = std::filesystem;

// Lays out an install in a temporary root: the program under lib/, an empty bin/ for the link, and
// a second file "other" that is not the program.
class DesktopLaunchPath : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* dir = g_dir_make_tmp("chimelo-launch-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    root_ = dir;
    g_free(dir);
    fs::create_directories(root_ / "lib" / "zolbe-chimelo");
    fs::create_directories(root_ / "bin");
    std::ofstream(program()) << "program";
    std::ofstream(root_ / "other") << "another program";
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string program() const {
    return (root_ / "lib" / "zolbe-chimelo" / "zolbe-chimelo").string();
  }
  std::string link() const { return (root_ / "bin" / "zolbe-chimelo").string(); }

  fs::path root_;
};

TEST_F(DesktopLaunchPath, TheLinkThatLeadsToTheProgramIsNamed) {
  // A relative link target resolves from bin/, so "../lib/..." reaches the program and the link is
  // chosen over the program's own path.
  fs::create_symlink("../lib/zolbe-chimelo/zolbe-chimelo", link());
  EXPECT_EQ(launch_path(program(), {link()}), link());
  // A candidate that is missing is passed over for the next one.
  EXPECT_EQ(launch_path(program(), {(root_ / "missing").string(), link()}), link());
}

TEST_F(DesktopLaunchPath, WithoutSuchALinkTheProgramNamesItself) {
  struct Case {
    const char* what;
    std::function<void()> make_link;
  };
  // Each case leaves the bin/ candidate as something other than a link resolving to the program:
  // absent, pointing elsewhere, dangling, or a plain copy.
  const Case cases[] = {
      {"no link at all", [] {}},
      {"a link to another program", [this] { fs::create_symlink("../other", link()); }},
      {"a dangling link", [this] { fs::create_symlink("../lib/gone", link()); }},
      {"a copy of the program, not a link", [this] { fs::copy_file(program(), link()); }},
  };
  for (const auto& c : cases) {
    // Clears whatever the previous case made; fs::remove returns false without throwing when
    // nothing is there.
    fs::remove(link());
    c.make_link();
    EXPECT_EQ(launch_path(program(), {link()}), program()) << c.what;
  }
}

// An empty program path yields an empty result even when a link to the real program exists.
TEST_F(DesktopLaunchPath, AnUnknownProgramStaysUnknown) {
  fs::create_symlink("../lib/zolbe-chimelo/zolbe-chimelo", link());
  EXPECT_EQ(launch_path("", {link()}), "");
}

}  // namespace
}  // namespace chimelo::shell::gtk
