/*
 * Drives the two secrets commands through a complete application, from the call with its window
 * name to the JSON answer. The fixture points the data folder at a scratch directory and the
 * session bus at a dead address, so the first command that needs a key creates it in a file there.
 * Tests can then inspect that file, block its folder or damage sealed values. Each test starts
 * with an empty directory and a newly built application.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "manifest/app_context.h"
#include "platform/core/base64.h"
#include "platform/tests/test_app.h"
#include "src/lib/run_application.h"
#include "src/secrets/box.h"
#include "src/secrets/key_file.h"

namespace zib {
namespace {
namespace fs = std::filesystem;

constexpr const char* kIdentifier = "app.zibtv.secretstest";

class SecretsCommands : public ::testing::Test {
 protected:
  // The environment is changed before the application is built: the key's folder and keyring are
  // looked up on the first command that needs them and then kept.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("zib-secrets-commands-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    // No Secret Service answers here: the key goes to the file.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zib-test-bus", 1);
    AppBuilder builder("0123456789abcdefghij");
    auto ctx = manifest::build_app_context();
    ctx.info.identifier = kIdentifier;
    app_ = assemble_application(builder, ctx);
  }
  void TearDown() override {
    app_.reset();
    fs::remove_all(root_);
  }

  testing::Answer call(const std::string& command, Json texts, std::string window = "main") {
    return testing::call(*app_, command, Json{{"texts", std::move(texts)}}, std::move(window));
  }

  fs::path root_;
  std::unique_ptr<App> app_;
};

TEST_F(SecretsCommands, RoundTripABatch) {
  // The address contains the first text, so the search below also shows that a password inside a
  // longer value is hidden.
  const Json clear = {"s3cret", "", "pass word+é", "http://h:8080/live/user/s3cret/1.ts"};
  auto sealed = call("protect_secrets", clear);
  ASSERT_TRUE(sealed.ok) << sealed.value;
  ASSERT_TRUE(sealed.value.is_array());
  ASSERT_EQ(sealed.value.size(), clear.size());
  for (const auto& text : sealed.value) {
    ASSERT_TRUE(text.is_string());
    EXPECT_TRUE(secrets::is_protected(text.get<std::string>()));
    EXPECT_EQ(text.get<std::string>().find("s3cret"), std::string::npos);
  }
  auto opened = call("unprotect_secrets", sealed.value);
  ASSERT_TRUE(opened.ok) << opened.value;
  EXPECT_EQ(opened.value, clear);
  EXPECT_EQ(call("protect_secrets", Json::array()).value, Json::array());
}

TEST_F(SecretsCommands, TheKeyFileIsPrivateToTheUser) {
  ASSERT_TRUE(call("protect_secrets", {"x"}).ok);
  const fs::path file = fs::path(root_ / "data" / kIdentifier) / secrets::kKeyFileName;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::getuid());
  // The file holds the raw key and nothing else, with no header or encoding.
  EXPECT_EQ(st.st_size, static_cast<off_t>(secrets::kKeyBytes));
}

TEST_F(SecretsCommands, ValuesThatCannotBeTurnedBackAnswerNull) {
  auto sealed = call("protect_secrets", {"first", "second"}).value;
  auto box = *base64_decode(sealed[1].get<std::string>().substr(secrets::kProtectedPrefix.size()));
  // One changed bit in the last byte is enough to make the value unopenable.
  box.back() ^= 0x80;
  const std::string tampered = std::string(secrets::kProtectedPrefix) + base64_encode(box);
  const std::string foreign = secrets::seal(secrets::SecretKey::random(), "elsewhere");
  auto opened = call("unprotect_secrets", {sealed[0], tampered, foreign, "clear text", ""});
  ASSERT_TRUE(opened.ok);
  // The answer keeps the order and length of the batch: a bad value gives null in its place and
  // does not fail the call.
  EXPECT_EQ(opened.value, Json({"first", nullptr, nullptr, nullptr, nullptr}));
}

TEST_F(SecretsCommands, OnlyTheMainWindowIsAnswered) {
  for (const char* command : {"protect_secrets", "unprotect_secrets"}) {
    // The arguments are valid, so the window name alone causes the refusal.
    auto a = call(command, {"x"}, "other");
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, std::string("Command ") + command + " not allowed by ACL");
  }
}

TEST_F(SecretsCommands, ArgumentErrors) {
  struct Case {
    Json args;
    std::string error;
  };
  // A missing key, a single string instead of a list, and a wrong item: the last error names the
  // item's type, not its position.
  const std::vector<Case> cases = {
      {Json::object(),
       "invalid args `texts` for command `protect_secrets`: command protect_secrets missing required key texts"},
      {Json{{"texts", "s3cret"}},
       "invalid args `texts` for command `protect_secrets`: invalid type: string \"s3cret\", expected a sequence"},
      {Json{{"texts", {"a", 5}}},
       "invalid args `texts` for command `protect_secrets`: invalid type: integer `5`, expected a string"},
  };
  for (const auto& c : cases) {
    // Goes past the fixture's helper, which would add `texts` to each call.
    auto a = testing::call(*app_, "protect_secrets", c.args);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, c.error);
  }
  // A raw byte payload has no named arguments, so `texts` cannot be found in it.
  auto bytes = testing::call_bytes(*app_, "unprotect_secrets", Bytes{1});
  EXPECT_FALSE(bytes.ok);
}

TEST_F(SecretsCommands, NoKeyMeansNoProtectedForm) {
  // A plain file where the local folder should be: no key can be had, so the call fails
  // rather than answering anything the page could mistake for a protected value.
  fs::remove_all(root_ / "data" / kIdentifier);
  fs::create_directories(root_ / "data");
  std::ofstream(root_ / "data" / kIdentifier) << "x";
  auto a = call("protect_secrets", {"s3cret"});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "storage");
}

}  // namespace
}  // namespace zib
