// A Tray that records its items, menu and icon, and can fail at any building step.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/tray.hpp"

namespace chimelo::testing {

class FakeTray : public shell::Tray {
 public:
  std::set<std::string> failing;  // "item:<id>", "menu", "icon", "label"

  std::vector<std::pair<std::string, std::string>> items;  // id, label as created
  std::map<std::string, std::string, std::less<>> labels;  // current label by id
  std::optional<std::vector<std::string>> menu;
  std::optional<IconDescription> icon;
  std::vector<std::string> relabels;  // "<id> <label>" for each set_item_label

  shell::Status create_menu_item(std::string_view id, std::string_view label) override {
    if (failing.count("item:" + std::string(id))) return shell::Status::failure("item refused");
    items.emplace_back(id, label);
    labels[std::string(id)] = std::string(label);
    return shell::Status::success();
  }
  shell::Status create_menu(const std::vector<std::string>& ids) override {
    if (failing.count("menu")) return shell::Status::failure("menu refused");
    menu = ids;
    return shell::Status::success();
  }
  shell::Status build_icon(IconDescription description) override {
    if (failing.count("icon")) return shell::Status::failure("icon refused");
    icon = std::move(description);
    return shell::Status::success();
  }
  shell::Status set_item_label(std::string_view id, std::string_view label) override {
    relabels.push_back(std::string(id) + " " + std::string(label));
    if (failing.count("label")) return shell::Status::failure("label refused");
    labels[std::string(id)] = std::string(label);
    return shell::Status::success();
  }

  // What the user does.
  void choose(std::string_view id) { icon->on_menu(id); }
  void click(shell::TrayIconEvent event) { icon->on_icon(event); }
};

}  // namespace chimelo::testing
