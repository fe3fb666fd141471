/*
 * Checks sealing by its effects: open gives back what seal made under a known key, while altered,
 * cut, unprefixed or foreign input yields no value instead of wrong text. Keys are random in each
 * test, so results are compared with each other and not with stored samples.
 */
#include <gtest/gtest.h>

#include "platform/core/base64.h"
#include "src/secrets/box.h"

namespace zib::secrets {
namespace {

TEST(SecretBox, RoundTripsTexts) {
  const SecretKey key = SecretKey::random();
  const std::vector<SecretKey> keys{key};
  // The fourth text begins like a sealed one: it must be sealed again, not passed through.
  for (std::string clear : {std::string(), std::string("s3cret"), std::string("mot de passe é ü 🙂"),
                            std::string("zibtv-protected:1:looks sealed"), std::string(100000, 'x')}) {
    std::string sealed = seal(key, clear);
    EXPECT_TRUE(is_protected(sealed));
    // Searching for an empty text succeeds at position 0, so the check would fail there.
    if (clear.size() > 3) {
      EXPECT_EQ(sealed.find(clear), std::string::npos);
    }
    auto opened = open(keys, sealed);
    ASSERT_TRUE(opened.has_value()) << clear.substr(0, 40);
    EXPECT_EQ(*opened, clear);
  }
}

TEST(SecretBox, EverySealUsesAFreshNonce) {
  const SecretKey key = SecretKey::random();
  // With a reused nonce the same key and text would give the same output.
  EXPECT_NE(seal(key, "same"), seal(key, "same"));
}

TEST(SecretBox, RefusesWhatItDidNotSeal) {
  const SecretKey key = SecretKey::random();
  const std::vector<SecretKey> keys{key};
  const std::string sealed = seal(key, "password");
  auto box = *base64_decode(sealed.substr(kProtectedPrefix.size()));

  // Flips one bit of the decoded box and encodes it again, so the refusal comes from the content
  // and not from broken base64.
  auto flipped = [&](std::size_t at) {
    auto copy = box;
    copy[at] ^= 0x01;
    return std::string(kProtectedPrefix) + base64_encode(copy);
  };
  const std::vector<std::string> refused = {
      flipped(0),               // nonce
      flipped(30),              // authenticator
      flipped(box.size() - 1),  // sealed text
      sealed.substr(0, sealed.size() - 4),
      std::string(kProtectedPrefix),
      std::string(kProtectedPrefix) + "not base64!",
      std::string(kProtectedPrefix) + base64_encode(Bytes(39, 0)),
      sealed.substr(1),
      "password",
      "",
  };
  for (const auto& text : refused) EXPECT_FALSE(open(keys, text).has_value()) << text;
  EXPECT_FALSE(open(std::vector<SecretKey>{SecretKey::random()}, sealed).has_value());
  EXPECT_FALSE(open(std::vector<SecretKey>{}, sealed).has_value());
}

TEST(SecretBox, TriesEveryKnownKey) {
  const SecretKey older = SecretKey::random();
  const SecretKey newer = SecretKey::random();
  const std::vector<SecretKey> both{newer, older};
  // The older key is second, so this opens only if the search goes on after the first key fails.
  EXPECT_EQ(open(both, seal(older, "a")), "a");
  EXPECT_EQ(open(both, seal(newer, "b")), "b");
}

}  // namespace
}  // namespace zib::secrets
