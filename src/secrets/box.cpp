/*
 * Turns short texts into sealed ones and back with libsodium's secretbox. seal draws a nonce,
 * encrypts and authenticates, and writes the prefix followed by base64 of the result; open undoes
 * these steps in reverse and tries the given keys one after another. SecretKey holds the key bytes
 * for both and wipes them on destruction.
 */
#include "src/secrets/box.h"

#include <sodium.h>

#include <stdexcept>

#include "platform/core/base64.h"

namespace zib::secrets {
namespace {

void ensure_sodium() {
  // sodium_init may be called repeatedly: once initialised it returns 1, so only a negative value
  // is a failure.
  if (sodium_init() < 0) throw std::runtime_error("no system random source");
}

bool valid_utf8(const unsigned char* s, std::size_t n) {
  for (std::size_t i = 0; i < n;) {
    unsigned char c = s[i];
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) {
      i += 1;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else return false;
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

}  // namespace

SecretKey::SecretKey() = default;
SecretKey::~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }
SecretKey::SecretKey(const SecretKey& other) : bytes_(other.bytes_) {}
SecretKey& SecretKey::operator=(const SecretKey& other) {
  bytes_ = other.bytes_;
  return *this;
}

SecretKey SecretKey::random() {
  ensure_sodium();
  SecretKey key;
  crypto_secretbox_keygen(key.bytes_.data());
  return key;
}

bool SecretKey::operator==(const SecretKey& other) const {
  // sodium_memcmp takes a time that does not depend on where the keys differ.
  return sodium_memcmp(bytes_.data(), other.bytes_.data(), bytes_.size()) == 0;
}

bool is_protected(std::string_view text) { return text.substr(0, kProtectedPrefix.size()) == kProtectedPrefix; }

std::string seal(const SecretKey& key, std::string_view clear) {
  static_assert(crypto_secretbox_KEYBYTES == kKeyBytes);
  ensure_sodium();
  // The layout is nonce, authentication tag, ciphertext: 24 + 16 bytes plus the text's length, so
  // a text of 5 bytes gives 45.
  std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(box.data());
  randombytes_buf(out, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(clear.data()),
                        clear.size(), out, key.data());
  std::string text(kProtectedPrefix);
  text += base64_encode(out, box.size());
  sodium_memzero(box.data(), box.size());
  return text;
}

std::optional<std::string> open(std::span<const SecretKey> keys, std::string_view text) {
  if (!is_protected(text)) return std::nullopt;
  auto box = base64_decode(text.substr(kProtectedPrefix.size()));
  // The size test keeps the subtractions below from wrapping. A box of exactly this size holds an
  // empty text.
  if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
  const unsigned char* nonce = box->data();
  const unsigned char* sealed = box->data() + crypto_secretbox_NONCEBYTES;
  const std::size_t sealed_size = box->size() - crypto_secretbox_NONCEBYTES;
  std::string clear(sealed_size - crypto_secretbox_MACBYTES, '\0');
  auto* out = reinterpret_cast<unsigned char*>(clear.data());
  for (const auto& key : keys) {
    if (crypto_secretbox_open_easy(out, sealed, sealed_size, nonce, key.data()) != 0) continue;
    if (valid_utf8(out, clear.size())) return clear;
    // This key authenticated the box, so trying another would not help; leaving the loop gets the
    // text that is not UTF-8 wiped.
    break;
  }
  sodium_memzero(clear.data(), clear.size());
  return std::nullopt;
}

}  // namespace zib::secrets
