/*
 * Builds the download folder's path from the program's identifier and creates it before handing it
 * out.
 */
#include "src/update/folder.h"

#include "platform/core/paths.h"
#include "src/update/errors.h"

namespace zib::update {

Result<std::filesystem::path> updates_dir(const std::string& identifier) {
  // Refused before any path is built from it or any folder made.
  if (identifier.empty()) return err(token::kStorage);
  auto dir = local_dir(identifier) / "updates";
  if (!ensure_private_dir(dir)) return err(token::kStorage);
  return dir;
}

}  // namespace zib::update
