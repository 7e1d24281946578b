// Launch at login through the XDG autostart entry.
#pragma once

#include <filesystem>
#include <string>

#include "shell/autostart.hpp"

namespace chimelo::shell::gtk {

// Writes the entry at `entry_file` to start `executable`, or removes it. Holds no state: every
// call looks at the disk again.
class XdgAutostart final : public shell::Autostart {
 public:
  // An empty `executable` means the program's path is unknown; enable() then fails.
  XdgAutostart(std::filesystem::path entry_file, std::string executable);

  // Writes the entry atomically (parents created with mode 0700); an identical entry is left
  // as it is.
  Status enable() override;
  // Removes the entry; none there is fine. Anything but a file at its place is an error.
  Status disable() override;
  // True while a regular file stands at the entry's place.
  Result<bool> is_enabled() override;

  const std::filesystem::path& entry_file() const { return entry_file_; }

 private:
  std::filesystem::path entry_file_;
  std::string executable_;
};

// The running program's own path, from /proc/self/exe; empty when it cannot be read.
std::string current_executable_path();

}  // namespace chimelo::shell::gtk
