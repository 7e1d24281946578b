// The settings file "settings.json": where it lives, loading it with its migrations and the
// ".bak" rule, and writing it atomically.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "settings/records.hpp"

namespace chimelo {

// A settings file larger than this is not read (a thousand reminders take about 1 MB).
inline constexpr std::size_t kMaxSettingsFileBytes = 64u * 1024u * 1024u;
// The largest settings, as compact JSON text, that a page can be sent whole and send back: a
// page message holds at most 32 MiB, and the text travels in it as a JSON string, which its
// escaping at most doubles. Larger settings are neither loaded nor written.
inline constexpr std::size_t kMaxSettingsTextBytes = 15u * 1024u * 1024u;

// The user's settings folder: "$XDG_CONFIG_HOME/ZOLBE-Chimelo" when XDG_CONFIG_HOME is set and
// absolute, else "~/.config/ZOLBE-Chimelo". When no home can be found, a private
// "$XDG_RUNTIME_DIR/ZOLBE-Chimelo" (created with mode 0700, checked to be a real folder owned
// by this user, not a symlink). nullopt when neither is usable: settings then live in memory.
std::optional<std::filesystem::path> user_settings_folder();

// Loads and writes "settings.json" in one folder. Keeps no state beyond the folder; every call
// looks at the disk again. Not for concurrent writes (the application writes from one thread).
class SettingsStore {
 public:
  // A store whose file lives in `folder` (created with its parents when missing).
  explicit SettingsStore(std::filesystem::path folder);
  // A store with no file: loads give the default settings, writes do nothing.
  SettingsStore() = default;

  // The store for the current user (see user_settings_folder()).
  static SettingsStore for_current_user();

  // The settings folder, or nullopt for an in-memory store.
  const std::optional<std::filesystem::path>& folder() const { return folder_; }

  // Full path of "settings.json"; creates the folder (and parents) on each call, ignoring
  // errors. nullopt for an in-memory store.
  std::optional<std::filesystem::path> settings_path() const;

  // The settings to run with; never fails, never blocks. Removes stale temporary files of
  // killed saves first.
  // - no file: default_settings(), written at once;
  // - a file that cannot be read, is larger than kMaxSettingsFileBytes, is not UTF-8, does
  //   not read as Settings, or holds settings over kMaxSettingsTextBytes as compact text:
  //   moved to "settings.json.bak" (replacing an older one), default_settings() returned, not
  //   written;
  // - a folder: the same, except that it replaces no backup file: with one there it goes to
  //   the first free of "settings.json.bak.1" to ".9";
  // - a FIFO, a device, a socket or a link to a folder: left where it is, default_settings()
  //   returned; the next save puts a regular file in its place;
  // - otherwise the settings read, migrated (reminder styles to "image", old title colours,
  //   old theme names) and written back once if a migration changed anything.
  Settings load_settings() const;

  // Writes the settings as pretty JSON through a temporary file beside the file written (the
  // one a symlinked "settings.json" points to), flushed
  // and renamed over "settings.json", so a failure leaves the previous file whole and no
  // temporary file behind; stale temporary files of killed saves are removed first. Settings
  // that a load would refuse for their size are not written. Returns whether the file was
  // written.
  bool write_settings_file(const Settings& settings) const;

 private:
  std::optional<std::filesystem::path> folder_;
};

}  // namespace chimelo
