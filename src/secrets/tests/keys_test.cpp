/*
 * Runs resolve_keys and SecretsState against real files in a scratch folder and an in-memory
 * keyring whose answers each test picks. Between them the tests walk the branches of the policy: a
 * key from the keyring, from the file, newly stored, or written to the file after a refusal. They
 * also check how damaged, exposed or linked key files are treated. The fake's counters show
 * whether the keyring was asked or written to, which the returned keys alone cannot show.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "src/secrets/key_file.h"
#include "src/secrets/keys.h"

namespace zib::secrets {
namespace {
namespace fs = std::filesystem;

// A successful store turns the next lookup into Key with that key; a refused one leaves the answer
// unchanged but is still counted.
class FakeKeyring final : public Keyring {
 public:
  explicit FakeKeyring(Found found, bool can_store = true) : can_store_(can_store) { held_.found = found; }
  Lookup lookup() override {
    ++lookups;
    return held_;
  }
  bool store(const SecretKey& key) override {
    ++stores;
    if (!can_store_) return false;
    held_ = {Found::Key, key};
    return true;
  }
  int lookups = 0;
  int stores = 0;

 private:
  Lookup held_;
  bool can_store_;
};

class SecretKeys : public ::testing::Test {
 protected:
  // Process number and test name keep parallel runs apart. The folder is removed but not created,
  // so the code under test has to make it.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zib-secrets-keys-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = dir_ / "local" / kKeyFileName;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // lstat describes a link itself, so a link cannot pass with the mode of the file behind it.
  static unsigned mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    return st.st_mode & 0777;
  }
  void write_file(const std::string& bytes, unsigned mode) {
    fs::create_directories(file_.parent_path());
    std::ofstream(file_, std::ios::binary) << bytes;
    // Set explicitly because the mode of a new file depends on the process's umask.
    fs::permissions(file_, static_cast<fs::perms>(mode));
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(SecretKeys, WithoutSecretServiceTheKeyIsAPrivateFile) {
  FakeKeyring ring(Keyring::Found::Unavailable);
  auto first = resolve_keys(ring, file_);
  ASSERT_TRUE(first);
  ASSERT_TRUE(fs::exists(file_));
  EXPECT_EQ(mode_of(file_), 0600u);
  EXPECT_EQ(mode_of(file_.parent_path()), 0700u);
  EXPECT_EQ(fs::file_size(file_), kKeyBytes);
  // The second call finds the file, so an equal key shows it was read back and not made anew.
  auto again = resolve_keys(ring, file_);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->primary == first->primary);
  EXPECT_EQ(ring.stores, 0);
}

TEST_F(SecretKeys, AnsweringSecretServiceHoldsANewKeyAndNoFileIsWritten) {
  FakeKeyring ring(Keyring::Found::None);
  auto first = resolve_keys(ring, file_);
  ASSERT_TRUE(first);
  EXPECT_EQ(ring.stores, 1);
  EXPECT_FALSE(fs::exists(file_));
  auto again = resolve_keys(ring, file_);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->primary == first->primary);
}

TEST_F(SecretKeys, FallsBackToTheFileWhenTheServiceRefusesToStore) {
  FakeKeyring ring(Keyring::Found::None, false);
  ASSERT_TRUE(resolve_keys(ring, file_));
  EXPECT_TRUE(fs::exists(file_));
}

TEST_F(SecretKeys, AnExistingFileKeyStaysUsable) {
  FakeKeyring away(Keyring::Found::Unavailable);
  auto from_file = resolve_keys(away, file_);
  ASSERT_TRUE(from_file);

  // The service now answers but holds nothing: the file keeps serving.
  FakeKeyring empty(Keyring::Found::None);
  auto kept = resolve_keys(empty, file_);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->primary == from_file->primary);
  // With a file key at hand no second key is made, even though this service would accept one.
  EXPECT_EQ(empty.stores, 0);

  // The service holds a key of its own: it seals, and the file's key still opens.
  FakeKeyring holding(Keyring::Found::None);
  SecretKey ring_key = SecretKey::random();
  holding.store(ring_key);
  auto both = resolve_keys(holding, file_);
  ASSERT_TRUE(both);
  EXPECT_TRUE(both->primary == ring_key);
  ASSERT_EQ(both->all.size(), 2u);
  EXPECT_TRUE(both->all[1] == from_file->primary);
}

TEST_F(SecretKeys, AFileThatHoldsNoKeyIsSetAside) {
  FakeKeyring ring(Keyring::Found::Unavailable);
  for (const std::string& bytes : {std::string(), std::string(31, 'k'), std::string(33, 'k')}) {
    write_file(bytes, 0600);
    // Removes what the previous round set aside, so the check below proves that this round made
    // its own.
    fs::remove(fs::path(file_).concat(".unreadable"));
    auto keys = resolve_keys(ring, file_);
    ASSERT_TRUE(keys) << bytes.size();
    EXPECT_EQ(fs::file_size(file_), kKeyBytes);
    EXPECT_TRUE(fs::exists(fs::path(file_).concat(".unreadable")));
  }
}

// The mode is repaired but the key is kept: replacing it would make values already sealed with it
// unreadable.
TEST_F(SecretKeys, AKeyOthersCouldReadIsTightened) {
  write_file(std::string(kKeyBytes, 'k'), 0644);
  FakeKeyring ring(Keyring::Found::Unavailable);
  auto keys = resolve_keys(ring, file_);
  ASSERT_TRUE(keys);
  EXPECT_EQ(mode_of(file_), 0600u);
  SecretKey expected;
  std::fill(expected.data(), expected.data() + kKeyBytes, 'k');
  EXPECT_TRUE(keys->primary == expected);
}

TEST_F(SecretKeys, ALinkInPlaceOfTheFileIsNotFollowed) {
  fs::create_directories(file_.parent_path());
  const fs::path target = dir_ / "elsewhere";
  std::ofstream(target, std::ios::binary) << std::string(kKeyBytes, 'e');
  fs::create_symlink(target, file_);
  FakeKeyring ring(Keyring::Found::Unavailable);
  // The target has the right length for a key, so following the link would look like success. The
  // link must give way to a regular file, and the target must keep its bytes.
  ASSERT_TRUE(resolve_keys(ring, file_));
  EXPECT_FALSE(fs::is_symlink(file_));
  EXPECT_EQ(mode_of(file_), 0600u);
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(kKeyBytes, 'e'));
}

TEST_F(SecretKeys, StateResolvesOnceAndRetriesAfterAFailure) {
  auto ring = std::make_shared<FakeKeyring>(Keyring::Found::Unavailable);
  // A plain file where the folder should be: no key can be written.
  fs::create_directories(dir_);
  std::ofstream(dir_ / "local") << "x";
  SecretsState state(ring, file_);
  EXPECT_FALSE(state.keys("app.test"));
  fs::remove(dir_ / "local");
  auto first = state.keys("app.test");
  ASSERT_TRUE(first);
  auto second = state.keys("app.test");
  ASSERT_TRUE(second);
  EXPECT_TRUE(first->primary == second->primary);
  // The failing call stops at the file before asking the keyring, the second asks once, and the
  // third is served from the stored result: 0 + 1 + 0.
  EXPECT_EQ(ring->lookups, 1);
}

TEST(SecretKeyring, AnUnreachableServiceIsUnavailable) {
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zib-test-bus", 1);
  // Holds for either build: without libsecret the keyring gives the same two answers at once.
  auto ring = system_keyring("app.zibtv.secretstest", std::chrono::milliseconds(1500));
  EXPECT_EQ(ring->lookup().found, Keyring::Found::Unavailable);
  EXPECT_FALSE(ring->store(SecretKey::random()));
}

}  // namespace
}  // namespace zib::secrets
