// The GTK start-up, main loop and the end signals of the process, so that the window host
// itself needs no GTK.
#pragma once
#include <filesystem>
#include <functional>

namespace zib::webview {

// Names the program and opens the display; false when there is none. GTK takes its own
// switches out of `argc`/`argv`.
bool start_gtk(int& argc, char**& argv);

// The user's cache folder as GLib knows it.
std::filesystem::path user_cache_dir();

// Calls `on_end` on the main loop at each SIGTERM and SIGINT, for as long as the process runs.
void on_end_signals(std::function<void()> on_end);

// Runs the GTK main loop until quit_gtk_main_loop().
void run_gtk_main_loop();
void quit_gtk_main_loop();

}  // namespace zib::webview
