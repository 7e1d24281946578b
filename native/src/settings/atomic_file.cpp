#include "settings/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace chimelo {
namespace {

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& link_or_file, std::string_view data) {
  // A symlinked file (dotfiles kept elsewhere) is replaced at its real place, so the link
  // stays a link.
  std::filesystem::path target = link_or_file;
  std::error_code ec;
  if (std::filesystem::is_symlink(link_or_file, ec)) {
    auto resolved = std::filesystem::weakly_canonical(link_or_file, ec);
    if (!ec) target = std::move(resolved);
  }
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // A named string: `"." + <temporary string>` trips a false -Wrestrict in GCC 12 at -O3.
  const std::string file_name = target.filename().string();
  const std::string pattern = (folder / ("." + file_name + ".tmp-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');

  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The data must be on disk before the rename, or a crash could leave an empty file under
  // the old name. The folder itself is not synced: after a crash either the old or the new
  // file is there, whole, which is all this promises.
  const bool written = write_all(fd, data) && ::fdatasync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(name.data(), target.c_str()) != 0) {
    ::unlink(name.data());
    return false;
  }
  return true;
}

}  // namespace chimelo
