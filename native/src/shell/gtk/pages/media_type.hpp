// Media types of served files, chosen by file extension.
#pragma once

#include <string_view>

namespace chimelo::shell::gtk {

/// The media type for `path` by its extension (case-insensitive); "application/octet-stream"
/// for anything unknown. HTML carries its character set.
std::string_view media_type_for(std::string_view path);

}  // namespace chimelo::shell::gtk
