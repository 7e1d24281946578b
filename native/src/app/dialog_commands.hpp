// Bodies of the commands that wait on a native file dialog. Each returns at once and replies
// when its dialog has been answered, so other commands go on meanwhile.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/background.hpp"
#include "shell/app_hooks.hpp"
#include "shell/dialogs.hpp"

namespace chimelo::app {

// The filter offered for a `pick_file` kind ("font", "image", "sound"); none for other kinds.
std::vector<shell::FileFilter> pick_file_filters(std::string_view kind);

// The single filter of theme files, "CHIMELO theme" (*.quibeS2).
shell::FileFilter theme_file_filter();

// Seals `content` into a theme container and writes it as the whole file at `path`, atomically:
// on failure a file already at `path` keeps its content. A file replaced keeps its mode; a new
// one is created as 0666 less the umask. Temporary files that killed exports left in that folder
// are removed first. Returns whether the write succeeded.
bool write_theme_file(const std::filesystem::path& path, std::string_view content);

// Asks for one file (filtered by `kind`) and replies its path as a JSON text, or null.
void pick_file(shell::Dialogs& dialogs, std::string_view kind, shell::Responder reply);

// Asks for a file name (default "my-theme.quibeS2"), seals `content` into it and replies
// true, false when the write failed, or null when the dialog was cancelled. Content longer than
// kMaxThemeTextBytes (which import would refuse) answers an error at once, and no dialog is shown.
// Sealing and writing run on `background`.
void export_theme(shell::Dialogs& dialogs, const BackgroundRunner& background, std::string content,
                  shell::Responder reply);

// Asks for a theme file and replies an ImportResult; the file is read, checked and
// deciphered on `background`.
void import_theme(shell::Dialogs& dialogs, const BackgroundRunner& background,
                  shell::Responder reply);

}  // namespace chimelo::app
