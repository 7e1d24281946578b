/*
 * Resolves a capability document against a permission catalogue into the set of area.command names
 * that matching window labels may call. The catalogue is read and checked first. Each permission
 * id in the capability is then expanded into allowed or denied commands, and any command denied by
 * some permission is dropped from the allowed ones. Grants answers each request by a set lookup
 * plus an fnmatch test of the label.
 */
#include "shell/gtk/pages/permission_grants.hpp"

#include <fnmatch.h>

#include <map>
#include <nlohmann/json.hpp>

namespace chimelo::shell::gtk {

namespace {

using json = nlohmann::json;
using CommandSet = std::set<std::string, std::less<>>;

// One catalogue area: its command names, the commands its default permission grants, and its named
// sets. The defaults and sets are checked against the commands.
struct Area {
  CommandSet commands;
  std::vector<std::string> defaults;
  std::map<std::string, std::vector<std::string>> sets;
};

// group -> area -> description
using Catalogue = std::map<std::string, std::map<std::string, Area>>;

// Permission ids use hyphens where command names use underscores, so allow-set-size names
// set_size.
std::string underscores(std::string text) {
  for (char& c : text) {
    if (c == '-') c = '_';
  }
  return text;
}

// Empty parts are kept and at least one part is always returned, so "a::b" gives three parts and
// parts[0] always exists.
std::vector<std::string> split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    parts.emplace_back(
        text.substr(start, at == std::string_view::npos ? text.size() - start : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

Catalogue read_catalogue(const json& doc) {
  Catalogue catalogue;
  for (const auto& [group, areas] : doc.items()) {
    for (const auto& [name, entry] : areas.items()) {
      Area area;
      // at throws when commands or default is missing, and resolve_grants turns the throw into a
      // failure.
      for (const auto& c : entry.at("commands")) area.commands.insert(c.get<std::string>());
      for (const auto& c : entry.at("default")) {
        std::string command = c.get<std::string>();
        if (!area.commands.contains(command)) {
          throw std::runtime_error("default of " + group + ":" + name + " names unknown command " +
                                   command);
        }
        area.defaults.push_back(std::move(command));
      }
      if (entry.contains("sets")) {
        for (const auto& [set, commands] : entry.at("sets").items()) {
          for (const auto& c : commands) {
            std::string command = c.get<std::string>();
            if (!area.commands.contains(command)) {
              throw std::runtime_error("set " + set + " names unknown command " + command);
            }
            area.sets[set].push_back(std::move(command));
          }
        }
      }
      catalogue[group][name] = std::move(area);
    }
  }
  return catalogue;
}

struct Resolved {
  CommandSet allowed;
  CommandSet denied;
};

void apply_area_permission(const std::string& id, const std::string& area_name, const Area& area,
                           const std::string& permission, Resolved& out) {
  auto add_all = [&](const std::vector<std::string>& commands) {
    for (const auto& c : commands) out.allowed.insert(area_name + "." + c);
  };
  // Each area accepts four forms: default, allow-<command>, deny-<command> or a set name. For area
  // window, allow-set-size adds window.set_size to the allowed commands.
  if (permission == "default") return add_all(area.defaults);
  for (std::string_view prefix : {"allow-", "deny-"}) {
    if (permission.starts_with(prefix)) {
      std::string command = underscores(permission.substr(prefix.size()));
      if (!area.commands.contains(command)) throw std::runtime_error("unknown permission " + id);
      (prefix == "allow-" ? out.allowed : out.denied).insert(area_name + "." + command);
      return;
    }
  }
  auto set = area.sets.find(permission);
  if (set == area.sets.end()) throw std::runtime_error("unknown permission " + id);
  add_all(set->second);
}

// A three-part id, group:area:permission, names the area directly. group:default applies the
// default of every area in the group. Any other two-part id, group:permission, looks up the area
// named like the group.
void apply_permission(const Catalogue& catalogue, const std::string& id, Resolved& out) {
  auto parts = split(id, ':');
  auto group = catalogue.find(parts[0]);
  if (group == catalogue.end() || parts.size() < 2 || parts.size() > 3) {
    throw std::runtime_error("unknown permission " + id);
  }
  if (parts.size() == 3) {
    auto area = group->second.find(parts[1]);
    if (area == group->second.end()) throw std::runtime_error("unknown permission " + id);
    return apply_area_permission(id, area->first, area->second, parts[2], out);
  }
  if (parts[1] == "default") {
    for (const auto& [name, area] : group->second) {
      apply_area_permission(id, name, area, "default", out);
    }
    return;
  }
  auto area = group->second.find(parts[0]);
  if (area == group->second.end()) throw std::runtime_error("unknown permission " + id);
  apply_area_permission(id, area->first, area->second, parts[1], out);
}

}  // namespace

bool Grants::window_matches(std::string_view label) const {
  const std::string text(label);
  for (const auto& pattern : window_patterns_) {
    // With flags 0, "*" also matches labels that contain "/". A label matches only if some pattern
    // matches it, so an empty pattern list allows nothing.
    if (fnmatch(pattern.c_str(), text.c_str(), 0) == 0) return true;
  }
  return false;
}

bool Grants::allows(std::string_view label, std::string_view command) const {
  return granted_.contains(command) && window_matches(label);
}

Result<Grants> resolve_grants(std::string_view catalogue_json, std::string_view capability_json) {
  try {
    const Catalogue catalogue = read_catalogue(json::parse(catalogue_json));
    const json capability = json::parse(capability_json);

    std::vector<std::string> windows;
    for (const auto& w : capability.at("windows")) windows.push_back(w.get<std::string>());
    // A capability without local set to true is refused outright.
    if (!capability.value("local", false)) {
      throw std::runtime_error("the capability must cover only the application's own pages");
    }

    Resolved resolved;
    for (const auto& p : capability.at("permissions")) {
      apply_permission(catalogue, p.get<std::string>(), resolved);
    }
    CommandSet granted;
    // Deny wins whatever the order: a command allowed by one permission and denied by another is
    // not granted.
    for (const auto& c : resolved.allowed) {
      if (!resolved.denied.contains(c)) granted.insert(c);
    }
    CommandSet known;
    // known holds every catalogue command as area.command, across all groups.
    for (const auto& [group, areas] : catalogue) {
      for (const auto& [name, area] : areas) {
        for (const auto& c : area.commands) known.insert(name + "." + c);
      }
    }
    return Result<Grants>::of(Grants(std::move(windows), std::move(granted), std::move(known)));
  } catch (const std::exception& e) {
    return Result<Grants>::failure(std::string("permission grants: ") + e.what());
  }
}

}  // namespace chimelo::shell::gtk
