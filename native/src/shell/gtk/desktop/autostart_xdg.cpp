/*
 * Keeps a desktop entry that starts the program at login. enable() builds the entry text from the
 * executable path, creates the parent folders and writes the file atomically, unless the file
 * already holds that exact text. disable() unlinks the file, and is_enabled() checks for a regular
 * file, so every call reads the disk afresh. current_executable_path() reads /proc/self/exe and
 * strips a " (deleted)" suffix only when the stripped path is executable.
 */
#include "shell/gtk/desktop/autostart_xdg.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "shell/gtk/desktop/autostart_entry.hpp"

namespace chimelo::shell::gtk {

namespace {

std::string errno_text(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// True when `path` holds exactly `text`.
bool file_holds(const std::filesystem::path& path, const std::string& text) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return false;
  // Lengths are compared first so memcmp never reads past either buffer; an unreadable or missing
  // file counts as different, so enable() writes it.
  bool same = length == text.size() && std::memcmp(contents, text.data(), length) == 0;
  g_free(contents);
  return same;
}

}  // namespace

XdgAutostart::XdgAutostart(std::filesystem::path entry_file, std::string executable)
    : entry_file_(std::move(entry_file)), executable_(std::move(executable)) {}

Status XdgAutostart::enable() {
  if (executable_.empty()) return Status::failure("the program's own path is unknown");
  auto text = autostart_entry_text(executable_);
  if (!text) return Status::failure("the program's path cannot be written in a desktop entry");

  std::string folder = entry_file_.parent_path().string();
  // Returns 0 when the folder already exists; the 0700 mode applies only to folders it creates.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return Status::failure(errno_text("cannot create " + folder, errno));
  }
  // Every settings save lands here; don't rewrite an entry that is already right.
  if (file_holds(entry_file_, *text)) return Status::success();

  GError* error = nullptr;
  // CONSISTENT writes a temporary file and renames it over the entry, so a reader at login sees
  // the old or the new entry, never a half-written one.
  if (!g_file_set_contents_full(entry_file_.c_str(), text->data(),
                                static_cast<gssize>(text->size()), G_FILE_SET_CONTENTS_CONSISTENT,
                                0644, &error)) {
    std::string message = error != nullptr ? error->message : "cannot write the entry";
    g_clear_error(&error);
    return Status::failure(message);
  }
  return Status::success();
}

Status XdgAutostart::disable() {
  // unlink(2) rather than a generic remove: an empty folder at this place is not ours to delete.
  if (::unlink(entry_file_.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) {
    return Status::success();
  }
  return Status::failure(errno_text("cannot remove " + entry_file_.string(), errno));
}

Result<bool> XdgAutostart::is_enabled() {
  struct stat info {};
  if (::stat(entry_file_.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Result<bool>::of(false);
    return Result<bool>::failure(errno_text("cannot look at " + entry_file_.string(), errno));
  }
  // A folder or other non-regular file at the path reads as disabled rather than as an error.
  return Result<bool>::of(S_ISREG(info.st_mode));
}

std::string current_executable_path() {
  GError* error = nullptr;
  gchar* target = g_file_read_link("/proc/self/exe", &error);
  if (target == nullptr) {
    g_clear_error(&error);
    return {};
  }
  std::string path = target;
  g_free(target);
  // A program rebuilt while it runs reads as "<path> (deleted)"; the new file is at <path>.
  constexpr std::string_view kDeleted = " (deleted)";
  // The size check keeps a bare " (deleted)" from becoming empty. "/opt/c/bin/app (deleted)"
  // becomes "/opt/c/bin/app" only if that file is executable; otherwise the suffix stays.
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) {
    std::string stripped = path.substr(0, path.size() - kDeleted.size());
    if (g_file_test(stripped.c_str(), G_FILE_TEST_IS_EXECUTABLE)) path = stripped;
  }
  return path;
}

}  // namespace chimelo::shell::gtk
