// Which key protects the saved secrets of this user: the Secret Service's when it answers,
// else the key file's. Resolved once per run; a failure is retried on the next call.
#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/result.h"
#include "src/secrets/box.h"
#include "src/secrets/keyring.h"

namespace zib::secrets {

struct KeySet {
  SecretKey primary;           // seals new values
  std::vector<SecretKey> all;  // opens values: the primary first, then any other known key
};

// The policy, without caching: a key file that exists is always kept usable, so values
// sealed while the Secret Service was away still open once it is back.
Result<KeySet> resolve_keys(Keyring& keyring, const std::filesystem::path& key_file);

// Managed state of the secrets commands.
class SecretsState {
 public:
  // `keyring` and `key_file` empty: the system's, found from the application identifier.
  explicit SecretsState(std::shared_ptr<Keyring> keyring = nullptr, std::filesystem::path key_file = {});
  Result<KeySet> keys(const std::string& identifier);

 private:
  std::mutex mutex_;
  std::shared_ptr<Keyring> keyring_;
  std::filesystem::path key_file_;
  std::optional<KeySet> keys_;
};

}  // namespace zib::secrets
