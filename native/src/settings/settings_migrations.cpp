/*
 * Rewrites outdated values in loaded settings in three passes and reports whether any value
 * changed. Each pass checks exact string matches against a fixed table.
 */
#include "settings/settings_migrations.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace chimelo {
namespace {

constexpr std::array<std::string_view, 3> kOldTitleColors = {"#6b4423", "#805b3d", "#6e4f36"};

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kRenamedThemes = {{
    {"pink", "strawberry"},
    {"blue", "berry"},
    {"green", "melon"},
    {"yellow", "lemon"},
}};

}  // namespace

bool migrate_settings(Settings& settings) {
  bool changed = false;
  for (auto& reminder : settings.reminders) {
    if (reminder.style != "image") {
      reminder.style = "image";
      changed = true;
    }
  }
  // A colour equals at most one table entry, so the loop stops at the first match.
  for (const auto old_color : kOldTitleColors) {
    if (settings.titleColor == old_color) {
      settings.titleColor = default_title_color;
      changed = true;
      break;
    }
  }
  // None of the new names appear among the old ones, so running this a second time changes
  // nothing.
  for (const auto& [old_name, new_name] : kRenamedThemes) {
    if (settings.theme == old_name) {
      settings.theme = new_name;
      changed = true;
      break;
    }
  }
  return changed;
}

}  // namespace chimelo
