// The settings the application runs with when it has no usable settings file.
#pragma once

#include "settings/records.hpp"

namespace chimelo {

// Settings with every field at its default and the three built-in reminders ("물 마시기",
// "스트레칭", "영양제·약"), each given a new reminder id in that order.
Settings default_settings();

}  // namespace chimelo
