/*
 * Carries the process from main to its exit code. run_application registers the services, has the
 * application context built on a helper thread and waits for it, builds the App from that context,
 * starts the probe of mpv's options and then runs the window loop. assemble_application shares
 * register_services with it, so both paths get the same services, handler and window hook.
 */
#include "src/lib/run_application.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>

#include "manifest/assets/embedded_assets.h"
#include "platform/services/http.h"
#include "platform/services/log.h"
#include "platform/services/os.h"
#include "platform/services/shell.h"
#include "src/lib/dispatcher.h"
#include "src/player/mpv.h"
#include "store/change_event.h"
#include "store/store.h"
#include "webview/host.h"

namespace zib {

void register_services(AppBuilder& builder) {
  // The one MpvState that command handlers, window hook and monitors share through get_state.
  builder.manage(std::make_shared<player::MpvState>());
  builder.service(shell::make_service());
  builder.service(store::make_service());
  builder.service(os::make_service());
  builder.service(log::make_service(log::Options{}));
  builder.service(http::make_service());
  builder.command_handler([](App& app, Invocation& inv) { return command_dispatcher(app, inv); });
  builder.on_window_event(player::stop_player_on_window_event);
  builder.native_events({"mpv-ended", "mpv-progress", "update-progress", store::kChangeEvent});
}

std::unique_ptr<App> assemble_application(AppBuilder& builder, const manifest::AppContext& context) {
  register_services(builder);
  return builder.build(context.info, context.acl);
}

namespace {
// Lives on the stack of the function that starts the thread and is lent to it by pointer. A filled
// context means success; failure is read only when context is empty.
struct ManifestSlot {
  manifest::EmbeddedAssetTable assets;
  bool fail_for_test = false;
  std::optional<manifest::AppContext> context;
  std::string failure;
};

// No exception may leave a thread's start function, as that would terminate the process on the
// spot. Both handlers turn it into text for the waiting side to print.
void* manifest_thread(void* arg) {
  auto* slot = static_cast<ManifestSlot*>(arg);
  try {
    if (slot->fail_for_test) throw std::runtime_error("the manifest build was told to fail");
    slot->context = manifest::build_app_context(slot->assets);
  } catch (const std::exception& e) {
    slot->failure = e.what();
  } catch (...) {
    slot->failure = "unknown error";
  }
  return nullptr;
}
}  // namespace

manifest::AppContext build_context_on_manifest_thread(bool fail_for_test) {
  ManifestSlot slot;
  slot.assets = manifest::embedded_asset_table();
  slot.fail_for_test = fail_for_test;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u * 1024u * 1024u);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, manifest_thread, &slot);
  pthread_attr_destroy(&attr);
  // pthread_create returns the error number instead of setting errno, so rc itself goes to
  // strerror.
  if (rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s (os error %d)\n", std::strerror(rc), rc);
    std::_Exit(101);
  }
  pthread_setname_np(thread, "app-context");
  // The slot may be read, or go out of scope, only after this join.
  pthread_join(thread, nullptr);
  if (!slot.context) {
    std::fprintf(stderr, "the generated application context panicked during creation: %s\n", slot.failure.c_str());
    std::_Exit(101);
  }
  return std::move(*slot.context);
}

// With automation off, {"app", "--automation", "x"} becomes {"app", "x", null}. The first entry is
// kept whatever it says, since it is the program's name.
std::vector<char*> honoured_arguments(int argc, char** argv, bool automation) {
  std::vector<char*> kept;
  for (int i = 0; i < argc; ++i)
    if (i == 0 || automation || std::strcmp(argv[i], "--automation") != 0) kept.push_back(argv[i]);
  kept.push_back(nullptr);  // argv's own end
  return kept;
}

void run_application(int argc, char** argv) {
  AppBuilder builder;
  register_services(builder);
  auto context = build_context_on_manifest_thread(manifest_fails_for_test(argc, argv));
  auto app = builder.build(context.info, context.acl);
  // Needs the built App, because the probe finds MpvState through it and runs on its runtime.
  player::probe_options_in_background(*app);
  auto args = honoured_arguments(argc, argv, automation_allowed());
  // The closing null is in the vector but not in the count, hence the minus one.
  int code = webview::run_main_window(*app, context, static_cast<int>(args.size() - 1), args.data());
  // exit does not unwind the stack, so the App and the context are not destroyed here.
  std::exit(code);
}

}  // namespace zib
