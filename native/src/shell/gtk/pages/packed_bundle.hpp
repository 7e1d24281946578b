// What the build-time packer (native/tools/pack_assets.cpp) embeds in the program: the front-end
// files as Brotli streams in one blob, the digests of the script modules, a few text files and
// the default window icon.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace chimelo::shell::gtk {

/// One packed file: its key ("/" + path below the packed folder) and where its Brotli stream
/// lies in the blob.
struct PackedAsset {
  std::string_view path;
  std::size_t offset;
  std::size_t compressed_size;
  std::size_t size;  ///< decompressed
};

/// A text file embedded as it is (configuration, page scripts).
struct PackedText {
  std::string_view key;
  std::string_view content;
};

struct PackedBundle {
  std::span<const PackedAsset> assets;  ///< sorted by path
  std::span<const unsigned char> blob;
  std::span<const std::string_view> script_digests;  ///< 'sha256-…' of each .js, path order
  std::span<const PackedText> texts;
  std::span<const unsigned char> icon_rgba;  ///< 32x32 RGBA, or empty

  /// The text stored under `key`, or empty when there is none.
  std::string_view text(std::string_view key) const {
    for (const auto& t : texts) {
      if (t.key == key) return t.content;
    }
    return {};
  }
};

/// The application's own bundle (front end, configuration, page scripts, icon).
const PackedBundle& app_bundle();

}  // namespace chimelo::shell::gtk
