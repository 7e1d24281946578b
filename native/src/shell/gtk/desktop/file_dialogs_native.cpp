#include "shell/gtk/desktop/file_dialogs_native.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/gtk/desktop/file_dialogs_filters.hpp"

namespace chimelo::shell::gtk {

namespace {

// One open dialog, whom to tell and the window that asked; freed when the dialog answers.
struct PendingDialog {
  GtkFileChooserNative* dialog;
  Dialogs::PathCallback done;
  std::string caller;
  std::shared_ptr<NativeFileDialogs::Open> open;
};

}  // namespace

struct NativeFileDialogs::Open {
  std::set<PendingDialog*> dialogs;
  FocusBack focus_back;
};

namespace {

GtkWindow* active_window() {
  GApplication* app = g_application_get_default();
  if (app == nullptr || !GTK_IS_APPLICATION(app)) return nullptr;
  return gtk_application_get_active_window(GTK_APPLICATION(app));
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, extension_glob(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
  }
}

// Lets the dialog go and gives its answer.
void finish(PendingDialog* raw, std::optional<std::filesystem::path> chosen) {
  std::unique_ptr<PendingDialog> pending(raw);
  pending->open->dialogs.erase(raw);
  g_signal_handlers_disconnect_by_data(pending->dialog, raw);
  g_object_unref(pending->dialog);
  try {
    pending->done(std::move(chosen));
  } catch (...) {
  }
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingDialog*>(data);
  // Before the answer, which may open another dialog over the window.
  if (!pending->caller.empty() && pending->open->focus_back) {
    pending->open->focus_back(pending->caller, gtk_get_current_event_time());
  }
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* filename = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(filename);
      g_free(filename);
    }
  }
  finish(pending, std::move(chosen));
}

// GTK's own dispatch, except for a key released while the focus of its window sits on a widget
// that is not realized yet. Ctrl+L (or typing "/") in an open dialog focuses the location entry
// as the key goes down, before the entry is realized; handed the release, GTK complains
// (Gtk-CRITICAL "WIDGET_REALIZED_FOR_EVENT"). Such a release has nothing to act on.
void dispatch_event(GdkEvent* event, gpointer) {
  if (event->type == GDK_KEY_RELEASE) {
    GtkWidget* target = gtk_get_event_widget(event);
    GtkWidget* top = target != nullptr ? gtk_widget_get_toplevel(target) : nullptr;
    GtkWidget* focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
    if (focus != nullptr && !gtk_widget_get_realized(focus)) return;
  }
  gtk_main_do_event(event);
}

void show(GtkFileChooserNative* dialog, Dialogs::PathCallback done, std::string caller,
          const std::shared_ptr<NativeFileDialogs::Open>& open) {
  // Installed with the first dialog; other windows never see such a release.
  static const bool filtering = [] {
    gdk_event_handler_set(dispatch_event, nullptr, nullptr);
    return true;
  }();
  (void)filtering;
  auto* pending = new PendingDialog{dialog, std::move(done), std::move(caller), open};
  open->dialogs.insert(pending);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

NativeFileDialogs::NativeFileDialogs(CallerOf caller_of, FocusBack focus_back)
    : caller_of_(std::move(caller_of)), open_(std::make_shared<Open>()) {
  open_->focus_back = std::move(focus_back);
}

void NativeFileDialogs::window_gone(const std::string& label) {
  std::vector<PendingDialog*> closing;
  for (PendingDialog* pending : open_->dialogs) {
    if (!label.empty() && pending->caller == label) closing.push_back(pending);
  }
  for (PendingDialog* pending : closing) {
    g_signal_handlers_disconnect_by_data(pending->dialog, pending);
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(pending->dialog));
    finish(pending, std::nullopt);
  }
}

void NativeFileDialogs::open_file(OpenFileOptions options, PathCallback done) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(options.title ? options.title->c_str() : nullptr, active_window(),
                                  GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  add_filters(chooser, options.filters);
  show(dialog, std::move(done), caller_of_ ? caller_of_() : std::string(), open_);
}

void NativeFileDialogs::save_file(SaveFileOptions options, PathCallback done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      nullptr, active_window(), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, options.filters);
  if (!options.default_name.empty()) {
    gtk_file_chooser_set_current_name(chooser, options.default_name.c_str());
  }
  show(dialog, std::move(done), caller_of_ ? caller_of_() : std::string(), open_);
}

}  // namespace chimelo::shell::gtk
