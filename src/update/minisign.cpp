/*
 * Checks a package held in memory against an encoded signature and public key, using libsodium.
 * Both texts are unwrapped from an outer base64 layer, split into lines and copied into fixed-size
 * structs, so later steps work on fields of known length. Two signatures must then hold under the
 * same key: one over the file's digest, and one tying the release comment to the first. The
 * comment is handed back only after both pass, so a caller can rely on its text.
 */
#include "src/update/minisign.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/base64.h"
#include "src/update/errors.h"

namespace zib::update {
namespace {

constexpr std::size_t kKeyIdBytes = 8;
constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

struct PublicKey {
  std::array<std::uint8_t, kKeyIdBytes> id{};
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> key{};
};

struct Signature {
  std::array<std::uint8_t, kKeyIdBytes> key_id{};
  std::array<std::uint8_t, crypto_sign_BYTES> sig{};
  std::string trusted_comment;
  // Signs `sig` followed by the trusted comment, so neither can be swapped for one from another
  // release.
  std::array<std::uint8_t, crypto_sign_BYTES> global_sig{};
};

std::optional<std::string> decode_text(std::string_view base64) {
  auto bytes = base64_decode(base64);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Lines without their "\n" (or "\r\n") ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text`, so the decoded string must outlive them; the parsers keep it in a
  // local.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto nl = text.find('\n');
    // On a last line without a newline `nl` is npos, and substr then takes all that is left.
    auto line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::optional<PublicKey> parse_public_key(std::string_view encoded) {
  auto text = decode_text(encoded);
  if (!text) return std::nullopt;
  auto lines = lines_of(*text);
  if (lines.size() < 2) return std::nullopt;
  auto raw = base64_decode(lines[1]);  // the first line is the comment
  // Two algorithm bytes, the 8-byte key id and the 32-byte key: 42 bytes exactly. The size is
  // checked before the fixed-offset copies below, which would otherwise read past the end.
  if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES) return std::nullopt;
  if ((*raw)[0] != 'E' || (*raw)[1] != 'd') return std::nullopt;
  PublicKey key;
  std::memcpy(key.id.data(), raw->data() + 2, kKeyIdBytes);
  std::memcpy(key.key.data(), raw->data() + 2 + kKeyIdBytes, key.key.size());
  return key;
}

std::optional<Signature> parse_signature(std::string_view encoded) {
  auto text = decode_text(encoded);
  if (!text) return std::nullopt;
  auto lines = lines_of(*text);
  if (lines.size() < 4 || !starts_with(lines[0], kUntrusted) || !starts_with(lines[2], kTrusted)) return std::nullopt;
  auto raw = base64_decode(lines[1]);
  // "ED" only: the prehashed form.
  if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_BYTES || (*raw)[0] != 'E' || (*raw)[1] != 'D')
    return std::nullopt;
  Signature s;
  std::memcpy(s.key_id.data(), raw->data() + 2, kKeyIdBytes);
  std::memcpy(s.sig.data(), raw->data() + 2 + kKeyIdBytes, s.sig.size());
  // Copied into a string of its own, because the line is a view of `text`, which ends with this
  // function.
  s.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  auto global = base64_decode(lines[3]);
  if (!global || global->size() != crypto_sign_BYTES) return std::nullopt;
  std::memcpy(s.global_sig.data(), global->data(), s.global_sig.size());
  return s;
}

bool verify(const std::uint8_t* sig, const std::uint8_t* message, std::size_t size, const PublicKey& key) {
  return crypto_sign_verify_detached(sig, message, size, key.key.data()) == 0;
}

}  // namespace

Result<std::string> verify_update_signature(const Bytes& file, std::string_view signature,
                                            std::string_view public_key) {
  // sodium_init answers 1 when the library is already set up, so only a negative value is a
  // failure.
  if (sodium_init() < 0) return err(token::kSignature);
  auto key = parse_public_key(public_key);
  auto sig = parse_signature(signature);
  // The key id only tells which key was meant; the proof is in the two signature checks that
  // follow.
  if (!key || !sig || key->id != sig->key_id) return err(token::kSignature);

  // The maximum is 64 bytes, the BLAKE2b-512 size the prehashed form signs; another length would
  // give another digest.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash(digest.data(), digest.size(), file.data(), file.size(), nullptr, 0);
  if (!verify(sig->sig.data(), digest.data(), digest.size(), *key)) return err(token::kSignature);

  Bytes global(sig->sig.begin(), sig->sig.end());
  global.insert(global.end(), sig->trusted_comment.begin(), sig->trusted_comment.end());
  if (!verify(sig->global_sig.data(), global.data(), global.size(), *key)) return err(token::kSignature);
  return std::move(sig->trusted_comment);
}

}  // namespace zib::update
