// A downloaded package held open from its check to its start, so the bytes that were
// verified are the bytes that run, whatever happens to the name in between.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/invocation.h"
#include "platform/core/result.h"

namespace zib::update {

class Package {
 public:
  // Opens the regular file at `path` (never through a link); "storage" on failure.
  static Result<Package> open(const std::filesystem::path& path);
  Package(Package&& other) noexcept = default;
  Package& operator=(Package&&) = delete;

  // The whole file, read from the open handle; "storage" on failure.
  Result<Bytes> read_all() const;
  // Makes the file executable by the user alone (0700) and starts it from the open handle with
  // `args`, without waiting for it; "install" on failure.
  Status start(const std::vector<std::string>& args);

 private:
  explicit Package(files::Fd fd) : fd_(std::move(fd)) {}
  files::Fd fd_;
};

}  // namespace zib::update
