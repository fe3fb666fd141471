/*
 * Reads and writes whole buffers, opens folders below a root without following links, and replaces
 * files so that a reader sees the old content or the new, not a part. An atomic write fills a
 * temporary file beside the target, syncs it, puts it under the final name and then syncs the
 * folder. Temporaries carry their writer's process id, by which `remove_stale_temporaries` later
 * finds those left by a process that has ended. Failures come back as errno values.
 */
#include "platform/core/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace zib::files {
namespace fs = std::filesystem;

namespace {

// Writer and cleanup share this prefix and must agree on it: "a.json" gives ".a.json.tmp-",
// followed by process id and counter.
std::string temp_prefix(const std::string& name) { return "." + name + ".tmp-"; }

std::atomic<unsigned long> g_temp_counter{0};

Err<int> fail(int code) { return Err<int>{code}; }

// Reads or writes until `size` bytes went through; an early end counts as EIO.
template <class Byte, class Step>
bool all_bytes(Byte* p, std::size_t size, Step step) {
  while (size > 0) {
    ssize_t n = step(p, size);
    // A signal interrupted the call before any byte moved, so the same step is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 leaves errno as it was, and callers report errno, so it is set here.
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void Fd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool read_exact(int fd, void* out, std::size_t size) {
  return all_bytes(static_cast<char*>(out), size, [fd](char* p, std::size_t n) { return ::read(fd, p, n); });
}

bool write_all(int fd, const void* data, std::size_t size) {
  return all_bytes(static_cast<const char*>(data), size,
                   [fd](const char* p, std::size_t n) { return ::write(fd, p, n); });
}

void sync_dir(int dir_fd) { ::fsync(dir_fd); }

void sync_dir(const fs::path& dir) {
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.ok()) sync_dir(fd.get());
}

Result<Fd, int> open_dir_below(const fs::path& root, const fs::path& dir, Missing missing) {
  Fd at(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!at.ok()) return fail(errno);
  // The relation is worked out from the text alone: below /a, the folder /a/b/c gives "b" and "c",
  // while /x gives "..", which is refused.
  for (const auto& part : dir.lexically_relative(root)) {
    if (part == "." || part.empty()) continue;
    if (part == "..") return fail(EACCES);
    // An entry that exists already is fine; the open that follows fails if it is a link or not a
    // folder.
    if (missing == Missing::Create && ::mkdirat(at.get(), part.c_str(), 0700) != 0 && errno != EEXIST)
      return fail(errno);
    Fd next(::openat(at.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.ok()) return fail(errno);
    at = std::move(next);
  }
  return Result<Fd, int>(std::move(at));
}

Result<void, int> write_file_atomically(int dir_fd, const std::string& name, std::string_view bytes,
                                        Existing existing) {
  const std::string temp = temp_prefix(name) + std::to_string(::getpid()) + "-" + std::to_string(++g_temp_counter);
  Fd fd(::openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.ok()) return fail(errno);
  // The error code comes in as an argument, read before the close and unlink here can change
  // errno.
  auto abandon = [&](int code) {
    fd.reset();
    ::unlinkat(dir_fd, temp.c_str(), 0);
    return fail(code);
  };
  // A umask may have taken the owner's own bits away.
  ::fchmod(fd.get(), 0600);
  if (!write_all(fd.get(), bytes.data(), bytes.size())) return abandon(errno);
  // The content must be on disk before the name points to it, or a crash could leave the final
  // name on an empty or partial file.
  if (::fsync(fd.get()) != 0) return abandon(errno);
  if (::close(fd.release()) != 0) return abandon(errno);
  if (existing == Existing::Keep) {
    // link() never replaces: a file someone else put there meanwhile wins.
    int linked = ::linkat(dir_fd, temp.c_str(), dir_fd, name.c_str(), 0);
    // Saved before the unlink can overwrite it; when the name is already taken this is EEXIST.
    int code = errno;
    ::unlinkat(dir_fd, temp.c_str(), 0);
    if (linked != 0) return fail(code);
  } else if (::renameat(dir_fd, temp.c_str(), dir_fd, name.c_str()) != 0) {
    return abandon(errno);
  }
  // The new entry reaches the disk with the folder.
  sync_dir(dir_fd);
  return {};
}

Result<void, int> write_file_atomically(const fs::path& file, std::string_view bytes, Existing existing) {
  fs::path dir = file.parent_path();
  // A bare file name has no parent path and means the current folder.
  Fd dir_fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_fd.ok()) return fail(errno);
  return write_file_atomically(dir_fd.get(), file.filename().string(), bytes, existing);
}

void remove_stale_temporaries(const fs::path& file) {
  const std::string prefix = temp_prefix(file.filename().string());
  std::error_code ec;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    // ".<name>.tmp-<pid>-<n>": only a writer that is gone leaves its file for good.
    const std::string rest = name.substr(prefix.size());
    char* end_ptr = nullptr;
    long pid = std::strtol(rest.c_str(), &end_ptr, 10);
    // Skips names without a proper process id, and this process's own files, which another thread
    // may be writing right now.
    if (pid <= 0 || end_ptr == rest.c_str() || *end_ptr != '-' || pid == ::getpid()) continue;
    // Signal 0 only asks whether the process exists. Any error but ESRCH, such as EPERM for
    // another user's process, means it may be alive, so its file stays.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

}  // namespace zib::files
