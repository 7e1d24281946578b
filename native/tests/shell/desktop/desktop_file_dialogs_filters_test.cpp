// Filters as GTK's own matcher applies them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "shell/gtk/desktop/file_dialogs_filters.hpp"

namespace chimelo::shell::gtk {
namespace {

// Builds a real GtkFileFilter from extension_glob patterns and asks GTK whether it matches a
// display name, so GTK's own pattern matching is what gets tested.
bool gtk_filter_accepts(const std::vector<std::string>& extensions, const char* name) {
  GtkFileFilter* filter = gtk_file_filter_new();
  // Sinks the floating reference so the single unref below frees the filter.
  g_object_ref_sink(filter);
  for (const auto& extension : extensions) {
    gtk_file_filter_add_pattern(filter, extension_glob(extension).c_str());
  }
  // Only the display name is filled in and flagged in contains, which is all a pattern filter
  // needs to read.
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  bool accepted = gtk_file_filter_filter(filter, &info);
  g_object_unref(filter);
  return accepted;
}

TEST(DesktopFileDialogFilters, ExtensionsMatchInAnyCase) {
  const std::vector<std::string> image = {"png", "jpg", "jpeg", "gif", "webp", "bmp"};
  const std::vector<std::string> theme = {"quibeS2"};
  struct Case {
    const std::vector<std::string>* extensions;
    const char* name;
    bool accepted;
  };
  const std::vector<std::string> font = {"ttf", "otf"};
  // Names whose extension is not at the end, or that lack a dot before it, are rejected: the glob
  // requires a literal dot after its leading star.
  const Case cases[] = {
      {&font, "Gamja.ttf", true},
      {&font, "GAMJA.TTF", true},
      {&font, "nanum.Otf", true},
      {&font, "font.ttf.bak", false},
      {&font, "ttf", false},
      {&font, "fontttf", false},
      {&image, "photo.JPEG", true},
      {&image, "사진.webp", true},
      {&image, "anim.GIF", true},
      {&image, "notes.txt", false},
      {&theme, "my-theme.quibeS2", true},
      {&theme, "MY-THEME.QUIBES2", true},
      {&theme, "my-theme.quibeS", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gtk_filter_accepts(*c.extensions, c.name), c.accepted) << c.name;
  }
}

TEST(DesktopFileDialogFilters, Glob) {
  // Each letter becomes a bracket pair of its lower and upper case, a digit stays as it is, and a
  // "*" inside the extension becomes "?", so it matches one character rather than any run.
  EXPECT_EQ(extension_glob("ttf"), "*.[tT][tT][fF]");
  EXPECT_EQ(extension_glob("quibeS2"), "*.[qQ][uU][iI][bB][eE][sS]2");
  EXPECT_EQ(extension_glob("a*b"), "*.[aA]?[bB]");
}

}  // namespace
}  // namespace chimelo::shell::gtk
