// The WebKitGTK 4.1 backend: a GTK 3 window holding one WebKitWebView.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "webview/core/backend.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _GdkDragContext GdkDragContext;

namespace zib::webview {

struct GtkBackendOptions {
  std::string data_dir;  // the web view's own storage (cookies, caches of the page)
  std::string cache_dir;
  // Only with --automation: a WebDriver session may drive the view.
  bool automation = false;
  std::string app_name;  // what the session reports as the browser
  unsigned version[3] = {0, 0, 0};
};

// Whether `dri_dir` holds a GPU render node. Without one, GL is Mesa's software rasteriser.
bool has_gpu_render_node(const std::string& dri_dir = "/dev/dri");

class GtkBackend final : public Backend {
 public:
  explicit GtkBackend(GtkBackendOptions options);
  ~GtkBackend() override;
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  HostStatus create_window(const WindowOptions& options) override;
  HostStatus create_view(const ViewOptions& options, BackendEvents& events) override;
  HostStatus register_message_handler(const std::string& name, const std::string& world) override;
  HostStatus add_user_script(const UserScript& script) override;
  HostStatus navigate(const std::string& address) override;
  void evaluate(const std::string& script) override;
  std::string current_address() const override;
  void set_fullscreen(bool fullscreen) override;
  void show(bool visible) override;
  void focus() override;
  void close() override;
  HostStatus set_bounds(const PhysicalRect& bounds) override;
  std::pair<std::int64_t, std::int64_t> view_size() const override;
  void reload() override;
  void set_zoom(double factor) override;
  void print() override;
  void set_background(Rgba color) override;
  void clear_browsing_data() override;
  HostStatus set_cookie(const WebCookie& cookie) override;
  HostStatus delete_cookie(const WebCookie& cookie) override;
  Result<std::vector<WebCookie>, WebviewHostError> cookies(const std::optional<std::string>& address) override;
  HostStatus reparent(NativeParent* parent) override;

  // For tests: the window and the view (null before they are made and after the window went).
  GtkWidget* window() const { return window_; }
  WebKitWebView* view() const { return view_; }

  // Signal glue (public for the C callbacks).
  struct Glue;

 private:
  friend struct Glue;
  GtkBackendOptions options_;
  WindowOptions window_options_;
  BackendEvents* events_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  std::string home_;  // the first address: where a page that got away is sent back to
  int last_x_ = -1, last_y_ = -1;

  // A file drag in progress over the view.
  GdkDragContext* drag_ = nullptr;
  bool drag_is_files_ = false;
  bool drag_entered_ = false;
  bool drop_requested_ = false;
  unsigned pending_leave_ = 0;
  DragPoint drag_at_;
};

}  // namespace zib::webview
