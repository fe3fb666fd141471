// The "updates" folder in the program's local folder, where packages are downloaded.
#pragma once
#include <filesystem>
#include <string>

#include "platform/core/result.h"

namespace zib::update {
// Creates the folder (and its parents) on demand, private to the user (0700), so nobody else
// can put a file in place of a package; "storage" when that fails.
Result<std::filesystem::path> updates_dir(const std::string& identifier);
}  // namespace zib::update
