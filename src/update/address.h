// Which addresses the update commands accept, and the file names they download to.
#pragma once
#include <string_view>

namespace zib::update {

// This build's package is a self-running Linux installer (the usual ".run" form), started
// directly once its signature is checked.
inline constexpr std::string_view kPackageSuffix = ".run";
inline constexpr std::string_view kPackageFile = "zibtv-update.run";
inline constexpr std::string_view kApkSuffix = ".apk";
inline constexpr std::string_view kApkFile = "zibtv-update.apk";

// True when `address` begins with exactly "https://" and ends with exactly `suffix`, both
// byte for byte (so upper case does not qualify).
bool qualifies(std::string_view address, std::string_view suffix);

}  // namespace zib::update
