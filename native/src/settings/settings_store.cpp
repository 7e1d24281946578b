#include "settings/settings_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include "settings/atomic_file.hpp"
#include "settings/defaults.hpp"
#include "settings/json_read.hpp"
#include "settings/json_write.hpp"
#include "settings/settings_migrations.hpp"
#include "settings/utf8.hpp"

namespace chimelo {
namespace {

constexpr const char* kFileName = "settings.json";
constexpr const char* kBackupName = "settings.json.bak";

enum class FileState { Read, Absent, Unreadable, NotAFile };

// Reads the file only when it is a regular file of at most kMaxSettingsFileBytes. Opened
// without blocking (a FIFO with no writer would hold start-up forever) and checked after the
// open, so what is read is what was checked. A folder, a FIFO, a device (a link to /dev/zero
// would read until memory runs out) or a socket is NotAFile.
FileState read_settings_file(const std::filesystem::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? FileState::Absent : FileState::Unreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return FileState::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileState::NotAFile;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMaxSettingsFileBytes) {
    ::close(fd);
    return FileState::Unreadable;
  }
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return FileState::Unreadable;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (out.size() > kMaxSettingsFileBytes) {
      ::close(fd);
      return FileState::Unreadable;
    }
  }
  ::close(fd);
  return FileState::Read;
}

// A folder itself at the path (not a link to one) is moved aside like a file that does not
// read. Anything else that is not a regular file is left alone: renamed, it would replace the
// backup of the user's last good settings.
bool is_folder(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Keeps a file we cannot use out of the way of the next save, replacing an older backup.
// A failed rename is ignored: the file stays where it was.
void move_aside(const std::filesystem::path& path) {
  std::rename(path.c_str(), (path.parent_path() / kBackupName).c_str());
}

// How many numbered names a folder may try when the backup name is taken.
constexpr int kNumberedBackups = 9;

// A folder cannot replace a backup file (rename refuses), and that backup may hold the user's
// reminders, so the folder takes the first free name of "settings.json.bak.1" to ".9" instead.
// Left in place, it would refuse every save of every run. A rename of a folder never replaces
// a file or a folder that holds anything, so nothing is lost on the way.
void move_folder_aside(const std::filesystem::path& path) {
  const std::filesystem::path backup = path.parent_path() / kBackupName;
  if (std::rename(path.c_str(), backup.c_str()) == 0) return;
  for (int n = 1; n <= kNumberedBackups; ++n) {
    const std::filesystem::path numbered = backup.string() + "." + std::to_string(n);
    if (std::rename(path.c_str(), numbered.c_str()) == 0) return;
  }
}

// Settings too large to reach a page whole: the home page could neither show them nor send
// them back.
bool too_large_for_a_page(const Settings& settings) {
  return settings_to_json_compact(settings).size() > kMaxSettingsTextBytes;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

SettingsStore SettingsStore::for_current_user() {
  auto folder = user_settings_folder();
  if (!folder) return SettingsStore();
  return SettingsStore(std::move(*folder));
}

std::optional<std::filesystem::path> SettingsStore::settings_path() const {
  if (!folder_) return std::nullopt;
  std::error_code ignored;
  std::filesystem::create_directories(*folder_, ignored);
  return *folder_ / kFileName;
}

Settings SettingsStore::load_settings() const {
  const auto path = settings_path();
  if (!path) return default_settings();

  remove_stale_temporaries(*path);
  std::string text;
  switch (read_settings_file(*path, text)) {
    case FileState::Absent: {
      Settings defaults = default_settings();
      write_settings_file(defaults);
      return defaults;
    }
    case FileState::Unreadable:
      move_aside(*path);
      return default_settings();
    case FileState::NotAFile:
      if (is_folder(*path)) move_folder_aside(*path);
      return default_settings();
    case FileState::Read:
      break;
  }
  if (!utf8::is_valid(text)) {
    move_aside(*path);
    return default_settings();
  }
  auto read = settings_from_json_text(text);
  if (!read || too_large_for_a_page(*read)) {
    // The defaults are not written now: the file is only rewritten by the next save.
    move_aside(*path);
    return default_settings();
  }
  Settings settings = std::move(*read);
  if (migrate_settings(settings)) write_settings_file(settings);
  return settings;
}

bool SettingsStore::write_settings_file(const Settings& settings) const {
  const auto path = settings_path();
  if (!path) return false;
  remove_stale_temporaries(*path);
  // What the next start would not load is not written: the run holds only what it can load.
  if (too_large_for_a_page(settings)) return false;
  const std::string text = settings_to_json_pretty(settings);
  if (text.size() > kMaxSettingsFileBytes) return false;
  return write_file_atomically(*path, text);
}

}  // namespace chimelo
