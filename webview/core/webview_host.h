// The web view host: sets up the window "main" and its web view through a backend in a fixed
// order, and makes every decision about what the page may reach — the bridge only in the
// top-level document of the program's own origin, no navigation away from it, no new
// windows, dropped files reported. It is the application's page sink and window control.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "manifest/window_config.h"
#include "manifest/window_icon.h"
#include "platform/core/app.h"
#include "webview/core/backend.h"
#include "webview/core/drag_drop.h"

namespace zib::webview {

inline constexpr std::string_view kResizeEvent = "zib://resize";

struct WebviewBounds {
  double x = 0, y = 0;  // logical; the view always sits at its parent's origin
  PhysicalSize size;
};

struct HostOptions {
  std::string label = "main";
  std::string protocol = "zibtv";  // the asset protocol, reached as http://zibtv.localhost:<port>/
  std::string origin;              // the page server's origin
  bool automation = false;
  // Whether the caller runs on the main thread; work from other threads is posted there.
  std::function<bool()> on_main_thread = [] { return true; };
  // The page's process died: drops what the server held for it (body and upload addresses).
  std::function<void()> on_page_gone;
};

class WebviewHost final : public BackendEvents, public PageSink, public WindowControl {
 public:
  WebviewHost(App& app, Backend& backend, const manifest::WindowConfig& window, const manifest::WindowIcon* icon,
              HostOptions options);

  // Window, view, bridge, first navigation, shown. Stops at the first failing step.
  HostStatus create();
  // The page's first address: "index.html" becomes "http://zibtv.localhost:<port>/index.html".
  std::string initial_address() const;
  const std::string& origin() const { return options_.origin; }

  // PageSink: only into a page of our own origin, on the main thread.
  void evaluate(const std::string& window_label, const std::string& script) override;
  // WindowControl
  bool is_fullscreen(const std::string& label) override;
  void set_fullscreen(const std::string& label, bool value) override;
  Json inner_size(const std::string& label) override;

  // No caller yet: what the shell's own code may do with its view (the page never reaches
  // these). Main thread only: elsewhere they answer NotMainThread or do nothing.
  HostStatus set_bounds(const Rect& rect);
  Result<WebviewBounds, WebviewHostError> webview_bounds();
  HostStatus reload_page();
  HostStatus set_zoom(double factor);
  HostStatus print_page();
  HostStatus set_background_color(Rgba color);
  HostStatus clear_all_browsing_data();
  HostStatus set_cookie(const Cookie& cookie);
  HostStatus delete_cookie(const Cookie& cookie);
  Result<std::vector<WebCookie>, WebviewHostError> cookies_for_url(const std::optional<std::string>& address);
  HostStatus reparent_webview(NativeParent* parent);

  // BackendEvents
  void script_message(const std::optional<std::string>& text) override;
  bool allow_top_level(const std::string& address) override;
  bool allow_new_window(const std::string& address) override;
  bool allow_download(const std::string& address) override;
  DropEffect drag_enter(const std::optional<std::vector<std::string>>& files, DragPoint at) override;
  DropEffect drag_over(DragPoint at) override;
  void drag_leave() override;
  void drag_drop(const std::optional<std::vector<std::string>>& files, DragPoint at) override;
  void resized(double width, double height, double scale) override;
  void moved(int x, int y) override;
  void focus_changed(bool focused) override;
  void fullscreen_changed(bool fullscreen) override;
  bool close_requested() override;
  void view_close_requested() override;
  void destroyed() override;
  void web_process_ended() override;

 private:
  void on_main(Job job);
  // Main thread and a live view, else the error to answer.
  HostStatus ready() const;
  // The expiry resolved from now, then set or deleted.
  HostStatus with_cookie(const Cookie& cookie, HostStatus (Backend::*change)(const WebCookie&));
  void window_event(WindowEventKind kind, Json data);

  App& app_;
  Backend& backend_;
  manifest::WindowConfig window_;
  const manifest::WindowIcon* icon_;
  HostOptions options_;
  DragDropTarget drop_target_;
  std::atomic<bool> fullscreen_{false};
  std::atomic<bool> alive_{false};
  mutable std::mutex size_mutex_;
  PhysicalSize size_;
  double scale_ = 1;
  // Reloads after a dead page process, each one sooner after the last waiting longer.
  std::chrono::milliseconds reload_delay_{0};
  std::chrono::steady_clock::time_point last_reload_{};
};

WindowOptions window_options(const manifest::WindowConfig& window, const manifest::WindowIcon* icon);
ViewOptions view_options(const manifest::WindowConfig& window, bool automation);

}  // namespace zib::webview
