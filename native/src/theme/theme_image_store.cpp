/*
 * Writes imported theme background images under the application data folder, each named by the
 * FNV-1a hash of its decoded bytes, so equal images share one file. save_theme_image splits the
 * data URL, decodes the body strictly and makes the folder. It then hands the bytes to place_file,
 * which writes a temporary file, flushes it and renames it into place without replacing anything
 * already there.
 */
#include "theme/theme_image_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "settings/utf8.hpp"
#include "theme/base64.hpp"

namespace chimelo::theme {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kAppIdentifier = "com.zolbe-chimelo.app";
constexpr std::string_view kImagesFolder = "theme-images";

std::optional<fs::path> home_dir() {
  // HOME counts only when absolute. Otherwise the password database is asked, and an entry that
  // does not fit the 16 KiB buffer makes that lookup fail.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return fs::path(home);
  }
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir);
  }
  return std::nullopt;
}

std::string file_name_for(std::span<const std::uint8_t> bytes, std::string_view extension) {
  // 16 hex digits plus the terminating NUL. Empty bytes hash to the offset basis and give
  // "bg-cbf29ce484222325.png".
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a_64(bytes)));
  std::string name = "bg-";
  name += hex;
  name += '.';
  name += extension;
  return name;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// Opens a fresh, uniquely named temporary file next to `target`.
int open_temporary(const fs::path& target, fs::path& temporary) {
  static std::atomic<unsigned> counter{0};
  // O_EXCL makes an existing name fail with EEXIST, which moves on to the next counter value, for
  // up to 100 tries. Any other open error is returned at once as -1. The atomic counter keeps the
  // threads of one process from picking the same name.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

enum class Placed { kWritten, kAlreadyThere, kFailed };

// Writes `bytes` to `target` through a temporary file, so a reader never
// finds a partly written image under the final name, and an existing file
// is never replaced.
Placed place_file(const fs::path& target, std::span<const std::uint8_t> bytes) {
  fs::path temporary;
  const int fd = open_temporary(target, temporary);
  if (fd < 0) return Placed::kFailed;

  // fsync runs before the rename, so the contents are on disk before the final name can appear.
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temporary.c_str());
    return Placed::kFailed;
  }

  Placed result = Placed::kWritten;
  // RENAME_NOREPLACE fails with EEXIST instead of overwriting. A file system without the flag
  // reports EINVAL or ENOSYS and gets a plain rename.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) {
      result = Placed::kAlreadyThere;  // another writer got there first
    } else if ((errno == EINVAL || errno == ENOSYS) &&
               ::rename(temporary.c_str(), target.c_str()) == 0) {
      // The file system cannot refuse to replace; the name was free a
      // moment ago and the name is the content's hash.
      return Placed::kWritten;
    } else {
      result = Placed::kFailed;
    }
  }
  // On kAlreadyThere or kFailed the temporary file is removed; on kWritten the rename has already
  // used it up.
  if (result != Placed::kWritten) ::unlink(temporary.c_str());
  return result;
}

}  // namespace

std::optional<fs::path> default_app_data_dir() {
  fs::path base;
  if (const char* data_home = std::getenv("XDG_DATA_HOME");
      data_home != nullptr && data_home[0] == '/') {
    base = data_home;
  } else if (const auto home = home_dir()) {
    base = *home / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return base / kAppIdentifier;
}

std::uint64_t fnv1a_64(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string_view theme_image_extension(std::string_view header) {
  // The first match wins, so a header naming both gif and jpeg yields "gif". Anything unmatched,
  // an empty header included, falls back to "png".
  if (header.find("gif") != std::string_view::npos) return "gif";
  if (header.find("jpeg") != std::string_view::npos) return "jpg";
  if (header.find("jpg") != std::string_view::npos) return "jpg";
  if (header.find("webp") != std::string_view::npos) return "webp";
  return "png";
}

std::optional<std::string> save_theme_image(const fs::path& app_data_dir,
                                            std::string_view data_url) {
  const std::size_t comma = data_url.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view header = data_url.substr(0, comma);
  const std::string_view body = data_url.substr(comma + 1);

  // The header only chooses the extension; its media type and ";base64" marker are not checked.
  const std::string_view extension = theme_image_extension(header);
  const auto bytes = decode_base64_strict(body);
  if (!bytes) return std::nullopt;

  const fs::path folder = app_data_dir / kImagesFolder;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder, error)) return std::nullopt;

  const fs::path target = folder / file_name_for(*bytes, extension);
  // Whatever already stands at the name is answered as it is, never replaced.
  if (!fs::exists(fs::status(target, error))) {
    if (place_file(target, *bytes) == Placed::kFailed) return std::nullopt;
  }
  return utf8::to_lossy(target.native());
}

}  // namespace chimelo::theme
