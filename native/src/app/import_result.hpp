// What `import_theme` answers: the kind of file chosen and, when readable, its theme text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "theme/theme_container.hpp"

namespace chimelo::app {

// The largest theme document, for export and import alike, so that every theme this app
// writes comes back. A theme is a few kilobytes besides its background image, which travels
// as base64 (about 6 MB of image fit). The pages hold the same number: a theme crosses the
// main loop several times on its way (reply, image, save), and must stay quick to carry.
inline constexpr std::size_t kMaxThemeTextBytes = 8u * 1024u * 1024u;
// The largest theme file: the document sealed in its container. Bigger files are refused
// before they are read into memory.
inline constexpr std::size_t kMaxThemeFileBytes = kMaxThemeTextBytes + theme::kThemeHeaderSize;

struct ImportResult {
  std::string kind;                 // "cancelled", "invalid", "tooLarge", "plain" or "unsigned"
  std::optional<std::string> json;  // the theme text, for "plain" and "unsigned"
  bool operator==(const ImportResult&) const = default;
};

ImportResult import_result_of_kind(std::string kind);
ImportResult import_result_with_json(std::string kind, std::string json);

// Compact JSON: `kind`, then `json` only when present (never null).
std::string import_result_to_json(const ImportResult& result);

// Classifies a theme file's content: a sealed container ("unsigned" when it opens, else
// "invalid"), or plain text ("plain" when valid UTF-8, else "invalid"). A document longer
// than kMaxThemeTextBytes is "tooLarge".
ImportResult import_result_of_bytes(std::string_view bytes);

// Reads the file at `path` (a regular file of at most kMaxThemeFileBytes) and classifies it;
// a file that cannot be read is "invalid", a bigger one "tooLarge". Call it off the main
// thread: it reads, checks and deciphers megabytes.
ImportResult import_result_of_file(const std::filesystem::path& path);

}  // namespace chimelo::app
