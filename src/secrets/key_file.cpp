#include "src/secrets/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/core/paths.h"

namespace zib::secrets {
namespace fs = std::filesystem;

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool read_exact(int fd, unsigned char* out, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void set_aside(const fs::path& file) {
  std::error_code ec;
  fs::rename(file, fs::path(file).concat(".unreadable"), ec);
}

void sync_dir(const fs::path& dir) {
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.ok()) ::fsync(fd.get());
}

}  // namespace

Result<std::optional<SecretKey>> read_key_file(const fs::path& file) {
  Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.ok()) {
    if (errno == ENOENT) return std::optional<SecretKey>{};
    if (errno == ELOOP) {
      set_aside(file);
      return std::optional<SecretKey>{};
    }
    return err("storage");
  }
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) return err("storage");
  if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid() || st.st_size != static_cast<off_t>(kKeyBytes)) {
    set_aside(file);
    return std::optional<SecretKey>{};
  }
  // A key others could read is tightened rather than refused: refusing would stop every save.
  if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0) return err("storage");
  SecretKey key;
  if (!read_exact(fd.get(), key.data(), kKeyBytes)) return err("storage");
  return std::optional<SecretKey>(key);
}

Result<SecretKey> create_key_file(const fs::path& file) {
  const fs::path dir = file.parent_path();
  if (!ensure_private_dir(dir)) return err("storage");
  SecretKey key = SecretKey::random();
  fs::path temp = fs::path(file).concat(".new-" + std::to_string(::getpid()));
  ::unlink(temp.c_str());
  {
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.ok()) return err("storage");
    bool written = ::fchmod(fd.get(), 0600) == 0 && write_all(fd.get(), key.data(), kKeyBytes) &&
                   ::fsync(fd.get()) == 0;
    if (!written) {
      ::unlink(temp.c_str());
      return err("storage");
    }
  }
  // link() never replaces: a key another process wrote meanwhile wins and ours is dropped.
  int linked = ::link(temp.c_str(), file.c_str());
  int link_errno = errno;
  ::unlink(temp.c_str());
  if (linked != 0) {
    if (link_errno != EEXIST) return err("storage");
    auto existing = read_key_file(file);
    if (!existing) return err(existing.error());
    if (!*existing) return err("storage");
    return **existing;
  }
  sync_dir(dir);
  return key;
}

}  // namespace zib::secrets
