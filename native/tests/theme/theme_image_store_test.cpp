/*
 * Checks how theme images given as data URLs are stored: the text after the first comma is
 * strictly base64 decoded and written to theme-images under the app folder as bg-<16 hex digits of
 * the FNV-1a 64 hash of the bytes>.<extension>, the extension picked from the text before the
 * comma. A file or folder already at that name is answered as is, bad input creates nothing, and a
 * blocked folder answers nothing. Each test gets its own temporary root, removed afterwards;
 * default_app_data_dir is checked under a controlled HOME and XDG_DATA_HOME.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "theme/theme_image_store.hpp"

namespace chimelo::theme {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a missing file reads as empty.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Sorted so comparisons do not depend on directory order; directory_iterator throws if the folder
// is missing.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class ThemeImageStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder; app_dir_
    // itself is not created, letting tests see whether the store makes it.
    std::string pattern = (fs::temp_directory_path() / "chimelo-images-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    app_dir_ = root_ / "data" / "com.zolbe-chimelo.app";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path images() const { return app_dir_ / "theme-images"; }

  fs::path root_;
  fs::path app_dir_;
};

TEST(ThemeImageNames, ExtensionFromCaseSensitiveHeaderTests) {
  // Extensions come from plain, case-sensitive substring tests in a fixed order: gif and jpeg or
  // jpg are tried before webp, so "jpeg webp" gives jpg, and anything unmatched, even svg or
  // upper-case names, gives png.
  const std::pair<const char*, const char*> cases[] = {
      {"data:image/gif;base64", "gif"},
      {"data:image/jpeg;base64", "jpg"},
      {"data:image/jpg;base64", "jpg"},
      {"data:image/webp;base64", "webp"},
      {"data:image/png;base64", "png"},
      {"data:image/svg+xml;base64", "png"},
      {"data:image/bmp;base64", "png"},
      {"data:image/GIF;base64", "png"},
      {"data:image/JPEG;base64", "png"},
      {"data:image/webp;name=x.gif;base64", "gif"},  // first test in order wins
      {"jpeg webp", "jpg"},
      {"", "png"},
  };
  for (const auto& [header, extension] : cases) {
    EXPECT_EQ(theme_image_extension(header), extension) << header;
  }
}

TEST(ThemeImageNames, Fnv1a64KnownValues) {
  const auto hash = [](std::string_view s) {
    return fnv1a_64({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
  };
  // An empty input hashes to the 64-bit FNV offset basis, the name an empty body gets below.
  EXPECT_EQ(hash(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(hash("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(hash("foobar"), 0x85944171f73967e8ULL);
}

TEST_F(ThemeImageStore, StoresDecodedBytesUnderTheirHash) {
  const auto path = save_theme_image(app_dir_, "data:image/gif;base64,R0lGODlh");
  // The name holds the hash of the decoded bytes, not of the URL.
  const fs::path expected = images() / "bg-a97a61408bb73e85.gif";
  EXPECT_EQ(path, expected.string());
  EXPECT_EQ(read_file(expected), "GIF89a");
  EXPECT_EQ(names_in(images()), std::vector<std::string>{"bg-a97a61408bb73e85.gif"});
}

TEST_F(ThemeImageStore, NamesKeepSixteenDigitsAndEmptyBodiesStore) {
  // 00 00 hashes below 2^60; an empty body hashes to the offset basis.
  EXPECT_EQ(save_theme_image(app_dir_, "data:image/jpeg;base64,AAA="),
            (images() / "bg-08328807b4eb6fed.jpg").string());
  // Without a data: prefix the text after the first comma is still the body; here it is empty, so
  // the name takes the offset basis and the extension falls back to png.
  EXPECT_EQ(save_theme_image(app_dir_, "not a data url,"),
            (images() / "bg-cbf29ce484222325.png").string());
  EXPECT_EQ(fs::file_size(images() / "bg-cbf29ce484222325.png"), 0u);
  EXPECT_EQ(read_file(images() / "bg-08328807b4eb6fed.jpg"), std::string(2, '\0'));
}

TEST_F(ThemeImageStore, ExistingFileIsAnsweredNotRewritten) {
  const std::string url = "data:image/png;base64,QUJD";
  const auto first = save_theme_image(app_dir_, url);
  ASSERT_TRUE(first);
  write_file(*first, "something else");  // whatever stands there is kept

  EXPECT_EQ(save_theme_image(app_dir_, url), first);
  EXPECT_EQ(read_file(*first), "something else");

  fs::remove(*first);
  fs::create_directory(*first);  // even a folder at the name is answered
  EXPECT_EQ(save_theme_image(app_dir_, url), first);
  EXPECT_EQ(names_in(images()).size(), 1u);  // no temporary files left behind
}

TEST_F(ThemeImageStore, BadInputAnswersNothingAndCreatesNothing) {
  // Each URL has no comma or fails the strict decode, and the app folder is never created, so
  // decoding happens before any folder is made.
  for (const char* url :
       {"no comma at all", "data:image/png;base64,QUJ", "data:image/png;base64,QQ==\n",
        "data:image/png;base64,QU JD", "data:image/png;base64,-_8="}) {
    EXPECT_EQ(save_theme_image(app_dir_, url), std::nullopt) << url;
  }
  EXPECT_FALSE(fs::exists(app_dir_));
}

TEST_F(ThemeImageStore, BlockedFolderAnswersNothing) {
  // A file standing where theme-images should be, or a file as a parent of the app folder, makes
  // saving answer nothing, and the blocking file is left unchanged.
  fs::create_directories(app_dir_);
  write_file(images(), "a file where the folder should be");
  EXPECT_EQ(save_theme_image(app_dir_, "data:image/png;base64,QUJD"), std::nullopt);
  EXPECT_EQ(read_file(images()), "a file where the folder should be");

  const fs::path blocked_parent = root_ / "file-parent";
  write_file(blocked_parent, "x");
  EXPECT_EQ(save_theme_image(blocked_parent / "app", "data:image/png;base64,QUJD"), std::nullopt);
}

TEST_F(ThemeImageStore, PathThatIsNotUtf8IsAnsweredWithReplacementCharacters) {
  // 0xE9 alone is not UTF-8, so the returned string shows U+FFFD while the folder on disk keeps
  // the raw byte; the last 20 characters are the 16 hash digits, the dot and "png".
  const fs::path odd = root_ / "caf\xE9";
  const auto path = save_theme_image(odd, "data:image/png;base64,QUJD");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, (root_ / "caf\uFFFD" / "theme-images" / "bg-").string() +
                       path->substr(path->size() - 20));
  EXPECT_TRUE(fs::exists(odd / "theme-images"));
}

// Sets or unsets environment variables for one test.
class Env {
 public:
  // Records the value before changing it, so setting one name twice still restores the first saved
  // value when the destructor walks the records newest first.
  void set(const char* name, const char* value) {
    if (const char* old = std::getenv(name)) {
      saved_.emplace_back(name, std::string(old));
    } else {
      saved_.emplace_back(name, std::nullopt);
    }
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Env() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(AppDataDir, FollowsXdgDataHomeWhenAbsolute) {
  // XDG_DATA_HOME is used only when it is absolute; relative, empty or unset falls back to
  // HOME/.local/share, and each iteration's Env restores both variables before the next.
  const std::pair<const char*, const char*> cases[] = {
      {"/xdg/data", "/xdg/data/com.zolbe-chimelo.app"},
      {"relative/data", "/home/tester/.local/share/com.zolbe-chimelo.app"},
      {"", "/home/tester/.local/share/com.zolbe-chimelo.app"},
      {nullptr, "/home/tester/.local/share/com.zolbe-chimelo.app"},
  };
  for (const auto& [xdg, expected] : cases) {
    Env env;
    env.set("HOME", "/home/tester");
    env.set("XDG_DATA_HOME", xdg);
    EXPECT_EQ(default_app_data_dir(), fs::path(expected)) << (xdg ? xdg : "(unset)");
  }
}

}  // namespace
}  // namespace chimelo::theme
