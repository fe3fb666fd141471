// What the shell reports about the running application, and the version text's parse.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zib::manifest {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // after "-", empty when none
  std::string build;  // after "+", empty when none
  std::string text() const;
};

// "1.2.0", "1.2.0-rc.1+abc": three decimal numbers, optional pre-release and build metadata.
std::optional<SemVer> parse_semver(std::string_view text);

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

}  // namespace zib::manifest
