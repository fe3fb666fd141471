// Store files on disk: whole reads, atomic replacement, and setting an unreadable file aside.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/result.h"
#include "store/file_bytes.h"

namespace zib::store {

struct IoError {
  int code = 0;         // errno
  std::string message;  // the system's text, "No such file or directory (os error 2)"
};

// The bytes as they are at the end of the read: a file that grows or shrinks meanwhile is read
// to its new end.
Result<FileBytes, IoError> read_whole_file(const std::filesystem::path& path);
// The same for `path` at or below the store folder `root`, reached without following a link
// anywhere below the root (a link in the way fails with ELOOP or ENOTDIR).
Result<FileBytes, IoError> read_store_file(const std::filesystem::path& root, const std::filesystem::path& path);

// Creates the missing folders from `root` down to `dir`, each 0700; `root` itself is made private.
// A link below the root is never followed.
Result<void, IoError> make_store_dirs(const std::filesystem::path& root, const std::filesystem::path& dir);

// Writes `bytes` to a new 0600 file beside `path`, flushes it to the disk and renames it over
// `path`, so a crash at any moment leaves either the old file or the new one, whole. `path` lies
// at or below `root`, and the folders in between are walked without following a link.
Result<void, IoError> replace_file_atomically(const std::filesystem::path& root, const std::filesystem::path& path,
                                              std::string_view bytes);

// Removes temporary files beside `path` left by writers that no longer run.
void remove_stale_temporaries(const std::filesystem::path& path);

// Renames `path` to "<name>.corrupt-<UTC time>" in its folder; the new name, or an error.
Result<std::filesystem::path, IoError> set_aside(const std::filesystem::path& path);

}  // namespace zib::store
