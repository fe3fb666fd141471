// Sealing short texts with a per-user key (libsodium secretbox), and the text form of a
// sealed value: a fixed prefix, then base64 of nonce and box.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zib::secrets {

// Tells a protected value apart from a clear one in the saved files.
inline constexpr std::string_view kProtectedPrefix = "zibtv-protected:1:";
inline constexpr std::size_t kKeyBytes = 32;

// A key that wipes itself when it goes away.
class SecretKey {
 public:
  SecretKey();
  ~SecretKey();
  SecretKey(const SecretKey& other);
  SecretKey& operator=(const SecretKey& other);
  static SecretKey random();
  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  bool operator==(const SecretKey& other) const;

 private:
  std::array<unsigned char, kKeyBytes> bytes_{};
};

bool is_protected(std::string_view text);

// The protected form of `clear`; a fresh nonce every time.
std::string seal(const SecretKey& key, std::string_view clear);

// The clear text, trying each key in turn; nothing when the text is not a protected value,
// was altered, was sealed with another key, or does not hold UTF-8 text.
std::optional<std::string> open(std::span<const SecretKey> keys, std::string_view text);

}  // namespace zib::secrets
