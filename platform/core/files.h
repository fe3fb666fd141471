// The program's one way to touch files: a descriptor that closes itself, whole reads and
// writes, folders reached without following links and the atomic replace. Errors are errno
// values. The private-folder maker is ensure_private_dir (platform/core/paths.h).
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/result.h"

namespace zib::files {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset();

 private:
  int fd_ = -1;
};

// Both retry on EINTR; false (errno set) on an error, and on an early end for the read.
bool read_exact(int fd, void* out, std::size_t size);
bool write_all(int fd, const void* data, std::size_t size);

// Flushes a folder's entries (a rename or link in it) to the disk.
void sync_dir(int dir_fd);
void sync_dir(const std::filesystem::path& dir);

enum class Missing { Fail, Create };

// Opens `dir`, at or below `root`. The root is the user's to place anywhere; every step below
// it is opened without following a link, so no link inside the root leads out of it. With
// Missing::Create, missing steps are made, each 0700.
Result<Fd, int> open_dir_below(const std::filesystem::path& root, const std::filesystem::path& dir,
                               Missing missing = Missing::Fail);

enum class Existing { Replace, Keep };

// Writes `bytes` to a new 0600 temporary file in the folder `dir_fd`, flushes it to the disk,
// puts it in place under `name` and flushes the folder, so a crash at any moment leaves either
// the old file or the new one, whole. A link at `name` is replaced itself, never followed.
// With Existing::Keep a file already at `name` stays and the answer is EEXIST.
Result<void, int> write_file_atomically(int dir_fd, const std::string& name, std::string_view bytes,
                                        Existing existing = Existing::Replace);
// The same in the folder of `file`, opened as it is.
Result<void, int> write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                                        Existing existing = Existing::Replace);

// Removes the temporary files the writer above left beside `file` when its process ended
// half-way.
void remove_stale_temporaries(const std::filesystem::path& file);

}  // namespace zib::files
