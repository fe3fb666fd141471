#include "src/player/support_files.h"

#include "platform/core/files.h"
#include "platform/core/paths.h"

namespace zib::player {

std::optional<std::filesystem::path> write_player_file(const std::string& identifier, std::string_view name,
                                                       std::string_view contents) {
  std::filesystem::path dir = local_dir(identifier);
  if (!ensure_private_dir(dir)) return std::nullopt;
  std::filesystem::path file = dir / std::string(name);
  // Replaced whole, so an mpv starting meanwhile never reads half a file.
  if (!files::write_file_atomically(file, contents)) return std::nullopt;
  return file;
}

}  // namespace zib::player
