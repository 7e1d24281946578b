// The embedded front end: looks a URL path up among the packed files and decompresses it.
#pragma once

#include <string>
#include <string_view>

#include "shell/gtk/pages/packed_bundle.hpp"
#include "shell/status.hpp"

namespace chimelo::shell::gtk {

/// A file served from the embedded table.
struct ServedAsset {
  std::string content;     ///< decompressed bytes
  std::string media_type;  ///< e.g. "text/javascript"
};

class AssetTable {
 public:
  explicit AssetTable(const PackedBundle& bundle) : bundle_(&bundle) {}

  /// The entry for `key` ("/main.js"), or null.
  const PackedAsset* find(std::string_view key) const;
  /// The file that the path part of a page URL names: the query and fragment are ignored and
  /// percent escapes decoded ("/core/ipc.js?x=1" -> "/core/ipc.js"). Fails for unknown paths.
  Result<ServedAsset> serve(std::string_view url_path) const;
  /// The decompressed content of one entry; fails when the stream is damaged.
  Result<std::string> decompress(const PackedAsset& asset) const;

  const PackedBundle& bundle() const { return *bundle_; }

 private:
  const PackedBundle* bundle_;
};

}  // namespace chimelo::shell::gtk
