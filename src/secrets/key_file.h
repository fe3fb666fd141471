// The per-user key as a 0600 file of the local folder, for machines without a Secret Service.
#pragma once
#include <filesystem>
#include <optional>

#include "platform/core/result.h"
#include "src/secrets/box.h"

namespace zib::secrets {

inline constexpr const char* kKeyFileName = "zibtv-secrets.key";

// The key in the file; nothing when there is no file. A file that does not hold a key (wrong
// size, not a regular file of this user) is set aside as "<name>.unreadable" and counts as
// none, so a new key can take its place.
Result<std::optional<SecretKey>> read_key_file(const std::filesystem::path& file);

// Writes a new random key, readable by this user only. When another process wrote one first,
// that key is answered instead.
Result<SecretKey> create_key_file(const std::filesystem::path& file);

}  // namespace zib::secrets
