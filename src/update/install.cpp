#include "src/update/install.h"

#include <unistd.h>

#include <mutex>

#include "src/update/address.h"
#include "src/update/errors.h"
#include "src/update/folder.h"
#include "src/update/minisign.h"
#include "src/update/package.h"
#include "src/update/release.h"

namespace zib::update {
namespace {

ProgressSink emitter(App& app) {
  return [&app](const Progress& progress) { app.emit("update-progress", progress_payload(progress)); };
}

std::mutex& install_mutex() {
  static std::mutex m;
  return m;
}

std::mutex& apk_mutex() {
  static std::mutex m;
  return m;
}

}  // namespace

Status install_update(App& app, const std::vector<std::string>& urls, const std::string& signature,
                      const std::string& version, const UpdateSettings& settings) {
  // Nothing could pass the check: downloading the package would only waste the user's line.
  if (settings.verify_key.empty()) return err(token::kNoKey);
  std::lock_guard serial(install_mutex());
  auto dir = updates_dir(app.info().identifier);
  if (!dir) return err(dir.error());
  auto target = *dir / kPackageFile;

  std::string failure = token::kNetwork;
  bool downloaded = false;
  auto on_progress = emitter(app);
  // One deadline for the whole call: each mirror gets what the ones before it left.
  auto options = settings.download;
  const auto until = std::chrono::steady_clock::now() + settings.download.deadline;
  for (const auto& url : urls) {
    if (!qualifies(url, kPackageSuffix)) continue;
    options.deadline = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (options.deadline.count() <= 0) break;
    auto status = download_with_progress(url, target, on_progress, options);
    if (status) {
      downloaded = true;
      break;
    }
    failure = status.error();
  }
  // Whatever fails from here on, no package (whole or partial) stays in the folder.
  auto refuse = [&target](std::string token) {
    ::unlink(target.c_str());
    return err(std::move(token));
  };
  if (!downloaded) return refuse(failure);

  auto package = Package::open(target);
  if (!package) return refuse(package.error());
  auto bytes = package->read_all();
  if (!bytes) return refuse(bytes.error());
  // A genuine signature is not enough: it must vouch for a newer version, the one offered.
  auto comment = verify_update_signature(*bytes, signature, settings.verify_key);
  if (!comment || !check_release(*comment, app.info().version, version)) return refuse(token::kSignature);

  if (settings.before_start) settings.before_start();
  auto started = package->start(kInstallerArgs);
  if (!started) return refuse(started.error());

  // The exit runs on the main thread, where it saves every open store first.
  app.run_on_main([&app] { app.request_exit(0); });
  return {};
}

Result<std::string> download_apk(App& app, const std::string& url, const UpdateSettings& settings) {
  if (!qualifies(url, kApkSuffix)) return err(token::kRefused);
  std::lock_guard serial(apk_mutex());
  auto dir = updates_dir(app.info().identifier);
  if (!dir) return err(dir.error());
  auto target = *dir / kApkFile;
  auto status = download_with_progress(url, target, emitter(app), settings.download);
  if (!status) {
    ::unlink(target.c_str());  // a partial package is of no use to anyone
    return err(status.error());
  }
  return target.string();
}

}  // namespace zib::update
