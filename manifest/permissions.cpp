/*
 * Builds the list of commands the page may call and decides whether a window may use a given key.
 * build() fills the entries and scopes, permission_table() keeps the single copy, and make_acl()
 * wraps a reference to it in a ManifestAcl. admit() scans the entries, tests the label with
 * glob_match and collects scopes by id. A key with no entry is refused.
 */
#include "manifest/permissions.h"

#include <algorithm>
#include <initializer_list>

namespace zib::manifest {
namespace {

// Entries made here carry no scope, so admit() answers them with an empty list. "os" and
// "hostname" become "plugin:os|hostname".
void grant(PermissionTable& t, std::string_view service, std::initializer_list<std::string_view> commands) {
  for (auto c : commands)
    t.entries.push_back({"plugin:" + std::string(service) + "|" + std::string(c), {"main"}, std::nullopt});
}

PermissionTable build() {
  PermissionTable t;
  grant(t, "app",
        {"version", "name", "identifier", "bundle_type", "register_listener", "remove_listener",
         "supports_multiple_windows", "shell_version"});
  grant(t, "event", {"emit", "emit_to", "listen", "unlisten"});
  // Each HTTP command gets a scope of its own, all alike.
  std::uint32_t scope_id = 1;
  for (auto c : {"fetch", "fetch_cancel", "fetch_send", "fetch_read_body", "fetch_cancel_body"}) {
    t.entries.push_back({std::string("plugin:http|") + c, {"main"}, scope_id});
    Scope s;
    s.allow = {Json{{"url", "http://*:*"}}, Json{{"url", "https://*:*"}}};
    // The entry above and this scope are tied only by the id, 1 for "fetch" up to 5 for
    // "fetch_cancel_body", so the id may rise only after both are stored.
    t.scopes.emplace_back(scope_id, std::move(s));
    ++scope_id;
  }
  grant(t, "os", {"hostname"});
  grant(t, "resources", {"close"});
  grant(t, "shell", {"open"});
  grant(t, "store",
        {"load", "get", "set", "get_bulk", "set_bulk", "delete", "clear", "keys", "values", "length", "save"});
  // The window's default set: read-only queries and the maximise toggle.
  grant(t, "window",
        {"get_all_windows",
         "scale_factor",
         "inner_position",
         "outer_position",
         "inner_size",
         "outer_size",
         "is_fullscreen",
         "is_minimized",
         "is_maximized",
         "is_focused",
         "is_decorated",
         "is_resizable",
         "is_maximizable",
         "is_minimizable",
         "is_closable",
         "is_visible",
         "is_enabled",
         "is_always_on_top",
         "title",
         "current_monitor",
         "primary_monitor",
         "monitor_from_point",
         "available_monitors",
         "cursor_position",
         "theme",
         "is_focusable",
         "is_skip_taskbar",
         "internal_toggle_maximize"});
  // Granted again on its own, and the setter.
  grant(t, "window", {"is_fullscreen", "set_fullscreen"});
  return t;
}

}  // namespace

const PermissionTable& permission_table() {
  // Built on the first call and kept until the program ends, which keeps the reference inside each
  // ManifestAcl from make_acl() valid.
  static const PermissionTable table = build();
  return table;
}

// Scans greedily with one point to return to: star is the last "*" seen and mark the place in the
// text where its run ends. On a mismatch the run grows by one character and matching resumes after
// the star. For "a*b" on "acbd" the run "c" lets "b" match, but "d" is left over; growing the run
// to the end leaves "b" unmatched, so the answer is false.
bool glob_match(std::string_view p, std::string_view s) {
  std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == s[si])) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// nullopt means refused, while an empty vector means admitted without any scope, so callers must
// tell the two apart. The scan goes on after a match because a key may have several entries, and
// the scopes of all that fit the label are joined.
std::optional<std::vector<Scope>> ManifestAcl::admit(std::string_view key, std::string_view label) const {
  bool admitted = false;
  std::vector<Scope> scopes;
  for (const auto& e : table_.entries) {
    if (e.command_key != key) continue;
    bool window_ok = false;
    for (const auto& w : e.windows) window_ok = window_ok || glob_match(w, label);
    if (!window_ok) continue;
    admitted = true;
    if (e.scope) {
      for (const auto& [id, scope] : table_.scopes)
        if (id == *e.scope) scopes.push_back(scope);
    }
  }
  if (!admitted) return std::nullopt;
  return scopes;
}

// Keeps table order and drops repeats: "plugin:window|is_fullscreen" is granted twice but listed
// once.
std::vector<std::string> ManifestAcl::granted_keys() const {
  std::vector<std::string> keys;
  for (const auto& e : table_.entries)
    if (std::find(keys.begin(), keys.end(), e.command_key) == keys.end()) keys.push_back(e.command_key);
  return keys;
}

std::shared_ptr<const Acl> make_acl() { return std::make_shared<ManifestAcl>(permission_table()); }

}  // namespace zib::manifest
