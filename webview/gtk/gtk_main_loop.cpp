#include "webview/gtk/gtk_main_loop.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

namespace zib::webview {

bool start_gtk(int& argc, char**& argv) {
  g_set_prgname("zibtv");
  return gtk_init_check(&argc, &argv);
}

std::filesystem::path user_cache_dir() { return std::filesystem::path(g_get_user_cache_dir()); }

void on_end_signals(std::function<void()> on_end) {
  // Kept for the life of the process, like the signal sources that call it.
  auto* handler = new std::function<void()>(std::move(on_end));
  auto call = +[](gpointer data) -> gboolean {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGTERM, call, handler);
  g_unix_signal_add(SIGINT, call, handler);
}

void run_gtk_main_loop() { gtk_main(); }
void quit_gtk_main_loop() { gtk_main_quit(); }

}  // namespace zib::webview
