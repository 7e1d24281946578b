#include "app/dialog_commands.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "app/import_result.hpp"
#include "app/reply_once.hpp"
#include "settings/atomic_file.hpp"
#include "settings/json_write.hpp"
#include "theme/theme_container.hpp"

namespace chimelo::app {

std::vector<shell::FileFilter> pick_file_filters(std::string_view kind) {
  if (kind == "font") return {{"글씨체 (ttf/otf)", {"ttf", "otf"}}};
  if (kind == "image") {
    return {{"이미지 / GIF", {"png", "jpg", "jpeg", "gif", "webp", "bmp"}}};
  }
  if (kind == "sound") return {{"소리 (wav)", {"wav"}}};
  return {};
}

shell::FileFilter theme_file_filter() {
  return {"CHIMELO theme", {"quibeS2"}};
}

bool write_theme_file(const std::filesystem::path& path, std::string_view content) {
  const std::vector<std::uint8_t> sealed = theme::encode_theme_container(content);
  // One write at a time, so the clean-up below never takes the temporary file of another
  // export that is still being written.
  static std::mutex writing;
  const std::lock_guard lock(writing);
  // What an export killed before its rename left in that folder goes now.
  remove_stale_temporaries_beside(path, ".quibeS2");
  // Through a temporary file and a rename: a full disk leaves a theme file already there whole.
  // A file replaced keeps its mode (a private one stays private); a new one gets what any file
  // the user saves gets under their umask.
  return write_file_atomically(
      path, std::string_view(reinterpret_cast<const char*>(sealed.data()), sealed.size()),
      mode_to_keep(path, kNewFileMode));
}

void pick_file(shell::Dialogs& dialogs, std::string_view kind, shell::Responder reply) {
  shell::OpenFileOptions options;
  options.filters = pick_file_filters(kind);
  auto once = ReplyOnce::make(std::move(reply), shell::Reply::success("null"));
  dialogs.open_file(std::move(options), [once](std::optional<std::filesystem::path> path) {
    if (!path) return once->send(shell::Reply::success("null"));
    std::string json;
    append_json_string(json, path->string());
    once->send(shell::Reply::success(std::move(json)));
  });
}

void export_theme(shell::Dialogs& dialogs, const BackgroundRunner& background, std::string content,
                  shell::Responder reply) {
  if (content.size() > kMaxThemeTextBytes) {
    reply(shell::Reply::error("the theme is larger than " +
                              std::to_string(kMaxThemeTextBytes / (1024 * 1024)) + " MiB"));
    return;
  }
  shell::SaveFileOptions options;
  options.filters = {theme_file_filter()};
  options.default_name = "my-theme.quibeS2";
  // Cancelled is null, apart from false for a write that failed, which the user is told of.
  auto once = ReplyOnce::make(std::move(reply), shell::Reply::success("null"));
  auto shared = std::make_shared<const std::string>(std::move(content));
  dialogs.save_file(std::move(options),
                    [once, shared, background](std::optional<std::filesystem::path> path) {
                      if (!path) return once->send(shell::Reply::success("null"));
                      // Sealed only after the dialog, so every file written gets a fresh nonce.
                      background([once, shared, path = std::move(*path)] {
                        const bool written = write_theme_file(path, *shared);
                        once->send(shell::Reply::success(written ? "true" : "false"));
                      });
                    });
}

void import_theme(shell::Dialogs& dialogs, const BackgroundRunner& background,
                  shell::Responder reply) {
  shell::OpenFileOptions options;
  options.filters = {theme_file_filter()};
  auto once = ReplyOnce::make(
      std::move(reply),
      shell::Reply::success(import_result_to_json(import_result_of_kind("cancelled"))));
  dialogs.open_file(
      std::move(options), [once, background](std::optional<std::filesystem::path> path) {
        if (!path) {
          return once->send(
              shell::Reply::success(import_result_to_json(import_result_of_kind("cancelled"))));
        }
        background([once, path = std::move(*path)] {
          once->send(shell::Reply::success(import_result_to_json(import_result_of_file(path))));
        });
      });
}

}  // namespace chimelo::app
