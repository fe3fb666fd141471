/*
 * Reads, replaces and renames store files through system calls and reports failures as an IoError
 * made from an errno code. Reading below the root and replacing both open the parent folder first,
 * then work on the bare file name relative to that descriptor. The two ways of reading differ only
 * in how they open the file and share one read loop.
 */
#include "store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/files.h"
#include "platform/core/paths.h"

namespace zib::store {
namespace fs = std::filesystem;
using files::Fd;

namespace {

IoError os_error(int code) {
  return IoError{code, std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"};
}
Err<IoError> fail(int code) { return Err<IoError>{os_error(code)}; }

Result<FileBytes, IoError> read_open_file(const Fd& fd) {
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  FileBytes bytes;
  // A file that reports no size reserves nothing, and its first read goes to the probe.
  bytes.reserve(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
  char probe[4096];
  for (;;) {
    // Once the expected size is in, a small probe finds the end without growing the buffer.
    const bool full = bytes.spare_size() == 0;
    char* into = full ? probe : bytes.spare();
    ssize_t n = ::read(fd.get(), into, full ? sizeof probe : bytes.spare_size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) break;  // a file that shrank meanwhile ends early
    const auto got = static_cast<std::size_t>(n);
    if (full) {  // the file grew meanwhile: room for the rest, read straight in from now on
      // Leaves at least 4096 spare bytes after the probe's own. At 1000 bytes with 100 in the
      // probe, max(500, 4196) makes room for 5196, of which 4096 stay free.
      bytes.reserve(bytes.size() + std::max(bytes.size() / 2, got + sizeof probe));
      std::memcpy(bytes.spare(), probe, got);
    }
    bytes.grow_size(got);
  }
  return bytes;
}

}  // namespace

Result<FileBytes, IoError> read_whole_file(const fs::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) return fail(errno);
  return read_open_file(fd);
}

Result<FileBytes, IoError> read_store_file(const fs::path& root, const fs::path& path) {
  auto dir = files::open_dir_below(root, path.parent_path());
  if (!dir) return fail(dir.error());
  Fd fd(::openat(dir->get(), path.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.ok()) return fail(errno);
  return read_open_file(fd);
}

Result<void, IoError> make_store_dirs(const fs::path& root, const fs::path& dir) {
  // Cleared so that a stale code is not reported; a failure that sets none counts as EACCES.
  errno = 0;
  if (!ensure_private_dir(root)) return fail(errno ? errno : EACCES);
  auto opened = files::open_dir_below(root, dir, files::Missing::Create);
  if (!opened) return fail(opened.error());
  return {};
}

Result<void, IoError> replace_file_atomically(const fs::path& root, const fs::path& path, std::string_view bytes) {
  auto dir = files::open_dir_below(root, path.parent_path());
  if (!dir) return fail(dir.error());
  auto written = files::write_file_atomically(dir->get(), path.filename().string(), bytes);
  if (!written) return fail(written.error());
  return {};
}

void remove_stale_temporaries(const fs::path& path) { files::remove_stale_temporaries(path); }

Result<fs::path, IoError> set_aside(const fs::path& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path.filename().string() + ".corrupt-" + stamp;
  // The stamp counts whole seconds, so two files set aside within one can want the same name.
  // RENAME_NOREPLACE refuses a taken name in the same step as the rename, and the loop goes on
  // with "-1" up to "-99"; another error ends it at once.
  for (int n = 0; n < 100; ++n) {
    fs::path aside = path.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno != EEXIST) return fail(errno);
  }
  return fail(EEXIST);
}

}  // namespace zib::store
