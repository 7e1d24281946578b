/*
 * Takes a non-blocking exclusive flock on the per-user lock file and keeps the descriptor open for
 * as long as the InstanceLock lives; closing the descriptor is what releases the lock. The object
 * is move-only, so exactly one owner closes it.
 */
#include "shell/gtk/instance_lock.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "settings/settings_folder.hpp"

namespace chimelo::shell::gtk {

InstanceLock::InstanceLock(State state, int fd, std::string error)
    : state_(state), fd_(fd), error_(std::move(error)) {}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : state_(other.state_), fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_)) {}

// The lock held before is released before another is taken over; the moved-from object is left
// with -1 and closes nothing.
InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    state_ = other.state_;
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::move(other.error_);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

InstanceLock InstanceLock::try_take(const std::filesystem::path& file) {
  // Close-on-exec: a child process must not keep the lock alive after this copy ends.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return InstanceLock(State::unavailable, -1, file.string() + ": " + std::strerror(errno));
  }
  int result;
  // A signal arriving during flock is retried rather than taken as failure.
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return InstanceLock(State::taken, fd, {});
  // errno is saved before close, which may change it.
  const int error = errno;
  ::close(fd);
  // EWOULDBLOCK is the one error meaning another process has the lock; any other is reported as
  // unavailable with its reason.
  if (error == EWOULDBLOCK) return InstanceLock(State::held_by_another, -1, {});
  return InstanceLock(State::unavailable, -1, file.string() + ": " + std::strerror(error));
}

std::optional<std::filesystem::path> user_instance_lock_file() {
  // $XDG_RUNTIME_DIR, else GLib's fallback: the user's cache folder, made when missing.
  const auto folder = private_runtime_folder(g_get_user_runtime_dir());
  if (!folder) return std::nullopt;
  return *folder / "instance.lock";
}

}  // namespace chimelo::shell::gtk
