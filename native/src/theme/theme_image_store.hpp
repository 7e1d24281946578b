// Stores the background image of an imported theme, given as a base64 data
// URL, under "<app data>/theme-images/bg-<fnv1a64 hex>.<ext>".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace chimelo::theme {

// The application data folder: $XDG_DATA_HOME when set and absolute, else
// ~/.local/share, joined with "com.zolbe-chimelo.app". Nothing when no home
// folder can be found.
std::optional<std::filesystem::path> default_app_data_dir();

// 64-bit FNV-1a over `bytes`.
std::uint64_t fnv1a_64(std::span<const std::uint8_t> bytes);

// "gif", "jpg", "webp" or "png" from case-sensitive substring tests on a
// data URL's header (the text before its first comma).
std::string_view theme_image_extension(std::string_view header);

// Decodes the data URL's body, names the file by its hash and writes it into
// `app_data_dir`/theme-images unless something already stands at that path.
// Returns the full path (ill-formed UTF-8 replaced by U+FFFD), or nothing
// when there is no comma, the body is not strict base64, the folder cannot be
// made, or the file cannot be written. The file appears whole or not at all.
std::optional<std::string> save_theme_image(const std::filesystem::path& app_data_dir,
                                            std::string_view data_url);

}  // namespace chimelo::theme
