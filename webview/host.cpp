/*
 * Builds the application's window in dependency order: main queue, protocol table, page server,
 * web view backend, then the host that ties them to the application. Page requests reach the
 * server, which answers from the protocol table; work from other threads returns through the main
 * queue. A step that reports failure ends the run with a printed reason and the start failure
 * code, otherwise the GTK loop runs until the exit handler stops it.
 */
#include "webview/host.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/body_routes.h"
#include "platform/core/paths.h"
#include "webview/core/asset_protocol.h"
#include "webview/core/webview_host.h"
#include "webview/gtk/glib_main_queue.h"
#include "webview/gtk/gtk_backend.h"
#include "webview/gtk/gtk_main_loop.h"
#include "webview/server/page_server.h"

namespace zib::webview {
namespace {

constexpr int kStartFailure = 101;

// Everything the window needs, kept as long as the application (services may still post
// answers while the process ends).
struct MainWindow {
  std::shared_ptr<MainQueue> queue;
  ProtocolTable protocols{"main", "http"};
  std::shared_ptr<PageServer> server;
  std::unique_ptr<GtkBackend> backend;
  std::shared_ptr<WebviewHost> host;
};

// The scan starts at 1 to skip the program name and wants the whole argument: "--automation=1"
// does not count.
bool has_switch(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "running the application failed: %s\n", why.c_str());
  return kStartFailure;
}

}  // namespace

int run_main_window(App& app, const manifest::AppContext& context, int argc, char** argv) {
  bool automation = has_switch(argc, argv, "--automation");
  if (!start_gtk(argc, argv)) return fail("no display to open the window on");

  auto parts = std::make_shared<MainWindow>();
  // Handed to the application before any step that can fail, so an early return does not destroy
  // the parts already built.
  app.state().manage(parts);
  parts->queue = make_glib_main_queue();
  app.set_main_executor(parts->queue);

  if (auto s = parts->protocols.add("zibtv", asset_protocol(context.assets)); !s) return fail(s.error().display());
  // The server takes the constructing thread as its own and posts answers from other threads to
  // this queue, so build it on the thread that runs the loop.
  parts->server = std::make_shared<PageServer>(parts->protocols, parts->queue);
  // Must come before origin() is read below: the port in that address is only picked here.
  if (auto s = parts->server->start(); !s) return fail(s.error().display());
  app.state().manage(std::shared_ptr<BodyRoutes>(parts->server));

  const std::string& id = context.info.identifier;
  std::filesystem::path data = local_dir(id) / "webview";
  std::filesystem::path cache = user_cache_dir() / id / "webview";
  ensure_private_dir(data);
  GtkBackendOptions options;
  options.data_dir = data.string();
  options.cache_dir = cache.string();
  options.automation = automation;
  options.app_name = context.package.name;
  options.version[0] = static_cast<unsigned>(context.package.version.major);
  options.version[1] = static_cast<unsigned>(context.package.version.minor);
  options.version[2] = static_cast<unsigned>(context.package.version.patch);
  parts->backend = std::make_unique<GtkBackend>(std::move(options));

  HostOptions host_options;
  host_options.label = context.main_window().label;
  host_options.origin = parts->server->origin();
  host_options.automation = automation;
  // Held weakly, so the host's callback does not keep the server alive; once it is gone, the
  // callback does nothing.
  std::weak_ptr<PageServer> server = parts->server;
  host_options.on_page_gone = [server] {
    if (auto s = server.lock()) s->drop_routes();
  };
  std::weak_ptr<MainQueue> queue = parts->queue;
  host_options.on_main_thread = [queue] {
    auto q = queue.lock();
    // With the queue gone, the answer is false on every thread.
    return q && q->on_main_thread();
  };
  parts->host = std::make_shared<WebviewHost>(app, *parts->backend, context.main_window(), &context.default_window_icon,
                                              std::move(host_options));
  app.set_page_sink(parts->host);
  app.set_window_control(parts->host);

  int exit_code = 0;
  bool looping = false;
  app.set_exit_handler([&exit_code, &looping](int code) {
    // Stored before the loop is told to quit: exit code 3 during the loop makes this function
    // return 3.
    exit_code = code;
    if (looping) quit_gtk_main_loop();
  });
  if (auto s = parts->host->create(); !s) return fail(s.error().display());

  // A polite end from the system closes the window like the user would.
  on_end_signals([host = parts->host.get()] { host->view_close_requested(); });

  app.dispatch_run_event(RunEvent::Ready);
  looping = true;
  run_gtk_main_loop();
  looping = false;
  return exit_code;
}

}  // namespace zib::webview
