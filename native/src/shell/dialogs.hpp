#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace chimelo::shell {

/// A named group of file extensions offered by a file dialog, e.g. {"CHIMELO theme", {"quibeS2"}}.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  ///< without the dot
  bool operator==(const FileFilter&) const = default;
};

/// Options of an open-file dialog choosing exactly one existing file.
struct OpenFileOptions {
  std::optional<std::string> title;  ///< none: the dialog service's default
  std::vector<FileFilter> filters;   ///< empty: every file can be chosen
  bool operator==(const OpenFileOptions&) const = default;
};

/// Options of a save-file dialog.
struct SaveFileOptions {
  std::vector<FileFilter> filters;  ///< empty: no filter
  std::string default_name;         ///< file name proposed to the user; empty: none
  bool operator==(const SaveFileOptions&) const = default;
};

/// Native file dialogs. Both calls return at once (never block the main loop); the callback runs
/// exactly once, on the main thread, with the chosen path or none when the dialog was closed
/// without a choice or failed. Several dialogs may be open at once. Call on the main thread.
class Dialogs {
 public:
  using PathCallback = std::function<void(std::optional<std::filesystem::path>)>;

  virtual ~Dialogs() = default;

  /// Shows an open-file dialog for one file.
  virtual void open_file(OpenFileOptions options, PathCallback done) = 0;
  /// Shows a save-file dialog; the path is given exactly as chosen (no extension added).
  virtual void save_file(SaveFileOptions options, PathCallback done) = 0;
};

}  // namespace chimelo::shell
