// Streams one address to a file with libcurl, reporting progress, and turns every failure
// into the update commands' tokens.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/json.h"
#include "platform/core/result.h"

namespace zib::update {

struct Progress {
  std::uint64_t done = 0;   // bytes written so far
  std::uint64_t total = 0;  // the announced length, 0 when none
};
using ProgressSink = std::function<void(const Progress&)>;

// The payload of "update-progress".
Json progress_payload(const Progress& progress);

// Bytes between two progress reports.
inline constexpr std::uint64_t kProgressStep = 256 * 1024;

struct DownloadOptions {
  // A transfer that moves no byte for this long fails with "network" (a stalled server
  // would otherwise hold the command for ever).
  std::chrono::milliseconds idle_timeout{std::chrono::seconds(30)};
  // The whole transfer, however steadily a server drips its bytes; past it "network".
  std::chrono::milliseconds deadline{std::chrono::minutes(30)};
  // The most a package may hold; past it the download fails with "storage".
  std::uint64_t max_bytes = std::uint64_t{512} << 20;
  // Tests trust their own certificate authority with this; the program uses the system's.
  std::optional<std::filesystem::path> ca_file;
};

// GET `address` into `target` (a new file in place of any old one; what was written stays
// when the transfer fails). Reports progress every kProgressStep bytes and when `done`
// reaches an announced length. Fails with "network", "HTTP <code>" or "storage" (also for a
// body over `max_bytes`, and then no file is made when the length was announced); a body
// shorter than its announced length is "network".
Status download_with_progress(const std::string& address, const std::filesystem::path& target,
                              const ProgressSink& on_progress, const DownloadOptions& options = {});

}  // namespace zib::update
