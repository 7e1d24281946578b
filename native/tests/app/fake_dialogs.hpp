// Dialogs that stay open until the test answers them, like a user would, later.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <variant>

#include "shell/dialogs.hpp"

namespace chimelo::testing {

class FakeDialogs : public shell::Dialogs {
 public:
  struct Open {
    std::variant<shell::OpenFileOptions, shell::SaveFileOptions> options;
    PathCallback done;
  };
  std::deque<Open> open;  // dialogs on screen, oldest first

  void open_file(shell::OpenFileOptions options, PathCallback done) override {
    open.push_back({std::move(options), std::move(done)});
  }
  void save_file(shell::SaveFileOptions options, PathCallback done) override {
    open.push_back({std::move(options), std::move(done)});
  }

  // The user picks `path` (or closes the dialog with none) in the oldest open dialog.
  void answer(std::optional<std::filesystem::path> path) {
    Open dialog = std::move(open.front());
    open.pop_front();
    dialog.done(std::move(path));
  }
  // The dialog disappears without delivering any result.
  void drop() { open.pop_front(); }
};

}  // namespace chimelo::testing
