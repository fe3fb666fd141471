/*
 * Settles which key seals and which keys open. The key file is read first, and a read error ends
 * the attempt. Then a keyring key leads, an existing file key comes next, and a new key goes to
 * the keyring or, failing that, to the file. SecretsState runs this under its lock, so
 * simultaneous first calls cannot create two different keys.
 */
#include "src/secrets/keys.h"

#include "platform/core/paths.h"
#include "src/secrets/key_file.h"

namespace zib::secrets {

namespace {
constexpr std::chrono::milliseconds kKeyringTimeout{1500};

KeySet with(const SecretKey& primary, const std::optional<SecretKey>& other) {
  KeySet set{primary, {primary}};
  // Ring key A and file key B give {A, B}; equal keys give {A}.
  if (other && !(*other == primary)) set.all.push_back(*other);
  return set;
}
}  // namespace

Result<KeySet> resolve_keys(Keyring& keyring, const std::filesystem::path& key_file) {
  auto file = read_key_file(key_file);
  if (!file) return err(file.error());
  auto ring = keyring.lookup();
  if (ring.found == Keyring::Found::Key) return with(ring.key, *file);
  if (*file) return with(**file, std::nullopt);
  if (ring.found == Keyring::Found::None) {
    // Made only on None: after Unavailable a key may exist unseen, and storing could replace it.
    SecretKey fresh = SecretKey::random();
    if (keyring.store(fresh)) return with(fresh, std::nullopt);
  }
  auto created = create_key_file(key_file);
  if (!created) return err(created.error());
  return with(*created, std::nullopt);
}

SecretsState::SecretsState(std::shared_ptr<Keyring> keyring, std::filesystem::path key_file)
    : keyring_(std::move(keyring)), key_file_(std::move(key_file)) {}

Result<KeySet> SecretsState::keys(const std::string& identifier) {
  std::lock_guard lock(mutex_);
  if (keys_) return *keys_;
  if (!keyring_) keyring_ = system_keyring(identifier, kKeyringTimeout);
  if (key_file_.empty()) key_file_ = local_dir(identifier) / kKeyFileName;
  auto resolved = resolve_keys(*keyring_, key_file_);
  if (resolved) keys_ = *resolved;
  return resolved;
}

}  // namespace zib::secrets
