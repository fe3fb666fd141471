// Where a store lives: page paths resolved inside the store folder, and nowhere else.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"

namespace zib::store {

// The store folder: the roaming folder named after the application identifier.
Result<std::filesystem::path> store_folder(const std::string& identifier);

// A relative path (sub-folders allowed) joined to `folder`, normalised; the result is the store's
// identity. Absolute paths, ".." components, NUL and paths naming a folder are refused.
Result<std::filesystem::path> resolve_store_path(const std::filesystem::path& folder, std::string_view path);

}  // namespace zib::store
