// Builds without libsecret: the key always lives in the file.
#include "src/secrets/keyring.h"

namespace zib::secrets {
namespace {
class NoKeyring final : public Keyring {
 public:
  Lookup lookup() override { return {}; }
  bool store(const SecretKey&) override { return false; }
};
}  // namespace

std::shared_ptr<Keyring> system_keyring(std::string, std::chrono::milliseconds) {
  return std::make_shared<NoKeyring>();
}

}  // namespace zib::secrets
