/*
 * Maps the final extension of a path to a media type through a fixed table, after lowercasing
 * ASCII letters.
 */
#include "shell/gtk/pages/media_type.hpp"

#include <array>
#include <string>
#include <utility>

namespace chimelo::shell::gtk {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"json", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"bmp", "image/bmp"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"wav", "audio/wav"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
}};

}  // namespace

std::string_view media_type_for(std::string_view path) {
  const auto slash = path.find_last_of('/');
  // Only the last segment is searched for a dot, so "/a.b/c" has no extension and gets
  // octet-stream.
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  // The extension is whatever follows the last dot. "/img/Logo.Min.PNG" gives "PNG", which is
  // lowered to "png" and maps to image/png. A trailing dot gives an empty extension, which matches
  // no entry.
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& [known, type] : kTypes) {
    if (ext == known) return type;
  }
  return "application/octet-stream";
}

}  // namespace chimelo::shell::gtk
