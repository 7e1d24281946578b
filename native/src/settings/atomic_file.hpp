// Replacing a file's content so that a crash or a full disk never leaves it half written.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace chimelo {

// The mode of a new temporary file, kept by the file it becomes unless another is asked for.
inline constexpr mode_t kPrivateFileMode = 0600;
// What a program asks for when it creates a file the user keeps: the umask decides the rest.
inline constexpr mode_t kNewFileMode = 0666;

// Writes `data` to a new temporary file (mode `mode`) in the folder of `target`, flushes its data
// to disk, and renames it over `target`. On any failure the temporary file is removed, `target`
// keeps its previous content, and false is returned. When `target` is a symlink to a regular
// file (or to none yet), the file it points to is replaced and the link is kept; a link to
// anything else (a device, a FIFO, a folder) is itself replaced by the new file.
bool write_file_atomically(const std::filesystem::path& target, std::string_view data,
                           mode_t mode = kPrivateFileMode);

// Removes the temporary files that writes of `target` left behind when the process was killed
// before its rename, where those writes make them: beside the file a symlink points to, else
// beside `target`. They are regular files named "." + that file's name + ".tmp-" followed by
// six letters or digits. Nothing else is touched. Not to be called while another write of the
// same target may be under way.
void remove_stale_temporaries(const std::filesystem::path& target);

// The same for every file of the folder `target` is written in whose name ends in `extension`
// (and for `target` itself, whatever its name): what killed writes of files of one kind left
// there. Not to be called while another write of such a file may be under way.
void remove_stale_temporaries_beside(const std::filesystem::path& target,
                                     std::string_view extension);

// The mode a write of `target` should keep: that of the regular file it replaces (the one a
// symlink points to), or `fallback` less the process's umask when there is none yet, as a file
// created with `fallback` would get.
mode_t mode_to_keep(const std::filesystem::path& target, mode_t fallback);

// The process's file mode creation mask, read without changing it.
mode_t current_umask();

}  // namespace chimelo
