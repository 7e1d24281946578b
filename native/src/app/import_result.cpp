/*
 * Reads a chosen theme file within a size bound and classifies it into an ImportResult that
 * serializes as compact JSON. import_result_of_file reads through read_limited, turns an oversized
 * file into "tooLarge" and an unreadable one into "invalid", then passes the bytes to
 * import_result_of_bytes. That function tests for the container magic first, so sealed files are
 * never judged as UTF-8 text.
 */
#include "app/import_result.hpp"

#include <fstream>
#include <span>
#include <system_error>

#include "settings/json_write.hpp"
#include "settings/utf8.hpp"
#include "theme/theme_container.hpp"

namespace chimelo::app {
namespace {

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// With no bytes and too_large false, the file is unreadable; callers check too_large first.
struct FileContent {
  std::optional<std::string> bytes;  // none: unreadable or too large
  bool too_large = false;
};

FileContent too_large() {
  return {std::nullopt, true};
}

// The whole file, when it is a readable regular file within the size limit.
FileContent read_limited(const std::filesystem::path& path) {
  std::error_code ec;
  // Only regular files: a FIFO or device would block or never end.
  if (!std::filesystem::is_regular_file(path, ec) || ec) return {};
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return {};
  // Refused before opening, so an oversized file is never read into memory.
  if (size > kMaxThemeFileBytes) return too_large();

  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string content;
  content.reserve(static_cast<std::size_t>(size));
  // Read in chunks up to the limit: the file may have grown since its size was taken.
  char chunk[64 * 1024];
  // The final partial chunk makes read() fail while gcount() is still positive, so it is appended
  // too: a 100 KiB file reads 64 KiB, then 36 KiB.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    content.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (content.size() > kMaxThemeFileBytes) return too_large();
  }
  // Reaching end-of-file is the normal exit; only bad() marks a read error.
  if (in.bad()) return {};
  return {std::move(content), false};
}

}  // namespace

ImportResult import_result_of_kind(std::string kind) {
  return {std::move(kind), std::nullopt};
}

ImportResult import_result_with_json(std::string kind, std::string json) {
  return {std::move(kind), std::move(json)};
}

std::string import_result_to_json(const ImportResult& result) {
  std::string out = "{\"kind\":";
  append_json_string(out, result.kind);
  if (result.json) {
    out += ",\"json\":";
    append_json_string(out, *result.json);
  }
  out += '}';
  return out;
}

ImportResult import_result_of_bytes(std::string_view bytes) {
  if (theme::has_theme_magic(as_bytes(bytes))) {
    std::optional<std::string> text = theme::decode_theme_container(as_bytes(bytes));
    if (!text) return import_result_of_kind("invalid");
    // The limit applies to the decoded text, since the container adds its header bytes.
    if (text->size() > kMaxThemeTextBytes) return import_result_of_kind("tooLarge");
    return import_result_with_json("unsigned", std::move(*text));
  }
  if (!utf8::is_valid(bytes)) return import_result_of_kind("invalid");
  if (bytes.size() > kMaxThemeTextBytes) return import_result_of_kind("tooLarge");
  return import_result_with_json("plain", std::string(bytes));
}

ImportResult import_result_of_file(const std::filesystem::path& path) {
  FileContent content = read_limited(path);
  if (content.too_large) return import_result_of_kind("tooLarge");
  if (!content.bytes) return import_result_of_kind("invalid");
  return import_result_of_bytes(*content.bytes);
}

}  // namespace chimelo::app
