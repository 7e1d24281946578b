// Where the settings folder lives, from the environment given (so tests can pass their own).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace chimelo {

inline constexpr const char* kSettingsFolderName = "ZOLBE-Chimelo";

// The environment values that decide the settings folder; unset ones are nullopt.
struct SettingsFolderEnvironment {
  std::optional<std::string> xdg_config_home;
  std::optional<std::string> home;  // $HOME, or the user's home from the password database
  std::optional<std::string> xdg_runtime_dir;

  // Read from the process environment.
  static SettingsFolderEnvironment current();
};

// The settings folder for `env`: "<XDG_CONFIG_HOME>/ZOLBE-Chimelo" when that is set and
// absolute, else "<home>/.config/ZOLBE-Chimelo" when home is set and absolute, else the
// private runtime folder, else nullopt.
std::optional<std::filesystem::path> settings_folder_for(const SettingsFolderEnvironment& env);

// "<runtime_dir>/ZOLBE-Chimelo", created with mode 0700 when missing and accepted only when it
// is a real folder (not a symlink) owned by this user; its mode is tightened to 0700. nullopt
// when `runtime_dir` is not absolute or the folder cannot be made safe.
std::optional<std::filesystem::path> private_runtime_folder(
    const std::filesystem::path& runtime_dir);

}  // namespace chimelo
