#include "app/dispatcher.hpp"

#include <exception>
#include <string>

#include "app/command_args.hpp"
#include "app/dialog_commands.hpp"
#include "app/home_window.hpp"
#include "app/notify_delivery.hpp"
#include "app/pos_editor_window.hpp"
#include "app/reply_once.hpp"
#include "app/settings_commands.hpp"
#include "settings/json_write.hpp"
#include "theme/theme_image_store.hpp"

namespace chimelo::app {
namespace {

using shell::Reply;

Reply error_of(const std::string& message) {
  return Reply::error(message);
}

Reply json_text_or_null(const std::optional<std::string>& text) {
  if (!text) return Reply::success("null");
  std::string json;
  append_json_string(json, *text);
  return Reply::success(std::move(json));
}

// Bodies that answer at once; nullopt for a name outside the table.
std::optional<Reply> run_immediate(const CommandContext& c, std::string_view command,
                                   std::string_view args_json) {
  const CommandArgs args(command, args_json);
  if (command == "get_paused") {
    return Reply::success(c.state.paused.load(std::memory_order_relaxed) ? "true" : "false");
  }
  if (command == "set_paused") {
    auto paused = args.boolean("paused");
    if (!paused) return error_of(paused.error());
    // The tray item keeps its text; only the tray action relabels it.
    c.state.paused.store(*paused, std::memory_order_relaxed);
    return Reply::success("null");
  }
  if (command == "get_settings") {
    return Reply::success(settings_to_json_compact(get_settings(c.state)));
  }
  if (command == "save_settings") {
    auto settings = args.settings("settings");
    if (!settings) return error_of(settings.error());
    const std::string language_before = c.state.language();
    const bool written = save_settings(c.state, c.store, c.autostart, *settings);
    // Before the reply: the page may answer it with a message box in the new language.
    if (settings->language != language_before) {
      follow_language_in_home_message_boxes(c.shell, settings->language);
    }
    if (!written) return error_of("the settings could not be written to disk");
    return Reply::success("null");
  }
  if (command == "open_settings") {
    open_settings_on_main_thread(c.shell, c.state);
    return Reply::success("null");
  }
  if (command == "open_pos_editor") {
    auto reminder = args.reminder("reminder");
    if (!reminder) return error_of(reminder.error());
    auto area = args.value("area");
    if (!area) return error_of(area.error());
    open_pos_editor(c.shell, *reminder, *area);
    return Reply::success("null");
  }
  if (command == "preview_reminder") {
    auto reminder = args.reminder("reminder");
    if (!reminder) return error_of(reminder.error());
    show_reminder(c.notify, *reminder);  // shown even while paused
    return Reply::success("null");
  }
  if (command == "notify_shown") {
    auto delivery = args.value("delivery");
    if (!delivery) return error_of(delivery.error());
    if (!delivery->is_number_unsigned()) {
      return error_of(
          "invalid args `delivery` for command `notify_shown`: expected a delivery number");
    }
    c.notify.shown(delivery->get<std::uint64_t>());
    return Reply::success("null");
  }
  return std::nullopt;
}

// Dialog commands: true when `command` is one of them (its reply then comes later).
bool start_dialog_command(const CommandContext& c, std::string_view command,
                          std::string_view args_json, const shell::Responder& reply) {
  if (command == "pick_file") {
    auto kind = CommandArgs(command, args_json).text("kind");
    if (!kind) {
      reply(error_of(kind.error()));
    } else {
      pick_file(c.dialogs, *kind, reply);
    }
    return true;
  }
  if (command == "export_theme") {
    auto content = CommandArgs(command, args_json).text("content");
    if (!content) {
      reply(error_of(content.error()));
    } else {
      export_theme(c.dialogs, c.background, std::move(content).value(), reply);
    }
    return true;
  }
  if (command == "import_theme") {
    import_theme(c.dialogs, c.background, reply);
    return true;
  }
  if (command == "save_theme_image") {
    auto folder = c.shell.app_data_dir();  // the shell is asked on the main thread only
    // Reading, decoding, hashing and writing megabytes of image wait for no one on the main
    // thread: even parsing the argument text of a large image is done in the background.
    auto once = ReplyOnce::make(reply, Reply::success("null"));
    c.background([once, folder = std::move(folder), command = std::string(command),
                  args = std::string(args_json)] {
      auto data_url = CommandArgs(command, args).text("dataUrl");
      if (!data_url) return once->send(error_of(data_url.error()));
      if (!folder) return once->send(Reply::success("null"));
      once->send(json_text_or_null(theme::save_theme_image(folder.value(), data_url.value())));
    });
    return true;
  }
  return false;
}

}  // namespace

void dispatch_command(const CommandContext& context, std::string_view command,
                      std::string_view args_json, const shell::Responder& reply) {
  // Nothing may escape into the shell's callbacks.
  try {
    if (start_dialog_command(context, command, args_json, reply)) return;
  } catch (const std::exception&) {
    // The responder already belongs to the dialog work, which answers when it is dropped.
    return;
  }
  std::optional<Reply> answer;
  try {
    answer = run_immediate(context, command, args_json);
    if (!answer) answer = Reply::error("Command " + std::string(command) + " not found");
  } catch (const std::exception& e) {
    answer = Reply::error(e.what());
  }
  reply(std::move(*answer));
}

}  // namespace chimelo::app
