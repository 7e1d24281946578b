// Local files that pages may read through the custom scheme (chimelo://file/<encoded path>):
// absolute paths of regular files only, with no ".." step, opened without blocking.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "shell/status.hpp"

namespace chimelo::shell::gtk {

/// `path` when pages may name it: absolute, with no ".." step and no NUL.
Result<std::string> checked_local_path(std::string path);

/// The path that the part of a file URL after "chimelo://file/" names, percent-decoded, or why
/// it is refused: not absolute, a ".." step, a bad escape or a NUL. The query and fragment are
/// ignored.
Result<std::string> local_path_from_url(std::string_view encoded);

/// An open regular file, ready to be streamed. Owns its descriptor.
class LocalFile {
 public:
  LocalFile(int fd, std::uint64_t size, std::string media_type)
      : fd_(fd), size_(size), media_type_(std::move(media_type)) {}
  LocalFile(LocalFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        size_(other.size_),
        media_type_(std::move(other.media_type_)) {}
  LocalFile& operator=(LocalFile&&) = delete;
  ~LocalFile();

  int fd() const { return fd_; }
  /// Hands the descriptor over; the caller closes it.
  int release() { return std::exchange(fd_, -1); }
  std::uint64_t size() const { return size_; }
  const std::string& media_type() const { return media_type_; }

 private:
  int fd_;
  std::uint64_t size_;
  std::string media_type_;
};

/// Opens `path` for reading when it is a regular file outside /proc and /sys. Devices, FIFOs,
/// sockets and folders are refused without being opened for reading, so nothing blocks.
Result<LocalFile> open_local_file(const std::string& path);

}  // namespace chimelo::shell::gtk
