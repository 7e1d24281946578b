// The pages' permission to call the shell's built-in commands: the permission catalogue and the
// capability (both built into the program) resolved into the set of granted commands.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/status.hpp"

namespace chimelo::shell::gtk {

class Grants {
 public:
  Grants() = default;
  Grants(std::vector<std::string> window_patterns, std::set<std::string, std::less<>> granted,
         std::set<std::string, std::less<>> known)
      : window_patterns_(std::move(window_patterns)),
        granted_(std::move(granted)),
        known_(std::move(known)) {}

  /// Whether a page in the window `label` may call the built-in `command` ("area.name").
  bool allows(std::string_view label, std::string_view command) const;
  /// The granted commands, "area.name", sorted.
  const std::set<std::string, std::less<>>& granted() const { return granted_; }
  /// Every command the catalogue describes, granted or not.
  const std::set<std::string, std::less<>>& known() const { return known_; }

 private:
  bool window_matches(std::string_view label) const;

  std::vector<std::string> window_patterns_;
  std::set<std::string, std::less<>> granted_;
  std::set<std::string, std::less<>> known_;
};

/// Resolves the capability's permission identifiers against the catalogue. Identifiers:
/// "G:default" (every area default of group G), "G:A:default", "G:A:allow-x" / "G:A:deny-x"
/// (command x of area A, hyphens for underscores), "G:allow-x" for a group with one area named
/// like the group, and named sets such as "dialog:ask". Denials win over grants. An unknown
/// identifier or a malformed document fails.
Result<Grants> resolve_grants(std::string_view catalogue_json, std::string_view capability_json);

}  // namespace chimelo::shell::gtk
