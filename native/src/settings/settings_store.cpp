#include "settings/settings_store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

enum class FileState { Read, Absent, Unreadable };

FileState read_whole_file(const std::filesystem::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileState::Absent : FileState::Unreadable;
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
  }
  ::close(fd);
  return FileState::Read;
}

// Keeps a file we cannot use out of the way of the next save, replacing an older backup.
// A failed rename is ignored: the file stays where it was.
void move_aside(const std::filesystem::path& path) {
  std::rename(path.c_str(), (path.parent_path() / kBackupName).c_str());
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

  std::string text;
  switch (read_whole_file(*path, text)) {
    case FileState::Absent: {
      Settings defaults = default_settings();
      write_settings_file(defaults);
      return defaults;
    }
    case FileState::Unreadable:
      move_aside(*path);
      return default_settings();
    case FileState::Read:
      break;
  }
  if (!utf8::is_valid(text)) {
    move_aside(*path);
    return default_settings();
  }
  auto read = settings_from_json_text(text);
  if (!read) {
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
  return write_file_atomically(*path, settings_to_json_pretty(settings));
}

}  // namespace chimelo
