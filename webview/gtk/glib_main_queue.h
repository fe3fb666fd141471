// The main-thread queue woken through the default GLib main context.
#pragma once
#include <memory>

#include "webview/core/main_queue.h"

namespace zib::webview {
// Must be made on the thread that runs the GLib main loop.
std::shared_ptr<MainQueue> make_glib_main_queue();
}  // namespace zib::webview
