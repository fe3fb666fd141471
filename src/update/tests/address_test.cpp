/*
 * Pins the address rule with a table of accepted and refused addresses for both package suffixes.
 */
#include <gtest/gtest.h>

#include "src/update/address.h"

namespace zib::update {
namespace {

TEST(UpdateAddress, OnlyHttpsWithTheExactSuffixQualifies) {
  struct Case {
    const char* address;
    std::string_view suffix;
    bool accepted;
  };
  const Case cases[] = {
      {"https://updates.example/zibtv-1.3.0.run", kPackageSuffix, true},
      {"https://.run", kPackageSuffix, true},
      {"https://updates.example/zibtv.RUN", kPackageSuffix, false},
      {"HTTPS://updates.example/zibtv.run", kPackageSuffix, false},
      {"http://updates.example/zibtv.run", kPackageSuffix, false},
      {"https://updates.example/zibtv.run?x=1", kPackageSuffix, false},
      {"https://updates.example/zibtv.exe", kPackageSuffix, false},
      {" https://updates.example/zibtv.run", kPackageSuffix, false},
      {"https://", kPackageSuffix, false},
      {"", kPackageSuffix, false},
      {"https://updates.example/zibtv.apk", kApkSuffix, true},
      {"https://updates.example/zibtv.APK", kApkSuffix, false},
      {"http://updates.example/zibtv.apk", kApkSuffix, false},
      {"https://updates.example/zibtv.run", kApkSuffix, false},
  };
  // EXPECT goes on after a failure, and the streamed address tells which row it was.
  for (const auto& c : cases) EXPECT_EQ(qualifies(c.address, c.suffix), c.accepted) << c.address;
}

}  // namespace
}  // namespace zib::update
