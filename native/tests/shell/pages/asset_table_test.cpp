// The embedded front end: every file of src/, served decompressed by path.
#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/gtk/pages/asset_table.hpp"

namespace chimelo::shell::gtk {
namespace {

namespace fs = std::filesystem;

// The front-end source folder, three levels up from the test data folder. The bundle is checked
// against this tree.
const fs::path kFrontEnd = fs::path(CHIMELO_TEST_DATA_DIR) / ".." / ".." / ".." / "src";

// Reads the raw bytes in binary mode, so no newline translation happens before comparing.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every regular, non-dot file under src must be served at "/" plus its relative path, with
// identical bytes. The asset count must also equal the number of such files, so the bundle holds
// nothing extra.
TEST(AssetTable, HoldsEveryFrontEndFileAsItIs) {
  const AssetTable table(app_bundle());
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kFrontEnd)) {
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    ++files;
    // generic_string uses forward slashes, so src/core/ipc.js becomes "/core/ipc.js".
    const std::string key =
        (fs::path("/") / fs::relative(entry.path(), kFrontEnd)).generic_string();
    auto served = table.serve(key);
    ASSERT_TRUE(served.ok()) << key << ": " << served.error();
    EXPECT_TRUE(served.value().content == read(entry.path())) << key;
  }
  EXPECT_EQ(table.bundle().assets.size(), files);
}

// Each key must be found and served, with the media type its extension calls for.
TEST(AssetTable, HasThePagesModulesStylesImagesAndFonts) {
  const AssetTable table(app_bundle());
  struct Case {
    const char* key;
    const char* type;
  };
  const Case cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/main.js", "text/javascript"},
      {"/core/ipc.js", "text/javascript"},
      {"/core/dom.js", "text/javascript"},
      {"/core/util.js", "text/javascript"},
      {"/core/sound.js", "text/javascript"},
      {"/state/settings.js", "text/javascript"},
      {"/theme/constants.js", "text/javascript"},
      {"/theme/apply.js", "text/javascript"},
      {"/theme/toast.js", "text/javascript"},
      {"/i18n/index.js", "text/javascript"},
      {"/views/home/start.js", "text/javascript"},
      {"/views/home/editor.js", "text/javascript"},
      {"/views/home/sheet.js", "text/javascript"},
      {"/views/notify.js", "text/javascript"},
      {"/views/posedit.js", "text/javascript"},
      {"/styles.css", "text/css"},
      {"/memo-bg.png", "image/png"},
      {"/home-bg.png", "image/png"},
      {"/GamjaFlower-Regular.ttf", "font/ttf"},
      {"/NanumPenScript-Regular.ttf", "font/ttf"},
      {"/Jua-Regular.ttf", "font/ttf"},
      {"/Gaegu-Regular.ttf", "font/ttf"},
      {"/Dongle-Regular.ttf", "font/ttf"},
      {"/LotteriaChab.ttf", "font/ttf"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(table.find(c.key), nullptr) << c.key;
    auto served = table.serve(c.key);
    ASSERT_TRUE(served.ok()) << c.key;
    EXPECT_EQ(served.value().media_type, c.type) << c.key;
  }
}

// The query and fragment are dropped and percent escapes are decoded, so "/index%2Ehtml" serves
// the page. Refused: the root, the empty string, relative paths, folders, ".." traversal, an
// encoded NUL and a malformed escape.
TEST(AssetTable, QueryIsIgnoredAndUnknownPathsFail) {
  const AssetTable table(app_bundle());
  const std::string page = table.serve("/index.html").value().content;
  for (const char* path : {"/index.html?view=notify", "/index.html?view=posedit",
                           "/index.html?view=", "/index.html#top", "/index%2Ehtml"}) {
    auto served = table.serve(path);
    ASSERT_TRUE(served.ok()) << path;
    EXPECT_EQ(served.value().content, page) << path;
  }
  for (const char* path : {"/", "", "/nope.js", "index.html", "/core", "/core/", "/../index.html",
                           "/index.html%00", "/%zz"}) {
    EXPECT_FALSE(table.serve(path).ok()) << path;
  }
}

// Builds the expected digest for each .js asset in the bundle's order. It reads the source file,
// turns CRLF into LF, takes its SHA-256 and base64-encodes it inside 'sha256-...' quotes, the form
// of a Content-Security-Policy hash source.
TEST(AssetTable, ScriptDigestsInPathOrder) {
  const PackedBundle& bundle = app_bundle();
  std::vector<std::string> expected;
  for (const auto& asset : bundle.assets) {
    if (!asset.path.ends_with(".js")) continue;
    std::string text = read(kFrontEnd / std::string(asset.path.substr(1)));
    std::string lf;
    for (size_t i = 0; i < text.size(); ++i) {
      // Only a '\r' directly followed by '\n' is dropped; a lone '\r' is kept.
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    }
    GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(sum, reinterpret_cast<const guchar*>(lf.data()), lf.size());
    // A SHA-256 digest is 32 bytes.
    guint8 digest[32];
    gsize length = sizeof digest;
    g_checksum_get_digest(sum, digest, &length);
    g_checksum_free(sum);
    gchar* b64 = g_base64_encode(digest, length);
    expected.push_back("'sha256-" + std::string(b64) + "'");
    g_free(b64);
  }
  size_t modules_on_disk = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kFrontEnd)) {
    if (entry.is_regular_file() && entry.path().extension() == ".js") ++modules_on_disk;
  }
  // Every .js file on disk, dot-named ones included, must have a digest.
  EXPECT_EQ(expected.size(), modules_on_disk);
  ASSERT_EQ(bundle.script_digests.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(bundle.script_digests[i], expected[i]);
}

// One entry whose data does not decode and one whose range lies outside the six-byte blob must
// both fail rather than serve bytes.
TEST(AssetTable, DamagedEntriesFailInsteadOfServingGarbage) {
  static const unsigned char blob[] = {0x1b, 0x03, 0x00, 0xf8, 0xff, 0xff};
  static const PackedAsset assets[] = {
      {"/bad.js", 0, sizeof blob, 4},
      {"/outside.js", 4, 100, 4},
  };
  const PackedBundle bundle{assets, blob, {}, {}, {}};
  const AssetTable table(bundle);
  EXPECT_FALSE(table.serve("/bad.js").ok());
  EXPECT_FALSE(table.serve("/outside.js").ok());
}

}  // namespace
}  // namespace chimelo::shell::gtk
