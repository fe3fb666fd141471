/*
 * Checks the Z85 codec against a known pair in both directions and with input it must refuse, then
 * checks the length, alphabet and uniqueness of the channel keys.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/app.h"
#include "platform/core/z85.h"

namespace zib {
namespace {

TEST(Z85, EncodesTheReferenceVector) {
  const std::uint8_t bytes[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(bytes), "HelloWorld");
  auto back = z85_decode("HelloWorld");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes)));
}

TEST(Z85, RefusesLengthsOutsideItsBlocks) {
  const std::uint8_t three[] = {1, 2, 3};
  EXPECT_FALSE(z85_encode(three));
  EXPECT_FALSE(z85_decode("abcd"));
  // Five characters are a valid length, so this is refused for the "~", which is outside the
  // alphabet.
  EXPECT_FALSE(z85_decode("abc~d"));
}

TEST(ChannelKey, IsTwentyZ85CharactersAndNewEachTime) {
  const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    auto key = make_channel_key();
    ASSERT_EQ(key.size(), 20u);
    EXPECT_EQ(key.find_first_not_of(alphabet), std::string::npos);
    seen.insert(key);
  }
  // The set drops duplicates, so a repeated key would leave fewer than 50.
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
}  // namespace zib
