// Replacing a file's content so that a crash or a full disk never leaves it half written.
#pragma once

#include <filesystem>
#include <string_view>

namespace chimelo {

// Writes `data` to a new temporary file (mode 0600) in the folder of `target`, flushes its data to
// disk, and renames it over `target`. On any failure the temporary file is removed, `target`
// keeps its previous content, and false is returned. When `target` is a symlink, the file it
// points to is replaced and the link is kept.
bool write_file_atomically(const std::filesystem::path& target, std::string_view data);

}  // namespace chimelo
