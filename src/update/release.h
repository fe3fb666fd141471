// What a package's signature vouches for: its trusted comment names the version, the platform
// and the file, so a genuine but older package (or one for another platform) never installs.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace zib::update {

inline constexpr std::string_view kPlatform = "linux-x64";

// The trusted comment the release signing step writes (scripts/sign-update).
std::string release_comment(std::string_view version);

// The comment reads "version:<X> platform:linux-x64 file:zibtv-update.run" (fields in any
// order, separated by spaces or tabs; other fields are ignored, a repeated one refused). Fails
// with "signature" unless X is newer than `running` and equal to `offered`, the version the
// page was offered, and platform and file are this build's.
Status check_release(std::string_view trusted_comment, std::string_view running, std::string_view offered);

// Whether version `a` is newer than `b`: dotted decimal parts compared in order, a missing part
// counting 0; a part that is not a number is never newer (the page's rule).
bool is_newer_version(std::string_view a, std::string_view b);

}  // namespace zib::update
