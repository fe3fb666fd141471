/*
 * Works out a store's folder and file path, refusing names that would lead out of the folder
 * before anything is joined to it.
 */
#include "store/path.h"

#include "platform/core/paths.h"

namespace zib::store {
namespace fs = std::filesystem;

Result<fs::path> store_folder(const std::string& identifier) {
  if (identifier.empty() || identifier.find('/') != std::string::npos || identifier == "." || identifier == "..")
    return err("unable to determine the store folder");
  return roaming_dir(identifier);
}

Result<fs::path> resolve_store_path(const fs::path& folder, std::string_view path) {
  if (path.empty()) return err("invalid store path: the path is empty");
  if (path.find('\0') != std::string_view::npos) return err("invalid store path: the path contains a NUL character");
  fs::path given{std::string(path)};
  if (given.is_absolute() || path.front() == '/') return err("invalid store path: absolute paths are not allowed");
  for (const auto& part : given)
    if (part == "..") return err("invalid store path: \"..\" is not allowed");
  // Different spellings must end as one identity: "a/./b.json" and "a//b.json" both become
  // "a/b.json". A trailing slash survives normalising, so "sub/" has no file name and is refused
  // below.
  fs::path normal = given.lexically_normal();
  if (!normal.has_filename() || normal.filename() == ".") return err("invalid store path: the path names a folder");
  return folder / normal;
}

}  // namespace zib::store
