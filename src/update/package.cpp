#include "src/update/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "platform/services/shell.h"
#include "src/update/errors.h"

namespace zib::update {
namespace {

// Holds the started process until its exit report, whose thread then drops the last
// reference: nobody waits for the installer, and nothing is left joinable behind.
struct Release {
  std::mutex mutex;
  std::shared_ptr<shell::Child> child;
  bool ended = false;
};

}  // namespace

Result<Package> Package::open(const std::filesystem::path& path) {
  // O_NONBLOCK: a FIFO in the package's place must not hang the open.
  files::Fd opened(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!opened.ok()) return err(token::kStorage);
  const int fd = opened.get();
  Package package(std::move(opened));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return err(token::kStorage);
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return err(token::kStorage);
  return package;
}

Result<Bytes> Package::read_all() const {
  Bytes bytes;
  std::uint8_t buffer[64 * 1024];
  for (off_t offset = 0;;) {
    ssize_t n = ::pread(fd_.get(), buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return err(token::kStorage);
    if (n == 0) return bytes;
    bytes.insert(bytes.end(), buffer, buffer + n);
    offset += n;
  }
}

Status Package::start(const std::vector<std::string>& args) {
  if (::fchmod(fd_.get(), 0700) != 0) return err(token::kInstall);
  auto release = std::make_shared<Release>();
  shell::Callbacks callbacks;
  callbacks.on_exit = [release](shell::ExitStatus) {
    std::shared_ptr<shell::Child> last;  // destroyed after the lock is let go
    std::lock_guard lock(release->mutex);
    release->ended = true;
    last = std::move(release->child);
  };
  shell::SpawnOptions options;
  // The program is started through this handle, passed on purpose: a script's interpreter
  // opens the same name after the exec, and the installer keeps a read-only copy of it.
  options.program = shell::kPassedProgram;
  options.args = args;
  options.pass_fd = fd_.get();
  auto child = shell::spawn(options, std::move(callbacks));
  if (!child) return err(token::kInstall);
  std::lock_guard lock(release->mutex);
  if (!release->ended) release->child = std::move(*child);
  return {};
}

}  // namespace zib::update
