// The page's permission tables: which "plugin:<service>|<command>" keys window "main" may
// call, and the URL scopes handed to the HTTP bridge. Constant for the life of the program.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/service.h"

namespace zib::manifest {

struct PermissionEntry {
  std::string command_key;             // "plugin:<service>|<command>"
  std::vector<std::string> windows;    // glob patterns on the window label
  std::optional<std::uint32_t> scope;  // scope id
};

struct PermissionTable {
  std::vector<PermissionEntry> entries;
  std::vector<std::pair<std::uint32_t, Scope>> scopes;
};

const PermissionTable& permission_table();

// Glob with "*" (any run) and "?" (one character).
bool glob_match(std::string_view pattern, std::string_view text);

class ManifestAcl final : public Acl {
 public:
  explicit ManifestAcl(const PermissionTable& table) : table_(table) {}
  std::optional<std::vector<Scope>> admit(std::string_view command_key, std::string_view window_label) const override;
  std::vector<std::string> granted_keys() const override;

 private:
  const PermissionTable& table_;
};

std::shared_ptr<const Acl> make_acl();

}  // namespace zib::manifest
