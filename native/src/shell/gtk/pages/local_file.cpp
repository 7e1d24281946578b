/*
 * Turns the tail of a file URL into a checked absolute path and opens it only when it is a regular
 * file on a non-pseudo file system. Opening goes through stat, a non-blocking open, and an fstat
 * compared with the first stat by device and inode. A file-system check follows, then O_NONBLOCK
 * is cleared. The temporary LocalFile closes the descriptor on each early return.
 */
#include "shell/gtk/pages/local_file.hpp"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/gtk/pages/media_type.hpp"
#include "shell/gtk/pages/percent_decode.hpp"

namespace chimelo::shell::gtk {

namespace {

// Scans slash-separated segments, including an empty last one. "/a/../b" yields "", "a" and "..",
// so the result is true, while "/a/..b" gives false.
bool has_parent_step(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// Pseudo file systems whose "regular" files are generated on read and may never end.
bool on_pseudo_file_system(int fd) {
  struct statfs fs {};
  // If fstatfs fails, the file is treated as being on a pseudo file system and is refused.
  if (fstatfs(fd, &fs) != 0) return true;
  return fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC || fs.f_type == DEBUGFS_MAGIC ||
         fs.f_type == TRACEFS_MAGIC;
}

}  // namespace

LocalFile::~LocalFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<std::string> local_path_from_url(std::string_view encoded) {
  const auto raw = encoded.substr(0, encoded.find_first_of("?#"));
  auto path = percent_decode(raw);
  if (!path) return Result<std::string>::failure("refused: malformed file address");
  return checked_local_path(std::move(*path));
}

Result<std::string> checked_local_path(std::string path) {
  if (path.empty() || path.front() != '/') {
    return Result<std::string>::failure("refused: not an absolute path");
  }
  if (path.find('\0') != std::string::npos) {
    return Result<std::string>::failure("refused: the path has a NUL");
  }
  if (has_parent_step(path)) {
    return Result<std::string>::failure("refused: the path has a parent-directory step");
  }
  return Result<std::string>::of(std::move(path));
}

Result<LocalFile> open_local_file(const std::string& path) {
  // Look before opening: opening a device or a FIFO can block or have side effects.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    return Result<LocalFile>::failure(std::string("not found: ") + std::strerror(errno));
  }
  if (!S_ISREG(before.st_mode)) return Result<LocalFile>::failure("refused: not a regular file");

  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return Result<LocalFile>::failure(std::string("cannot open: ") + std::strerror(errno));
  // From here the descriptor is owned by file, so every failure below closes it through the
  // destructor.
  LocalFile file(fd, 0, std::string(media_type_for(path)));

  // The path may have been swapped between the look and the open.
  struct stat after {};
  if (::fstat(fd, &after) != 0 || !S_ISREG(after.st_mode) || after.st_dev != before.st_dev ||
      after.st_ino != before.st_ino) {
    return Result<LocalFile>::failure("refused: not a regular file");
  }
  if (on_pseudo_file_system(fd)) return Result<LocalFile>::failure("refused: a system file");
  const int flags = ::fcntl(fd, F_GETFL);
  // Later reads block normally. If F_GETFL fails, the descriptor is left non-blocking.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // release moves the descriptor into the returned file, so the local one closes nothing. The size
  // comes from fstat of the opened file.
  return Result<LocalFile>::of(
      LocalFile(file.release(), static_cast<std::uint64_t>(after.st_size), file.media_type()));
}

}  // namespace chimelo::shell::gtk
