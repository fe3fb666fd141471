/*
 * Wakes a MainQueue by attaching a one-shot source to the default GLib context, which then runs
 * the pending jobs on the main loop.
 */
#include "webview/gtk/glib_main_queue.h"

#include <glib.h>

namespace zib::webview {

std::shared_ptr<MainQueue> make_glib_main_queue() {
  // The wake function is needed before the queue exists, so it reads this holder, filled in below.
  // A weak pointer avoids a cycle that would keep the queue alive.
  auto holder = std::make_shared<std::weak_ptr<MainQueue>>();
  auto queue = std::make_shared<MainQueue>([holder] {
    GSource* source = g_idle_source_new();
    // Raised from idle priority so that jobs do not wait behind redrawing.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
          if (auto q = static_cast<std::weak_ptr<MainQueue>*>(data)->lock()) q->run_pending();
          return G_SOURCE_REMOVE;
        },
        new std::weak_ptr<MainQueue>(*holder),
        [](gpointer data) { delete static_cast<std::weak_ptr<MainQueue>*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
  });
  *holder = queue;
  return queue;
}

}  // namespace zib::webview
