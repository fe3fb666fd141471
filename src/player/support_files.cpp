#include "src/player/support_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/core/paths.h"

namespace zib::player {

std::optional<std::filesystem::path> write_player_file(const std::string& identifier, std::string_view name,
                                                        std::string_view contents) {
  std::filesystem::path dir = local_dir(identifier);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec)) return std::nullopt;
  std::filesystem::path file = dir / std::string(name);
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::nullopt;
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return std::nullopt;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return std::nullopt;
  return file;
}

}  // namespace zib::player
