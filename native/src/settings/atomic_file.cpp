#include "settings/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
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

constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporarySuffixLength = 6;  // mkostemp's "XXXXXX"

std::string temporary_prefix(const std::filesystem::path& target) {
  return "." + target.filename().string() + std::string(kTemporaryInfix);
}

bool is_temporary_suffix(std::string_view suffix) {
  if (suffix.size() != kTemporarySuffixLength) return false;
  for (const char c : suffix) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// The file a write of `link_or_file` replaces: a symlinked file (dotfiles kept elsewhere) at
// its real place, so the link stays a link; but only a link to a regular file or to nothing
// yet, never a device or a folder.
std::filesystem::path replaced_file(const std::filesystem::path& link_or_file) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(link_or_file, ec)) return link_or_file;
  auto resolved = std::filesystem::weakly_canonical(link_or_file, ec);
  if (ec) return link_or_file;
  const auto kind = std::filesystem::status(resolved, ec).type();
  if (kind == std::filesystem::file_type::regular ||
      kind == std::filesystem::file_type::not_found) {
    return resolved;
  }
  return link_or_file;
}

// Removes, in the folder a write of `link_or_file` goes to, the temporary files of every
// target whose name `ours` accepts.
void remove_temporaries_where(const std::filesystem::path& link_or_file,
                              const std::function<bool(std::string_view)>& ours) {
  // Where write_file_atomically makes them: beside the file a link points to.
  const std::filesystem::path target = replaced_file(link_or_file);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // "." + the target's name + ".tmp-" + six letters or digits.
    const std::size_t infix = name.rfind(kTemporaryInfix);
    if (name.size() < 2 || name[0] != '.' || infix == std::string::npos || infix < 2) continue;
    if (!is_temporary_suffix(std::string_view(name).substr(infix + kTemporaryInfix.size()))) {
      continue;
    }
    if (!ours(std::string_view(name).substr(1, infix - 1))) continue;
    struct stat st {};
    // lstat: a link or a folder of that name is not one of ours.
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    ::unlink(entry.path().c_str());
  }
}

}  // namespace

void remove_stale_temporaries(const std::filesystem::path& link_or_file) {
  const std::string own = replaced_file(link_or_file).filename().string();
  remove_temporaries_where(link_or_file, [&own](std::string_view name) { return name == own; });
}

void remove_stale_temporaries_beside(const std::filesystem::path& link_or_file,
                                     std::string_view extension) {
  const std::string own = replaced_file(link_or_file).filename().string();
  remove_temporaries_where(link_or_file, [&own, extension](std::string_view name) {
    return name == own || (name.size() > extension.size() && name.ends_with(extension));
  });
}

mode_t mode_to_keep(const std::filesystem::path& link_or_file, mode_t fallback) {
  struct stat st {};
  if (::stat(replaced_file(link_or_file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return fallback & ~current_umask() & 07777;
  }
  return st.st_mode & 07777;
}

mode_t current_umask() {
  // umask(2) can only be read by setting it, which would race with files other threads create;
  // the kernel also shows it in the process's status.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    mode_t mask = 0;
    std::istringstream(line.substr(6)) >> std::oct >> mask;
    return mask & 0777;
  }
  // No /proc (or no such line): the usual mask.
  return 022;
}

bool write_file_atomically(const std::filesystem::path& link_or_file, std::string_view data,
                           mode_t mode) {
  const std::filesystem::path target = replaced_file(link_or_file);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string pattern = (folder / (temporary_prefix(target) + "XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');

  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The data must be on disk before the rename, or a crash could leave an empty file under
  // the old name. The folder itself is not synced: after a crash either the old or the new
  // file is there, whole, which is all this promises.
  const bool written = (mode == kPrivateFileMode || ::fchmod(fd, mode) == 0) &&
                       write_all(fd, data) && ::fdatasync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(name.data(), target.c_str()) != 0) {
    ::unlink(name.data());
    return false;
  }
  return true;
}

}  // namespace chimelo
