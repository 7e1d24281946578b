// Which local files a page may read, and that refusals never block.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/gtk/pages/local_file.hpp"
#include "shell/gtk/pages/media_type.hpp"

namespace chimelo::shell::gtk {
namespace {

namespace fs = std::filesystem;

// local_path_from_url percent-decodes and requires an absolute result. It cuts at '?' and keeps
// '+' as '+'. It refuses any ".." segment, whether written plainly or encoded, in either case, as
// well as an encoded NUL and bad or cut-off escapes. Names that merely contain dots, such as
// "a..b" or "...", pass.
TEST(LocalFile, PathsFromFileAddresses) {
  struct Case {
    const char* encoded;  // the part after "chimelo://file/"
    const char* path;     // nullptr: refused
  };
  const Case cases[] = {
      {"%2Ftmp%2Fa.png", "/tmp/a.png"},
      {"%2Fhome%2Fu%2Fmy%20pictures%2Fa%20b.png", "/home/u/my pictures/a b.png"},
      {"%2Fhome%2F%ED%95%9C%EA%B8%80%2F%EC%82%AC%EC%A7%84.png",
       "/home/\xED\x95\x9C\xEA\xB8\x80/\xEC\x82\xAC\xEC\xA7\x84.png"},
      {"%2Fa%23b.png", "/a#b.png"},
      {"%2Fa..b.png", "/a..b.png"},
      {"%2Fx%2F...%2Fy", "/x/.../y"},
      {"%2Fx%2F..hidden", "/x/..hidden"},
      {"%2Ftmp%2Fa.png?v=2", "/tmp/a.png"},
      {"%2Fa+b.png", "/a+b.png"},
      {"/tmp/plain.png", "/tmp/plain.png"},
      // refused
      {"%2Ftmp%2F..%2Fetc%2Fpasswd", nullptr},
      {"%2Ftmp%2F%2E%2E%2Fetc%2Fpasswd", nullptr},
      {"%2Ftmp%2F%2e%2e%2Fetc", nullptr},
      {"%2F..", nullptr},
      {"/tmp/../etc/passwd", nullptr},
      {"..%2Fetc%2Fpasswd", nullptr},
      {"tmp%2Fa.png", nullptr},
      {"a.png", nullptr},
      {"", nullptr},
      {"%2Ftmp%2Fa%00.png", nullptr},
      {"%2Ftmp%2Fa%zz.png", nullptr},
      {"%2Ftmp%2Fa%2", nullptr},
  };
  for (const auto& c : cases) {
    auto path = local_path_from_url(c.encoded);
    if (c.path) {
      ASSERT_TRUE(path.ok()) << c.encoded << ": " << path.error();
      EXPECT_EQ(path.value(), c.path);
    } else {
      EXPECT_FALSE(path.ok()) << c.encoded << " gave " << path.value();
    }
  }
}

// Each test gets its own folder, named with the process id and the test name, so concurrent runs
// do not collide. It is emptied before the test and removed after.
class LocalFileOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("chimelo-local-file-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  fs::path dir_;
};

// The media type comes from the extension, matched without regard to case (".PNG" gives
// image/png), not from the content. The size is the 16 bytes written, and the descriptor reads
// from the start.
TEST_F(LocalFileOpen, OpensRegularFilesWithTheirMediaType) {
  const fs::path image = write("Sky Photo.PNG", "not really a png");
  auto file = open_local_file(image);
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(file.value().size(), 16u);
  EXPECT_EQ(file.value().media_type(), "image/png");
  char buffer[32] = {};
  EXPECT_EQ(::read(file.value().fd(), buffer, sizeof buffer), 16);

  // A link to a regular file is that file.
  fs::create_symlink(image, dir_ / "link.png");
  EXPECT_TRUE(open_local_file(dir_ / "link.png").ok());
}

// Only regular files open. A FIFO, devices, a link to a device, a folder, procfs entries and a
// missing file are all refused, and none of these calls may block. The sysfs file is checked only
// where it exists.
TEST_F(LocalFileOpen, RefusesEverythingButRegularFilesWithoutBlocking) {
  const fs::path fifo = dir_ / "pipe.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero.png");
  fs::create_directories(dir_ / "folder.png");

  const std::string refused[] = {
      fifo.string(),  // would block on open or read
      "/dev/zero",    // never ends
      "/dev/null",
      (dir_ / "zero.png").string(),    // a link to a device
      (dir_ / "folder.png").string(),  // a folder
      "/proc/self/status",             // generated on read
      "/proc/self/mem",
      (dir_ / "missing.png").string(),
  };
  for (const auto& path : refused) {
    EXPECT_FALSE(open_local_file(path).ok()) << path;
  }
  if (fs::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
    EXPECT_FALSE(open_local_file("/sys/kernel/mm/transparent_hugepage/enabled").ok());
  }
}

// The extension is matched without regard to case. No extension, or an unknown one, gives
// application/octet-stream, and a dot in a folder name does not count as an extension.
TEST(MediaType, ByExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  const Case cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/core/ipc.js", "text/javascript"},
      {"/styles.css", "text/css"},
      {"/memo-bg.png", "image/png"},
      {"/Jua-Regular.ttf", "font/ttf"},
      {"/x/Font.OTF", "font/otf"},
      {"/a/b.JPG", "image/jpeg"},
      {"/a/b.jpeg", "image/jpeg"},
      {"/a/b.gif", "image/gif"},
      {"/a/b.webp", "image/webp"},
      {"/a/b.bmp", "image/bmp"},
      {"/a/ding.wav", "audio/wav"},
      {"/a/noext", "application/octet-stream"},
      {"/a.b/noext", "application/octet-stream"},
      {"/a/b.exe", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(media_type_for(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace chimelo::shell::gtk
