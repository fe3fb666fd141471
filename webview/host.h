// The window and its web view: builds window "main" from the manifest, serves the page from
// the program's own origin and carries the page's messages to the application.
#pragma once
#include "manifest/app_context.h"
#include "platform/core/app.h"

namespace zib::webview {
// Runs the window event loop until the program ends; answers the exit code (101 when the
// window or its web view cannot be built). `--automation` lets a WebDriver session drive it.
int run_main_window(App& app, const manifest::AppContext& context, int argc, char** argv);
}  // namespace zib::webview
