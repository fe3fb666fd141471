/*
 * Reads the per-user key from its file, or writes a new one. A missing file or one set aside
 * yields no key, while other failures yield the "storage" error. create_key_file falls back on
 * read_key_file when another process was first.
 */
#include "src/secrets/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "platform/core/files.h"
#include "platform/core/paths.h"

namespace zib::secrets {
namespace fs = std::filesystem;
using files::Fd;

namespace {

void set_aside(const fs::path& file) {
  std::error_code ec;
  fs::rename(file, fs::path(file).concat(".unreadable"), ec);
}

}  // namespace

Result<std::optional<SecretKey>> read_key_file(const fs::path& file) {
  // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_NONBLOCK keeps a FIFO from blocking
  // the open before the checks on its type can run.
  Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.ok()) {
    if (errno == ENOENT) return std::optional<SecretKey>{};
    if (errno == ELOOP) {
      set_aside(file);
      return std::optional<SecretKey>{};
    }
    return err("storage");
  }
  struct stat st {};
  // Asking the descriptor, not the path, means the checks hold for the very file read below.
  if (::fstat(fd.get(), &st) != 0) return err("storage");
  if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid() || st.st_size != static_cast<off_t>(kKeyBytes)) {
    set_aside(file);
    return std::optional<SecretKey>{};
  }
  // A key others could read is tightened rather than refused: refusing would stop every save.
  if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0) return err("storage");
  SecretKey key;
  if (!files::read_exact(fd.get(), key.data(), kKeyBytes)) return err("storage");
  return std::optional<SecretKey>(key);
}

Result<SecretKey> create_key_file(const fs::path& file) {
  if (!ensure_private_dir(file.parent_path())) return err("storage");
  SecretKey key = SecretKey::random();
  // Kept, not replaced: a key another process wrote meanwhile wins and ours is dropped.
  auto written = files::write_file_atomically(
      file, std::string_view(reinterpret_cast<const char*>(key.data()), kKeyBytes), files::Existing::Keep);
  if (written) return key;
  if (written.error() != EEXIST) return err("storage");
  auto existing = read_key_file(file);
  if (!existing) return err(existing.error());
  // The file that was in the way has vanished or been set aside since; this call fails rather than
  // trying again.
  if (!*existing) return err("storage");
  return **existing;
}

}  // namespace zib::secrets
