/*
 * Drives the updater's install and download commands end to end: addresses go in through
 * UpdateApp, a loopback HTTPS server delivers the files, and minisign makes real signatures. The
 * package is a small shell script that leaves a record when it runs, so a test can tell whether an
 * installer was started and which one. Beside the answer's text, the tests look at the server's
 * request counts, the updates folder and the exit codes, which show how far a refused update got.
 * The version comparison is tested directly, without server or app.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <thread>

#include "src/update/address.h"
#include "src/update/release.h"
#include "src/update/tests/fixtures.h"
#include "src/update/tests/https_server.h"
#include "src/update/tests/update_app.h"

namespace zib::update {
namespace {

using namespace update::testing;
using std::chrono::milliseconds;

// Waits for a file that another process writes; the wait is generous, never a timing check.
bool wait_for_file(const fs::path& path) {
  // 1000 rounds of 20 ms, so about 20 s before giving up.
  for (int i = 0; i < 1000 && !fs::exists(path); ++i) std::this_thread::sleep_for(milliseconds(20));
  return fs::exists(path);
}

// The scratch folder is declared first and the app last. Members are destroyed in reverse, so the
// app goes before the server it may talk to, and the folder goes after both.
class UpdateInstall : public ::testing::Test {
 protected:
  UpdateInstall() {
    // Made in the body and in this order: the keys need the scratch folder, and settings() reads
    // key_ for the app.
    key_ = make_signing_key(xdg_.path(), "publisher");
    other_key_ = make_signing_key(xdg_.path(), "other");
    app_ = std::make_unique<UpdateApp>(xdg_.path(), settings());
  }

  UpdateSettings settings() const {
    UpdateSettings s;
    s.verify_key = key_.public_key;
    s.download.ca_file = tls().cert;
    // Far below the server's 20 s hold, so a stalled answer ends by the client's time-out and not
    // by the server going on.
    s.download.idle_timeout = milliseconds(1500);
    return s;
  }

  // A shell-script installer that records its argument count, arguments, working folder and
  // its own mark.
  std::string installer(const std::string& mark) const {
    auto rec = record_.string();
    // The record is written under another name and then renamed, so wait_for_file() cannot find a
    // half-written one.
    return "#!/bin/sh\n{ printf '%s\\n' \"$#\" \"$@\"; pwd; echo " + mark + "; } > '" + rec + ".tmp' && mv '" + rec +
           ".tmp' '" + rec + "'\n";
  }
  std::string expected_record(const std::string& mark) const {
    // The script prints its argument count first, then the three arguments. The folder is the
    // test's own, as the installer is expected to inherit it.
    return "3\n/P\n/UPDATE\n/R\n" + fs::current_path().string() + "\n" + mark + "\n";
  }

  // Signs `body` with `key` (written to a scratch file for minisign), by default as the
  // release step signs version 9.0.0.
  std::string signature_of(const std::string& body, const SigningKey& key, bool legacy = false,
                           const std::string& comment = release_comment("9.0.0")) {
    // The counter gives each signed body its own file, so one test can sign several without
    // overwriting.
    auto file = xdg_.path() / ("signed-" + std::to_string(++signed_));
    write_file(file, body);
    return sign(key, file, legacy, comment);
  }

  // The page offers 9.0.0; the program runs 1.2.0.
  zib::testing::Answer install(const std::vector<std::string>& urls, const std::string& signature,
                               const std::string& version = "9.0.0") {
    return app_->call("install_desktop_update", Json{{"urls", urls}, {"signature", signature}, {"version", version}});
  }

  // Asks the current app each time, so it still holds after a test replaces app_.
  fs::path package_path() const { return app_->updates_dir() / std::string(kPackageFile); }

  TempDir xdg_;
  HttpsServer server_{tls().cert, tls().key};
  SigningKey key_;
  SigningKey other_key_;
  fs::path record_ = xdg_.path() / "installer-record";
  int signed_ = 0;
  std::unique_ptr<UpdateApp> app_;
};

TEST_F(UpdateInstall, RefusedAddressesAreNeverRequested) {
  auto body = installer("x");
  // Real files wait behind these names, so an address that slipped through would deliver
  // something. The server counts unknown paths too, which is why the .exe address needs no route.
  server_.route("/zibtv.RUN", {.body = body});
  server_.route("/zibtv.run", {.body = body});
  server_.route("/zibtv.apk", {.body = body});
  auto https = server_.url("/zibtv.run");
  auto plain = "http" + https.substr(5);
  struct Case {
    const char* command;
    Json args;
    std::string error;
  };
  // An install with no usable address answers "network", just as for an empty list, while
  // download_update names the refusal itself. Endings are matched by case, so .RUN and .APK are
  // refused. The second case carries a genuine signature, so the signature cannot be the cause.
  const Case cases[] = {
      {"install_desktop_update", Json{{"urls", Json::array()}, {"signature", ""}, {"version", "9.0.0"}}, "network"},
      {"install_desktop_update",
       Json{{"urls", {plain, server_.url("/zibtv.RUN"), server_.url("/zibtv.exe"), server_.url("/zibtv.apk")}},
            {"signature", signature_of(body, key_)},
            {"version", "9.0.0"}},
       "network"},
      {"download_update", Json{{"url", "http" + server_.url("/zibtv.apk").substr(5)}}, "refused"},
      {"download_update", Json{{"url", server_.url("/zibtv.APK")}}, "refused"},
      {"download_update", Json{{"url", server_.url("/zibtv.run")}}, "refused"},
  };
  for (const auto& c : cases) {
    auto a = app_->call(c.command, c.args);
    ASSERT_TRUE(a.answered);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, c.error) << c.args.dump();
  }
  // Counted over the whole table: even one request from any case would show here.
  EXPECT_EQ(server_.requests(), 0);
  EXPECT_FALSE(fs::exists(package_path()));
}

TEST_F(UpdateInstall, ArgumentErrorsComeFromTheCommandChannel) {
  // The version is missing as well, but the wrong type of `urls` is reported first.
  auto a = app_->call("install_desktop_update", Json{{"urls", "https://x/a.run"}, {"signature", ""}});
  EXPECT_EQ(a.value,
            "invalid args `urls` for command `install_desktop_update`: invalid type: string "
            "\"https://x/a.run\", expected a sequence");
  // Both `signature` and `version` are missing; the message names the first of them.
  a = app_->call("install_desktop_update", Json{{"urls", Json::array()}});
  EXPECT_EQ(a.value,
            "invalid args `signature` for command `install_desktop_update`: command "
            "install_desktop_update missing required key signature");
  a = app_->call("install_desktop_update", Json{{"urls", Json::array()}, {"signature", ""}});
  EXPECT_EQ(a.value,
            "invalid args `version` for command `install_desktop_update`: command "
            "install_desktop_update missing required key version");
  a = app_->call("download_update", Json::object());
  EXPECT_EQ(a.value,
            "invalid args `url` for command `download_update`: command download_update missing required "
            "key url");
}

TEST_F(UpdateInstall, TheLastTriedAddressDecidesTheError) {
  server_.route("/reset.run", {.reset = true});
  server_.route("/busy.run", {.status = 503});
  server_.route("/missing.run", {.status = 404});
  auto plain = "http" + server_.url("/busy.run").substr(5);
  struct Case {
    std::vector<std::string> urls;
    std::string error;
  };
  // The first two cases hold the same addresses in opposite order, so the answer can only follow
  // the last one tried. In the third, the plain http address is passed over and the 404 stands.
  const Case cases[] = {
      {{server_.url("/reset.run"), server_.url("/busy.run")}, "HTTP 503"},
      {{server_.url("/busy.run"), server_.url("/reset.run")}, "network"},
      {{server_.url("/missing.run"), plain}, "HTTP 404"},  // a skipped address changes nothing
  };
  for (const auto& c : cases) {
    // The signature does not matter here, since no address delivers a package to check.
    auto a = install(c.urls, "");
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, c.error) << c.urls.front();
  }
  EXPECT_TRUE(app_->exit_codes().empty());
}

TEST_F(UpdateInstall, AnUnusableFolderIsStorage) {
  auto body = installer("x");
  auto signature = signature_of(body, key_);
  server_.route("/zibtv.run", {.body = body});

  // The package's name is taken by a folder: found only once the answer is in.
  fs::create_directories(package_path());
  auto a = install({server_.url("/zibtv.run")}, signature);
  EXPECT_EQ(a.value, "storage");
  EXPECT_EQ(server_.requests("/zibtv.run"), 1);
  // Clears the name so that a plain file can take it below.
  fs::remove_all(xdg_.path() / "data");

  // The local folder cannot be made at all: nothing is requested.
  write_file(xdg_.path() / "data", "a file, not a folder");
  a = install({server_.url("/zibtv.run")}, signature);
  EXPECT_EQ(a.value, "storage");
  a = app_->call("download_update", Json{{"url", server_.url("/zibtv.apk")}});
  EXPECT_EQ(a.value, "storage");
  // Still the one request from the first part: neither of the later calls reached the server.
  EXPECT_EQ(server_.requests(), 1);
}

TEST_F(UpdateInstall, ARefusedSignatureDeletesThePackage) {
  auto body = installer("x");
  auto good = signature_of(body, key_);
  std::string changed = body;
  // The last byte is the newline, so this changes the script's closing quote and keeps the length.
  // Only the signature can tell the two bodies apart.
  changed[changed.size() - 2] = 'y';
  server_.route("/zibtv.run", {.body = body});
  server_.route("/changed.run", {.body = changed});
  auto text = decode_base64(good);
  // Both texts are 13 characters long. minisign signs the trusted comment separately, so the
  // package's own signature still matches and only the comment's can fail.
  text.replace(text.find("version:9.0.0"), 13, "version:9.9.9");
  struct Case {
    const char* name;
    const char* path;
    std::string signature;
  };
  const Case cases[] = {
      {"another key", "/zibtv.run", signature_of(body, other_key_)},
      {"a changed byte", "/changed.run", good},
      {"a changed trusted comment", "/zibtv.run", encode_base64(text)},
      {"broken base64", "/zibtv.run", "@@not base64@@"},
  };
  for (const auto& c : cases) {
    auto a = install({server_.url(c.path)}, c.signature);
    EXPECT_EQ(a.value, "signature") << c.name;
    // Checked per case, so that a package left by one is not hidden by the next download.
    EXPECT_FALSE(fs::exists(package_path())) << c.name;
  }
  EXPECT_TRUE(app_->exit_codes().empty());
  EXPECT_FALSE(fs::exists(record_));
}

TEST_F(UpdateInstall, WithoutAVerifyKeyNothingIsDownloaded) {
  auto body = installer("x");
  server_.route("/zibtv.run", {.body = body});
  UpdateSettings keyless = settings();
  keyless.verify_key.clear();
  app_ = std::make_unique<UpdateApp>(xdg_.path(), keyless);
  // The signature is genuine and the address works, so only the missing key can stop this install.
  auto a = install({server_.url("/zibtv.run")}, signature_of(body, key_));
  EXPECT_EQ(a.value, "no update key");
  EXPECT_EQ(server_.requests(), 0);
  EXPECT_FALSE(fs::exists(package_path()));
}

TEST_F(UpdateInstall, ACutOffOrStalledDownloadIsNetworkNotSignature) {
  // The padding is one long shell comment. Cut at 30000 bytes, the script would still run if it
  // were started, so the missing record at the end proves that it was not.
  auto body = installer("x") + "# " + std::string(40000, 'p') + "\n";
  auto signature = signature_of(body, key_);
  server_.route("/cut.run", {.body = body, .cut_after = 30000});
  server_.route("/stalled.run", {.body = body, .hold_after = 30000});
  server_.route("/cut.apk", {.body = body, .cut_after = 30000});
  for (const char* path : {"/cut.run", "/stalled.run"}) {
    auto a = install({server_.url(path)}, signature);
    EXPECT_EQ(a.value, "network") << path;
    // What arrived is removed: no partial package stays behind.
    EXPECT_FALSE(fs::exists(package_path())) << path;
  }
  auto a = app_->call("download_update", Json{{"url", server_.url("/cut.apk")}});
  EXPECT_EQ(a.value, "network");
  EXPECT_FALSE(fs::exists(app_->updates_dir() / std::string(kApkFile)));
  EXPECT_FALSE(fs::exists(record_));
  // Lets go of the server thread that still holds /stalled.run after the client has given up.
  server_.release();
}

// A mirror that sends more than a package may hold (without saying so first, so the file is
// begun) leaves nothing of it in the folder.
TEST_F(UpdateInstall, AnOversizeDownloadLeavesNoFile) {
  const std::uint64_t cap = 64 * 1024;
  // The padding alone fills the cap, so the script's own bytes take the body over it.
  auto body = installer("x") + "# " + std::string(cap, 'p') + "\n";
  server_.route("/big.run", {.body = body, .announce_length = false});
  server_.route("/big.apk", {.body = body, .announce_length = false});
  UpdateSettings capped = settings();
  capped.download.max_bytes = cap;
  app_ = std::make_unique<UpdateApp>(xdg_.path(), capped);
  auto a = install({server_.url("/big.run")}, signature_of(body, key_));
  EXPECT_EQ(a.value, "storage");
  EXPECT_FALSE(fs::exists(package_path()));
  auto apk = app_->call("download_update", Json{{"url", server_.url("/big.apk")}});
  EXPECT_EQ(apk.value, "storage");
  EXPECT_FALSE(fs::exists(app_->updates_dir() / std::string(kApkFile)));
  EXPECT_FALSE(fs::exists(record_));
}

// A genuine signature installs only what it vouches for: a newer version, the one offered,
// for this platform and file, signed in the prehashed form.
TEST_F(UpdateInstall, OnlyANewerSignedReleaseOfThisPlatformInstalls) {
  auto body = installer("x");
  server_.route("/zibtv.run", {.body = body});
  struct Case {
    const char* name;
    std::string comment;
    bool legacy = false;
    std::string offered = "9.0.0";
  };
  // Where the signed version is older, equal or not a number, the same version is offered, so a
  // mismatch with the offer cannot be the reason. The 9.0.1 case is the reverse: newer than 1.2.0,
  // but not the 9.0.0 offered.
  const Case cases[] = {
      {"older", release_comment("0.0.1"), false, "0.0.1"},
      {"equal", release_comment("1.2.0"), false, "1.2.0"},
      {"no version", "platform:linux-x64 file:zibtv-update.run"},
      {"minisign's own comment", "timestamp:1700000000\tfile:zibtv-update.run"},
      {"another version than offered", release_comment("9.0.1")},
      {"another platform", "version:9.0.0 platform:windows-x64 file:zibtv-update.run"},
      {"another file", "version:9.0.0 platform:linux-x64 file:zibtv-update.exe"},
      {"a version twice", "version:9.0.0 version:0.0.1 platform:linux-x64 file:zibtv-update.run"},
      {"not a number", release_comment("1.x.0"), false, "1.x.0"},
      {"legacy signature", release_comment("9.0.0"), true},
  };
  for (const auto& c : cases) {
    // Signed with the right key over the right bytes each time, so the refusal must come from the
    // comment or the signature's form.
    auto a = install({server_.url("/zibtv.run")}, signature_of(body, key_, c.legacy, c.comment), c.offered);
    EXPECT_FALSE(a.ok) << c.name;
    EXPECT_EQ(a.value, "signature") << c.name;
    EXPECT_FALSE(fs::exists(package_path())) << c.name;
  }
  // Looks at the whole folder, so a scratch file under another name would show as well.
  EXPECT_TRUE(fs::is_empty(app_->updates_dir()));
  EXPECT_TRUE(app_->exit_codes().empty());
  EXPECT_FALSE(fs::exists(record_));
}

TEST(UpdateRelease, VersionOrderIsThePages) {
  struct Case {
    const char* a;
    const char* b;
    bool newer;
  };
  const Case cases[] = {
      {"1.2.1", "1.2.0", true},   {"1.10.0", "1.9.0", true}, {"2", "1.9.9", true},     {"1.2.0", "1.2.0", false},
      {"1.2", "1.2.0", false},    {"1.1.9", "1.2.0", false}, {"1.2.0.1", "1.2", true}, {"1.x", "1.0", false},
      {"1.2.0-rc", "1.2", false}, {"", "1.0", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_newer_version(c.a, c.b), c.newer) << c.a << " " << c.b;
}

TEST_F(UpdateInstall, TwoDownloadsOfOneFileTakeTurns) {
  auto body = std::string(200000, 'z');
  server_.route("/slow.run", {.body = body, .hold_after = 100000});
  server_.route("/slow.apk", {.body = body, .hold_after = 100000});
  struct Case {
    const char* command;
    const char* path;
    Json args;
    bool ok;  // the package fails its check; the Android one is not checked here
  };
  // The bad signature makes the install fail after a full download, so both calls download in full
  // and no installer starts.
  const Case cases[] = {
      {"install_desktop_update", "/slow.run",
       Json{{"urls", {server_.url("/slow.run")}}, {"signature", "bad"}, {"version", "9.0.0"}}, false},
      {"download_update", "/slow.apk", Json{{"url", server_.url("/slow.apk")}}, true},
  };
  for (const auto& c : cases) {
    zib::testing::Answer first, second;
    std::thread a([&] { first = app_->call(c.command, c.args); });
    // The second call must start only once the first is under way, or it would be unclear which
    // one is waiting.
    ASSERT_TRUE(server_.wait_for(c.path, 1, milliseconds(20000)));
    std::thread b([&] { second = app_->call(c.command, c.args); });
    // While the first download is held, a second request would be a second writer.
    server_.wait_for(c.path, 2, milliseconds(1000));
    // The release lasts, so the second download passes the same point without being held.
    server_.release(c.path);
    a.join();
    b.join();
    // The second call fetches the file again instead of taking over the first one's result.
    EXPECT_EQ(server_.requests(c.path), 2) << c.command;
    EXPECT_EQ(server_.most_at_once(c.path), 1) << c.command;
    EXPECT_EQ(first.ok, c.ok) << c.command;
    EXPECT_EQ(second.ok, c.ok) << c.command;
    if (!c.ok) {
      EXPECT_EQ(first.value, "signature");
      EXPECT_EQ(second.value, "signature");
    }
  }
}

TEST_F(UpdateInstall, InstallsFromTheSecondAddressAfterA404ThenExitsSavingStores) {
  // An open store with an unsaved change, as the page leaves it.
  auto store_file = xdg_.path() / "config" / kIdentifier / "zibtv-state.bin";
  // Without autosave the change stays in memory, so the file can only come from the save at exit.
  auto rid = app_->call("plugin:store|load", Json{{"path", "zibtv-state.bin"}, {"options", {{"autoSave", false}}}});
  ASSERT_TRUE(rid.ok) << rid.value.dump();
  auto set = app_->call("plugin:store|set", Json{{"rid", rid.value}, {"key", "state"}, {"value", "{\"v\":1}"}});
  ASSERT_TRUE(set.ok) << set.value.dump();
  // Proves that the change is not on disk yet; otherwise the check at the end would mean nothing.
  ASSERT_FALSE(fs::exists(store_file));

  auto body = installer("genuine");
  server_.route("/missing.run", {.status = 404, .body = "not here"});
  server_.route("/zibtv.run", {.body = body});
  auto a = install({server_.url("/missing.run"), server_.url("/zibtv.run")}, signature_of(body, key_));
  ASSERT_TRUE(a.answered);
  EXPECT_TRUE(a.ok) << a.value.dump();
  EXPECT_TRUE(a.value.is_null());
  // The answer may come before the installer has finished, so its record is waited for.
  ASSERT_TRUE(wait_for_file(record_));
  EXPECT_EQ(read_file(record_), expected_record("genuine"));
  EXPECT_EQ(server_.requests("/missing.run"), 1);
  EXPECT_EQ(server_.requests("/zibtv.run"), 1);

  // The verified package stays, executable by the user alone.
  EXPECT_EQ(fs::status(package_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(read_file(package_path()), body);
  // Progress counts the second download only.
  auto events = app_->progress_events();
  // The body is far smaller than a progress step, so it gives one report, at its end. The 404
  // before it gives none.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].dump(), Json({{"done", body.size()}, {"total", body.size()}}).dump());

  // One exit, with code 0: the program ends itself once the installer has started.
  EXPECT_EQ(app_->exit_codes(), std::vector<int>{0});
  auto runs = app_->run_events();
  EXPECT_NE(std::find(runs.begin(), runs.end(), RunEvent::Exit), runs.end());
  ASSERT_TRUE(fs::exists(store_file));
  // The value was set as a string, so it must come back as text that holds JSON and not as an
  // object.
  EXPECT_EQ(Json::parse(read_file(store_file)), Json({{"state", "{\"v\":1}"}}));
}

TEST_F(UpdateInstall, TheStartedProgramIsTheVerifiedOne) {
  auto body = installer("genuine");
  server_.route("/zibtv.run", {.body = body});
  // Between the check and the start, another file takes the package's name.
  auto settings = this->settings();
  // This hook runs after the signature check. The rename puts the other script under the package's
  // name in one step, just before the start.
  settings.before_start = [this] {
    auto swap = app_->updates_dir() / "swap";
    write_file(swap, installer("swapped"));
    // Made executable, so a start by name would succeed and record "swapped" instead of failing
    // unnoticed.
    fs::permissions(swap, fs::perms::owner_all);
    fs::rename(swap, package_path());
  };
  // A plain assignment would build the new app while the old one still exists on the same folder.
  app_.reset();
  app_ = std::make_unique<UpdateApp>(xdg_.path(), settings);
  auto a = install({server_.url("/zibtv.run")}, signature_of(body, key_));
  EXPECT_TRUE(a.ok) << a.value.dump();
  ASSERT_TRUE(wait_for_file(record_));
  // Only the checked script writes this mark, so the start did not go by the package's name.
  EXPECT_EQ(read_file(record_), expected_record("genuine"));
}

TEST_F(UpdateInstall, DownloadUpdateAnswersTheSavedPath) {
  std::string body(300 * 1024, 'k');
  // 300 KiB passes one step of 256 KiB. With no length announced, the end is not reported, which
  // leaves a single event whose total is 0.
  server_.route("/zibtv.apk", {.body = body, .announce_length = false});
  auto a = app_->call("download_update", Json{{"url", server_.url("/zibtv.apk")}});
  ASSERT_TRUE(a.ok) << a.value.dump();
  auto path = app_->updates_dir() / std::string(kApkFile);
  EXPECT_EQ(a.value, path.string());
  EXPECT_EQ(read_file(path), body);
  auto events = app_->progress_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["total"], 0);
  // Saving the Android package leaves the program running, unlike an install.
  EXPECT_TRUE(app_->exit_codes().empty());
}

}  // namespace
}  // namespace zib::update
