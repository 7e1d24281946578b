// What `import_theme` answers: the kind of file chosen and, when readable, its theme text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace chimelo::app {

// A theme file is a few kilobytes (a background image inside it at most some megabytes);
// anything bigger is refused before it is read into memory.
inline constexpr std::size_t kMaxThemeFileBytes = 64u * 1024u * 1024u;

struct ImportResult {
  std::string kind;                 // "cancelled", "invalid", "plain" or "unsigned"
  std::optional<std::string> json;  // the theme text, for "plain" and "unsigned"
  bool operator==(const ImportResult&) const = default;
};

ImportResult import_result_of_kind(std::string kind);
ImportResult import_result_with_json(std::string kind, std::string json);

// Compact JSON: `kind`, then `json` only when present (never null).
std::string import_result_to_json(const ImportResult& result);

// Classifies a theme file's content: a sealed container ("unsigned" when it opens, else
// "invalid"), or plain text ("plain" when valid UTF-8, else "invalid").
ImportResult import_result_of_bytes(std::string_view bytes);

// Reads the file at `path` (a regular file of at most kMaxThemeFileBytes) and classifies it;
// a file that cannot be read, or is too big, is "invalid".
ImportResult import_result_of_file(const std::filesystem::path& path);

}  // namespace chimelo::app
