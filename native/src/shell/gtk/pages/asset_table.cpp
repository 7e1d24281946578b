/*
 * Serves embedded front-end files. serve strips the query and fragment, percent-decodes the path
 * and finds the entry by binary search over the bundle's path-sorted table. It then Brotli-decodes
 * that entry's slice of the shared blob and pairs the bytes with a media type chosen by extension.
 */
#include "shell/gtk/pages/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>

#include "shell/gtk/pages/media_type.hpp"
#include "shell/gtk/pages/percent_decode.hpp"

namespace chimelo::shell::gtk {

const PackedAsset* AssetTable::find(std::string_view key) const {
  const auto& assets = bundle_->assets;
  // This binary search is correct only while the bundle's assets stay sorted by path. The equality
  // check below rejects the nearest larger key.
  auto it = std::lower_bound(assets.begin(), assets.end(), key,
                             [](const PackedAsset& a, std::string_view k) { return a.path < k; });
  if (it == assets.end() || it->path != key) return nullptr;
  return &*it;
}

Result<std::string> AssetTable::decompress(const PackedAsset& asset) const {
  const auto& blob = bundle_->blob;
  // The offset is checked first so the subtraction cannot wrap. With a 100-byte blob, offset 90
  // and compressed size 20, the test 20 > 10 fails.
  if (asset.offset > blob.size() || asset.compressed_size > blob.size() - asset.offset) {
    return Result<std::string>::failure("asset " + std::string(asset.path) +
                                        " lies outside the blob");
  }
  std::string out(asset.size, '\0');
  size_t out_size = out.size();
  const auto status = BrotliDecoderDecompress(asset.compressed_size, blob.data() + asset.offset,
                                              &out_size, reinterpret_cast<uint8_t*>(out.data()));
  // out_size goes in as the buffer's capacity and comes back as the bytes written, so a stream
  // that decodes short is also reported as damaged.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || out_size != asset.size) {
    return Result<std::string>::failure("asset " + std::string(asset.path) + " is damaged");
  }
  return Result<std::string>::of(std::move(out));
}

Result<ServedAsset> AssetTable::serve(std::string_view url_path) const {
  const auto end = url_path.find_first_of("?#");
  const auto raw = url_path.substr(0, end);
  auto key = percent_decode(raw);
  if (!key || key->empty() || key->front() != '/') {
    return Result<ServedAsset>::failure("not found: " + std::string(raw));
  }
  const PackedAsset* asset = find(*key);
  if (!asset) return Result<ServedAsset>::failure("not found: " + *key);
  auto content = decompress(*asset);
  if (!content) return Result<ServedAsset>::failure(content.error());
  return Result<ServedAsset>::of(
      {std::move(content).value(), std::string(media_type_for(asset->path))});
}

}  // namespace chimelo::shell::gtk
