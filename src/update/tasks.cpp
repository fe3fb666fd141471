/*
 * Connects the two update commands to their flows, reading the arguments by name and turning the
 * outcome into a JSON answer. Each command has two entry points that share one helper: one uses
 * default settings and returns its answer, the other takes the caller's settings and answers the
 * invocation through answer_call.
 */
#include "src/update/tasks.h"

#include "src/update/install.h"

namespace zib::update {
namespace {

Result<Answer> download(App& app, Args& args, const UpdateSettings& settings) {
  ZIB_TRY(path, download_apk(app, args.text("url"), settings));
  return Json(path);
}

Result<Answer> install(App& app, Args& args, const UpdateSettings& settings) {
  ZIB_CHECK(install_update(app, args.texts("urls"), args.text("signature"), args.text("version"), settings));
  // Success has no value to report; by now the exit is already queued on the main thread.
  return Json();
}

}  // namespace

Result<Answer> download_update(App& app, Args& args) { return download(app, args, UpdateSettings{}); }
Result<Answer> install_desktop_update(App& app, Args& args) { return install(app, args, UpdateSettings{}); }

void download_apk_task(App& app, Invocation inv, const UpdateSettings& settings) {
  answer_call(inv, "download_update", kDownloadArgs, [&](Args& args) { return download(app, args, settings); });
}

void install_update_task(App& app, Invocation inv, const UpdateSettings& settings) {
  answer_call(inv, "install_desktop_update", kInstallArgs, [&](Args& args) { return install(app, args, settings); });
}

}  // namespace zib::update
