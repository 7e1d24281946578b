// One running copy per user without a session bus: an advisory lock (flock) on a file in the
// user's private runtime folder, held until the process ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace chimelo::shell::gtk {

class InstanceLock {
 public:
  enum class State {
    taken,            ///< this process holds it
    held_by_another,  ///< another process holds it
    unavailable,      ///< the file cannot be opened or locked; see `error()`
  };

  /// Tries once, without waiting, to lock `file` (created with mode 0600 when missing; a
  /// symlink is refused).
  static InstanceLock try_take(const std::filesystem::path& file);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  /// Releases the lock.
  ~InstanceLock();

  State state() const { return state_; }
  const std::string& error() const { return error_; }

 private:
  InstanceLock(State state, int fd, std::string error);

  State state_;
  int fd_;
  std::string error_;
};

/// The lock file for this user: "instance.lock" in "$XDG_RUNTIME_DIR/ZOLBE-Chimelo", or, with
/// no runtime folder, in "<user cache folder>/ZOLBE-Chimelo" (both private, mode 0700). Nullopt
/// when neither folder can be made safe.
std::optional<std::filesystem::path> user_instance_lock_file();

}  // namespace chimelo::shell::gtk
