// Updates old values in settings loaded from the file.
#pragma once

#include "settings/records.hpp"

namespace chimelo {

// Applies, in order: every reminder `style` other than "image" becomes "image"; the old title
// colours "#6b4423", "#805b3d", "#6e4f36" become "#614630"; the old theme names "pink",
// "blue", "green", "yellow" become "strawberry", "berry", "melon", "lemon". Comparisons are
// exact and case-sensitive. Returns whether anything changed.
bool migrate_settings(Settings& settings);

}  // namespace chimelo
