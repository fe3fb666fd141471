#include "store/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/paths.h"

namespace zib::store {
namespace fs = std::filesystem;

namespace {

IoError os_error(int code) { return IoError{code, std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"}; }
Err<IoError> fail(int code) { return Err<IoError>{os_error(code)}; }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string temp_prefix(const fs::path& path) { return "." + path.filename().string() + ".tmp-"; }

std::atomic<unsigned long> g_temp_counter{0};

}  // namespace

namespace {

Result<FileBytes, IoError> read_open_file(const Fd& fd) {
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  FileBytes bytes;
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
      bytes.reserve(bytes.size() + std::max(bytes.size() / 2, got + sizeof probe));
      std::memcpy(bytes.spare(), probe, got);
    }
    bytes.grow_size(got);
  }
  return bytes;
}

// Opens `dir`, at or below `root`. The root is the user's to place anywhere; every step below
// it is opened without following a link, so no link inside the store folder leads out of it.
// With `create`, missing steps are made, each 0700.
Result<int, IoError> open_store_dir(const fs::path& root, const fs::path& dir, bool create) {
  int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (at < 0) return fail(errno);
  for (const auto& part : dir.lexically_relative(root)) {
    if (part == "." || part.empty()) continue;
    Fd here(at);
    if (part == "..") return fail(EACCES);
    if (create && ::mkdirat(here.get(), part.c_str(), 0700) != 0 && errno != EEXIST) return fail(errno);
    at = ::openat(here.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (at < 0) return fail(errno);
  }
  return at;
}

}  // namespace

Result<FileBytes, IoError> read_whole_file(const fs::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return fail(errno);
  return read_open_file(fd);
}

Result<FileBytes, IoError> read_store_file(const fs::path& root, const fs::path& path) {
  auto dir = open_store_dir(root, path.parent_path(), false);
  if (!dir) return Err<IoError>{dir.error()};
  Fd dir_fd(*dir);
  Fd fd(::openat(dir_fd.get(), path.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return fail(errno);
  return read_open_file(fd);
}

Result<void, IoError> make_store_dirs(const fs::path& root, const fs::path& dir) {
  errno = 0;
  if (!ensure_private_dir(root)) return fail(errno ? errno : EACCES);
  auto opened = open_store_dir(root, dir, true);
  if (!opened) return Err<IoError>{opened.error()};
  ::close(*opened);
  return {};
}

Result<void, IoError> replace_file_atomically(const fs::path& root, const fs::path& path, std::string_view bytes) {
  auto opened = open_store_dir(root, path.parent_path(), false);
  if (!opened) return Err<IoError>{opened.error()};
  Fd dir(*opened);
  const std::string name = path.filename().string();
  const std::string temp = temp_prefix(path) + std::to_string(::getpid()) + "-" + std::to_string(++g_temp_counter);
  Fd fd(::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return fail(errno);
  auto abandon = [&](int code) {
    if (fd.get() >= 0) ::close(fd.release());
    ::unlinkat(dir.get(), temp.c_str(), 0);
    return fail(code);
  };
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd.get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return abandon(errno);
  if (::close(fd.release()) != 0) return abandon(errno);
  // A link in the file's place is replaced itself; what it pointed at is never written.
  if (::renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()) != 0) return abandon(errno);
  // The rename itself reaches the disk with the folder's entry.
  ::fsync(dir.get());
  return {};
}

void remove_stale_temporaries(const fs::path& path) {
  const std::string prefix = temp_prefix(path);
  std::error_code ec;
  for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // ".<name>.tmp-<pid>-<n>": only a writer that is gone leaves its file for good.
    const std::string rest = name.substr(prefix.size());
    char* end_ptr = nullptr;
    long pid = std::strtol(rest.c_str(), &end_ptr, 10);
    if (pid <= 0 || end_ptr == rest.c_str() || *end_ptr != '-' || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

Result<fs::path, IoError> set_aside(const fs::path& path) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = path.filename().string() + ".corrupt-" + stamp;
  for (int n = 0; n < 100; ++n) {
    fs::path aside = path.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno != EEXIST) return fail(errno);
  }
  return fail(EEXIST);
}

}  // namespace zib::store
