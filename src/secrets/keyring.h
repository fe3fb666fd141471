// The per-user key in the desktop's Secret Service, where one answers in time.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "src/secrets/box.h"

namespace zib::secrets {

class Keyring {
 public:
  enum class Found { Key, None, Unavailable };
  struct Lookup {
    Found found = Found::Unavailable;
    SecretKey key;
  };
  virtual ~Keyring() = default;
  // Unavailable: no service, an error, or no answer within the time-out.
  virtual Lookup lookup() = 0;
  virtual bool store(const SecretKey& key) = 0;
};

// The Secret Service through libsecret (a keyring that is always unavailable in builds
// without it). Each call gives up after `timeout`.
std::shared_ptr<Keyring> system_keyring(std::string identifier, std::chrono::milliseconds timeout);

}  // namespace zib::secrets
