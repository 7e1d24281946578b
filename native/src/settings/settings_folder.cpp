/*
 * Finds the settings folder. It reads three environment values, falling back to the password
 * database for home, and takes the first absolute choice: config home, then home/.config, then a
 * private runtime folder. Only the runtime choice touches the disk, creating and checking the
 * folder; the other two only build a path.
 */
#include "settings/settings_folder.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "settings/settings_store.hpp"

namespace chimelo {
namespace {

std::optional<std::string> env_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool is_absolute(const std::optional<std::string>& p) {
  return p && !p->empty() && std::filesystem::path(*p).is_absolute();
}

std::optional<std::string> home_from_password_database() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system sets no limit; 16384 bytes is used then.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A missing entry gives a zero return with `found` left null, so both are checked.
  if (::getpwuid_r(::geteuid(), &entry, buf.data(), buf.size(), &found) != 0 || !found ||
      !found->pw_dir) {
    return std::nullopt;
  }
  return std::string(found->pw_dir);
}

}  // namespace

SettingsFolderEnvironment SettingsFolderEnvironment::current() {
  SettingsFolderEnvironment env;
  env.xdg_config_home = env_value("XDG_CONFIG_HOME");
  env.home = env_value("HOME");
  // An unset, empty or relative HOME falls back to the password database.
  if (!is_absolute(env.home)) env.home = home_from_password_database();
  env.xdg_runtime_dir = env_value("XDG_RUNTIME_DIR");
  return env;
}

std::optional<std::filesystem::path> settings_folder_for(const SettingsFolderEnvironment& env) {
  if (is_absolute(env.xdg_config_home)) {
    return std::filesystem::path(*env.xdg_config_home) / kSettingsFolderName;
  }
  if (is_absolute(env.home)) {
    return std::filesystem::path(*env.home) / ".config" / kSettingsFolderName;
  }
  // The runtime choice is used only when neither configuration location is absolute.
  if (is_absolute(env.xdg_runtime_dir)) return private_runtime_folder(*env.xdg_runtime_dir);
  return std::nullopt;
}

std::optional<std::filesystem::path> private_runtime_folder(
    const std::filesystem::path& runtime_dir) {
  if (!runtime_dir.is_absolute()) return std::nullopt;
  const std::filesystem::path folder = runtime_dir / kSettingsFolderName;
  // EEXIST is accepted because the existing entry is checked through the descriptor below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  // Open without following a symlink and check what was opened, so the checks and the
  // mode change apply to the same folder.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  bool safe = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
  // 077 covers the group and other bits; for example, mode 0755 is changed to 0700. A failing
  // fchmod refuses the folder.
  if (safe && (st.st_mode & 077) != 0) safe = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  if (!safe) return std::nullopt;
  return folder;
}

std::optional<std::filesystem::path> user_settings_folder() {
  return settings_folder_for(SettingsFolderEnvironment::current());
}

}  // namespace chimelo
