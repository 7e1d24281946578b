#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/icon.hpp"
#include "shell/status.hpp"

namespace chimelo::shell {

/// Mouse button of a tray icon event.
enum class TrayMouseButton { left, right, middle };

/// State of that button in a click event.
enum class TrayButtonState { pressed, released };

/// Something that happened to the tray icon itself (not to its menu).
struct TrayIconEvent {
  enum class Kind { click, double_click, enter, move, leave };
  Kind kind = Kind::click;
  TrayMouseButton button = TrayMouseButton::left;     ///< meaningful for click and double_click
  TrayButtonState state = TrayButtonState::released;  ///< meaningful for click
};

/// One tray icon with its menu. All methods run on the main thread; handlers are called there.
/// Building happens in three steps (items, menu, icon), each able to fail with an error text.
class Tray {
 public:
  /// Called with the id of the chosen menu item.
  using MenuHandler = std::function<void(std::string_view item_id)>;
  /// Called for every event of the icon itself.
  using IconHandler = std::function<void(const TrayIconEvent&)>;

  /// What the icon shows and whom it tells.
  struct IconDescription {
    std::string id;                   ///< icon id, e.g. "main"
    Icon icon;                        ///< the image shown in the tray
    std::string tooltip;              ///< tooltip / title text
    bool menu_on_left_click = false;  ///< false: the menu opens on a right click only
    MenuHandler on_menu;              ///< menu item chosen
    IconHandler on_icon;              ///< clicks, hovering, ... on the icon
  };

  virtual ~Tray() = default;

  /// Creates an enabled menu item without accelerator. Fails when `id` is taken or the
  /// platform refuses it.
  virtual Status create_menu_item(std::string_view id, std::string_view label) = 0;
  /// Creates the menu from created items, in this order. Fails on an unknown id.
  virtual Status create_menu(const std::vector<std::string>& item_ids) = 0;
  /// Builds and shows the tray icon with the menu created before; the shell keeps it for the
  /// rest of the run. Fails when no menu was created or the platform refuses the icon.
  virtual Status build_icon(IconDescription description) = 0;
  /// Changes the text of a created menu item; visible the next time the menu opens.
  virtual Status set_item_label(std::string_view id, std::string_view label) = 0;
};

}  // namespace chimelo::shell
