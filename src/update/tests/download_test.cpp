#include <gtest/gtest.h>

#include <mutex>

#include "src/update/download.h"
#include "src/update/tests/fixtures.h"
#include "src/update/tests/https_server.h"

namespace zib::update {
namespace {

using namespace update::testing;
using std::chrono::milliseconds;

class UpdateDownload : public ::testing::Test {
 protected:
  // Runs one download into the temporary folder and keeps its progress reports.
  Status fetch(const std::string& path, std::optional<fs::path> ca = tls().cert,
               std::uint64_t max_bytes = DownloadOptions{}.max_bytes) {
    DownloadOptions options;
    options.max_bytes = max_bytes;
    options.ca_file = std::move(ca);
    options.idle_timeout = milliseconds(1500);
    return download_with_progress(
        server_.url(path), target_,
        [this](const Progress& p) {
          std::lock_guard lock(mutex_);
          reports_.push_back(p);
        },
        options);
  }
  std::vector<Progress> reports() {
    std::lock_guard lock(mutex_);
    return reports_;
  }

  TempDir dir_;
  fs::path target_ = dir_.path() / "zibtv-update.run";
  HttpsServer server_{tls().cert, tls().key};
  std::mutex mutex_;
  std::vector<Progress> reports_;
};

TEST_F(UpdateDownload, WritesTheBodyAndReportsOnceForASmallKnownLength) {
  std::string body(100 * 1024, 'a');
  server_.route("/small.run", {.body = body});
  ASSERT_TRUE(fetch("/small.run").ok());
  EXPECT_EQ(read_file(target_), body);
  auto r = reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].done, 102400u);
  EXPECT_EQ(r[0].total, 102400u);
  EXPECT_EQ(progress_payload(r[0]).dump(), R"({"done":102400,"total":102400})");
}

TEST_F(UpdateDownload, ReportsEveryStepAndTheEndWithOrWithoutALength) {
  const std::size_t size = 600 * 1024;
  std::string body(size, 'b');
  server_.route("/known.run", {.body = body});
  server_.route("/unknown.run", {.body = body, .announce_length = false});
  struct Case {
    const char* path;
    std::uint64_t total;
    std::size_t reports;  // two steps of 256 KiB, then the end only when the length is known
  };
  for (const Case& c : {Case{"/known.run", size, 3}, Case{"/unknown.run", 0, 2}}) {
    reports_.clear();
    ASSERT_TRUE(fetch(c.path).ok()) << c.path;
    EXPECT_EQ(fs::file_size(target_), size) << c.path;
    auto r = reports();
    ASSERT_EQ(r.size(), c.reports) << c.path;
    std::uint64_t last = 0;
    for (const auto& p : r) {
      EXPECT_EQ(p.total, c.total) << c.path;
      EXPECT_TRUE(p.done - last >= kProgressStep || p.done == c.total) << c.path << " " << p.done;
      last = p.done;
    }
    if (c.total) EXPECT_EQ(r.back().done, c.total);
    else EXPECT_LT(r.back().done, size);
  }
}

TEST_F(UpdateDownload, FailuresAnswerTheirTokens) {
  std::string body(20000, 'c');
  server_.route("/missing.run", {.status = 404, .body = "no such file"});
  server_.route("/busy.run", {.status = 503});
  server_.route("/moved.run", {.status = 302, .location = server_.url("/small.run")});
  server_.route("/small.run", {.body = body});
  server_.route("/plain-redirect.run", {.status = 302, .location = "http://127.0.0.1:1/small.run"});
  server_.route("/reset.run", {.reset = true});
  server_.route("/cut.run", {.body = body, .cut_after = 12000});
  server_.route("/stalled-body.run", {.body = body, .hold_after = 4000});
  server_.route("/stalled-answer.run", {.silent = true});
  struct Case {
    const char* path;
    std::string error;  // empty: success
    bool trusted = true;
  };
  const Case cases[] = {
      {"/missing.run", "HTTP 404"},       {"/busy.run", "HTTP 503"}, {"/moved.run", ""},
      {"/plain-redirect.run", "network"},                           // never away from TLS
      {"/reset.run", "network"},          {"/cut.run", "network"},  // cut off before the announced length
      {"/stalled-body.run", "network"},                             // inactivity time-out while reading the body
      {"/stalled-answer.run", "network"},                           // ... and while waiting for the answer
      {"/small.run", "network", false},                             // a certificate nobody vouches for
  };
  for (const auto& c : cases) {
    auto status = fetch(c.path, c.trusted ? std::optional<fs::path>(tls().cert) : std::nullopt);
    EXPECT_EQ(status.ok() ? std::string() : status.error(), c.error) << c.path;
  }
  server_.release();
}

// A mirror that drips its body never goes idle long enough for the inactivity time-out, but
// the whole download still has a deadline.
TEST_F(UpdateDownload, ADrippingMirrorMeetsTheDeadline) {
  server_.route("/drip.run", {.body = std::string(64 * 1024, 'd'), .pace = milliseconds(50)});
  DownloadOptions options;
  options.ca_file = tls().cert;
  options.idle_timeout = milliseconds(1500);
  options.deadline = milliseconds(400);
  auto status = download_with_progress(
      server_.url("/drip.run"), target_, [](const Progress&) {}, options);
  EXPECT_EQ(status.ok() ? std::string() : status.error(), "network");
}

// A hostile mirror cannot fill the disk: past the cap the download ends as a storage fault,
// and an announced length over it is refused before any file is made.
TEST_F(UpdateDownload, APackageOverTheSizeCapIsStorage) {
  const std::uint64_t cap = 200 * 1024;
  server_.route("/over-announced.run", {.body = std::string(cap + 1, 'd')});
  server_.route("/over-unannounced.run", {.body = std::string(cap + 1, 'd'), .announce_length = false});
  server_.route("/at-cap.run", {.body = std::string(cap, 'd')});
  struct Case {
    const char* path;
    std::string error;
    bool file_made;
  };
  for (const auto& c : std::vector<Case>{{"/over-announced.run", "storage", false},
                                         {"/over-unannounced.run", "storage", true},
                                         {"/at-cap.run", "", true}}) {
    fs::remove(target_);
    auto status = fetch(c.path, tls().cert, cap);
    EXPECT_EQ(status.ok() ? std::string() : status.error(), c.error) << c.path;
    EXPECT_EQ(fs::exists(target_), c.file_made) << c.path;
    if (fs::exists(target_)) {
      EXPECT_LE(fs::file_size(target_), cap) << c.path;
    }
  }
  EXPECT_GE(DownloadOptions{}.max_bytes, std::uint64_t{100} << 20);  // real packages still fit
}

TEST_F(UpdateDownload, ACutOffBodyStaysOnDisk) {
  server_.route("/cut.run", {.body = std::string(20000, 'd'), .cut_after = 12000});
  ASSERT_EQ(fetch("/cut.run").error(), "network");
  EXPECT_EQ(fs::file_size(target_), 12000u);
}

TEST_F(UpdateDownload, ReplacesTheOldFileWithANewOne) {
  // A link planted at the name is replaced, never followed.
  fs::path elsewhere = dir_.path() / "elsewhere";
  write_file(elsewhere, "keep me");
  fs::create_symlink(elsewhere, target_);
  server_.route("/new.run", {.body = "new"});
  ASSERT_TRUE(fetch("/new.run").ok());
  EXPECT_FALSE(fs::is_symlink(target_));
  EXPECT_EQ(read_file(target_), "new");
  EXPECT_EQ(read_file(elsewhere), "keep me");
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(UpdateDownload, AnUncreatableTargetIsStorageAfterTheStatus) {
  fs::create_directory(target_);  // a folder where the file should go
  server_.route("/ok.run", {.body = "x"});
  server_.route("/gone.run", {.status = 410});
  EXPECT_EQ(fetch("/ok.run").error(), "storage");
  EXPECT_EQ(fetch("/gone.run").error(), "HTTP 410");
}

}  // namespace
}  // namespace zib::update
