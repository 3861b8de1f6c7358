/*
 * Decides whether a calling window may use a host command. app_capability() turns the grouped
 * lists into a map from command key to grant entries, and HostAccessTable keeps that map and
 * answers from it. authorize checks the page first, then the kind of command, then the window's
 * label against the patterns of each entry. Address scopes are separate: service_scope only hands
 * them out, and the caller applies them with admits.
 */
#include "host/access_table.h"

#include <fmt/format.h>

#include <algorithm>

namespace pindle {
namespace {

// Holds views, not copies, so the texts must outlive the group; the string literals below do.
struct GrantedGroup {
  std::string_view group;
  std::vector<std::string_view> commands;
};

// The host commands granted to every window of the application, by group.
const std::vector<GrantedGroup>& granted_groups() {
  // Built once, at the first call, and shared by reference afterwards.
  static const std::vector<GrantedGroup> groups = {
      {"app", {"bundle_type", "host_version", "identifier", "name", "register_listener", "remove_listener", "version"}},
      {"dialog", {"message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"global-shortcut", {"is_registered", "register", "unregister"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"notification",
       {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active", "get_pending",
        "is_permission_granted", "list_channels", "notify", "permission_state", "register_action_types",
        "register_listener", "remove_active", "request_permission", "show"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"shell", {"open"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"available_monitors",
        "current_monitor",
        "cursor_position",
        "get_all_windows",
        "inner_position",
        "inner_size",
        "internal_toggle_maximize",
        "is_always_on_top",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_resizable",
        "is_visible",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "scale_factor",
        "start_dragging",
        "theme",
        "title"}},
  };
  return groups;
}

// Granted once through the notification service's default set and once more on their own.
constexpr std::string_view twice_granted[] = {"is_permission_granted", "notify", "request_permission", "show"};

// An empty pattern list matches nothing.
bool matches_any(const std::vector<std::string>& patterns, std::string_view text) {
  return std::ranges::any_of(patterns, [&](const std::string& pattern) { return glob_matches(pattern, text); });
}

}  // namespace

// Walks both texts once and, on a mismatch, returns to the last star instead of recursing. With
// "a*bc" and "abbc" the star first stands for nothing; 'b' matches, then 'c' meets the second 'b'
// and fails. The star then takes one character, matching resumes at the second 'b', and "bc" fits.
bool glob_matches(std::string_view pattern, std::string_view text) {
  // Iterative match with one backtrack point: the last '*' seen.
  std::size_t p = 0, t = 0, star = std::string_view::npos, star_t = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Let the star stand for an empty run first: the pattern moves on, the text does not. Both
      // places are kept for a later retry.
      star = p++;
      star_t = t;
    } else if (star != std::string_view::npos) {
      // Retry just after the star with its run one character longer. star_t only grows, so the
      // retries come to an end.
      p = star + 1;
      t = ++star_t;
    } else {
      // A mismatch with no star before it cannot be repaired.
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Text used up with pattern left over is no match: "ab?" does not match "ab".
  return p == pattern.size();
}

// A deny match outweighs any allow match, and an empty allow list admits no address at all.
bool ScopeLists::admits(std::string_view address) const {
  return matches_any(allow, address) && !matches_any(deny, address);
}

std::string acl_refusal(std::string_view command) { return fmt::format("Command {} not allowed by ACL", command); }

// The second, empty list is the deny list.
ScopeLists opener_url_scope() { return {{"mailto:*", "tel:*", "http://*", "https://*"}, {}}; }

Capability app_capability() {
  // These patterns hold no wildcard, so each admits exactly the window label it spells.
  const CommandGrant entry{.window_patterns = {"contextmenu", "floatball", "main", "notification", "panel"}};
  Capability capability;
  for (const auto& [group, commands] : granted_groups()) {
    for (auto command : commands) {
      // The key has the form authorize looks up, for example "plugin:dialog|open".
      capability.grants[fmt::format("plugin:{}|{}", group, command)].push_back(entry);
    }
  }
  for (auto command : twice_granted) {
    // Adds a second entry to a key that already has one, so authorize returns two entries for
    // "plugin:notification|show" when the window fits.
    capability.grants[fmt::format("plugin:notification|{}", command)].push_back(entry);
  }
  capability.service_scopes.emplace("opener", opener_url_scope());
  return capability;
}

HostAccessTable::HostAccessTable(Capability capability) : capability_(std::move(capability)) {}

// The returned pointers lead into capability_, so they must not be used after this table is gone.
Result<std::vector<const CommandGrant*>> HostAccessTable::authorize(std::string_view command,
                                                                    const Caller& caller) const {
  // A page that is not the application's own gets nothing, not even the program's own commands:
  // those write files at paths the caller names.
  if (!caller.app_page) return Error{acl_refusal(command)};
  // An empty list here means admitted, while a refusal is an Error. Callers must test the Result
  // and not whether the list is empty.
  if (!command.starts_with("plugin:")) return std::vector<const CommandGrant*>{};
  std::vector<const CommandGrant*> selected;
  // The lookup is exact: wildcards apply to window labels, not to command names.
  if (auto found = capability_.grants.find(std::string(command)); found != capability_.grants.end()) {
    for (const auto& grant : found->second) {
      if (matches_any(grant.window_patterns, caller.window_label)) selected.push_back(&grant);
    }
  }
  // An unknown command and a known one called from an unlisted window get the same refusal.
  if (selected.empty()) return Error{acl_refusal(command)};
  return selected;
}

// Null means the group has no scope of its own. Otherwise the pointer leads into capability_ and
// lives as long as the table.
const ScopeLists* HostAccessTable::service_scope(std::string_view group) const {
  auto found = capability_.service_scopes.find(std::string(group));
  return found == capability_.service_scopes.end() ? nullptr : &found->second;
}

}  // namespace pindle
