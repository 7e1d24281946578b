// A WindowDescription as JSON, for the window host that builds the window in its own process.
// Every field travels: window_description_fields() names them all, and adding a field to the
// description without adding it there does not compile.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "shell/status.hpp"
#include "shell/window_description.hpp"

namespace chimelo::shell::gtk {

nlohmann::json window_description_to_json(const WindowDescription& description);

/// Reads what window_description_to_json wrote. Fails on a missing field or one of the wrong
/// kind, naming it.
Result<WindowDescription> window_description_from_json(const nlohmann::json& value);

/// The message-box texts alone, for a window whose texts change after it was built.
nlohmann::json message_box_texts_to_json(const MessageBoxTexts& texts);
std::optional<MessageBoxTexts> message_box_texts_from_json(const nlohmann::json& value);

}  // namespace chimelo::shell::gtk
