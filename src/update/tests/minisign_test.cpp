/*
 * Makes two signing keys and a file in a temporary folder, signs the file, and checks which
 * signatures verify_update_signature accepts. Genuine signatures are also altered by decoding the
 * outer base64, changing one line of the text and encoding it again, so that each refusal has a
 * single cause. Signing reads the file on disk while checking gets its bytes from memory, so both
 * must hold the same content. A last test compares the built-in key with the configured one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/base64.h"
#include "src/update/minisign.h"
#include "src/update/settings.h"
#include "src/update/tests/fixtures.h"

namespace zib::update {
namespace {

using namespace update::testing;

// Edits the signature file's text (not its base64) and encodes it again.
std::string edit(const std::string& signature, const std::function<void(std::string&)>& change) {
  auto text = decode_base64(signature);
  change(text);
  return encode_base64(text);
}

// Line `n` (from 0) of a text, and replacing it.
std::string line_of(const std::string& text, int n) {
  std::size_t at = 0;
  // The text needs at least `n` line breaks: a failed find gives npos, and npos + 1 wraps to 0,
  // which starts again at the first line.
  for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
  return text.substr(at, text.find('\n', at) - at);
}
void set_line(std::string& text, int n, const std::string& line) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
  text.replace(at, text.find('\n', at) - at, line);
}

class UpdateSignature : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = make_signing_key(dir_.path(), "publisher");
    other_ = make_signing_key(dir_.path(), "other");
    write_file(file_path_, file_);
  }
  // Must stay declared before file_path_, whose initialiser calls dir_.path(); members are
  // initialised in declaration order.
  TempDir dir_;
  SigningKey key_;
  SigningKey other_;
  std::string file_ = "#!/bin/sh\necho installer\n" + std::string(5000, 'x');
  fs::path file_path_ = dir_.path() / "zibtv-update.run";
};

TEST_F(UpdateSignature, AcceptsPrehashedOnlyAndRefusesEveryTamperedForm) {
  const Bytes bytes(file_.begin(), file_.end());
  Bytes changed_byte = bytes;
  // The two script lines take 25 bytes, so byte 100 lies in the filler: 'x' (0x78) becomes 'y'
  // (0x79) and the length stays the same.
  changed_byte[100] ^= 0x01;
  const auto prehashed = sign(key_, file_path_);
  const auto legacy = sign(key_, file_path_, true);
  // The prefix is 19 characters long. Checking it first shows that the decoded signature is the
  // multi-line text which the edits below rely on.
  ASSERT_EQ(decode_base64(prehashed).substr(0, 19), "untrusted comment: ");

  struct Case {
    const char* name;
    Bytes file;
    std::string signature;
    std::string key;
    bool accepted;
  };
  // Replacement lengths match the searched text: "timestamp:1700000000" has 20 characters and
  // "trusted comment: " has 17. The search for the latter starts at 5 because "untrusted comment:
  // " already contains it at offset 2.
  const std::vector<Case> cases = {
      {"prehashed", bytes, prehashed, key_.public_key, true},
      {"legacy, although genuine", bytes, legacy, key_.public_key, false},
      {"signed with another key", bytes, sign(other_, file_path_), key_.public_key, false},
      {"another key's signature relabelled with this key's id", bytes,
       edit(sign(other_, file_path_),
            [this](std::string& t) {
              auto ours = *base64_decode(line_of(decode_base64(key_.public_key), 1));
              auto raw = *base64_decode(line_of(t, 1));
              // Bytes 2 to 9 hold the key id, after the two algorithm bytes. With the ids equal,
              // the refusal has to come from the signature check itself, not from an id mismatch.
              std::copy(ours.begin() + 2, ours.begin() + 10, raw.begin() + 2);
              set_line(t, 1, base64_encode(raw));
            }),
       key_.public_key, false},
      {"checked against another key", bytes, prehashed, other_.public_key, false},
      {"a changed byte, prehashed", changed_byte, prehashed, key_.public_key, false},
      {"a changed byte, legacy", changed_byte, legacy, key_.public_key, false},
      {"a truncated file", Bytes(bytes.begin(), bytes.end() - 1), prehashed, key_.public_key, false},
      {"a changed trusted comment", bytes,
       edit(prehashed, [](std::string& t) { t.replace(t.find("timestamp:1700000000"), 20, "timestamp:1800000000"); }),
       key_.public_key, false},
      {"a legacy signature marked prehashed", bytes,
       edit(legacy,
            [](std::string& t) {
              auto raw = *base64_decode(line_of(t, 1));
              // The algorithm bytes are "Ed" for legacy and "ED" for prehashed, so this changes
              // only the label; the signature still covers the unhashed file.
              raw[1] = 'D';
              set_line(t, 1, base64_encode(raw));
            }),
       key_.public_key, false},
      {"not base64", bytes, "not base64 at all!", key_.public_key, false},
      {"base64 of something else", bytes, encode_base64("hello"), key_.public_key, false},
      {"no trusted comment line", bytes,
       edit(prehashed, [](std::string& t) { t.replace(t.find("trusted comment: ", 5), 17, "comment: "); }),
       key_.public_key, false},
      {"empty signature", bytes, "", key_.public_key, false},
      {"no key built in", bytes, prehashed, "", false},
      {"a key that is not base64", bytes, prehashed, "???", false},
  };
  for (const auto& c : cases) {
    auto status = verify_update_signature(c.file, c.signature, c.key);
    EXPECT_EQ(status.ok(), c.accepted) << c.name;
    if (status.ok()) {
      EXPECT_EQ(*status, "timestamp:1700000000\tfile:zibtv-update.run") << c.name;  // the signed comment
    } else {
      // Every refusal gives the same error text, whatever its cause, so the case name is what
      // tells failures apart.
      EXPECT_EQ(status.error(), "signature") << c.name;
    }
  }
}

TEST_F(UpdateSignature, AcceptsCarriageReturnLineEnds) {
  auto signature = edit(sign(key_, file_path_), [](std::string& t) {
    // After the insert the line feed sits at `at` + 1. Stepping by 2 passes both characters; a
    // step of 1 would find the same line feed forever.
    for (std::size_t at = 0; (at = t.find('\n', at)) != std::string::npos; at += 2) t.insert(at, "\r");
  });
  EXPECT_TRUE(verify_update_signature(Bytes(file_.begin(), file_.end()), signature, key_.public_key).ok());
}

TEST(UpdateBuildKey, IsTheConfiguredValue) {
  // The CMake option reaches the library as it was given.
  EXPECT_STREQ(build_verify_key(), ZIB_TEST_EXPECTED_VERIFY_KEY);
}

}  // namespace
}  // namespace zib::update
