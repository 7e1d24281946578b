// Decides where a page's request goes: the application's dispatcher, one of the shell's
// built-in commands, or nowhere.
#pragma once

#include <string>
#include <string_view>

#include "shell/gtk/pages/permission_grants.hpp"

namespace chimelo::shell::gtk {

/// The origin of every page of ours; the scheme is "chimelo".
inline constexpr std::string_view kAppPageBase = "chimelo://app/";
inline constexpr std::string_view kFileBase = "chimelo://file/";

/// Whether `uri` is one of the application's own pages.
bool is_own_page(std::string_view uri);

struct Route {
  enum class Kind {
    app,          ///< an application command: goes to the dispatcher
    builtin,      ///< a granted built-in command that the shell carries out
    refused,      ///< not granted, or not called from one of our pages
    unsupported,  ///< granted, but this shell does not implement it
  };
  Kind kind;
  std::string error;  ///< the reply's error text for refused and unsupported
};

/// Built-in commands are named "area.command"; application commands have no dot.
Route route_request(const Grants& grants, std::string_view page_uri, std::string_view label,
                    std::string_view cmd);

/// Whether the shell carries out the built-in command `cmd` (granted or not).
bool is_implemented_builtin(std::string_view cmd);

}  // namespace chimelo::shell::gtk
